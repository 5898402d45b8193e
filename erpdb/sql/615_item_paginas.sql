-- What the item editor's pages keep per order line: shipping criteria, export references to
-- inbound invoices, pallet and box reservations; and the stock, invoice and campaign master data
-- those pages read.

-- Shipping criteria (FIFO/FEFO) of a line: 'P' production date, 'V' validity date, 'L' lot.
CREATE SEQUENCE IF NOT EXISTS mirvo_ven.sq_criterio_expedicao;
CREATE TABLE IF NOT EXISTS mirvo_ven.criterio_expedicao (id_criterio_expedicao numeric PRIMARY KEY);
ALTER TABLE mirvo_ven.criterio_expedicao
  ADD COLUMN IF NOT EXISTS sequencial_item_pedido numeric,
  ADD COLUMN IF NOT EXISTS criterio               varchar(1),
  ADD COLUMN IF NOT EXISTS data_inicial           timestamp(0),
  ADD COLUMN IF NOT EXISTS data_final             timestamp(0),
  ADD COLUMN IF NOT EXISTS numero_lote            varchar(30),
  ADD COLUMN IF NOT EXISTS quantidade             numeric,
  ADD COLUMN IF NOT EXISTS usuario_criacao        varchar(30),
  ADD COLUMN IF NOT EXISTS automatico             numeric DEFAULT 0;
CREATE INDEX IF NOT EXISTS criterio_expedicao_item_idx ON mirvo_ven.criterio_expedicao (sequencial_item_pedido);

-- Products made of components: QUANTIDADE units of each component per unit of the product.
CREATE TABLE IF NOT EXISTS mirvo_ven.composicao (sequencial_produto numeric);
ALTER TABLE mirvo_ven.composicao
  ADD COLUMN IF NOT EXISTS sequencial_produto_componente numeric,
  ADD COLUMN IF NOT EXISTS quantidade                    numeric;
CREATE INDEX IF NOT EXISTS composicao_produto_idx ON mirvo_ven.composicao (sequencial_produto);

-- Sales orders (contracts) and the products they cover.
CREATE TABLE IF NOT EXISTS mirvo_ven.ordem_venda_item (id_ordem_venda numeric);
ALTER TABLE mirvo_ven.ordem_venda_item ADD COLUMN IF NOT EXISTS sequencial_produto numeric;
CREATE INDEX IF NOT EXISTS ordem_venda_item_produto_idx ON mirvo_ven.ordem_venda_item (sequencial_produto);

-- Export references of a line: which inbound invoice's material it exports, with its R.E.
CREATE SEQUENCE IF NOT EXISTS mirvo_ven.sq_item_pedido_exportacao;
ALTER TABLE mirvo_ven.item_pedido_exportacao
  ADD COLUMN IF NOT EXISTS id_item_pedido_exportacao numeric,
  ADD COLUMN IF NOT EXISTS sequencial_nota_entrada   numeric,
  ADD COLUMN IF NOT EXISTS codigo_material           numeric,
  ADD COLUMN IF NOT EXISTS quantidade_exportada      numeric,
  ADD COLUMN IF NOT EXISTS numero_re                 varchar(30);
CREATE UNIQUE INDEX IF NOT EXISTS item_pedido_exportacao_id_idx ON mirvo_ven.item_pedido_exportacao (id_item_pedido_exportacao);
CREATE INDEX IF NOT EXISTS item_pedido_exportacao_nota_idx
  ON mirvo_ven.item_pedido_exportacao (sequencial_nota_entrada, codigo_material);

-- Inbound invoices with their items, and what issued outbound invoices already exported of them.
ALTER TABLE mirvo_mat.nota_entrada
  ADD COLUMN IF NOT EXISTS nota_entrada      numeric,
  ADD COLUMN IF NOT EXISTS codigo_fornecedor numeric,
  ADD COLUMN IF NOT EXISTS id_nota_fiscal    numeric;
ALTER TABLE mirvo_nfe.nota_fiscal ADD COLUMN IF NOT EXISTS id_nota_fiscal numeric;
CREATE TABLE IF NOT EXISTS mirvo_mat.item_entrada (sequencial_nota_entrada numeric);
ALTER TABLE mirvo_mat.item_entrada
  ADD COLUMN IF NOT EXISTS codigo_material            numeric,
  ADD COLUMN IF NOT EXISTS quantidade                 numeric,
  ADD COLUMN IF NOT EXISTS codigo_unidade_medida      varchar(6),
  ADD COLUMN IF NOT EXISTS codigo_natureza_operacao   numeric;
CREATE INDEX IF NOT EXISTS item_entrada_material_idx ON mirvo_mat.item_entrada (codigo_material, sequencial_nota_entrada);
CREATE TABLE IF NOT EXISTS mirvo_mat.item_nota_servico (id_item_nota_servico numeric PRIMARY KEY);
ALTER TABLE mirvo_mat.item_nota_servico ADD COLUMN IF NOT EXISTS sequencial_nota_saida numeric;
CREATE TABLE IF NOT EXISTS mirvo_mat.item_nota_exportacao (id_item_nota_servico numeric);
ALTER TABLE mirvo_mat.item_nota_exportacao
  ADD COLUMN IF NOT EXISTS sequencial_nota_entrada numeric,
  ADD COLUMN IF NOT EXISTS codigo_material         numeric,
  ADD COLUMN IF NOT EXISTS quantidade              numeric;
CREATE INDEX IF NOT EXISTS item_nota_exportacao_nota_idx
  ON mirvo_mat.item_nota_exportacao (sequencial_nota_entrada, codigo_material);

-- FIFO campaigns: the price tables and representatives they are offered to.
CREATE TABLE IF NOT EXISTS mirvo_ven.campanha_fifo_tabela_preco (id_campanha_fifo numeric);
ALTER TABLE mirvo_ven.campanha_fifo_tabela_preco ADD COLUMN IF NOT EXISTS sequencial_tabela_preco numeric;
CREATE TABLE IF NOT EXISTS mirvo_ven.campanha_fifo_representante (id_campanha_fifo numeric);
ALTER TABLE mirvo_ven.campanha_fifo_representante ADD COLUMN IF NOT EXISTS codigo_representante numeric;
CREATE INDEX IF NOT EXISTS campanha_fifo_tabela_idx ON mirvo_ven.campanha_fifo_tabela_preco (id_campanha_fifo);
CREATE INDEX IF NOT EXISTS campanha_fifo_representante_idx ON mirvo_ven.campanha_fifo_representante (id_campanha_fifo);

-- Cold rooms, their addresses, pallets and boxes (entry lots) in stock.
CREATE TABLE IF NOT EXISTS mirvo_mat.camara (id_camara numeric PRIMARY KEY);
ALTER TABLE mirvo_mat.camara
  ADD COLUMN IF NOT EXISTS codigo_camara        numeric,
  ADD COLUMN IF NOT EXISTS descricao            varchar(60),
  ADD COLUMN IF NOT EXISTS codigo_almoxarifado  numeric,
  ADD COLUMN IF NOT EXISTS nao_disponivel_venda numeric DEFAULT 0;
CREATE TABLE IF NOT EXISTS mirvo_mat.endereco_almoxarifado (id_endereco_almoxarifado numeric PRIMARY KEY);
ALTER TABLE mirvo_mat.endereco_almoxarifado
  ADD COLUMN IF NOT EXISTS descricao varchar(60),
  ADD COLUMN IF NOT EXISTS id_camara numeric;
CREATE TABLE IF NOT EXISTS mirvo_pcp.pallet (id_pallet numeric PRIMARY KEY);
ALTER TABLE mirvo_pcp.pallet
  ADD COLUMN IF NOT EXISTS situacao                 varchar(1),
  ADD COLUMN IF NOT EXISTS id_endereco_almoxarifado numeric;
ALTER TABLE mirvo_pcp.lote_entrada
  ADD COLUMN IF NOT EXISTS sequencial_produto       numeric,
  ADD COLUMN IF NOT EXISTS numero_caixa             numeric,
  ADD COLUMN IF NOT EXISTS quantidade               numeric,
  ADD COLUMN IF NOT EXISTS data_producao            timestamp(0),
  ADD COLUMN IF NOT EXISTS data_etiqueta            timestamp(0),
  ADD COLUMN IF NOT EXISTS data_impressa            timestamp(0),
  ADD COLUMN IF NOT EXISTS data_validade            timestamp(0),
  ADD COLUMN IF NOT EXISTS expedido                 numeric DEFAULT 0,
  ADD COLUMN IF NOT EXISTS cancelado                numeric DEFAULT 0,
  ADD COLUMN IF NOT EXISTS id_pallet                numeric,
  ADD COLUMN IF NOT EXISTS id_endereco_almoxarifado numeric;
CREATE INDEX IF NOT EXISTS lote_entrada_produto_idx ON mirvo_pcp.lote_entrada (sequencial_produto, expedido, cancelado);
CREATE INDEX IF NOT EXISTS lote_entrada_pallet_idx ON mirvo_pcp.lote_entrada (id_pallet);
ALTER TABLE mirvo_ven.produto
  ADD COLUMN IF NOT EXISTS tempo_incubacao     numeric,
  ADD COLUMN IF NOT EXISTS forma_movimentacao  varchar(1);
CREATE TABLE IF NOT EXISTS mirvo_ven.lote_separacao_ocorrencia (id_lote_separacao_ocorrencia numeric PRIMARY KEY);
ALTER TABLE mirvo_ven.lote_separacao_ocorrencia
  ADD COLUMN IF NOT EXISTS id_pallet    numeric,
  ADD COLUMN IF NOT EXISTS data_estorno timestamp(0);
CREATE INDEX IF NOT EXISTS lote_separacao_ocorrencia_pallet_idx ON mirvo_ven.lote_separacao_ocorrencia (id_pallet);

-- Reservations of a line: whole pallets with a quantity, or single boxes (one unit each).
CREATE TABLE IF NOT EXISTS mirvo_ven.item_reserva_pallet (
  id_item_reserva_pallet bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY);
ALTER TABLE mirvo_ven.item_reserva_pallet
  ADD COLUMN IF NOT EXISTS sequencial_item_pedido    numeric,
  ADD COLUMN IF NOT EXISTS id_pallet                 numeric,
  ADD COLUMN IF NOT EXISTS data_reserva              timestamp(0),
  ADD COLUMN IF NOT EXISTS usuario_reserva           varchar(30),
  ADD COLUMN IF NOT EXISTS quantidade_reservada      numeric,
  ADD COLUMN IF NOT EXISTS id_lote_separacao_leitura numeric,
  ADD COLUMN IF NOT EXISTS data_cancelamento         timestamp(0),
  ADD COLUMN IF NOT EXISTS usuario_cancelamento      varchar(30);
CREATE INDEX IF NOT EXISTS item_reserva_pallet_item_idx ON mirvo_ven.item_reserva_pallet (sequencial_item_pedido);
CREATE INDEX IF NOT EXISTS item_reserva_pallet_pallet_idx ON mirvo_ven.item_reserva_pallet (id_pallet);
CREATE TABLE IF NOT EXISTS mirvo_ven.item_reserva_caixa (
  id_item_reserva_caixa bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY);
ALTER TABLE mirvo_ven.item_reserva_caixa
  ADD COLUMN IF NOT EXISTS sequencial_item_pedido    numeric,
  ADD COLUMN IF NOT EXISTS id_lote_entrada           numeric,
  ADD COLUMN IF NOT EXISTS data_reserva              timestamp(0),
  ADD COLUMN IF NOT EXISTS usuario_reserva           varchar(30),
  ADD COLUMN IF NOT EXISTS id_lote_separacao_leitura numeric,
  ADD COLUMN IF NOT EXISTS data_cancelamento         timestamp(0),
  ADD COLUMN IF NOT EXISTS usuario_cancelamento      varchar(30);
CREATE INDEX IF NOT EXISTS item_reserva_caixa_item_idx ON mirvo_ven.item_reserva_caixa (sequencial_item_pedido);
CREATE INDEX IF NOT EXISTS item_reserva_caixa_lote_idx ON mirvo_ven.item_reserva_caixa (id_lote_entrada);
ALTER TABLE mirvo_rh.funcionario ADD COLUMN IF NOT EXISTS visualiza_criterio_expedicao numeric;
