-- Closing and reopening an order: the order package's validation, the store distribution of a
-- chain order and its undoing, the reopen right and the transfer orders that may not be reopened.

ALTER TABLE mirvo_rh.funcionario ADD COLUMN IF NOT EXISTS permite_reabrir_pedido numeric;

ALTER TABLE mirvo_ven.pedido
  ADD COLUMN IF NOT EXISTS fechado                        numeric,
  ADD COLUMN IF NOT EXISTS revalidar_pedido               numeric,
  ADD COLUMN IF NOT EXISTS situacao                       varchar(1),
  ADD COLUMN IF NOT EXISTS data_cancelamento              timestamp(0),
  ADD COLUMN IF NOT EXISTS sequencial_motivo_cancelamento numeric,
  ADD COLUMN IF NOT EXISTS sequencial_pedido_origem       numeric,
  ADD COLUMN IF NOT EXISTS distribuicao_rede              numeric,
  ADD COLUMN IF NOT EXISTS codigo_cliente                 numeric;

ALTER TABLE mirvo_ven.item_pedido
  ADD COLUMN IF NOT EXISTS quantidade_original    numeric,
  ADD COLUMN IF NOT EXISTS limite_credito_cliente numeric;

CREATE SEQUENCE IF NOT EXISTS mirvo_ven.sq_item_pedido;
CREATE SEQUENCE IF NOT EXISTS mirvo_ven.sq_pedido_distribuicao_rede;

-- Store slots of a chain order's items: up to 50 stores, each with its quantity of the item.
CREATE TABLE IF NOT EXISTS mirvo_ven.pedido_distribuicao_rede (sequencial_item_pedido numeric);
ALTER TABLE mirvo_ven.pedido_distribuicao_rede
  ADD COLUMN IF NOT EXISTS id_pedido_distribuicao_rede numeric;
DO $$
BEGIN
  FOR n IN 1..50 LOOP
    EXECUTE format('ALTER TABLE mirvo_ven.pedido_distribuicao_rede
                      ADD COLUMN IF NOT EXISTS codigo_cliente_%s numeric,
                      ADD COLUMN IF NOT EXISTS quantidade_%s numeric(15,3)', n, n);
  END LOOP;
END $$;

-- Orders that come from a transfer between plants.
CREATE TABLE IF NOT EXISTS mirvo_pcp.ordem_transferencia (id_ordem_transferencia numeric PRIMARY KEY);
ALTER TABLE mirvo_pcp.ordem_transferencia
  ADD COLUMN IF NOT EXISTS transf_sequencial_pedido numeric;

-- PKG_PEDIDO.VALIDAR_PEDIDO: null for an order that may be closed, else the text to show.
CREATE OR REPLACE FUNCTION mirvo_ven.pkg_pedido__validar_pedido(p_pedido numeric) RETURNS varchar
LANGUAGE plpgsql STABLE AS $$
DECLARE
  p record;
BEGIN
  SELECT * INTO p FROM mirvo_ven.pedido WHERE sequencial_pedido = p_pedido;
  IF NOT FOUND THEN
    RETURN 'Pedido ' || p_pedido || ' não encontrado.';
  END IF;
  IF p.situacao = 'C' THEN
    RETURN 'Pedido ' || coalesce(p.numero_pedido::text, '') || ' está cancelado.';
  END IF;
  IF p.codigo_cliente IS NULL THEN
    RETURN 'Pedido ' || coalesce(p.numero_pedido::text, '') || ' sem cliente.';
  END IF;
  IF NOT EXISTS (SELECT 1 FROM mirvo_ven.item_pedido WHERE sequencial_pedido = p_pedido) THEN
    RETURN 'Pedido ' || coalesce(p.numero_pedido::text, '') || ' sem itens.';
  END IF;
  IF EXISTS (SELECT 1 FROM mirvo_ven.item_pedido
              WHERE sequencial_pedido = p_pedido
                AND (coalesce(quantidade, 0) <= 0 OR coalesce(valor_unitario, 0) <= 0)) THEN
    RETURN 'Pedido ' || coalesce(p.numero_pedido::text, '') || ' possui itens sem quantidade ou sem valor.';
  END IF;
  RETURN NULL;
END $$;

-- PKG_PEDIDO.GERA_PEDIDO_DISTRIBUICAO_REDE: for a chain order that is approved, one derived
-- order per store named in its items' slots (SEQUENCIAL_PEDIDO_ORIGEM = the order), carrying
-- the slot quantities; the chain order itself is then cancelled. An order still awaiting
-- approval ('E') is left alone: its distribution comes with the approval.
CREATE OR REPLACE FUNCTION mirvo_ven.pkg_pedido__gera_pedido_distribuicao_rede(p_pedido numeric) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  p record;
  loja record;
  v_novo numeric;
  v_gerou boolean := false;
BEGIN
  SELECT * INTO p FROM mirvo_ven.pedido WHERE sequencial_pedido = p_pedido;
  IF NOT FOUND OR coalesce(p.distribuicao_rede, 0) <> 1 OR p.sequencial_pedido_origem IS NOT NULL
     OR coalesce(p.situacao, 'A') IN ('E', 'C') THEN
    RETURN;
  END IF;
  IF EXISTS (SELECT 1 FROM mirvo_ven.pedido WHERE sequencial_pedido_origem = p_pedido) THEN
    RETURN;
  END IF;
  CREATE TEMP TABLE IF NOT EXISTS tmp_slot_distribuicao (
    sequencial_item_pedido numeric, codigo_cliente numeric, quantidade numeric) ON COMMIT DROP;
  DELETE FROM tmp_slot_distribuicao;
  FOR n IN 1..50 LOOP
    EXECUTE format('INSERT INTO tmp_slot_distribuicao
                      SELECT d.sequencial_item_pedido, d.codigo_cliente_%s, d.quantidade_%s
                        FROM mirvo_ven.pedido_distribuicao_rede d
                        JOIN mirvo_ven.item_pedido i ON i.sequencial_item_pedido = d.sequencial_item_pedido
                       WHERE i.sequencial_pedido = $1
                         AND d.codigo_cliente_%s IS NOT NULL AND coalesce(d.quantidade_%s, 0) > 0',
                   n, n, n, n) USING p_pedido;
  END LOOP;
  CREATE TEMP TABLE IF NOT EXISTS tmp_pedido_distribuicao (LIKE mirvo_ven.pedido) ON COMMIT DROP;
  FOR loja IN SELECT DISTINCT codigo_cliente FROM tmp_slot_distribuicao ORDER BY codigo_cliente LOOP
    v_novo := nextval('mirvo_ven.sq_pedido');
    DELETE FROM tmp_pedido_distribuicao;
    INSERT INTO tmp_pedido_distribuicao SELECT * FROM mirvo_ven.pedido WHERE sequencial_pedido = p_pedido;
    UPDATE tmp_pedido_distribuicao
       SET sequencial_pedido = v_novo, numero_pedido = v_novo, codigo_cliente = loja.codigo_cliente,
           sequencial_pedido_origem = p_pedido, distribuicao_rede = 0, fechado = 1,
           revalidar_pedido = 0, situacao = 'A', data_cancelamento = NULL,
           sequencial_motivo_cancelamento = NULL;
    INSERT INTO mirvo_ven.pedido SELECT * FROM tmp_pedido_distribuicao;
    INSERT INTO mirvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,
                                       quantidade, quantidade_original, valor_unitario, expedido,
                                       tipo_unidade_medida)
      SELECT nextval('mirvo_ven.sq_item_pedido'), v_novo, i.sequencial_produto, s.quantidade,
             s.quantidade, i.valor_unitario, 0, i.tipo_unidade_medida
        FROM tmp_slot_distribuicao s
        JOIN mirvo_ven.item_pedido i ON i.sequencial_item_pedido = s.sequencial_item_pedido
       WHERE s.codigo_cliente = loja.codigo_cliente;
    v_gerou := true;
  END LOOP;
  IF v_gerou THEN
    UPDATE mirvo_ven.pedido SET situacao = 'C', data_cancelamento = sysdate()
     WHERE sequencial_pedido = p_pedido;
  END IF;
END $$;

-- PKG_PEDIDO.DESFAZ_PEDIDO_DISTRIB_REDE: removes the derived orders of a chain order and their
-- items (the reopen restores the chain order itself).
CREATE OR REPLACE FUNCTION mirvo_ven.pkg_pedido__desfaz_pedido_distrib_rede(p_pedido numeric) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  DELETE FROM mirvo_ven.item_pedido
   WHERE sequencial_pedido IN (SELECT sequencial_pedido FROM mirvo_ven.pedido
                                WHERE sequencial_pedido_origem = p_pedido);
  DELETE FROM mirvo_ven.pedido WHERE sequencial_pedido_origem = p_pedido;
END $$;

-- Payment kind as the close reads it (card kinds paid through the payment-link service).
ALTER TABLE mirvo_fin.especie_cobranca
  ADD COLUMN IF NOT EXISTS tipo                     varchar(2),
  ADD COLUMN IF NOT EXISTS id_integracao_api        numeric,
  ADD COLUMN IF NOT EXISTS tipo_integracao_api      numeric,
  ADD COLUMN IF NOT EXISTS id_auto_texto_integracao numeric;
