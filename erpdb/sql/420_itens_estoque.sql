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
