// The negotiated-mix box of the items tab: leaving the forecast quantity and "&Calcular", which
// lowers the forecast to what the lines order and reprices every line at its minimum price.
#include "ItensPedido.h"

#include <RotinasBanco.h>
#include <U_DigitacaoPedido.h>
#include <U_DigitacaoPedidoDetalhe.h>
#include <core/exceptions.h>
#include <ui/dbctrls.h>
#include <ui/dialogs.h>
#include <ui/stdctrls.h>

#include <cmath>

namespace itens_pedido {

// Every line of the order at the minimum price the table gives for the ordered quantity: each
// line with its own product line and its effective table (its own, else the order's); a line
// without a positive minimum keeps its prices. One statement for the whole order.
const QString SqlRecalculaPrecoMinimo = QStringLiteral(R"SQL(/*PRG#270*/
UPDATE MIRVO_VEN.ITEM_PEDIDO I
   SET VALOR_UNITARIO        = N.PRECO_MINIMO,
       PESO_MINIMO_NEGOCIADO = N.PESO_MINIMO_NEGOCIADO,
       VALOR_UNITARIO_TABELA = N.PRECO_MINIMO_TABELA,
       VALOR_UNITARIO_MINIMO = N.PRECO_MINIMO
  FROM (SELECT L.SEQUENCIAL_ITEM_PEDIDO, PPL.PRECO_MINIMO, PPL.PESO_MINIMO_NEGOCIADO, PPL.PRECO_MINIMO_TABELA
          FROM MIRVO_VEN.ITEM_PEDIDO L
          JOIN MIRVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = L.SEQUENCIAL_PEDIDO
          LEFT JOIN MIRVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO
         CROSS JOIN LATERAL MIRVO_VEN.PKG_TABELA_PRECO__PPL_TABELA_PRECO(
                coalesce(L.SEQUENCIAL_TABELA_PRECO, P.SEQUENCIAL_TABELA_PRECO), L.SEQUENCIAL_PRODUTO,
                :CODIGO_EMPRESA, :CODIGO_CLIENTE, :SEQ_CONDICAO_PAGAMENTO, CAST(:DATA AS timestamp),
                PR.SEQUENCIAL_LINHA, :SEQUENCIAL_REGIAO_VENDA, :CODIGO_REPRESENTANTE, :SEQ_ESPECIE_COBRANCA,
                :ID_SECAO_COMERCIAL, 0, :QUANTIDADE_PREVISTA, L.SEQUENCIAL_ITEM_PEDIDO,
                coalesce(L.ID_CAMPANHA_FIFO, 0)) PPL
         WHERE L.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
           AND L.SEQUENCIAL_ITEM_PEDIDO > 0) N
 WHERE I.SEQUENCIAL_ITEM_PEDIDO = N.SEQUENCIAL_ITEM_PEDIDO
   AND N.PRECO_MINIMO > 0)SQL");

}   // namespace itens_pedido

namespace {

// Whole units, a half to the even neighbour.
double Inteiro(double v) { return std::nearbyint(v); }

}   // namespace

// The box holds the forecast, the remaining quantity and "&Calcular" (the header editor keeps
// the button hidden in its toolbar until the mix part takes it).
void TItensPedido::MontaCaixaMix()
{
    TGroupBox *g = E.gbQtdeNegociadaMixProduto;
    g->SetCaption(QStringLiteral("Quantidade Negociada Por Pedido (Mix de Produtos)"));
    g->SetWidth(300);
    auto *lblQuantidadePrevista = new TLabel(&E, g);
    lblQuantidadePrevista->SetName(QStringLiteral("lblQuantidadePrevista"));
    lblQuantidadePrevista->SetCaption(QStringLiteral("Quantidade Prevista"));
    lblQuantidadePrevista->SetBounds(8, 20, 130, 18);
    E.edtQuantidadePrevista->SetBounds(8, 40, 130, 22);
    auto *lblRestante = new TLabel(&E, g);
    lblRestante->SetName(QStringLiteral("lblRestante"));
    lblRestante->SetCaption(QStringLiteral("Restante"));
    lblRestante->SetBounds(150, 20, 130, 18);
    DBText9 = new TDBText(&E, g);
    DBText9->SetName(QStringLiteral("DBText9"));
    DBText9->SetDataSource(E.DS_MainTable);
    DBText9->SetDataField(QStringLiteral("RESTANTE_MIX_PRODUTO"));
    DBText9->SetBounds(150, 42, 130, 18);
    DBText9->Font()->SetColor(clNavy);
    DBText9->Font()->SetStyle(fsBold);
    TSpeedButton *b = E.btnCalcular;
    b->SetParent(g);
    b->SetCaption(QStringLiteral("&Calcular"));
    b->SetHint(QStringLiteral("Calcula Preço Mínimo para os itens do pedido"));
    b->SetFlat(true);
    b->Font()->SetColor(clNavy);
    b->Font()->SetStyle(fsBold);
    b->SetBounds(8, 68, 130, 24);
    b->Show();
}

double TItensPedido::QuantidadePedida() const
{
    TQuery *q = D.Itens();
    if (!q->Active() || q->IsEmpty())
        return 0;
    return NumeroOuZero(q->FieldByName(QStringLiteral("TOTAL_QUANTIDADE_ITEM"))->Value());
}

void TItensPedido::edtQuantidadePrevistaExit()
{
    if (!E.Lista() || !E.Lista()->vExibirQtdeNegociadaMixProduto || !D.Cabecalho()->Active())
        return;
    if (D.Cabecalho()->State() == dsBrowse)
        D.Cabecalho()->Edit();
    const double prevista = NumeroOuZero(Cab("QUANTIDADE_PREVISTA")->Value());
    double restante = prevista - Inteiro(QuantidadePedida());
    if (restante < 0)
        restante = 0;
    Cab("RESTANTE_MIX_PRODUTO")->SetValue(restante);
    E.QuantidadePrevista_OK = prevista > 0;
    if (D.Cabecalho()->State() == dsInsert && E.Agente_OK && E.Cliente_OK && E.Categoria_OK && E.DataEntrega_OK
        && E.TabelaPreco_OK && E.CondicaoPagamento_OK && E.EspeciePagamento_OK && E.NotaDevolucao_Ok
        && prevista > 0)
        E.B_Adiciona->Click();
    AtualizaPrecoMinimoItens();
}

void TItensPedido::btnCalcularClick()
{
    if (!E.btnCalcular->Enabled() || !D.Cabecalho()->Active())
        return;
    const bool editando = [this] { return D.Cabecalho()->State() == dsInsert || D.Cabecalho()->State() == dsEdit; }();
    // An invoiced, re-invoiced or sealed order keeps its prices: repricing it would change what
    // was billed.
    if (!E.alterarPedido()) {
        MessageDlg(QStringLiteral("Operação não permitida! Este pedido não pode mais ser alterado."), mtWarning, mbOK);
        throw EAbort();
    }
    const double pedida = QuantidadePedida();
    if (NumeroOuZero(Cab("RESTANTE_MIX_PRODUTO")->Value()) > 0) {
        if (MessageDlg(QStringLiteral("ATENÇÃO! A Quantidade Prevista Negociada não foi atingida. Deseja atualizar a "
                                      "quantidade prevista e prosseguir?\r\n(Obs: O Valor Unitário Mínimo será "
                                      "calculado com base na nova quantidade prevista)."),
                       mtConfirmation, mbYesNo)
            != mrYes)
            throw EAbort();
        if (editando) {
            modifica_item = true;
            E.Grava();
            D.Cabecalho()->Edit();
            Cab("QUANTIDADE_PREVISTA")->SetValue(Inteiro(pedida));
            Cab("RESTANTE_MIX_PRODUTO")->SetValue(0);
        }
    }
    if (D.Cabecalho()->State() == dsInsert || D.Cabecalho()->State() == dsEdit) {
        modifica_item = false;
        E.Grava();
        D.Cabecalho()->Edit();
    }
    if (E.cxGridItens->CanFocus())
        E.cxGridItens->SetFocus();
    TQuery *emp = E.Lista() ? E.Lista()->Q_Empresa : nullptr;
    const QVariant empresa = emp && emp->Active() && !emp->IsEmpty()
                                 ? emp->FieldByName(QStringLiteral("CODIGO_EMPRESA"))->Value()
                                 : Cab("CODIGO_EMPRESA")->Value();
    auto q = NovaConsulta(itens_pedido::SqlRecalculaPrecoMinimo);
    ParametrosPrecoCabecalho(q.get(), empresa, pedida);
    // The grid shows what the lines hold after the update, also when it fails.
    try {
        q->ExecSQL();
    } catch (...) {
        ReabreItens();
        throw;
    }
    ReabreItens();
}
