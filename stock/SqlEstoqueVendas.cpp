/*
 * Supplies the SQL texts of a stock and sales-quota enquiry: the product list, the order lines
 * behind one product, the sums of one material, the campaign choice, the stock job with its last
 * run, and a listing of chosen products. The functions only build text; the caller binds the named
 * parameters and runs it. Warehouses and products are chosen through MIRVO.CLAUSULA_IN, under key
 * 1 and key 99, so those rows must be visible to the session beforehand. List and detail each hold
 * a physical branch for base 'F' and a quota branch for 'C'; another value or null gives no rows.
 */
#include "SqlEstoqueVendas.h"

#include <U_DigitacaoPedido.h>

namespace estoque {

namespace {

// Companies the session may see that own a warehouse of the search (key 1).
const char *const EmpresasChave1 =
    "SELECT DISTINCT A.CODIGO_EMPRESA::numeric CODIGO_EMPRESA\n"
    "  FROM MIRVO_MAT.ALMOXARIFADO A\n"
    " WHERE A.CODIGO_ALMOXARIFADO IN (SELECT C.NUMERO FROM MIRVO.CLAUSULA_IN C WHERE C.CHAVE = 1)\n"
    "   AND A.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM MIRVO.EMPRESAS_PERMITIDAS EP\n"
    "                             WHERE EP.USERNAME = session_user)";

// The physical sums of the stock-balance rows S.
const char *const SomasFisicas =
    "       coalesce(sum(S.PESO_ESTOQUE), 0) ESTOQUE_PESO,\n"
    "       coalesce(sum(S.QUANTIDADE_ESTOQUE), 0) ESTOQUE_CAIXA,\n"
    "       coalesce(sum(S.PESO_RESERVADO_PRODUTO), 0) PEDIDO_PESO,\n"
    "       coalesce(sum(S.QUANTIDADE_RESERVADA_PRODUTO), 0) PEDIDO_CAIXA,\n"
    "       coalesce(sum(S.PESO_DIA), 0) PRODUCAO_DIA_PESO,\n"
    "       coalesce(sum(S.QUANTIDADE_DIA), 0) PRODUCAO_DIA_CAIXA,\n";

}  // namespace

// Joins the two branches with UNION ALL, which matches columns by position: eleven identifying
// columns, twelve physical ones and nine quota ones. The physical branch names them all and puts
// zeros in the last nine; the quota branch puts zeros in the middle twelve. A column added to one
// branch needs its counterpart at the same place in the other, or the statement fails or values
// land under the wrong name. SomasFisicas is also used by SqlAtualizaGrid and SqlConsultaRel, so a
// change there reaches three statements. The outer SELECT over T lets one sort cover both
// branches.
QString SqlConsulta()
{
    // PARAM casts each parameter once, which gives even a null a type. Region or sector 0 means no
    // filter, while campaign 0 means availabilities outside any campaign, and only then does
    // RESERVA hold rows. In segment 'P' a quota of 100 boxes with 30 sold and 20 reserved leaves
    // 50; in another segment, 40 sold in the regions leave 60. The average price is today's value
    // over today's weight, 500 / 200 = 2.5, and 0 when there is no weight, which avoids a division
    // by zero. A quota row needs a quota or sold boxes above 0 to appear.
    return QString::fromUtf8(
        "/*PRG #7653*/\n"
        "WITH PARAM AS (\n"
        "  SELECT CAST(:data_entrega AS timestamp) DATA_ENTREGA, trunc(sysdate()) HOJE,\n"
        "         CAST(:base_estoque_comercial AS varchar) BASE,\n"
        "         coalesce(CAST(:id_campanha_fifo AS numeric), 0) CAMPANHA,\n"
        "         coalesce(CAST(:sequencial_regiao_venda AS numeric), 0) REGIAO,\n"
        "         coalesce(CAST(:sequencial_setor_venda AS numeric), 0) SETOR),\n"
        "EMPRESAS AS (") + QString::fromUtf8(EmpresasChave1) + QString::fromUtf8("),\n"
        // FIFO reserve of the campaigns valid at the company's reference date.
        "RESERVA AS (\n"
        "  SELECT C.CODIGO_EMPRESA, CI.SEQUENCIAL_PRODUTO,\n"
        "         sum(coalesce(CI.QUANTIDADE_DISPONIVEL, 0)) QUANTIDADE,\n"
        "         sum(coalesce(CI.QUANTIDADE_DISPONIVEL, 0) * coalesce(P.PESO_LIQUIDO, 0)) PESO\n"
        "    FROM PARAM, MIRVO_VEN.CAMPANHA_FIFO_ITEM CI\n"
        "    JOIN MIRVO_VEN.CAMPANHA_FIFO C ON C.ID_CAMPANHA_FIFO = CI.ID_CAMPANHA_FIFO\n"
        "    JOIN EMPRESAS K ON K.CODIGO_EMPRESA = C.CODIGO_EMPRESA\n"
        "    JOIN MIRVO_VEN.PARAMETROS PA ON PA.CODIGO_EMPRESA = C.CODIGO_EMPRESA\n"
        "    JOIN MIRVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = CI.SEQUENCIAL_PRODUTO\n"
        "   WHERE PARAM.CAMPANHA = 0 AND PA.FIFO_DESCONTAR_QTD_RESERVADA = 1\n"
        "     AND (CASE WHEN PA.TIPO_VALIDACAO_COTA = 'U' THEN\n"
        "               (SELECT max(DV.DATA) FROM MIRVO_VEN.DISPONIBILIDADE_VENDA DV\n"
        "                 WHERE DV.CODIGO_EMPRESA = C.CODIGO_EMPRESA AND DV.DATA <= PARAM.HOJE\n"
        "                   AND coalesce(DV.ID_CAMPANHA_FIFO, 0) = 0)\n"
        "          ELSE PARAM.HOJE END) BETWEEN C.DATA_VIGENCIA_INICIAL AND C.DATA_VIGENCIA_FINAL\n"
        "   GROUP BY C.CODIGO_EMPRESA, CI.SEQUENCIAL_PRODUTO\n"
        "  HAVING sum(coalesce(CI.QUANTIDADE_DISPONIVEL, 0)) > 0),\n"
        // The latest day with an availability (companies validating by the last one).
        "ULTIMA AS (\n"
        "  SELECT max(DV.DATA) DATA FROM PARAM, MIRVO_VEN.DISPONIBILIDADE_VENDA DV\n"
        "   WHERE DV.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM EMPRESAS) AND DV.DATA <= PARAM.HOJE\n"
        "     AND coalesce(DV.ID_CAMPANHA_FIFO, 0) = PARAM.CAMPANHA),\n"
        // Today's orders per company and product: weight, sold weight and value.
        "HOJE_PEDIDOS AS (\n"
        "  SELECT PE.CODIGO_EMPRESA, I.SEQUENCIAL_PRODUTO,\n"
        "         sum(CASE WHEN I.EXPEDIDO = 1 THEN coalesce(nullif(I.QUANTIDADE_PESO, 0), I.QUANTIDADE)\n"
        "                  WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN I.QUANTIDADE * coalesce(I.PESO_MEDIO_ESTOQUE, P.PESO_LIQUIDO, 0)\n"
        "                  ELSE I.QUANTIDADE END) PESO_TOTAL,\n"
        "         sum(CASE WHEN I.EXPEDIDO = 1 AND I.TIPO_UNIDADE_MEDIDA = 'U' THEN I.QUANTIDADE_ORIGINAL * coalesce(I.PESO_MEDIO_ESTOQUE, P.PESO_LIQUIDO, 0)\n"
        "                  WHEN I.EXPEDIDO = 1 THEN I.QUANTIDADE_ORIGINAL\n"
        "                  WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN I.QUANTIDADE * coalesce(I.PESO_MEDIO_ESTOQUE, P.PESO_LIQUIDO, 0)\n"
        "                  ELSE I.QUANTIDADE END) PESO_ITEM,\n"
        "         sum(coalesce(round((CASE\n"
        "               WHEN I.EXPEDIDO = 1 AND I.TIPO_UNIDADE_MEDIDA = 'U' AND coalesce(P.CODIGO_UNIDADE_PESO, P.CODIGO_UNIDADE_MEDIDA) = 'KG'\n"
        "                 THEN coalesce(nullif(I.QUANTIDADE_PESO, 0), I.QUANTIDADE * P.PESO_LIQUIDO) * I.VALOR_UNITARIO\n"
        "               WHEN I.EXPEDIDO = 1 AND I.TIPO_UNIDADE_MEDIDA = 'U'\n"
        "                 THEN coalesce(nullif(I.QUANTIDADE_EXPEDIDO, 0), I.QUANTIDADE) * I.VALOR_UNITARIO\n"
        "               WHEN I.EXPEDIDO = 1 THEN coalesce(nullif(I.QUANTIDADE_PESO, 0), I.QUANTIDADE) * I.VALOR_UNITARIO\n"
        "               WHEN I.TIPO_UNIDADE_MEDIDA = 'U' AND coalesce(P.CODIGO_UNIDADE_PESO, P.CODIGO_UNIDADE_MEDIDA) = 'KG'\n"
        "                 THEN I.QUANTIDADE * coalesce(I.PESO_MEDIO_ESTOQUE, P.PESO_LIQUIDO) * I.VALOR_UNITARIO\n"
        "               ELSE I.QUANTIDADE * I.VALOR_UNITARIO END)::numeric, 2), 0)) VALOR_TOTAL\n"
        "    FROM PARAM, MIRVO_VEN.PEDIDO PE\n"
        "    JOIN MIRVO_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = PE.SEQUENCIAL_PEDIDO\n"
        "    JOIN MIRVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
        "   WHERE PARAM.BASE = 'C' AND PE.DATA_EMISSAO >= PARAM.HOJE AND PE.DATA_EMISSAO < PARAM.HOJE + interval '1 day'\n"
        "     AND PE.SITUACAO <> 'C' AND PE.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM EMPRESAS)\n"
        "   GROUP BY PE.CODIGO_EMPRESA, I.SEQUENCIAL_PRODUTO),\n"
        // Quota of each product availability, with its sales and the FIFO reserve.
        "COTA AS (\n"
        "  SELECT DP.ID_DISPONIBILIDADE_PRODUTO, DV.CODIGO_EMPRESA, P.SEQUENCIAL_PRODUTO, M.CODIGO_ALMOXARIFADO,\n"
        "         coalesce(trim(PA.COTA_ESTOQUE_SEGMENTAR), 'P') SEGMENTO,\n"
        "         coalesce(DP.QUANTIDADE, 0) QUANTIDADE, coalesce(DP.PESO, 0) PESO,\n"
        "         coalesce(DP.QUANTIDADE_CAMPANHA, 0) + coalesce(R.QUANTIDADE, 0) CAIXA_CAMPANHA,\n"
        "         coalesce(DP.PESO_CAMPANHA, 0) + coalesce(R.PESO, 0) PESO_CAMPANHA,\n"
        "         coalesce(DP.QUANTIDADE_VENDA, 0) QUANTIDADE_VENDA, coalesce(DP.PESO_VENDA, 0) PESO_VENDA,\n"
        "         coalesce(DP.QUANTIDADE_CAMPANHA, 0) + coalesce(R.QUANTIDADE, 0) RESERVADO,\n"
        "         (SELECT coalesce(sum(DR.VENDIDO), 0) FROM MIRVO_VEN.DISPONIBILIDADE_REGIAO DR\n"
        "           WHERE DR.ID_DISPONIBILIDADE_PRODUTO = DP.ID_DISPONIBILIDADE_PRODUTO\n"
        "             AND (PARAM.REGIAO = 0 OR DR.SEQUENCIAL_REGIAO_VENDA = PARAM.REGIAO)) VENDIDO,\n"
        "         H.PESO_TOTAL, H.PESO_ITEM, H.VALOR_TOTAL\n"
        "    FROM PARAM, MIRVO_VEN.DISPONIBILIDADE_PRODUTO DP\n"
        "    JOIN MIRVO_VEN.DISPONIBILIDADE_VENDA DV ON DV.ID_DISPONIBILIDADE_VENDA = DP.ID_DISPONIBILIDADE_VENDA\n"
        "    JOIN EMPRESAS K ON K.CODIGO_EMPRESA = DV.CODIGO_EMPRESA\n"
        "    JOIN MIRVO_VEN.PARAMETROS PA ON PA.CODIGO_EMPRESA = DV.CODIGO_EMPRESA\n"
        "    JOIN MIRVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = DP.SEQUENCIAL_PRODUTO AND (P.PRINCIPAL IS NULL OR P.PRINCIPAL = 1)\n"
        "    JOIN MIRVO_MAT.MATERIAL M ON M.CODIGO_MATERIAL = P.CODIGO_MATERIAL AND M.TIPO_MATERIAL = 'P' AND M.SITUACAO = 'D'\n"
        "    LEFT JOIN RESERVA R ON R.CODIGO_EMPRESA = DV.CODIGO_EMPRESA AND R.SEQUENCIAL_PRODUTO = DP.SEQUENCIAL_PRODUTO\n"
        "    LEFT JOIN HOJE_PEDIDOS H ON H.CODIGO_EMPRESA = DV.CODIGO_EMPRESA AND H.SEQUENCIAL_PRODUTO = DP.SEQUENCIAL_PRODUTO\n"
        "   WHERE PARAM.BASE = 'C'\n"
        "     AND coalesce(DV.ID_CAMPANHA_FIFO, 0) = PARAM.CAMPANHA\n"
        "     AND DV.DATA = CASE WHEN PA.TIPO_VALIDACAO_COTA = 'U' THEN (SELECT DATA FROM ULTIMA) ELSE PARAM.HOJE END\n"
        "     AND (PARAM.REGIAO = 0 OR EXISTS (SELECT 1 FROM MIRVO_VEN.DISPONIBILIDADE_REGIAO DR\n"
        "           WHERE DR.ID_DISPONIBILIDADE_PRODUTO = DP.ID_DISPONIBILIDADE_PRODUTO AND DR.SEQUENCIAL_REGIAO_VENDA = PARAM.REGIAO))\n"
        "     AND (PARAM.SETOR = 0 OR EXISTS (SELECT 1 FROM MIRVO_VEN.DISPONIBILIDADE_SETOR DS\n"
        "           WHERE DS.ID_DISPONIBILIDADE_PRODUTO = DP.ID_DISPONIBILIDADE_PRODUTO AND DS.SEQUENCIAL_SETOR_VENDA = PARAM.SETOR)))\n"
        "SELECT T.* FROM (\n"
        // Physical branch.
        "SELECT 0::numeric ID_DISPONIBILIDADE_PRODUTO, F.CODIGO_FAMILIA, F.NOME DESCRICAO_FAMILIA,\n"
        "       L.CODIGO_LINHA, L.DESCRICAO DESCRICAO_LINHA, P.CODIGO_PRODUTO, P.DESCRICAO DESCRICAO_PRODUTO,\n"
        "       coalesce(P.CODIGO_UNIDADE_PESO, P.CODIGO_UNIDADE_MEDIDA) UNIDADE_MEDIDA,\n"
        "       P.SEQUENCIAL_PRODUTO, P.CODIGO_MATERIAL, S.CODIGO_EMPRESA,\n")
        + QString::fromUtf8(SomasFisicas) + QString::fromUtf8(
        "       coalesce(sum(S.PESO_DISPONIVEL), 0) DISPONIVEL_PESO,\n"
        "       coalesce(sum(S.QUANTIDADE_DISPONIVEL), 0) DISPONIVEL_CAIXA,\n"
        "       coalesce(sum(S.QUANTIDADE_BLOQUEADA), 0) QUANTIDADE_BLOQUEADA,\n"
        "       coalesce(sum(S.PESO_BLOQUEADO), 0) PESO_BLOQUEADO,\n"
        "       coalesce(sum(S.PESO_DISPONIVEL_PRODUCAO), 0) DISPONIVEL_PESO_PRODUCAO,\n"
        "       coalesce(sum(S.QTDE_DISPONIVEL_PRODUCAO), 0) DISPONIVEL_CAIXA_PRODUCAO,\n"
        "       0::numeric COTA_CAIXA, 0::numeric COTA_PESO, 0::numeric COTA_CAIXA_CAMPANHA, 0::numeric COTA_PESO_CAMPANHA,\n"
        "       0::numeric COTA_CAIXA_VENDA, 0::numeric COTA_PESO_VENDA, 0::numeric COTA_CAIXA_DISPONIVEL,\n"
        "       0::numeric COTA_PESO_DISPONIVEL, 0::numeric PRECO_MEDIO\n"
        "  FROM PARAM, MIRVO_VEN.PRODUTO P\n"
        "  JOIN MIRVO_MAT.MATERIAL M ON M.CODIGO_MATERIAL = P.CODIGO_MATERIAL AND M.TIPO_MATERIAL = 'P'\n"
        "  LEFT JOIN MIRVO_MAT.FAMILIA F ON F.CODIGO_FAMILIA = M.CODIGO_FAMILIA\n"
        "  LEFT JOIN MIRVO_VEN.LINHA L ON L.SEQUENCIAL_LINHA = P.SEQUENCIAL_LINHA\n"
        "  CROSS JOIN LATERAL MIRVO_MAT.PKG_SALDO_ESTOQUE__PPL_SALDO_DISPONIVEL_VENDAS(\n"
        "        P.CODIGO_MATERIAL, PARAM.HOJE, coalesce(PARAM.DATA_ENTREGA, PARAM.HOJE)) S\n"
        " WHERE PARAM.BASE = 'F' AND coalesce(P.PRINCIPAL, 1) = 1\n"
        "   AND S.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO\n"
        "   AND (S.PESO_ESTOQUE <> 0 OR S.PESO_RESERVADO_PRODUTO <> 0)\n"
        "   AND S.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM MIRVO.EMPRESAS_PERMITIDAS EP WHERE EP.USERNAME = session_user)\n"
        "   AND (M.CODIGO_ALMOXARIFADO IN (SELECT C.NUMERO FROM MIRVO.CLAUSULA_IN C WHERE C.CHAVE = 1)\n"
        "        OR EXISTS (SELECT 1 FROM MIRVO_VEN.ESTOQUE_RESERVADO E\n"
        "                     JOIN MIRVO_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_ITEM_PEDIDO = E.SEQUENCIAL_ITEM_PEDIDO\n"
        "                     JOIN MIRVO_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO\n"
        "                    WHERE E.SEQUENCIAL_PRODUTO_PRINCIPAL = P.SEQUENCIAL_PRODUTO\n"
        "                      AND coalesce(PE.DATA_ENTREGA, PE.DATA_EMISSAO) <= coalesce(PARAM.DATA_ENTREGA, PARAM.HOJE)))\n"
        " GROUP BY F.CODIGO_FAMILIA, F.NOME, L.CODIGO_LINHA, L.DESCRICAO, P.CODIGO_PRODUTO, P.DESCRICAO,\n"
        "          P.CODIGO_UNIDADE_PESO, P.CODIGO_UNIDADE_MEDIDA, P.SEQUENCIAL_PRODUTO, P.CODIGO_MATERIAL, S.CODIGO_EMPRESA\n"
        "UNION ALL\n"
        // Quota branch.
        "SELECT Q.ID_DISPONIBILIDADE_PRODUTO, F.CODIGO_FAMILIA, F.NOME, L.CODIGO_LINHA, L.DESCRICAO,\n"
        "       P.CODIGO_PRODUTO, P.DESCRICAO, coalesce(P.CODIGO_UNIDADE_PESO, P.CODIGO_UNIDADE_MEDIDA),\n"
        "       P.SEQUENCIAL_PRODUTO, P.CODIGO_MATERIAL, Q.CODIGO_EMPRESA,\n"
        "       0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,\n"
        "       Q.QUANTIDADE,\n"
        "       Q.COTA_PESO,\n"
        "       Q.CAIXA_CAMPANHA, Q.PESO_CAMPANHA,\n"
        "       Q.CAIXA_VENDA,\n"
        "       Q.PESO_VENDA_EXIBIDO,\n"
        "       Q.QUANTIDADE - CASE WHEN Q.SEGMENTO = 'P' THEN Q.QUANTIDADE_VENDA + Q.RESERVADO ELSE Q.VENDIDO END,\n"
        // The weight balance takes today's sold weight as it is: outside "P" a product with no
        // order today has none, so its balance shows 0.
        "       coalesce(Q.COTA_PESO - CASE WHEN Q.SEGMENTO = 'P' THEN Q.PESO_VENDA ELSE Q.PESO_ITEM END, 0),\n"
        "       CASE WHEN coalesce(Q.PESO_TOTAL, 0) = 0 THEN 0 ELSE round(Q.VALOR_TOTAL / Q.PESO_TOTAL, 6) END\n"
        "  FROM (SELECT C.*,\n"
        "               CASE WHEN C.SEGMENTO = 'P' THEN C.PESO\n"
        "                    ELSE MIRVO_VEN.PKG_ITEM_PEDIDO__PESO_MEDIO(C.SEQUENCIAL_PRODUTO, C.CODIGO_EMPRESA,\n"
        "                           (SELECT DATA_ENTREGA FROM PARAM), C.CODIGO_ALMOXARIFADO) END COTA_PESO,\n"
        "               CASE WHEN C.SEGMENTO = 'P' THEN C.QUANTIDADE_VENDA ELSE C.VENDIDO END CAIXA_VENDA,\n"
        "               CASE WHEN C.SEGMENTO = 'P' THEN C.PESO_VENDA ELSE coalesce(C.PESO_ITEM, 0) END PESO_VENDA_EXIBIDO\n"
        "          FROM COTA C) Q\n"
        "  JOIN MIRVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = Q.SEQUENCIAL_PRODUTO\n"
        "  JOIN MIRVO_MAT.MATERIAL M ON M.CODIGO_MATERIAL = P.CODIGO_MATERIAL\n"
        "  LEFT JOIN MIRVO_MAT.FAMILIA F ON F.CODIGO_FAMILIA = M.CODIGO_FAMILIA\n"
        "  LEFT JOIN MIRVO_VEN.LINHA L ON L.SEQUENCIAL_LINHA = P.SEQUENCIAL_LINHA\n"
        " WHERE Q.QUANTIDADE > 0 OR Q.CAIXA_VENDA > 0\n"
        ") T\n"
        "ORDER BY T.CODIGO_FAMILIA, T.CODIGO_LINHA, T.CODIGO_PRODUTO, T.CODIGO_EMPRESA");
}

// Finds its lines by :codigo_produto in the physical branch and by :id_disponibilidade_produto in
// the quota branch; each branch ignores the other's parameter. LINHAS gathers sixteen columns by
// position from both, DADOS adds the order, customer and agent, and the last SELECT converts units
// and totals them. The text from SqlPedidoVisivelAoUsuario is placed inside a CASE and refers to
// the alias it is given, so PEDIDO must stay "PE" in DADOS. Customer, agent and typist are left
// joined, so an order lacking one stays listed; a second FUNCIONARIO row with the same USERNAME
// would repeat the line and inflate the totals.
QString SqlConsultaDetalhe()
{
    // A reservation of 10 boxes weighing 200 averages 20 per box. A weight line with a cut of 60
    // then loses round(60 / 20) = 3 boxes, leaving 7 boxes and 140 in weight. A cut larger than
    // the reservation is not subtracted, so the cut cannot make the figure negative. A zero
    // average counts as 1 wherever it divides. Adding 0.499 before rounding takes a partial box
    // up: 41 / 20 = 2.05 gives 3, while 40 / 20 stays 2. The two totals use OVER (), so each row
    // carries the sum of the open quantities of the whole result.
    return QString::fromUtf8(
        "/*PRG #7654*/\n"
        "WITH PARAM AS (\n"
        "  SELECT CAST(:data_entrega AS timestamp) DATA_ENTREGA, trunc(sysdate()) HOJE,\n"
        "         CAST(:base_estoque_comercial AS varchar) BASE,\n"
        "         coalesce(CAST(:id_campanha_fifo AS numeric), 0) CAMPANHA,\n"
        "         coalesce(CAST(:sequencial_pedido AS numeric), 0) PEDIDO,\n"
        "         CAST(:codigo_produto AS numeric) CODIGO_PRODUTO,\n"
        "         coalesce(CAST(:id_disponibilidade_produto AS numeric), 0) DISPONIBILIDADE),\n"
        "EMPRESAS AS (") + QString::fromUtf8(EmpresasChave1) + QString::fromUtf8("),\n"
        "LINHAS AS (\n"
        // Physical branch: the reservations of open orders due by the date.
        "  SELECT R.*,\n"
        "         CASE WHEN R.QUANTIDADE_RESERVADA >= R.CORTE_CAIXA THEN R.QUANTIDADE_RESERVADA - R.CORTE_CAIXA\n"
        "              ELSE R.QUANTIDADE_RESERVADA END RESERVADO_CAIXA,\n"
        "         CASE WHEN R.PESO_RESERVADO >= R.CORTE_PESO THEN R.PESO_RESERVADO - R.CORTE_PESO\n"
        "              ELSE R.PESO_RESERVADO END RESERVADO_PESO\n"
        "    FROM (SELECT PE.NUMERO_PEDIDO || '-' || I.SEQUENCIAL_ITEM_PEDIDO || '-' || E.SEQUENCIAL_PRODUTO_PRINCIPAL CHAVE,\n"
        "                 coalesce(E.SEQUENCIAL_PRODUTO_PRINCIPAL, I.SEQUENCIAL_PRODUTO) SEQUENCIAL_PRODUTO,\n"
        "                 PE.SEQUENCIAL_PEDIDO, I.SEQUENCIAL_ITEM_PEDIDO, I.SEQUENCIAL_PRODUTO SEQUENCIAL_PRODUTO_ITEM,\n"
        "                 coalesce(E.QUANTIDADE_RESERVADA, 0) QUANTIDADE_RESERVADA, coalesce(E.PESO_RESERVADO, 0) PESO_RESERVADO,\n"
        "                 CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN coalesce(I.QUANTIDADE_CORTE, 0)\n"
        "                      ELSE round(coalesce(I.QUANTIDADE_CORTE, 0) / A.MEDIA1) END CORTE_CAIXA,\n"
        "                 CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'P' THEN coalesce(I.QUANTIDADE_CORTE, 0)\n"
        "                      ELSE coalesce(I.QUANTIDADE_CORTE, 0) * A.MEDIA1 END CORTE_PESO,\n"
        "                 MIRVO_VEN.PKG_ITEM_PEDIDO__VOLUMETOTALEXPEDIDO(I.SEQUENCIAL_ITEM_PEDIDO, 'U') QUANTIDADE_EXPEDIDO_CAIXA,\n"
        "                 MIRVO_VEN.PKG_ITEM_PEDIDO__VOLUMETOTALEXPEDIDO(I.SEQUENCIAL_ITEM_PEDIDO, 'P') QUANTIDADE_EXPEDIDO_PESO,\n"
        "                 coalesce(I.PESO_MEDIO_ESTOQUE, round(A.MEDIA, 3)) PESO_MEDIO_ESTOQUE,\n"
        "                 0::numeric PESO_ITEM,\n"
        "                 CASE PE.SITUACAO WHEN 'E' THEN 'Aguardando Aprovação' WHEN 'A' THEN 'Aprovado' END SITUACAO\n"
        "            FROM PARAM, MIRVO_VEN.ESTOQUE_RESERVADO E\n"
        "            JOIN MIRVO_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_ITEM_PEDIDO = E.SEQUENCIAL_ITEM_PEDIDO\n"
        "            JOIN MIRVO_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO\n"
        "            JOIN MIRVO_VEN.PRODUTO PP ON PP.SEQUENCIAL_PRODUTO = E.SEQUENCIAL_PRODUTO_PRINCIPAL\n"
        "            CROSS JOIN LATERAL (SELECT CASE WHEN coalesce(E.QUANTIDADE_RESERVADA, 0) = 0 THEN 0\n"
        "                                            ELSE coalesce(E.PESO_RESERVADO, 0) / E.QUANTIDADE_RESERVADA END MEDIA,\n"
        "                                       coalesce(nullif(CASE WHEN coalesce(E.QUANTIDADE_RESERVADA, 0) = 0 THEN 0\n"
        "                                            ELSE coalesce(E.PESO_RESERVADO, 0) / E.QUANTIDADE_RESERVADA END, 0), 1) MEDIA1) A\n"
        "           WHERE PARAM.BASE = 'F' AND PE.SITUACAO IN ('E', 'A')\n"
        "             AND coalesce(PE.DATA_ENTREGA, PE.DATA_EMISSAO) <= coalesce(PARAM.DATA_ENTREGA, PARAM.HOJE)\n"
        "             AND PE.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM EMPRESAS)\n"
        "             AND PP.CODIGO_PRODUTO = PARAM.CODIGO_PRODUTO\n"
        "             AND (PARAM.CAMPANHA = 0 OR I.ID_CAMPANHA_FIFO = PARAM.CAMPANHA)\n"
        "             AND (PARAM.PEDIDO = 0 OR PE.SEQUENCIAL_PEDIDO = PARAM.PEDIDO)) R\n"
        "  UNION ALL\n"
        // Quota branch: the lines sold against the product availability.
        "  SELECT PE.NUMERO_PEDIDO || '-' || I.SEQUENCIAL_ITEM_PEDIDO, I.SEQUENCIAL_PRODUTO,\n"
        "         PE.SEQUENCIAL_PEDIDO, I.SEQUENCIAL_ITEM_PEDIDO, I.SEQUENCIAL_PRODUTO,\n"
        "         0, 0, 0, 0,\n"
        "         CASE WHEN I.MODO_EMBARQUE = 'L' THEN MIRVO_VEN.PKG_ITEM_PEDIDO__VOLUMETOTALEXPEDIDO(I.SEQUENCIAL_ITEM_PEDIDO, 'U')\n"
        "              ELSE coalesce(I.QUANTIDADE_EXPEDIDO, 0) END,\n"
        "         CASE WHEN I.MODO_EMBARQUE = 'L' THEN MIRVO_VEN.PKG_ITEM_PEDIDO__VOLUMETOTALEXPEDIDO(I.SEQUENCIAL_ITEM_PEDIDO, 'P')\n"
        "              ELSE coalesce(I.QUANTIDADE_PESO, 0) END,\n"
        "         P.PESO_LIQUIDO,\n"
        "         CASE WHEN I.EXPEDIDO = 1 AND I.TIPO_UNIDADE_MEDIDA = 'U' THEN I.QUANTIDADE_ORIGINAL * coalesce(I.PESO_MEDIO_ESTOQUE, P.PESO_LIQUIDO, 0)\n"
        "              WHEN I.EXPEDIDO = 1 THEN I.QUANTIDADE_ORIGINAL\n"
        "              WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN I.QUANTIDADE * coalesce(I.PESO_MEDIO_ESTOQUE, P.PESO_LIQUIDO, 0)\n"
        "              ELSE I.QUANTIDADE END,\n"
        "         CASE PE.SITUACAO WHEN 'E' THEN 'Aguardando Aprovação' WHEN 'A' THEN 'Aprovado' WHEN 'F' THEN 'Faturado' END,\n"
        "         0, 0\n"
        "    FROM PARAM, MIRVO_VEN.DISPONIBILIDADE_VENDIDA DVV\n"
        "    JOIN MIRVO_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_ITEM_PEDIDO = DVV.SEQUENCIAL_ITEM_PEDIDO\n"
        "    JOIN MIRVO_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO\n"
        "    JOIN MIRVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
        "   WHERE PARAM.BASE = 'C' AND DVV.ID_DISPONIBILIDADE_PRODUTO = PARAM.DISPONIBILIDADE\n"
        "     AND PE.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM EMPRESAS)\n"
        "     AND EXISTS (SELECT 1 FROM MIRVO_VEN.PARAMETROS PA WHERE PA.CODIGO_EMPRESA = PE.CODIGO_EMPRESA)\n"
        "     AND (PARAM.CAMPANHA = 0 OR I.ID_CAMPANHA_FIFO = PARAM.CAMPANHA)\n"
        "     AND (PARAM.PEDIDO = 0 OR PE.SEQUENCIAL_PEDIDO = PARAM.PEDIDO)),\n"
        "DADOS AS (\n"
        "  SELECT X.CHAVE, X.SEQUENCIAL_PRODUTO, PE.CODIGO_EMPRESA, PE.SEQUENCIAL_PEDIDO, PE.NUMERO_PEDIDO,\n"
        "         PE.SEQUENCIAL_ROMANEIO, CL.CODIGO_CLIENTE, CL.NOME_FANTAZIA RAZAO_SOCIAL_CLIENTE, CL.CODIGO_CIDADE, CL.CIDADE,\n"
        "         PE.DATA_EMISSAO, coalesce(PE.DATA_ENTREGA, PE.DATA_EMISSAO) DATA_ENTREGA, PE.ID_EQUIPE_VENDA,\n"
        "         PE.USUARIO_DIGITACAO, RP.CODIGO_REPRESENTANTE, RP.RAZAO_SOCIAL RAZAO_SOCIAL_REPRESENTANTE,\n"
        "         I.SEQUENCIAL_ITEM_PEDIDO, I.TIPO_UNIDADE_MEDIDA, I.QUANTIDADE, I.QUANTIDADE_CORTE,\n"
        "         I.VALOR_UNITARIO, I.VALOR_UNITARIO_TABELA, coalesce(P.QUANTIDADE_EMBALAGEM, 1) QUANTIDADE_EMBALAGEM,\n"
        "         coalesce(P.CODIGO_UNIDADE_PESO, P.CODIGO_UNIDADE_MEDIDA) UNIDADE_MEDIDA,\n"
        "         I.VALOR_UNITARIO * CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U'\n"
        "                                 THEN I.QUANTIDADE * coalesce(nullif(P.PESO_LIQUIDO, 0), 1)\n"
        "                                 ELSE I.QUANTIDADE END VALOR_TOTAL,\n"
        "         I.QUANTIDADE - MIRVO_VEN.PKG_ITEM_PEDIDO__VOLUMETOTALEXPEDIDO(I.SEQUENCIAL_ITEM_PEDIDO, I.TIPO_UNIDADE_MEDIDA) ABERTO,\n"
        "         X.RESERVADO_CAIXA, X.RESERVADO_PESO, X.CORTE_CAIXA, X.CORTE_PESO,\n"
        "         X.QUANTIDADE_EXPEDIDO_CAIXA, X.QUANTIDADE_EXPEDIDO_PESO, X.PESO_MEDIO_ESTOQUE, X.PESO_ITEM, X.SITUACAO,\n"
        "         CASE WHEN PARAM.BASE = 'C' THEN I.QUANTIDADE ELSE X.RESERVADO_CAIXA END QUANTIDADE_PEDIDO_CX,\n"
        "         CASE WHEN PARAM.BASE = 'C' THEN X.PESO_ITEM ELSE X.RESERVADO_PESO END QUANTIDADE_PEDIDO_PESO,\n"
        "         CASE WHEN coalesce(F.VERIFICA_ESTOQUE, 0) = 1 THEN '1' ELSE '0' END VALIDA_COTA_ESTOQUE,\n"
        "         CASE WHEN ") + SqlPedidoVisivelAoUsuario(QStringLiteral("PE")) + QString::fromUtf8(" THEN 1 ELSE 0 END VISIVEL\n"
        "    FROM PARAM, LINHAS X\n"
        "    JOIN MIRVO_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = X.SEQUENCIAL_PEDIDO\n"
        "    JOIN MIRVO_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_ITEM_PEDIDO = X.SEQUENCIAL_ITEM_PEDIDO\n"
        "    JOIN MIRVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
        "    LEFT JOIN MIRVO_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = PE.CODIGO_CLIENTE\n"
        "    LEFT JOIN MIRVO_FIN.REPRESENTANTE RP ON RP.CODIGO_REPRESENTANTE = PE.CODIGO_REPRESENTANTE\n"
        "    LEFT JOIN MIRVO_RH.FUNCIONARIO F ON F.USERNAME = PE.USUARIO_DIGITACAO)\n"
        // An order the user may not see in the order list holds its stock here without its
        // number, load list, customer, agent or typist.
        "SELECT D.CHAVE, D.SEQUENCIAL_PRODUTO, D.CODIGO_EMPRESA, D.SEQUENCIAL_PEDIDO,\n"
        "       CASE WHEN D.VISIVEL = 1 THEN D.NUMERO_PEDIDO END NUMERO_PEDIDO,\n"
        "       CASE WHEN D.VISIVEL = 1 THEN D.SEQUENCIAL_ROMANEIO END SEQUENCIAL_ROMANEIO,\n"
        "       CASE WHEN D.VISIVEL = 1 THEN D.CODIGO_CLIENTE END CODIGO_CLIENTE,\n"
        "       CASE WHEN D.VISIVEL = 1 THEN D.RAZAO_SOCIAL_CLIENTE END RAZAO_SOCIAL_CLIENTE,\n"
        "       CASE WHEN D.VISIVEL = 1 THEN D.CODIGO_CIDADE END CODIGO_CIDADE,\n"
        "       CASE WHEN D.VISIVEL = 1 THEN D.CIDADE END CIDADE,\n"
        "       D.DATA_EMISSAO, D.DATA_ENTREGA, D.ID_EQUIPE_VENDA,\n"
        "       CASE WHEN D.VISIVEL = 1 THEN D.USUARIO_DIGITACAO END USUARIO_DIGITACAO,\n"
        "       CASE WHEN D.VISIVEL = 1 THEN D.CODIGO_REPRESENTANTE END CODIGO_REPRESENTANTE,\n"
        "       CASE WHEN D.VISIVEL = 1 THEN D.RAZAO_SOCIAL_REPRESENTANTE END RAZAO_SOCIAL_REPRESENTANTE,\n"
        "       D.SEQUENCIAL_ITEM_PEDIDO,\n"
        "       D.TIPO_UNIDADE_MEDIDA, D.QUANTIDADE, D.QUANTIDADE_CORTE, D.VALOR_UNITARIO, D.VALOR_UNITARIO_TABELA,\n"
        "       D.QUANTIDADE_EMBALAGEM, D.UNIDADE_MEDIDA, D.VALOR_TOTAL, D.SITUACAO, D.PESO_MEDIO_ESTOQUE,\n"
        "       D.QUANTIDADE_EXPEDIDO_CAIXA, D.QUANTIDADE_EXPEDIDO_PESO,\n"
        "       D.QUANTIDADE_PEDIDO_CX, D.QUANTIDADE_PEDIDO_PESO,\n"
        "       CASE WHEN coalesce(D.QUANTIDADE_PEDIDO_CX, 0) = 0 AND D.QUANTIDADE_PEDIDO_PESO > 0 THEN 1\n"
        "            ELSE D.QUANTIDADE_PEDIDO_CX END QUANTIDADE_PEDIDO_CAIXA,\n"
        "       sum(round(CASE WHEN D.TIPO_UNIDADE_MEDIDA = 'U' THEN D.ABERTO\n"
        "                      ELSE D.ABERTO / coalesce(nullif(D.PESO_MEDIO_ESTOQUE, 0), 1) END)) OVER () QUANTIDADE_PEDIDO_CAIXA_TOTAL,\n"
        "       sum(round(CASE WHEN D.TIPO_UNIDADE_MEDIDA = 'U' THEN D.ABERTO * coalesce(nullif(D.PESO_MEDIO_ESTOQUE, 0), 1)\n"
        "                      ELSE D.ABERTO END, 3)) OVER () QUANTIDADE_PEDIDO_PESO_TOTAL,\n"
        "       C.PESO_CORTE, C.QTDE_CORTE,\n"
        "       CASE WHEN C.PESO_CORTE > 0 THEN C.PESO_CORTE END PESO_CORTE_NULO,\n"
        "       CASE WHEN C.QTDE_CORTE > 0 THEN C.QTDE_CORTE END QTDE_CORTE_NULO,\n"
        "       D.VALIDA_COTA_ESTOQUE\n"
        "  FROM DADOS D\n"
        "  CROSS JOIN LATERAL (\n"
        "    SELECT CASE WHEN D.TIPO_UNIDADE_MEDIDA = 'P' THEN D.QUANTIDADE_CORTE\n"
        "                ELSE round(D.QUANTIDADE_CORTE * D.PESO_MEDIO_ESTOQUE, 3) END PESO_CORTE,\n"
        // A weight line's cut in boxes: an unknown or zero average counts as 1, as in the other
        // divisions of this statement.
        "           CASE WHEN D.TIPO_UNIDADE_MEDIDA = 'U' THEN D.QUANTIDADE_CORTE\n"
        "                ELSE round(D.QUANTIDADE_CORTE / coalesce(nullif(D.PESO_MEDIO_ESTOQUE, 0), 1) + 0.499) END QTDE_CORTE) C\n"
        " ORDER BY D.SEQUENCIAL_PRODUTO, D.DATA_ENTREGA, D.NUMERO_PEDIDO");
}

// Gives the current sums of the single material in :codigo_material. There is no GROUP BY, so the
// result is exactly one row, and the coalesce around each sum turns "nothing found" into zeros
// instead of nulls; a caller cannot tell an unknown material from one without stock by the row
// count. The twelve column names are those of the physical columns in SqlConsulta, and code that
// reads both by name depends on them staying equal. A null :data_entrega falls back to today, the
// same default the physical branch of the list uses.
QString SqlAtualizaGrid()
{
    // SomasFisicas begins with indentation and ends with a comma and a line break. Trimming
    // removes the blanks at both ends only, so its first column follows SELECT directly, the inner
    // lines keep their layout and the final comma stays. That comma is why at least one more
    // column must follow here: if the DISPONIVEL and blocked columns were removed, the text would
    // run from a comma into FROM and the statement would fail. For the same reason a column
    // appended to SomasFisicas must end with a comma too.
    return QString::fromUtf8(
        "SELECT ") + QString::fromUtf8(SomasFisicas).trimmed() + QString::fromUtf8("\n"
        "       coalesce(sum(S.PESO_DISPONIVEL), 0) DISPONIVEL_PESO,\n"
        "       coalesce(sum(S.QUANTIDADE_DISPONIVEL), 0) DISPONIVEL_CAIXA,\n"
        "       coalesce(sum(S.QUANTIDADE_BLOQUEADA), 0) QUANTIDADE_BLOQUEADA,\n"
        "       coalesce(sum(S.PESO_BLOQUEADO), 0) PESO_BLOQUEADO,\n"
        "       coalesce(sum(S.PESO_DISPONIVEL_PRODUCAO), 0) DISPONIVEL_PESO_PRODUCAO,\n"
        "       coalesce(sum(S.QTDE_DISPONIVEL_PRODUCAO), 0) DISPONIVEL_CAIXA_PRODUCAO\n"
        "  FROM MIRVO_MAT.PKG_SALDO_ESTOQUE__PPL_SALDO_DISPONIVEL_VENDAS(CAST(:codigo_material AS numeric),\n"
        "         trunc(sysdate()), coalesce(CAST(:data_entrega AS timestamp), trunc(sysdate()))) S");
}

// Texts are joined with concat(): a missing part is left out, as Oracle does, instead of
// making the whole text null.
QString SqlCampanhaFIFO()
{
    // The first SELECT adds a fixed "Nenhuma" choice with campaign 0, the value SqlConsulta also
    // puts in place of a null campaign. It also sets the column names and types of the whole
    // result, so the campaigns' label needs no alias of its own. The campaigns are sorted inside X
    // because a sort written after the UNION ALL would take in the "Nenhuma" row as well. Campaign
    // 12 with the description ABC reads "(12)ABC", and "(12)" when the description is null. Today
    // is cut to midnight, so a campaign whose final date is today at 00:00 is still listed.
    return QString::fromUtf8(
        "SELECT 0::numeric ID_FAIXA_FIFO, 0::numeric ID_CAMPANHA_FIFO, 'Nenhuma'::varchar DESCRICAO,\n"
        "       NULL::timestamp DATA_VIGENCIA_INICIAL\n"
        "UNION ALL\n"
        "SELECT * FROM (\n"
        "SELECT C.ID_FAIXA_FIFO, C.ID_CAMPANHA_FIFO, concat('(', C.ID_CAMPANHA_FIFO, ')', C.DESCRICAO),\n"
        "       C.DATA_VIGENCIA_INICIAL\n"
        "  FROM MIRVO_VEN.CAMPANHA_FIFO C\n"
        " WHERE C.CODIGO_EMPRESA = CAST(:codigo_empresa AS numeric)\n"
        "   AND (trunc(sysdate()) BETWEEN C.DATA_VIGENCIA_INICIAL AND C.DATA_VIGENCIA_FINAL\n"
        "        OR EXISTS (SELECT 1 FROM MIRVO_VEN.ITEM_PEDIDO I\n"
        "                     JOIN MIRVO_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO\n"
        "                     JOIN MIRVO_VEN.ESTOQUE_RESERVADO E ON E.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO\n"
        "                    WHERE PE.CODIGO_EMPRESA = C.CODIGO_EMPRESA AND I.ID_CAMPANHA_FIFO > 0\n"
        "                      AND PE.SITUACAO IN ('E', 'A')\n"
        "                      AND coalesce(PE.DATA_ENTREGA, PE.DATA_EMISSAO)\n"
        "                          <= coalesce(CAST(:data_entrega AS timestamp), trunc(sysdate()))))\n"
        " ORDER BY C.ID_FAIXA_FIFO, C.DATA_VIGENCIA_INICIAL) X");
}

// Although it reads as a query, executing this text starts the job, so it must not be reopened or
// refreshed like an ordinary data set: each execution is another run. The inner SELECT sorts by
// job number and keeps one row before the outer SELECT calls the run function, so with matching
// jobs 12 and 40 only 12 is started. Moving the LIMIT outside the subquery would no longer state
// that just one job may be picked before the call. The caller should test for an empty result
// before reporting that the stock was updated.
QString SqlAtualizaEstoque()
{
    // One statement: the job is looked up and run; no row means there is no such job.
    return QString::fromUtf8(
        "SELECT SYS.DBMS_IJOB__RUN(J.JOB, TRUE) EXECUTADO\n"
        "  FROM (SELECT J.JOB FROM DBA_JOBS J\n"
        "         WHERE upper(J.WHAT) LIKE '%MIRVO_PCP.PKG_CONTA_CORRENTE_LOTE.ATUALIZA_ESTOQUE_AUTOMATICO%'\n"
        "         ORDER BY J.JOB LIMIT 1) J");
}

// Tells when the job behind SqlAtualizaEstoque last ran. Both statements search WHAT for the same
// text and take the lowest job number, and that is the only thing tying them together: with
// matching jobs 12 and 40, one runs 12 and the other reads the date of 12. If the pattern or the
// sort is changed in one of them, the other has to follow, or the date shown could belong to a job
// other than the one started. This statement only reads, so it can be repeated freely, for example
// after a run.
QString SqlUltimaAtualizacao()
{
    // Two different results mean there is no date: an empty result when no job matches, and a row
    // with a null LAST_DATE when the job has none recorded. A caller has to handle both before
    // formatting the value. The upper() call makes the search independent of the case in which the
    // job text was entered, which works only while the pattern itself stays in capitals. The
    // percent signs allow other text around the procedure name, such as a block or parameters. In
    // LIKE an underscore stands for any one character, so the match is slightly wider than the
    // literal name.
    return QString::fromUtf8(
        "SELECT J.LAST_DATE FROM DBA_JOBS J\n"
        " WHERE upper(J.WHAT) LIKE '%MIRVO_PCP.PKG_CONTA_CORRENTE_LOTE.ATUALIZA_ESTOQUE_AUTOMATICO%'\n"
        " ORDER BY J.JOB LIMIT 1");
}

// Lists physical stock for the products whose codes are stored in MIRVO.CLAUSULA_IN under key 99;
// with no such rows the result is empty, not the full range. Unlike SqlConsulta it has no quota
// branch and no warehouse filter, and it sorts by the names of family, line and product instead of
// their codes. Grouping includes the company, so a product held by two permitted companies gives
// two rows. Family and line are left joined: a product without a family stays in, and its FAMILIA
// text is just " - ", because concat skips the null parts.
QString SqlConsultaRel()
{
    // The flag :desconsidera_producao_dia chooses which sums appear as available. With 100 in
    // PESO_DISPONIVEL and 130 in PESO_DISPONIVEL_PRODUCAO, flag 1 shows 100, while 0 or null shows
    // 130, because a null comparison falls to ELSE; weight and boxes follow the same flag and must
    // be changed together. The balance function is called per product with its material, and the
    // condition on SEQUENCIAL_PRODUTO keeps only the rows of that product, so stock is not counted
    // again under another product of the same material. LIMIT 1 keeps the job date a single value,
    // as a scalar subquery requires; without a match it is null.
    return QString::fromUtf8(
        "SELECT F.CODIGO_FAMILIA, F.NOME DESCRICAO_FAMILIA, L.CODIGO_LINHA, L.DESCRICAO DESCRICAO_LINHA,\n"
        "       concat(F.CODIGO_FAMILIA, ' - ', F.NOME) FAMILIA, concat(L.CODIGO_LINHA, ' - ', L.DESCRICAO) LINHA,\n"
        "       P.CODIGO_PRODUTO, P.DESCRICAO DESCRICAO_PRODUTO, P.SEQUENCIAL_PRODUTO, P.CODIGO_MATERIAL, S.CODIGO_EMPRESA,\n"
        "       (SELECT J.LAST_DATE FROM DBA_JOBS J WHERE upper(J.WHAT) LIKE '%ATUALIZA_ESTOQUE%' ORDER BY J.JOB LIMIT 1)\n"
        "         DATA_ULTIMA_ATUALIZACAO,\n")
        + QString::fromUtf8(SomasFisicas) + QString::fromUtf8(
        "       CASE WHEN CAST(:desconsidera_producao_dia AS integer) = 1 THEN coalesce(sum(S.PESO_DISPONIVEL), 0)\n"
        "            ELSE coalesce(sum(S.PESO_DISPONIVEL_PRODUCAO), 0) END DISPONIVEL_PESO,\n"
        "       CASE WHEN CAST(:desconsidera_producao_dia AS integer) = 1 THEN coalesce(sum(S.QUANTIDADE_DISPONIVEL), 0)\n"
        "            ELSE coalesce(sum(S.QTDE_DISPONIVEL_PRODUCAO), 0) END DISPONIVEL_CAIXA,\n"
        "       coalesce(sum(S.QUANTIDADE_BLOQUEADA), 0) QUANTIDADE_BLOQUEADA,\n"
        "       coalesce(sum(S.PESO_BLOQUEADO), 0) PESO_BLOQUEADO\n"
        "  FROM MIRVO_VEN.PRODUTO P\n"
        "  JOIN MIRVO_MAT.MATERIAL M ON M.CODIGO_MATERIAL = P.CODIGO_MATERIAL AND M.TIPO_MATERIAL = 'P'\n"
        "  LEFT JOIN MIRVO_MAT.FAMILIA F ON F.CODIGO_FAMILIA = M.CODIGO_FAMILIA\n"
        "  LEFT JOIN MIRVO_VEN.LINHA L ON L.SEQUENCIAL_LINHA = P.SEQUENCIAL_LINHA\n"
        "  CROSS JOIN LATERAL MIRVO_MAT.PKG_SALDO_ESTOQUE__PPL_SALDO_DISPONIVEL_VENDAS(\n"
        "        P.CODIGO_MATERIAL, trunc(sysdate()), coalesce(CAST(:data_entrega AS timestamp), trunc(sysdate()))) S\n"
        " WHERE S.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO\n"
        "   AND (S.PESO_ESTOQUE <> 0 OR S.PESO_RESERVADO_PRODUTO <> 0)\n"
        "   AND S.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM MIRVO.EMPRESAS_PERMITIDAS EP WHERE EP.USERNAME = session_user)\n"
        "   AND P.CODIGO_PRODUTO IN (SELECT C.NUMERO FROM MIRVO.CLAUSULA_IN C WHERE C.CHAVE = 99)\n"
        " GROUP BY F.CODIGO_FAMILIA, F.NOME, L.CODIGO_LINHA, L.DESCRICAO, P.CODIGO_PRODUTO, P.DESCRICAO,\n"
        "          P.SEQUENCIAL_PRODUTO, P.CODIGO_MATERIAL, S.CODIGO_EMPRESA\n"
        " ORDER BY F.NOME, L.DESCRICAO, P.DESCRICAO");
}

}  // namespace estoque
