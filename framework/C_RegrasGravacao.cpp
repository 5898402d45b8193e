/*
 * Builds refusals, shows them and walks the ordered rule list that decides whether a save goes on.
 * ExecutaRegras hands a rule's refusal to MostraRecusa, whose result either lets the loop continue
 * or leads to Abort. VerificaRegra and NomesRegras read the same list without showing anything.
 * TContextoRegras lets the rules read and fill the dataset's current row through a pointer it does
 * not own, so the dataset must outlive the context.
 */
#include "C_RegrasGravacao.h"

#include <RotinasBanco.h>
#include <core/exceptions.h>
#include <db/db.h>
#include <ui/controls.h>
#include <ui/dialogs.h>

#include <QStringList>

namespace {

TRecusa Recusa(TTipoRecusa tipo, const QString &mensagem, std::function<void()> foco)
{
    TRecusa r;
    r.Tipo = tipo;
    r.Mensagem = mensagem;
    r.Foco = std::move(foco);
    return r;
}

// Mensagem and Silenciosa reach mtCustom just to complete the switch: MostraRecusa settles both
// kinds before it asks for a typed dialog.
TMsgDlgType TipoDialogo(TTipoRecusa tipo)
{
    switch (tipo) {
    case TTipoRecusa::Aviso: return mtWarning;
    case TTipoRecusa::Erro: return mtError;
    case TTipoRecusa::Informacao: return mtInformation;
    case TTipoRecusa::Pergunta: return mtConfirmation;
    case TTipoRecusa::Mensagem:
    case TTipoRecusa::Silenciosa: break;
    }
    return mtCustom;
}

// The result is combined with the button flags of the message box, so 0 adds no icon.
unsigned IconeCaixa(TTipoRecusa tipo)
{
    switch (tipo) {
    case TTipoRecusa::Aviso: return MB_ICONWARNING;
    case TTipoRecusa::Erro: return MB_ICONERROR;
    case TTipoRecusa::Informacao: return MB_ICONINFORMATION;
    case TTipoRecusa::Pergunta: return MB_ICONQUESTION;
    case TTipoRecusa::Mensagem:
    case TTipoRecusa::Silenciosa: break;
    }
    return 0;
}

}   // namespace

namespace regras {

TRecusa Aviso(const QString &mensagem, std::function<void()> foco)
{
    return Recusa(TTipoRecusa::Aviso, mensagem, std::move(foco));
}

TRecusa Erro(const QString &mensagem, std::function<void()> foco)
{
    return Recusa(TTipoRecusa::Erro, mensagem, std::move(foco));
}

TRecusa Informacao(const QString &mensagem, std::function<void()> foco)
{
    return Recusa(TTipoRecusa::Informacao, mensagem, std::move(foco));
}

TRecusa Pergunta(const QString &mensagem, std::function<void()> foco)
{
    return Recusa(TTipoRecusa::Pergunta, mensagem, std::move(foco));
}

TRecusa Mensagem(const QString &mensagem, std::function<void()> foco)
{
    return Recusa(TTipoRecusa::Mensagem, mensagem, std::move(foco));
}

TRecusa Silenciosa(std::function<void()> foco)
{
    return Recusa(TTipoRecusa::Silenciosa, QString(), std::move(foco));
}

// The refusal is taken by value, so the caller's own copy keeps its caption.
TRecusa ComTitulo(TRecusa recusa, const QString &titulo)
{
    recusa.Titulo = titulo;
    return recusa;
}

}   // namespace regras

bool MostraRecusa(const TRecusa &recusa)
{
    const bool pergunta = recusa.Tipo == TTipoRecusa::Pergunta;
    bool segue = false;
    // Plain messages are settled before the caption is looked at, so ComTitulo has no effect on
    // them.
    if (recusa.Tipo == TTipoRecusa::Mensagem) {
        ShowMessage(recusa.Mensagem);
    } else if (recusa.Tipo != TTipoRecusa::Silenciosa) {
        if (!recusa.Titulo.isEmpty()) {
            const int botao = MessageBox(recusa.Mensagem, recusa.Titulo,
                                         (pergunta ? MB_YESNO : MB_OK) | IconeCaixa(recusa.Tipo));
            // Yes to a Pergunta is the one answer that continues. OK on a warning or an error
            // leaves segue false, so those kinds refuse the save.
            segue = pergunta && botao == IDYES;
        } else {
            const TModalResult r = MessageDlg(recusa.Mensagem, TipoDialogo(recusa.Tipo),
                                              pergunta ? mbYesNo : mbOK);
            segue = pergunta && r == mrYes;
        }
    }
    // The focus moves after the dialog has returned, and an empty Foco is skipped because calling
    // an empty std::function throws.
    if (!segue && recusa.Foco)
        recusa.Foco();
    return segue;
}

void ExecutaRegras(const TListaRegras &regras)
{
    for (const TRegra &regra : regras) {
        // With three rules where the second asks a question, "Yes" goes on to the third, while
        // "No" reaches Abort and the third does not run. A rule that passes shows nothing.
        if (TResultadoRegra recusa = regra.Verifica(); recusa && !MostraRecusa(*recusa))
            Abort();
    }
}

TResultadoRegra VerificaRegra(const TListaRegras &regras, const QString &nome)
{
    // The comparison is case-sensitive, and of two rules with the same name the first one runs.
    for (const TRegra &regra : regras)
        if (regra.Nome == nome)
            return regra.Verifica();
    throw Exception(QStringLiteral("Regra desconhecida: ") + nome);
}

QStringList NomesRegras(const TListaRegras &regras)
{
    QStringList nomes;
    for (const TRegra &regra : regras)
        nomes << regra.Nome;
    return nomes;
}

// ---- the rule context ----------------------------------------------------------------------

TField *TContextoRegras::Campo(const QString &nome) const { return linha_->FieldByName(nome); }

bool TContextoRegras::Existe(const QString &nome) const { return linha_->FindField(nome) != nullptr; }

QVariant TContextoRegras::V(const QString &nome) const
{
    TField *f = linha_->FindField(nome);
    return f ? f->Value() : QVariant();
}

double TContextoRegras::N(const QString &nome) const { return NumeroOuZero(V(nome)); }

QString TContextoRegras::S(const QString &nome) const
{
    TField *f = linha_->FindField(nome);
    return f ? f->AsString() : QString();
}

void TContextoRegras::Poe(const QString &nome, const QVariant &valor) const
{
    // A name the row does not have is ignored without an error, unlike Campo, so a rule can fill a
    // column that some datasets lack.
    if (TField *f = linha_->FindField(nome))
        f->SetValue(valor);
}

bool TContextoRegras::Novo() const { return linha_->State() == dsInsert; }

QVariant TContextoRegras::Guardado(const QString &nome) const
{
    TField *f = linha_->FindField(nome);
    return f ? f->OldValue() : QVariant();
}

// A field the row does not have counts as unchanged.
bool TContextoRegras::Mudou(const QString &nome) const
{
    TField *f = linha_->FindField(nome);
    return f && f->Value() != f->OldValue();
}

std::function<void()> TContextoRegras::Foco(TWinControl *controle)
{
    // The lambda keeps the bare pointer, so the control must still exist when the refusal is
    // shown. A null control is accepted and does nothing.
    return [controle] {
        if (controle && controle->CanFocus())
            controle->SetFocus();
    };
}
