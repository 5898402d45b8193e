-- Order reports, the sales balance query, moving and cancelling an order: the columns the
-- reports print (customer address, product weights and units, taxes), the tax rules, the sales
-- quotas by region and sales team, the cancellation reasons and the order package's move and
-- cancel procedures.
-- Tables that other files may also declare are created IF NOT EXISTS and completed column by
-- column, so the load order between them does not matter.

-- What the reports print of the order's parties.
ALTER TABLE mirvo_ven.entidade
  ADD COLUMN IF NOT EXISTS codigo_entidade numeric,
  ADD COLUMN IF NOT EXISTS nome            varchar(100),
  ADD COLUMN IF NOT EXISTS cep             varchar(10),
  ADD COLUMN IF NOT EXISTS cidade          varchar(60),
  ADD COLUMN IF NOT EXISTS uf              varchar(2),
  ADD COLUMN IF NOT EXISTS fone            varchar(30),
  ADD COLUMN IF NOT EXISTS cpf_cnpj        varchar(20);

-- Companies: whether IPI applies, and the logo the reports print.
ALTER TABLE mirvo_fis.empresa
  ADD COLUMN IF NOT EXISTS incide_ipi numeric DEFAULT 0,
  ADD COLUMN IF NOT EXISTS logotipo   bytea;

-- IPI is printed only where the plant recovers it.
ALTER TABLE mirvo.config_mirvo
  ADD COLUMN IF NOT EXISTS recupera_ipi numeric DEFAULT 0;

-- Fiscal classifications with their IPI rate.
CREATE TABLE IF NOT EXISTS mirvo_fis.classificacao_fiscal (
  codigo_classificacao_fiscal varchar(10) PRIMARY KEY);
ALTER TABLE mirvo_fis.classificacao_fiscal
  ADD COLUMN IF NOT EXISTS descricao    varchar(100),
  ADD COLUMN IF NOT EXISTS aliquota_ipi numeric DEFAULT 0;

-- Products: name, weights, units and tax groups the reports print.
ALTER TABLE mirvo_ven.produto
  ADD COLUMN IF NOT EXISTS codigo_produto              numeric,
  ADD COLUMN IF NOT EXISTS nome                        varchar(100),
  ADD COLUMN IF NOT EXISTS descricao                   varchar(100),
  ADD COLUMN IF NOT EXISTS peso_liquido                numeric,
  ADD COLUMN IF NOT EXISTS peso_bruto                  numeric,
  ADD COLUMN IF NOT EXISTS codigo_unidade_peso         varchar(6),
  ADD COLUMN IF NOT EXISTS tipo_classificacao          varchar(5),
  ADD COLUMN IF NOT EXISTS codigo_grupo_icms           numeric,
  ADD COLUMN IF NOT EXISTS codigo_classificacao_fiscal varchar(10);

ALTER TABLE mirvo_ven.item_pedido
  ADD COLUMN IF NOT EXISTS quantidade_peso_bruto numeric;

-- The ICMS rule of a product's ICMS group for an order category and the destination region of
-- the customer's state (MIRVO_MAT.ESTADO.CODIGO_REGIAO_UF).
CREATE TABLE IF NOT EXISTS mirvo_ven.item_grupo_icms (
  codigo_grupo_icms numeric, destino numeric, sequencial_categoria_pedido numeric,
  desconto_suframa numeric);
ALTER TABLE mirvo_ven.item_grupo_icms ADD COLUMN IF NOT EXISTS aliquota numeric DEFAULT 0;
CREATE INDEX IF NOT EXISTS item_grupo_icms_regra_idx
  ON mirvo_ven.item_grupo_icms (codigo_grupo_icms, sequencial_categoria_pedido, destino);

-- Payment kinds: 1 marks the card-payment-link integration.
ALTER TABLE mirvo_fin.especie_cobranca
  ADD COLUMN IF NOT EXISTS tipo                varchar(2),
  ADD COLUMN IF NOT EXISTS tipo_integracao_api numeric;

-- Orders: printed mark and card link (other files may have added them).
ALTER TABLE mirvo_ven.pedido
  ADD COLUMN IF NOT EXISTS impresso                       numeric,
  ADD COLUMN IF NOT EXISTS id_link                        varchar(100),
  ADD COLUMN IF NOT EXISTS order_number_link              varchar(100),
  ADD COLUMN IF NOT EXISTS sequencial_motivo_cancelamento numeric,
  ADD COLUMN IF NOT EXISTS usuario_cancelamento           varchar(30),
  ADD COLUMN IF NOT EXISTS data_cancelamento              timestamp(0),
  ADD COLUMN IF NOT EXISTS sequencial_pedido_origem       numeric;

-- Cancellation reasons (reason 1 is the system's own and never offered).
CREATE TABLE IF NOT EXISTS mirvo_ven.motivo_cancelamento (
  sequencial_motivo_cancelamento numeric PRIMARY KEY,
  descricao                      varchar(100));

-- Sales quotas: the quantity of each product allotted for a company's day, split over sales
-- regions and sales teams, with what each has sold.
CREATE SEQUENCE IF NOT EXISTS mirvo_ven.sq_disponibilidade_venda;
CREATE TABLE IF NOT EXISTS mirvo_ven.disponibilidade_venda (id_disponibilidade_venda numeric PRIMARY KEY);
ALTER TABLE mirvo_ven.disponibilidade_venda
  ADD COLUMN IF NOT EXISTS codigo_empresa   integer,
  ADD COLUMN IF NOT EXISTS data             timestamp(0),
  ADD COLUMN IF NOT EXISTS id_campanha_fifo numeric;
CREATE INDEX IF NOT EXISTS disponibilidade_venda_empresa_data_idx
  ON mirvo_ven.disponibilidade_venda (codigo_empresa, data);

CREATE SEQUENCE IF NOT EXISTS mirvo_ven.sq_disponibilidade_produto;
CREATE TABLE IF NOT EXISTS mirvo_ven.disponibilidade_produto (id_disponibilidade_produto numeric PRIMARY KEY);
ALTER TABLE mirvo_ven.disponibilidade_produto
  ADD COLUMN IF NOT EXISTS id_disponibilidade_venda numeric,
  ADD COLUMN IF NOT EXISTS sequencial_produto       numeric,
  ADD COLUMN IF NOT EXISTS quantidade               numeric,
  ADD COLUMN IF NOT EXISTS peso                     numeric;
CREATE INDEX IF NOT EXISTS disponibilidade_produto_venda_idx
  ON mirvo_ven.disponibilidade_produto (id_disponibilidade_venda);

CREATE TABLE IF NOT EXISTS mirvo_ven.disponibilidade_regiao (id_disponibilidade_produto numeric);
ALTER TABLE mirvo_ven.disponibilidade_regiao
  ADD COLUMN IF NOT EXISTS sequencial_regiao_venda numeric,
  ADD COLUMN IF NOT EXISTS quantidade_inicial      numeric,
  ADD COLUMN IF NOT EXISTS quantidade_realocada    numeric,
  ADD COLUMN IF NOT EXISTS vendido                 numeric;
CREATE INDEX IF NOT EXISTS disponibilidade_regiao_idx
  ON mirvo_ven.disponibilidade_regiao (id_disponibilidade_produto, sequencial_regiao_venda);

CREATE TABLE IF NOT EXISTS mirvo_ven.disponibilidade_equipe_venda (id_disponibilidade_produto numeric);
ALTER TABLE mirvo_ven.disponibilidade_equipe_venda
  ADD COLUMN IF NOT EXISTS id_equipe_venda      numeric,
  ADD COLUMN IF NOT EXISTS quantidade_inicial   numeric,
  ADD COLUMN IF NOT EXISTS quantidade_realocada numeric,
  ADD COLUMN IF NOT EXISTS vendido              numeric;
CREATE INDEX IF NOT EXISTS disponibilidade_equipe_venda_idx
  ON mirvo_ven.disponibilidade_equipe_venda (id_disponibilidade_produto, id_equipe_venda);

-- PKG_PEDIDO.MOVER_PEDIDO_EMPRESA: cancels a closed order in its company and creates it, with
-- its lines, in the destination company under a new key and number. Refuses (-20001) an order
-- that does not exist, is open, cancelled or in a load list, and a destination that is the
-- order's own company or no company.
CREATE OR REPLACE FUNCTION mirvo_ven.pkg_pedido__mover_pedido_empresa(
  p_sequencial_pedido_origem numeric, p_codigo_empresa_destino numeric) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  v_ped  mirvo_ven.pedido%ROWTYPE;
  v_novo numeric;
BEGIN
  SELECT * INTO v_ped FROM mirvo_ven.pedido WHERE sequencial_pedido = p_sequencial_pedido_origem FOR UPDATE;
  IF NOT FOUND THEN
    PERFORM mirvo.raise_application_error(-20001, 'Pedido ' || p_sequencial_pedido_origem || ' não encontrado.');
  END IF;
  IF NOT EXISTS (SELECT 1 FROM mirvo_fis.empresa WHERE codigo_empresa = p_codigo_empresa_destino) THEN
    PERFORM mirvo.raise_application_error(-20001, 'Empresa destino ' || coalesce(p_codigo_empresa_destino::text, '')
                                                  || ' não cadastrada.');
  END IF;
  IF p_codigo_empresa_destino = v_ped.codigo_empresa THEN
    PERFORM mirvo.raise_application_error(-20001, 'O pedido já pertence à empresa ' || p_codigo_empresa_destino || '.');
  END IF;
  IF coalesce(v_ped.situacao, ' ') = 'C' THEN
    PERFORM mirvo.raise_application_error(-20001, 'O pedido ' || v_ped.numero_pedido || ' está cancelado.');
  END IF;
  IF coalesce(v_ped.fechado, 0) = 0 THEN
    PERFORM mirvo.raise_application_error(-20001, 'O pedido ' || v_ped.numero_pedido || ' está aberto.');
  END IF;
  IF v_ped.sequencial_romaneio IS NOT NULL THEN
    PERFORM mirvo.raise_application_error(-20001, 'O pedido ' || v_ped.numero_pedido || ' está no romaneio '
                                                  || v_ped.sequencial_romaneio || '.');
  END IF;

  v_novo := nextval('mirvo_ven.sq_pedido');
  INSERT INTO mirvo_ven.pedido
    SELECT (jsonb_populate_record(NULL::mirvo_ven.pedido,
              to_jsonb(p) || jsonb_build_object(
                'sequencial_pedido', v_novo, 'numero_pedido', v_novo,
                'codigo_empresa', p_codigo_empresa_destino,
                'sequencial_pedido_origem', p.sequencial_pedido,
                'sequencial_romaneio', NULL, 'impresso', 0))).*
      FROM mirvo_ven.pedido p WHERE p.sequencial_pedido = p_sequencial_pedido_origem;
  INSERT INTO mirvo_ven.item_pedido
    SELECT (jsonb_populate_record(NULL::mirvo_ven.item_pedido,
              to_jsonb(i) || jsonb_build_object(
                'sequencial_item_pedido', nextval('mirvo_ven.sq_item_pedido'),
                'sequencial_pedido', v_novo))).*
      FROM mirvo_ven.item_pedido i WHERE i.sequencial_pedido = p_sequencial_pedido_origem
     ORDER BY i.sequencial_item_pedido;
  UPDATE mirvo_ven.pedido
     SET situacao = 'C', data_cancelamento = mirvo_sys.sysdate(), usuario_cancelamento = session_user
   WHERE sequencial_pedido = p_sequencial_pedido_origem;
END $$;

-- PKG_PEDIDO.CANCELAR: cancels an order with its reason and date. Refuses (-20001) an order
-- that does not exist, is already cancelled, is invoiced, or a reason that does not exist.
CREATE OR REPLACE FUNCTION mirvo_ven.pkg_pedido__cancelar(
  p_sequencial_pedido numeric, p_data timestamp, p_sequencial_motivo numeric) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE v_ped mirvo_ven.pedido%ROWTYPE;
BEGIN
  SELECT * INTO v_ped FROM mirvo_ven.pedido WHERE sequencial_pedido = p_sequencial_pedido FOR UPDATE;
  IF NOT FOUND THEN
    PERFORM mirvo.raise_application_error(-20001, 'Pedido ' || p_sequencial_pedido || ' não encontrado.');
  END IF;
  IF coalesce(v_ped.situacao, ' ') = 'C' THEN
    PERFORM mirvo.raise_application_error(-20001, 'O pedido ' || v_ped.numero_pedido || ' já está cancelado.');
  END IF;
  IF EXISTS (SELECT 1 FROM mirvo_mat.nota_saida n
              WHERE n.sequencial_pedido = p_sequencial_pedido AND coalesce(n.situacao, ' ') <> 'C') THEN
    PERFORM mirvo.raise_application_error(-20001, 'O pedido ' || v_ped.numero_pedido || ' possui nota fiscal.');
  END IF;
  IF NOT EXISTS (SELECT 1 FROM mirvo_ven.motivo_cancelamento
                  WHERE sequencial_motivo_cancelamento = p_sequencial_motivo) THEN
    PERFORM mirvo.raise_application_error(-20001, 'Motivo de cancelamento não cadastrado.');
  END IF;
  UPDATE mirvo_ven.pedido
     SET situacao = 'C', data_cancelamento = coalesce(p_data, mirvo_sys.sysdate()),
         sequencial_motivo_cancelamento = p_sequencial_motivo, usuario_cancelamento = session_user
   WHERE sequencial_pedido = p_sequencial_pedido;
END $$;

-- The company's order print model is a letter ('A', 'B'), as the parameter editor writes it.
DO $$
BEGIN
  IF (SELECT data_type FROM information_schema.columns
       WHERE table_schema = 'mirvo_ven' AND table_name = 'parametros'
         AND column_name = 'modelo_impressao_pedido') = 'numeric' THEN
    ALTER TABLE mirvo_ven.parametros ALTER COLUMN modelo_impressao_pedido TYPE varchar(1)
      USING CASE modelo_impressao_pedido WHEN 1 THEN 'B' WHEN 0 THEN 'A' END;
  END IF;
END $$;
