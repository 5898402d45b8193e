-- Order lines: every column the item record reads and writes, the master data its checks read
-- and the price-table package the line's save calls.
ALTER TABLE mirvo_ven.item_pedido
  ADD COLUMN IF NOT EXISTS valor_unitario_tabela          numeric,
  ADD COLUMN IF NOT EXISTS valor_unitario_minimo          numeric,
  ADD COLUMN IF NOT EXISTS valor_unitario_us              numeric,
  ADD COLUMN IF NOT EXISTS acrescimo_financeiro           numeric,
  ADD COLUMN IF NOT EXISTS desconto                       numeric,
  ADD COLUMN IF NOT EXISTS data_validade                  timestamp(0),
  ADD COLUMN IF NOT EXISTS modo_embarque                  varchar(1),
  ADD COLUMN IF NOT EXISTS preco_custo                    numeric,
  ADD COLUMN IF NOT EXISTS rotulo                         varchar(30),
  ADD COLUMN IF NOT EXISTS peso_minimo_expedicao          numeric,
  ADD COLUMN IF NOT EXISTS peso_minimo_negociado          numeric,
  ADD COLUMN IF NOT EXISTS id_contrato                    numeric,
  ADD COLUMN IF NOT EXISTS desativar_contrato             numeric,
  ADD COLUMN IF NOT EXISTS id_tabela_pcp                  numeric,
  ADD COLUMN IF NOT EXISTS comissao                       numeric,
  ADD COLUMN IF NOT EXISTS sequencial_produto_faturamento numeric,
  ADD COLUMN IF NOT EXISTS unidade_medida_faturamento     varchar(6),
  ADD COLUMN IF NOT EXISTS quantidade_faturamento         numeric,
  ADD COLUMN IF NOT EXISTS valor_unitario_faturamento     numeric,
  ADD COLUMN IF NOT EXISTS permite_carregar_producao_dia  numeric,
  ADD COLUMN IF NOT EXISTS quantidade_peso_bruto          numeric,
  ADD COLUMN IF NOT EXISTS quantidade_corte               numeric,
  ADD COLUMN IF NOT EXISTS id_ordem_venda                 numeric,
  ADD COLUMN IF NOT EXISTS id_destino_abate               numeric,
  ADD COLUMN IF NOT EXISTS limite_credito_cliente         numeric,
  ADD COLUMN IF NOT EXISTS trava_qtde_item_refaturado     numeric,
  ADD COLUMN IF NOT EXISTS codigo_item_pedido_cliente     numeric,
  ADD COLUMN IF NOT EXISTS codigo_produto_cliente         varchar(60),
  ADD COLUMN IF NOT EXISTS quantidade_auxiliar            numeric,
  ADD COLUMN IF NOT EXISTS observacao                     varchar(2000),
  ADD COLUMN IF NOT EXISTS numero_drawnback              varchar(30),
  ADD COLUMN IF NOT EXISTS id_campanha_fifo               numeric,
  ADD COLUMN IF NOT EXISTS sequencial_tabela_preco        numeric,
  ADD COLUMN IF NOT EXISTS peso_bruto                     numeric,
  ADD COLUMN IF NOT EXISTS quantidade_original            numeric,
  ADD COLUMN IF NOT EXISTS peso_medio_estoque             numeric;

ALTER TABLE mirvo_ven.produto
  ADD COLUMN IF NOT EXISTS sequencial_linha      numeric,
  ADD COLUMN IF NOT EXISTS tipo_classificacao    varchar(5),
  ADD COLUMN IF NOT EXISTS quantidade_embalagem  numeric,
  ADD COLUMN IF NOT EXISTS codigo_material       numeric;

-- Materials behind products; TIPO_MATERIAL 'S' (services) need no net weight.
CREATE TABLE IF NOT EXISTS mirvo_mat.material (codigo_material numeric PRIMARY KEY);
ALTER TABLE mirvo_mat.material
  ADD COLUMN IF NOT EXISTS descricao     varchar(100),
  ADD COLUMN IF NOT EXISTS tipo_material varchar(1);
CREATE TABLE IF NOT EXISTS mirvo_mat.unidade_medida (codigo_unidade_medida varchar(6) PRIMARY KEY);
ALTER TABLE mirvo_mat.unidade_medida ADD COLUMN IF NOT EXISTS descricao varchar(60);
CREATE TABLE IF NOT EXISTS mirvo_mat.conversao_unidade (codigo_material numeric, unidade_medida_conversao varchar(6));
-- A material's blocking history: its newest row (DATA) tells whether it is blocked (TIPO 'B').
CREATE TABLE IF NOT EXISTS mirvo_mat.historico_bloqueio_material (codigo_material numeric);
ALTER TABLE mirvo_mat.historico_bloqueio_material
  ADD COLUMN IF NOT EXISTS data timestamp(0),
  ADD COLUMN IF NOT EXISTS tipo varchar(1);

-- Product lines each representative may sell.
CREATE TABLE IF NOT EXISTS mirvo_ven.linha_representante (sequencial_linha numeric, codigo_representante numeric);
CREATE INDEX IF NOT EXISTS linha_representante_idx ON mirvo_ven.linha_representante (codigo_representante, sequencial_linha);

-- A price table's type: PERMITIR_ALTERAR_PRECO 0 keeps the proposed price (null allows changes).
CREATE TABLE IF NOT EXISTS mirvo_ven.tipo_tabela (id_tipo_tabela numeric PRIMARY KEY);
ALTER TABLE mirvo_ven.tipo_tabela
  ADD COLUMN IF NOT EXISTS permitir_alterar_preco numeric;
ALTER TABLE mirvo_ven.tabela_preco ADD COLUMN IF NOT EXISTS id_tipo_tabela numeric;

CREATE TABLE IF NOT EXISTS mirvo_ven.campanha_fifo (id_campanha_fifo numeric PRIMARY KEY);
ALTER TABLE mirvo_ven.campanha_fifo ADD COLUMN IF NOT EXISTS descricao varchar(100);
CREATE TABLE IF NOT EXISTS mirvo_pec.destino_abate (id_destino_abate numeric PRIMARY KEY);
ALTER TABLE mirvo_pec.destino_abate ADD COLUMN IF NOT EXISTS descricao varchar(100);
CREATE TABLE IF NOT EXISTS mirvo_ven.ordem_venda (id_ordem_venda numeric PRIMARY KEY);
ALTER TABLE mirvo_ven.ordem_venda ADD COLUMN IF NOT EXISTS descricao varchar(100);

CREATE TABLE IF NOT EXISTS mirvo_ven.item_pedido_lote (id_item_pedido_lote numeric PRIMARY KEY);
ALTER TABLE mirvo_ven.item_pedido_lote ADD COLUMN IF NOT EXISTS sequencial_item_pedido numeric;
CREATE INDEX IF NOT EXISTS item_pedido_lote_item_idx ON mirvo_ven.item_pedido_lote (sequencial_item_pedido);
CREATE TABLE IF NOT EXISTS mirvo_ven.item_pedido_exportacao (sequencial_item_pedido numeric);
CREATE INDEX IF NOT EXISTS item_pedido_exportacao_item_idx ON mirvo_ven.item_pedido_exportacao (sequencial_item_pedido);
CREATE INDEX IF NOT EXISTS pedido_distribuicao_rede_item_idx ON mirvo_ven.pedido_distribuicao_rede (sequencial_item_pedido);
-- A grouping (platform) order: the order the grouping made, whose invoices tell whether the
-- grouped orders may still change their lines.
ALTER TABLE mirvo_ven.distribuicao_pedido ADD COLUMN IF NOT EXISTS sequencial_pedido numeric;
CREATE INDEX IF NOT EXISTS distribuicao_pedido_pedido_idx ON mirvo_ven.distribuicao_pedido (sequencial_pedido);

ALTER TABLE mirvo.config_mirvo
  ADD COLUMN IF NOT EXISTS valor_unitario_tabela_preco varchar(1);
ALTER TABLE mirvo_ven.parametros
  ADD COLUMN IF NOT EXISTS corte_automatico_pedido numeric,
  ADD COLUMN IF NOT EXISTS expedicao_manual_simplificada numeric;

-- Re-invoiced orders (returns invoiced again): their lines keep their products.
CREATE TABLE IF NOT EXISTS mirvo_ven.devolucao_pedido (id_devolucao_pedido numeric PRIMARY KEY);
CREATE TABLE IF NOT EXISTS mirvo_ven.devolucao_pedido_refaturado (id_devolucao_pedido numeric);
ALTER TABLE mirvo_ven.devolucao_pedido_refaturado ADD COLUMN IF NOT EXISTS sequencial_pedido numeric;

-- PKG_ITEM_PEDIDO.CALCULAR_VALOR_TOTAL: value of one order line. A shipped line goes by what
-- was shipped (its weight when weighed); a unit line of a product weighed in KG by its units
-- times their average weight; any other unit line by its units, a weight line by its weight;
-- rounded to the decimals of the last argument.
CREATE OR REPLACE FUNCTION mirvo_ven.pkg_item_pedido__calcular_valor_total(
  p_expedido numeric, p_tipo_unidade_medida text, p_quantidade_peso numeric,
  p_valor_unitario numeric, p_quantidade_expedido numeric, p_quantidade numeric,
  p_peso_medio_estoque numeric, p_codigo_unidade_peso text, p_codigo_unidade_medida text,
  p_peso_liquido numeric, p_codigo_pais_empresa numeric, p_codigo_indice numeric,
  p_moeda_estrangeira1 numeric, p_casas_decimais numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$
  SELECT round(coalesce(p_valor_unitario, 0) * CASE
    WHEN coalesce(p_expedido, 0) = 1 AND coalesce(p_quantidade_peso, 0) > 0
         AND (coalesce(p_tipo_unidade_medida, 'P') <> 'U'
              OR coalesce(p_codigo_unidade_peso, p_codigo_unidade_medida) = 'KG') THEN p_quantidade_peso
    WHEN coalesce(p_expedido, 0) = 1 AND coalesce(p_quantidade_expedido, 0) > 0 THEN p_quantidade_expedido
    WHEN p_tipo_unidade_medida = 'U' AND coalesce(p_codigo_unidade_peso, p_codigo_unidade_medida) = 'KG' THEN
      coalesce(p_quantidade, 0) * coalesce(p_peso_medio_estoque, p_peso_liquido, 0)
    ELSE coalesce(p_quantidade, 0) END, coalesce(p_casas_decimais, 2)::int)
$$;

-- The price rows of the stand-in price package: one row per table, product, quantity band and
-- FIFO campaign (null: any). Without a row the package answers from ITEM_PRECO (the product's
-- price on the table as table, minimum and table-minimum price, no ceiling to speak of; sale
-- released when it is there).
CREATE TABLE IF NOT EXISTS mirvo_ven.ppl_tabela_preco_fixture (
  sequencial_tabela_preco numeric NOT NULL,
  sequencial_produto      numeric NOT NULL,
  quantidade_de           numeric DEFAULT 0,
  quantidade_ate          numeric,
  id_campanha_fifo        numeric,
  venda_liberada          numeric DEFAULT 1,
  preco_tabela            numeric,
  preco_minimo            numeric,
  preco_minimo_tabela     numeric,
  preco_maximo            numeric DEFAULT 999999999,
  preco_liberado          numeric DEFAULT 0,
  preco_acordo            numeric DEFAULT 0,
  preco_promocao          numeric DEFAULT 0,
  preco_fifo              numeric DEFAULT 0,
  tabela_preco_base       numeric DEFAULT 0,
  sequencial_produto_base numeric,
  numero_tabela_base      numeric,
  preco_base              numeric,
  peso_minimo_negociado   numeric DEFAULT 0);
CREATE INDEX IF NOT EXISTS ppl_tabela_preco_fixture_idx
  ON mirvo_ven.ppl_tabela_preco_fixture (sequencial_tabela_preco, sequencial_produto);

-- What the item editor reads of the user: commission visibility and how it may be changed.
ALTER TABLE mirvo_rh.funcionario
  ADD COLUMN IF NOT EXISTS permite_visualizar_comissao  numeric,
  ADD COLUMN IF NOT EXISTS modo_alteracao_comissao      numeric,
  ADD COLUMN IF NOT EXISTS permite_desativar_validacao  numeric;
