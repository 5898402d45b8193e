#include "C_ReprocessaCliente.h"

#include <FireDAC.h>
#include <U_Global_Library.h>

#include <core/exceptions.h>
#include <db/field.h>
#include <db/transaction.h>
#include <ui/application.h>
#include <ui/dialogs.h>

// The handlers are bound through pointers to virtual methods, so a click on the button reaches the
// derived B_OKClick although it is pure here and the binding happens in the base constructor.
TCF_ReprocessaCliente::TCF_ReprocessaCliente(TComponent *AOwner, TServicosEditor servicos)
    : TCF_Single_FormXE(AOwner), servicos_(std::move(servicos))
{
    SetBounds(0, 0, 460, 200);
    B_OK = CriaBotao(this, ToolBar1, QStringLiteral("B_OK"), QStringLiteral("&Reprocessar"),
                     QStringLiteral("Reprocessar"));
    B_OK->OnClick = Handler(&TCF_ReprocessaCliente::B_OKClick);

    lblCliente = new TLabel(this, this);
    lblCliente->SetName(QStringLiteral("lblCliente"));
    lblCliente->SetCaption(QStringLiteral("Cliente"));
    lblCliente->SetBounds(12, 86, 80, 21);
    edtClienteMac = new TNumEdit(this, this);
    edtClienteMac->SetName(QStringLiteral("edtClienteMac"));
    edtClienteMac->SetDecimals(0);
    edtClienteMac->SetShowSeparator(false);
    edtClienteMac->SetValue(0);
    edtClienteMac->SetBounds(100, 84, 90, 24);
    edtClienteMac->OnKeyDown = Handler(&TCF_ReprocessaCliente::edtClienteMacKeyDown);
    edtClienteMac->OnExit = Handler(&TCF_ReprocessaCliente::edtClienteMacExit);
    btn_ClienteMac = new TSpeedButton(this, this);
    btn_ClienteMac->SetName(QStringLiteral("btn_ClienteMac"));
    btn_ClienteMac->SetCaption(QStringLiteral("..."));
    btn_ClienteMac->SetHint(QStringLiteral("Pesquisa Cliente (F3)"));
    btn_ClienteMac->SetBounds(194, 84, 26, 24);
    btn_ClienteMac->OnClick = Handler(&TCF_ReprocessaCliente::btn_ClienteMacClick);
    lblClienteMac = new TLabel(this, this);
    lblClienteMac->SetName(QStringLiteral("lblClienteMac"));
    lblClienteMac->SetCaption(QStringLiteral("<Todos>"));
    lblClienteMac->SetBounds(226, 86, 220, 21);

    // Created hidden and without a final position; Reprocessa centres it on the form's size at the
    // time of the run.
    pnlReprocesso = new TPanel(this, this);
    pnlReprocesso->SetName(QStringLiteral("pnlReprocesso"));
    pnlReprocesso->SetCaption(QStringLiteral("Reprocessando, aguarde..."));
    pnlReprocesso->SetBounds(0, 0, 260, 50);
    pnlReprocesso->SetVisible(false);
}

TDateEdit *TCF_ReprocessaCliente::CriaData(const QString &nome, const QString &titulo, int x, int y)
{
    // An empty title gives an edit without a label. With x = 100 the label starts at 12, in line
    // with lblCliente, and ends at 96, just before the edit.
    if (!titulo.isEmpty()) {
        auto *l = new TLabel(this, this);
        l->SetCaption(titulo);
        l->SetBounds(x - 88, y + 2, 84, 21);
    }
    auto *e = new TDateEdit(this, this);
    e->SetName(nome);
    e->SetBounds(x, y, 100, 24);
    return e;
}

QDate TCF_ReprocessaCliente::DataDe(TDateEdit *edit)
{
    // Raising here stops the caller before it can use a date that was never entered; the message
    // quotes the text as typed.
    if (edit->IsNull())
        throw EConvertError(QStringLiteral("'%1' não é uma data válida").arg(edit->Text()));
    return edit->Date();
}

double TCF_ReprocessaCliente::Cliente() const
{
    return edtClienteMac->Value();
}

void TCF_ReprocessaCliente::btn_ClienteMacClick(TObject *)
{
    if (edtClienteMac->CanFocus())
        edtClienteMac->SetFocus();
    const QVariant codigo = servicos_.Pesquisa(QStringLiteral("SELECT CODIGO_CLIENTE Código, RAZAO_SOCIAL \"razão social\","
                                                              " NOME_FANTAZIA Fantasia\n"
                                                              "  FROM MIRVO_FIN.CLIENTE\n"
                                                              " ORDER BY CODIGO_CLIENTE"),
                                               1, 2, 3);
    // A search closed without a choice leaves the code and its name label as they were.
    if (codigo.isNull())
        return;
    edtClienteMac->SetValue(codigo.toDouble());
    // Setting the value in code does not move the focus, so the exit handler is called directly to
    // refresh the name.
    edtClienteMacExit(edtClienteMac);
}

void TCF_ReprocessaCliente::edtClienteMacKeyDown(TObject *, int &Key, TShiftState)
{
    if (Key == VK_F3)
        btn_ClienteMac->Click();
}

void TCF_ReprocessaCliente::edtClienteMacExit(TObject *)
{
    const double codigo = Cliente();
    if (codigo == 0) {
        lblClienteMac->SetCaption(QStringLiteral("<Todos>"));
        return;
    }
    // A code that is not found empties the label but stays in the edit, and Cliente still returns
    // it.
    const QVariant nome = servicos_.BuscaValorCampo(QStringLiteral("MIRVO_FIN.CLIENTE"), QStringLiteral("NOME_FANTAZIA"),
                                                    QStringLiteral("CODIGO_CLIENTE"), codigo, QString());
    lblClienteMac->SetCaption(nome.isNull() ? QString() : nome.toString());
}

void TCF_ReprocessaCliente::Reprocessa(const QString &sql, const std::function<void(TFDQuery *)> &parametros)
{
    pnlReprocesso->SetLeft(ClientWidth() / 2 - pnlReprocesso->Width() / 2);
    pnlReprocesso->SetTop(ClientHeight() / 2 - pnlReprocesso->Height() / 2);
    pnlReprocesso->SetVisible(true);
    pnlReprocesso->BringToFront();
    // ExecSQL blocks this thread until the statement ends, so the panel has to be painted now; a
    // normal repaint would wait until the work was over.
    pnlReprocesso->Repaint();
    try {
        // One unit of work, committed with the session's transaction.
        TTransactionScope transacao(ConexaoModulo(), TTransactionScope::Session);
        TFDQuery q;
        q.SetConnection(ConexaoModulo());
        q.SetSQL({sql});
        // The callback runs after SetSQL, because the parameters come from the statement text, and
        // before Prepare, so that their values and types are already set.
        parametros(&q);
        q.Prepare();
        q.ExecSQL();
        transacao.Commit();
    } catch (...) {
        // Hides the panel and passes the error on, so the success message below is reached only
        // after a commit.
        pnlReprocesso->SetVisible(false);
        throw;
    }
    pnlReprocesso->SetVisible(false);
    MessageDlg(QStringLiteral("Reprocessamento concluído com sucesso!"), mtInformation, mbOK, 0);
}

QDate DataPropostaMaiorAcumulo(const QDate &hoje)
{
    // Sunday goes back 3 days and Monday 4, both to Thursday; Tuesday goes back 4 to Friday. The
    // other days go back 2, so Wednesday gives Monday and Saturday gives Thursday. The result
    // never falls on a weekend.
    switch (hoje.dayOfWeek()) {
    case Qt::Sunday:
        return hoje.addDays(-3);
    case Qt::Monday:
    case Qt::Tuesday:
        return hoje.addDays(-4);
    default:
        return hoje.addDays(-2);
    }
}
