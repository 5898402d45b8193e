// What the item editor fills from a typed product besides its price: the line's commission and
// the commission edit, the customer's code for the product from earlier orders, the market
// destination of products classified "CCO", and the return order's inbound invoice.
#include "U_DigitacaoPedidoDetalheProduto.h"

#include <RotinasBanco.h>
#include <U_DigitacaoPedidoDetalhe.h>
#include <core/exceptions.h>
#include <ui/dialogs.h>

// FindField returns null for a column the dataset does not have, where FieldByName would raise. An
// order header without NOTA_DEVOLUCAO therefore gives an empty variant, the same answer as a null
// value.
QVariant TF_DigitacaoPedidoDetalheProduto::NotaDevolucao() const
{
    TField *f = Cabecalho().MainTable->FindField(QStringLiteral("NOTA_DEVOLUCAO"));
    return f ? f->Value() : QVariant();
}

// ---- commission ------------------------------------------------------------------------------

TF_DigitacaoPedidoDetalheProduto::TComissaoPedido TF_DigitacaoPedidoDetalheProduto::LeComissaoPedido() const
{
    // The representative, commission type, company parameters and employee are left joins, so an
    // order lacking one of them still gives a row, with nulls in those columns. The employee is
    // matched on session_user, which ties the right to see commissions to the database login.
    auto q = NovaConsulta(QStringLiteral(
        "/*PRG# 271*/ SELECT C.UTILIZA_COMISSAO_PEDIDO, R.ID_TIPO_COMISSAO, T.COMPOSICAO,\n"
        "       PA.ALTERA_COMISSAO_ITEM_PEDIDO, F.PERMITE_VISUALIZAR_COMISSAO\n"
        "  FROM MIRVO_VEN.PEDIDO P\n"
        " CROSS JOIN MIRVO.CONFIG_MIRVO C\n"
        "  LEFT JOIN MIRVO_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE\n"
        "  LEFT JOIN MIRVO_FIN.TIPO_COMISSAO T ON T.ID_TIPO_COMISSAO = R.ID_TIPO_COMISSAO\n"
        "  LEFT JOIN MIRVO_VEN.PARAMETROS PA ON PA.CODIGO_EMPRESA = P.CODIGO_EMPRESA\n"
        "  LEFT JOIN MIRVO_RH.FUNCIONARIO F ON F.USERNAME = session_user\n"
        " WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"));
    q->ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->SetValue(Cab("SEQUENCIAL_PEDIDO")->Value());
    q->Open();
    TComissaoPedido c;
    // Without a row, for instance when the order's key is still null, the structure goes back with
    // its initial values.
    if (q->IsEmpty())
        return c;
    c.utilizaComissaoPedido = NumeroOuZero(q->FieldByName(QStringLiteral("UTILIZA_COMISSAO_PEDIDO"))->Value());
    c.temTipo = !q->FieldByName(QStringLiteral("ID_TIPO_COMISSAO"))->IsNull();
    c.composicao = q->FieldByName(QStringLiteral("COMPOSICAO"))->AsString();
    // Both flags must be exactly 1: the company lets a line's commission change and the user may
    // see commissions. A company at 1 with a user at 0 gives false.
    c.visivel = NumeroOuZero(q->FieldByName(QStringLiteral("ALTERA_COMISSAO_ITEM_PEDIDO"))->Value()) == 1
                && NumeroOuZero(q->FieldByName(QStringLiteral("PERMITE_VISUALIZAR_COMISSAO"))->Value()) == 1;
    return c;
}

// Each call runs the query again; no result is kept between calls.
bool TF_DigitacaoPedidoDetalheProduto::ComissaoVisivel() const { return LeComissaoPedido().visivel; }

void TF_DigitacaoPedidoDetalheProduto::MostraComissao()
{
    // One row lower when the discount edit stands where it would go.
    const int topo = DBEdit5->Visible() ? 202 : 172;
    // The labels sit 2 below the edit's top to line up with its text: at 174 when the edit is at
    // 172, at 204 when the discount edit pushes it to 202.
    Label9->SetTop(topo + 2);
    DBEdit1->SetTop(topo);
    Label12->SetTop(topo + 2);
    for (TControl *c : std::initializer_list<TControl *>{Label9, DBEdit1, Label12})
        c->Show();
}

// The line's commission from the order's commission rules, for a company that lets a line's
// commission change and a user who sees commissions.
void TF_DigitacaoPedidoDetalheProduto::ComissaoPadrao()
{
    const TComissaoPedido c = LeComissaoPedido();
    if (!c.visivel)
        return;
    // The casts give the database function definite argument types, so the call resolves even when
    // a value such as the price table is null.
    auto f = NovaConsulta(QStringLiteral(
        "SELECT MIRVO_VEN.PKG_PEDIDO__COMISSAO(CAST(:SEQUENCIAL_PEDIDO AS numeric), CAST(:SEQUENCIAL_PRODUTO AS numeric),"
        " CAST(:SEQUENCIAL_TABELA_PRECO AS numeric)) COMISSAO"));
    f->ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->SetValue(Cab("SEQUENCIAL_PEDIDO")->Value());
    f->ParamByName(QStringLiteral("SEQUENCIAL_PRODUTO"))->SetValue(Item("SEQUENCIAL_PRODUTO")->Value());
    f->ParamByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO"))->SetValue(Item("SEQUENCIAL_TABELA_PRECO")->Value());
    f->Open();
    const QVariant comissao = f->Fields(0)->Value();
    // A null commission is an error only when the order's commission is not in use, the
    // representative has a commission type and that type's composition is not "R". In the other
    // cases the null goes on as no commission. The check stands before Edit, so an abort leaves a
    // browsed line untouched.
    if (comissao.isNull() && c.utilizaComissaoPedido == 0 && c.temTipo && c.composicao != QLatin1String("R")) {
        MessageDlg(QStringLiteral("Verifique a configuração do Tipo de Comissão do Agente: !"), mtWarning, mbOK);
        throw EAbort();
    }
    if (!Inserindo() && !Alterando())
        MainTable->Edit();
    // A new line takes the calculated commission; an existing one only when it has none. If a
    // stored line has 3 and the rules give 5, the field stays at 3 while OldComissao below becomes
    // 5.
    if (Inserindo() || Item("COMISSAO")->IsNull())
        Item("COMISSAO")->SetValue(comissao);
    OldComissao = NumeroOuZero(comissao);
    MostraComissao();
}

// ---- the customer's code of the product -------------------------------------------------------

// An order whose customer wants its own codes on the invoice takes the code the customer used
// for this product on its newest earlier order.
void TF_DigitacaoPedidoDetalheProduto::CodigoProdutoClienteAnterior()
{
    // The test looks at the edit's text, not the field, so a code the user has typed is never
    // replaced.
    if (Cabecalho().vExigeInfPedidoCompraXML != 1 || !edtCodigoProdutoCliente->Text().trimmed().isEmpty())
        return;
    // Newest means the highest order key, not a date; within one order the last line wins. Lines
    // without a customer code are skipped: if order 90 has none and order 80 has "A1", the result
    // is "A1". The current order is left out so that its own lines do not serve as history.
    auto q = NovaConsulta(QStringLiteral(
        "/*PRG# 271*/ SELECT I.CODIGO_PRODUTO_CLIENTE\n"
        "  FROM MIRVO_VEN.ITEM_PEDIDO I\n"
        "  JOIN MIRVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO\n"
        " WHERE I.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO\n"
        "   AND P.CODIGO_CLIENTE = :CODIGO_CLIENTE\n"
        "   AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
        "   AND P.SEQUENCIAL_PEDIDO <> :SEQUENCIAL_PEDIDO\n"
        "   AND I.CODIGO_PRODUTO_CLIENTE IS NOT NULL\n"
        " ORDER BY P.SEQUENCIAL_PEDIDO DESC, I.SEQUENCIAL_ITEM_PEDIDO DESC\n"
        " LIMIT 1"));
    q->ParamByName(QStringLiteral("SEQUENCIAL_PRODUTO"))->SetValue(Item("SEQUENCIAL_PRODUTO")->Value());
    q->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetValue(Cab("CODIGO_CLIENTE")->Value());
    q->ParamByName(QStringLiteral("CODIGO_EMPRESA"))->SetValue(Cab("CODIGO_EMPRESA")->Value());
    q->ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->SetValue(Cab("SEQUENCIAL_PEDIDO")->Value());
    q->Open();
    if (q->IsEmpty())
        return;
    // Edit is called only once a code was found, so a product without history leaves the line's
    // state as it was.
    if (!Inserindo() && !Alterando())
        MainTable->Edit();
    Item("CODIGO_PRODUTO_CLIENTE")->SetValue(q->Fields(0)->Value());
}

// ---- market destination -----------------------------------------------------------------------

void TF_DigitacaoPedidoDetalheProduto::DestinoMercado(const QString &tipoClassificacao)
{
    // The comparison is exact, so an empty or lower-case classification counts as not CCO.
    const bool cco = tipoClassificacao == QLatin1String("CCO");
    vDestinoMercadoVisivel = cco;
    // A product that is not CCO may not keep the destination of the one typed before it. Clearing
    // needs insert or edit state, so a line only being browsed keeps its stored values; the null
    // tests avoid writing to fields that are already empty.
    if (!cco && (Inserindo() || Alterando())) {
        if (!Item("ID_DESTINO_ABATE")->IsNull())
            Item("ID_DESTINO_ABATE")->Clear();
        if (!Item("DESCRICAO_DESTINO_ABATE")->IsNull())
            Item("DESCRICAO_DESTINO_ABATE")->Clear();
    }
    // The callback may be unset, and then only vDestinoMercadoVisivel carries the answer.
    if (MostraDestinoMercado)
        MostraDestinoMercado(cco);
}
