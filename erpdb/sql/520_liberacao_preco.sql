-- Price releases: the release rows, the default products of the multi-product sheet, the
-- discount ranges granted per database user, the right to release outside them, the price-table
-- view with quantity bands and the condition's surcharge and discount limit.

CREATE SEQUENCE IF NOT EXISTS mirvo_ven.sq_liberacao_preco;
CREATE TABLE IF NOT EXISTS mirvo_ven.liberacao_preco (
  id_liberacao_preco            numeric PRIMARY KEY,
  codigo_cliente                numeric,
  codigo_empresa                integer,
  codigo_representante          numeric,
  sequencial_tabela_preco       numeric,
  sequencial_condicao_pagamento numeric,
  sequencial_produto            numeric,
  preco_anterior                numeric,
  preco_liberado                numeric(15,4),
  data_vencimento               timestamp(0),
  data_vencimento_final         timestamp(0),
  comissao                      numeric,
  altera_comissao               numeric,
  preco_custo_anterior          numeric,
  preco_custo_liberado          numeric,
  altera_preco_custo            numeric,
  venda_liberada                numeric,
  liberado_preco_fora_alcada    numeric,
  peso_minimo_liberacao         numeric,
  rede                          numeric,
  sequencial_item_pedido        numeric,
  -- No statement of the modules writes the user: the database records who made the release.
  usuario                       varchar(30) DEFAULT session_user);
-- The list reads one company newest first; the order line looks its release up by client,
-- product and day.
CREATE INDEX IF NOT EXISTS liberacao_preco_empresa_ix
  ON mirvo_ven.liberacao_preco (codigo_empresa, data_vencimento DESC, id_liberacao_preco DESC);
CREATE INDEX IF NOT EXISTS liberacao_preco_cliente_ix
  ON mirvo_ven.liberacao_preco (codigo_cliente, sequencial_produto, data_vencimento);

CREATE SEQUENCE IF NOT EXISTS mirvo_ven.sq_liberacao_preco_produto;
CREATE TABLE IF NOT EXISTS mirvo_ven.liberacao_preco_produto (
  id_liberacao_preco_produto numeric PRIMARY KEY,
  sequencial_produto         numeric);

CREATE TABLE IF NOT EXISTS mirvo_ven.faixa_liberacao_preco (
  id_faixa_liberacao_preco numeric PRIMARY KEY,
  percentual_minimo        numeric,
  percentual_maximo        numeric,
  tipo_faixa               varchar(1));
CREATE TABLE IF NOT EXISTS mirvo_ven.faixa_liberacao_preco_user (
  id_faixa_liberacao_preco_user numeric PRIMARY KEY,
  id_faixa_liberacao_preco      numeric,
  usuario                       varchar(30));

ALTER TABLE mirvo_rh.funcionario
  ADD COLUMN IF NOT EXISTS permite_prec_fora_fx_liberacao numeric DEFAULT 0;

ALTER TABLE mirvo_ven.tabela_preco_condicao
  ADD COLUMN IF NOT EXISTS acrescimo       numeric,
  ADD COLUMN IF NOT EXISTS precisao        numeric,
  ADD COLUMN IF NOT EXISTS limite_desconto numeric;

-- The table's own discount, and per product its cost, the six quantity bands (limit, discount
-- percentage and value added to the price) and whether the sale is released.
ALTER TABLE mirvo_ven.tabela_preco
  ADD COLUMN IF NOT EXISTS desconto         numeric,
  ADD COLUMN IF NOT EXISTS permite_desconto numeric;
ALTER TABLE mirvo_ven.item_preco
  ADD COLUMN IF NOT EXISTS preco_custo         numeric,
  ADD COLUMN IF NOT EXISTS venda_liberada      numeric,
  ADD COLUMN IF NOT EXISTS faixa1 numeric, ADD COLUMN IF NOT EXISTS faixa2 numeric,
  ADD COLUMN IF NOT EXISTS faixa3 numeric, ADD COLUMN IF NOT EXISTS faixa4 numeric,
  ADD COLUMN IF NOT EXISTS faixa5 numeric, ADD COLUMN IF NOT EXISTS faixa6 numeric,
  ADD COLUMN IF NOT EXISTS desconto_faixa  numeric, ADD COLUMN IF NOT EXISTS desconto_faixa2 numeric,
  ADD COLUMN IF NOT EXISTS desconto_faixa3 numeric, ADD COLUMN IF NOT EXISTS desconto_faixa4 numeric,
  ADD COLUMN IF NOT EXISTS desconto_faixa5 numeric, ADD COLUMN IF NOT EXISTS desconto_faixa6 numeric,
  ADD COLUMN IF NOT EXISTS vlr_desconto_faixa  numeric, ADD COLUMN IF NOT EXISTS vlr_desconto_faixa2 numeric,
  ADD COLUMN IF NOT EXISTS vlr_desconto_faixa3 numeric, ADD COLUMN IF NOT EXISTS vlr_desconto_faixa4 numeric,
  ADD COLUMN IF NOT EXISTS vlr_desconto_faixa5 numeric, ADD COLUMN IF NOT EXISTS vlr_desconto_faixa6 numeric;
CREATE INDEX IF NOT EXISTS item_preco_tabela_produto_ix
  ON mirvo_ven.item_preco (sequencial_tabela_preco, sequencial_produto);

-- One row per table and product (a product priced per condition gives its first price).
CREATE OR REPLACE VIEW mirvo_ven.v_tabela_preco_variacao AS
  SELECT DISTINCT ON (ip.sequencial_tabela_preco, ip.sequencial_produto)
         ip.sequencial_tabela_preco, ip.sequencial_produto, ip.valor AS preco,
         t.desconto, t.permite_desconto, ip.preco_custo,
         ip.faixa1, ip.faixa2, ip.faixa3, ip.faixa4, ip.faixa5, ip.faixa6,
         ip.desconto_faixa, ip.desconto_faixa2, ip.desconto_faixa3, ip.desconto_faixa4,
         ip.desconto_faixa5, ip.desconto_faixa6,
         ip.vlr_desconto_faixa, ip.vlr_desconto_faixa2, ip.vlr_desconto_faixa3, ip.vlr_desconto_faixa4,
         ip.vlr_desconto_faixa5, ip.vlr_desconto_faixa6,
         ip.venda_liberada, t.variacao_unidade_vendida
    FROM mirvo_ven.item_preco ip
    JOIN mirvo_ven.tabela_preco t ON t.sequencial_tabela_preco = ip.sequencial_tabela_preco
   ORDER BY ip.sequencial_tabela_preco, ip.sequencial_produto, ip.sequencial_condicao_pagamento NULLS FIRST;

-- PKG_TABELA_PRECO.PRECO_MINIMO: the stand-in answers the table's price of the product (the
-- sale context is accepted and not weighed).
CREATE OR REPLACE FUNCTION mirvo_ven.pkg_tabela_preco__preco_minimo(
    p_tabela numeric, p_produto numeric, p_empresa numeric, p_cliente numeric, p_condicao numeric,
    p_data timestamp, p_linha numeric, p_regiao numeric)
RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT coalesce((SELECT v.preco FROM mirvo_ven.v_tabela_preco_variacao v
                    WHERE v.sequencial_tabela_preco = p_tabela AND v.sequencial_produto = p_produto), 0)
$$;
CREATE OR REPLACE FUNCTION mirvo_ven.pkg_tabela_preco__preco_minimo(
    p_tabela numeric, p_produto numeric, p_empresa numeric, p_cliente numeric, p_condicao numeric,
    p_data timestamp, p_linha numeric, p_regiao numeric, p_representante numeric)
RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT mirvo_ven.pkg_tabela_preco__preco_minimo(p_tabela, p_produto, p_empresa, p_cliente, p_condicao,
                                                  p_data, p_linha, p_regiao)
$$;
