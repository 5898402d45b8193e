// Compact certificate layouts Dorvani (RDprint1), DorvaniPara (RDprint2) and Trelbo (RDprint1).
#include "CertificadoCompacto.h"

#include "CertificadoComum.h"
#include "ImpressaoProtegida.h"

#include <RotinasBanco.h>
#include <RotinasTexto.h>
#include <core/exceptions.h>

#include <memory>

using namespace certificado;

namespace {

enum class Dorvani { Dorvani, Para, Trelbo };

// Where a closing block is printed: at a page break of the item loop, at a page break before
// DorvaniPara's third observation line, at any other page break, or at the end.
enum class Bloco { QuebraItens, QuebraTerceiraLinha, Quebra, Final };

class Impressao {
public:
    Impressao(TF_CertificadoInspecao &form, Dorvani tipo)
        : F(form), tipo(tipo), R(form.Q_Relatorio),
          Pr(tipo == Dorvani::Para ? form.RDprint2 : form.RDprint1)
    {
        switch (tipo) {
        case Dorvani::Dorvani: P = 15; N = 10; break;
        case Dorvani::Para: P = 15; N = 14; break;
        case Dorvani::Trelbo: P = 12; N = 10; break;
        }
    }

    void Executa()
    {
        if (tipo == Dorvani::Para) {
            Pr->FonteTamanhoPadrao = S17cpp;
        } else if (tipo == Dorvani::Trelbo) {
            Pr->TamanhoQteLinhas = 44;
            Pr->TamanhoQteColunas = 94;
            Pr->FonteTamanhoPadrao = S10cpp;
        }
        R->First();
        i = P;
        ultimaLinhaItem = P;
        zeraTotais();
        valoresIniciais();

        while (!R->Eof()) {
            if (i - P == N)
                quebraPagina(Bloco::QuebraItens);
            imprimeItem(i);
            totalQuantidade += Numero(R, QStringLiteral("QUANTIDADE"));
            totalPeso += Numero(R, QStringLiteral("PESO"));
            R->Next();
            ultimaLinhaItem = i;
            ++i;
            F.VerificaConsignatarioDestinoDiversos();
        }

        const bool haObservacao = tipo == Dorvani::Dorvani ? F.Memo1->Lines()->Count() > 0 : !T.isEmpty();
        if (haObservacao || i - P != N) {
            if (i - P == N)
                quebraPagina(Bloco::Quebra);
            if (i != P) {
                if (tipo == Dorvani::Trelbo)
                    Pr->Imp(i, 3, RepeteCaractere(QLatin1Char('*'), 90));
                else
                    impF(i, tipo == Dorvani::Para ? 4 : 6, RepeteCaractere(QLatin1Char('*'), 73), normal);
                ++i;
            }
        }

        observacao();
        if (tipo != Dorvani::Trelbo)
            impF(i, colunaObservacao(), QStringLiteral("Temp.: ") + CelulaTemperatura(F));
        blocoFechamento(Bloco::Final);
    }

private:
    void impF(int linha, int coluna, const QString &texto, TFonte fonte = comp17)
    {
        Pr->ImpF(linha, coluna, texto, fonte, clNone);
    }
    QString campo(const QString &nome) { return Texto(R, nome); }
    void zeraTotais()
    {
        totalPeso = 0;
        totalQuantidade = 0;
    }
    int colunaObservacao() const { return tipo == Dorvani::Dorvani ? 6 : 4; }

    void valoresIniciais()
    {
        const QString remetenteLinha = campo(QStringLiteral("REMETENTE"));
        if (tipo == Dorvani::Trelbo) {
            remetente = NaoBranco(F.edit_remetente) ? F.edit_remetente->Text() : remetenteLinha;
            consignatario = NaoBranco(F.edit_consignatario) ? F.edit_consignatario->Text()
                                                             : campo(QStringLiteral("CONSIGNATARIO"));
            dataEmissao = F.DataEmissao() > 0 ? DataDeDias(F.DataEmissao()) : dataFaturamento();
        } else {
            const QString sif = campo(QStringLiteral("SIF_EMPRESA")) + QStringLiteral(" - ");
            remetente = sif + (NaoBranco(F.edit_remetente) ? F.edit_remetente->Text() : remetenteLinha);
            consignatario = NaoBranco(F.edit_consignatario) ? Trim(F.edit_consignatario->Text())
                                                             : campo(QStringLiteral("CONSIGNATARIO"));
            // The sender's name also stands for the shipper.
            embarcador = sif + (NaoBranco(F.edit_embarcador) ? F.edit_embarcador->Text() : remetenteLinha);
            if (F.DataEmissao() > 0)
                dataEmissao = DataDeDias(F.DataEmissao());
            else
                dataEmissao = R->IsEmpty() ? QDateTime()
                                           : R->FieldByName(QStringLiteral("DATA_EMISSAO"))->AsDateTime();
        }
        T = Trim(F.Memo1->Text() + QLatin1Char(' ') +
                 Texto(F.Q_Pedidos, QStringLiteral("OBSERVACAO_CERTIFICADO")));
    }

    // The company's billing date; today when the database gives none or fails.
    QDateTime dataFaturamento()
    {
        try {
            auto q = std::make_unique<TQuery>();
            q->SetDatabaseName(NomeBancoDados);
            q->SetSQLText(QStringLiteral(
                "SELECT MIRVO_VEN.PKG_NOTA_SAIDA__DATA_FATURAMENTO(:EMPRESA) Data_Faturamento FROM DUAL"));
            q->ParamByName(QStringLiteral("EMPRESA"))->SetAsInteger(Inteiro(R, QStringLiteral("CODIGO_EMPRESA")));
            q->Open();
            if (!q->IsEmpty()) {
                const QVariant v = q->FieldByName(QStringLiteral("Data_Faturamento"))->Value();
                if (!v.isNull())
                    return q->FieldByName(QStringLiteral("Data_Faturamento"))->AsDateTime();
            }
        } catch (const std::exception &) {
            // Falls back to today's date, as for a company without a billing date.
        }
        return Hoje();
    }

    void imprimeItem(int linha)
    {
        const double peso = Numero(R, QStringLiteral("PESO"));
        const double quantidade = Numero(R, QStringLiteral("QUANTIDADE"));
        switch (tipo) {
        case Dorvani::Dorvani:
            impF(linha, 6, campo(QStringLiteral("DESCRICAO")));
            impF(linha, 68, CelulaPeso(peso, 15));
            impF(linha, 92, CelulaQuantidade(quantidade, 10));
            impF(linha, 110, campo(QStringLiteral("NATUREZA_VOLUME")));
            break;
        case Dorvani::Para:
            impF(linha, 4, campo(QStringLiteral("DESCRICAO")));
            impF(linha, 66, CelulaPeso(peso, 15));
            impF(linha, 85, CelulaQuantidade(quantidade, 10));
            impF(linha, 108, campo(QStringLiteral("NATUREZA_VOLUME")));
            break;
        case Dorvani::Trelbo:
            impF(linha, 4, campo(QStringLiteral("DESCRICAO")).left(50));
            Pr->Imp(linha, 55, CelulaPeso(peso, 10));
            Pr->Imp(linha, 66, CelulaQuantidade(quantidade, 7));
            Pr->Imp(linha, 78, campo(QStringLiteral("NATUREZA_VOLUME")));
            break;
        }
    }

    void quebraPagina(Bloco bloco)
    {
        blocoFechamento(bloco);
        switch (tipo) {
        case Dorvani::Dorvani: impF(ultimaLinhaItem, 124, QStringLiteral("CONTINUA...")); break;
        case Dorvani::Para: impF(ultimaLinhaItem, 122, QStringLiteral("CONTINUA...")); break;
        case Dorvani::Trelbo: Pr->Imp(ultimaLinhaItem + 1, 4, QStringLiteral("CONTINUA...")); break;
        }
        Pr->Novapagina();
        i = P;
        zeraTotais();
    }

    void linhaObservacao(const QString &pedaco, Bloco quebra = Bloco::Quebra)
    {
        if (i - P == N)
            quebraPagina(quebra);
        const QString texto = F.RemoveQuebrasLinha(Trim(pedaco));
        if (tipo == Dorvani::Trelbo)
            Pr->Imp(i, 4, texto);
        else
            impF(i, colunaObservacao(), texto);
        ++i;
    }

    void observacao()
    {
        if (tipo == Dorvani::Dorvani) {
            const QString juncao = Trim(F.Memo1->Text()) +
                                   Trim(Texto(F.Q_Pedidos, QStringLiteral("OBSERVACAO_CERTIFICADO")));
            if (juncao.size() < 2)
                return;
            while (!Trim(T).isEmpty()) {
                const QString pedaco = T.left(126);
                T.remove(0, 126);
                linhaObservacao(pedaco);
            }
            return;
        }
        const int largura = tipo == Dorvani::Para ? 126 : 86;
        const int L = int(T.size());
        if (L > 1)
            linhaObservacao(T.mid(0, largura));
        if (L > largura)
            linhaObservacao(T.mid(largura, largura));
        if (L > 2 * largura) {   // the third slice starts at character 2 * largura + 1
            linhaObservacao(T.mid(2 * largura, largura), Bloco::QuebraTerceiraLinha);
            if (tipo == Dorvani::Para) {
                impF(i, 4, CelulaTemperatura(F));
                ++i;
            }
        }
    }

    void blocoFechamento(Bloco bloco)
    {
        if (tipo == Dorvani::Trelbo) {
            blocoTrelbo();
            return;
        }
        const bool para = tipo == Dorvani::Para;
        const bool desdobramento = F.CheckBox2->Checked();
        const bool diversos = F.ConsignatarioDestinoDiversos;
        auto at = [&](int linhaD, int colD, int linhaP, int colP, const QString &texto, TFonte fonte = comp17) {
            if (para)
                impF(linhaP, colP, texto, fonte);
            else
                impF(linhaD, colD, texto, fonte);
        };

        at(25, 22, 30, 23, campo(QStringLiteral("NOTAS")));
        at(25, 52, 30, 53, F.edSerie->Text());
        if (para || bloco == Bloco::Final) {
            at(25, 68, 30, 66, CelulaPeso(totalPeso, 15));
            at(25, 92, 30, 85, CelulaQuantidade(totalQuantidade, 10));
        }
        at(27, 90, 32, 88, desdobramento ? F.edtRemetente->Text() : remetente);
        at(28, 90, 33, 88, diversos ? QStringLiteral("DIVERSOS") : consignatario);
        if (!para)
            impF(28, 28, desdobramento ? F.edtMarca->Text()
                                       : campo(QStringLiteral("NOME_FANTASIA")) + QStringLiteral(" - S.I.F.: ") +
                                             campo(QStringLiteral("SIF_EMPRESA")));
        at(29, 35, 34, 36, desdobramento ? F.edtEstabelecimentoOrigem->Text() : campo(QStringLiteral("ESTABELECIMENTO_ORIGEM")));
        QString embarcadorBloco = desdobramento ? F.edtEmbarcador->Text() : embarcador;
        if (para && !desdobramento && bloco == Bloco::QuebraTerceiraLinha)
            embarcadorBloco = campo(QStringLiteral("SIF_EMPRESA")) + QStringLiteral(" - ") +
                              Texto(F.Q_Empresa, QStringLiteral("NOME_EMPRESA"));
        at(29, 90, 34, 88, embarcadorBloco);
        at(30, 52, 35, 50, campo(QStringLiteral("PLACA_VEICULO")));
        at(30, 90, 35, 88, diversos ? QStringLiteral("DIVERSOS") : campo(QStringLiteral("DESTINO")));
        const QString hora = CelulaHoraLacre(F);
        if (!hora.isEmpty())
            at(31, 35, 36, 35, hora);
        at(31, 90, 36, 88, campo(QStringLiteral("NUMERO_LACRE")));
        if (!para) {
            const QString vias = CelulaVias(F, false);
            if (!vias.isEmpty())
                Pr->Imp(33, 71, vias);
            const QString ponto = desdobramento && bloco == Bloco::QuebraItens ? F.edtPontoEmbarque->Text()
                                                                                : campo(QStringLiteral("PONTO_EMBARQUE"));
            impF(35, 54, ponto.left(21), normal);
        }
        const CelulasData data = DataEmCelulas(dataEmissao, !para);
        at(35, 92, 40, 75, data.Dia, normal);
        at(35, 102, 40, 98, data.Mes, normal);
        at(35, 132, 40, 125, data.Ano, normal);
    }

    void blocoTrelbo()
    {
        const bool diversos = F.ConsignatarioDestinoDiversos;
        Pr->Imp(24, 12, campo(QStringLiteral("NOTAS")));
        Pr->Imp(24, 45, F.edSerie->Text());
        Pr->Imp(24, 75, CelulaTemperatura(F));
        Pr->Imp(26, 18, remetente);
        Pr->Imp(26, 56, diversos ? QStringLiteral("DIVERSOS") : consignatario);
        Pr->Imp(27, 17, QStringLiteral("TRELBO - SIF ") + campo(QStringLiteral("SIF")));
        Pr->Imp(28, 23, QStringLiteral("TRELBO"));
        Pr->Imp(28, 56, Texto(F.Q_Empresa, QStringLiteral("NOME_EMPRESA")));
        Pr->Imp(29, 18, campo(QStringLiteral("PLACA_VEICULO")));
        Pr->Imp(29, 53, diversos ? QStringLiteral("DIVERSOS") : campo(QStringLiteral("DESTINO")));
        const QString hora = CelulaHoraLacre(F);
        if (!hora.isEmpty())
            Pr->Imp(30, 24, hora);
        Pr->Imp(31, 13, campo(QStringLiteral("NUMERO_LACRE")));
        if (F.edVias->Value() > 0)
            Pr->Imp(32, 55, F.edVias->Text());
        impF(34, 47, campo(QStringLiteral("PONTO_EMBARQUE")).left(21));
        const CelulasData data = DataEmCelulas(dataEmissao, true);
        Pr->Imp(34, 66, data.Dia);
        Pr->Imp(34, 71, data.Mes);
        Pr->Imp(34, 89, data.Ano);
    }

    TF_CertificadoInspecao &F;
    Dorvani tipo;
    TQuery *R;
    TRDprint *Pr;
    int P = 15;
    int N = 10;
    int i = 15;
    int ultimaLinhaItem = 15;
    double totalPeso = 0;
    double totalQuantidade = 0;
    QString remetente;
    QString consignatario;
    QString embarcador;
    QDateTime dataEmissao;
    QString T;
};

void imprime(TF_CertificadoInspecao *&F, Dorvani tipo)
{
    TF_CertificadoInspecao &form = FormularioInformado(F);
    ExecutaImpressao(form, [&] { Impressao(form, tipo).Executa(); });
}

}  // namespace

void ImprimeCertificadoSanitarioDorvani(TF_CertificadoInspecao *&F) { imprime(F, Dorvani::Dorvani); }
void ImprimeCertificadoSanitarioDorvaniPara(TF_CertificadoInspecao *&F) { imprime(F, Dorvani::Para); }
void ImprimeCertificadoSanitarioTrelbo(TF_CertificadoInspecao *&F) { imprime(F, Dorvani::Trelbo); }
