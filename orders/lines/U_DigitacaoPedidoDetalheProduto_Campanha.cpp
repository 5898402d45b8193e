// The FIFO campaign of an order line: the panel on the "Geral" page, its lookup and its exit,
// which checks that the campaign is in force for the order and prices the line through it.
#include "U_DigitacaoPedidoDetalheProduto.h"
#include "U_DigitacaoPedidoDetalheProduto_Paginas.h"

#include <RotinasBanco.h>
#include <U_DigitacaoPedidoDetalhe.h>
#include <U_PesquisaGlobal5.h>
#include <core/exceptions.h>
#include <db/params.h>
#include <ui/dialogs.h>

namespace {

// Drops the time of day so that a date can be compared with the truncated start and end of a
// campaign. An emission at 15:30 on the last valid day becomes 00:00 of that day, which equals
// trunc(DATA_VIGENCIA_FINAL) and stays inside the BETWEEN; with its time kept it would fall after
// the end. A null date gives an invalid QDateTime.
QDateTime Dia(const QVariant &v)
{
    return v.isNull() ? QDateTime() : QDateTime(v.toDateTime().date(), QTime(0, 0));
}

// A campaign of the company in force on the emission day that lists the product, a table of the
// order's table number and a representative of the order's representative entity (the
// representative's own code when it has no entity, as the order header reads it).
const QString SqlCampanhaDoProduto = QStringLiteral(R"SQL(/*PRG# 271*/
SELECT C.ID_CAMPANHA_FIFO
  FROM MIRVO_VEN.CAMPANHA_FIFO C
 WHERE C.CODIGO_EMPRESA = CAST(:CODIGO_EMPRESA AS numeric)
   AND CAST(:DATA_EMISSAO AS timestamp) BETWEEN trunc(C.DATA_VIGENCIA_INICIAL) AND trunc(C.DATA_VIGENCIA_FINAL)
   AND EXISTS (SELECT 1 FROM MIRVO_VEN.CAMPANHA_FIFO_ITEM I
                WHERE I.ID_CAMPANHA_FIFO = C.ID_CAMPANHA_FIFO AND I.SEQUENCIAL_PRODUTO = CAST(:SEQUENCIAL_PRODUTO AS numeric))
   AND EXISTS (SELECT 1 FROM MIRVO_VEN.CAMPANHA_FIFO_TABELA_PRECO T
                 JOIN MIRVO_VEN.TABELA_PRECO TP ON TP.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO
                WHERE T.ID_CAMPANHA_FIFO = C.ID_CAMPANHA_FIFO AND TP.NUMERO_TABELA = CAST(:NUMERO_TABELA AS numeric))
   AND EXISTS (SELECT 1 FROM MIRVO_VEN.CAMPANHA_FIFO_REPRESENTANTE R
                 JOIN MIRVO_FIN.REPRESENTANTE RE ON RE.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE
                 LEFT JOIN MIRVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = RE.ID_ENTIDADE
                WHERE R.ID_CAMPANHA_FIFO = C.ID_CAMPANHA_FIFO
                  AND coalesce(E.CODIGO_ENTIDADE, RE.CODIGO_REPRESENTANTE)
                      = CAST(:CODIGO_ENTIDADE_REPRESENTANTE AS numeric))
 LIMIT 1)SQL");

// The same company, day and product tests as SqlCampanhaDoProduto, but for one given campaign and
// without looking at the price table or the representative. Only the presence of a row matters;
// the selected 1 is not read.
const QString SqlCampanhaVigente = QStringLiteral(R"SQL(/*PRG# 271*/
SELECT 1 FROM MIRVO_VEN.CAMPANHA_FIFO C
 WHERE C.ID_CAMPANHA_FIFO = CAST(:ID_CAMPANHA_FIFO AS numeric)
   AND C.CODIGO_EMPRESA = CAST(:CODIGO_EMPRESA AS numeric)
   AND CAST(:DATA_EMISSAO AS timestamp) BETWEEN trunc(C.DATA_VIGENCIA_INICIAL) AND trunc(C.DATA_VIGENCIA_FINAL)
   AND EXISTS (SELECT 1 FROM MIRVO_VEN.CAMPANHA_FIFO_ITEM I
                WHERE I.ID_CAMPANHA_FIFO = C.ID_CAMPANHA_FIFO AND I.SEQUENCIAL_PRODUTO = CAST(:SEQUENCIAL_PRODUTO AS numeric)))SQL");

// The campaigns offered by the lookup, latest start first. The filters are those of
// SqlCampanhaVigente, so a campaign picked here also passes CampanhaVigente while the order header
// and the product stay the same. Change one and the other must follow, or the lookup would offer
// codes that the exit refuses.
const QString SqlPesquisaCampanha = QStringLiteral(R"SQL(/*PRG# 271*/
SELECT C.ID_CAMPANHA_FIFO "Código", C.DESCRICAO "Descrição", C.DATA_VIGENCIA_INICIAL "Vigência Inicial",
       C.DATA_VIGENCIA_FINAL "Vigência Final"
  FROM MIRVO_VEN.CAMPANHA_FIFO C
 WHERE C.CODIGO_EMPRESA = CAST(:CODIGO_EMPRESA AS numeric)
   AND CAST(:DATA_EMISSAO AS timestamp) BETWEEN trunc(C.DATA_VIGENCIA_INICIAL) AND trunc(C.DATA_VIGENCIA_FINAL)
   AND EXISTS (SELECT 1 FROM MIRVO_VEN.CAMPANHA_FIFO_ITEM I
                WHERE I.ID_CAMPANHA_FIFO = C.ID_CAMPANHA_FIFO AND I.SEQUENCIAL_PRODUTO = CAST(:SEQUENCIAL_PRODUTO AS numeric))
 ORDER BY C.DATA_VIGENCIA_INICIAL DESC)SQL");

}   // namespace

// Builds the panel hidden; Mostra and MostraPainel decide later whether it shows. The edit and the
// description are bound to F.DS_Item, so a typed code lands in the item's dataset and the handlers
// read it from the ID_CAMPANHA_FIFO field, not from the control.
TCampanhaItem::TCampanhaItem(TF_DigitacaoPedidoDetalheProduto &editor) : QObject(&editor), F(editor)
{
    setObjectName(QStringLiteral("CampanhaItem"));
    PnlItemPedidoCampanhaFIFO = new TPanel(&F, F.TabSheet1);
    PnlItemPedidoCampanhaFIFO->SetName(QStringLiteral("PnlItemPedidoCampanhaFIFO"));
    PnlItemPedidoCampanhaFIFO->SetBevelOuter(bvNone);
    PnlItemPedidoCampanhaFIFO->SetBounds(4, 318, 600, 28);
    auto *rotulo = new TLabel(&F, PnlItemPedidoCampanhaFIFO);
    rotulo->SetName(QStringLiteral("lblCampanha"));
    rotulo->SetCaption(QStringLiteral("Campanha"));
    rotulo->SetBounds(4, 6, 100, 18);
    edtI_CamanhaFIFO = new TDBEdit(&F, PnlItemPedidoCampanhaFIFO);
    edtI_CamanhaFIFO->SetName(QStringLiteral("edtI_CamanhaFIFO"));
    edtI_CamanhaFIFO->SetDataSource(F.DS_Item);
    edtI_CamanhaFIFO->SetDataField(QStringLiteral("ID_CAMPANHA_FIFO"));
    edtI_CamanhaFIFO->SetBounds(106, 4, 80, 22);
    B_Campanha = new TSpeedButton(&F, PnlItemPedidoCampanhaFIFO);
    B_Campanha->SetName(QStringLiteral("B_Campanha"));
    B_Campanha->SetCaption(QStringLiteral("..."));
    B_Campanha->SetBounds(188, 4, 24, 22);
    DESCRICAO_CAMPANHA = new TDBText(&F, PnlItemPedidoCampanhaFIFO);
    DESCRICAO_CAMPANHA->SetName(QStringLiteral("DESCRICAO_CAMPANHA"));
    DESCRICAO_CAMPANHA->SetDataSource(F.DS_Item);
    DESCRICAO_CAMPANHA->SetDataField(QStringLiteral("DESCRICAO_CAMPANHA"));
    DESCRICAO_CAMPANHA->SetBounds(218, 6, 370, 18);
    PnlItemPedidoCampanhaFIFO->Hide();
    B_Campanha->OnClick = [this](TObject *) { B_CampanhaClick(); };
    edtI_CamanhaFIFO->OnExit = [this](TObject *) { edtI_CamanhaFIFOExit(); };
    // F3 goes through the button's own Click, so the keyboard and the mouse take the same path and
    // meet the same Enabled test in B_CampanhaClick.
    edtI_CamanhaFIFO->OnKeyDown = [this](TObject *, int &Key, TShiftState) {
        if (Key == VK_F3)
            B_Campanha->Click();
    };
}

// Sets the panel from what the line already holds, without a query. A line with a campaign shows
// it locked, so it can be seen but not exchanged; a line without one gets its controls enabled
// again and the panel hidden, ready for MostraPainel to reveal it.
void TCampanhaItem::Mostra()
{
    TField *c = F.MainTable->FieldByName(QStringLiteral("ID_CAMPANHA_FIFO"));
    if (NumeroOuZero(c->Value()) > 0) {
        edtI_CamanhaFIFO->SetEnabled(false);
        B_Campanha->SetEnabled(false);
        PnlItemPedidoCampanhaFIFO->Show();
    } else {
        edtI_CamanhaFIFO->SetEnabled(true);
        B_Campanha->SetEnabled(true);
        PnlItemPedidoCampanhaFIFO->Hide();
    }
}

// Shows the panel when at least one campaign fits the product, the emission day, the price table
// number and the representative of the order. Without a product it only hides the panel and leaves
// the campaign field alone. With a product that no campaign fits it also clears the field, which
// needs the item in insert or edit state.
void TCampanhaItem::MostraPainel()
{
    TDataSet *cab = F.Cabecalho().MainTable;
    auto c = [cab](const char *n) { return cab->FieldByName(QString::fromLatin1(n))->Value(); };
    if (F.MainTable->FieldByName(QStringLiteral("CODIGO_PRODUTO"))->IsNull()) {
        PnlItemPedidoCampanhaFIFO->Hide();
        return;
    }
    auto q = NovaConsulta(SqlCampanhaDoProduto);
    q->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(c("CODIGO_EMPRESA"));
    q->ParamByName(QStringLiteral("DATA_EMISSAO"))->SetValue(Dia(c("DATA_EMISSAO")));
    q->ParamByName(QStringLiteral("SEQUENCIAL_PRODUTO"))->SetValue(F.sequencial_produto);
    q->ParamByName(QStringLiteral("NUMERO_TABELA"))->SetValue(c("NUMERO_TABELA"));
    q->ParamByName(QStringLiteral("CODIGO_ENTIDADE_REPRESENTANTE"))->SetValue(c("CODIGO_ENTIDADE_REPRESENTANTE"));
    q->Open();
    if (q->IsEmpty()) {
        PnlItemPedidoCampanhaFIFO->Hide();
        // A campaign chosen for an earlier product must not stay on the line once the panel is
        // hidden, where the user could neither see nor remove it.
        F.MainTable->FieldByName(QStringLiteral("ID_CAMPANHA_FIFO"))->Clear();
        return;
    }
    PnlItemPedidoCampanhaFIFO->Show();
    if (edtI_CamanhaFIFO->CanFocus())
        edtI_CamanhaFIFO->SetFocus();
}

// Tells whether the campaign now in the item's ID_CAMPANHA_FIFO is in force for the order's
// company and emission day and lists the given product. The campaign field must be filled before
// the call. The answer is also false for a campaign of another company or one without the product,
// not just for one out of its dates.
bool TCampanhaItem::CampanhaVigente(double sequencialProduto)
{
    TDataSet *cab = F.Cabecalho().MainTable;
    auto q = NovaConsulta(SqlCampanhaVigente);
    q->ParamByName(QStringLiteral("ID_CAMPANHA_FIFO"))
        ->SetValue(F.MainTable->FieldByName(QStringLiteral("ID_CAMPANHA_FIFO"))->Value());
    q->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(cab->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value());
    q->ParamByName(QStringLiteral("DATA_EMISSAO"))->SetValue(Dia(cab->FieldByName(QStringLiteral("DATA_EMISSAO"))->Value()));
    q->ParamByName(QStringLiteral("SEQUENCIAL_PRODUTO"))->SetValue(sequencialProduto);
    q->Open();
    return !q->IsEmpty();
}

// Writes the picked campaign to the item and then runs edtI_CamanhaFIFOExit itself, so a picked
// code gets the same checks, description and price as a typed one.
void TCampanhaItem::B_CampanhaClick()
{
    if (!B_Campanha->Enabled() || !F_PesquisaGlobal5)
        return;
    // A speed button takes no focus when clicked, so the focus is moved by hand; the control being
    // left then runs its exit before the search reads the product.
    if (edtI_CamanhaFIFO->CanFocus())
        edtI_CamanhaFIFO->SetFocus();
    TDataSet *cab = F.Cabecalho().MainTable;
    TParams p;
    p.CreateParam(ftFloat, QStringLiteral("CODIGO_EMPRESA"))
        ->SetValue(cab->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value());
    p.CreateParam(ftDateTime, QStringLiteral("DATA_EMISSAO"))
        ->SetValue(Dia(cab->FieldByName(QStringLiteral("DATA_EMISSAO"))->Value()));
    p.CreateParam(ftFloat, QStringLiteral("SEQUENCIAL_PRODUTO"))->SetValue(F.sequencial_produto);
    F_PesquisaGlobal5->SetCaption(QStringLiteral("Pesquisa Campanha FIFO"));
    QVariant escolha;
    // The search form is shared, so its caption is put back on both ways out; otherwise a failed
    // search would leave the campaign title for the next one that uses the form.
    try {
        escolha = F_PesquisaGlobal5->Open(SqlPesquisaCampanha, p, 1, 2, 3, pgWordSearch, QString());
    } catch (...) {
        F_PesquisaGlobal5->SetCaption(QStringLiteral("Pesquisa"));
        throw;
    }
    F_PesquisaGlobal5->SetCaption(QStringLiteral("Pesquisa"));
    if (escolha.isNull())
        return;
    // The field can be written only in insert or edit state, and the exit handler returns at once
    // in browse state, which would skip the check and the price.
    if (F.MainTable->State() == dsBrowse)
        F.MainTable->Edit();
    F.MainTable->FieldByName(QStringLiteral("ID_CAMPANHA_FIFO"))->SetValue(escolha);
    edtI_CamanhaFIFOExit();
}

// Checks the campaign code and derives the description and the price from it. A valid code sets
// VALOR_UNITARIO from ConsultaPrecoItem, while an empty or zero code only clears the description
// and leaves the unit price as it is. A refusal raises EAbort, so the quota at the end is not read
// again.
void TCampanhaItem::edtI_CamanhaFIFOExit()
{
    if (!F.MainTable || (F.MainTable->State() != dsInsert && F.MainTable->State() != dsEdit))
        return;
    // Reset before the checks, so that no value of an earlier campaign remains when the code is
    // cleared or refused.
    F.FValorDescontoFIFO = 0;
    TField *campanha = F.MainTable->FieldByName(QStringLiteral("ID_CAMPANHA_FIFO"));
    TField *descricao = F.MainTable->FieldByName(QStringLiteral("DESCRICAO_CAMPANHA"));
    const double id = NumeroOuZero(campanha->Value());
    if (id != 0) {
        // The code is first looked up without its dates, so that an unknown campaign and one not
        // in force get different messages.
        auto q = NovaConsulta(QStringLiteral(
            "SELECT DESCRICAO FROM MIRVO_VEN.CAMPANHA_FIFO WHERE ID_CAMPANHA_FIFO = :ID_CAMPANHA_FIFO"));
        q->ParamByName(QStringLiteral("ID_CAMPANHA_FIFO"))->SetValue(id);
        q->Open();
        if (!q->IsEmpty()) {
            if (!CampanhaVigente(F.sequencial_produto)) {
                MessageDlg(QStringLiteral("Data de vigência da campanha ") + campanha->AsString()
                               + QStringLiteral(" está fora da data de emissão deste pedido!"),
                           mtWarning, mbOK);
                if (edtI_CamanhaFIFO->CanFocus())
                    edtI_CamanhaFIFO->SetFocus();
                // EAbort is the silent exception: the message has been shown already, and raising
                // it stops the caller without a second one. The code stays in the field for the
                // user to correct.
                throw EAbort();
            }
            descricao->SetValue(q->Fields(0)->Value());
            F.MainTable->FieldByName(QStringLiteral("VALOR_UNITARIO"))->SetValue(F.ConsultaPrecoItem());
        } else if (edtI_CamanhaFIFO->CanFocus()) {
            MessageDlg(QStringLiteral("Não foi localizado Campanha. Por favor verifique."), mtWarning, mbOK);
            descricao->Clear();
            edtI_CamanhaFIFO->SetFocus();
            throw EAbort();
        }
    } else {
        descricao->Clear();
    }
    // The sales quota depends on the campaign.
    F.Disponibilidade();
}
