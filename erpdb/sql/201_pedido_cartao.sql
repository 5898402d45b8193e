-- Orders and what the card-payment link reads and writes of them: the order header (the
-- columns used here; the order files add the rest of the header), its lines and products, the
-- payment kind, the receivables linked to the order, and the order's card transaction history.
CREATE TABLE IF NOT EXISTS mirvo_ven.pedido (
  sequencial_pedido numeric PRIMARY KEY
);
ALTER TABLE mirvo_ven.pedido
  ADD COLUMN IF NOT EXISTS numero_pedido        numeric,
  ADD COLUMN IF NOT EXISTS codigo_empresa       integer,
  ADD COLUMN IF NOT EXISTS id_especie_cobranca  numeric,
  ADD COLUMN IF NOT EXISTS situacao             varchar(1),
  ADD COLUMN IF NOT EXISTS data_entrega         timestamp(0),
  ADD COLUMN IF NOT EXISTS data_alteracao       timestamp(0),
  ADD COLUMN IF NOT EXISTS id_link              varchar(100),
  ADD COLUMN IF NOT EXISTS url_link             varchar(500),
  ADD COLUMN IF NOT EXISTS order_number_link    varchar(100),
  ADD COLUMN IF NOT EXISTS cartao_situacao      varchar(1),
  -- Share of the order total that the card pre-authorisation covers on top of it (percent),
  -- taken from the payment kind by PKG_PEDIDO.ATUALIZA_PERC_PRE_AUTORIZACAO.
  ADD COLUMN IF NOT EXISTS perc_pre_autorizacao numeric;

CREATE TABLE IF NOT EXISTS mirvo_ven.produto (
  sequencial_produto numeric PRIMARY KEY
);
ALTER TABLE mirvo_ven.produto
  ADD COLUMN IF NOT EXISTS descricao             varchar(100),
  ADD COLUMN IF NOT EXISTS peso_liquido          numeric,
  ADD COLUMN IF NOT EXISTS codigo_unidade_peso   varchar(6),
  ADD COLUMN IF NOT EXISTS codigo_unidade_medida varchar(6);

CREATE TABLE IF NOT EXISTS mirvo_ven.item_pedido (
  sequencial_item_pedido numeric PRIMARY KEY
);
ALTER TABLE mirvo_ven.item_pedido
  ADD COLUMN IF NOT EXISTS sequencial_pedido   numeric,
  ADD COLUMN IF NOT EXISTS sequencial_produto  numeric,
  ADD COLUMN IF NOT EXISTS quantidade          numeric(15,3),
  ADD COLUMN IF NOT EXISTS quantidade_peso     numeric,
  ADD COLUMN IF NOT EXISTS quantidade_expedido numeric,
  ADD COLUMN IF NOT EXISTS valor_unitario      numeric,
  ADD COLUMN IF NOT EXISTS expedido            numeric,
  ADD COLUMN IF NOT EXISTS embalagem           varchar(1),
  ADD COLUMN IF NOT EXISTS tipo_unidade_medida varchar(1),
  ADD COLUMN IF NOT EXISTS peso_medio_estoque  numeric;
CREATE INDEX IF NOT EXISTS item_pedido_sequencial_pedido_idx
  ON mirvo_ven.item_pedido (sequencial_pedido);

-- Payment kinds; TIPO_INTEGRACAO_API 1 marks a kind paid through the card-payment link of the
-- endpoint ID_INTEGRACAO_API.
CREATE TABLE IF NOT EXISTS mirvo_fin.especie_cobranca (
  id_especie_cobranca numeric PRIMARY KEY
);
ALTER TABLE mirvo_fin.especie_cobranca
  ADD COLUMN IF NOT EXISTS descricao            varchar(60),
  ADD COLUMN IF NOT EXISTS tipo_integracao_api  numeric,
  ADD COLUMN IF NOT EXISTS id_integracao_api    numeric,
  ADD COLUMN IF NOT EXISTS perc_pre_autorizacao numeric;

CREATE TABLE IF NOT EXISTS mirvo_fin.titulo_receber (
  id_titulo_receber numeric PRIMARY KEY
);
ALTER TABLE mirvo_fin.titulo_receber
  ADD COLUMN IF NOT EXISTS valor numeric;

-- Receivables of an order.
CREATE TABLE IF NOT EXISTS mirvo_fin.relacionamento_titulo_receber (
  id_titulo_receber numeric NOT NULL,
  sequencial_pedido numeric NOT NULL
);
CREATE INDEX IF NOT EXISTS relacionamento_titulo_receber_pedido_idx
  ON mirvo_fin.relacionamento_titulo_receber (sequencial_pedido);

-- Card transaction history of an order, written by the payment-link client.
CREATE SEQUENCE mirvo_ven.sq_historico_transacao_cartao;
CREATE TABLE mirvo_ven.historico_transacao_cartao (
  id_historico_transacao_cartao numeric PRIMARY KEY,
  sequencial_pedido             numeric NOT NULL,
  operacao                      varchar(1),
  data                          timestamp(0),
  data_evento                   timestamp(0),
  vigencia_autorizacao          timestamp(0),
  valor                         numeric,
  status                        numeric,
  link_preautorizacao           varchar(500),
  motivo                        varchar(10)
);
CREATE INDEX ON mirvo_ven.historico_transacao_cartao (sequencial_pedido);

-- The acquirer's reason codes of an authorisation answer.
CREATE TABLE mirvo_ven.motivo_autorizacao_pagamento (
  codigo_resposta varchar(10) PRIMARY KEY,
  significado     varchar(500)
);

-- Notices that a payment link was sent for an order (read by the ERP's notification jobs).
CREATE SEQUENCE mirvo_ven.sq_notificacao_link_pgto;
CREATE TABLE mirvo_ven.notificacao_link_pgto (
  id_notificacao_link_pgto numeric PRIMARY KEY,
  sequencial_pedido        numeric NOT NULL,
  url_link                 varchar(500),
  data                     timestamp(0)
);
