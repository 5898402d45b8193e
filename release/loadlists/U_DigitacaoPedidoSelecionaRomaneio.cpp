/*
 * Lets the user name a load list by typing its number or searching for it, and passes the number
 * on. SqlRomaneios is the one source of what may be chosen: the search shows its rows, and
 * confirming runs it again with the typed number as an added filter, so both ways obey the same
 * limits. On a match the number and existe_romaneio are written into the owning screen before the
 * dialog closes; without one the dialog stays open. The outcome is left in the modal result and in
 * cancela.
 */
#include "U_DigitacaoPedidoSelecionaRomaneio.h"

#include "U_AdicionaPedidoRomaneio.h"

#include <RotinasBanco.h>
#include <U_PesquisaGlobal5.h>

#include <core/core.h>
#include <db/query.h>
#include <ui/dialogs.h>

#include <memory>

TF_DigitacaoPedidoSelecionaRomaneio::TF_DigitacaoPedidoSelecionaRomaneio(TComponent *AOwner) : TF_Single_Form5(AOwner)
{
    SetName(QStringLiteral("F_DigitacaoPedidoSelecionaRomaneio"));
    SetCaption(QStringLiteral("Selecione o Romaneio"));
    SetWidth(320);
    SetHeight(130);
    B_Sair->SetCaption(QStringLiteral("&Ok"));
    B_Sair->SetHint(QStringLiteral("Confirma o romaneio informado"));
    SpeedButton3 = CriaBotao(this, ToolBar1, QStringLiteral("SpeedButton3"), QStringLiteral("&Cancel"),
                             QStringLiteral("Cancela a escolha"));
    Sair1->SetCaption(QStringLiteral("C&onfirma"));
    Sair1->SetShortCut(ShortCut(VK_RETURN));

    auto *painel = Cria<TPanel>(this, this, QStringLiteral("Panel1"));
    painel->SetAlign(alClient);
    painel->SetBevelOuter(bvNone);
    Label1 = Cria<TLabel>(this, painel, QStringLiteral("Label1"));
    Label1->SetCaption(QStringLiteral("Romaneio"));
    Label1->SetBounds(16, 22, 70, 18);
    edtRomaneio = Cria<TNumEdit>(this, painel, QStringLiteral("edtRomaneio"));
    edtRomaneio->SetDecimals(0);
    edtRomaneio->SetShowSeparator(true);
    edtRomaneio->SetBounds(90, 18, 150, 24);
    SpeedButton1 = Cria<TSpeedButton>(this, painel, QStringLiteral("SpeedButton1"));
    SpeedButton1->SetCaption(QStringLiteral("..."));
    SpeedButton1->SetHint(QStringLiteral("Pesquisa os romaneios"));
    SpeedButton1->SetShowHint(true);
    SpeedButton1->SetBounds(244, 18, 28, 24);

    SpeedButton1->OnClick = Handler(&TF_DigitacaoPedidoSelecionaRomaneio::SpeedButton1Click);
    SpeedButton3->OnClick = Handler(&TF_DigitacaoPedidoSelecionaRomaneio::SpeedButton3Click);
}

// Null when the owner is of another kind; B_SairClick then hands nothing over but still closes
// with mrOk.
TF_MontagemRomaneio *TF_DigitacaoPedidoSelecionaRomaneio::Tela() const
{
    return dynamic_cast<TF_MontagemRomaneio *>(Owner());
}

// Both texts end inside a WHERE clause, so a caller can append a further AND, as B_SairClick does;
// an ORDER BY at the end would break that.
QString TF_DigitacaoPedidoSelecionaRomaneio::SqlRomaneios() const
{
    // The bound is inclusive: a list dated exactly 90 days ago is still offered, one of 91 days is
    // not. The casts to date drop the time of day.
    const QString recentes = QStringLiteral(
        "   AND R.NUMERO_LACRE IS NULL\n"
        "   AND CAST(R.DATA AS date) >= CAST(sysdate() AS date) - 90\n");
    if (vFiltroDigitacaoPedido == QLatin1String("R"))
        return QStringLiteral("SELECT /*PRG# 0274*/ DISTINCT R.SEQUENCIAL_ROMANEIO \"Romaneio\", R.DATA \"Data\",\n"
                              "       RV.NOME \"Região de Venda\"\n"
                              "  FROM MIRVO_VEN.ROMANEIO R\n"
                              "  JOIN MIRVO_FIN.REGIAO_VENDA RV ON RV.SEQUENCIAL_REGIAO_VENDA = R.SEQUENCIAL_REGIAO_VENDA\n"
                              " WHERE EXISTS (SELECT 1 FROM MIRVO_FIN.REGIAO_USUARIO RU\n"
                              "                WHERE RU.SEQUENCIAL_REGIAO_VENDA = R.SEQUENCIAL_REGIAO_VENDA\n"
                              "                  AND RU.USUARIO = R.USUARIO_VISTO)\n")
            + recentes;
    // The join to orders leaves out a list without orders and gives a row per order. DISTINCT
    // folds ten orders of one team into one row, while orders of two qualifying teams give the
    // list two rows.
    return QStringLiteral("SELECT /*PRG# 0274*/ DISTINCT R.SEQUENCIAL_ROMANEIO \"Romaneio\", R.DATA \"Data\",\n"
                          "       EV.DESCRICAO \"Equipe de Venda\"\n"
                          "  FROM MIRVO_VEN.ROMANEIO R\n"
                          "  JOIN MIRVO_VEN.PEDIDO P ON P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO\n"
                          "  JOIN MIRVO_VEN.EQUIPE_VENDA EV ON EV.ID_EQUIPE_VENDA = P.ID_EQUIPE_VENDA\n"
                          " WHERE EXISTS (SELECT 1 FROM MIRVO_VEN.EQUIPE_VENDA_USUARIO EVU\n"
                          "                WHERE EVU.ID_EQUIPE_VENDA = EV.ID_EQUIPE_VENDA\n"
                          "                  AND EVU.USERNAME = R.USUARIO_VISTO)\n")
        + recentes;
}

void TF_DigitacaoPedidoSelecionaRomaneio::SpeedButton1Click(TObject *)
{
    if (edtRomaneio->CanFocus())
        FocusControl(edtRomaneio);
    // A null answer means no choice and leaves the number typed so far as it was.
    const QVariant escolhido = F_PesquisaGlobal5->Open(SqlRomaneios(), 1, 2, 3, pgWordSearch, QString());
    if (!VarIsNull(escolhido))
        edtRomaneio->SetValue(escolhido.toDouble());
}

void TF_DigitacaoPedidoSelecionaRomaneio::B_SairClick(TObject *)
{
    const double numero = edtRomaneio->Value();
    auto q = NovaConsulta(SqlRomaneios() + QStringLiteral("   and r.sequencial_romaneio = :sequencial_romaneio"));
    q->ParamByName(QStringLiteral("sequencial_romaneio"))->SetValue(numero);
    q->Open();
    if (q->IsEmpty()) {
        MessageDlg(QStringLiteral("Atenção! Romaneio não encontrado."), mtInformation, mbOK);
        return;
    }
    if (TF_MontagemRomaneio *tela = Tela()) {
        // Fixed notation with no decimals keeps every digit: 1234567 becomes "1234567", where the
        // default format would give "1.23457e+06".
        tela->sequencial_romaneio = QString::number(numero, 'f', 0);
        tela->existe_romaneio = true;
    }
    cancela = false;
    SetModalResult(mrOk);
}

void TF_DigitacaoPedidoSelecionaRomaneio::SpeedButton3Click(TObject *)
{
    cancela = true;
    SetModalResult(mrCancel);
}
