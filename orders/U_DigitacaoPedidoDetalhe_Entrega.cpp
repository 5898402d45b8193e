// The header editor's delivery, export, remittance and commission tabs: the customer's purchase
// order, the re-delivery history, the port of origin, the remittance customer and the agent's
// commission postings of the order.
#include "U_DigitacaoPedidoDetalhe.h"
#include "U_DigitacaoPedidoDetalhe_Comum.h"

#include <RotinasBanco.h>
#include <U_PesquisaGlobal5.h>
#include <core/exceptions.h>
#include <ui/dialogs.h>

namespace {

using detalhe_pedido::Consulta;
using detalhe_pedido::Numero;
using detalhe_pedido::ValoresPesquisa;

}  // namespace

// Bulletins with operation 'R' drive the rows; the reason and the delivery control are
// left-joined, so a bulletin without either still counts. Such a bulletin has no C.DATA, and NULLS
// LAST puts it after the dated ones, newest first. One bulletin linked to two delivery controls
// gives two rows.
const QString SqlHistoricoReentrega = QStringLiteral(
    "SELECT C.SEQUENCIAL_ROMANEIO, B.ID_BOLETIM_OCORRENCIA_DEV,\n"
    "       M.CODIGO || ' - ' || M.DESCRICAO AS MOTIVO, B.OBSERVACAO, C.USUARIO, C.DATA\n"
    "  FROM MIRVO_VEN.BOLETIM_OCORRENCIA_DEV B\n"
    "  LEFT JOIN MIRVO_VEN.MOTIVO_DEVOLUCAO_VENDA M ON M.ID_MOTIVO_DEVOLUCAO_VENDA = B.ID_MOTIVO_DEVOLUCAO_VENDA\n"
    "  LEFT JOIN MIRVO_VEN.CONTROLE_PEDIDO_ENTREGAS C ON C.SEQUENCIAL_PEDIDO = B.SEQUENCIAL_PEDIDO\n"
    "                                               AND C.ID_BOLETIM_OCORRENCIA_DEV = B.ID_BOLETIM_OCORRENCIA_DEV\n"
    " WHERE B.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND B.OPERACAO = 'R'\n"
    " ORDER BY C.DATA DESC NULLS LAST, B.ID_BOLETIM_OCORRENCIA_DEV");

// The total counts the kinds' credits ('C') positive and everything else negative.
const QString SqlItemComissao = QStringLiteral(
    "SELECT A.DATA_CRIACAO, A.DATA_LIBERACAO, E.NOME, E.OPERACAO, A.DOCUMENTO, A.TITULO_LIBERACAO,\n"
    "       A.VALOR_BASE, A.ALIQUOTA, A.VALOR_COMISSAO,\n"
    "       sum(CASE WHEN E.OPERACAO = 'C' THEN A.VALOR_COMISSAO ELSE -A.VALOR_COMISSAO END) OVER ()\n"
    "         AS VALOR_COMISSAO_TOTAL\n"
    "  FROM MIRVO_FIN.CONTA_CORRENTE_AGENTE A\n"
    "  JOIN MIRVO_FIN.ESPECIE_COMISSAO E ON E.SEQUENCIAL_ESPECIE_COMISSAO = A.SEQUENCIAL_ESPECIE_COMISSAO\n"
    " WHERE A.SEQUENCIAL_PEDIDO = :sequencial_pedido\n"
    " ORDER BY A.DATA_CRIACAO, A.ID_CONTA_CORRENTE_AGENTE");

// The customer's address and its delivery places (one row per place; all places with 0), each place
// named by the customer package. With LOCAL_ENTREGA 0 the place columns come back null.
const QString SqlLocalEntrega = QStringLiteral(
    "SELECT L.SEQUENCIAL_LOCAL_ENTREGA,\n"
    "       'Endereço: ' || C.ENDERECO || ' ' || coalesce(C.NUMERO, '') ENDERECO_CLIENTE,\n"
    "       'Bairro: ' || C.BAIRRO BAIRRO_CLIENTE, 'Cidade: ' || C.CIDADE CIDADE_CLIENTE,\n"
    "       'Cep: ' || C.CEP CEP_CLIENTE, 'UF: ' || C.UF UF_CLIENTE,\n"
    "       MIRVO_FIN.PKG_CLIENTE__RETORNA_LOCAL_ENTREGA(C.CODIGO_CLIENTE, L.SEQUENCIAL_LOCAL_ENTREGA) DESCRICAO_LOCAL_ENTREGA,\n"
    "       CASE WHEN :LOCAL_ENTREGA <> 0 THEN 'Endereço: ' || L.ENDERECO || ' ' || coalesce(L.NUMERO, '') END\n"
    "         ENDERECO_LOCAL_ENTREGA,\n"
    "       CASE WHEN :LOCAL_ENTREGA <> 0 THEN 'Bairro: ' || L.BAIRRO END BAIRRO_LOCAL_ENTREGA,\n"
    "       CASE WHEN :LOCAL_ENTREGA <> 0 THEN 'Cidade: ' || L.CIDADE END CIDADE_LOCAL_ENTREGA,\n"
    "       CASE WHEN :LOCAL_ENTREGA <> 0 THEN 'Cep: ' || L.CEP END CEP_LOCAL_ENTREGA,\n"
    "       CASE WHEN :LOCAL_ENTREGA <> 0 THEN 'UF: ' || C.UF END UF_LOCAL_ENTREGA\n"
    "  FROM MIRVO_FIN.CLIENTE C\n"
    "  LEFT JOIN MIRVO_FIN.LOCAL_ENTREGA L ON L.CODIGO_CLIENTE = C.CODIGO_CLIENTE\n"
    "        AND (:SEQUENCIAL_LOCAL_ENTREGA = 0 OR L.SEQUENCIAL_LOCAL_ENTREGA = :SEQUENCIAL_LOCAL_ENTREGA)\n"
    " WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE\n"
    " ORDER BY L.SEQUENCIAL_LOCAL_ENTREGA");

// ---- delivery place ------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::AbreLocalEntrega(int localEntrega)
{
    // The parameters are bound between Close and Open, so each call reads the customer now on the
    // order and then refreshes the labels from the new rows.
    Q_LocalEntrega->Close();
    Q_LocalEntrega->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetValue(Campo(QStringLiteral("CODIGO_CLIENTE"))->Value());
    // 0 loads all the customer's places rather than the order's one, because MostraLocalEntrega
    // looks for the chosen place among the loaded rows.
    Q_LocalEntrega->ParamByName(QStringLiteral("SEQUENCIAL_LOCAL_ENTREGA"))->SetValue(0);
    // This only decides whether the place columns carry text, not how many rows come back: a
    // customer with three places gives three rows with 0 as with 1, but with 0 their address
    // columns are null.
    Q_LocalEntrega->ParamByName(QStringLiteral("LOCAL_ENTREGA"))->SetValue(localEntrega);
    Q_LocalEntrega->Open();
    MostraLocalEntrega();
}

// The four labels show the chosen place; none chosen (or no places) leaves them empty.
void TF_DigitacaoPedidoDetalhe::MostraLocalEntrega()
{
    // The labels run parallel to colunas below: position i of one is filled from position i of the
    // other, so a change of order must be made in both, and the loop's 4 follows their length.
    TLabel *rotulos[] = {lb_bairro_local_entrega, lb_cidade_local_entrega, lb_cep_local_entrega, lb_uf_local_entrega};
    const QVariant local = Campo(QStringLiteral("SEQUENCIAL_LOCAL_ENTREGA"))->Value();
    // The tests run left to right: a null place or a closed or empty query ends the chain before
    // Locate. Locate comes last because it also moves the query to the place's row, and the loop
    // below reads the columns of that row. A place that is not among the customer's rows leaves
    // the labels empty.
    const bool mostra = !local.isNull() && Q_LocalEntrega->Active() && !Q_LocalEntrega->IsEmpty()
                        && Q_LocalEntrega->Locate(QStringLiteral("SEQUENCIAL_LOCAL_ENTREGA"), local);
    const char *colunas[] = {"BAIRRO_LOCAL_ENTREGA", "CIDADE_LOCAL_ENTREGA", "CEP_LOCAL_ENTREGA", "UF_LOCAL_ENTREGA"};
    for (int i = 0; i < 4; ++i)
        rotulos[i]->SetCaption(mostra ? Q_LocalEntrega->FieldByName(QString::fromLatin1(colunas[i]))->AsString()
                                      : QString());
}

// The boxes follow the order's place; the choice is open only while the order may be typed.
void TF_DigitacaoPedidoDetalhe::EstadoLocalEntrega()
{
    // A null place on the order means the customer's main address; there is no separate flag for
    // the choice.
    const bool outro = !Campo(QStringLiteral("SEQUENCIAL_LOCAL_ENTREGA"))->IsNull();
    const bool aberto = Campo(QStringLiteral("FECHADO"))->AsInteger() != 1 && B_Grava->Enabled();
    // The click handlers are taken off while the boxes are set and put back afterwards. They react
    // to the user's choice by clearing the order's place and reopening the query, which must not
    // happen when the boxes are merely being brought in line with the record.
    for (TCheckBox *c : {check_enderecoprincipal, check_outro}) {
        const TNotifyEvent clique = c->OnClick;
        c->OnClick = nullptr;
        c->SetChecked(c == check_outro ? outro : !outro);
        c->OnClick = clique;
    }
    // Only the ticked box is enabled. The user changes over by unticking it, and its handler then
    // ticks and enables the other. With a place on an open order, check_outro can be clicked and
    // check_enderecoprincipal cannot; on a closed order neither can.
    check_outro->SetEnabled(aberto && outro);
    check_enderecoprincipal->SetEnabled(aberto && !outro);
    DBLookupComboBox2->SetEnabled(aberto && outro);
    B_Local_Entrega->SetEnabled(aberto && outro);
}

// Ticking takes the order back to the main address and shuts the place controls; unticking hands
// over to check_outro. Unticking writes no place: the field changes only when one is picked in the
// lookup combo or through B_Local_Entrega.
void TF_DigitacaoPedidoDetalhe::check_enderecoprincipalClick(TObject *)
{
    if (check_enderecoprincipal->Checked()) {
        check_outro->SetChecked(false);
        check_outro->SetEnabled(false);
        B_Local_Entrega->SetEnabled(false);
        DBLookupComboBox2->SetEnabled(false);
        // The field is cleared before the query is reopened, since MostraLocalEntrega reads it to
        // choose what to show. Outside an edit the record is left alone.
        if (EmEdicao())
            Campo(QStringLiteral("SEQUENCIAL_LOCAL_ENTREGA"))->Clear();
        AbreLocalEntrega(0);
    } else {
        check_outro->SetEnabled(true);
        check_outro->SetChecked(true);
        B_Local_Entrega->SetEnabled(true);
        DBLookupComboBox2->SetEnabled(true);
        AbreLocalEntrega(1);
    }
}

// The mirror of check_enderecoprincipalClick: ticking opens the place controls and reloads the
// places with their addresses, unticking returns to the main address and drops the order's place
// when the record is in edit.
void TF_DigitacaoPedidoDetalhe::check_outroClick(TObject *)
{
    if (check_outro->Checked()) {
        DBLookupComboBox2->SetEnabled(true);
        B_Local_Entrega->SetEnabled(true);
        check_enderecoprincipal->SetChecked(false);
        check_enderecoprincipal->SetEnabled(false);
        AbreLocalEntrega(1);
    } else {
        DBLookupComboBox2->SetEnabled(false);
        check_enderecoprincipal->SetEnabled(true);
        check_enderecoprincipal->SetChecked(true);
        if (EmEdicao())
            Campo(QStringLiteral("SEQUENCIAL_LOCAL_ENTREGA"))->Clear();
        AbreLocalEntrega(0);
    }
}

// Lets the user pick one of the customer's delivery places and puts it on the order. The places
// belong to a customer, so without one the user is warned, the focus goes to the customer field,
// or to its panel when the field cannot take it, and Abort ends the click.
void TF_DigitacaoPedidoDetalhe::B_Local_EntregaClick(TObject *)
{
    const QVariant cliente = Campo(QStringLiteral("CODIGO_CLIENTE"))->Value();
    if (cliente.isNull()) {
        MessageDlg(QStringLiteral("É necessário informar o Cliente!"), mtWarning, mbOK);
        if (!FocaCliente())
            FocaPainelCliente();
        Abort();
    }
    FocaSePuder(DBLookupComboBox2);
    QString sql = QStringLiteral(
        "SELECT SEQUENCIAL_LOCAL_ENTREGA \"Local\", ENDERECO \"Endereço\", NUMERO \"Número\", BAIRRO \"Bairro\",\n"
        "       CIDADE \"Cidade\"\n"
        "  FROM MIRVO_FIN.LOCAL_ENTREGA WHERE CODIGO_CLIENTE = :CLIENTE ORDER BY 1");
    const QVariant escolha =
        F_PesquisaGlobal5->Open(sql, ValoresPesquisa({{"CLIENTE", Numero(cliente)}}), 1, 2, 1, pgWordSearch, QString());
    // A null answer means nothing was picked. Returning before Edit keeps a cancelled lookup from
    // putting the record in edit; the other lookups here follow the same order.
    if (escolha.isNull())
        return;
    if (!EmEdicao())
        MainTable->Edit();
    // The place must be on the order before AbreLocalEntrega runs, because the labels are filled
    // by locating this field's value in the reopened query.
    Campo(QStringLiteral("SEQUENCIAL_LOCAL_ENTREGA"))->SetValue(escolha);
    AbreLocalEntrega(1);
}

// ---- purchase order ------------------------------------------------------------------------------

// A derived order whose invoice is not yet authorised takes its customer's purchase order at any
// time; the header carries the number of outbound notes, so the notes are read by the order.
bool TF_DigitacaoPedidoDetalhe::PedidoClienteGravadoNaHora()
{
    // An order without an order of origin is settled here without a trip to the database.
    if (Campo(QStringLiteral("SEQUENCIAL_PEDIDO_ORIGEM"))->IsNull())
        return false;
    // Counts the order's outbound notes whose fiscal document has TIPO_DOCUMENTO '1' and SITUACAO
    // 'A'. An order with no notes, or with none in that state, counts 0 and answers true; a single
    // match answers false. An aggregate without GROUP BY returns exactly one row, so the result is
    // read without testing for empty.
    auto q = Consulta(QStringLiteral(
        "SELECT count(*) FROM MIRVO_MAT.NOTA_SAIDA NS\n"
        "  JOIN MIRVO_NFE.NOTA_FISCAL NF ON NF.SEQUENCIAL_NOTA = NS.SEQUENCIAL_NOTA_SAIDA\n"
        " WHERE NS.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND NF.TIPO_DOCUMENTO = '1' AND NF.SITUACAO = 'A'"));
    q->ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->SetValue(Campo(QStringLiteral("SEQUENCIAL_PEDIDO"))->Value());
    q->Open();
    return q->Fields(0)->AsInteger() == 0;
}

// Such an order's purchase order is written at once: the order is not saved through the editor.
// Once its invoice is authorised the invoice carries the purchase order, so nothing is written.
void TF_DigitacaoPedidoDetalhe::DBEdit12Exit(TObject *)
{
    // An empty purchase order is never written from here, so clearing the edit does not erase the
    // stored number through this path. The text is tested first because PedidoClienteGravadoNaHora
    // may query the database.
    const QString pedidoCliente = Campo(QStringLiteral("PEDIDO_CLIENTE"))->AsString();
    if (pedidoCliente.isEmpty() || !PedidoClienteGravadoNaHora())
        return;
    // Only this column of this order is updated; other changes pending in the editor are not
    // carried along.
    auto q = Consulta(QStringLiteral("UPDATE MIRVO_VEN.PEDIDO SET PEDIDO_CLIENTE = :PEDIDO_CLIENTE "
                                     "WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"));
    q->ParamByName(QStringLiteral("PEDIDO_CLIENTE"))->SetAsString(pedidoCliente);
    q->ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->SetValue(Campo(QStringLiteral("SEQUENCIAL_PEDIDO"))->Value());
    q->ExecSQL();
}

// ---- re-delivery history ---------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::AbreHistoricoReentrega()
{
    // Reopens the history for the order now in the editor. The result also decides whether the tab
    // is seen: an order without re-delivery rows has no tab, so this must run again whenever the
    // order changes.
    Q_HistoricoReentrega->Close();
    Q_HistoricoReentrega->ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO"))
        ->SetValue(Campo(QStringLiteral("SEQUENCIAL_PEDIDO"))->Value());
    Q_HistoricoReentrega->Open();
    TbS_HistoricoReentrega->SetTabVisible(!Q_HistoricoReentrega->IsEmpty());
}

// ---- commission ----------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::AbreComissao()
{
    // The order's number is bound while the query is closed; opening it leads to
    // Q_ItemComissaoAfterOpen, which sets the number formats.
    Q_ItemComissao->Close();
    Q_ItemComissao->ParamByName(QStringLiteral("sequencial_pedido"))
        ->SetValue(Campo(QStringLiteral("SEQUENCIAL_PEDIDO"))->Value());
    Q_ItemComissao->Open();
}

// Gives the amounts and the rate two decimals, so 0.5 shows as 0.50 in the local notation. It is
// done after opening, when the fields exist, and a column missing from the result is skipped
// because FindField answers null where FieldByName would raise an error.
void TF_DigitacaoPedidoDetalhe::Q_ItemComissaoAfterOpen(TDataSet *DataSet)
{
    for (const char *c : {"VALOR_BASE", "ALIQUOTA", "VALOR_COMISSAO", "VALOR_COMISSAO_TOTAL"})
        if (TField *f = DataSet->FindField(QString::fromLatin1(c)))
            f->SetDisplayFormat(QStringLiteral("###,###0.00"));
}

// ---- port of origin --------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::b_portoClick(TObject *)
{
    // The port list depends on neither customer nor company, so the statement takes no values.
    const QVariant escolha = F_PesquisaGlobal5->Open(
        QStringLiteral("SELECT SEQUENCIAL_PORTO \"Código\", DESCRICAO \"Descrição\", UF \"UF\" FROM MIRVO_VEN.PORTO "
                       "ORDER BY DESCRICAO"),
        1, 2, 1, pgWordSearch, QString());
    if (escolha.isNull())
        return;
    if (!EmEdicao())
        MainTable->Edit();
    Campo(QStringLiteral("SEQUENCIAL_PORTO"))->SetValue(escolha);
    // Setting the field from code does not leave the edit, so its exit handler is called by hand
    // to bring the description, as for a typed code. The Edit above has to come first:
    // DBEdit14Exit does nothing outside an edit.
    DBEdit14Exit(DBEdit14);
}

// Fills the port's description from its code. Passing through the field while only browsing
// changes nothing, and a null code starts no search.
void TF_DigitacaoPedidoDetalhe::DBEdit14Exit(TObject *)
{
    const QVariant porto = Campo(QStringLiteral("SEQUENCIAL_PORTO"))->Value();
    if (porto.isNull() || !EmEdicao())
        return;
    Campo(QStringLiteral("DESCRICAO_PORTO"))->SetValue(
        BuscaValorCampo(QStringLiteral("MIRVO_VEN.PORTO"), QStringLiteral("DESCRICAO"),
                        QStringLiteral("SEQUENCIAL_PORTO"), porto));
}

// ---- remittance customer -------------------------------------------------------------------------

// The lookup answers the customer code, which the exit and the registry check read.
void TF_DigitacaoPedidoDetalhe::SpeedButton4Click(TObject *)
{
    // DISTINCT is needed because the join gives one row per representative link: a customer served
    // by three representatives would otherwise be listed three times.
    QString sql = QStringLiteral(
        "SELECT DISTINCT C.CODIGO_CLIENTE \"Código\", C.NOME_FANTAZIA \"Fantasia\", C.RAZAO_SOCIAL \"Razão Social\",\n"
        "       C.CGC \"CNPJ\"\n"
        "  FROM MIRVO_FIN.CLIENTE C JOIN MIRVO_FIN.CLIENTE_REPRESENTANTE CR ON CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE\n");
    // With a representative on the order, only customers with a link to that representative that
    // is not excluded are offered. Without one the WHERE clause is left off; the value passed
    // below is then 0 and the text has no place for it.
    const QVariant representante = Campo(QStringLiteral("CODIGO_REPRESENTANTE"))->Value();
    if (!representante.isNull())
        sql += QStringLiteral(" WHERE CR.CODIGO_REPRESENTANTE = :REPRESENTANTE"
                              " AND CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL\n");
    sql += QStringLiteral(" ORDER BY 2");
    const QVariant escolha = F_PesquisaGlobal5->Open(
        sql, ValoresPesquisa({{"REPRESENTANTE", Numero(representante)}}), 1, 2, 1, pgWordSearch, QString());
    if (escolha.isNull())
        return;
    if (!EmEdicao())
        MainTable->Edit();
    Campo(QStringLiteral("CODIGO_CLIENTE_REMESSA"))->SetValue(escolha);
    // The exit handler then checks the chosen code and fills the name, so a picked and a typed
    // customer go through the same steps.
    DBEdit15Exit(DBEdit15);
}

// Checks the remittance customer against the order's representative, brings its name and asks the
// main form for its SEFAZ status. It serves both the edit's exit and the lookup.
void TF_DigitacaoPedidoDetalhe::DBEdit15Exit(TObject *)
{
    const QVariant cliente = Campo(QStringLiteral("CODIGO_CLIENTE_REMESSA"))->Value();
    // A code of blanks counts as none. The status panel is hidden because there is no customer
    // left for it to describe.
    if (cliente.isNull() || cliente.toString().trimmed().isEmpty()) {
        tabRemessaContaOrdemPanelSituacaoSEFAZ->Hide();
        return;
    }
    // The customer must have a link to the order's representative that is not excluded. ENTIDADE
    // is left-joined, so a customer without an entity is still found, with a null name; an empty
    // result therefore means the customer or its link is missing.
    auto q = Consulta(QStringLiteral(
        "SELECT E.NOME FROM MIRVO_FIN.CLIENTE C\n"
        "  JOIN MIRVO_FIN.CLIENTE_REPRESENTANTE CR ON CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE\n"
        "  LEFT JOIN MIRVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE\n"
        " WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE AND CR.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE\n"
        "   AND CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL"));
    q->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetValue(cliente);
    q->ParamByName(QStringLiteral("CODIGO_REPRESENTANTE"))->SetValue(Campo(QStringLiteral("CODIGO_REPRESENTANTE"))->Value());
    q->Open();
    // Both outcomes below write to the record, one clearing the customer and the other setting its
    // name, so the edit starts before they part.
    if (!EmEdicao())
        MainTable->Edit();
    if (q->IsEmpty()) {
        MessageDlg(QStringLiteral("Cliente não Encontrado"), mtError, mbOK);
        // Name and code are cleared together and the panel is hidden, so nothing of a rejected
        // customer stays on the order or the screen.
        Campo(QStringLiteral("RAZAO_CLIENTE_REMESSA"))->Clear();
        Campo(QStringLiteral("CODIGO_CLIENTE_REMESSA"))->Clear();
        tabRemessaContaOrdemPanelSituacaoSEFAZ->Hide();
        return;
    }
    Campo(QStringLiteral("RAZAO_CLIENTE_REMESSA"))->SetValue(q->Fields(0)->Value());
    // Called last, once the customer has been accepted and its name is in the record.
    F_DigitacaoPedido->ConsultaClienteNotaRemessaSituacaoSEFAZ();
}

// F3 opens the lookup of its edit; the remittance customer's even while its button is disabled.
void TF_DigitacaoPedidoDetalhe::AbaKeyDown(TObject *Sender, int &Key, TShiftState)
{
    if (Key != VK_F3)
        return;
    // The click handlers are called directly, which would run them even for a disabled button;
    // that is why the other edits test Enabled themselves. A sender not listed here leaves F3
    // without effect.
    if (Sender == DBEdit15)
        SpeedButton4Click(SpeedButton4);
    else if (Sender == DBEdit14 && b_porto->Enabled())
        b_portoClick(b_porto);
    else if (Sender == DBNotaDevolucao && b_nota_dev->Enabled())
        b_nota_devClick(b_nota_dev);
    else if (Sender == DBEdit9 && b_secao->Enabled())
        b_secaoClick(b_secao);
}

// ---- return note ---------------------------------------------------------------------------------

namespace {
// Open inbound notes of the company whose category asks for an occurrence bulletin.
const QString NotasDevolucaoAbertas = QStringLiteral(
    "  FROM MIRVO_MAT.NOTA_ENTRADA N\n"
    "  JOIN MIRVO_MAT.CATEGORIA_NOTA_ENTRADA CN ON CN.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA\n"
    "  LEFT JOIN MIRVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE\n"
    " WHERE coalesce(N.SITUACAO, 'A') NOT IN ('F', 'C') AND CN.SOLICITAR_BOLETIM_OCORRENCIA = 1\n"
    "   AND N.CODIGO_EMPRESA = :EMPRESA\n");
}  // namespace

// Offers the open return notes and stores the chosen one. The list shares its FROM and WHERE with
// the check in DBNotaDevolucaoExit, so list and check apply the same conditions; a change to the
// shared text reaches both.
void TF_DigitacaoPedidoDetalhe::b_nota_devClick(TObject *)
{
    // The shared text already holds the WHERE clause and ends in a line break, so what follows it
    // can only be a further AND or, as here, the ORDER BY. The columns must use its aliases N, CN
    // and C.
    QString sql = QStringLiteral(
        "SELECT N.SEQUENCIAL_NOTA_ENTRADA \"Chave\", N.ESPECIE \"Espécie\", N.SERIE \"Série\",\n"
        "       N.NUMERO_NOTA \"Documento\", N.DATA_EMISSAO \"Data Emissão\", N.DATA_ENTRADA \"Data Entrada\",\n"
        "       N.CODIGO_CLIENTE \"Código Cliente\", C.RAZAO_SOCIAL \"Razão Social\", C.CGC \"CNPJ\"\n")
        + NotasDevolucaoAbertas + QStringLiteral(" ORDER BY N.DATA_ENTRADA DESC NULLS LAST");
    const QVariant escolha = F_PesquisaGlobal5->Open(
        sql, ValoresPesquisa({{"EMPRESA", Numero(Campo(QStringLiteral("CODIGO_EMPRESA"))->Value())}}), 1, 4, 1,
        pgWordSearch, QString());
    if (escolha.isNull())
        return;
    if (!EmEdicao())
        MainTable->Edit();
    Campo(QStringLiteral("NOTA_DEVOLUCAO"))->SetValue(escolha);
    // Run by hand after the choice so that the note is checked and its description filled; the
    // record is in edit by now, which that handler requires.
    DBNotaDevolucaoExit(DBNotaDevolucao);
}

// Checks the return note typed or chosen, fills its description and number, and records the
// outcome in NotaDevolucao_Ok.
void TF_DigitacaoPedidoDetalhe::DBNotaDevolucaoExit(TObject *)
{
    const QVariant nota = Campo(QStringLiteral("NOTA_DEVOLUCAO"))->Value();
    // Null, 0 or text that is not a number all come out as 0 and mean no note; the method then
    // leaves NotaDevolucao_Ok as it was.
    if (Numero(nota) == 0 || !EmEdicao())
        return;
    // The note's key is added to the shared conditions, so a note that exists but has SITUACAO 'F'
    // or 'C', or belongs to another company, gives an empty result just like an unknown one.
    auto q = Consulta(QStringLiteral("SELECT N.NUMERO_NOTA, N.SERIE\n") + NotasDevolucaoAbertas
                      + QStringLiteral("   AND N.SEQUENCIAL_NOTA_ENTRADA = :NOTA"));
    q->ParamByName(QStringLiteral("EMPRESA"))->SetValue(Campo(QStringLiteral("CODIGO_EMPRESA"))->Value());
    q->ParamByName(QStringLiteral("NOTA"))->SetValue(nota);
    q->Open();
    if (q->IsEmpty()) {
        // The flag is lowered before the message and Abort, because Abort leaves the method by an
        // exception and nothing after it runs.
        NotaDevolucao_Ok = false;
        MessageDlg(QStringLiteral("Atenção! Nota de Devolução não está aberta ou não pertence ao cliente informado neste "
                                  "pedido! Por favor Verifique!"),
                   mtError, mbOK);
        Abort();
    }
    // Note 123 of series 1 is shown as "Nota: 123 Série: 1".
    Campo(QStringLiteral("DESC_ENTRADA_DEV"))->SetValue(QStringLiteral("Nota: ") + q->Fields(0)->AsString()
                                                        + QStringLiteral(" Série: ") + q->Fields(1)->AsString());
    Campo(QStringLiteral("NRO_NOTA_DEV"))->SetValue(q->Fields(0)->Value());
    NotaDevolucao_Ok = true;
    // Comes after the fields and the flag are set, so the automatic start of the items finds the
    // note already accepted.
    IniciaItensAutomatico();
}

// ---- commercial section -------------------------------------------------------------------------

// The section line shows for customers with commercial sections; on a new order the section then
// brings the price table.
void TF_DigitacaoPedidoDetalhe::Q_ClienteAfterOpen(TDataSet *DataSet)
{
    const bool vazio = DataSet->IsEmpty();
    // Taken over before the test for an edit, so it follows the customer while browsing too; with
    // no customer row it falls back to 0 instead of keeping the former customer's value.
    vExigeInfPedidoCompraXML = vazio ? 0 : DataSet->FieldByName(QStringLiteral("EXIGE_INF_PEDIDO_COMPRA_XML"))->AsInteger();
    const bool secoes = !vazio && DataSet->FieldByName(QStringLiteral("TEM_SECAO"))->AsInteger() > 0;
    // While browsing, the section panel keeps the state it had.
    if (!EmEdicao())
        return;
    Panel_Secao->SetVisible(secoes);
    // The price table's edit and button are given their state only for a new order; for such a
    // customer DBEdit9Exit fills the table from the section.
    if (secoes && Inserindo())
        EstadoCampo(DBEdit5, B_TabelaPreco, false);
}

// Offers only the sections linked to the order's customer. A missing customer is bound as 0.
void TF_DigitacaoPedidoDetalhe::b_secaoClick(TObject *)
{
    QString sql = QStringLiteral(
        "SELECT S.DESCRICAO \"Descrição\", S.ID_SECAO_COMERCIAL \"Código\"\n"
        "  FROM MIRVO_VEN.SECAO_COMERCIAL S\n"
        "  JOIN MIRVO_VEN.SECAO_COMERCIAL_CLIENTE SC ON SC.ID_SECAO_COMERCIAL = S.ID_SECAO_COMERCIAL\n"
        " WHERE SC.CODIGO_CLIENTE = :CLIENTE ORDER BY 1");
    const QVariant escolha = F_PesquisaGlobal5->Open(
        sql, ValoresPesquisa({{"CLIENTE", Numero(Campo(QStringLiteral("CODIGO_CLIENTE"))->Value())}}), 2, 1, 1,
        pgWordSearch, QString());
    if (escolha.isNull())
        return;
    if (!EmEdicao())
        MainTable->Edit();
    Campo(QStringLiteral("ID_SECAO_COMERCIAL"))->SetValue(escolha);
    // Brings the section's description and price table at once, through the same code as a typed
    // section.
    DBEdit9Exit(DBEdit9);
}

// Brings the section's description and the price table that goes with it for this customer. It
// acts only on a record in edit that has been altered, so walking through an untouched order does
// not replace its price table.
void TF_DigitacaoPedidoDetalhe::DBEdit9Exit(TObject *)
{
    const QVariant secao = Campo(QStringLiteral("ID_SECAO_COMERCIAL"))->Value();
    if (secao.isNull() || !EmEdicao() || !RegistroAlterado(MainTable))
        return;
    // The price table belongs to the link between section and customer, not to the section: the
    // same section may bring different tables for two customers. The table is left-joined, so a
    // link without one still returns the description, with null table columns.
    auto q = Consulta(QStringLiteral(
        "SELECT S.DESCRICAO, T.NUMERO_TABELA, T.DESCRICAO DESCRICAO_TABELA\n"
        "  FROM MIRVO_VEN.SECAO_COMERCIAL S\n"
        "  JOIN MIRVO_VEN.SECAO_COMERCIAL_CLIENTE SC ON SC.ID_SECAO_COMERCIAL = S.ID_SECAO_COMERCIAL\n"
        "  LEFT JOIN MIRVO_VEN.TABELA_PRECO T ON T.SEQUENCIAL_TABELA_PRECO = SC.SEQUENCIAL_TABELA_PRECO\n"
        " WHERE S.ID_SECAO_COMERCIAL = :SECAO AND SC.CODIGO_CLIENTE = :CLIENTE"));
    q->ParamByName(QStringLiteral("SECAO"))->SetValue(secao);
    q->ParamByName(QStringLiteral("CLIENTE"))->SetValue(Campo(QStringLiteral("CODIGO_CLIENTE"))->Value());
    q->Open();
    // A section that is not linked to the customer changes neither the fields nor the flags.
    if (q->IsEmpty())
        return;
    Campo(QStringLiteral("DESCRICAO_SECAO_COMERCIAL"))->SetValue(q->Fields(0)->Value());
    Campo(QStringLiteral("NUMERO_TABELA"))->SetValue(q->Fields(1)->Value());
    Campo(QStringLiteral("DESCRICAO_TABELA_PRECO"))->SetValue(q->Fields(2)->Value());
    // The table's number is written straight into the record, without passing through DBEdit5Exit,
    // so its flag is set here along with the section's.
    Secao_OK = true;
    TabelaPreco_OK = true;
}

// ---- category and price-table lookups -----------------------------------------------------------

// The categories the company may use, by the company's category filter: the representative's
// (0), the customer's (1), both with the representative's first (2) or the customer's first (3).
void TF_DigitacaoPedidoDetalhe::B_CategoriaClick(TObject *)
{
    FocaSePuder(DBEdit3);
    // Conditions put on each list of categories. A null ATIVA counts as active. A null or 0
    // PERMISSAO_EMPRESA opens the category to every company; any other value requires a row for
    // the order's company in CATEGORIA_PEDIDO_EMPRESA. The text starts with AND because ligacao
    // appends it to its own WHERE.
    const QString permitida = QStringLiteral(
        "   AND coalesce(CP.ATIVA, 'S') IN ('1', 'S')\n"
        "   AND (coalesce(CP.PERMISSAO_EMPRESA, 0) = 0\n"
        "        OR EXISTS (SELECT 1 FROM MIRVO_VEN.CATEGORIA_PEDIDO_EMPRESA E\n"
        "                    WHERE E.SEQUENCIAL_CATEGORIA_PEDIDO = CP.SEQUENCIAL_CATEGORIA_PEDIDO\n"
        "                      AND E.CODIGO_EMPRESA = :EMPRESA))\n");
    // Builds the list for one link table. Its arguments are names and placeholders fixed in the
    // calls below, so the values themselves are still bound. With comTipo the columns gain "Tipo"
    // and "Principal" in quotes; without it the alias is PRINCIPAL, unquoted, and each outer ORDER
    // BY must use the matching spelling.
    auto ligacao = [&](const char *tabela, const char *coluna, const char *chave, const char *tipo, bool comTipo) {
        return QStringLiteral("SELECT CP.SEQUENCIAL_CATEGORIA_PEDIDO \"Código\", CP.DESCRICAO \"Descrição\",\n"
                              "       coalesce(L.\"default\", 0) \"Padrão\"")
               + (comTipo ? QStringLiteral(", coalesce(CP.CATEGORIA_DEFAULT, 0) \"Principal\", '")
                                + QString::fromLatin1(tipo) + QStringLiteral("' \"Tipo\"")
                          : QStringLiteral(", coalesce(CP.CATEGORIA_DEFAULT, 0) PRINCIPAL"))
               + QStringLiteral("\n  FROM MIRVO_VEN.CATEGORIA_PEDIDO CP\n  JOIN MIRVO_VEN.")
               + QString::fromLatin1(tabela)
               + QStringLiteral(" L ON L.SEQUENCIAL_CATEGORIA_PEDIDO = CP.SEQUENCIAL_CATEGORIA_PEDIDO\n WHERE L.")
               + QString::fromLatin1(coluna) + QStringLiteral(" = ") + QString::fromLatin1(chave) + QStringLiteral("\n")
               + permitida;
    };
    QString sql;
    // The inner query is wrapped so that the outer one can choose and order the columns. PRINCIPAL
    // takes part in the order of the single lists without being shown. Defaults of the link come
    // first, then the categories' own defaults.
    switch (vFiltroCategoriaVenda) {
    case 1:
        sql = QStringLiteral("/*PRG#270*/ SELECT \"Código\", \"Descrição\", \"Padrão\" FROM (")
              + ligacao("CATEGORIA_PEDIDO_CLIENTE", "CODIGO_CLIENTE", ":CLIENTE", "C", false)
              + QStringLiteral(") X ORDER BY \"Padrão\" DESC, PRINCIPAL DESC");
        break;
    case 2:
    case 3:
        // 'C' sorts before 'R', so DESC puts the representative's categories first for 2 and ASC
        // the customer's first for 3. A category linked to both appears twice, since UNION drops
        // only identical rows and these differ in "Tipo".
        sql = QStringLiteral("/*PRG#270*/ SELECT * FROM (")
              + ligacao("CATEGORIA_PEDIDO_REPRESENTANTE", "CODIGO_REPRESENTANTE", ":REPRESENTANTE", "R", true)
              + QStringLiteral(" UNION ") + ligacao("CATEGORIA_PEDIDO_CLIENTE", "CODIGO_CLIENTE", ":CLIENTE", "C", true)
              + QStringLiteral(") X ORDER BY \"Tipo\" ") + (vFiltroCategoriaVenda == 2 ? "DESC" : "ASC")
              + QStringLiteral(", \"Padrão\" DESC, \"Principal\" DESC");
        break;
    // Any value other than 1, 2 or 3 also ends here, with the representative's categories alone.
    default:
        sql = QStringLiteral("/*PRG#270*/ SELECT \"Código\", \"Descrição\", \"Padrão\" FROM (")
              + ligacao("CATEGORIA_PEDIDO_REPRESENTANTE", "CODIGO_REPRESENTANTE", ":REPRESENTANTE", "R", false)
              + QStringLiteral(") X ORDER BY \"Padrão\" DESC, PRINCIPAL DESC");
        break;
    }
    auto numero = [this](const char *c) { return Numero(Campo(QString::fromLatin1(c))->Value()); };
    // All three values are passed whichever text was built, although the single lists mention only
    // the representative or the customer besides the company.
    const QVariant escolha = F_PesquisaGlobal5->Open(
        sql,
        ValoresPesquisa({{"REPRESENTANTE", numero("CODIGO_REPRESENTANTE")},
                         {"CLIENTE", numero("CODIGO_CLIENTE")},
                         {"EMPRESA", numero("CODIGO_EMPRESA")}}),
        1, 2, 3, pgWordSearch, QString());
    if (escolha.isNull())
        return;
    if (!EmEdicao())
        MainTable->Edit();
    Campo(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"))->SetValue(escolha);
    DBEdit3Exit(DBEdit3);
}

// The price tables of the lookup: the customer's own when it has any, else the representative's
// ("L"); the item editor's variant brings the columns it needs. The text carries its values as
// parameters for the caller to bind: :CODIGO_CLIENTE (the customer's tables) or
// :CODIGO_REPRESENTANTE and, with company tables, :CODIGO_EMPRESA (the representative's).
QString TF_DigitacaoPedidoDetalhe::alimentaSqlTabelaPreco(const QString &pTipo)
{
    // One linked table is enough to turn the lookup to the customer's own tables; the
    // representative's are then not offered at all, rather than added to them.
    auto cliente = Consulta(QStringLiteral(
        "SELECT count(*) FROM MIRVO_FIN.CLIENTE_TABELA_PRECO WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE"));
    cliente->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetValue(Campo(QStringLiteral("CODIGO_CLIENTE"))->Value());
    cliente->Open();
    // Price tables are kept per company only when this parameter is 1; null or any other value
    // leaves the company out of the statement.
    const bool empresa =
        Numero(F_DigitacaoPedido->Q_Parametros->FieldByName(QStringLiteral("TABELA_PRECO_DESCENTRALIZADA"))->Value()) == 1;
    const QString filtroEmpresa =
        empresa ? QStringLiteral(" AND T.CODIGO_EMPRESA = :CODIGO_EMPRESA") : QString();
    // "L" gives two columns with captions for the user. Any other type gives the plain column
    // names, with the table's key, VARIACAO_UNIDADE_VENDIDA and TIPO_QTDE_NEGOCIADA.
    const QString colunas = pTipo == QLatin1String("L")
                                ? QStringLiteral("T.DESCRICAO \"Descrição\", T.NUMERO_TABELA \"Número\"")
                                : QStringLiteral("T.DESCRICAO, T.NUMERO_TABELA, T.SEQUENCIAL_TABELA_PRECO, "
                                                 "T.VARIACAO_UNIDADE_VENDIDA, T.TIPO_QTDE_NEGOCIADA");
    // This text names only :CODIGO_CLIENTE; the company filter and the test on CANCELADO belong to
    // the representative's text below.
    if (cliente->Fields(0)->AsInteger() > 0)
        return QStringLiteral("SELECT ") + colunas + QStringLiteral(
                   "\n  FROM MIRVO_VEN.TABELA_PRECO T\n"
                   "  JOIN MIRVO_FIN.CLIENTE_TABELA_PRECO CT ON CT.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO\n"
                   " WHERE CT.CODIGO_CLIENTE = :CODIGO_CLIENTE\n ORDER BY T.NUMERO_TABELA");
    // A null CANCELADO counts as not cancelled. The company filter continues the WHERE clause, so
    // it has to stay between this text and the ORDER BY.
    return QStringLiteral("SELECT ") + colunas + QStringLiteral(
               "\n  FROM MIRVO_VEN.TABELA_PRECO T\n"
               "  JOIN MIRVO_VEN.TABELA_PRECO_REPRESENTANTE TR ON TR.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO\n"
               " WHERE TR.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE AND coalesce(T.CANCELADO, 0) <> 1")
           + filtroEmpresa
           + QStringLiteral("\n ORDER BY T.NUMERO_TABELA");
}

// Offers the price tables open to the order and stores the number of the chosen one, which
// DBEdit5Exit then works on.
void TF_DigitacaoPedidoDetalhe::B_TabelaPrecoClick(TObject *)
{
    FocaSePuder(DBEdit5);
    const QString sql = alimentaSqlTabelaPreco(QStringLiteral("L"));
    // The click does not know which of the two texts came back, so it passes the values for both.
    // The company is the main form's current one, read from Q_Empresa and not from the order's
    // record.
    const QVariant escolha = F_PesquisaGlobal5->Open(
        sql,
        ValoresPesquisa(
            {{"CODIGO_CLIENTE", Numero(Campo(QStringLiteral("CODIGO_CLIENTE"))->Value())},
             {"CODIGO_REPRESENTANTE", Numero(Campo(QStringLiteral("CODIGO_REPRESENTANTE"))->Value())},
             {"CODIGO_EMPRESA",
              Numero(F_DigitacaoPedido->Q_Empresa->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value())}}),
        2, 1, 3, pgWordSearch, QString());
    if (escolha.isNull())
        return;
    if (!EmEdicao())
        MainTable->Edit();
    Campo(QStringLiteral("NUMERO_TABELA"))->SetValue(escolha);
    DBEdit5Exit(DBEdit5);
}
