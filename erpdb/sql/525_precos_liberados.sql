-- The price package of the stand-in: the price rows of a line (PPL_TABELA_PRECO) with the
-- releases that apply to it, the table price of a product, and the order lines awaiting a release.
-- After the release table, which the price rows read.

-- A price release (LIBERACAO_PRECO) of the customer, representative, company, table and product
-- whose validity holds the order's date (DATA_VENCIMENTO to DATA_VENCIMENTO_FINAL, a null end
-- meaning that single day), for the order's condition or any, reached by the order's planned
-- quantity, made for this line or for any: its price is the line's released price and its floor,
-- and it may force the sale. A chain release ("Rede") covers every store of the customer's chain.
-- The line's own release comes before a general one, then the highest quantity, then the latest.
CREATE OR REPLACE FUNCTION mirvo_ven.pkg_tabela_preco__ppl_tabela_preco(
  p_tabela numeric, p_produto numeric, p_empresa numeric, p_cliente numeric, p_condicao numeric,
  p_data timestamp, p_linha numeric, p_regiao numeric, p_representante numeric, p_especie numeric,
  p_secao numeric, p_peso numeric, p_quantidade_prevista numeric, p_item numeric, p_campanha numeric)
RETURNS TABLE (venda_liberada numeric, preco_tabela numeric, preco_minimo numeric,
               preco_minimo_tabela numeric, preco_maximo numeric, preco_liberado numeric,
               preco_acordo numeric, preco_promocao numeric, preco_fifo numeric,
               tabela_preco_base numeric, sequencial_produto_base numeric, numero_tabela_base numeric,
               preco_base numeric, peso_minimo_negociado numeric)
LANGUAGE sql STABLE AS $$
  WITH f AS (
    SELECT f.* FROM mirvo_ven.ppl_tabela_preco_fixture f
     WHERE f.sequencial_tabela_preco = p_tabela AND f.sequencial_produto = p_produto
       AND coalesce(p_quantidade_prevista, 0) >= coalesce(f.quantidade_de, 0)
       AND (f.quantidade_ate IS NULL OR coalesce(p_quantidade_prevista, 0) <= f.quantidade_ate)
       AND (f.id_campanha_fifo IS NULL OR f.id_campanha_fifo = coalesce(p_campanha, 0))
     ORDER BY f.id_campanha_fifo NULLS LAST, f.quantidade_de DESC
     LIMIT 1),
  ip AS (
    SELECT i.valor FROM mirvo_ven.item_preco i
     WHERE i.sequencial_tabela_preco = p_tabela AND i.sequencial_produto = p_produto
       AND (i.sequencial_condicao_pagamento IS NULL OR i.sequencial_condicao_pagamento = p_condicao)
     ORDER BY i.sequencial_condicao_pagamento NULLS LAST LIMIT 1),
  tabela AS (
    SELECT f.venda_liberada, f.preco_tabela, f.preco_minimo, f.preco_minimo_tabela, f.preco_maximo,
           f.preco_liberado, f.preco_acordo, f.preco_promocao, f.preco_fifo, f.tabela_preco_base,
           f.sequencial_produto_base, f.numero_tabela_base, f.preco_base, f.peso_minimo_negociado
      FROM f
    UNION ALL
    SELECT CASE WHEN ip.valor IS NULL THEN 0 ELSE 1 END::numeric, coalesce(ip.valor, 0), coalesce(ip.valor, 0),
           coalesce(ip.valor, 0), 999999999::numeric, 0::numeric, 0::numeric, 0::numeric, 0::numeric, 0::numeric,
           NULL::numeric, NULL::numeric, NULL::numeric, 0::numeric
      FROM (SELECT 1) one LEFT JOIN ip ON true
     WHERE NOT EXISTS (SELECT 1 FROM f)),
  liberacao AS (
    SELECT l.preco_liberado, l.venda_liberada, l.peso_minimo_liberacao
      FROM mirvo_ven.liberacao_preco l
     WHERE l.codigo_empresa = p_empresa AND l.sequencial_tabela_preco = p_tabela
       AND l.sequencial_produto = p_produto AND l.codigo_representante = p_representante
       AND coalesce(l.preco_liberado, 0) > 0
       AND (l.codigo_cliente = p_cliente
            OR (l.rede = 1 AND EXISTS (
                  SELECT 1 FROM mirvo_fin.cliente a, mirvo_fin.cliente b
                   WHERE a.codigo_cliente = l.codigo_cliente AND b.codigo_cliente = p_cliente
                     AND coalesce(a.cgc_matriz, a.cgc) = coalesce(b.cgc_matriz, b.cgc))))
       AND date_trunc('day', p_data) BETWEEN date_trunc('day', l.data_vencimento)
                                         AND date_trunc('day', coalesce(l.data_vencimento_final, l.data_vencimento))
       AND (l.sequencial_condicao_pagamento IS NULL OR l.sequencial_condicao_pagamento = p_condicao)
       AND coalesce(l.peso_minimo_liberacao, 0) <= coalesce(p_quantidade_prevista, 0)
       AND (l.sequencial_item_pedido IS NULL OR l.sequencial_item_pedido = p_item)
     ORDER BY l.sequencial_item_pedido NULLS LAST, coalesce(l.peso_minimo_liberacao, 0) DESC, l.id_liberacao_preco DESC
     LIMIT 1)
  SELECT CASE WHEN r.venda_liberada = 1 THEN 1::numeric ELSE t.venda_liberada END, t.preco_tabela,
         CASE WHEN r.preco_liberado IS NULL THEN t.preco_minimo ELSE least(t.preco_minimo, r.preco_liberado) END,
         t.preco_minimo_tabela, t.preco_maximo, coalesce(r.preco_liberado, t.preco_liberado),
         t.preco_acordo, t.preco_promocao, t.preco_fifo, t.tabela_preco_base, t.sequencial_produto_base,
         t.numero_tabela_base, t.preco_base,
         CASE WHEN r.preco_liberado IS NULL THEN t.peso_minimo_negociado ELSE coalesce(r.peso_minimo_liberacao, 0) END
    FROM tabela t LEFT JOIN liberacao r ON true
$$;

-- PKG_ITEM_PEDIDO.AGUARDANDO_LIBERACAO_PRECO: number of the order's live lines priced below the
-- least price the price package allows them (a release that applies lowers it).
CREATE OR REPLACE FUNCTION mirvo_ven.pkg_item_pedido__aguardando_liberacao_preco(
  p_pedido numeric, p_tabela numeric, p_empresa numeric, p_cliente numeric, p_condicao numeric,
  p_data timestamp, p_regiao numeric, p_representante numeric, p_especie numeric,
  p_secao numeric, p_quantidade_prevista numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT count(*)::numeric
    FROM mirvo_ven.item_pedido i
    JOIN mirvo_ven.produto pr ON pr.sequencial_produto = i.sequencial_produto
   CROSS JOIN LATERAL mirvo_ven.pkg_tabela_preco__ppl_tabela_preco(
           coalesce(i.sequencial_tabela_preco, p_tabela), i.sequencial_produto, p_empresa, p_cliente, p_condicao,
           p_data, pr.sequencial_linha, p_regiao, p_representante, p_especie, p_secao, 0, p_quantidade_prevista,
           i.sequencial_item_pedido, coalesce(i.id_campanha_fifo, 0)) ppl
   WHERE i.sequencial_pedido = p_pedido AND coalesce(i.rotulo, ' ') <> 'CANCELADO'
     AND coalesce(i.id_campanha_fifo, 0) = 0
     AND i.valor_unitario < ppl.preco_minimo
$$;

-- PKG_TABELA_PRECO.VALOR_UNITARIO_TABELA: the product's table price (as the package answers it).
CREATE OR REPLACE FUNCTION mirvo_ven.pkg_tabela_preco__valor_unitario_tabela(
  p_tabela numeric, p_produto numeric, p_linha numeric, p_condicao numeric, p_cliente numeric,
  p_regiao numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT ppl.preco_tabela
    FROM mirvo_ven.pkg_tabela_preco__ppl_tabela_preco(p_tabela, p_produto, NULL, p_cliente, p_condicao,
           NULL, p_linha, p_regiao, NULL, NULL, NULL, 0, 0, NULL, 0) ppl
$$;
