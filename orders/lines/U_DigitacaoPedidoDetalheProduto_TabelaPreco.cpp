// The per-line price table of the item editor: with the configuration's multi-table order entry
// a new line may take another of the customer's (else the representative's) tables of the same
// kind as the order's; the three table checks run when it changes and when the line is saved.
#include "U_DigitacaoPedidoDetalheProduto.h"
#include "U_DigitacaoPedidoDetalheProduto_Paginas.h"

#include <RotinasBanco.h>
#include <U_DigitacaoPedido.h>
#include <U_DigitacaoPedidoDetalhe.h>
#include <core/exceptions.h>
#include <ui/dialogs.h>

namespace {

// The order's payment condition is allowed on a table of that number: by the table's conditions
// ("CA"), by its item prices ("CO"), or always ("UN").
const QString SqlCondicaoDaTabela = QStringLiteral(R"SQL(/*PRG# 271*/
SELECT 1 FROM MIRVO_VEN.TABELA_PRECO T
 WHERE T.NUMERO_TABELA = :NUMERO_TABELA
   AND (T.TIPO_PRECO = 'UN'
        OR (T.TIPO_PRECO = 'CA' AND EXISTS (SELECT 1 FROM MIRVO_VEN.TABELA_PRECO_CONDICAO C
                                             WHERE C.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO
                                               AND C.SEQUENCIAL_CONDICAO_PAGAMENTO = :SEQUENCIAL_CONDICAO_PAGAMENTO))
        OR (T.TIPO_PRECO = 'CO' AND EXISTS (SELECT 1 FROM MIRVO_VEN.ITEM_PRECO I
                                             WHERE I.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO
                                               AND I.SEQUENCIAL_CONDICAO_PAGAMENTO = :SEQUENCIAL_CONDICAO_PAGAMENTO)))
 LIMIT 1)SQL");

// The newest occurrence of the table: 'B' is blocked.
const QString SqlTabelaBloqueada = QStringLiteral(R"SQL(/*PRG# 271*/
SELECT O.SITUACAO FROM MIRVO_VEN.OCORRENCIA_TABELA_PRECO O
  JOIN MIRVO_VEN.TABELA_PRECO T ON T.SEQUENCIAL_TABELA_PRECO = O.SEQUENCIAL_TABELA_PRECO
 WHERE T.NUMERO_TABELA = :NUMERO_TABELA
 ORDER BY O.DATA DESC NULLS LAST
 LIMIT 1)SQL");

// The table belongs to the customer, or to the representative of a customer without tables.
const QString SqlTabelaDoCliente = QStringLiteral(R"SQL(/*PRG# 271*/
SELECT 1 FROM MIRVO_VEN.TABELA_PRECO T
 WHERE T.NUMERO_TABELA = :NUMERO_TABELA
   AND (CAST(:DESCENTRALIZADA AS numeric) <> 1 OR T.CODIGO_EMPRESA = CAST(:CODIGO_EMPRESA AS numeric))
   AND (EXISTS (SELECT 1 FROM MIRVO_FIN.CLIENTE_TABELA_PRECO CT
                 WHERE CT.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO AND CT.CODIGO_CLIENTE = :CODIGO_CLIENTE)
        OR (EXISTS (SELECT 1 FROM MIRVO_VEN.TABELA_PRECO_REPRESENTANTE TR
                     WHERE TR.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO
                       AND TR.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE)
            AND NOT EXISTS (SELECT 1 FROM MIRVO_FIN.CLIENTE_TABELA_PRECO CT2 WHERE CT2.CODIGO_CLIENTE = :CODIGO_CLIENTE)))
 LIMIT 1)SQL");

}   // namespace

// Builds the panel hidden and reads no data; Mostra later fills the list and decides whether the
// panel appears. The combo is bound to the line's SEQUENCIAL_TABELA_PRECO field, and the other
// methods read the choice from that field rather than from the combo.
TTabelaPrecoItem::TTabelaPrecoItem(TF_DigitacaoPedidoDetalheProduto &editor) : QObject(&editor), F(editor)
{
    setObjectName(QStringLiteral("TabelaPrecoItem"));
    pnlTabelaPreco = new TPanel(&F, F.TabSheet1);
    pnlTabelaPreco->SetName(QStringLiteral("pnlTabelaPreco"));
    pnlTabelaPreco->SetBevelOuter(bvNone);
    pnlTabelaPreco->SetBounds(4, 348, 600, 28);
    auto *rotulo = new TLabel(&F, pnlTabelaPreco);
    rotulo->SetName(QStringLiteral("lblTabelaPreco"));
    rotulo->SetCaption(QStringLiteral("Tabela Preço"));
    rotulo->SetBounds(4, 6, 100, 18);
    Q_TabelaPreco = ConsultaDaTela(this, QStringLiteral("Q_TabelaPreco"));
    DS_TabelaPreco = new TDataSource(this);
    DS_TabelaPreco->SetDataSet(Q_TabelaPreco);
    cmbTabelaPreco = new TDBLookupComboBox(&F, pnlTabelaPreco);
    cmbTabelaPreco->SetName(QStringLiteral("cmbTabelaPreco"));
    cmbTabelaPreco->SetBounds(106, 4, 300, 22);
    cmbTabelaPreco->SetDataSource(F.DS_Item);
    cmbTabelaPreco->SetDataField(QStringLiteral("SEQUENCIAL_TABELA_PRECO"));
    cmbTabelaPreco->SetListSource(DS_TabelaPreco);
    cmbTabelaPreco->SetKeyField(QStringLiteral("SEQUENCIAL_TABELA_PRECO"));
    cmbTabelaPreco->SetListField(QStringLiteral("DESCRICAO"));
    // Both events are needed, because a table can be chosen without opening the list. After a list
    // choice, the exit call finds the table already remembered and returns at once.
    cmbTabelaPreco->OnCloseUp = [this](TObject *) { MudouTabela(true); };
    cmbTabelaPreco->OnExit = [this](TObject *) { MudouTabela(false); };
    pnlTabelaPreco->Hide();
}

// Detaches the query from the data source before the two are destroyed along with this object.
TTabelaPrecoItem::~TTabelaPrecoItem() { DS_TabelaPreco->SetDataSet(nullptr); }

// The line's own table wins when its key is above zero; otherwise the order's table counts. With 7
// on the line and 12 on the order the result is 7; with 0 on the line it is 12.
double TTabelaPrecoItem::TabelaEscolhida() const
{
    const double t = NumeroOuZero(F.MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO"))->Value());
    return t > 0 ? t : NumeroOuZero(F.Cabecalho().MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO"))->Value());
}

// Prepares the panel for the line now in the editor and stores the starting table that MudouTabela
// compares with. It reads both the line's and the order's record, so both must be loaded before
// the call.
void TTabelaPrecoItem::Mostra()
{
    // Only the value 1, blanks aside, turns the choice on. MudouTabela tests the same flag, so
    // with it off neither method touches the line's table field.
    vMultiTabelaAppPedido = ValorConfiguracao(QStringLiteral("MULTI_TABELA_APP_PEDIDO")).toString().trimmed()
                            == QLatin1String("1");
    pnlTabelaPreco->SetVisible(vMultiTabelaAppPedido);
    if (!vMultiTabelaAppPedido)
        return;
    TF_DigitacaoPedidoDetalhe &cab = F.Cabecalho();
    TDataSet *h = cab.MainTable;
    const bool porTipo = NumeroOuZero(h->FieldByName(QStringLiteral("VARIACAO_UNIDADE_VENDIDA"))->Value()) == 1;
    // The order form's statement is wrapped as TMP so that the filter can be added without knowing
    // its inner clauses. A missing VARIACAO_UNIDADE_VENDIDA counts as 0 on both sides, so a table
    // with NULL matches an order with 0.
    QString sql = QStringLiteral("SELECT TMP.* FROM (") + cab.alimentaSqlTabelaPreco(QStringLiteral("P"))
                  + QStringLiteral(") TMP WHERE coalesce(TMP.VARIACAO_UNIDADE_VENDIDA, 0) = "
                                   "coalesce(CAST(:VARIACAO_UNIDADE_VENDIDA AS numeric), 0)");
    // The TIPO_QTDE_NEGOCIADA parameter exists only when this clause is added, which is why its
    // binding below repeats the test.
    if (porTipo)
        sql += QStringLiteral(" AND TMP.TIPO_QTDE_NEGOCIADA = :TIPO_QTDE_NEGOCIADA");
    Q_TabelaPreco->Close();
    Q_TabelaPreco->SetSQLText(sql);
    // The customer's tables, or the representative's (of the company where tables are kept per
    // company): whichever the list's statement names.
    for (const char *nome : {"CODIGO_CLIENTE", "CODIGO_REPRESENTANTE", "CODIGO_EMPRESA"})
        if (TParam *c = Q_TabelaPreco->Params().FindParam(QString::fromLatin1(nome)))
            c->SetValue(h->FieldByName(QString::fromLatin1(nome))->Value());
    Q_TabelaPreco->ParamByName(QStringLiteral("VARIACAO_UNIDADE_VENDIDA"))
        ->SetValue(h->FieldByName(QStringLiteral("VARIACAO_UNIDADE_VENDIDA"))->Value());
    if (porTipo)
        Q_TabelaPreco->ParamByName(QStringLiteral("TIPO_QTDE_NEGOCIADA"))
            ->SetValue(h->FieldByName(QStringLiteral("TIPO_QTDE_NEGOCIADA"))->Value());
    Q_TabelaPreco->Open();
    const QVariant doPedido = h->FieldByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO"))->Value();
    if (F.MainTable->State() == dsInsert) {
        cmbTabelaPreco->SetEnabled(true);
        // The order's table is the default when it is listed, else the first of the list: with the
        // order on 12 and a list of 5 and 8, the new line gets 5. An empty list leaves the field
        // as it was.
        if (!Q_TabelaPreco->Locate(QStringLiteral("SEQUENCIAL_TABELA_PRECO"), doPedido))
            Q_TabelaPreco->First();
        if (!Q_TabelaPreco->IsEmpty())
            F.MainTable->FieldByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO"))
                ->SetValue(Q_TabelaPreco->FieldByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO"))->Value());
    } else {
        cmbTabelaPreco->SetEnabled(false);
    }
    // Taken after the default is written, so that the default does not pass for a change and clear
    // the product on the first exit from the combo.
    F.vSequencialTabelaPreco = TabelaEscolhida();
}

// fechouLista tells a choice in the list from a mere exit: only the former also runs the product
// edit's exit handler. The checks come last, so when they refuse, the product is already cleared.
void TTabelaPrecoItem::MudouTabela(bool fechouLista)
{
    // The fields below can be cleared only while the line is being inserted or edited, and the
    // combo can also be left when it is not.
    if (!vMultiTabelaAppPedido || !F.MainTable || (F.MainTable->State() != dsInsert && F.MainTable->State() != dsEdit))
        return;
    const double t = TabelaEscolhida();
    if (t == F.vSequencialTabelaPreco)
        return;
    // Remembered before the checks, so that leaving the combo after a refusal does not clear the
    // product and show the same warning again.
    F.vSequencialTabelaPreco = t;
    // Another table: the product and its price are typed again.
    F.MainTable->FieldByName(QStringLiteral("CODIGO_PRODUTO"))->Clear();
    F.MainTable->FieldByName(QStringLiteral("NOME"))->Clear();
    if (fechouLista)
        F.Codigo_ProdutoExit(F.Codigo_Produto);
    validaTabelaPrecoItem();
}

// Returns true or throws: a failed check shows its warning and raises EAbort, so callers get no
// false but must expect the exception. The order is condition, block, ownership, and only the
// first failure is reported.
bool TTabelaPrecoItem::validaTabelaPrecoItem()
{
    auto n = NovaConsulta(QStringLiteral(
        "SELECT NUMERO_TABELA FROM MIRVO_VEN.TABELA_PRECO WHERE SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO"));
    n->ParamByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO"))->SetValue(TabelaEscolhida());
    n->Open();
    // The checks below find the table by NUMERO_TABELA, not by its key. An unknown key leaves this
    // value empty; bound as NULL it equals no number in SQL, so the condition check finds no row
    // and refuses.
    const QVariant numero = n->IsEmpty() ? QVariant() : n->Fields(0)->Value();
    TDataSet *h = F.Cabecalho().MainTable;
    auto recusa = [](const QString &texto) {
        MessageDlg(texto, mtWarning, mbOK);
        throw EAbort();
    };
    auto condicao = NovaConsulta(SqlCondicaoDaTabela);
    condicao->ParamByName(QStringLiteral("NUMERO_TABELA"))->SetValue(numero);
    condicao->ParamByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"))
        ->SetValue(h->FieldByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"))->Value());
    condicao->Open();
    if (condicao->IsEmpty())
        recusa(QStringLiteral("Esta Condição de Pagamento informada no Pedido não está cadastrada para a tabela de "
                              "preço informada neste Item !"));
    auto bloqueio = NovaConsulta(SqlTabelaBloqueada);
    bloqueio->ParamByName(QStringLiteral("NUMERO_TABELA"))->SetValue(numero);
    bloqueio->Open();
    // A table without occurrences passes. Only the newest one counts, so a B followed by a later
    // entry of another kind no longer blocks.
    if (!bloqueio->IsEmpty() && bloqueio->Fields(0)->AsString() == QLatin1String("B"))
        recusa(QStringLiteral("Não é possível realizar esta operação com uma Tabela Bloqueada!"));
    auto dono = NovaConsulta(SqlTabelaDoCliente);
    dono->ParamByName(QStringLiteral("NUMERO_TABELA"))->SetValue(numero);
    // Stays 0 when the order list or its parameters are not at hand, and the statement then
    // accepts tables of any company. With 1, the table's CODIGO_EMPRESA must equal the order's.
    QVariant descentralizada = 0;
    if (F.Cabecalho().Lista() && F.Cabecalho().Lista()->Q_Parametros->Active())
        if (TField *f = F.Cabecalho().Lista()->Q_Parametros->FindField(QStringLiteral("TABELA_PRECO_DESCENTRALIZADA")))
            descentralizada = f->Value();
    dono->ParamByName(QStringLiteral("DESCENTRALIZADA"))->SetValue(NumeroOuZero(descentralizada));
    dono->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(h->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value());
    dono->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetValue(h->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->Value());
    dono->ParamByName(QStringLiteral("CODIGO_REPRESENTANTE"))
        ->SetValue(h->FieldByName(QStringLiteral("CODIGO_REPRESENTANTE"))->Value());
    dono->Open();
    if (dono->IsEmpty())
        recusa(QStringLiteral("Essa Tabela de Preço não pertence ao Cliente ou ao Representante!"));
    return true;
}
