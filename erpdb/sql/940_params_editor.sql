-- Parameter editor: the small per-company lists its grids write at once, and the lookup tables
-- its code fields search. Lookup tables other screens may also create are made only when
-- missing, and the columns the editor needs are added when missing, so the files of the other
-- screens may come in any order.

-- ---- lookups ----------------------------------------------------------------------------------

ALTER TABLE mirvo_ven.entidade ADD COLUMN IF NOT EXISTS codigo_entidade numeric;
ALTER TABLE mirvo_ven.entidade ADD COLUMN IF NOT EXISTS nome varchar(100);
ALTER TABLE mirvo_ven.entidade ADD COLUMN IF NOT EXISTS fantasia varchar(100);
ALTER TABLE mirvo_ven.entidade ADD COLUMN IF NOT EXISTS cpf_cnpj varchar(20);
ALTER TABLE mirvo_ven.entidade ADD COLUMN IF NOT EXISTS tipo_entidade varchar(1);

DO $$
BEGIN
  IF to_regclass('mirvo_ven.v_entidade') IS NULL THEN
    CREATE VIEW mirvo_ven.v_entidade AS
      SELECT id_entidade, codigo_entidade, coalesce(nome, descricao) AS nome, fantasia, cpf_cnpj,
             tipo_entidade, ativa
        FROM mirvo_ven.entidade;
  END IF;
END $$;

CREATE TABLE IF NOT EXISTS mirvo_ven.transportadora (
  sequencial_transportadora numeric PRIMARY KEY
);
ALTER TABLE mirvo_ven.transportadora ADD COLUMN IF NOT EXISTS razao_social varchar(100);
ALTER TABLE mirvo_ven.transportadora ADD COLUMN IF NOT EXISTS id_entidade numeric;
ALTER TABLE mirvo_ven.transportadora ADD COLUMN IF NOT EXISTS gerar_conhecimento_transporte numeric;

-- Warehouses: other screens key them by ID_ALMOXARIFADO, the parameters by CODIGO_ALMOXARIFADO;
-- the view gains the columns the editor reads, after those it already has.
CREATE TABLE IF NOT EXISTS mirvo_mat.almoxarifado (
  codigo_almoxarifado numeric PRIMARY KEY
);
ALTER TABLE mirvo_mat.almoxarifado ADD COLUMN IF NOT EXISTS codigo_almoxarifado numeric;
ALTER TABLE mirvo_mat.almoxarifado ADD COLUMN IF NOT EXISTS id_almoxarifado numeric;
ALTER TABLE mirvo_mat.almoxarifado ADD COLUMN IF NOT EXISTS nome varchar(100);
ALTER TABLE mirvo_mat.almoxarifado ADD COLUMN IF NOT EXISTS codigo_empresa integer;
DO $$
DECLARE
  cols  text;
  extra text;
BEGIN
  IF to_regclass('mirvo_mat.v_almoxarifado') IS NULL THEN
    CREATE VIEW mirvo_mat.v_almoxarifado AS
      SELECT codigo_almoxarifado, nome, codigo_empresa FROM mirvo_mat.almoxarifado;
  ELSE
    SELECT string_agg(quote_ident(column_name), ', ' ORDER BY ordinal_position) INTO cols
      FROM information_schema.columns
     WHERE table_schema = 'mirvo_mat' AND table_name = 'v_almoxarifado';
    SELECT string_agg(c, ', ') INTO extra
      FROM unnest(ARRAY['codigo_almoxarifado', 'nome', 'codigo_empresa']) AS c
     WHERE NOT EXISTS (SELECT 1 FROM information_schema.columns
                        WHERE table_schema = 'mirvo_mat' AND table_name = 'v_almoxarifado'
                          AND column_name = c);
    IF extra IS NOT NULL THEN
      EXECUTE format('CREATE OR REPLACE VIEW mirvo_mat.v_almoxarifado AS SELECT %s, %s FROM mirvo_mat.almoxarifado',
                     cols, extra);
    END IF;
  END IF;
END $$;

CREATE TABLE IF NOT EXISTS mirvo_ven.tabela_preco (
  sequencial_tabela_preco numeric PRIMARY KEY
);
ALTER TABLE mirvo_ven.tabela_preco ADD COLUMN IF NOT EXISTS numero_tabela numeric;
ALTER TABLE mirvo_ven.tabela_preco ADD COLUMN IF NOT EXISTS descricao varchar(100);
ALTER TABLE mirvo_ven.tabela_preco ADD COLUMN IF NOT EXISTS codigo_empresa integer;

ALTER TABLE mirvo_ven.categoria_pedido ADD COLUMN IF NOT EXISTS operacao varchar(1);

CREATE TABLE IF NOT EXISTS mirvo_mat.categoria_nota_entrada (
  sequencial_categoria_entrada numeric PRIMARY KEY
);
ALTER TABLE mirvo_mat.categoria_nota_entrada ADD COLUMN IF NOT EXISTS descricao varchar(100);
ALTER TABLE mirvo_mat.categoria_nota_entrada ADD COLUMN IF NOT EXISTS ativa numeric DEFAULT 1;
ALTER TABLE mirvo_mat.categoria_nota_entrada ADD COLUMN IF NOT EXISTS utiliza_permissao_usuario numeric;

CREATE TABLE IF NOT EXISTS mirvo_fin.especie_cobranca (
  id_especie_cobranca numeric PRIMARY KEY
);
ALTER TABLE mirvo_fin.especie_cobranca ADD COLUMN IF NOT EXISTS descricao varchar(100);

CREATE TABLE IF NOT EXISTS mirvo_fin.indice (
  codigo_indice numeric PRIMARY KEY
);
ALTER TABLE mirvo_fin.indice ADD COLUMN IF NOT EXISTS descricao varchar(100);

CREATE TABLE IF NOT EXISTS mirvo.auto_texto (
  id_auto_texto numeric PRIMARY KEY
);
ALTER TABLE mirvo.auto_texto ADD COLUMN IF NOT EXISTS nome varchar(100);
ALTER TABLE mirvo.auto_texto ADD COLUMN IF NOT EXISTS id_processo_notificacao numeric;

-- Work stations of the scales (chamber addressing per station and company).
CREATE TABLE IF NOT EXISTS mirvo_pcp.parametro_balanca (
  id_parametro_balanca numeric PRIMARY KEY
);
ALTER TABLE mirvo_pcp.parametro_balanca ADD COLUMN IF NOT EXISTS estacao varchar(100);
ALTER TABLE mirvo_pcp.parametro_balanca ADD COLUMN IF NOT EXISTS nome_alias varchar(100);
ALTER TABLE mirvo_pcp.parametro_balanca ADD COLUMN IF NOT EXISTS codigo_empresa integer;
ALTER TABLE mirvo_pcp.parametro_balanca ADD COLUMN IF NOT EXISTS permite_enderecar_camara numeric;

ALTER TABLE mirvo.config_mirvo ADD COLUMN IF NOT EXISTS utiliza_icms_st_antecipado numeric DEFAULT 0;

-- ---- per-company user lists written by the editor's grids ------------------------------------

CREATE SEQUENCE IF NOT EXISTS mirvo_ven.sq_permissao_remov_pedido_rom;
CREATE TABLE IF NOT EXISTS mirvo_ven.permissao_remover_pedido_rom (
  id_permissao_remov_pedido_rom numeric PRIMARY KEY,
  codigo_empresa                integer NOT NULL,
  usuario                       varchar(30) NOT NULL
);

CREATE SEQUENCE IF NOT EXISTS mirvo_ven.sq_permissao_cancelar_romaneio;
CREATE TABLE IF NOT EXISTS mirvo_ven.permissao_cancelar_romaneio (
  id_permissao_cancelar_romaneio numeric PRIMARY KEY,
  codigo_empresa                 integer NOT NULL,
  usuario                        varchar(30) NOT NULL
);

CREATE SEQUENCE IF NOT EXISTS mirvo_ven.sq_usuario_excecao_horario;
CREATE TABLE IF NOT EXISTS mirvo_ven.usuario_excecao_horario (
  id_usuario_excecao_horario numeric PRIMARY KEY,
  codigo_empresa             integer NOT NULL,
  usuario                    varchar(30) NOT NULL,
  horario_inicial            timestamp(0),
  horario_final              timestamp(0)
);

CREATE SEQUENCE IF NOT EXISTS mirvo_ven.sq_usuario_forma_expedicao;
CREATE TABLE IF NOT EXISTS mirvo_ven.usuario_forma_expedicao (
  id_usuario_forma_expedicao numeric PRIMARY KEY,
  codigo_empresa             integer NOT NULL,
  usuario                    varchar(30) NOT NULL
);

CREATE SEQUENCE IF NOT EXISTS mirvo_ven.sq_usuario_excecao_dt_entrega;
CREATE TABLE IF NOT EXISTS mirvo_ven.usuario_excecao_dt_entrega (
  id_usuario_excecao_dt_entrega numeric PRIMARY KEY,
  codigo_empresa                integer NOT NULL,
  usuario                       varchar(30) NOT NULL
);

CREATE SEQUENCE IF NOT EXISTS mirvo_ven.sq_permis_controle_vida_recep;
CREATE TABLE IF NOT EXISTS mirvo_ven.permissao_controle_vida_recep (
  id_permis_controle_vida_recep numeric PRIMARY KEY,
  codigo_empresa                integer NOT NULL,
  usuario                       varchar(30) NOT NULL
);

CREATE TABLE IF NOT EXISTS mirvo_ven.parametros_usuario_cobranca (
  codigo_empresa integer NOT NULL,
  usuario        varchar(30) NOT NULL
);

CREATE SEQUENCE IF NOT EXISTS mirvo_ven.sq_permissao_analise_credito;
CREATE TABLE IF NOT EXISTS mirvo_ven.permissao_analise_credito (
  id_permissao_credito numeric PRIMARY KEY,
  codigo_empresa       integer NOT NULL,
  usuario              varchar(30) NOT NULL,
  solicitar_credito    numeric DEFAULT 0,
  aprovar_credito      numeric DEFAULT 0
);

-- The price-release notification switch of the "Pedido" tab.
ALTER TABLE mirvo_ven.parametros ADD COLUMN IF NOT EXISTS utiliza_notificacao_lib_preco numeric;

-- Ledger accounts as the save checks of the editor read them.
CREATE TABLE IF NOT EXISTS mirvo_fis.conta_contabil (codigo_conta_contabil numeric PRIMARY KEY);
ALTER TABLE mirvo_fis.conta_contabil ADD COLUMN IF NOT EXISTS codigo_empresa numeric;
ALTER TABLE mirvo_fis.conta_contabil ADD COLUMN IF NOT EXISTS conta varchar(40);
ALTER TABLE mirvo_fis.conta_contabil ADD COLUMN IF NOT EXISTS descricao varchar(100);
ALTER TABLE mirvo_fis.conta_contabil ADD COLUMN IF NOT EXISTS possui_centro_custo numeric;
ALTER TABLE mirvo_fis.conta_contabil ADD COLUMN IF NOT EXISTS ativa numeric DEFAULT 1;
ALTER TABLE mirvo_fis.conta_contabil ADD COLUMN IF NOT EXISTS visivel_financeiro numeric DEFAULT 1;
ALTER TABLE mirvo_fis.conta_contabil ADD COLUMN IF NOT EXISTS conta_pai numeric;
CREATE TABLE IF NOT EXISTS mirvo_fis.filial (
  codigo_empresa        integer,
  codigo_empresa_filial integer
);
-- PKG_CONTA_CONTABIL.POSSUI_FILHOS: 1 when another account hangs below the account.
CREATE OR REPLACE FUNCTION mirvo_fis.pkg_conta_contabil__possui_filhos(p_conta numeric)
RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN EXISTS (SELECT 1 FROM mirvo_fis.conta_contabil WHERE conta_pai = p_conta)
              THEN 1 ELSE 0 END::numeric
$$;

-- Columns the returns tab filters its lookups by.
ALTER TABLE mirvo_fin.tipo_baixa ADD COLUMN IF NOT EXISTS tipo varchar(2);
ALTER TABLE mirvo_fin.tipo_baixa ADD COLUMN IF NOT EXISTS receber numeric;
ALTER TABLE mirvo_fin.tipo_baixa ADD COLUMN IF NOT EXISTS pagar numeric;
ALTER TABLE mirvo_fin.instrucao_cobranca ADD COLUMN IF NOT EXISTS campo_modificacao varchar(1);
ALTER TABLE mirvo_fin.instrucao_cobranca ADD COLUMN IF NOT EXISTS tipo_modificacao varchar(1);
ALTER TABLE mirvo_fin.instrucao_cobranca ADD COLUMN IF NOT EXISTS gera_estorno_comissao numeric;
ALTER TABLE mirvo_fin.ocorrencia_pagar ADD COLUMN IF NOT EXISTS campo_modificacao varchar(1);
ALTER TABLE mirvo_fin.especie_comissao ADD COLUMN IF NOT EXISTS operacao varchar(1);
ALTER TABLE mirvo_fin.conta_corrente ADD COLUMN IF NOT EXISTS ativa varchar(1);
ALTER TABLE mirvo_fin.conta_corrente ADD COLUMN IF NOT EXISTS codigo_empresa integer;

-- Observation texts of the sanitary certificates.
CREATE SEQUENCE IF NOT EXISTS mirvo_ven.sq_parametros_obs_certificado;
CREATE TABLE IF NOT EXISTS mirvo_ven.parametros_obs_certificado (
  id_parametros_obs_certificado numeric PRIMARY KEY,
  codigo_empresa                integer NOT NULL,
  observacao_geral              varchar(400),
  observacao_corpo              varchar(4000)
);

-- The ledger account of a commitment.
ALTER TABLE mirvo_ger.empenho ADD COLUMN IF NOT EXISTS id_conta_contabil numeric;

-- Pallets offered to automatic palletising, with their sales order and boxes.
CREATE TABLE IF NOT EXISTS mirvo_pcp.pallet (id_pallet numeric PRIMARY KEY);
ALTER TABLE mirvo_pcp.pallet ADD COLUMN IF NOT EXISTS tipo varchar(1);
ALTER TABLE mirvo_pcp.pallet ADD COLUMN IF NOT EXISTS situacao varchar(1);
ALTER TABLE mirvo_pcp.pallet ADD COLUMN IF NOT EXISTS id_ordem_venda numeric;
CREATE TABLE IF NOT EXISTS mirvo_ven.ordem_venda (id_ordem_venda numeric PRIMARY KEY);
ALTER TABLE mirvo_ven.ordem_venda ADD COLUMN IF NOT EXISTS numero_ordem_venda numeric;
ALTER TABLE mirvo_ven.ordem_venda ADD COLUMN IF NOT EXISTS descricao varchar(100);
CREATE TABLE IF NOT EXISTS mirvo_pcp.lote_entrada (id_lote_entrada numeric PRIMARY KEY);
ALTER TABLE mirvo_pcp.lote_entrada ADD COLUMN IF NOT EXISTS id_pallet numeric;
ALTER TABLE mirvo_pcp.setor_industria ADD COLUMN IF NOT EXISTS codigo_setor varchar(100);
ALTER TABLE mirvo_pcp.motivo_bloqueio ADD COLUMN IF NOT EXISTS codigo_motivo_bloqueio varchar(100);
ALTER TABLE mirvo_pcp.motivo_bloqueio ADD COLUMN IF NOT EXISTS tipo varchar(1);

-- Integration tab: entry categories a user may use, auto-text subjects.
CREATE TABLE IF NOT EXISTS mirvo_mat.categoria_entrada_usuario (
  sequencial_categoria_entrada numeric,
  usuario                      varchar(30)
);
ALTER TABLE mirvo.auto_texto ADD COLUMN IF NOT EXISTS assunto varchar(200);
ALTER TABLE mirvo_fin.cliente ADD COLUMN IF NOT EXISTS ativo_safe_trace numeric;


-- Agents exempt from (or with their own days for) the automatic order cancellation.
CREATE SEQUENCE IF NOT EXISTS mirvo_ven.sq_parametros_excecao_agt_can;
CREATE TABLE IF NOT EXISTS mirvo_ven.parametros_excecao_agente_can (
  id_parametros_excecao_agt_can numeric PRIMARY KEY,
  codigo_empresa                integer NOT NULL,
  codigo_representante          numeric NOT NULL,
  dias_cancelamento             numeric
);
-- The order screens may have made it first, without the key.
ALTER TABLE mirvo_ven.parametros_excecao_agente_can ADD COLUMN IF NOT EXISTS id_parametros_excecao_agt_can numeric;

-- DBA_USERS as the credit tab reads it: the ERP logons (upper-case login roles).
DO $$
BEGIN
  IF to_regclass('public.dba_users') IS NULL THEN
    CREATE VIEW public.dba_users AS
      SELECT rolname::varchar AS username, 'OPEN'::varchar AS account_status,
             'USERS'::varchar AS default_tablespace
        FROM pg_roles
       WHERE rolcanlogin AND rolname = upper(rolname);
  END IF;
END $$;

-- ICMS tab: the supplier's situation.
ALTER TABLE mirvo_mat.fornecedor ADD COLUMN IF NOT EXISTS situacao varchar(1);

-- PKG_ALCADA_LIMITE_CREDITO.COPIAR_REGRAS_ANALISE_CREDITO: the company's credit-analysis rules
-- (the three flags and the users allowed to request or approve limits) go to every company of
-- its head-office and branch group.
CREATE OR REPLACE FUNCTION mirvo_ven.pkg_alcada_limite_credito__copiar_regras_analise_credito(
  p_codigo_empresa numeric, p_alcada_aprovar_avfinanceira integer,
  p_aprovar_desbloqueio_inativos integer, p_aprovar_desbloq_inadimplente integer)
RETURNS void LANGUAGE plpgsql AS $$
DECLARE
  v_empresa integer;
BEGIN
  FOR v_empresa IN
    SELECT DISTINCT e FROM (
      SELECT codigo_empresa_filial AS e FROM mirvo_fis.filial WHERE codigo_empresa = p_codigo_empresa
      UNION SELECT codigo_empresa FROM mirvo_fis.filial WHERE codigo_empresa_filial = p_codigo_empresa
      UNION SELECT f2.codigo_empresa_filial FROM mirvo_fis.filial f1
              JOIN mirvo_fis.filial f2 ON f2.codigo_empresa = f1.codigo_empresa
             WHERE f1.codigo_empresa_filial = p_codigo_empresa) g
     WHERE e IS NOT NULL AND e <> p_codigo_empresa
  LOOP
    UPDATE mirvo_ven.parametros
       SET alcada_aprovar_avfinanceira = p_alcada_aprovar_avfinanceira,
           aprovar_desbloqueio_inativos = p_aprovar_desbloqueio_inativos,
           aprovar_desbloq_inadimplente = p_aprovar_desbloq_inadimplente
     WHERE codigo_empresa = v_empresa;
    DELETE FROM mirvo_ven.permissao_analise_credito WHERE codigo_empresa = v_empresa;
    INSERT INTO mirvo_ven.permissao_analise_credito
           (id_permissao_credito, codigo_empresa, usuario, solicitar_credito, aprovar_credito)
    SELECT nextval('mirvo_ven.sq_permissao_analise_credito'), v_empresa, usuario, solicitar_credito, aprovar_credito
      FROM mirvo_ven.permissao_analise_credito
     WHERE codigo_empresa = p_codigo_empresa;
  END LOOP;
END $$;
