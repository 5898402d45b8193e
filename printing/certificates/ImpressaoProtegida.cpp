#include "ImpressaoProtegida.h"

#include <RotinasBanco.h>
#include <core/exceptions.h>
#include <db/db.h>

#include <map>
#include <optional>

namespace certificado {

namespace {

struct Geometria {
    int Linhas = 0;
    int Colunas = 0;
    TLinhasPorPolegada LPP = Seis;
    TTamanhoFonte Fonte = S10cpp;
    bool operator==(const Geometria &) const = default;
};

Geometria geometriaDe(const TRDprint *p)
{
    return {p->TamanhoQteLinhas, p->TamanhoQteColunas, p->TamanhoQteLPP, p->FonteTamanhoPadrao};
}

void aplica(TRDprint *p, const Geometria &g)
{
    p->TamanhoQteLinhas = g.Linhas;
    p->TamanhoQteColunas = g.Colunas;
    p->TamanhoQteLPP = g.LPP;
    p->FonteTamanhoPadrao = g.Fonte;
}

// A printer object whose geometry a print changed: what it had before and what the print left.
// The last page of a job is output with the geometry in force when the host closes the job, so
// the layout's own geometry stays until the next print starts.
struct GeometriaDeixada {
    Geometria Antes;
    Geometria Deixada;
};
std::map<const TRDprint *, GeometriaDeixada> &geometriasDeixadas()
{
    static std::map<const TRDprint *, GeometriaDeixada> m;
    return m;
}

// Forgets a printer object when it is destroyed (the host may build a new form for every print).
class VigiaImpressoras : public TComponent {
public:
    VigiaImpressoras() : TComponent(nullptr) {}
    void Notification(TComponent *component, TOperation operation) override
    {
        if (operation == opRemove)
            geometriasDeixadas().erase(static_cast<const TRDprint *>(component));
        TComponent::Notification(component, operation);
    }
};

void lembraGeometria(TRDprint *p, const GeometriaDeixada &g)
{
    // Kept for the life of the module: printer objects destroyed at its end still tell it.
    static VigiaImpressoras *vigia = new VigiaImpressoras();
    geometriasDeixadas()[p] = g;
    p->FreeNotification(vigia);
}

int profundidade = 0;
std::optional<bool> metodoLido;

class Protecao {
public:
    Protecao(std::vector<TRDprint *> impressoras, TMemo *memo) : impressoras_(std::move(impressoras)), memo_(memo)
    {
        for (TRDprint *p : impressoras_) {
            auto &m = geometriasDeixadas();
            const auto it = m.find(p);
            if (it != m.end()) {
                if (geometriaDe(p) == it->second.Deixada)
                    aplica(p, it->second.Antes);
                m.erase(it);
            }
            geometrias_.push_back(geometriaDe(p));
            erros_.push_back(p->OnErro);
            p->OnErro = [](TRDprint *, const QString &mensagem, int, int) {
                throw Exception(QStringLiteral("A impressão não cabe na página: ") + mensagem);
            };
        }
        if (memo_)
            textoMemo_ = memo_->Text();
        TDatabase *banco = TDatabase::FindDatabase(NomeBancoDados);
        if (banco && banco->Connected())
            transacao_.emplace(banco, TTransactionScope::Nested);
        metodoLido.reset();
    }

    void Conclui()
    {
        if (transacao_) {
            transacao_->Commit();
            transacao_.reset();
        }
    }

    ~Protecao()
    {
        // Failed or stopped: nothing it wrote stays (the scope rolls back; a broken session
        // drops the work with it).
        transacao_.reset();
        metodoLido.reset();
        if (memo_ && memo_->Text() != textoMemo_)
            memo_->SetText(textoMemo_);
        for (size_t k = 0; k < impressoras_.size(); ++k) {
            TRDprint *p = impressoras_[k];
            p->OnErro = erros_[k];
            const Geometria agora = geometriaDe(p);
            if (!(agora == geometrias_[k]))
                lembraGeometria(p, {geometrias_[k], agora});
        }
    }

private:
    std::vector<TRDprint *> impressoras_;
    std::vector<Geometria> geometrias_;
    std::vector<TRDErroEvent> erros_;
    TMemo *memo_;
    QString textoMemo_;
    std::optional<TTransactionScope> transacao_;
};

void executa(std::vector<TRDprint *> impressoras, TMemo *memo, const std::function<void()> &antes,
             const std::function<void()> &corpo)
{
    if (profundidade > 0) {
        corpo();
        return;
    }
    ++profundidade;
    try {
        Protecao protecao(std::move(impressoras), memo);
        if (antes)
            antes();
        corpo();
        protecao.Conclui();
    } catch (...) {
        --profundidade;
        throw;
    }
    --profundidade;
}

// The values of two fields on the first row, the cursor left where it stood.
struct PosicaoGuardada {
    explicit PosicaoGuardada(TDataSet *dataset) : ds(dataset), eof(dataset->Eof()), recNo(dataset->RecNo()) { ds->DisableControls(); }
    ~PosicaoGuardada()
    {
        try {
            if (eof) {
                ds->Last();
                ds->Next();
            } else if (recNo > 0) {
                ds->SetRecNo(recNo);
            }
        } catch (...) {
        }
        ds->EnableControls();
    }
    TDataSet *ds;
    bool eof;
    int recNo;
};

QString texto(TDataSet *ds, TField *f) { return ds->IsEmpty() || !f ? QString() : f->AsString(); }

}  // namespace

bool LidoUmaVezPorImpressao(const std::function<bool()> &le)
{
    if (profundidade == 0)
        return le();
    if (!metodoLido)
        metodoLido = le();
    return *metodoLido;
}

bool ConsignatarioEDestinoVariam(TDataSet *relatorio, const QString &campoGrupo, const QVariant &grupo)
{
    if (!relatorio || !relatorio->Active() || relatorio->RecordCount() < 2)
        return false;
    TField *c = relatorio->FindField(QStringLiteral("CONSIGNATARIO"));
    TField *d = relatorio->FindField(QStringLiteral("DESTINO"));
    TField *g = campoGrupo.isEmpty() ? nullptr : relatorio->FindField(campoGrupo);
    if (!c || !d || (!campoGrupo.isEmpty() && !g))
        return false;
    PosicaoGuardada guarda(relatorio);
    bool primeira = true;
    QString c0;
    QString d0;
    bool consignatarioVaria = false;
    bool destinoVaria = false;
    for (relatorio->First(); !relatorio->Eof() && !(consignatarioVaria && destinoVaria); relatorio->Next()) {
        if (g && g->AsString() != grupo.toString())
            continue;
        if (primeira) {
            c0 = c->AsString();
            d0 = d->AsString();
            primeira = false;
        }
        consignatarioVaria = consignatarioVaria || c->AsString() != c0;
        destinoVaria = destinoVaria || d->AsString() != d0;
    }
    return consignatarioVaria && destinoVaria;
}

void ExecutaImpressao(TF_CertificadoInspecao &form, const std::function<void()> &corpo)
{
    executa({form.RDprint1, form.RDprint2}, form.Memo1,
            [&form] {
                // "DIVERSOS" is decided anew for every print, against the first item row.
                form.DiversosVerificado = false;
                form.ConsignatarioDestinoDiversos = false;
                TQuery *R = form.Q_Relatorio;
                QString consignatario;
                QString destino;
                if (R->Active() && !R->IsEmpty()) {
                    PosicaoGuardada guarda(R);
                    R->First();
                    consignatario = texto(R, R->FindField(QStringLiteral("CONSIGNATARIO")));
                    destino = texto(R, R->FindField(QStringLiteral("DESTINO")));
                }
                form.ConsignatarioAnterior = form.ConsignatarioAtual = form.UltimoConsignatario = consignatario;
                form.DestinoAnterior = form.DestinoAtual = form.UltimoDestino = destino;
                form.TotalQuantidade = form.TotalPeso = 0;
                form.TotalQuantidadeAnterior = form.TotalPesoAnterior = 0;
                // A document's SIF list is read by its first frame and walked by the others.
                form.Q_SIF->Close();
            },
            corpo);
}

void ExecutaImpressao(TF_CertificadoInspecaoAvulsa &form, const std::function<void()> &corpo)
{
    executa({form.RDprint1}, form.Memo1, {}, corpo);
}

}  // namespace certificado
