// The header editor's situation: the status query of an order, the situation text's colour, the
// control state by the order's situation, and whether the order may still be changed.
#include "U_DigitacaoPedidoDetalhe.h"
#include "U_DigitacaoPedidoDetalhe_Comum.h"

#include <RotinasBanco.h>
#include <core/exceptions.h>

#include <memory>

namespace {

using detalhe_pedido::Consulta;

}  // namespace

// One order's situation texts, computed from its items, invoices and the representative's
// minimum for its payment kind; an order without a price table yields no row.
// Its status CASE differs on purpose from the order list's (SqlListaPedidos): the editor judges
// what may still change in one order, so an order counts as shipping only once every item went
// out at the minimum value, and any order below the minimum (also an invoiced one) is incomplete.
const QString SqlBuscaSituacao = QStringLiteral(R"SQL(/*PRG# 0263*/
SELECT CASE
         WHEN Y.FECHADO = 1 AND Y.SITUACAO = 'E' AND Y.QUANTIA_ITENS > 0
              AND (Y.PEDIDO_MIX = 0 OR (Y.PEDIDO_MIX = 1 AND Y.FECHADO = 1))
              AND (Y.VALOR_TOTAL >= Y.PEDIDO_MINIMO OR Y.CORTE_AUTOMATICO_PEDIDO = 1) THEN 'Pendente'
         WHEN coalesce(Y.SITUACAO, ' ') <> 'C'
              AND (Y.FECHADO = 0 OR Y.QUANTIA_ITENS = 0
                   OR (Y.VALOR_TOTAL < Y.PEDIDO_MINIMO AND Y.CORTE_AUTOMATICO_PEDIDO = 0)
                   OR Y.SITUACAO_SINTEGRA = 'N') THEN 'Incompleto'
         WHEN Y.SITUACAO = 'A' AND (Y.QUANTIDADE_EXPEDIDO <> 0 OR Y.QUANTIDADE_PESO <> 0)
              AND Y.QUANTIA_ITENS = Y.COUNT_EXPEDIDO AND Y.VALOR_TOTAL >= Y.PEDIDO_MINIMO THEN 'Em Expedição'
         WHEN Y.SITUACAO = 'A' AND Y.QUANTIA_ITENS = Y.COUNT_EXPEDIDO AND Y.VALOR_TOTAL >= Y.PEDIDO_MINIMO THEN 'Expedido'
         WHEN Y.SITUACAO = 'A' THEN 'Aprovado'
         WHEN Y.SITUACAO = 'C' THEN 'Cancelado'
         WHEN Y.SITUACAO = 'F' THEN 'Faturado'
         WHEN Y.SITUACAO = 'R' THEN 'Reprovado'
       END SITUACAO_PED,
       CASE WHEN Y.SITUACAO = 'C' THEN 'CA'
            WHEN Y.QUANTIA_ITENS > 0 AND Y.VALOR_TOTAL >= Y.PEDIDO_MINIMO THEN 'C'
            ELSE 'E' END SITUACAO_PEDIDO,
       CASE WHEN Y.SITUACAO = 'C' THEN 'CANCELADO'
            WHEN Y.NOTA_SAIDA > 0 OR Y.V_PEDIDO_PLATAFORMA = 1
                 OR (Y.DESCONTO_ESPECIAL = 100 AND Y.SITUACAO = 'F') THEN 'FATURADO'
            WHEN Y.SEQUENCIAL_ROMANEIO IS NULL THEN 'ABERTO'
            ELSE 'EXPEDIDO' END CONDICAO_PEDIDO
FROM (
SELECT P.SITUACAO, P.SITUACAO_SINTEGRA, P.DESCONTO_ESPECIAL, P.SEQUENCIAL_ROMANEIO,
       coalesce(P.FECHADO, 0) FECHADO, coalesce(PAR.CORTE_AUTOMATICO_PEDIDO, 0) CORTE_AUTOMATICO_PEDIDO,
       (SELECT count(*) FROM MIRVO_MAT.NOTA_SAIDA NS WHERE NS.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) NOTA_SAIDA,
       CASE WHEN P.PEDIDO_PLATAFORMA = 1 AND EXISTS (SELECT 1 FROM MIRVO_VEN.ITEM_DISTRIBUICAO_PEDIDO IDP
                                                      WHERE IDP.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO)
            THEN 1 ELSE 0 END V_PEDIDO_PLATAFORMA,
       (SELECT coalesce(sum(round(coalesce(
                 CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U'
                           AND coalesce(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) = 'KG' THEN
                        CASE WHEN I.EXPEDIDO = 1 AND coalesce(I.QUANTIDADE_PESO, 0) <> 0 THEN I.QUANTIDADE_PESO
                             ELSE I.QUANTIDADE * coalesce(I.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO, 0) END
                      WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN
                        CASE WHEN I.EXPEDIDO = 1 AND coalesce(I.QUANTIDADE_EXPEDIDO, 0) <> 0 THEN I.QUANTIDADE_EXPEDIDO
                             ELSE I.QUANTIDADE END
                      ELSE
                        CASE WHEN I.EXPEDIDO = 1 AND coalesce(I.QUANTIDADE_PESO, 0) <> 0 THEN I.QUANTIDADE_PESO
                             ELSE I.QUANTIDADE END
                 END * I.VALOR_UNITARIO, 0), 2)), 0)
          FROM MIRVO_VEN.ITEM_PEDIDO I LEFT JOIN MIRVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO
         WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) VALOR_TOTAL,
       coalesce((SELECT max(ER.PEDIDO_MINIMO) FROM MIRVO_FIN.ESPECIE_COBRANCA_REPRES ER
                  WHERE ER.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE
                    AND ER.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA), 0) PEDIDO_MINIMO,
       (SELECT count(*) FROM MIRVO_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) QUANTIA_ITENS,
       (SELECT count(*) FROM MIRVO_VEN.ITEM_PEDIDO I
         WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO AND I.EXPEDIDO = 1) COUNT_EXPEDIDO,
       (SELECT coalesce(sum(I.QUANTIDADE_PESO), 0) FROM MIRVO_VEN.ITEM_PEDIDO I
         WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) QUANTIDADE_PESO,
       (SELECT coalesce(sum(I.QUANTIDADE_EXPEDIDO), 0) FROM MIRVO_VEN.ITEM_PEDIDO I
         WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) QUANTIDADE_EXPEDIDO,
       CASE WHEN T.VARIACAO_UNIDADE_VENDIDA = 1 AND T.TIPO_QTDE_NEGOCIADA = 'P' THEN 1 ELSE 0 END PEDIDO_MIX
  FROM MIRVO_VEN.PEDIDO P
  JOIN MIRVO_VEN.TABELA_PRECO T ON T.SEQUENCIAL_TABELA_PRECO = P.SEQUENCIAL_TABELA_PRECO
  LEFT JOIN MIRVO_VEN.PARAMETROS PAR ON PAR.CODIGO_EMPRESA = P.CODIGO_EMPRESA
 WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND P.SEQUENCIAL_PEDIDO > 0
) Y)SQL");

bool TF_DigitacaoPedidoDetalhe::PossuiPedidosDistribuicaoRede()
{
    if (!Campo(QStringLiteral("SEQUENCIAL_PEDIDO_ORIGEM"))->IsNull()
        || Campo(QStringLiteral("DISTRIBUICAO_REDE"))->AsInteger() != 1)
        return false;
    auto q = Consulta(QStringLiteral("SELECT count(*) FROM MIRVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO_ORIGEM = :PEDIDO"));
    q->ParamByName(QStringLiteral("PEDIDO"))->SetValue(Campo(QStringLiteral("SEQUENCIAL_PEDIDO"))->Value());
    q->Open();
    return q->Fields(0)->AsInteger() > 0;
}

void TF_DigitacaoPedidoDetalhe::HabilitaControlesPedido()
{
    try {
        auto f = [this](const char *c) { return Campo(QString::fromLatin1(c)); };
        // A chain order's store quantities are typed only while the order is open.
        auto lojasEditaveis = [&](bool editaveis) {
            if (f("DISTRIBUICAO_REDE")->AsInteger() != 1)
                return;
            for (int n = 1; n <= 50; ++n)
                if (TColumn *c = cxGridDistribuicaoRede->ColumnByFieldName(QStringLiteral("QUANTIDADE_%1").arg(n)))
                    c->SetReadOnly(!editaveis);
        };
        const QString condicao = f("CONDICAO_PEDIDO")->AsString();
        const bool semOrigem = f("SEQUENCIAL_PEDIDO_ORIGEM")->IsNull();
        const bool fechado = f("FECHADO")->AsInteger() == 1;
        if (!fechado && condicao != QLatin1String("FATURADO") && condicao != QLatin1String("CANCELADO")
            && f("PEDIDO_REFATURADO")->AsInteger() != 1) {
            B_FecharPedido->SetCaption(QStringLiteral("&Fechar"));
            if (semOrigem) {
                HabilitaControles(this, true);
                // Enabling everything must not free the customer and representative of a
                // stored order, nor the agent of a representative user who may not choose.
                TravaAgenteCliente();
            }
            // Only a chain store's own order may be spread over the chain's stores; the customer
            // query is the one the editor opened for the order's customer.
            if (!semOrigem)
                ckbDistribuicaoRede->SetEnabled(false);
            else if (Q_Cliente->Active())
                ckbDistribuicaoRede->SetEnabled(!Q_Cliente->IsEmpty()
                                                && !Q_Cliente->FieldByName(QStringLiteral("CGC_MATRIZ"))->IsNull());
            else
                ckbDistribuicaoRede->SetEnabled(true);
            // The commercial section is chosen once, when the order is typed.
            EstadoCampo(DBEdit9, b_secao, Inserindo());
            HabilitaCondicaoPagamento();
            EstadoCampo(DBEdit5, B_TabelaPreco, !Q_Item_Pedido->Active() || Q_Item_Pedido->IsEmpty());
            lojasEditaveis(true);
        } else {
            if (fechado) {
                B_FecharPedido->SetCaption(QStringLiteral("&Reabrir"));
                HabilitaControles(this, false);
                // A closed order can still be looked at: its items and its payment history.
                cxGridItens->SetEnabled(true);
                btnSituacaoPagamento->SetEnabled(true);
            }
            B_Sair->SetEnabled(true);
            B_FecharPedido->SetEnabled(!(condicao == QLatin1String("FATURADO")
                                         || (condicao == QLatin1String("CANCELADO")
                                             && f("DISTRIBUICAO_REDE")->AsInteger() != 1)));
            exibeMensagem = false;
            auto q = Consulta(QStringLiteral(
                "SELECT count(*) FROM MIRVO_MAT.NOTA_SAIDA NS\n"
                "  JOIN MIRVO_NFE.NOTA_FISCAL NF ON NF.SEQUENCIAL_NOTA = NS.SEQUENCIAL_NOTA_SAIDA\n"
                " WHERE NS.SEQUENCIAL_PEDIDO = :PEDIDO AND NF.SITUACAO = 'D'"));
            q->ParamByName(QStringLiteral("PEDIDO"))->SetValue(f("SEQUENCIAL_PEDIDO")->Value());
            q->Open();
            if (q->Fields(0)->AsInteger() > 0) {
                MemoObservacaoPedido->SetEnabled(true);
                MemoObservacaoPedido->SetReadOnly(false);
                B_Grava->SetEnabled(true);
                exibeMensagem = true;
            }
            lojasEditaveis(false);
            // The item buttons follow the current line again after the whole editor was turned
            // off: a closed order's lines can still be opened.
            ItemAtualMudou();
        }
        // Payment kind.
        if (!f("ID_ESPECIE_COBRANCA")->IsNull() && f("FECHADO")->AsInteger() == 0) {
            auto q = Consulta(QStringLiteral(
                "/*PRG#270*/ SELECT count(DISTINCT E.ID_ESPECIE_COBRANCA)\n"
                "  FROM MIRVO_FIN.ESPECIE_COBRANCA E\n"
                "  JOIN MIRVO_FIN.ESPECIE_COBRANCA_CLIENTE EC ON EC.ID_ESPECIE_COBRANCA = E.ID_ESPECIE_COBRANCA\n"
                " WHERE EC.CODIGO_CLIENTE = :CLIENTE\n"
                "   AND MIRVO_FIN.PKG_ESPECIE_COBRANCA__ESPECIE_COBRANCA_PERMITIDA(E.ID_ESPECIE_COBRANCA,"
                " :SEQUENCIAL_CONDICAO_PAGAMENTO) = 1"));
            q->ParamByName(QStringLiteral("CLIENTE"))->SetValue(f("CODIGO_CLIENTE")->Value());
            q->ParamByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"))->SetValue(f("SEQUENCIAL_CONDICAO_PAGAMENTO")->Value());
            q->Open();
            especie_pagamento_cliente = q->Fields(0)->AsInteger();
            if (especie_pagamento_cliente == 1 || !semOrigem) {
                EstadoCampo(DBEdit11, B_EspeciePagamento, false);
            } else {
                const bool livre = F_DigitacaoPedido->Q_Parametros
                                       ->FieldByName(QStringLiteral("BUSCA_ESPECIE_COBRANCA_VENDA"))->AsFloat() == 0;
                EstadoCampo(DBEdit11, B_EspeciePagamento, livre);
            }
        }
        // A derived order.
        if (!semOrigem) {
            B_FecharPedido->SetEnabled(false);
            if (condicao != QLatin1String("FATURADO")) {
                CheckBox1->SetChecked(!f("DATA_ENTREGA")->IsNull());
                CheckBox1->SetEnabled(true);
                // The whole-editor disable of a closed order leaves the date edit read-only.
                AdrockDBDateTimeEdit1->SetEnabled(true);
                AdrockDBDateTimeEdit1->SetReadOnly(false);
            }
        }
    } catch (const std::exception &) {
        // The state reached so far stays.
    }
}

void TF_DigitacaoPedidoDetalhe::atualizaCorSituacaoPedido()
{
    static const std::pair<const char *, TColor> cores[] = {
        {"Pendente", TColor(0xFF901E)},     {"Incompleto", clRed},      {"Em Expedição", TColor(0x71B33C)},
        {"Expedido", TColor(0x008000)},     {"Aprovado", clBlue},       {"Cancelado", TColor(0x8C008C)},
        {"Faturado", TColor(0x808080)},     {"Reprovado", TColor(0x286FFF)},
    };
    const QString situacao = Campo(QStringLiteral("SITUACAO_PED"))->AsString();
    txtSituacaoPedido->SetCaption(situacao);
    for (const auto &[texto, cor] : cores)
        if (situacao == QString::fromUtf8(texto))
            txtSituacaoPedido->Font()->SetColor(cor);
}

void TF_DigitacaoPedidoDetalhe::atualizaSituacao()
{
    auto q = Consulta(SqlBuscaSituacao);
    q->ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->SetValue(Campo(QStringLiteral("SEQUENCIAL_PEDIDO"))->Value());
    q->Open();
    if (EmEdicao() && !q->IsEmpty()) {
        Campo(QStringLiteral("SITUACAO_PED"))->SetValue(q->FieldByName(QStringLiteral("SITUACAO_PED"))->Value());
        Campo(QStringLiteral("CONDICAO_PEDIDO"))->SetValue(q->FieldByName(QStringLiteral("CONDICAO_PEDIDO"))->Value());
    }
    atualizaCorSituacaoPedido();
    HabilitaControlesPedido();
}

bool TF_DigitacaoPedidoDetalhe::alterarPedido()
{
    auto f = [this](const char *c) { return Campo(QString::fromLatin1(c)); };
    if (!f("SEQUENCIAL_PEDIDO_ORIGEM")->IsNull() || f("FECHADO")->AsInteger() == 1
        || f("SITUACAO_PED")->AsString() == QLatin1String("Faturado") || f("PEDIDO_REFATURADO")->AsInteger() == 1
        || f("CONDICAO_PEDIDO")->AsString() == QLatin1String("FATURADO"))
        return false;
    if (f("CONDICAO_PEDIDO")->AsString() == QLatin1String("CANCELADO") && !PossuiPedidosDistribuicaoRede())
        return false;
    return f("NUMERO_LACRE")->IsNull();
}
