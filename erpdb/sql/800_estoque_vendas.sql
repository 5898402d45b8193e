-- Stock for sales: materials, families and lines of the products, reservations of order lines,
-- FIFO campaigns and the daily sales quota with its region and sector splits, and the stand-in
-- package functions the stock query calls. Tables other areas may also create are created only
-- when missing, with the columns added one by one.
CREATE TABLE IF NOT EXISTS mirvo_mat.material (codigo_material numeric PRIMARY KEY);
ALTER TABLE mirvo_mat.material
  ADD COLUMN IF NOT EXISTS descricao           varchar(100),
  ADD COLUMN IF NOT EXISTS tipo_material       varchar(1),
  ADD COLUMN IF NOT EXISTS codigo_familia      numeric,
  ADD COLUMN IF NOT EXISTS codigo_almoxarifado numeric,
  ADD COLUMN IF NOT EXISTS situacao            varchar(1);

CREATE TABLE IF NOT EXISTS mirvo_mat.familia (codigo_familia numeric PRIMARY KEY);
ALTER TABLE mirvo_mat.familia
  ADD COLUMN IF NOT EXISTS nome                varchar(100),
  ADD COLUMN IF NOT EXISTS codigo_almoxarifado numeric;

CREATE TABLE IF NOT EXISTS mirvo_ven.linha (sequencial_linha numeric PRIMARY KEY);
ALTER TABLE mirvo_ven.linha
  ADD COLUMN IF NOT EXISTS codigo_linha numeric,
  ADD COLUMN IF NOT EXISTS descricao    varchar(100);

ALTER TABLE mirvo_ven.produto
  ADD COLUMN IF NOT EXISTS principal            numeric,
  ADD COLUMN IF NOT EXISTS codigo_material      numeric,
  ADD COLUMN IF NOT EXISTS sequencial_linha     numeric,
  ADD COLUMN IF NOT EXISTS quantidade_embalagem numeric;
CREATE INDEX IF NOT EXISTS produto_material_idx ON mirvo_ven.produto (codigo_material);

ALTER TABLE mirvo_ven.item_pedido
  ADD COLUMN IF NOT EXISTS quantidade_corte      numeric,
  ADD COLUMN IF NOT EXISTS valor_unitario_tabela numeric,
  ADD COLUMN IF NOT EXISTS id_campanha_fifo      numeric,
  ADD COLUMN IF NOT EXISTS quantidade_original   numeric,
  ADD COLUMN IF NOT EXISTS peso_medio_estoque    numeric,
  ADD COLUMN IF NOT EXISTS modo_embarque         varchar(1);
CREATE INDEX IF NOT EXISTS item_pedido_produto_idx ON mirvo_ven.item_pedido (sequencial_produto);

ALTER TABLE mirvo_rh.funcionario
  ADD COLUMN IF NOT EXISTS base_estoque_comercial varchar(1),
  ADD COLUMN IF NOT EXISTS verifica_estoque       numeric;

ALTER TABLE mirvo_fis.empresa ADD COLUMN IF NOT EXISTS ramo_atividade varchar(10);

CREATE TABLE IF NOT EXISTS mirvo_fin.setor_venda (sequencial_setor_venda numeric PRIMARY KEY);
ALTER TABLE mirvo_fin.setor_venda ADD COLUMN IF NOT EXISTS nome varchar(100);

-- What an order line holds of the stock, per principal product.
CREATE TABLE IF NOT EXISTS mirvo_ven.estoque_reservado (id_estoque_reservado numeric PRIMARY KEY);
ALTER TABLE mirvo_ven.estoque_reservado
  ADD COLUMN IF NOT EXISTS sequencial_item_pedido       numeric,
  ADD COLUMN IF NOT EXISTS sequencial_produto_principal numeric,
  ADD COLUMN IF NOT EXISTS quantidade_reservada         numeric,
  ADD COLUMN IF NOT EXISTS peso_reservado               numeric;
CREATE INDEX IF NOT EXISTS estoque_reservado_item_idx ON mirvo_ven.estoque_reservado (sequencial_item_pedido);
CREATE INDEX IF NOT EXISTS estoque_reservado_produto_idx ON mirvo_ven.estoque_reservado (sequencial_produto_principal);

CREATE TABLE IF NOT EXISTS mirvo_ven.campanha_fifo (id_campanha_fifo numeric PRIMARY KEY);
ALTER TABLE mirvo_ven.campanha_fifo
  ADD COLUMN IF NOT EXISTS id_faixa_fifo         numeric,
  ADD COLUMN IF NOT EXISTS codigo_empresa        numeric,
  ADD COLUMN IF NOT EXISTS descricao             varchar(100),
  ADD COLUMN IF NOT EXISTS data_vigencia_inicial timestamp(0),
  ADD COLUMN IF NOT EXISTS data_vigencia_final   timestamp(0);
CREATE TABLE IF NOT EXISTS mirvo_ven.campanha_fifo_item (id_campanha_fifo numeric, sequencial_produto numeric);
ALTER TABLE mirvo_ven.campanha_fifo_item ADD COLUMN IF NOT EXISTS quantidade_disponivel numeric;
CREATE INDEX IF NOT EXISTS campanha_fifo_item_idx ON mirvo_ven.campanha_fifo_item (id_campanha_fifo, sequencial_produto);

-- The daily sales quota: one availability per company, day and campaign (0 or null: none),
-- one row per product, split by sales region or sector.
CREATE TABLE IF NOT EXISTS mirvo_ven.disponibilidade_venda (id_disponibilidade_venda numeric PRIMARY KEY);
ALTER TABLE mirvo_ven.disponibilidade_venda
  ADD COLUMN IF NOT EXISTS codigo_empresa   integer,
  ADD COLUMN IF NOT EXISTS data             timestamp(0),
  ADD COLUMN IF NOT EXISTS id_campanha_fifo numeric;
CREATE INDEX IF NOT EXISTS disponibilidade_venda_empresa_data_idx
  ON mirvo_ven.disponibilidade_venda (codigo_empresa, data);
CREATE TABLE IF NOT EXISTS mirvo_ven.disponibilidade_produto (id_disponibilidade_produto numeric PRIMARY KEY);
ALTER TABLE mirvo_ven.disponibilidade_produto
  ADD COLUMN IF NOT EXISTS id_disponibilidade_venda numeric,
  ADD COLUMN IF NOT EXISTS sequencial_produto       numeric,
  ADD COLUMN IF NOT EXISTS quantidade               numeric,
  ADD COLUMN IF NOT EXISTS peso                     numeric,
  ADD COLUMN IF NOT EXISTS quantidade_campanha      numeric,
  ADD COLUMN IF NOT EXISTS peso_campanha            numeric,
  ADD COLUMN IF NOT EXISTS quantidade_venda         numeric,
  ADD COLUMN IF NOT EXISTS peso_venda               numeric;
CREATE INDEX IF NOT EXISTS disponibilidade_produto_venda_idx
  ON mirvo_ven.disponibilidade_produto (id_disponibilidade_venda);
CREATE TABLE IF NOT EXISTS mirvo_ven.disponibilidade_regiao (id_disponibilidade_produto numeric);
ALTER TABLE mirvo_ven.disponibilidade_regiao
  ADD COLUMN IF NOT EXISTS sequencial_regiao_venda numeric,
  ADD COLUMN IF NOT EXISTS vendido                 numeric;
CREATE INDEX IF NOT EXISTS disponibilidade_regiao_idx
  ON mirvo_ven.disponibilidade_regiao (id_disponibilidade_produto, sequencial_regiao_venda);
CREATE TABLE IF NOT EXISTS mirvo_ven.disponibilidade_setor (id_disponibilidade_produto numeric);
ALTER TABLE mirvo_ven.disponibilidade_setor
  ADD COLUMN IF NOT EXISTS sequencial_setor_venda numeric,
  ADD COLUMN IF NOT EXISTS vendido                numeric;
CREATE INDEX IF NOT EXISTS disponibilidade_setor_idx
  ON mirvo_ven.disponibilidade_setor (id_disponibilidade_produto, sequencial_setor_venda);
CREATE TABLE IF NOT EXISTS mirvo_ven.disponibilidade_vendida (id_disponibilidade_produto numeric);
ALTER TABLE mirvo_ven.disponibilidade_vendida ADD COLUMN IF NOT EXISTS sequencial_item_pedido numeric;
CREATE INDEX IF NOT EXISTS disponibilidade_vendida_idx
  ON mirvo_ven.disponibilidade_vendida (id_disponibilidade_produto);

-- The stock balance per material, product and company as the stock area computes it; the
-- stand-in keeps it as rows, which the package function returns.
CREATE TABLE IF NOT EXISTS mirvo_mat.saldo_estoque_vendas (
  codigo_material              numeric NOT NULL,
  sequencial_produto           numeric NOT NULL,
  codigo_empresa               numeric NOT NULL,
  peso_estoque                 numeric,
  quantidade_estoque           numeric,
  peso_reservado_produto       numeric,
  quantidade_reservada_produto numeric,
  peso_dia                     numeric,
  quantidade_dia               numeric,
  peso_disponivel              numeric,
  quantidade_disponivel        numeric,
  quantidade_bloqueada         numeric,
  peso_bloqueado               numeric,
  peso_disponivel_producao     numeric,
  qtde_disponivel_producao     numeric);
CREATE INDEX IF NOT EXISTS saldo_estoque_vendas_idx ON mirvo_mat.saldo_estoque_vendas (codigo_material);

-- PPL_SALDO_DISPONIVEL_VENDAS(material, today, date): plain SQL so that the planner inlines it
-- into the lateral call of the stock query.
CREATE OR REPLACE FUNCTION mirvo_mat.pkg_saldo_estoque__ppl_saldo_disponivel_vendas(
    p_codigo_material numeric, p_hoje timestamp, p_data timestamp)
RETURNS TABLE (sequencial_produto numeric, codigo_empresa numeric, peso_estoque numeric,
               quantidade_estoque numeric, peso_reservado_produto numeric,
               quantidade_reservada_produto numeric, peso_dia numeric, quantidade_dia numeric,
               peso_disponivel numeric, quantidade_disponivel numeric,
               quantidade_bloqueada numeric, peso_bloqueado numeric,
               peso_disponivel_producao numeric, qtde_disponivel_producao numeric)
LANGUAGE sql STABLE AS $$
  SELECT s.sequencial_produto, s.codigo_empresa, s.peso_estoque, s.quantidade_estoque,
         s.peso_reservado_produto, s.quantidade_reservada_produto, s.peso_dia, s.quantidade_dia,
         s.peso_disponivel, s.quantidade_disponivel, s.quantidade_bloqueada, s.peso_bloqueado,
         s.peso_disponivel_producao, s.qtde_disponivel_producao
    FROM mirvo_mat.saldo_estoque_vendas s
   WHERE s.codigo_material = p_codigo_material
$$;

-- PKG_ITEM_PEDIDO.PESO_MEDIO(product, company, date, warehouse): the stand-in has no lots; the
-- product's net weight stands for the average.
CREATE OR REPLACE FUNCTION mirvo_ven.pkg_item_pedido__peso_medio(
    p_sequencial_produto numeric, p_codigo_empresa numeric, p_data timestamp, p_almoxarifado numeric)
RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT coalesce(p.peso_liquido, 0) FROM mirvo_ven.produto p WHERE p.sequencial_produto = p_sequencial_produto
$$;

-- PKG_ITEM_PEDIDO.VOLUMETOTALEXPEDIDO(item, 'U' | 'P'): the shipped boxes or weight of a line.
CREATE OR REPLACE FUNCTION mirvo_ven.pkg_item_pedido__volumetotalexpedido(
    p_sequencial_item_pedido numeric, p_tipo varchar)
RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT coalesce(CASE WHEN coalesce(i.expedido, 0) = 1 OR coalesce(i.quantidade_expedido, 0) > 0 THEN
                         CASE WHEN p_tipo = 'P' THEN i.quantidade_peso ELSE i.quantidade_expedido END
                       END, 0)
    FROM mirvo_ven.item_pedido i WHERE i.sequencial_item_pedido = p_sequencial_item_pedido
$$;

-- The automatic stock update (the stock area's work). Where the stock is not kept on line
-- (ESTOQUE_ON_LINE '0') this run is when the stock follows the orders: the stand-in gives back
-- what cancelled orders held (their reservations and their share of the sales quota), reserves
-- the stocked products of the lines of open orders ('E', 'A') that hold no reservation yet (in
-- boxes and kilos, a box weighing the product's net weight), records the lines of the day's orders
-- against the day's quota of their product (no campaign), and records that it ran.
CREATE OR REPLACE FUNCTION mirvo_pcp.pkg_conta_corrente_lote__atualiza_estoque_automatico() RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  LOCK TABLE mirvo_ven.estoque_reservado, mirvo_ven.disponibilidade_vendida IN SHARE ROW EXCLUSIVE MODE;
  DELETE FROM mirvo_ven.estoque_reservado e
   USING mirvo_ven.item_pedido i, mirvo_ven.pedido p
   WHERE i.sequencial_item_pedido = e.sequencial_item_pedido AND p.sequencial_pedido = i.sequencial_pedido
     AND p.situacao = 'C';
  DELETE FROM mirvo_ven.disponibilidade_vendida d
   USING mirvo_ven.item_pedido i, mirvo_ven.pedido p
   WHERE i.sequencial_item_pedido = d.sequencial_item_pedido AND p.sequencial_pedido = i.sequencial_pedido
     AND p.situacao = 'C';
  INSERT INTO mirvo_ven.estoque_reservado (id_estoque_reservado, sequencial_item_pedido, sequencial_produto_principal,
                                           quantidade_reservada, peso_reservado)
  SELECT (SELECT coalesce(max(id_estoque_reservado), 0) FROM mirvo_ven.estoque_reservado)
           + row_number() OVER (ORDER BY i.sequencial_item_pedido),
         i.sequencial_item_pedido, i.sequencial_produto,
         CASE WHEN i.tipo_unidade_medida = 'U' THEN i.quantidade
              ELSE round(i.quantidade / coalesce(nullif(pr.peso_liquido, 0), 1)) END,
         CASE WHEN i.tipo_unidade_medida = 'U' THEN i.quantidade * coalesce(nullif(pr.peso_liquido, 0), 1)
              ELSE i.quantidade END
    FROM mirvo_ven.item_pedido i
    JOIN mirvo_ven.pedido p ON p.sequencial_pedido = i.sequencial_pedido
    JOIN mirvo_ven.produto pr ON pr.sequencial_produto = i.sequencial_produto
   WHERE p.situacao IN ('E', 'A') AND coalesce(i.quantidade, 0) > 0
     AND EXISTS (SELECT 1 FROM mirvo_mat.saldo_estoque_vendas s
                  WHERE s.sequencial_produto = i.sequencial_produto AND s.codigo_empresa = p.codigo_empresa)
     AND NOT EXISTS (SELECT 1 FROM mirvo_ven.estoque_reservado e WHERE e.sequencial_item_pedido = i.sequencial_item_pedido);
  INSERT INTO mirvo_ven.disponibilidade_vendida (id_disponibilidade_produto, sequencial_item_pedido)
  SELECT dp.id_disponibilidade_produto, i.sequencial_item_pedido
    FROM mirvo_ven.pedido p
    JOIN mirvo_ven.item_pedido i ON i.sequencial_pedido = p.sequencial_pedido
    JOIN mirvo_ven.disponibilidade_venda dv ON dv.codigo_empresa = p.codigo_empresa
         AND dv.data = date_trunc('day', p.data_emissao) AND dv.id_campanha_fifo IS NULL
    JOIN mirvo_ven.disponibilidade_produto dp ON dp.id_disponibilidade_venda = dv.id_disponibilidade_venda
         AND dp.sequencial_produto = i.sequencial_produto
   WHERE p.situacao <> 'C' AND p.data_emissao >= date_trunc('day', mirvo_sys.sysdate())
     AND NOT EXISTS (SELECT 1 FROM mirvo_ven.disponibilidade_vendida x
                      WHERE x.sequencial_item_pedido = i.sequencial_item_pedido);
  PERFORM mirvo_sys.job_registra('MIRVO_PCP.PKG_CONTA_CORRENTE_LOTE.ATUALIZA_ESTOQUE_AUTOMATICO');
END $$;

CREATE INDEX IF NOT EXISTS pedido_entrega_idx ON mirvo_ven.pedido (codigo_empresa, data_entrega);
