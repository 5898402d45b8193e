// The header editor's commercial fields: category, price table, payment condition and payment
// kind (exit checks, the lookups of condition and kind, the condition's editability).
#include "U_DigitacaoPedidoDetalhe.h"
#include "U_DigitacaoPedidoDetalhe_Comum.h"

#include <RotinasBanco.h>
#include <U_PesquisaGlobal5.h>
#include <core/exceptions.h>
#include <ui/dialogs.h>

#include <QLocale>

#include <algorithm>

#include <memory>

namespace {

using detalhe_pedido::Consulta;
using detalhe_pedido::Numero;
using detalhe_pedido::ValoresPesquisa;

// Text of nothing but spaces counts as empty, just like null. A "0" counts as filled, which is why
// DBEdit6Exit tests for that code separately.
bool Preenchido(const QVariant &v) { return !v.isNull() && !v.toString().trimmed().isEmpty(); }

}  // namespace

// Reads the parameter from the list form's open Q_Parametros at each call and keeps no copy, so a
// change there takes effect at the next field exit. Callers compare the number with 0 or 1.
double TF_DigitacaoPedidoDetalhe::ParametroLista(const char *nome) const
{
    return Numero(F_DigitacaoPedido->Q_Parametros->FieldByName(QString::fromLatin1(nome))->Value());
}

// With every field of a new header validated, the first item is added at once. The customer's
// exit runs several field exits in a row; the item editor opens only once for it.
void TF_DigitacaoPedidoDetalhe::IniciaItensAutomatico()
{
    // The field exits in this part set their flag and then call this method, so the order in which
    // the user fills the fields doesn't matter. If the payment condition comes last, the calls
    // from the earlier exits stop here, and the one from DBEdit6Exit gets through.
    if (!(Inserindo() && Agente_OK && Cliente_OK && Categoria_OK && DataEntrega_OK && TabelaPreco_OK
          && CondicaoPagamento_OK && EspeciePagamento_OK && NotaDevolucao_Ok && QuantidadePrevista_OK))
        return;
    // This comes before the tests on the add button, so the bulletin's box and menu entries are
    // brought up to date even when no item is started.
    if (F_DigitacaoPedido->origem == QLatin1String("BO")) {
        // An order re-invoiced from an occurrence bulletin takes its products from the bulletin.
        gbAdicionaItensBO->Show();
        mnuIncluirProdutoBoletim->SetVisible(true);
        mnuIncluirProdutoComposicao->SetVisible(true);
        // The box is locked only for the exact text "Faturado"; with any other situation its
        // controls are passed true.
        HabilitaControles(gbAdicionaItensBO, Campo(QStringLiteral("SITUACAO_PED"))->AsString() != QLatin1String("Faturado"));
    }
    // This method never clears itemIniciadoNaSaidaCliente_. It has to be false when a customer
    // exit begins, or that exit will open no item.
    if (saidaClienteEmCurso_ && itemIniciadoNaSaidaCliente_)
        return;
    // Tested before the flag is set, so a call that finds the button disabled doesn't use up the
    // single item start. A later field exit within the same customer exit can still open the
    // editor.
    if (!B_Adiciona->Enabled())
        return;
    // Set before the click, not after it: should the click lead back into this method, the nested
    // call finds the flag set and returns instead of opening a second item.
    if (saidaClienteEmCurso_)
        itemIniciadoNaSaidaCliente_ = true;
    B_Adiciona->Click();
}

// One fixed country code switches on three things together: the currency index, the second price
// table query in DBEdit5Exit and the reserved invoice number panel. A change to the comparison
// affects them all.
bool TF_DigitacaoPedidoDetalhe::PaisIndiceDolar()
{
    return Numero(ValorConfiguracao(QStringLiteral("CODIGO_PAIS_EMPRESA"))) == 5860;
}

// A column matches by its bound field or by the end of its own name, so one bound elsewhere but
// named with the ending PRECO_MINIMO is switched too. Columns that match neither way keep their
// visibility.
void TF_DigitacaoPedidoDetalhe::MostraColunasVariacao(bool visiveis)
{
    // The item part names its columns after these fields even where it binds another one.
    for (int i = 0; i < cxGridItensDBTableView1->ColumnCount(); ++i) {
        TcxGridDBColumn *c = cxGridItensDBTableView1->Columns(i);
        for (const QLatin1String campo : {QLatin1String("UNIDADES_VENDIDAS"), QLatin1String("PRECO_MINIMO")})
            if (c->FieldName() == campo || c->Name().endsWith(campo))
                c->SetVisible(visiveis);
    }
}

// ---- currency index, reserved invoice number, header rows ------------------------------------------

void TF_DigitacaoPedidoDetalhe::ValidaIndiceDolar()
{
    // For other countries CodigoIndiceDolar is left at the value it had, not set to zero.
    if (!PaisIndiceDolar())
        return;
    auto q = Consulta(QStringLiteral(
        "SELECT coalesce(T.CODIGO_INDICE, 0) FROM MIRVO_VEN.TABELA_PRECO T\n"
        " WHERE T.NUMERO_TABELA = :NUMERO_TABELA AND T.CODIGO_EMPRESA = :CODIGO_EMPRESA"));
    // The table number comes from the header, but the company comes from the list form's Q_Empresa
    // and not from the header's own CODIGO_EMPRESA. DBEdit5Exit pairs them the same way when it
    // sets the same index.
    q->ParamByName(QStringLiteral("NUMERO_TABELA"))->SetValue(Campo(QStringLiteral("NUMERO_TABELA"))->Value());
    q->ParamByName(QStringLiteral("CODIGO_EMPRESA"))
        ->SetValue(F_DigitacaoPedido->Q_Empresa->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value());
    q->Open();
    // Zero stands for "no index" in both cases: no such table for the company, or a table whose
    // index is null, which the coalesce turns into 0.
    CodigoIndiceDolar = q->IsEmpty() ? 0 : q->Fields(0)->AsFloat();
}

void TF_DigitacaoPedidoDetalhe::UtilizaNumeracaoNFReservada()
{
    if (!PaisIndiceDolar())
        return;
    // The choice belongs to the category, so this has to run again whenever the category changes.
    // Only a value of 1 shows the panel, and AjustaPaineisCabecalho must follow, since it lays out
    // by what is visible.
    const QVariant usa = BuscaValorCampo(QStringLiteral("MIRVO_VEN.CATEGORIA_PEDIDO"),
                                         QStringLiteral("UTILIZA_NUMERACAO_NF_RESERVADA"),
                                         QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"),
                                         Campo(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"))->Value());
    pnlNumeroReservado->SetVisible(Numero(usa) == 1);
}

// The left rows (team, agent and customer, delivery date with the section, return note) stack
// under the order line; the commercial fields, then the reserved number and the loading order,
// on the right. The header is as high as the taller side, so no row is clipped and no gap stays.
void TF_DigitacaoPedidoDetalhe::AjustaPaineisCabecalho()
{
    constexpr int linhaPedido = 24;
    // Each side keeps a running height that starts below the order line. With two visible left
    // rows 30 and 24 high, their tops are 24 and 54 and the left side ends at 78. A right panel 60
    // high ends at 84, so the header becomes 88 with the margin of 4.
    int esquerda = linhaPedido;
    for (TPanel *p : {Panel_EquipeVenda, Panel_AgenteCliente, pnlDataEntrega, pnlNotaDevolucao}) {
        // A hidden row takes no space and keeps its old top, so any code that shows or hides one
        // of these panels must run this method afterwards.
        if (!p->Visible())
            continue;
        p->SetTop(esquerda);
        esquerda += p->Height();
    }
    Panel_Categoria_Tabela_Condi_Esp->SetTop(linhaPedido);
    int direita = linhaPedido + Panel_Categoria_Tabela_Condi_Esp->Height();
    // These two panels share one row, so both get the same top and the row is as high as the
    // taller of them. If only one is visible, the height of the other still counts.
    if (pnlNumeroReservado->Visible() || pnlOrdem->Visible()) {
        pnlNumeroReservado->SetTop(direita);
        pnlOrdem->SetTop(direita);
        direita += std::max(pnlNumeroReservado->Height(), pnlOrdem->Height());
    }
    Panel_Cabecalho->SetHeight(std::max(esquerda, direita) + 4);
}

// ---- category --------------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::DBEdit3Exit(TObject *)
{
    TField *categoria = Campo(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"));
    if (categoria->IsNull()) {
        // The description is cleared only when EmEdicao() holds, so leaving an empty field while
        // just viewing an order changes nothing.
        if (EmEdicao())
            Campo(QStringLiteral("DESCRICAO_CATEGORIA"))->SetValue(QVariant());
        return;
    }
    // A zero category or an unchanged record skips the queries and leaves the flags as they are.
    // The reserved number and the header layout after this block are still refreshed, so the
    // header looks right when an existing order is viewed.
    if (Numero(categoria->Value()) != 0 && RegistroAlterado(MainTable)) {
        HabilitaRemessaPorContaOrdem();
        // Written before the category is checked against the customer or representative, so it is
        // already in place when a refusal is reported. A null ATIVA counts as active, here and in
        // the queries below.
        Campo(QStringLiteral("DESCRICAO_CATEGORIA"))->SetValue(
            BuscaValorCampo(QStringLiteral("MIRVO_VEN.CATEGORIA_PEDIDO"), QStringLiteral("DESCRICAO"),
                            QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"), categoria->Value(),
                            QStringLiteral("coalesce(ATIVA, 'S') IN ('1', 'S')"))
                .toString());
        // Both queries return the same columns in the same order and use the same :PEDIDO
        // parameter. The UNION below depends on that, so a column added to one must be added to
        // the other.
        const QString rep = QStringLiteral(
            "SELECT CP.SEQUENCIAL_CATEGORIA_PEDIDO, CP.FATURAMENTO_PRODUTO_FALTA FROM MIRVO_VEN.CATEGORIA_PEDIDO CP\n"
            "  JOIN MIRVO_VEN.CATEGORIA_PEDIDO_REPRESENTANTE L ON L.SEQUENCIAL_CATEGORIA_PEDIDO = CP.SEQUENCIAL_CATEGORIA_PEDIDO\n"
            " WHERE L.CODIGO_REPRESENTANTE = :REPRESENTANTE AND CP.SEQUENCIAL_CATEGORIA_PEDIDO = :PEDIDO\n"
            "   AND coalesce(CP.ATIVA, 'S') IN ('1', 'S')");
        const QString cli = QStringLiteral(
            "SELECT CP.SEQUENCIAL_CATEGORIA_PEDIDO, CP.FATURAMENTO_PRODUTO_FALTA FROM MIRVO_VEN.CATEGORIA_PEDIDO CP\n"
            "  JOIN MIRVO_VEN.CATEGORIA_PEDIDO_CLIENTE L ON L.SEQUENCIAL_CATEGORIA_PEDIDO = CP.SEQUENCIAL_CATEGORIA_PEDIDO\n"
            " WHERE L.CODIGO_CLIENTE = :CLIENTE AND CP.SEQUENCIAL_CATEGORIA_PEDIDO = :PEDIDO\n"
            "   AND coalesce(CP.ATIVA, 'S') IN ('1', 'S')");
        // 0 checks the representative's categories, 1 the customer's, and any other value accepts
        // either link. With 2, a category linked only to the customer passes, and one linked to
        // both still gives a single row, because UNION drops duplicates.
        const QString sql = vFiltroCategoriaVenda == 0 ? rep
                            : vFiltroCategoriaVenda == 1 ? cli
                                                         : rep + QStringLiteral("\nUNION\n") + cli;
        auto q = Consulta(sql);
        q->ParamByName(QStringLiteral("PEDIDO"))->SetValue(categoria->Value());
        // The parameters set must match the text chosen above: with 0 there is no :CLIENTE, with 1
        // there is no :REPRESENTANTE, and the union needs both.
        if (vFiltroCategoriaVenda != 1)
            q->ParamByName(QStringLiteral("REPRESENTANTE"))->SetValue(Campo(QStringLiteral("CODIGO_REPRESENTANTE"))->Value());
        if (vFiltroCategoriaVenda != 0)
            q->ParamByName(QStringLiteral("CLIENTE"))->SetValue(Campo(QStringLiteral("CODIGO_CLIENTE"))->Value());
        q->Open();
        Categoria_OK = !q->IsEmpty();
        AtualizaCreditoCliente();
        // Both halves of the union read this flag from the category itself, not from the link, so
        // the first row is enough.
        const bool faltas = !q->IsEmpty() && q->FieldByName(QStringLiteral("FATURAMENTO_PRODUTO_FALTA"))->AsInteger() == 1;
        // A category that invoices missing products needs a return note. Its NotaDevolucao_Ok =
        // false keeps IniciaItensAutomatico from starting an item until the note has been
        // accepted. For other categories the note is cleared and counts as accepted, so it can't
        // hold the order back.
        if (!faltas) {
            Campo(QStringLiteral("NOTA_DEVOLUCAO"))->SetValue(QVariant());
            pnlNotaDevolucao->Hide();
            NotaDevolucao_Ok = true;
        } else {
            pnlNotaDevolucao->Show();
            NotaDevolucao_Ok = false;
        }
        if (!Categoria_OK) {
            MessageDlg(QStringLiteral("Categoria não localizada! Verifique se a Categoria pertence a este Cliente ou "
                                      "Representante, ou se está ativa!"),
                       mtWarning, mbOK);
            // The focus has to move before Abort(), which leaves the method at once. Nothing below
            // it runs for a refused category: no item flags are read and no item is started.
            FocaSePuder(DBEdit3);
            Abort();
        }
        // Per-category flags the item part reads.
        auto c = Consulta(QStringLiteral(
            "SELECT INFORMAR_QTDE_AUX_MOV_ESTOQUE, UTILIZA_COTA_ESTOQUE FROM MIRVO_VEN.CATEGORIA_PEDIDO\n"
            " WHERE SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA"));
        c->ParamByName(QStringLiteral("CATEGORIA"))->SetValue(categoria->Value());
        c->Open();
        // The auxiliary quantity applies only under METODO_M. A category with 1 in this column
        // still gives 0 under another calculation method.
        vExigeInfQtdeAuxiliar = !c->IsEmpty() && F_DigitacaoPedido->vCalculoFaturamento == QLatin1String("METODO_M")
                                    ? c->Fields(0)->AsInteger()
                                    : 0;
        vValidarCotaEstoqueComercial = !c->IsEmpty() && c->Fields(1)->AsInteger() == 1;
        // The consultation box is optional, so an error while checking it only hides the box.
        // Without the catch, the exception would leave the exit before the items and the layout
        // are handled.
        try {
            gbConsultaSefaz->SetVisible(ativaConsultaSEFAZ());
        } catch (const std::exception &) {
            gbConsultaSefaz->Hide();
        }
        // Kept after the category's flags are loaded, because this call may open the item editor,
        // and the item part relies on them.
        IniciaItensAutomatico();
    }
    // This may show or hide the reserved number panel, so it has to run before the header is
    // measured in the next call.
    UtilizaNumeracaoNFReservada();
    AjustaPaineisCabecalho();
    // With this parameter at 1 the payment kind is worked out from condition, category, customer
    // and company, so a changed category means working it out again.
    if (ParametroLista("BUSCA_ESPECIE_COBRANCA_VENDA") == 1 && RegistroAlterado(MainTable)) {
        const double especie = buscaEspecieCobrancaPadrao(
            Numero(Campo(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"))->Value()), Numero(categoria->Value()),
            Numero(Campo(QStringLiteral("CODIGO_CLIENTE"))->Value()), Numero(Campo(QStringLiteral("CODIGO_EMPRESA"))->Value()));
        Campo(QStringLiteral("ID_ESPECIE_COBRANCA"))->SetValue(especie);
        Campo(QStringLiteral("DESCRICAO_ESPECIE_COBRANCA"))->SetValue(
            BuscaValorCampo(QStringLiteral("MIRVO_FIN.ESPECIE_COBRANCA"), QStringLiteral("DESCRICAO"),
                            QStringLiteral("ID_ESPECIE_COBRANCA"), especie));
        // The kind is derived here and not chosen, so typing and the button are both shut off.
        // B_EspeciePagamentoClick also returns at once while the parameter isn't 0.
        DBEdit11->SetReadOnly(true);
        B_EspeciePagamento->SetEnabled(false);
    }
}

// ---- price table -----------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::DBEdit5Exit(TObject *)
{
    TField *tabela = Campo(QStringLiteral("NUMERO_TABELA"));
    if (tabela->IsNull()) {
        if (EmEdicao())
            Campo(QStringLiteral("DESCRICAO_TABELA_PRECO"))->SetValue(QVariant());
        return;
    }
    // The checks below run only for a real table number on a changed record; TabelaPreco_OK keeps
    // its value otherwise.
    if (Numero(tabela->Value()) == 0 || !RegistroAlterado(MainTable))
        return;
    // Blocked table.
    auto b = Consulta(QStringLiteral(
        "SELECT O.SITUACAO FROM MIRVO_VEN.OCORRENCIA_TABELA_PRECO O\n"
        "  JOIN MIRVO_VEN.TABELA_PRECO T ON T.SEQUENCIAL_TABELA_PRECO = O.SEQUENCIAL_TABELA_PRECO\n"
        " WHERE T.NUMERO_TABELA = :NUMERO_TABELA ORDER BY O.DATA DESC NULLS LAST LIMIT 1"));
    b->ParamByName(QStringLiteral("NUMERO_TABELA"))->SetValue(tabela->Value());
    b->Open();
    // Only the latest dated occurrence decides, since undated ones sort last. A table marked "B"
    // in one occurrence and given another situation in a later one can be used again, and a table
    // without occurrences isn't blocked.
    if (!b->IsEmpty() && b->Fields(0)->AsString() == QLatin1String("B")) {
        MessageDlg(QStringLiteral("Não é possível realizar esta operação com uma Tabela Bloqueada!"), mtWarning, mbOK);
        FocaSePuder(DBEdit5);
        Abort();
    }
    // The customer's tables, or the representative's while the customer has none.
    const bool descentralizada = ParametroLista("TABELA_PRECO_DESCENTRALIZADA") == 1;
    // The company condition and its parameter go together: the same test adds the text here and
    // sets :CODIGO_EMPRESA below. If only one of them were changed, text and parameters would no
    // longer match.
    const QString empresa = descentralizada ? QStringLiteral(" AND T.CODIGO_EMPRESA = :CODIGO_EMPRESA") : QString();
    // One link to any table is enough to shut out the representative's tables. If the customer has
    // tables 10 and 12 and the representative has 15, then 15 is refused. For a customer with no
    // links at all, 15 is accepted.
    auto q = Consulta(QStringLiteral(
        "SELECT T.NUMERO_TABELA, T.TIPO_PRECO, coalesce(T.TIPO_QTDE_NEGOCIADA, 'I') TIPO_QTDE_NEGOCIADA,\n"
        "       coalesce(T.VARIACAO_UNIDADE_VENDIDA, 0) VARIACAO_UNIDADE_VENDIDA, T.DESCRICAO\n"
        "  FROM MIRVO_VEN.TABELA_PRECO T\n"
        " WHERE T.NUMERO_TABELA = :NUMERO_TABELA") + empresa + QStringLiteral(
        "\n   AND ((NOT EXISTS (SELECT 1 FROM MIRVO_FIN.CLIENTE_TABELA_PRECO C WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE)\n"
        "         AND EXISTS (SELECT 1 FROM MIRVO_VEN.TABELA_PRECO_REPRESENTANTE R\n"
        "                      WHERE R.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO\n"
        "                        AND R.CODIGO_REPRESENTANTE = :REPRESENTANTE))\n"
        "        OR EXISTS (SELECT 1 FROM MIRVO_FIN.CLIENTE_TABELA_PRECO C\n"
        "                    WHERE C.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO\n"
        "                      AND C.CODIGO_CLIENTE = :CODIGO_CLIENTE))"));
    q->ParamByName(QStringLiteral("NUMERO_TABELA"))->SetValue(tabela->Value());
    q->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetValue(Campo(QStringLiteral("CODIGO_CLIENTE"))->Value());
    q->ParamByName(QStringLiteral("REPRESENTANTE"))->SetValue(Campo(QStringLiteral("CODIGO_REPRESENTANTE"))->Value());
    if (descentralizada)
        q->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(Campo(QStringLiteral("CODIGO_EMPRESA"))->Value());
    q->Open();
    if (q->IsEmpty()) {
        MessageDlg(QStringLiteral("Essa Tabela de Preço não pertence ao Cliente ou ao Representante!"), mtWarning, mbOK);
        FocaSePuder(DBEdit5);
        Abort();
    }
    // The table's kind of price and negotiated quantity go into the header and the list's flags.
    auto aplica = [this](TQuery *t) {
        // Columns are read by name because this runs on two queries that list them in a different
        // order. A query passed in must return all three of the table's settings.
        const QString tipo = t->FieldByName(QStringLiteral("TIPO_QTDE_NEGOCIADA"))->AsString();
        const int variacao = t->FieldByName(QStringLiteral("VARIACAO_UNIDADE_VENDIDA"))->AsInteger();
        // At most one of the two flags is true. With variation 1, "P" sets the first and "I" the
        // second, and a null type has already become "I" in the query. With variation 0 both are
        // false, which also clears what an earlier table had set.
        F_DigitacaoPedido->vExibirQtdeNegociadaMixProduto = tipo == QLatin1String("P") && variacao == 1;
        F_DigitacaoPedido->vQtdeNegociadaPorItem = tipo == QLatin1String("I") && variacao == 1;
        Campo(QStringLiteral("TIPO_PRECO"))->SetValue(t->FieldByName(QStringLiteral("TIPO_PRECO"))->Value());
        Campo(QStringLiteral("VARIACAO_UNIDADE_VENDIDA"))->SetValue(variacao);
        Campo(QStringLiteral("TIPO_QTDE_NEGOCIADA"))->SetValue(tipo);
        // The columns appear for any variation above 0, while the flags above need exactly 1. A
        // variation of 2 shows the columns but leaves both flags false.
        MostraColunasVariacao(variacao > 0);
    };
    // Applied before the country is looked at, so these values remain if the company's own table
    // isn't found below.
    aplica(q.get());
    Campo(QStringLiteral("DESCRICAO_TABELA_PRECO"))->SetValue(q->FieldByName(QStringLiteral("DESCRICAO"))->Value());
    if (PaisIndiceDolar()) {
        // Abroad the company's table carries the currency its prices are in.
        auto d = Consulta(QStringLiteral(
            "SELECT T.DESCRICAO, T.TIPO_PRECO, coalesce(T.TIPO_QTDE_NEGOCIADA, 'I') TIPO_QTDE_NEGOCIADA,\n"
            "       coalesce(T.VARIACAO_UNIDADE_VENDIDA, 0) VARIACAO_UNIDADE_VENDIDA,\n"
            "       I.CODIGO_INDICE, I.DESCRICAO DESCRICAO_INDICE\n"
            "  FROM MIRVO_VEN.TABELA_PRECO T JOIN MIRVO_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE\n"
            " WHERE T.NUMERO_TABELA = :NUMERO_TABELA AND T.CODIGO_EMPRESA = :CODIGO_EMPRESA"));
        d->ParamByName(QStringLiteral("NUMERO_TABELA"))->SetValue(tabela->Value());
        d->ParamByName(QStringLiteral("CODIGO_EMPRESA"))
            ->SetValue(F_DigitacaoPedido->Q_Empresa->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value());
        d->Open();
        CodigoIndiceDolar = d->IsEmpty() ? 0 : d->FieldByName(QStringLiteral("CODIGO_INDICE"))->AsFloat();
        // The join drops a table without a currency index. In that case the index is 0 and the
        // values from the first query stay. Otherwise the company's row replaces them, and a table
        // "Varejo" with index "Dólar" is shown as "Varejo - Dólar".
        if (!d->IsEmpty()) {
            Campo(QStringLiteral("DESCRICAO_TABELA_PRECO"))->SetValue(
                d->FieldByName(QStringLiteral("DESCRICAO"))->AsString() + QStringLiteral(" - ")
                + d->FieldByName(QStringLiteral("DESCRICAO_INDICE"))->AsString());
            aplica(d.get());
        }
    }
    // Reached only when no check has aborted. It must be set before IniciaItensAutomatico, which
    // tests it.
    TabelaPreco_OK = true;
    HabilitaQtdeNegociadaMixProduto();
    IniciaItensAutomatico();
}

// ---- payment condition -----------------------------------------------------------------------------

namespace {
// The condition fits the price table: by its conditions ('CA'), its item prices ('CO') or any ('UN').
const QString kCondicaoDaTabela = QStringLiteral(
    "(EXISTS (SELECT 1 FROM MIRVO_VEN.TABELA_PRECO T JOIN MIRVO_VEN.TABELA_PRECO_CONDICAO TC\n"
    "           ON TC.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO\n"
    "         WHERE T.TIPO_PRECO = 'CA' AND T.NUMERO_TABELA = :NUMERO_TABELA\n"
    "           AND TC.SEQUENCIAL_CONDICAO_PAGAMENTO = CP.SEQUENCIAL_CONDICAO_PAGAMENTO)\n"
    " OR EXISTS (SELECT 1 FROM MIRVO_VEN.TABELA_PRECO T JOIN MIRVO_VEN.ITEM_PRECO IP\n"
    "           ON IP.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO\n"
    "         WHERE T.TIPO_PRECO = 'CO' AND T.NUMERO_TABELA = :NUMERO_TABELA\n"
    "           AND IP.SEQUENCIAL_CONDICAO_PAGAMENTO = CP.SEQUENCIAL_CONDICAO_PAGAMENTO)\n"
    " OR EXISTS (SELECT 1 FROM MIRVO_VEN.TABELA_PRECO T WHERE T.TIPO_PRECO = 'UN' AND T.NUMERO_TABELA = :NUMERO_TABELA))");
}  // namespace

void TF_DigitacaoPedidoDetalhe::DBEdit6Exit(TObject *)
{
    TField *codigo = Campo(QStringLiteral("CODIGO_CONDICAO_PAGAMENTO"));
    // The code is text, so blanks are tested along with null. Clearing it also clears the internal
    // key, or the payment kind would go on being checked against the condition that was removed.
    if (!Preenchido(codigo->Value())) {
        if (EmEdicao()) {
            Campo(QStringLiteral("DESCRICAO_CONDICAO_PAGAMENTO"))->SetValue(QVariant());
            Campo(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"))->SetValue(QVariant());
        }
        return;
    }
    if (codigo->AsString().trimmed() == QLatin1String("0") || !RegistroAlterado(MainTable))
        return;
    auto c = Consulta(QStringLiteral(
        "SELECT DESCRICAO, SEQUENCIAL_CONDICAO_PAGAMENTO FROM MIRVO_VEN.CONDICAO_PAGAMENTO\n"
        " WHERE CODIGO_CONDICAO_PAGAMENTO = :CODIGO"));
    c->ParamByName(QStringLiteral("CODIGO"))->SetAsString(codigo->AsString());
    c->Open();
    Campo(QStringLiteral("DESCRICAO_CONDICAO_PAGAMENTO"))->SetValue(c->IsEmpty() ? QVariant() : c->Fields(0)->Value());
    // The header takes the new key before any check. An unknown code leaves it null, no row can
    // equal null in the next query, its count is 0, and the user is told that the condition isn't
    // authorized.
    Campo(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"))->SetValue(c->IsEmpty() ? QVariant() : c->Fields(1)->Value());
    const QVariant sequencial = Campo(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"))->Value();

    // The customer is authorized through their situation, not directly. A link without a company
    // holds for every company, and a condition needs at least one instalment to be counted at all.
    auto a = Consulta(QStringLiteral(
        "SELECT count(*) FROM MIRVO_FIN.CONDICAO_SITUACAO CS\n"
        "  JOIN MIRVO_FIN.CLIENTE C ON C.SEQUENCIAL_SITUACAO_CLIENTE = CS.SEQUENCIAL_SITUACAO_CLIENTE\n"
        " WHERE CS.SEQUENCIAL_CONDICAO_PAGAMENTO = :CONDICAO AND C.CODIGO_CLIENTE = :CLIENTE\n"
        "   AND (CS.CODIGO_EMPRESA IS NULL OR CS.CODIGO_EMPRESA = :EMPRESA)\n"
        "   AND EXISTS (SELECT 1 FROM MIRVO_VEN.PARCELA_CONDICAO PC\n"
        "                WHERE PC.SEQUENCIAL_CONDICAO_PAGAMENTO = CS.SEQUENCIAL_CONDICAO_PAGAMENTO)"));
    a->ParamByName(QStringLiteral("CONDICAO"))->SetValue(sequencial);
    a->ParamByName(QStringLiteral("CLIENTE"))->SetValue(Campo(QStringLiteral("CODIGO_CLIENTE"))->Value());
    a->ParamByName(QStringLiteral("EMPRESA"))->SetValue(Campo(QStringLiteral("CODIGO_EMPRESA"))->Value());
    a->Open();
    // A count returns one row even when nothing matches, so the first field can be read without
    // testing for an empty result. The other counts in these checks rely on the same thing.
    if (a->Fields(0)->AsInteger() == 0) {
        MessageDlg(QStringLiteral("Esta Condição de Pagamento não é autorizada para este Cliente!"), mtError, mbOK);
        Abort();
    }
    auto p = Consulta(QStringLiteral(
        "SELECT count(*) FROM MIRVO_VEN.PARCELA_CONDICAO PC JOIN MIRVO_VEN.CONDICAO_PAGAMENTO CP\n"
        "    ON CP.SEQUENCIAL_CONDICAO_PAGAMENTO = PC.SEQUENCIAL_CONDICAO_PAGAMENTO\n"
        " WHERE CP.CODIGO_CONDICAO_PAGAMENTO = :CODIGO"));
    p->ParamByName(QStringLiteral("CODIGO"))->SetAsString(codigo->AsString());
    p->Open();
    if (p->Fields(0)->AsInteger() == 0) {
        MessageDlg(QStringLiteral("Esta Condição de Pagamento não possui parcelas cadastradas !"), mtWarning, mbOK);
        Abort();
    }
    // The appended condition refers to the alias CP and the parameter :NUMERO_TABELA, so both must
    // exist here. The lookup uses the same text, which keeps what it offers in line with what this
    // check accepts.
    auto t = Consulta(QStringLiteral("SELECT count(*) FROM MIRVO_VEN.CONDICAO_PAGAMENTO CP\n"
                                     " WHERE CP.SEQUENCIAL_CONDICAO_PAGAMENTO = :CONDICAO AND ")
                      + kCondicaoDaTabela);
    t->ParamByName(QStringLiteral("CONDICAO"))->SetValue(sequencial);
    t->ParamByName(QStringLiteral("NUMERO_TABELA"))->SetValue(Campo(QStringLiteral("NUMERO_TABELA"))->Value());
    t->Open();
    if (t->Fields(0)->AsInteger() == 0) {
        MessageDlg(QStringLiteral("Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !"),
                   mtWarning, mbOK);
        Abort();
    }
    // All three counts were above zero by now, as a failed one leaves through Abort(). The flag
    // goes first because the next call tests it.
    CondicaoPagamento_OK = true;
    IniciaItensAutomatico();
    Visualiza_Descontos();
    AtualizaCreditoCliente();
}

// Counts the rows in the database, so an item that hasn't been written there yet isn't included.
double TF_DigitacaoPedidoDetalhe::QuantidadeItensPedido(double seqPedido)
{
    auto q = Consulta(QStringLiteral(
        "/*PRG#4189*/ SELECT count(*) FROM MIRVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"));
    q->ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->SetAsFloat(seqPedido);
    q->Open();
    return q->Fields(0)->AsFloat();
}

// The condition can be changed only while the order has no items; tables of type 'CO' even tie
// item prices to it. The state is worked out once per call, so it has to be called again after the
// first item is added or the last one removed.
void TF_DigitacaoPedidoDetalhe::HabilitaCondicaoPagamento()
{
    EstadoCampo(DBEdit6, B_CondicaoPagamento,
                QuantidadeItensPedido(Numero(Campo(QStringLiteral("SEQUENCIAL_PEDIDO"))->Value())) == 0);
}

void TF_DigitacaoPedidoDetalhe::B_CondicaoPagamentoClick(TObject *)
{
    // Moving the focus first lets the exit of the field being left run, so its checks are done
    // before the customer, company and table are read for the search.
    DBEdit6->SetFocus();
    // These are the conditions DBEdit6Exit checks, put into one query, so a listed condition
    // should pass the exit. DISTINCT is needed because a condition linked once for every company
    // and once for this one would be listed twice.
    const QString sql = QStringLiteral(
        "SELECT DISTINCT CP.DESCRICAO \"Descrição\", CP.CODIGO_CONDICAO_PAGAMENTO \"Código\"\n"
        "  FROM MIRVO_VEN.CONDICAO_PAGAMENTO CP\n"
        "  JOIN MIRVO_FIN.CONDICAO_SITUACAO CS ON CS.SEQUENCIAL_CONDICAO_PAGAMENTO = CP.SEQUENCIAL_CONDICAO_PAGAMENTO\n"
        "  JOIN MIRVO_FIN.CLIENTE C ON C.SEQUENCIAL_SITUACAO_CLIENTE = CS.SEQUENCIAL_SITUACAO_CLIENTE\n"
        " WHERE C.CODIGO_CLIENTE = :CLIENTE AND (CS.CODIGO_EMPRESA IS NULL OR CS.CODIGO_EMPRESA = :EMPRESA)\n"
        "   AND EXISTS (SELECT 1 FROM MIRVO_VEN.PARCELA_CONDICAO PC\n"
        "                WHERE PC.SEQUENCIAL_CONDICAO_PAGAMENTO = CP.SEQUENCIAL_CONDICAO_PAGAMENTO)\n   AND ")
        + kCondicaoDaTabela;
    auto numero = [this](const char *c) { return Numero(Campo(QString::fromLatin1(c))->Value()); };
    const QVariant escolha = F_PesquisaGlobal5->Open(
        sql,
        ValoresPesquisa({{"CLIENTE", numero("CODIGO_CLIENTE")},
                         {"EMPRESA", numero("CODIGO_EMPRESA")},
                         {"NUMERO_TABELA", numero("NUMERO_TABELA")}}),
        2, 1, 3, pgWordSearch, QString());
    // A null choice means nothing was picked, and the header stays as it was.
    if (escolha.isNull())
        return;
    Campo(QStringLiteral("CODIGO_CONDICAO_PAGAMENTO"))->SetValue(escolha.toString());
    // Called directly so that a picked code gets the same checks and fills the same fields as a
    // typed one.
    DBEdit6Exit(DBEdit6);
}

// ---- payment kind ----------------------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::DBEdit11Exit(TObject *)
{
    TField *especie = Campo(QStringLiteral("ID_ESPECIE_COBRANCA"));
    if (especie->IsNull()) {
        if (EmEdicao())
            for (const char *c : {"DESCRICAO_ESPECIE_COBRANCA", "TIPO_ESPECIE_COBRANCA", "DESCR_VALOR_MIN_PARCELA"})
                Campo(QString::fromLatin1(c))->SetValue(QVariant());
        return;
    }
    if (Numero(especie->Value()) == 0 || !RegistroAlterado(MainTable))
        return;
    // The kind can be tested against a condition only once one is chosen. Without it this whole
    // block is skipped, including the copy of description and type.
    if (Numero(Campo(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"))->Value()) > 0) {
        auto q = Consulta(QStringLiteral(
            "SELECT DESCRICAO, TIPO, VALIDA_MINIMO_PARCELAS, VALOR_MINIMO_PARCELA FROM MIRVO_FIN.ESPECIE_COBRANCA\n"
            " WHERE ID_ESPECIE_COBRANCA = :ESPECIE\n"
            "   AND MIRVO_FIN.PKG_ESPECIE_COBRANCA__ESPECIE_COBRANCA_PERMITIDA(ID_ESPECIE_COBRANCA, :CONDICAO) = 1"));
        q->ParamByName(QStringLiteral("ESPECIE"))->SetValue(especie->Value());
        q->ParamByName(QStringLiteral("CONDICAO"))->SetValue(Campo(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"))->Value());
        q->Open();
        // An unknown kind and one not permitted for the condition both give no row, so one message
        // covers the two. The old texts are cleared before Abort(), since nothing after it runs.
        if (q->IsEmpty()) {
            MessageDlg(QStringLiteral("Essa Espécie Cobrança não localizada ou não permitida para a Condição de Pagamento!"),
                       mtWarning, mbOK);
            Campo(QStringLiteral("DESCRICAO_ESPECIE_COBRANCA"))->SetValue(QVariant());
            Campo(QStringLiteral("DESCR_VALOR_MIN_PARCELA"))->SetValue(QVariant());
            Abort();
        }
        CopiaEspecie(especie->Value(), q->Fields(0)->AsString(), q->Fields(1)->AsString());
    }
    // The link to the customer or representative is checked only when the user picks the kind.
    // When it is derived from the category, this check doesn't apply.
    if (ParametroLista("BUSCA_ESPECIE_COBRANCA_VENDA") == 0) {
        const bool doCliente = especie_pagamento_cliente != 0;
        auto q = Consulta(doCliente ? QStringLiteral("SELECT count(*) FROM MIRVO_FIN.ESPECIE_COBRANCA_CLIENTE"
                                                     " WHERE CODIGO_CLIENTE = :CHAVE AND ID_ESPECIE_COBRANCA = :ESPECIE")
                                    : QStringLiteral("SELECT count(*) FROM MIRVO_FIN.ESPECIE_COBRANCA_REPRES"
                                                     " WHERE CODIGO_REPRESENTANTE = :CHAVE AND ID_ESPECIE_COBRANCA = :ESPECIE"));
        // Both texts call their key :CHAVE, so the field chosen here must follow the same switch
        // as the text: customer code for the customer's kinds, representative code for the others.
        q->ParamByName(QStringLiteral("CHAVE"))->SetValue(
            Campo(doCliente ? QStringLiteral("CODIGO_CLIENTE") : QStringLiteral("CODIGO_REPRESENTANTE"))->Value());
        q->ParamByName(QStringLiteral("ESPECIE"))->SetValue(especie->Value());
        q->Open();
        if (q->Fields(0)->AsInteger() == 0) {
            MessageDlg(doCliente ? QStringLiteral("Essa Espécie Cobrança não é autorizada para este Cliente!")
                                 : QStringLiteral("Essa Espécie Cobrança não é deste Representante!"),
                       mtWarning, mbOK);
            Abort();
        }
    }
    EspeciePagamento_OK = true;
    // "CT" is the credit card type, as the list in B_EspeciePagamentoClick also shows it. The
    // payment situation panel is for cards only, so changing to another kind hides it.
    const bool cartao = Campo(QStringLiteral("TIPO_ESPECIE_COBRANCA"))->AsString() == QLatin1String("CT");
    pnlSituacaoPagamento->SetVisible(cartao);
    if (cartao && EmEdicao()) {
        // FindField gives null when the dataset has no such field, where FieldByName would raise
        // an error. The starting text goes only into an empty situation, so one already recorded
        // isn't overwritten.
        if (TField *situacao = MainTable->FindField(QStringLiteral("DESCRICAO_CARTAO_SITUACAO")))
            if (situacao->IsNull())
                situacao->SetValue(QStringLiteral("Aguardando geração do link."));
    }
    AjustaPainelCredito();
    IniciaItensAutomatico();
    FocaSePuder(CheckBox1);
}

void TF_DigitacaoPedidoDetalhe::B_EspeciePagamentoClick(TObject *)
{
    if (ParametroLista("BUSCA_ESPECIE_COBRANCA_VENDA") != 0)
        return;
    DBEdit11->SetFocus();
    const bool doCliente = especie_pagamento_cliente != 0;
    // This fragment follows a JOIN and already contains the WHERE, so the text added after it has
    // to continue with AND.
    const QString tabela = doCliente ? QStringLiteral("MIRVO_FIN.ESPECIE_COBRANCA_CLIENTE L ON L.ID_ESPECIE_COBRANCA = "
                                                      "E.ID_ESPECIE_COBRANCA WHERE L.CODIGO_CLIENTE = :CHAVE")
                                     : QStringLiteral("MIRVO_FIN.ESPECIE_COBRANCA_REPRES L ON L.ID_ESPECIE_COBRANCA = "
                                                      "E.ID_ESPECIE_COBRANCA WHERE L.CODIGO_REPRESENTANTE = :CHAVE");
    const TParams valores = ValoresPesquisa(
        {{"CHAVE", Numero(Campo(doCliente ? QStringLiteral("CODIGO_CLIENTE") : QStringLiteral("CODIGO_REPRESENTANTE"))->Value())},
         {"CONDICAO", Numero(Campo(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"))->Value())}});
    // A type without a translation appears as its own code, through the ELSE. The second column is
    // the key, the value DBEdit11Exit checks.
    const QString sql = QStringLiteral(
        "SELECT DISTINCT E.DESCRICAO \"Descrição\", E.ID_ESPECIE_COBRANCA \"Código\",\n"
        "       CASE E.TIPO WHEN 'CO' THEN 'Cobrança' WHEN 'CA' THEN 'Carteira' WHEN 'CH' THEN 'Cheque-Pré'\n"
        "                   WHEN 'AV' THEN 'À Vista' WHEN 'CT' THEN 'Cartão de Crédito' ELSE E.TIPO END \"Tipo\"\n"
        "  FROM MIRVO_FIN.ESPECIE_COBRANCA E JOIN ") + tabela
        + QStringLiteral("\n   AND MIRVO_FIN.PKG_ESPECIE_COBRANCA__ESPECIE_COBRANCA_PERMITIDA(E.ID_ESPECIE_COBRANCA, "
                         ":CONDICAO) = 1");
    // The search is run once beforehand so that an empty result gives a message about the missing
    // registration instead of an empty window. It uses the same text and values as the window, so
    // both find the same rows.
    auto q = Consulta(sql);
    q->ParamByName(QStringLiteral("CHAVE"))->Assign(*valores.ParamByName(QStringLiteral("CHAVE")));
    q->ParamByName(QStringLiteral("CONDICAO"))->Assign(*valores.ParamByName(QStringLiteral("CONDICAO")));
    q->Open();
    if (q->IsEmpty()) {
        MessageDlg(doCliente ? QStringLiteral("As Espécies de Cobrança permitidas neste Cliente não estão cadastradas na "
                                              "Condição, verifique!")
                             : QStringLiteral("As Espécies de Cobrança permitidas neste Representante não estão "
                                              "cadastradas na Condição, verifique!"),
                   mtWarning, mbOK);
        Abort();
    }
    const QVariant escolha = F_PesquisaGlobal5->Open(sql, valores, 2, 1, 3, pgWordSearch, QString());
    if (escolha.isNull())
        return;
    // The chosen key is put in the header and then checked like a typed one, so being in the list
    // doesn't replace the exit's checks.
    Campo(QStringLiteral("ID_ESPECIE_COBRANCA"))->SetValue(escolha);
    DBEdit11Exit(DBEdit11);
}

void TF_DigitacaoPedidoDetalhe::CampoComercialKeyDown(TObject *Sender, int &Key, TShiftState)
{
    if (Key != VK_F3)
        return;
    // One handler serves the four commercial fields and finds the button by the sender. Any other
    // sender gives null, and F3 does nothing there.
    TSpeedButton *botao = Sender == DBEdit3   ? B_Categoria
                          : Sender == DBEdit5 ? B_TabelaPreco
                          : Sender == DBEdit6 ? B_CondicaoPagamento
                          : Sender == DBEdit11 ? B_EspeciePagamento
                                               : nullptr;
    // The enabled test keeps F3 from getting past a lock, such as that of the payment kind button
    // after DBEdit3Exit has derived the kind.
    if (botao && botao->Enabled())
        botao->Click();
}
