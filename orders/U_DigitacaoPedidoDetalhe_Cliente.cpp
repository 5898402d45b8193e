// The header editor's customer, representative and sales-team fields: lookups, exits and the
// commercial defaults that follow from the customer.
#include "U_DigitacaoPedidoDetalhe.h"
#include "U_DigitacaoPedidoDetalhe_Comum.h"

#include <RotinasBanco.h>
#include <U_PesquisaGlobal5.h>
#include <core/exceptions.h>
#include <ui/dialogs.h>

#include <memory>

namespace {

using detalhe_pedido::Consulta;
using detalhe_pedido::Numero;
using detalhe_pedido::ValoresPesquisa;

// SQL test for a customer-representative link that has not been deleted: both the deletion date
// and the deleting user must be null. The fragment names the alias CR, so a query that appends it
// must join CLIENTE_REPRESENTANTE under that alias, and it must supply its own WHERE or AND.
const QString kLinkVivo = QStringLiteral("CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL");

}  // namespace

// ---- customer ------------------------------------------------------------------------------------

// The editor's customer query, shared with the credit panel (its column rule and its refresh).
const QString SqlClientePedido = QStringLiteral(
    "SELECT E.ID_ENTIDADE, C.CGC_MATRIZ, C.TIPO_LIMITE_PEDIDO, C.CODIGO_CLIENTE, C.UF,\n"
    "       MIRVO_FIN.PKG_CLIENTE__RETORNA_NOME_CLIENTE(C.CODIGO_CLIENTE, :CODIGO_EMPRESA) NOME,\n"
    "       C.EXIGE_INF_PEDIDO_COMPRA_XML,\n"
    "       (SELECT count(*) FROM MIRVO_VEN.SECAO_COMERCIAL_CLIENTE S\n"
    "         WHERE S.CODIGO_CLIENTE = C.CODIGO_CLIENTE) TEM_SECAO,\n"
    "       coalesce(C.IGNORAR_LIMITE_CREDITO_MATRIZ, 0) IGNORAR_LIMITE_CREDITO_MATRIZ\n"
    "  FROM MIRVO_VEN.ENTIDADE E LEFT JOIN MIRVO_FIN.CLIENTE C ON C.ID_ENTIDADE = E.ID_ENTIDADE\n"
    " WHERE E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE");

// The customer columns that the list derives for a stored order and that its save checks read
// (situation, state region, names, tax numbers): a new order gets them from the registry.
void TF_DigitacaoPedidoDetalhe::DadosClienteLista()
{
    // The column aliases matter, because each value is copied to the MainTable field of the same
    // name. CLI.UF is listed twice since two header fields, UF and CLIENTE_UF, receive it. The
    // left join keeps the customer's row when its state is not in ESTADO; CODIGO_REGIAO_UF is then
    // null.
    auto q = Consulta(QStringLiteral(
        "SELECT CLI.SEQUENCIAL_SITUACAO_CLIENTE, EST.CODIGO_REGIAO_UF, CLI.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE,\n"
        "       CLI.NOME_FANTAZIA NOME_FANTASIA_CLIENTE, CLI.CGC CGC_CLIENTE, CLI.CGC_MATRIZ, CLI.UF,\n"
        "       CLI.UF CLIENTE_UF, CLI.CEP CLIENTE_CEP\n"
        "  FROM MIRVO_FIN.CLIENTE CLI LEFT JOIN MIRVO_MAT.ESTADO EST ON EST.UF = CLI.UF\n"
        " WHERE CLI.CODIGO_CLIENTE = :CODIGO_CLIENTE"));
    // CODIGO_CLIENTE must already be in the header. DBEdit4Exit and BuscaRegiaoVendaCliente write
    // it from Q_Cliente before they call this method.
    q->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetValue(Campo(QStringLiteral("CODIGO_CLIENTE"))->Value());
    q->Open();
    for (int i = 0; i < q->FieldCount(); ++i) {
        TField *origem = q->Fields(i);
        // A column without a field of that name in MainTable is skipped. When the customer is not
        // found the matching fields are set to null, so no data of a previous customer stays in
        // the header.
        if (TField *destino = MainTable->FindField(origem->FieldName()))
            destino->SetValue(q->IsEmpty() ? QVariant() : origem->Value());
    }
}

// Records the customer that the header holds when the field is entered. DBEdit4Exit compares it
// with the code found on leaving: an unchanged customer keeps a filled sales region, while a
// changed one has its region and its default freight looked up again.
void TF_DigitacaoPedidoDetalhe::DBEdit4Enter(TObject *)
{
    vcodClienteAntigo = Numero(Campo(QStringLiteral("CODIGO_ENTIDADE_CLIENTE"))->Value());
}

// F3 opens the search only while its button is enabled, so the key obeys the same lock as the
// mouse. Escape goes back to the representative, or to the panel when Foca reports that DBEdit1
// did not take the focus.
void TF_DigitacaoPedidoDetalhe::DBEdit4KeyDown(TObject *, int &Key, TShiftState)
{
    if (Key == VK_F3) {
        if (B_Cliente->Enabled())
            B_Cliente->Click();
    } else if (Key == VK_ESCAPE) {
        if (!Foca(Controle::DBEdit1))
            Foca(Controle::Panel_AgenteCliente);
    }
}

// The representative's sales regions under key 2 of the scratch list (0 alone when it has none).
void TF_DigitacaoPedidoDetalhe::RegioesRepresentanteNaClausula()
{
    // Rows left by an earlier representative would widen the next search, so the key is cleared
    // first. The customer queries read the list with CHAVE = 2 written into their SQL: the key
    // must be changed in all these places together, and this method must run before those queries
    // are opened.
    LimpaClausulaIn(2);
    auto q = Consulta(QStringLiteral(
        "SELECT SEQUENCIAL_REGIAO_VENDA FROM MIRVO_FIN.REGIAO_REPRESENTANTE WHERE CODIGO_REPRESENTANTE = :REP"));
    q->ParamByName(QStringLiteral("REP"))->SetValue(Campo(QStringLiteral("CODIGO_REPRESENTANTE"))->Value());
    q->Open();
    if (q->IsEmpty())
        GravaClausulaIn(2, 0.0);
    for (q->First(); !q->Eof(); q->Next())
        GravaClausulaIn(2, q->Fields(0)->AsFloat());
}

// Search for the customer. Outside mode "R" a filled representative is the only filter. In mode
// "R" a filled representative also limits the list by the header's region or, when that is 0, by
// all of the representative's regions. The choice goes into the header and is followed up as if
// the code had been typed.
void TF_DigitacaoPedidoDetalhe::B_ClienteClick(TObject *)
{
    // The focus moves to the field before a choice is written, so the field's enter event can
    // still record the old customer in vcodClienteAntigo.
    DBEdit4->SetFocus();
    // DISTINCT is needed because the join gives one row per representative link: a customer with
    // three representatives would otherwise be listed three times.
    QString sql = QStringLiteral(
        "SELECT DISTINCT V_ENTIDADE.CODIGO_ENTIDADE \"Código\", V_ENTIDADE.FANTASIA \"Fantasia\",\n"
        "       V_ENTIDADE.NOME \"Razão Social\", V_ENTIDADE.CPF_CNPJ \"CNPJ\"\n"
        "  FROM MIRVO_FIN.CLIENTE C\n"
        "  JOIN MIRVO_FIN.CLIENTE_REPRESENTANTE CR ON CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE\n"
        "  JOIN MIRVO_VEN.V_ENTIDADE V_ENTIDADE ON V_ENTIDADE.ID_ENTIDADE = C.ID_ENTIDADE\n");
    const bool porRegiao = vFiltro_digitacao_pedido == QLatin1String("R");
    const QVariant representante = Campo(QStringLiteral("CODIGO_REPRESENTANTE"))->Value();
    const double regiao = Numero(Campo(QStringLiteral("SEQUENCIAL_REGIAO_VENDA"))->Value());
    bool exitDepois = false;
    if (!porRegiao) {
        if (!representante.isNull() && !representante.toString().isEmpty())
            sql += QStringLiteral(" WHERE CR.CODIGO_REPRESENTANTE = :REPRESENTANTE AND ") + kLinkVivo + QLatin1Char('\n');
    } else if (!Campo(QStringLiteral("CODIGO_ENTIDADE_REPRESENTANTE"))->IsNull()) {
        sql += QStringLiteral(" WHERE CR.CODIGO_REPRESENTANTE = :REPRESENTANTE AND ") + kLinkVivo + QLatin1Char('\n');
        // With region 7 in the header only customers of region 7 are listed. With region 0 and a
        // representative linked to regions 7 and 9, customers of either region are.
        if (regiao != 0) {
            sql += QStringLiteral("   AND C.SEQUENCIAL_REGIAO_VENDA = :REGIAO\n");
        } else {
            RegioesRepresentanteNaClausula();
            sql += QStringLiteral("   AND C.SEQUENCIAL_REGIAO_VENDA IN (SELECT NUMERO FROM MIRVO.CLAUSULA_IN WHERE CHAVE = 2)\n");
        }
        exitDepois = true;
    }
    sql += QStringLiteral(" ORDER BY 2");
    const QVariant escolha = F_PesquisaGlobal5->Open(
        sql, ValoresPesquisa({{"REPRESENTANTE", Numero(representante)}, {"REGIAO", regiao}}), 1, 2, 3, pgWordSearch,
        QString());
    if (escolha.isNull())
        return;
    // The fields can only be written while the record is being inserted or edited, so a record
    // that is merely displayed is put into edit mode first. This happens after the null test, so
    // closing the search without a choice does not start an edit.
    if (MainTable->State() != dsInsert && MainTable->State() != dsEdit)
        MainTable->Edit();
    Campo(QStringLiteral("CODIGO_ENTIDADE_CLIENTE"))->SetValue(escolha);
    // In mode "R" with a representative, the full customer exit checks the pair and fills the
    // defaults. In the other cases the region is looked up first, because the customer may bring a
    // different representative with it.
    if (exitDepois)
        DBEdit4Exit(DBEdit4);
    else
        BuscaRegiaoVendaCliente();
}

// Tells whether the company works with price tables. A missing setting, a value other than 1 and
// an error while reading the setting all count as no, so the caller never gets an exception from
// here.
bool TF_DigitacaoPedidoDetalhe::ValidaTabelaPreco()
{
    try {
        const QVariant v = ValorConfiguracao(QStringLiteral("UTILIZA_TABELA_PRECO"));
        return !v.isNull() && Numero(v) == 1;
    } catch (...) {
        return false;
    }
}

// Copies the customer's sales region and its name into the header. A customer without a region
// stops the running operation through Abort, so callers can rely on a filled region after this
// call. The bool argument has no effect.
void TF_DigitacaoPedidoDetalhe::PreencheRegiaoCliente(bool)
{
    // The region is found by the header's CODIGO_CLIENTE, not by the entity code that the user
    // types, so that column must be filled before the call.
    const QVariant regiao = BuscaValorCampo(QStringLiteral("MIRVO_FIN.CLIENTE"), QStringLiteral("SEQUENCIAL_REGIAO_VENDA"),
                                            QStringLiteral("CODIGO_CLIENTE"), Campo(QStringLiteral("CODIGO_CLIENTE"))->Value());
    if (regiao.isNull()) {
        MessageDlg(QStringLiteral(" Este cliente não tem uma região de venda cadastrada.\r Cadastre uma região para o "
                                  "cliente ou informe uma região \r na tela de seleção de pedidos."),
                   mtInformation, mbOK);
        Abort();
    }
    Campo(QStringLiteral("SEQUENCIAL_REGIAO_VENDA"))->SetValue(regiao);
    Campo(QStringLiteral("REGIAO_VENDA"))->SetValue(
        BuscaValorCampo(QStringLiteral("MIRVO_FIN.REGIAO_VENDA"), QStringLiteral("NOME"),
                        QStringLiteral("SEQUENCIAL_REGIAO_VENDA"), regiao).toString());
}

// The categories by the company's category filter; the first row is taken when it is the only
// category or the default one.
void TF_DigitacaoPedidoDetalhe::CategoriaPadrao()
{
    // The constant ORIGEM marks which link a row came from. It also keeps the UNION from merging a
    // category linked to both the representative and the customer, so such a category gives two
    // rows.
    const QString rep = QStringLiteral(
        "SELECT CP.SEQUENCIAL_CATEGORIA_PEDIDO CODIGO, CP.DESCRICAO, coalesce(L.\"default\", 0) PADRAO,\n"
        "       coalesce(CP.CATEGORIA_DEFAULT, 0) CATEGORIA_DEFAULT, 'R' ORIGEM\n"
        "  FROM MIRVO_VEN.CATEGORIA_PEDIDO CP\n"
        "  JOIN MIRVO_VEN.CATEGORIA_PEDIDO_REPRESENTANTE L ON L.SEQUENCIAL_CATEGORIA_PEDIDO = CP.SEQUENCIAL_CATEGORIA_PEDIDO\n"
        " WHERE L.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE");
    const QString cli = QStringLiteral(
        "SELECT CP.SEQUENCIAL_CATEGORIA_PEDIDO CODIGO, CP.DESCRICAO, coalesce(L.\"default\", 0) PADRAO,\n"
        "       coalesce(CP.CATEGORIA_DEFAULT, 0) CATEGORIA_DEFAULT, 'C' ORIGEM\n"
        "  FROM MIRVO_VEN.CATEGORIA_PEDIDO CP\n"
        "  JOIN MIRVO_VEN.CATEGORIA_PEDIDO_CLIENTE L ON L.SEQUENCIAL_CATEGORIA_PEDIDO = CP.SEQUENCIAL_CATEGORIA_PEDIDO\n"
        " WHERE L.CODIGO_CLIENTE = :CODIGO_CLIENTE");
    // The order decides the proposal, since only the first row is looked at. Say the
    // representative has category 4, not default, and the customer has category 7, default. Filter
    // 2 puts 4 first and proposes nothing, as there are two categories and 4 is not default;
    // filter 3 puts 7 first and proposes it.
    QString uniao, ordem;
    switch (vFiltroCategoriaVenda) {
    case 1: uniao = cli; ordem = QStringLiteral("PADRAO DESC, CATEGORIA_DEFAULT DESC"); break;
    case 2: uniao = rep + QStringLiteral("\nUNION\n") + cli;
            ordem = QStringLiteral("CASE ORIGEM WHEN 'R' THEN 0 ELSE 1 END, PADRAO DESC, CATEGORIA_DEFAULT DESC"); break;
    case 3: uniao = rep + QStringLiteral("\nUNION\n") + cli;
            ordem = QStringLiteral("CASE ORIGEM WHEN 'C' THEN 0 ELSE 1 END, PADRAO DESC, CATEGORIA_DEFAULT DESC"); break;
    default: uniao = rep; ordem = QStringLiteral("PADRAO DESC, CATEGORIA_DEFAULT DESC"); break;
    }
    // The union is used twice: once for the rows and once to count the different categories. The
    // count is taken over distinct codes, so a category linked to both representative and customer
    // counts as 1 although it appears in two rows.
    auto q = Consulta(QStringLiteral("SELECT X.CODIGO, X.DESCRICAO, X.PADRAO,\n"
                                     "       (SELECT count(DISTINCT Y.CODIGO) FROM (") + uniao
                      + QStringLiteral(") Y) CATEGORIA_PEDIDO\n  FROM (") + uniao
                      + QStringLiteral(") X\n ORDER BY ") + ordem);
    // Filter 1 uses only the customer and the default filter only the representative, so a
    // parameter is bound only when the finished SQL contains it. One binding by name serves both
    // copies of the union.
    if (q->SQLText().contains(QLatin1String(":CODIGO_REPRESENTANTE")))
        q->ParamByName(QStringLiteral("CODIGO_REPRESENTANTE"))->SetValue(Campo(QStringLiteral("CODIGO_REPRESENTANTE"))->Value());
    if (q->SQLText().contains(QLatin1String(":CODIGO_CLIENTE")))
        q->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetValue(Campo(QStringLiteral("CODIGO_CLIENTE"))->Value());
    q->Open();
    TField *categoria = Campo(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"));
    // A category already chosen on an existing order is not replaced: the proposal is made only
    // while inserting or when the field is empty.
    if (!q->IsEmpty()
        && (q->FieldByName(QStringLiteral("CATEGORIA_PEDIDO"))->AsInteger() == 1
            || q->FieldByName(QStringLiteral("PADRAO"))->AsInteger() == 1)
        && (Inserindo() || categoria->IsNull())) {
        categoria->SetValue(q->FieldByName(QStringLiteral("CODIGO"))->Value());
        Campo(QStringLiteral("DESCRICAO_CATEGORIA"))->SetValue(q->FieldByName(QStringLiteral("DESCRICAO"))->Value());
        // The exit of the category field runs after code and description are set, so that a
        // proposed category gets the same follow-up as a typed one.
        DBEdit3Exit(DBEdit3);
    }
    // The flag follows the value that is in the field at the end, so a category that was there
    // before counts as valid even when nothing was proposed.
    Categoria_OK = Numero(categoria->Value()) != 0;
}

// Proposes the price table from the customer's own tables, default first, and falls back on the
// representative's only while the header has no table. Cancelled tables are left out of both
// searches. The result must stand before CondicaoPagamentoPadrao runs, because that method filters
// by NUMERO_TABELA.
void TF_DigitacaoPedidoDetalhe::TabelaPrecoPadrao()
{
    auto copia = [this](TQuery *q) {
        Campo(QStringLiteral("NUMERO_TABELA"))->SetValue(q->FieldByName(QStringLiteral("NUMERO_TABELA"))->Value());
        Campo(QStringLiteral("DESCRICAO_TABELA_PRECO"))->SetValue(q->FieldByName(QStringLiteral("DESCRICAO"))->Value());
        Campo(QStringLiteral("TIPO_QTDE_NEGOCIADA"))->SetValue(q->FieldByName(QStringLiteral("TIPO_QTDE_NEGOCIADA"))->Value());
        Campo(QStringLiteral("VARIACAO_UNIDADE_VENDIDA"))->SetValue(q->FieldByName(QStringLiteral("VARIACAO_UNIDADE_VENDIDA"))->Value());
        TabelaPreco_OK = true;
        const QString tipo = q->FieldByName(QStringLiteral("TIPO_QTDE_NEGOCIADA"))->AsString();
        const int variacao = q->FieldByName(QStringLiteral("VARIACAO_UNIDADE_VENDIDA"))->AsInteger();
        // The two flags exclude each other. Type "P" with variation 1 turns on the product mix,
        // type "I" with variation 1 the quantity per item. With variation 2 both are off, yet the
        // variation columns are still shown because 2 is greater than 0.
        F_DigitacaoPedido->vExibirQtdeNegociadaMixProduto = tipo == QLatin1String("P") && variacao == 1;
        F_DigitacaoPedido->vQtdeNegociadaPorItem = tipo == QLatin1String("I") && variacao == 1;
        MostraColunasVariacao(q->FieldByName(QStringLiteral("VARIACAO_UNIDADE_VENDIDA"))->AsFloat() > 0);
    };
    const bool descentralizada =
        Numero(F_DigitacaoPedido->Q_Parametros->FieldByName(QStringLiteral("TABELA_PRECO_DESCENTRALIZADA"))->Value()) == 1;
    const QString empresa = descentralizada ? QStringLiteral(" AND T.CODIGO_EMPRESA = :EMPRESA") : QString();
    auto bindEmpresa = [&](TQuery *q) {
        // The SQL contains :EMPRESA only when price tables are kept per company, so the parameter
        // is bound under the same condition as the one that adds the clause.
        if (descentralizada)
            q->ParamByName(QStringLiteral("EMPRESA"))
                ->SetValue(F_DigitacaoPedido->Q_Empresa->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value());
    };
    auto q = Consulta(QStringLiteral(
        "SELECT T.NUMERO_TABELA, T.DESCRICAO, T.TIPO_QTDE_NEGOCIADA, T.VARIACAO_UNIDADE_VENDIDA\n"
        "  FROM MIRVO_FIN.CLIENTE_TABELA_PRECO CT\n"
        "  JOIN MIRVO_VEN.TABELA_PRECO T ON T.SEQUENCIAL_TABELA_PRECO = CT.SEQUENCIAL_TABELA_PRECO\n"
        " WHERE CT.CODIGO_CLIENTE = :CODIGO_CLIENTE AND coalesce(T.CANCELADO, 0) <> 1") + empresa
        + QStringLiteral("\n ORDER BY coalesce(CT.PADRAO, 0) DESC"));
    q->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetValue(Campo(QStringLiteral("CODIGO_CLIENTE"))->Value());
    bindEmpresa(q.get());
    q->Open();
    // The first row is the default table, or one of the customer's tables when none is marked.
    // True is passed to EstadoCampo only when there is a real choice: two or more tables for the
    // customer, or none at all.
    if (!q->IsEmpty()) {
        copia(q.get());
        EstadoCampo(DBEdit5, B_TabelaPreco, q->RecordCount() >= 2);
    } else {
        EstadoCampo(DBEdit5, B_TabelaPreco, true);
    }
    // This tests the header and not the query, so a table number that was in the order before also
    // ends the search here.
    if (!Campo(QStringLiteral("NUMERO_TABELA"))->IsNull())
        return;
    auto r = Consulta(QStringLiteral(
        "SELECT T.NUMERO_TABELA, T.DESCRICAO, T.TIPO_QTDE_NEGOCIADA, T.VARIACAO_UNIDADE_VENDIDA\n"
        "  FROM MIRVO_VEN.TABELA_PRECO_REPRESENTANTE TR\n"
        "  JOIN MIRVO_VEN.TABELA_PRECO T ON T.SEQUENCIAL_TABELA_PRECO = TR.SEQUENCIAL_TABELA_PRECO\n"
        " WHERE TR.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE AND coalesce(T.CANCELADO, 0) <> 1") + empresa);
    r->ParamByName(QStringLiteral("CODIGO_REPRESENTANTE"))->SetValue(Campo(QStringLiteral("CODIGO_REPRESENTANTE"))->Value());
    bindEmpresa(r.get());
    r->Open();
    // Only a single table of the representative is taken over. With two or more nothing is
    // proposed, and the field keeps the state set above for a customer without tables.
    if (r->RecordCount() == 1) {
        copia(r.get());
        EstadoCampo(DBEdit5, B_TabelaPreco, false);
    } else if (r->IsEmpty()) {
        EstadoCampo(DBEdit5, B_TabelaPreco, true);
    }
}

// Proposes the payment condition from those allowed for the customer's situation that also fit the
// price table. A single one is copied and fixed. Otherwise a main condition is only suggested and
// the field stays open for another choice.
void TF_DigitacaoPedidoDetalhe::CondicaoPagamentoPadrao()
{
    // A condition fits the table in one of three ways, by TIPO_PRECO: for "CA" it is linked to the
    // table, for "CO" one of the table's items carries it, and for "UN" every condition fits. An
    // empty NUMERO_TABELA satisfies none of the three, so the list is then empty.
    auto lista = [this](bool principal) {
        auto q = Consulta(QStringLiteral(
            "SELECT DISTINCT CP.CODIGO_CONDICAO_PAGAMENTO, CP.DESCRICAO, CP.SEQUENCIAL_CONDICAO_PAGAMENTO\n"
            "  FROM MIRVO_FIN.CLIENTE C\n"
            "  JOIN MIRVO_FIN.CONDICAO_SITUACAO CS ON CS.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE\n"
            "  JOIN MIRVO_VEN.CONDICAO_PAGAMENTO CP ON CP.SEQUENCIAL_CONDICAO_PAGAMENTO = CS.SEQUENCIAL_CONDICAO_PAGAMENTO\n"
            " WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE\n")
            + (principal ? QStringLiteral("   AND CS.PRINCIPAL = 1\n") : QString())
            + QStringLiteral(
            "   AND (EXISTS (SELECT 1 FROM MIRVO_VEN.TABELA_PRECO T JOIN MIRVO_VEN.TABELA_PRECO_CONDICAO TC\n"
            "                  ON TC.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO\n"
            "                 WHERE T.TIPO_PRECO = 'CA' AND T.NUMERO_TABELA = :NUMERO_TABELA\n"
            "                   AND TC.SEQUENCIAL_CONDICAO_PAGAMENTO = CP.SEQUENCIAL_CONDICAO_PAGAMENTO)\n"
            "        OR EXISTS (SELECT 1 FROM MIRVO_VEN.TABELA_PRECO T JOIN MIRVO_VEN.ITEM_PRECO IP\n"
            "                  ON IP.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO\n"
            "                 WHERE T.TIPO_PRECO = 'CO' AND T.NUMERO_TABELA = :NUMERO_TABELA\n"
            "                   AND IP.SEQUENCIAL_CONDICAO_PAGAMENTO = CP.SEQUENCIAL_CONDICAO_PAGAMENTO)\n"
            "        OR EXISTS (SELECT 1 FROM MIRVO_VEN.TABELA_PRECO T\n"
            "                 WHERE T.TIPO_PRECO = 'UN' AND T.NUMERO_TABELA = :NUMERO_TABELA))\n"
            " ORDER BY 2"));
        q->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetValue(Campo(QStringLiteral("CODIGO_CLIENTE"))->Value());
        // NUMERO_TABELA appears three times in the SQL and is bound once by its name.
        q->ParamByName(QStringLiteral("NUMERO_TABELA"))->SetValue(Campo(QStringLiteral("NUMERO_TABELA"))->Value());
        q->Open();
        return q;
    };
    auto copia = [this](TQuery *q) {
        Campo(QStringLiteral("CODIGO_CONDICAO_PAGAMENTO"))->SetValue(q->FieldByName(QStringLiteral("CODIGO_CONDICAO_PAGAMENTO"))->Value());
        Campo(QStringLiteral("DESCRICAO_CONDICAO_PAGAMENTO"))->SetValue(q->FieldByName(QStringLiteral("DESCRICAO"))->Value());
        Campo(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"))->SetValue(q->FieldByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"))->Value());
    };
    // The full list is read first, because a single permitted condition is final whether it is
    // marked as principal or not.
    auto q = lista(false);
    if (q->RecordCount() == 1) {
        copia(q.get());
        EstadoCampo(DBEdit6, B_CondicaoPagamento, false);
        CondicaoPagamento_OK = true;
        return;
    }
    // With several principal conditions the first by description is copied. CondicaoPagamento_OK
    // is not set on this path, so FocoPrimeiroCampoPendente still stops at the field unless the
    // condition was validated before.
    auto p = lista(true);
    if (!p->IsEmpty())
        copia(p.get());
    EstadoCampo(DBEdit6, B_CondicaoPagamento, true);
}

// Writes a payment kind to the header together with its minimum instalment text. The other methods
// here that choose a kind go through this one, so id, description, type and minimum stay in step.
void TF_DigitacaoPedidoDetalhe::CopiaEspecie(const QVariant &id, const QString &descricao, const QString &tipo)
{
    Campo(QStringLiteral("ID_ESPECIE_COBRANCA"))->SetValue(id);
    Campo(QStringLiteral("DESCRICAO_ESPECIE_COBRANCA"))->SetValue(descricao);
    Campo(QStringLiteral("TIPO_ESPECIE_COBRANCA"))->SetValue(tipo);
    auto reg = BuscaRegistro(QStringLiteral("MIRVO_FIN.ESPECIE_COBRANCA"),
                             QStringLiteral("VALIDA_MINIMO_PARCELAS, VALOR_MINIMO_PARCELA"),
                             QStringLiteral("ID_ESPECIE_COBRANCA"), id);
    // The text stays "Não há" when the kind is not found or does not check a minimum. Otherwise
    // the amount is written in Brazilian format, so 1234.5 becomes "1.234,50".
    QString minimo = QStringLiteral("Não há");
    if (reg && reg->ParamByName(QStringLiteral("VALIDA_MINIMO_PARCELAS"))->AsString() == QLatin1String("1"))
        minimo = QLocale(QLocale::Portuguese, QLocale::Brazil)
                     .toString(reg->ParamByName(QStringLiteral("VALOR_MINIMO_PARCELA"))->AsFloat(), 'f', 2);
    Campo(QStringLiteral("DESCR_VALOR_MIN_PARCELA"))->SetValue(minimo);
}

// The customer's (or else the representative's) single payment kind.
void TF_DigitacaoPedidoDetalhe::EspeciePagamentoUnica()
{
    auto lista = [](const QString &sql, const QVariant &chave) {
        auto q = Consulta(sql);
        q->ParamByName(QStringLiteral("CHAVE"))->SetValue(chave);
        q->Open();
        return q;
    };
    const QString base = QStringLiteral(
        "SELECT EC.ID_ESPECIE_COBRANCA, EC.DESCRICAO, EC.TIPO FROM MIRVO_FIN.ESPECIE_COBRANCA EC JOIN ");
    // The customer's kinds are read without regard to the payment condition.
    // EspeciePagamentoPermitida, which DBEdit4Exit calls next, applies that filter.
    auto cli = lista(base + QStringLiteral("MIRVO_FIN.ESPECIE_COBRANCA_CLIENTE L ON L.ID_ESPECIE_COBRANCA = "
                                           "EC.ID_ESPECIE_COBRANCA WHERE L.CODIGO_CLIENTE = :CHAVE"),
                     Campo(QStringLiteral("CODIGO_CLIENTE"))->Value());
    auto fixa = [this](TQuery *q) {
        CopiaEspecie(q->Fields(0)->Value(), q->Fields(1)->AsString(), q->Fields(2)->AsString());
        DBEdit11->SetReadOnly(true);
        B_EspeciePagamento->SetEnabled(false);
    };
    // The single kind goes through the payment-kind field's own exit (condition, card panel,
    // credit box, first item), checked against the list it came from.
    auto unica = [this, &fixa](TQuery *q, int doCliente) {
        // The kind and especie_pagamento_cliente (1 for the customer's list, 0 for the
        // representative's) must be set before the exit runs, since the exit validates against
        // them. The field is locked only afterwards, and fixa copies the kind once more so that
        // the locked field shows the row from the list.
        CopiaEspecie(q->Fields(0)->Value(), q->Fields(1)->AsString(), q->Fields(2)->AsString());
        especie_pagamento_cliente = doCliente;
        DBEdit11Exit(DBEdit11);
        fixa(q);
    };
    if (cli->RecordCount() == 1) {
        unica(cli.get(), 1);
        return;
    }
    // Several kinds for the customer mean that there is a choice to make, so neither the system's
    // default nor the representative's kind is tried.
    if (!cli->IsEmpty())
        return;
    // With this parameter on, the kind comes from buscaEspecieCobrancaPadrao, which depends on the
    // condition, category, customer and company in the header. These must therefore be filled
    // first. The representative's list is not consulted in this mode, even when no kind is found.
    if (Numero(F_DigitacaoPedido->Q_Parametros->FieldByName(QStringLiteral("BUSCA_ESPECIE_COBRANCA_VENDA"))->Value()) != 0) {
        const double especie = buscaEspecieCobrancaPadrao(
            Numero(Campo(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"))->Value()),
            Numero(Campo(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"))->Value()),
            Numero(Campo(QStringLiteral("CODIGO_CLIENTE"))->Value()),
            Numero(Campo(QStringLiteral("CODIGO_EMPRESA"))->Value()));
        auto q = Consulta(QStringLiteral(
            "SELECT EC.ID_ESPECIE_COBRANCA, EC.DESCRICAO, EC.TIPO FROM MIRVO_FIN.ESPECIE_COBRANCA EC\n"
            " WHERE EC.ID_ESPECIE_COBRANCA = :ESPECIE"));
        q->ParamByName(QStringLiteral("ESPECIE"))->SetAsFloat(especie);
        q->Open();
        // The id is looked up again to get the description and type. An id without a row leaves
        // the header as it is and the field unlocked.
        if (!q->IsEmpty())
            fixa(q.get());
        return;
    }
    auto rep = lista(base + QStringLiteral("MIRVO_FIN.ESPECIE_COBRANCA_REPRES L ON L.ID_ESPECIE_COBRANCA = "
                                           "EC.ID_ESPECIE_COBRANCA WHERE L.CODIGO_REPRESENTANTE = :CHAVE"),
                     Campo(QStringLiteral("CODIGO_REPRESENTANTE"))->Value());
    // As for the customer, only a single kind is taken; two or more leave the choice to the user.
    if (rep->RecordCount() == 1)
        unica(rep.get(), 0);
}

// The customer's kinds that the payment condition permits.
void TF_DigitacaoPedidoDetalhe::EspeciePagamentoPermitida()
{
    // The permission check uses SEQUENCIAL_CONDICAO_PAGAMENTO, so this method has to run after
    // CondicaoPagamentoPadrao. The window totals repeat on each row, which lets the first row
    // alone tell how many kinds and how many defaults there are.
    especie_pagamento_cliente_padrao = 0;
    auto q = Consulta(QStringLiteral(
        "SELECT EC.ID_ESPECIE_COBRANCA, EC.DESCRICAO, EC.TIPO, coalesce(L.PADRAO, 0) PADRAO,\n"
        "       count(*) OVER () QTDE, sum(coalesce(L.PADRAO, 0)) OVER () QTDE_PADRAO\n"
        "  FROM MIRVO_FIN.ESPECIE_COBRANCA EC\n"
        "  JOIN MIRVO_FIN.ESPECIE_COBRANCA_CLIENTE L ON L.ID_ESPECIE_COBRANCA = EC.ID_ESPECIE_COBRANCA\n"
        " WHERE L.CODIGO_CLIENTE = :CODIGO_CLIENTE\n"
        "   AND MIRVO_FIN.PKG_ESPECIE_COBRANCA__ESPECIE_COBRANCA_PERMITIDA(EC.ID_ESPECIE_COBRANCA,"
        " :SEQUENCIAL_CONDICAO_PAGAMENTO) = 1\n"
        " ORDER BY coalesce(L.PADRAO, 0) DESC"));
    q->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetValue(Campo(QStringLiteral("CODIGO_CLIENTE"))->Value());
    q->ParamByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"))->SetValue(Campo(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"))->Value());
    q->Open();
    const int qtde = q->IsEmpty() ? 0 : q->FieldByName(QStringLiteral("QTDE"))->AsInteger();
    // From here on the field holds the number of permitted kinds and replaces the 1 or 0 that
    // EspeciePagamentoUnica set for the duration of the payment-kind exit.
    especie_pagamento_cliente = qtde;
    especie_pagamento_cliente_padrao = q->IsEmpty() ? 0 : q->FieldByName(QStringLiteral("QTDE_PADRAO"))->AsInteger();
    auto copia = [this](TQuery *r) { CopiaEspecie(r->Fields(0)->Value(), r->Fields(1)->AsString(), r->Fields(2)->AsString()); };
    if (qtde == 1) {
        copia(q.get());
        EstadoCampo(DBEdit11, B_EspeciePagamento, false);
        EspeciePagamento_OK = true;
        return;
    }
    // The sort puts the default first, so the current row is the right one when exactly one is
    // marked. Three kinds marked 1, 0, 0 give QTDE 3 and QTDE_PADRAO 1, and the first is copied.
    // Marked 1, 1, 0 they give QTDE_PADRAO 2, and none is copied.
    if (especie_pagamento_cliente_padrao == 1)
        copia(q.get());
    const bool sistema =
        Numero(F_DigitacaoPedido->Q_Parametros->FieldByName(QStringLiteral("BUSCA_ESPECIE_COBRANCA_VENDA"))->Value()) != 0;
    // When the system determines the kind, the field is not opened for a free choice, whatever
    // number of kinds is permitted.
    EstadoCampo(DBEdit11, B_EspeciePagamento, !sistema);
    // With several permitted kinds and no default among them, the representative's kind is used if
    // there is just one. It is a suggestion only: EspeciePagamento_OK is not set here.
    if (qtde > 1 && especie_pagamento_cliente_padrao == 0) {
        auto r = Consulta(QStringLiteral(
            "SELECT EC.ID_ESPECIE_COBRANCA, EC.DESCRICAO, EC.TIPO FROM MIRVO_FIN.ESPECIE_COBRANCA EC\n"
            "  JOIN MIRVO_FIN.ESPECIE_COBRANCA_REPRES L ON L.ID_ESPECIE_COBRANCA = EC.ID_ESPECIE_COBRANCA\n"
            " WHERE L.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE"));
        r->ParamByName(QStringLiteral("CODIGO_REPRESENTANTE"))->SetValue(Campo(QStringLiteral("CODIGO_REPRESENTANTE"))->Value());
        r->Open();
        if (r->RecordCount() == 1)
            copia(r.get());
    }
}

// The customer's entity and the customer itself need a CEP with a city that has its IBGE code.
void TF_DigitacaoPedidoDetalhe::VerificaEnderecos()
{
    // Shows the warning and then ends the running operation through Abort, so the first problem
    // found is the only one reported and the code after a call to avisa is not reached.
    auto avisa = [](const QString &texto) {
        MessageDlg(texto, mtWarning, mbOK);
        Abort();
    };
    auto cidade = [&](TQuery *q, const QString &semCidade) {
        // False means that there is no CEP, which the caller reports with its own text. CE.CEP
        // comes from the left-joined CEP table, so it is null both when the registry holds no CEP
        // and when the CEP there is unknown to that table.
        if (q->FieldByName(QStringLiteral("CEP"))->IsNull())
            return false;
        // The checks go from the outside in: CEP, then city, then IBGE code. Each message can thus
        // use what the earlier checks have proved present, such as the CEP here and the city's id
        // and name below.
        if (q->FieldByName(QStringLiteral("ID_CIDADE"))->IsNull())
            avisa(semCidade + q->FieldByName(QStringLiteral("CEP"))->AsString());
        if (q->FieldByName(QStringLiteral("CODIGO_MUNICIPIO_IBGE"))->IsNull())
            avisa(QStringLiteral("Verifique o cadastro de cidade!\rCódigo do município no IBGE não informado!\rCidade: ")
                  + q->FieldByName(QStringLiteral("ID_CIDADE"))->AsString() + QStringLiteral(" - ")
                  + q->FieldByName(QStringLiteral("DESCRICAO"))->AsString());
        return true;
    };
    // The customer's entity, by the header's customer code (the entity behind that customer).
    auto e = Consulta(QStringLiteral(
        "SELECT CE.CEP, CI.ID_CIDADE, CI.DESCRICAO, CI.CODIGO_MUNICIPIO_IBGE\n"
        "  FROM MIRVO_FIN.CLIENTE C JOIN MIRVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE\n"
        "  LEFT JOIN MIRVO_FIN.CEP CE ON CE.CEP = E.CEP\n"
        "  LEFT JOIN MIRVO_FIN.CIDADE CI ON CI.ID_CIDADE = CE.ID_CIDADE\n"
        " WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE"));
    e->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetValue(Campo(QStringLiteral("CODIGO_CLIENTE"))->Value());
    e->Open();
    if (!e->IsEmpty()) {
        e->Last();
        if (!cidade(e.get(), QStringLiteral("Verifique o cadastro de CEP!\rCidade não informada para o CEP da entidade do cliente!\rCEP: ")))
            avisa(QStringLiteral("Verifique o cadastro de entidade!\rCEP da entidade do cliente não informado!"));
    }
    auto c = Consulta(QStringLiteral(
        "SELECT CE.CEP, CI.ID_CIDADE, CI.DESCRICAO, CI.CODIGO_MUNICIPIO_IBGE\n"
        "  FROM MIRVO_FIN.CLIENTE C\n"
        "  LEFT JOIN MIRVO_FIN.CEP CE ON CE.CEP = C.CEP\n"
        "  LEFT JOIN MIRVO_FIN.CIDADE CI ON CI.ID_CIDADE = CE.ID_CIDADE\n"
        " WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE"));
    c->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetValue(Campo(QStringLiteral("CODIGO_CLIENTE"))->Value());
    c->Open();
    // An empty result passes without a message; the missing CEP is only reported for a customer
    // that was found.
    if (!c->IsEmpty()) {
        c->Last();
        if (!cidade(c.get(), QStringLiteral("Verifique o cadastro de CEP!\rCidade não informada para o CEP do cliente!\rCEP: ")))
            avisa(QStringLiteral("Verifique o detalhe do cliente no cadastro de entidade!\rCEP do cliente não informado!"));
    }
}

// The focus goes to the first field not yet validated; with all of them valid the first
// item is added.
void TF_DigitacaoPedidoDetalhe::FocoPrimeiroCampoPendente()
{
    // The order of the pairs is the order in which the user is led through the header. The flags
    // are copied when the method is called, so a change made by a later exit shows only on the
    // next call.
    const std::pair<bool, TWinControl *> marcas[] = {
        {Agente_OK, DBEdit1},           {Cliente_OK, DBEdit4},
        {Secao_OK, DBEdit9},            {Categoria_OK, DBEdit3},
        {TabelaPreco_OK, DBEdit5},      {CondicaoPagamento_OK, DBEdit6},
        {EspeciePagamento_OK, DBEdit11}, {NotaDevolucao_Ok, DBNotaDevolucao},
        {DataEntrega_OK, AdrockDBDateTimeEdit1}, {QuantidadePrevista_OK, edtQuantidadePrevista},
    };
    for (const auto &[ok, campo] : marcas) {
        if (!ok) {
            // A field whose control does not exist still ends the search, so no item is started
            // while any flag is false.
            if (campo)
                FocaSePuder(campo);
            return;
        }
    }
    // The flag stops a second item from being opened when an exit run by B_Adiciona comes back
    // here. DBEdit4Exit clears it at its start and puts the earlier value back at its end.
    if (itemIniciadoNaSaidaCliente_ || !B_Adiciona->Enabled())
        return;
    // The flag is set before the click, because the click itself can lead back into this method.
    itemIniciadoNaSaidaCliente_ = true;
    B_Adiciona->Click();
}

// Leaving the customer field runs in a fixed order: find a representative if none is given, check
// that the customer belongs to it, load the customer, then fill region, category, price table,
// condition and payment kind, each of which builds on the ones before. Address, credit and
// inactive checks follow. Several steps end the exit with Abort.
void TF_DigitacaoPedidoDetalhe::DBEdit4Exit(TObject *)
{
    // The field exits run below may each open the first item; it opens once.
    struct SaidaCliente {
        TF_DigitacaoPedidoDetalhe &e;
        // These keep the values of an enclosing exit, because DBEdit4Exit can be entered again
        // through BuscaRegiaoVendaCliente while an outer call is still running.
        bool emCurso, iniciado;
        explicit SaidaCliente(TF_DigitacaoPedidoDetalhe &ed)
            : e(ed), emCurso(ed.saidaClienteEmCurso_), iniciado(ed.itemIniciadoNaSaidaCliente_)
        {
            e.saidaClienteEmCurso_ = true;
            e.itemIniciadoNaSaidaCliente_ = false;
        }
        // The destructor restores both flags on every way out, including the early return and the
        // exception of Abort. Resetting them by hand at the end would miss those paths.
        ~SaidaCliente()
        {
            e.saidaClienteEmCurso_ = emCurso;
            e.itemIniciadoNaSaidaCliente_ = iniciado;
        }
    } saidaCliente(*this);
    TField *cliente = Campo(QStringLiteral("CODIGO_ENTIDADE_CLIENTE"));
    // An emptied field empties the customer's columns and nothing else.
    if (cliente->IsNull()) {
        // The columns are cleared only while the record is being edited, since merely passing
        // through the empty field must not write to a displayed record.
        if (EmEdicao()) {
            Campo(QStringLiteral("CODIGO_CLIENTE"))->SetValue(QVariant());
            Campo(QStringLiteral("NOME_CLIENTE"))->SetValue(QVariant());
            v_UF_Cliente.clear();
        }
        return;
    }
    TField *representante = Campo(QStringLiteral("CODIGO_ENTIDADE_REPRESENTANTE"));
    // Without a representative the customer's region may bring one.
    if (representante->IsNull() && RegistroAlterado(MainTable))
        BuscaRegiaoVendaCliente();
    // The customer as left in the field; the checks and defaults run on a changed header only.
    vcodClienteNovo = Numero(cliente->Value());
    // Read after BuscaRegiaoVendaCliente, which may have filled in the representative. With an
    // unchanged or incomplete header the block is skipped and only the steps after it run.
    const bool completo = !representante->IsNull() && !cliente->IsNull() && RegistroAlterado(MainTable);
    if (completo) {
        // The customer belongs to the representative (and region).
        const bool porRegiao = vFiltro_digitacao_pedido == QLatin1String("R");
        const double regiao = Numero(Campo(QStringLiteral("SEQUENCIAL_REGIAO_VENDA"))->Value());
        QString sql = QStringLiteral(
            "SELECT count(*) FROM MIRVO_FIN.CLIENTE_REPRESENTANTE CR\n"
            "  JOIN MIRVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = CR.CODIGO_CLIENTE\n"
            "  JOIN MIRVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE\n"
            " WHERE E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE AND CR.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE\n   AND ")
            + kLinkVivo;
        bool comRegiao = false;
        if (porRegiao) {
            // The header's region is used as a filter only for an unchanged customer. When
            // customer 10 is replaced by 20, the header still holds the region of 10, so 20 is
            // checked against all the representative's regions and its own region is filled in
            // further down.
            if (regiao != 0 && vcodClienteAntigo == vcodClienteNovo) {
                sql += QStringLiteral("\n   AND C.SEQUENCIAL_REGIAO_VENDA = :REGIAO");
                comRegiao = true;
            } else {
                RegioesRepresentanteNaClausula();
                sql += QStringLiteral("\n   AND C.SEQUENCIAL_REGIAO_VENDA IN (SELECT NUMERO FROM MIRVO.CLAUSULA_IN WHERE CHAVE = 2)");
            }
        }
        auto q = Consulta(sql);
        q->ParamByName(QStringLiteral("CODIGO_ENTIDADE"))->SetValue(cliente->Value());
        q->ParamByName(QStringLiteral("CODIGO_REPRESENTANTE"))->SetValue(Campo(QStringLiteral("CODIGO_REPRESENTANTE"))->Value());
        // The placeholder exists only in the branch that added it, so it is bound only there.
        if (comRegiao)
            q->ParamByName(QStringLiteral("REGIAO"))->SetValue(regiao);
        q->Open();
        // A count without grouping returns one row in any case, so the test is on the value and
        // not on an empty result.
        if (q->Fields(0)->AsInteger() == 0) {
            if (!porRegiao) {
                MessageDlg(QStringLiteral("Este Cliente não é deste Representante!"), mtWarning, mbOK);
            } else {
                MessageDlg(QStringLiteral("Este Cliente não é deste Representante ou o Cliente não pertence a Região de "
                                          "Venda informada!"),
                           mtWarning, mbOK);
                // Only mode "R" empties the field. In the other modes the rejected code stays
                // visible so that it can be corrected.
                cliente->SetValue(QVariant());
            }
            FocaSePuder(DBEdit4);
            Abort();
        }

        // The customer's data and defaults.
        if (!sair) {
            const QVariant empresa = Campo(QStringLiteral("CODIGO_EMPRESA"))->Value();
            // The old payment kind is removed first, so that a kind from the previous customer
            // cannot survive when the steps below find none for this one.
            Campo(QStringLiteral("ID_ESPECIE_COBRANCA"))->SetValue(QVariant());
            // Parameters take effect only when a query is opened, hence the close, bind and open
            // sequence. Q_Entidade is shared with DBEdit1Exit, which points it at the
            // representative; here it is pointed back at the customer.
            Q_Entidade->Close();
            Q_Entidade->ParamByName(QStringLiteral("CODIGO_ENTIDADE"))->SetValue(cliente->Value());
            Q_Entidade->Open();
            Q_Cliente->Close();
            Q_Cliente->ParamByName(QStringLiteral("CODIGO_ENTIDADE"))->SetValue(cliente->Value());
            Q_Cliente->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(empresa);
            Q_Cliente->Open();
            // CODIGO_CLIENTE must be written before DadosClienteLista and the default methods,
            // since their queries use it as the key.
            Campo(QStringLiteral("CODIGO_CLIENTE"))->SetValue(Q_Cliente->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->Value());
            Campo(QStringLiteral("NOME_CLIENTE"))->SetValue(Q_Cliente->FieldByName(QStringLiteral("NOME"))->Value());
            DadosClienteLista();
            v_UF_Cliente = Q_Cliente->FieldByName(QStringLiteral("UF"))->AsString();
            Tab_Exp->SetTabVisible(v_UF_Cliente == QLatin1String("EX"));
            if (!Q_Cliente->IsEmpty()) {
                vExigeInfPedidoCompraXML = Q_Cliente->FieldByName(QStringLiteral("EXIGE_INF_PEDIDO_COMPRA_XML"))->AsInteger();
                ExibeCreditoRede();
                Label20->SetCaption(Q_Cliente->FieldByName(QStringLiteral("TIPO_LIMITE_PEDIDO"))->AsString() == QLatin1String("D")
                                        ? QStringLiteral("Limite p/ Dia")
                                        : QStringLiteral("Limite p/ Pedido"));
            }
            Visualiza_Descontos();
            Cliente_OK = true;
            // The customer's address and delivery places.
            AbreLocalEntrega(check_outro->Checked() ? 1 : 0);
            // Region.
            if (!(regiao != 0 && vcodClienteAntigo == vcodClienteNovo))
                PreencheRegiaoCliente(true);
            // Category.
            CategoriaPadrao();
            // Price table (customers with commercial sections choose per section).
            if (Q_Cliente->FieldByName(QStringLiteral("TEM_SECAO"))->AsInteger() == 0) {
                // Without commercial sections there is nothing to choose, so the section counts as
                // valid at once. In the other case Secao_OK is not set here and no table is
                // proposed, which leaves the section panel to the user.
                Secao_OK = true;
                TabelaPrecoPadrao();
            } else {
                Panel_Secao->Show();
            }
            // Payment condition and kind.
            CondicaoPagamentoPadrao();
            // The single kind is written and run through its exit only while editing.
            // EspeciePagamentoPermitida follows in either case and has the last word on the
            // counters.
            if (EmEdicao())
                EspeciePagamentoUnica();
            EspeciePagamentoPermitida();
            // Addresses.
            if (!Campo(QStringLiteral("CODIGO_CLIENTE"))->IsNull())
                VerificaEnderecos();
            // Card panel, credit box and focus.
            pnlSituacaoPagamento->SetVisible(Campo(QStringLiteral("TIPO_ESPECIE_COBRANCA"))->AsString() == QLatin1String("CT"));
            AjustaPainelCredito();
            // Only a new order leads the user to the next open field or to the first item; editing
            // an existing order leaves the focus alone.
            if (Inserindo())
                FocoPrimeiroCampoPendente();
        }
        // The proposed table may negotiate a product mix.
        HabilitaQtdeNegociadaMixProduto();
    }
    // Discounts, freight and credit follow the customer in every case.
    Visualiza_Descontos();
    // Re-entering the field and leaving it with the same customer keeps the freight. A different
    // customer resets the credit-limit marker before AtualizaCreditoCliente runs, so the order of
    // these two steps matters.
    if (vcodClienteAntigo != vcodClienteNovo) {
        vExecutouAtualizacaoLimiteCredCliente = false;
        BuscaModalidadeFretePadrao();
    }
    if (!cliente->AsString().trimmed().isEmpty())
        AtualizaCreditoCliente();
    // An inactive customer.
    if (Cliente_OK) {
        // EntidadeAtiva takes the entity's id, while the header holds the customer code, so the id
        // is looked up first.
        const QVariant id = BuscaValorCampo(QStringLiteral("MIRVO_FIN.CLIENTE"), QStringLiteral("ID_ENTIDADE"),
                                            QStringLiteral("CODIGO_CLIENTE"), Campo(QStringLiteral("CODIGO_CLIENTE"))->Value());
        if (EntidadeAtiva(Numero(id)) == 0) {
            MessageDlg(QStringLiteral("Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de "
                                      "Entidades! "),
                       mtError, mbOK);
            Abort();
        }
    }
}

// ---- representative --------------------------------------------------------------------------------

QString TF_DigitacaoPedidoDetalhe::CondicaoEquipe() const
{
    // Returns an extra condition for the representative search, or nothing when the team is empty
    // or "0". The fragment starts with AND and names the alias EQP, so the query needs a WHERE
    // clause and that alias, and the caller must pass a value for :EQUIPE.
    const QString equipe = Campo(QStringLiteral("CODIGO_EQUIPE_VENDA"))->AsString();
    if (equipe.isEmpty() || equipe == QLatin1String("0"))
        return QString();
    return QStringLiteral(" AND EQP.CODIGO_EQUIPE_VENDA = :EQUIPE");
}

// Search for the representative. Outside mode "R" it lists the members of the user's sales teams,
// limited to the header's team if there is one. In mode "R" it goes by sales region and, when a
// customer is already given, shows only representatives with a live link to that customer.
void TF_DigitacaoPedidoDetalhe::b_representanteClick(TObject *)
{
    DBEdit1->SetFocus();
    const bool porRegiao = vFiltro_digitacao_pedido == QLatin1String("R");
    const double regiao = Numero(Campo(QStringLiteral("SEQUENCIAL_REGIAO_VENDA"))->Value());
    const bool temCliente = !Campo(QStringLiteral("CODIGO_ENTIDADE_CLIENTE"))->IsNull();
    QString sql;
    if (!porRegiao) {
        sql = QStringLiteral(
            "SELECT DISTINCT E.CODIGO_ENTIDADE \"Código\", R.NOME_FANTASIA \"Nome Fantasia\", R.RAZAO_SOCIAL \"Razão Social\"\n"
            "  FROM MIRVO_FIN.REPRESENTANTE R JOIN MIRVO_VEN.V_ENTIDADE E ON E.ID_ENTIDADE = R.ID_ENTIDADE\n"
            "  JOIN MIRVO_VEN.EQUIPE_VENDA_MEMBRO M ON M.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE\n"
            "  JOIN MIRVO_VEN.EQUIPE_VENDA EQP ON EQP.ID_EQUIPE_VENDA = M.ID_EQUIPE_VENDA\n"
            "  JOIN MIRVO_VEN.EQUIPE_VENDA_USUARIO U ON U.ID_EQUIPE_VENDA = EQP.ID_EQUIPE_VENDA\n"
            " WHERE U.USERNAME = session_user") + CondicaoEquipe();
    } else {
        // Only an open permission query with a nonzero VISUALIZAR_PEDIDOS lifts the limit to the
        // user's own regions; a query that is not open counts as no permission. Even then the join
        // to REGIAO_USUARIO requires that the region is linked to some user.
        const bool todas = F_DigitacaoPedido->Q_VerificaPermissao->Active()
                           && F_DigitacaoPedido->Q_VerificaPermissao->FieldByName(QStringLiteral("VISUALIZAR_PEDIDOS"))->AsInteger() != 0;
        sql = QStringLiteral(
            "SELECT DISTINCT E.CODIGO_ENTIDADE \"Código\", E.FANTASIA \"Nome Fantasia\"\n"
            "  FROM MIRVO_FIN.REPRESENTANTE R JOIN MIRVO_VEN.V_ENTIDADE E ON E.ID_ENTIDADE = R.ID_ENTIDADE\n"
            "  JOIN MIRVO_FIN.REGIAO_REPRESENTANTE RR ON RR.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE\n"
            "  JOIN MIRVO_FIN.REGIAO_VENDA RV ON RV.SEQUENCIAL_REGIAO_VENDA = RR.SEQUENCIAL_REGIAO_VENDA\n"
            "  JOIN MIRVO_FIN.REGIAO_USUARIO RU ON RU.SEQUENCIAL_REGIAO_VENDA = RR.SEQUENCIAL_REGIAO_VENDA\n"
            " WHERE 1 = 1");
        if (!todas)
            sql += QStringLiteral(" AND RU.USUARIO = session_user");
        if (regiao != 0)
            sql += QStringLiteral(" AND RR.SEQUENCIAL_REGIAO_VENDA = :REGIAO");
        if (temCliente)
            sql += QStringLiteral(
                       " AND EXISTS (SELECT 1 FROM MIRVO_FIN.CLIENTE_REPRESENTANTE CR\n"
                       "   JOIN MIRVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = CR.CODIGO_CLIENTE\n"
                       "   JOIN MIRVO_VEN.ENTIDADE EC ON EC.ID_ENTIDADE = C.ID_ENTIDADE\n"
                       "  WHERE CR.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE AND ") + kLinkVivo
                   + QStringLiteral(" AND EC.CODIGO_ENTIDADE = :CLIENTE)");
    }
    // The same three values are handed over whichever clauses were added, so the names here must
    // match the placeholders used in both branches and in CondicaoEquipe.
    const QVariant escolha = F_PesquisaGlobal5->Open(
        sql,
        ValoresPesquisa({{"REGIAO", regiao},
                         {"CLIENTE", Numero(Campo(QStringLiteral("CODIGO_ENTIDADE_CLIENTE"))->Value())},
                         {"EQUIPE", Campo(QStringLiteral("CODIGO_EQUIPE_VENDA"))->AsString()}}),
        1, 2, 3, pgWordSearch, QString());
    if (escolha.isNull())
        return;
    if (MainTable->State() != dsInsert && MainTable->State() != dsEdit)
        MainTable->Edit();
    // The representative's exit runs first because it derives CODIGO_REPRESENTANTE, which the
    // customer's exit needs for its ownership check.
    Campo(QStringLiteral("CODIGO_ENTIDADE_REPRESENTANTE"))->SetValue(Numero(escolha));
    DBEdit1Exit(nullptr);
    // In mode "R" without a customer there is nothing to check yet, so the customer's exit is left
    // out.
    if (!porRegiao || temCliente)
        DBEdit4Exit(nullptr);
}

void TF_DigitacaoPedidoDetalhe::DBEdit1KeyDown(TObject *, int &Key, TShiftState)
{
    if (Key == VK_F3 && b_representante->Enabled())
        b_representanteClick(b_representante);
}

// Checks that the user may use the representative, then fills the columns derived from it and sets
// Agente_OK. Mode "R" checks by region and mode "E" by sales team; any other mode skips this
// check. The check comes before the columns are written, so a refusal leaves the derived columns
// as they were.
void TF_DigitacaoPedidoDetalhe::DBEdit1Exit(TObject *)
{
    TField *representante = Campo(QStringLiteral("CODIGO_ENTIDADE_REPRESENTANTE"));
    const double codigo = Numero(representante->Value());
    // The representative the user may put on the order.
    if (codigo != 0 && RegistroAlterado(MainTable) && !sair) {
        const double regiao = Numero(Campo(QStringLiteral("SEQUENCIAL_REGIAO_VENDA"))->Value());
        if (vFiltro_digitacao_pedido == QLatin1String("R")) {
            const bool todas = F_DigitacaoPedido->Q_VerificaPermissao->Active()
                               && F_DigitacaoPedido->Q_VerificaPermissao->FieldByName(QStringLiteral("VISUALIZAR_PEDIDOS"))->AsInteger() != 0;
            QString sql = QStringLiteral(
                "SELECT count(*) FROM MIRVO_FIN.REPRESENTANTE R JOIN MIRVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = R.ID_ENTIDADE\n"
                "  JOIN MIRVO_FIN.REGIAO_REPRESENTANTE RR ON RR.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE\n"
                "  JOIN MIRVO_FIN.REGIAO_USUARIO RU ON RU.SEQUENCIAL_REGIAO_VENDA = RR.SEQUENCIAL_REGIAO_VENDA\n"
                " WHERE E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE_REPRESENTANTE");
            // The region and user conditions are independent. With region 7 and no general
            // permission, the representative must cover region 7 and the user must be linked to
            // that region; with region 0, any one region shared by both is enough.
            if (regiao != 0)
                sql += QStringLiteral(" AND RU.SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA");
            if (!todas)
                sql += QStringLiteral(" AND RU.USUARIO = session_user");
            auto q = Consulta(sql);
            q->ParamByName(QStringLiteral("CODIGO_ENTIDADE_REPRESENTANTE"))->SetValue(codigo);
            if (regiao != 0)
                q->ParamByName(QStringLiteral("SEQUENCIAL_REGIAO_VENDA"))->SetValue(regiao);
            q->Open();
            if (q->Fields(0)->AsInteger() == 0) {
                if (regiao != 0) {
                    MessageDlg(todas ? QStringLiteral("Este representante não está relacionado com a região de venda ou \rnão "
                                                      "há permissões na região de venda para o usuário ! ")
                                     : QStringLiteral("Este representante não está relacionado com pelo a região de venda ou "
                                                      "\rnão há permissões nas região de venda para o usuário ! "),
                               mtWarning, mbOK);
                    FocaSePuder(DBEdit1);
                } else {
                    MessageDlg(QStringLiteral("Este representante não está relacionado com pelo menos uma região de venda ou "
                                              "\rnão há permissões nas regiões de venda para o usuário ! "),
                               mtWarning, mbOK);
                }
                Abort();
            }
        } else if (vFiltro_digitacao_pedido == QLatin1String("E")) {
            QString sql = QStringLiteral(
                "SELECT R.CODIGO_REPRESENTANTE, R.RAZAO_SOCIAL, R.NOME_FANTASIA\n"
                "  FROM MIRVO_FIN.REPRESENTANTE R JOIN MIRVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = R.ID_ENTIDADE\n"
                "  JOIN MIRVO_VEN.EQUIPE_VENDA_MEMBRO M ON M.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE\n"
                "  JOIN MIRVO_VEN.EQUIPE_VENDA EQP ON EQP.ID_EQUIPE_VENDA = M.ID_EQUIPE_VENDA\n"
                "  JOIN MIRVO_VEN.EQUIPE_VENDA_USUARIO U ON U.ID_EQUIPE_VENDA = EQP.ID_EQUIPE_VENDA\n"
                " WHERE U.USERNAME = session_user AND E.CODIGO_ENTIDADE = :codigo_entidade_representante");
            const QString equipe = Campo(QStringLiteral("CODIGO_EQUIPE_VENDA"))->AsString();
            // The team narrows the check only when one is given; "0" counts as none, as in
            // CondicaoEquipe. Without it, a team shared by user and representative is enough.
            const bool porEquipe = !equipe.isEmpty() && equipe != QLatin1String("0");
            if (porEquipe)
                sql += QStringLiteral(" AND EQP.CODIGO_EQUIPE_VENDA = :CODIGO_EQUIPE_VENDA");
            auto q = Consulta(sql);
            q->ParamByName(QStringLiteral("codigo_entidade_representante"))->SetValue(codigo);
            if (porEquipe)
                q->ParamByName(QStringLiteral("CODIGO_EQUIPE_VENDA"))->SetAsString(equipe);
            q->Open();
            if (q->IsEmpty()) {
                MessageDlg(QStringLiteral("Este representante não existe ou não está relacionado\rcom a Equipe de Venda "
                                          "informada !"),
                           mtWarning, mbOK);
                // While vRepresentanteDigitando is set the focus is not pulled back to the field,
                // but the operation is still stopped.
                if (!vRepresentanteDigitando)
                    FocaSePuder(DBEdit1);
                Abort();
            }
        }
    }
    // The representative's columns.
    if (codigo != 0) {
        // This moves the shared Q_Entidade to the representative's entity. Code that needs the
        // customer's entity afterwards has to reopen the query, as DBEdit4Exit does.
        Q_Entidade->Close();
        Q_Entidade->ParamByName(QStringLiteral("CODIGO_ENTIDADE"))->SetValue(codigo);
        Q_Entidade->Open();
        // The first column of Q_Entidade is read as the entity's id, so its SELECT must keep that
        // column in first place.
        const QVariant idEntidade = Q_Entidade->IsEmpty() ? QVariant() : Q_Entidade->Fields(0)->Value();
        const QVariant codRep = idEntidade.isNull()
                                    ? QVariant()
                                    : BuscaValorCampo(QStringLiteral("MIRVO_FIN.REPRESENTANTE"),
                                                      QStringLiteral("CODIGO_REPRESENTANTE"), QStringLiteral("ID_ENTIDADE"),
                                                      idEntidade);
        // An entity that is not a representative gives a null code here, and with it a null
        // FORMA_PEDIDO, while the name still comes from the entity.
        Campo(QStringLiteral("CODIGO_REPRESENTANTE"))->SetValue(codRep);
        Campo(QStringLiteral("NOME_FANTASIA_REPRESENTANTE"))->SetValue(
            idEntidade.isNull() ? QString()
                                : BuscaValorCampo(QStringLiteral("MIRVO_VEN.ENTIDADE"), QStringLiteral("FANTASIA"),
                                                  QStringLiteral("ID_ENTIDADE"), idEntidade).toString());
        Campo(QStringLiteral("FORMA_PEDIDO"))->SetValue(
            codRep.isNull() ? QVariant()
                            : BuscaValorCampo(QStringLiteral("MIRVO_FIN.REPRESENTANTE"), QStringLiteral("VENDA_PADRAO"),
                                              QStringLiteral("CODIGO_REPRESENTANTE"), codRep));
        // In mode "E" an empty team is filled from the representative, but only if
        // BuscaEquipeVendaUsuario finds exactly one. The team's exit then adds its id and
        // description.
        if (Campo(QStringLiteral("CODIGO_EQUIPE_VENDA"))->AsString().isEmpty() && vFiltro_digitacao_pedido == QLatin1String("E")) {
            const QString equipe = BuscaEquipeVendaUsuario(Numero(codRep));
            Campo(QStringLiteral("CODIGO_EQUIPE_VENDA"))->SetValue(equipe.isEmpty() ? QVariant() : QVariant(equipe));
            dbEquipeVendaExit(nullptr);
        }
        Visualiza_Descontos();
        // A representative counts as validated when its entity exists; an inactive one is refused.
        Agente_OK = !Q_Entidade->IsEmpty();
        if (Agente_OK && EntidadeAtiva(Numero(idEntidade)) == 0) {
            MessageDlg(QStringLiteral("Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de "
                                      "Entidades! "),
                       mtError, mbOK);
            Abort();
        }
    } else {
        // The derived columns are cleared only while editing, so leaving an empty field of a
        // displayed record writes nothing.
        for (const char *c : {"CODIGO_REPRESENTANTE", "NOME_FANTASIA_REPRESENTANTE", "FORMA_PEDIDO"})
            if (EmEdicao())
                Campo(QString::fromLatin1(c))->SetValue(QVariant());
        Visualiza_Descontos();
        // An empty representative is not a valid one.
        Agente_OK = false;
    }
}

// ---- sales team --------------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::b_EquipeVendaClick(TObject *)
{
    dbEquipeVenda->SetFocus();
    // Only teams linked to the database user are offered, the same rule that dbEquipeVendaExit
    // applies to a typed code.
    const QVariant escolha = F_PesquisaGlobal5->Open(
        QStringLiteral("SELECT DISTINCT EQP.CODIGO_EQUIPE_VENDA \"Código\", EQP.DESCRICAO \"Descrição\"\n"
                       "  FROM MIRVO_VEN.EQUIPE_VENDA EQP\n"
                       "  JOIN MIRVO_VEN.EQUIPE_VENDA_USUARIO U ON U.ID_EQUIPE_VENDA = EQP.ID_EQUIPE_VENDA\n"
                       " WHERE U.USERNAME = session_user\n"
                       " ORDER BY EQP.DESCRICAO"),
        1, 2, 1, pgWordSearch, QString());
    if (escolha.isNull())
        return;
    if (MainTable->State() != dsInsert && MainTable->State() != dsEdit)
        MainTable->Edit();
    Campo(QStringLiteral("CODIGO_EQUIPE_VENDA"))->SetValue(escolha.toString());
    // The exit is called directly because setting the field from code does not fill the team's id
    // and description.
    dbEquipeVendaExit(nullptr);
}

void TF_DigitacaoPedidoDetalhe::dbEquipeVendaKeyDown(TObject *, int &Key, TShiftState)
{
    if (Key == VK_F3 && b_EquipeVenda->Enabled())
        b_EquipeVenda->Click();
}

// Completes the team from its code. An empty code or an unchanged record is left alone. A code
// that does not exist or is not linked to the user gives no message: the code stays and its
// description and id become null.
void TF_DigitacaoPedidoDetalhe::dbEquipeVendaExit(TObject *)
{
    TField *codigo = Campo(QStringLiteral("CODIGO_EQUIPE_VENDA"));
    if (codigo->IsNull() || !RegistroAlterado(MainTable))
        return;
    auto q = Consulta(QStringLiteral(
        "SELECT EQP.ID_EQUIPE_VENDA, EQP.DESCRICAO FROM MIRVO_VEN.EQUIPE_VENDA EQP\n"
        "  JOIN MIRVO_VEN.EQUIPE_VENDA_USUARIO U ON U.ID_EQUIPE_VENDA = EQP.ID_EQUIPE_VENDA\n"
        " WHERE EQP.CODIGO_EQUIPE_VENDA = :CODIGO_EQUIPE_VENDA AND U.USERNAME = session_user"));
    q->ParamByName(QStringLiteral("CODIGO_EQUIPE_VENDA"))->SetAsString(codigo->AsString());
    q->Open();
    // The values are read by position, so the SELECT must keep the id first and the description
    // second.
    Campo(QStringLiteral("DESCRICAO_EQUIPE_VENDA"))->SetValue(q->IsEmpty() ? QVariant() : q->Fields(1)->Value());
    Campo(QStringLiteral("ID_EQUIPE_VENDA"))->SetValue(q->IsEmpty() ? QVariant() : q->Fields(0)->Value());
}

// Returns the code of the team shared by the user and the representative, or an empty string when
// there is none or more than one. A representative code of 0 switches the member condition off, so
// the search covers all teams of the user.
QString TF_DigitacaoPedidoDetalhe::BuscaEquipeVendaUsuario(double codigo_representante)
{
    auto q = Consulta(QStringLiteral(
        "SELECT X.*, count(*) OVER () QTDE FROM (\n"
        "  SELECT DISTINCT EQP.ID_EQUIPE_VENDA, EQP.CODIGO_EQUIPE_VENDA, EQP.DESCRICAO\n"
        "    FROM MIRVO_VEN.EQUIPE_VENDA EQP\n"
        "    JOIN MIRVO_VEN.EQUIPE_VENDA_MEMBRO M ON M.ID_EQUIPE_VENDA = EQP.ID_EQUIPE_VENDA\n"
        "    JOIN MIRVO_VEN.EQUIPE_VENDA_USUARIO U ON U.ID_EQUIPE_VENDA = EQP.ID_EQUIPE_VENDA\n"
        "   WHERE U.USERNAME = session_user\n"
        "     AND (M.CODIGO_REPRESENTANTE = :codigo_representante OR :codigo_representante = 0)) X"));
    q->ParamByName(QStringLiteral("codigo_representante"))->SetAsFloat(codigo_representante);
    q->Open();
    // DISTINCT works inside and the count outside, so teams are counted and not members. One team
    // with four members gives one row and QTDE 1, and its code is returned; two teams give QTDE 2
    // and an empty result.
    if (q->IsEmpty() || q->FieldByName(QStringLiteral("QTDE"))->AsInteger() != 1)
        return QString();
    return q->FieldByName(QStringLiteral("CODIGO_EQUIPE_VENDA"))->AsString();
}

// Loads the customer's columns and region and then looks for representatives with a live link to
// the customer that cover this region. It aborts when the customer has no region or no such
// representative exists, so the code after a call may count on both.
void TF_DigitacaoPedidoDetalhe::BuscaRegiaoVendaCliente()
{
    TField *cliente = Campo(QStringLiteral("CODIGO_ENTIDADE_CLIENTE"));
    // The customer's own columns.
    if (!cliente->IsNull() && RegistroAlterado(MainTable) && !sair) {
        // This repeats the loading done in DBEdit4Exit, because that part of the exit runs only
        // when a representative is present, and this method is also used without one.
        Q_Entidade->Close();
        Q_Entidade->ParamByName(QStringLiteral("CODIGO_ENTIDADE"))->SetValue(cliente->Value());
        Q_Entidade->Open();
        Q_Cliente->Close();
        Q_Cliente->ParamByName(QStringLiteral("CODIGO_ENTIDADE"))->SetValue(cliente->Value());
        Q_Cliente->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(Campo(QStringLiteral("CODIGO_EMPRESA"))->Value());
        Q_Cliente->Open();
        Campo(QStringLiteral("CODIGO_CLIENTE"))->SetValue(Q_Cliente->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->Value());
        Campo(QStringLiteral("NOME_CLIENTE"))->SetValue(Q_Cliente->FieldByName(QStringLiteral("NOME"))->Value());
        DadosClienteLista();
        v_UF_Cliente = Q_Cliente->FieldByName(QStringLiteral("UF"))->AsString();
    }
    // The customer's region.
    PreencheRegiaoCliente(true);
    // The customer's live representatives in that region.
    auto q = Consulta(QStringLiteral(
        "SELECT X.*, count(*) OVER () QTDE_AGENTE FROM (\n"
        "  SELECT DISTINCT EC.CODIGO_ENTIDADE, ER.CODIGO_ENTIDADE ENTIDADE_REPRESENTANTE\n"
        "    FROM MIRVO_VEN.ENTIDADE EC\n"
        "    JOIN MIRVO_FIN.CLIENTE C ON C.ID_ENTIDADE = EC.ID_ENTIDADE\n"
        "    JOIN MIRVO_FIN.CLIENTE_REPRESENTANTE CR ON CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE\n"
        "    JOIN MIRVO_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = CR.CODIGO_REPRESENTANTE\n"
        "    JOIN MIRVO_VEN.ENTIDADE ER ON ER.ID_ENTIDADE = R.ID_ENTIDADE\n"
        "    JOIN MIRVO_FIN.REGIAO_REPRESENTANTE RR ON RR.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE\n"
        "    JOIN MIRVO_FIN.REGIAO_VENDA RV ON RV.SEQUENCIAL_REGIAO_VENDA = RR.SEQUENCIAL_REGIAO_VENDA\n"
        "    JOIN MIRVO_FIN.REGIAO_USUARIO RU ON RU.SEQUENCIAL_REGIAO_VENDA = RR.SEQUENCIAL_REGIAO_VENDA\n"
        "   WHERE EC.CODIGO_ENTIDADE = :codigo_entidade AND RR.SEQUENCIAL_REGIAO_VENDA = :regiao_venda\n"
        "     AND ") + kLinkVivo + QStringLiteral(") X"));
    q->ParamByName(QStringLiteral("codigo_entidade"))->SetValue(cliente->Value());
    // The region is the one that PreencheRegiaoCliente has just written, not the one the user may
    // have started with, so that call must stay ahead of this query.
    q->ParamByName(QStringLiteral("regiao_venda"))->SetValue(Campo(QStringLiteral("SEQUENCIAL_REGIAO_VENDA"))->Value());
    q->Open();
    // No representative of the customer in that region.
    if (q->IsEmpty()) {
        MessageDlg(QStringLiteral("Não existe Representante relacionado com este cliente!"), mtWarning, mbOK);
        // The panel takes the focus when the customer field cannot, for instance because it is
        // disabled.
        FocaSePuder(DBEdit4->CanFocus() ? static_cast<TWinControl *>(DBEdit4) : Panel_AgenteCliente);
        Abort();
    }
    // A single representative replaces the typed one.
    if (!DBEdit1->Text().isEmpty() && q->FieldByName(QStringLiteral("QTDE_AGENTE"))->AsInteger() == 1) {
        // QTDE_AGENTE counts distinct representatives: one whose region is shared by three users
        // gives three joined rows but a count of 1. With two or more representatives the field is
        // left as it is, since the choice belongs to the user.
        Campo(QStringLiteral("CODIGO_ENTIDADE_REPRESENTANTE"))->SetValue(q->FieldByName(QStringLiteral("ENTIDADE_REPRESENTANTE"))->Value());
        // The representative's exit must come first, as it sets the CODIGO_REPRESENTANTE that the
        // customer's exit checks. With the representative now filled, that exit does not come back
        // into this method.
        DBEdit1Exit(nullptr);
        DBEdit4Exit(nullptr);
    }
}

// The kind proposed for a new order: the customer's permitted default, else the kind of its last
// invoiced order of the same category and company, else the company's default; 0 when none.
double TF_DigitacaoPedidoDetalhe::buscaEspecieCobrancaPadrao(double sequencialCondicaoPagamento,
                                                             double codigoCategoria, double codigoCliente,
                                                             double codigoEmpresa)
{
    // The sort only prefers the default. When no permitted kind is marked, one of the customer's
    // other permitted kinds is returned, and nothing fixes which one.
    auto q = Consulta(QStringLiteral(
        "SELECT L.ID_ESPECIE_COBRANCA FROM MIRVO_FIN.ESPECIE_COBRANCA_CLIENTE L\n"
        " WHERE L.CODIGO_CLIENTE = :CODIGO_CLIENTE\n"
        "   AND MIRVO_FIN.PKG_ESPECIE_COBRANCA__ESPECIE_COBRANCA_PERMITIDA(L.ID_ESPECIE_COBRANCA, :CONDICAO) = 1\n"
        " ORDER BY coalesce(L.PADRAO, 0) DESC"));
    q->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetAsFloat(codigoCliente);
    q->ParamByName(QStringLiteral("CONDICAO"))->SetAsFloat(sequencialCondicaoPagamento);
    q->Open();
    if (!q->IsEmpty())
        return q->Fields(0)->AsFloat();
    // NULLS LAST is needed because PostgreSQL puts nulls first in a descending sort, and an order
    // without a creation date would otherwise pass as the latest.
    auto u = Consulta(QStringLiteral(
        "SELECT P.ID_ESPECIE_COBRANCA FROM MIRVO_VEN.PEDIDO P\n"
        " WHERE P.CODIGO_CLIENTE = :CODIGO_CLIENTE AND P.SITUACAO = 'F'\n"
        "   AND P.SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA AND P.CODIGO_EMPRESA = :EMPRESA\n"
        " ORDER BY P.DATA_CRIACAO DESC NULLS LAST LIMIT 1"));
    u->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetAsFloat(codigoCliente);
    u->ParamByName(QStringLiteral("CATEGORIA"))->SetAsFloat(codigoCategoria);
    u->ParamByName(QStringLiteral("EMPRESA"))->SetAsFloat(codigoEmpresa);
    u->Open();
    // A last order whose kind is 0 is treated like no order at all, so the search goes on to the
    // company's default.
    const double ultima = u->IsEmpty() ? 0.0 : u->Fields(0)->AsFloat();
    if (ultima != 0)
        return ultima;
    return Numero(BuscaValorCampo(QStringLiteral("MIRVO_VEN.PARAMETROS"), QStringLiteral("ID_ESPECIE_COBRANCA_PADRAO"),
                                  QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa));
}
