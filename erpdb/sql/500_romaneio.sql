-- Load lists: what building a list, its loading order, sending it to shipping and the
-- re-invoicing of a bulletin's order read and write. Tables other areas may declare too are
-- created IF NOT EXISTS and completed column by column.

CREATE SEQUENCE IF NOT EXISTS mirvo_ven.sq_romaneio;
CREATE TABLE IF NOT EXISTS mirvo_ven.romaneio (sequencial_romaneio numeric PRIMARY KEY);
ALTER TABLE mirvo_ven.romaneio
  ADD COLUMN IF NOT EXISTS codigo_empresa             integer,
  ADD COLUMN IF NOT EXISTS data                       timestamp(0),
  ADD COLUMN IF NOT EXISTS data_saida                 timestamp(0),
  ADD COLUMN IF NOT EXISTS sequencial_regiao_venda    numeric,
  ADD COLUMN IF NOT EXISTS usuario_visto              varchar(30),
  ADD COLUMN IF NOT EXISTS codigo_objeto_custo        numeric,
  ADD COLUMN IF NOT EXISTS codigo_modalidade_frete    varchar(10),
  ADD COLUMN IF NOT EXISTS expedido                   numeric DEFAULT 0,
  ADD COLUMN IF NOT EXISTS observacoes                varchar(4000),
  ADD COLUMN IF NOT EXISTS numero_lacre               varchar(60),
  ADD COLUMN IF NOT EXISTS liberado                   numeric,
  ADD COLUMN IF NOT EXISTS uf_placa                   varchar(2),
  ADD COLUMN IF NOT EXISTS codigo_veiculo             numeric,
  ADD COLUMN IF NOT EXISTS placa_veiculo              varchar(10),
  ADD COLUMN IF NOT EXISTS placa_carreta              varchar(10),
  ADD COLUMN IF NOT EXISTS placa_carreta2             varchar(10),
  ADD COLUMN IF NOT EXISTS sequencial_transportadora  numeric;
-- The user's unsent lists ("Romaneio" button).
CREATE INDEX IF NOT EXISTS romaneio_usuario_expedido_idx ON mirvo_ven.romaneio (usuario_visto, expedido);

-- Goods loaded per list by shipping; a list with rows here is never dissolved.
CREATE TABLE IF NOT EXISTS mirvo_ven.item_romaneio (id_item_romaneio numeric PRIMARY KEY);
ALTER TABLE mirvo_ven.item_romaneio
  ADD COLUMN IF NOT EXISTS sequencial_romaneio numeric,
  ADD COLUMN IF NOT EXISTS sequencial_produto  numeric,
  ADD COLUMN IF NOT EXISTS quantidade          numeric;
CREATE INDEX IF NOT EXISTS item_romaneio_romaneio_idx ON mirvo_ven.item_romaneio (sequencial_romaneio);

-- Route-planner integration state of an order ('P' pending, 'E' sent, 'R' returned).
CREATE TABLE IF NOT EXISTS mirvo_ven.pedido_integracao (id_pedido_integracao numeric PRIMARY KEY);
ALTER TABLE mirvo_ven.pedido_integracao
  ADD COLUMN IF NOT EXISTS sequencial_pedido   numeric,
  ADD COLUMN IF NOT EXISTS situacao_integracao varchar(1);
CREATE INDEX IF NOT EXISTS pedido_integracao_pedido_idx ON mirvo_ven.pedido_integracao (sequencial_pedido);

-- Commission types of representatives; COMPOSICAO 'R' ("Repasse") with the representative's
-- entity equal to the customer's makes a Marchant order.
CREATE TABLE IF NOT EXISTS mirvo_fin.tipo_comissao (id_tipo_comissao numeric PRIMARY KEY);
ALTER TABLE mirvo_fin.tipo_comissao
  ADD COLUMN IF NOT EXISTS descricao  varchar(60),
  ADD COLUMN IF NOT EXISTS composicao varchar(1);
ALTER TABLE mirvo_fin.representante ADD COLUMN IF NOT EXISTS id_tipo_comissao numeric;

-- Delivery places of customers.
CREATE TABLE IF NOT EXISTS mirvo_fin.local_entrega (sequencial_local_entrega numeric PRIMARY KEY);
ALTER TABLE mirvo_fin.local_entrega
  ADD COLUMN IF NOT EXISTS codigo_cliente numeric,
  ADD COLUMN IF NOT EXISTS endereco       varchar(100),
  ADD COLUMN IF NOT EXISTS numero         varchar(20),
  ADD COLUMN IF NOT EXISTS bairro         varchar(60),
  ADD COLUMN IF NOT EXISTS cidade         varchar(60),
  ADD COLUMN IF NOT EXISTS cep            varchar(10);

-- PKG_CLIENTE.RETORNA_LOCAL_ENTREGA: how a customer's delivery place is named in the order
-- header (stand-in: its street and number).
CREATE OR REPLACE FUNCTION mirvo_fin.pkg_cliente__retorna_local_entrega(
  p_cliente numeric, p_local_entrega numeric) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT l.endereco || ' ' || coalesce(l.numero, '')
    FROM mirvo_fin.local_entrega l
   WHERE l.codigo_cliente = p_cliente AND l.sequencial_local_entrega = p_local_entrega
$$;

-- Occurrence bulletins (goods returned) and the orders that re-invoice them.
CREATE TABLE IF NOT EXISTS mirvo_ven.boletim_ocorrencia_dev (id_boletim_ocorrencia_dev numeric PRIMARY KEY);
ALTER TABLE mirvo_ven.boletim_ocorrencia_dev
  ADD COLUMN IF NOT EXISTS codigo_empresa         integer,
  ADD COLUMN IF NOT EXISTS codigo_cliente         numeric,
  ADD COLUMN IF NOT EXISTS data                   timestamp(0),
  ADD COLUMN IF NOT EXISTS refaturamento          numeric,
  ADD COLUMN IF NOT EXISTS pendente_refaturamento numeric;
CREATE SEQUENCE IF NOT EXISTS mirvo_ven.sq_boletim_pedido_refaturado;
CREATE TABLE IF NOT EXISTS mirvo_ven.boletim_pedido_refaturado (
  id_boletim_ocorrencia_dev numeric, sequencial_pedido numeric);
ALTER TABLE mirvo_ven.boletim_pedido_refaturado
  ADD COLUMN IF NOT EXISTS id_boletim_pedido_refaturado numeric,
  ADD COLUMN IF NOT EXISTS sequencial_romaneio          numeric;
-- One link per bulletin, list and order: the link's insert takes a duplicate as the update it
-- would have been (two users re-invoicing at once).
CREATE UNIQUE INDEX IF NOT EXISTS boletim_pedido_refaturado_uk
  ON mirvo_ven.boletim_pedido_refaturado (id_boletim_ocorrencia_dev, sequencial_romaneio, sequencial_pedido);

-- Columns read by the list screens.
ALTER TABLE mirvo_ven.produto
  ADD COLUMN IF NOT EXISTS peso_bruto            numeric,
  ADD COLUMN IF NOT EXISTS codigo_unidade_peso   varchar(6),
  ADD COLUMN IF NOT EXISTS codigo_unidade_medida varchar(6);
ALTER TABLE mirvo_ven.item_pedido
  ADD COLUMN IF NOT EXISTS quantidade          numeric(15,3),
  ADD COLUMN IF NOT EXISTS quantidade_expedido numeric,
  ADD COLUMN IF NOT EXISTS quantidade_peso     numeric,
  ADD COLUMN IF NOT EXISTS valor_unitario      numeric,
  ADD COLUMN IF NOT EXISTS expedido            numeric,
  ADD COLUMN IF NOT EXISTS tipo_unidade_medida varchar(1);
CREATE TABLE IF NOT EXISTS mirvo_ven.item_pedido_lote (id_item_pedido_lote numeric PRIMARY KEY);
ALTER TABLE mirvo_ven.item_pedido_lote ADD COLUMN IF NOT EXISTS sequencial_item_pedido numeric;
CREATE INDEX IF NOT EXISTS item_pedido_lote_item_idx ON mirvo_ven.item_pedido_lote (sequencial_item_pedido);
ALTER TABLE mirvo_ven.categoria_pedido ADD COLUMN IF NOT EXISTS codigo_objeto_custo numeric;
ALTER TABLE mirvo_ven.entidade
  ADD COLUMN IF NOT EXISTS cpf_cnpj varchar(20),
  ADD COLUMN IF NOT EXISTS bairro   varchar(60);
ALTER TABLE mirvo_ven.parametros ADD COLUMN IF NOT EXISTS utiliza_ordem_entrega numeric;
ALTER TABLE mirvo_rh.funcionario
  ADD COLUMN IF NOT EXISTS permite_alterar_rom_integrado varchar(1),
  ADD COLUMN IF NOT EXISTS permite_gerar_rom_tela_pedido varchar(1);

-- The candidates of a company: orders in no list, by emission date (the period filters).
CREATE INDEX IF NOT EXISTS pedido_sem_romaneio_idx ON mirvo_ven.pedido (codigo_empresa, data_emissao)
  WHERE sequencial_romaneio IS NULL;

-- Weight in kilograms of an order's items: weight-priced items ('P') their quantity, the others
-- their quantity times the product's gross weight; missing values count as 0.
CREATE OR REPLACE FUNCTION mirvo_ven.calcula_peso_itens_pedido(p_pedido numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT coalesce(sum(coalesce(CASE WHEN i.tipo_unidade_medida = 'P' THEN i.quantidade
                                    ELSE i.quantidade * pr.peso_bruto END, 0)), 0)
    FROM mirvo_ven.item_pedido i
    LEFT JOIN mirvo_ven.produto pr ON pr.sequencial_produto = i.sequencial_produto
   WHERE i.sequencial_pedido = p_pedido
$$;

-- Moves an order one place earlier (ADIANTA) or later (RETARDA) in its list's loading order by
-- swapping loading orders with its neighbour; an order already first or last stays.
CREATE OR REPLACE FUNCTION mirvo_ven.pkg_pedido__troca_ordem_carregamento(
  p_romaneio numeric, p_pedido numeric, p_antes boolean) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  v_ordem   numeric;
  v_vizinho numeric;
  v_ordem_vizinho numeric;
BEGIN
  SELECT ordem_carregamento INTO v_ordem FROM mirvo_ven.pedido
   WHERE sequencial_pedido = p_pedido AND sequencial_romaneio = p_romaneio;
  IF v_ordem IS NULL THEN
    RETURN;
  END IF;
  IF p_antes THEN
    SELECT sequencial_pedido, ordem_carregamento INTO v_vizinho, v_ordem_vizinho
      FROM mirvo_ven.pedido
     WHERE sequencial_romaneio = p_romaneio AND sequencial_pedido <> p_pedido
       AND ordem_carregamento < v_ordem
     ORDER BY ordem_carregamento DESC, sequencial_pedido DESC LIMIT 1;
  ELSE
    SELECT sequencial_pedido, ordem_carregamento INTO v_vizinho, v_ordem_vizinho
      FROM mirvo_ven.pedido
     WHERE sequencial_romaneio = p_romaneio AND sequencial_pedido <> p_pedido
       AND ordem_carregamento > v_ordem
     ORDER BY ordem_carregamento, sequencial_pedido LIMIT 1;
  END IF;
  IF v_vizinho IS NULL THEN
    RETURN;
  END IF;
  UPDATE mirvo_ven.pedido SET ordem_carregamento = v_ordem_vizinho WHERE sequencial_pedido = p_pedido;
  UPDATE mirvo_ven.pedido SET ordem_carregamento = v_ordem WHERE sequencial_pedido = v_vizinho;
END $$;

CREATE OR REPLACE FUNCTION mirvo_ven.pkg_pedido__adianta_ordem_carregamento(
  p_romaneio numeric, p_pedido numeric) RETURNS void
LANGUAGE sql AS $$ SELECT mirvo_ven.pkg_pedido__troca_ordem_carregamento(p_romaneio, p_pedido, true) $$;

CREATE OR REPLACE FUNCTION mirvo_ven.pkg_pedido__retarda_ordem_carregamento(
  p_romaneio numeric, p_pedido numeric) RETURNS void
LANGUAGE sql AS $$ SELECT mirvo_ven.pkg_pedido__troca_ordem_carregamento(p_romaneio, p_pedido, false) $$;
