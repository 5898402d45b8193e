-- What the item editor reads beside the price when a product is typed: the commission of the
-- line, the discount a representative's line allows, and the inbound invoice of a return order.
ALTER TABLE mirvo.config_mirvo ADD COLUMN IF NOT EXISTS utiliza_comissao_pedido numeric;
ALTER TABLE mirvo_ven.item_preco ADD COLUMN IF NOT EXISTS comissao numeric;
ALTER TABLE mirvo_ven.linha_representante ADD COLUMN IF NOT EXISTS desconto numeric;

CREATE TABLE IF NOT EXISTS mirvo_mat.item_entrada (sequencial_nota_entrada numeric);
ALTER TABLE mirvo_mat.item_entrada ADD COLUMN IF NOT EXISTS codigo_material numeric;
CREATE INDEX IF NOT EXISTS item_entrada_nota_idx ON mirvo_mat.item_entrada (sequencial_nota_entrada, codigo_material);

-- PKG_PEDIDO.COMISSAO: the commission percentage of a product on a price table for an order:
-- the table's own percentage for the product, else the order's (0 there means none); null when
-- neither is set.
CREATE OR REPLACE FUNCTION mirvo_ven.pkg_pedido__comissao(
    p_sequencial_pedido numeric, p_sequencial_produto numeric, p_sequencial_tabela_preco numeric)
RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT coalesce(
           (SELECT max(i.comissao) FROM mirvo_ven.item_preco i
             WHERE i.sequencial_tabela_preco = coalesce(p_sequencial_tabela_preco,
                     (SELECT p.sequencial_tabela_preco FROM mirvo_ven.pedido p WHERE p.sequencial_pedido = p_sequencial_pedido))
               AND i.sequencial_produto = p_sequencial_produto),
           (SELECT nullif(p.comissao, 0) FROM mirvo_ven.pedido p WHERE p.sequencial_pedido = p_sequencial_pedido))
$$;
ALTER TABLE mirvo_ven.produto ADD COLUMN IF NOT EXISTS permite_carregar_producao_dia numeric;
-- The unit ('U' units, 'P' weight) and shipping mode ('L' reader, 'B' by hand) a new order line
-- takes from its product.
ALTER TABLE mirvo_ven.produto ADD COLUMN IF NOT EXISTS tipo_unidade_expedicao varchar(1) NOT NULL DEFAULT 'U'
  CHECK (tipo_unidade_expedicao IN ('U', 'P'));
ALTER TABLE mirvo_ven.produto ADD COLUMN IF NOT EXISTS forma_expedicao_padrao varchar(1) NOT NULL DEFAULT 'L'
  CHECK (forma_expedicao_padrao IN ('L', 'B'));
