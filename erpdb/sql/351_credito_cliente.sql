-- The customer's credit position: direct figures of the customer package, the replicated credit
-- history and its refresh procedure, the due dates of a payment condition, and the tables the
-- credit panel reads.

ALTER TABLE mirvo_fin.cliente
  ADD COLUMN IF NOT EXISTS cgc_matriz                    varchar(20),
  ADD COLUMN IF NOT EXISTS tipo_limite_pedido            varchar(1),
  ADD COLUMN IF NOT EXISTS limite_pedido                 numeric,
  ADD COLUMN IF NOT EXISTS limite_credito                numeric,
  ADD COLUMN IF NOT EXISTS bloqueio_limite               numeric,
  ADD COLUMN IF NOT EXISTS ignorar_limite_credito_matriz numeric,
  ADD COLUMN IF NOT EXISTS forma_analise_credito         numeric,
  ADD COLUMN IF NOT EXISTS inscricao_estadual            varchar(20);

ALTER TABLE mirvo_ven.categoria_pedido
  ADD COLUMN IF NOT EXISTS bloqueio_por_limite numeric,
  ADD COLUMN IF NOT EXISTS tolerancia          numeric;

ALTER TABLE mirvo_ven.parametros
  ADD COLUMN IF NOT EXISTS utiliza_limite_credito_rpl    numeric,
  ADD COLUMN IF NOT EXISTS ativar_controle_anali_credito numeric;

CREATE SEQUENCE IF NOT EXISTS mirvo_ven.sq_permissao_analise_credito;
CREATE TABLE IF NOT EXISTS mirvo_ven.permissao_analise_credito (
  id_permissao_credito numeric PRIMARY KEY,
  codigo_empresa       integer NOT NULL,
  usuario              varchar(30) NOT NULL,
  solicitar_credito    numeric DEFAULT 0,
  aprovar_credito      numeric DEFAULT 0
);

-- Outside credit-analysis suppliers and their logos (JPEG).
CREATE TABLE IF NOT EXISTS mirvo_fin.tipo_analise_credito (id_tipo_analise_credito numeric PRIMARY KEY);
ALTER TABLE mirvo_fin.tipo_analise_credito
  ADD COLUMN IF NOT EXISTS descricao         varchar(60),
  ADD COLUMN IF NOT EXISTS supplier_logotipo bytea;

-- Credit history replicated from the head office: the latest row (latest DATA_ATUALIZACAO, then
-- highest id) is the customer's position.
CREATE SEQUENCE IF NOT EXISTS mirvo_ven.sq_historico_limite_credito_rpl;
CREATE TABLE IF NOT EXISTS mirvo_ven.historico_limite_credito_rpl (
  id_historico_limite_credito numeric PRIMARY KEY
);
ALTER TABLE mirvo_ven.historico_limite_credito_rpl
  ADD COLUMN IF NOT EXISTS codigo_cliente                 numeric,
  ADD COLUMN IF NOT EXISTS data_atualizacao               timestamp(0),
  ADD COLUMN IF NOT EXISTS valor_credito_total            numeric,
  ADD COLUMN IF NOT EXISTS valor_debito_financeiro        numeric,
  ADD COLUMN IF NOT EXISTS valor_debito_pedidos_pendentes numeric,
  ADD COLUMN IF NOT EXISTS valor_debito_total             numeric,
  ADD COLUMN IF NOT EXISTS valor_disponivel               numeric,
  ADD COLUMN IF NOT EXISTS observacao_atualizacao         varchar(4000),
  ADD COLUMN IF NOT EXISTS situacao_atualizacao           numeric;
CREATE INDEX IF NOT EXISTS historico_limite_credito_rpl_cliente_idx
  ON mirvo_ven.historico_limite_credito_rpl (codigo_cliente, data_atualizacao);

-- PKG_CLIENTE.LIMITE_CREDITO: the customer's credit limit (0 when none).
CREATE OR REPLACE FUNCTION mirvo_fin.pkg_cliente__limite_credito(p_cliente numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT coalesce((SELECT limite_credito FROM mirvo_fin.cliente WHERE codigo_cliente = p_cliente), 0)
$$;

-- PKG_CLIENTE.VALOR_DEBITO: the customer's receivables not yet settled.
ALTER TABLE mirvo_fin.titulo_receber
  ADD COLUMN IF NOT EXISTS codigo_cliente numeric,
  ADD COLUMN IF NOT EXISTS valor          numeric,
  ADD COLUMN IF NOT EXISTS data_baixa     timestamp(0);
CREATE OR REPLACE FUNCTION mirvo_fin.pkg_cliente__valor_debito(p_cliente numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT coalesce(sum(valor), 0) FROM mirvo_fin.titulo_receber
   WHERE codigo_cliente = p_cliente AND data_baixa IS NULL
$$;

-- Value of one order line as the credit figures count it: shipped lines on what was shipped,
-- unit lines sold by the kilo on their net weight, others on their quantity; unrounded.
CREATE OR REPLACE FUNCTION mirvo_ven.valor_item_credito(
  p_expedido numeric, p_tipo_unidade_medida text, p_codigo_unidade_medida text,
  p_quantidade numeric, p_quantidade_peso numeric, p_quantidade_expedido numeric,
  p_peso_liquido numeric, p_valor_unitario numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$
  SELECT coalesce(p_valor_unitario, 0) * CASE
    WHEN coalesce(p_expedido, 0) = 1 AND p_tipo_unidade_medida = 'U' AND p_codigo_unidade_medida = 'KG' THEN
      CASE WHEN coalesce(p_quantidade_peso, 0) = 0
           THEN coalesce(p_quantidade, 0) * coalesce(p_peso_liquido, 0) ELSE p_quantidade_peso END
    WHEN coalesce(p_expedido, 0) = 1 AND p_tipo_unidade_medida = 'U' THEN
      CASE WHEN coalesce(p_quantidade_expedido, 0) = 0 THEN coalesce(p_quantidade, 0) ELSE p_quantidade_expedido END
    WHEN coalesce(p_expedido, 0) = 1 THEN
      CASE WHEN coalesce(p_quantidade_peso, 0) = 0 THEN coalesce(p_quantidade, 0) ELSE p_quantidade_peso END
    WHEN p_tipo_unidade_medida = 'U' AND p_codigo_unidade_medida = 'KG' THEN
      coalesce(p_quantidade, 0) * coalesce(p_peso_liquido, 0)
    ELSE coalesce(p_quantidade, 0) END
$$;

-- PKG_CLIENTE.PEDIDOS_PENDENTES(cliente, 0, 0): value of the customer's orders not yet invoiced
-- nor cancelled (the two further arguments narrow nothing when 0).
CREATE OR REPLACE FUNCTION mirvo_fin.pkg_cliente__pedidos_pendentes(
  p_cliente numeric, p_pedido numeric, p_empresa numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT coalesce(sum(mirvo_ven.valor_item_credito(i.expedido, i.tipo_unidade_medida,
                        pr.codigo_unidade_medida, i.quantidade, i.quantidade_peso,
                        i.quantidade_expedido, pr.peso_liquido, i.valor_unitario)), 0)
    FROM mirvo_ven.pedido p
    JOIN mirvo_ven.item_pedido i ON i.sequencial_pedido = p.sequencial_pedido
    LEFT JOIN mirvo_ven.produto pr ON pr.sequencial_produto = i.sequencial_produto
   WHERE p.codigo_cliente = p_cliente
     AND coalesce(p.situacao, 'A') NOT IN ('C', 'F')
     AND (coalesce(p_pedido, 0) = 0 OR p.sequencial_pedido <> p_pedido)
     AND (coalesce(p_empresa, 0) = 0 OR p.codigo_empresa = p_empresa)
$$;

-- PKG_PEDIDO.VENCIMENTO_TITULOS: the due dates the payment condition gives from the delivery
-- date ("dd/mm/yyyy - dd/mm/yyyy ..."); empty without a date or condition.
CREATE OR REPLACE FUNCTION mirvo_ven.pkg_pedido__vencimento_titulos(
  p_data_entrega timestamp, p_condicao numeric, p_empresa numeric) RETURNS varchar
LANGUAGE sql STABLE AS $$
  SELECT string_agg(to_char(p_data_entrega::date + coalesce(pc.dias, 0)::int, 'DD/MM/YYYY'), ' - '
                    ORDER BY pc.dias)
    FROM mirvo_ven.parcela_condicao pc
   WHERE pc.sequencial_condicao_pagamento = p_condicao AND p_data_entrega IS NOT NULL
$$;

-- ATUALIZA_HIST_CREDITO_CLIENTE: brings the customer's replicated history up to date with the
-- figures of the customer package; answers P_ATUALIZOU = 1. Raises for an unknown customer.
CREATE OR REPLACE FUNCTION mirvo_ven.atualiza_hist_credito_cliente(
  p_codigo_cliente numeric, INOUT p_atualizou numeric, p_empresa_local numeric)
LANGUAGE plpgsql AS $$
DECLARE
  v_limite numeric;
  v_debito numeric;
  v_pendente numeric;
BEGIN
  IF NOT EXISTS (SELECT 1 FROM mirvo_fin.cliente WHERE codigo_cliente = p_codigo_cliente) THEN
    PERFORM mirvo.raise_application_error(-20001, 'Cliente ' || coalesce(p_codigo_cliente::text, '')
                                                   || ' não encontrado.');
  END IF;
  v_limite := mirvo_fin.pkg_cliente__limite_credito(p_codigo_cliente);
  v_debito := mirvo_fin.pkg_cliente__valor_debito(p_codigo_cliente);
  v_pendente := mirvo_fin.pkg_cliente__pedidos_pendentes(p_codigo_cliente, 0, 0);
  INSERT INTO mirvo_ven.historico_limite_credito_rpl
    (id_historico_limite_credito, codigo_cliente, data_atualizacao, valor_credito_total,
     valor_debito_financeiro, valor_debito_pedidos_pendentes, valor_debito_total, valor_disponivel,
     observacao_atualizacao, situacao_atualizacao)
  VALUES (nextval('mirvo_ven.sq_historico_limite_credito_rpl'), p_codigo_cliente, sysdate(), v_limite,
          v_debito, v_pendente, v_debito + v_pendente, v_limite - v_debito - v_pendente,
          'ATUALIZADO EM ' || to_char(sysdate(), 'DD/MM/YYYY HH24:MI'), 1);
  p_atualizou := 1;
END $$;
