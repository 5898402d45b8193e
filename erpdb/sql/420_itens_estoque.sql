-- The stock the item editor shows beside a line: the available balance of a material for a
-- shipping date. The stand-in answers from the stock area's balance rows (MIRVO_MAT.
-- SALDO_ESTOQUE_VENDAS, kept by the stock screens' stand-in); the shipping date is optional.
CREATE OR REPLACE FUNCTION mirvo_mat.pkg_saldo_estoque__ppl_saldo_disponivel(
    p_codigo_empresa numeric, p_codigo_almoxarifado numeric, p_codigo_material numeric,
    p_data timestamp, p_data_embarque timestamp DEFAULT NULL)
RETURNS TABLE (sequencial_produto numeric, qtde_disponivel_producao numeric, peso_disponivel_producao numeric,
               quantidade_disponivel numeric, peso_disponivel numeric)
LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN QUERY
    SELECT s.sequencial_produto, s.qtde_disponivel_producao, s.peso_disponivel_producao,
           s.quantidade_disponivel, s.peso_disponivel
      FROM mirvo_mat.saldo_estoque_vendas s
     WHERE s.codigo_material = p_codigo_material AND s.codigo_empresa = p_codigo_empresa;
END $$;

-- The commercial balance (stock version 2): by warehouse and material, its product column named
-- SEQUENCIAL_PRODUTO.
CREATE OR REPLACE FUNCTION mirvo_mat.pkg_saldo_estoque__ppl_saldo_comercial_disponivel(
    p_codigo_almoxarifado numeric, p_codigo_material numeric, p_data timestamp, p_data_embarque timestamp)
RETURNS TABLE (sequencial_produto numeric, quantidade_disponivel numeric, peso_disponivel numeric)
LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN QUERY
    SELECT s.sequencial_produto, sum(s.quantidade_disponivel), sum(s.peso_disponivel)
      FROM mirvo_mat.saldo_estoque_vendas s
     WHERE s.codigo_material = p_codigo_material
     GROUP BY s.sequencial_produto;
END $$;

-- The sales quota still open for a product: the company's newest quota day up to the date, for
-- the campaign (none = 0); the sales region's share (initial + reallocated − sold) when the quota
-- is split by region, else the product's whole quota. 0 without a quota.
CREATE OR REPLACE FUNCTION mirvo_ven.pkg_disponibilidade_produto__estoque_disponivel_cota(
    p_codigo_empresa numeric, p_sequencial_produto numeric, p_sequencial_regiao_venda numeric,
    p_sequencial_setor_venda numeric, p_data timestamp, p_id_campanha_fifo numeric DEFAULT 0)
RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT coalesce((
    SELECT coalesce((SELECT sum(coalesce(r.quantidade_inicial, 0) + coalesce(r.quantidade_realocada, 0)
                                - coalesce(r.vendido, 0))
                       FROM mirvo_ven.disponibilidade_regiao r
                      WHERE r.id_disponibilidade_produto = dp.id_disponibilidade_produto
                        AND r.sequencial_regiao_venda = p_sequencial_regiao_venda), dp.quantidade)
      FROM mirvo_ven.disponibilidade_venda dv
      JOIN mirvo_ven.disponibilidade_produto dp ON dp.id_disponibilidade_venda = dv.id_disponibilidade_venda
     WHERE dv.codigo_empresa = p_codigo_empresa
       AND dp.sequencial_produto = p_sequencial_produto
       AND dv.data <= p_data
       AND coalesce(dv.id_campanha_fifo, 0) = coalesce(p_id_campanha_fifo, 0)
     ORDER BY dv.data DESC, dv.id_disponibilidade_venda DESC
     LIMIT 1), 0)
$$;
