-- Rows the parameter columns refer to, with the columns the parameter list shows and the save
-- rules check. Other areas may have created some of these tables: each is created when missing
-- and completed column by column.

CREATE TABLE IF NOT EXISTS mirvo_fin.tipo_baixa (codigo_tipo_baixa numeric PRIMARY KEY);
ALTER TABLE mirvo_fin.tipo_baixa
  ADD COLUMN IF NOT EXISTS descricao varchar(100);

CREATE TABLE IF NOT EXISTS mirvo_fin.indice (codigo_indice numeric PRIMARY KEY);
ALTER TABLE mirvo_fin.indice
  ADD COLUMN IF NOT EXISTS descricao varchar(100);

CREATE TABLE IF NOT EXISTS mirvo_fis.empresa (codigo_empresa numeric PRIMARY KEY);
ALTER TABLE mirvo_fis.empresa
  ADD COLUMN IF NOT EXISTS razao_social varchar(100);

CREATE TABLE IF NOT EXISTS mirvo_ven.transportadora (sequencial_transportadora numeric PRIMARY KEY);
ALTER TABLE mirvo_ven.transportadora
  ADD COLUMN IF NOT EXISTS gerar_conhecimento_transporte numeric,
  ADD COLUMN IF NOT EXISTS id_entidade numeric,
  ADD COLUMN IF NOT EXISTS razao_social varchar(100);

CREATE TABLE IF NOT EXISTS mirvo_ven.categoria_pedido (sequencial_categoria_pedido numeric PRIMARY KEY);
ALTER TABLE mirvo_ven.categoria_pedido
  ADD COLUMN IF NOT EXISTS ativa numeric,
  ADD COLUMN IF NOT EXISTS descricao varchar(100),
  ADD COLUMN IF NOT EXISTS operacao varchar(100);

CREATE TABLE IF NOT EXISTS mirvo_mat.categoria_nota_entrada (sequencial_categoria_entrada numeric PRIMARY KEY);
ALTER TABLE mirvo_mat.categoria_nota_entrada
  ADD COLUMN IF NOT EXISTS ativa numeric,
  ADD COLUMN IF NOT EXISTS descricao varchar(100);

CREATE TABLE IF NOT EXISTS mirvo_fin.situacao_cliente (sequencial_situacao_cliente numeric PRIMARY KEY);
ALTER TABLE mirvo_fin.situacao_cliente
  ADD COLUMN IF NOT EXISTS codigo_situacao varchar(100),
  ADD COLUMN IF NOT EXISTS descricao varchar(100);

CREATE TABLE IF NOT EXISTS mirvo_mat.almoxarifado (codigo_almoxarifado numeric PRIMARY KEY);
ALTER TABLE mirvo_mat.almoxarifado
  ADD COLUMN IF NOT EXISTS ativo numeric,
  ADD COLUMN IF NOT EXISTS codigo_empresa numeric,
  ADD COLUMN IF NOT EXISTS nome varchar(100);

CREATE TABLE IF NOT EXISTS mirvo_mat.fornecedor (codigo_fornecedor numeric PRIMARY KEY);
ALTER TABLE mirvo_mat.fornecedor
  ADD COLUMN IF NOT EXISTS id_entidade numeric,
  ADD COLUMN IF NOT EXISTS razao_social varchar(100),
  ADD COLUMN IF NOT EXISTS uf varchar(100);

CREATE TABLE IF NOT EXISTS mirvo_ger.empenho (codigo_empenho numeric PRIMARY KEY);
ALTER TABLE mirvo_ger.empenho
  ADD COLUMN IF NOT EXISTS ativo numeric,
  ADD COLUMN IF NOT EXISTS descricao varchar(100),
  ADD COLUMN IF NOT EXISTS tipo_empenho_financeiro numeric;

CREATE TABLE IF NOT EXISTS mirvo_ger.objeto_custo (codigo_objeto_custo numeric PRIMARY KEY);
ALTER TABLE mirvo_ger.objeto_custo
  ADD COLUMN IF NOT EXISTS ativo numeric,
  ADD COLUMN IF NOT EXISTS descricao varchar(100);

CREATE TABLE IF NOT EXISTS mirvo_fin.especie_titulo (sequencial_especie_titulo numeric PRIMARY KEY);
ALTER TABLE mirvo_fin.especie_titulo
  ADD COLUMN IF NOT EXISTS codigo_especie varchar(100),
  ADD COLUMN IF NOT EXISTS descricao varchar(100);

CREATE TABLE IF NOT EXISTS mirvo_fin.especie_cobranca (id_especie_cobranca numeric PRIMARY KEY);
ALTER TABLE mirvo_fin.especie_cobranca
  ADD COLUMN IF NOT EXISTS descricao varchar(100);

CREATE TABLE IF NOT EXISTS mirvo_mat.natureza_operacao (codigo_natureza_operacao numeric PRIMARY KEY);
ALTER TABLE mirvo_mat.natureza_operacao
  ADD COLUMN IF NOT EXISTS nome varchar(100);

CREATE TABLE IF NOT EXISTS mirvo_fro.categoria_viagem (id_categoria_viagem numeric PRIMARY KEY);
ALTER TABLE mirvo_fro.categoria_viagem
  ADD COLUMN IF NOT EXISTS codigo varchar(100),
  ADD COLUMN IF NOT EXISTS descricao varchar(100);

CREATE TABLE IF NOT EXISTS mirvo_fro.tipo_despesa (sequencial_tipo_despesa numeric PRIMARY KEY);
ALTER TABLE mirvo_fro.tipo_despesa
  ADD COLUMN IF NOT EXISTS codigo_despesa varchar(100),
  ADD COLUMN IF NOT EXISTS descricao varchar(100),
  ADD COLUMN IF NOT EXISTS tipo_despesa varchar(100);

CREATE TABLE IF NOT EXISTS mirvo_ven.tabela_preco (sequencial_tabela_preco numeric PRIMARY KEY);
ALTER TABLE mirvo_ven.tabela_preco
  ADD COLUMN IF NOT EXISTS codigo_tabela_preco varchar(100),
  ADD COLUMN IF NOT EXISTS descricao varchar(100),
  ADD COLUMN IF NOT EXISTS numero_tabela numeric;

CREATE TABLE IF NOT EXISTS mirvo_fin.instrucao_cobranca (codigo_instrucao_cobranca numeric PRIMARY KEY);
ALTER TABLE mirvo_fin.instrucao_cobranca
  ADD COLUMN IF NOT EXISTS descricao varchar(100),
  ADD COLUMN IF NOT EXISTS gera_estorno_comissao numeric;

CREATE TABLE IF NOT EXISTS mirvo_fin.representante (codigo_representante numeric PRIMARY KEY);
ALTER TABLE mirvo_fin.representante
  ADD COLUMN IF NOT EXISTS id_entidade numeric,
  ADD COLUMN IF NOT EXISTS nome_fantasia varchar(100),
  ADD COLUMN IF NOT EXISTS razao_social varchar(100);

CREATE TABLE IF NOT EXISTS mirvo_ven.layout_exp (id_layout_exp numeric PRIMARY KEY);
ALTER TABLE mirvo_ven.layout_exp
  ADD COLUMN IF NOT EXISTS ativo numeric,
  ADD COLUMN IF NOT EXISTS descricao varchar(100);

CREATE TABLE IF NOT EXISTS mirvo_fis.conta_contabil (codigo_conta_contabil numeric PRIMARY KEY);
ALTER TABLE mirvo_fis.conta_contabil
  ADD COLUMN IF NOT EXISTS codigo_empresa numeric,
  ADD COLUMN IF NOT EXISTS conta varchar(40),
  ADD COLUMN IF NOT EXISTS descricao varchar(100),
  ADD COLUMN IF NOT EXISTS possui_centro_custo numeric,
  ADD COLUMN IF NOT EXISTS possui_objeto_custo numeric;

CREATE TABLE IF NOT EXISTS mirvo_mat.tipo_movimentacao (codigo_tipo_movimentacao numeric PRIMARY KEY);
ALTER TABLE mirvo_mat.tipo_movimentacao
  ADD COLUMN IF NOT EXISTS codigo_especie varchar(100),
  ADD COLUMN IF NOT EXISTS descricao varchar(100),
  ADD COLUMN IF NOT EXISTS operacao varchar(100);

CREATE TABLE IF NOT EXISTS mirvo_fin.ocorrencia_pagar (id_ocorrencia_pagar numeric PRIMARY KEY);
ALTER TABLE mirvo_fin.ocorrencia_pagar
  ADD COLUMN IF NOT EXISTS descricao varchar(100);

CREATE TABLE IF NOT EXISTS mirvo_fin.especie_comissao (sequencial_especie_comissao numeric PRIMARY KEY);
ALTER TABLE mirvo_fin.especie_comissao
  ADD COLUMN IF NOT EXISTS codigo_especie varchar(100),
  ADD COLUMN IF NOT EXISTS nome varchar(100);

CREATE TABLE IF NOT EXISTS mirvo_ven.condicao_pagamento (sequencial_condicao_pagamento numeric PRIMARY KEY);
ALTER TABLE mirvo_ven.condicao_pagamento
  ADD COLUMN IF NOT EXISTS codigo_condicao_pagamento varchar(100),
  ADD COLUMN IF NOT EXISTS descricao varchar(100);

CREATE TABLE IF NOT EXISTS mirvo_ven.entidade (id_entidade numeric PRIMARY KEY);
ALTER TABLE mirvo_ven.entidade
  ADD COLUMN IF NOT EXISTS ativa numeric,
  ADD COLUMN IF NOT EXISTS codigo_entidade numeric,
  ADD COLUMN IF NOT EXISTS nome varchar(100);

CREATE TABLE IF NOT EXISTS mirvo.auto_texto (id_auto_texto numeric PRIMARY KEY);
ALTER TABLE mirvo.auto_texto
  ADD COLUMN IF NOT EXISTS assunto varchar(100),
  ADD COLUMN IF NOT EXISTS id_processo_notificacao numeric,
  ADD COLUMN IF NOT EXISTS nome varchar(100);

CREATE TABLE IF NOT EXISTS mirvo.modelo_documento (id_modelo_documento numeric PRIMARY KEY);
ALTER TABLE mirvo.modelo_documento
  ADD COLUMN IF NOT EXISTS descricao varchar(100);

CREATE TABLE IF NOT EXISTS mirvo_mat.integracao_api (id_integracao_api numeric PRIMARY KEY);
ALTER TABLE mirvo_mat.integracao_api
  ADD COLUMN IF NOT EXISTS nome varchar(100);

CREATE TABLE IF NOT EXISTS mirvo_fin.conta_corrente (sequencial_conta_corrente numeric PRIMARY KEY);
ALTER TABLE mirvo_fin.conta_corrente
  ADD COLUMN IF NOT EXISTS nome varchar(100),
  ADD COLUMN IF NOT EXISTS numero_conta varchar(100);

CREATE TABLE IF NOT EXISTS mirvo_fin.tipo_cliente (sequencial_tipo_cliente numeric PRIMARY KEY);
ALTER TABLE mirvo_fin.tipo_cliente
  ADD COLUMN IF NOT EXISTS codigo_tipo_cliente varchar(100),
  ADD COLUMN IF NOT EXISTS descricao varchar(100),
  ADD COLUMN IF NOT EXISTS detalhes varchar(100);

CREATE TABLE IF NOT EXISTS mirvo_ven.tipo_atendimento (id_tipo_atendimento numeric PRIMARY KEY);
ALTER TABLE mirvo_ven.tipo_atendimento
  ADD COLUMN IF NOT EXISTS descricao varchar(100);

CREATE TABLE IF NOT EXISTS mirvo_fin.cliente_metragem (id_cliente_metragem numeric PRIMARY KEY);
ALTER TABLE mirvo_fin.cliente_metragem
  ADD COLUMN IF NOT EXISTS descricao varchar(100);

CREATE TABLE IF NOT EXISTS mirvo_fin.cliente_funcionarios (id_cliente_funcionarios numeric PRIMARY KEY);
ALTER TABLE mirvo_fin.cliente_funcionarios
  ADD COLUMN IF NOT EXISTS descricao varchar(100);

CREATE TABLE IF NOT EXISTS mirvo_ven.publico_vendas (id_publico_vendas numeric PRIMARY KEY);
ALTER TABLE mirvo_ven.publico_vendas
  ADD COLUMN IF NOT EXISTS descricao varchar(100);

CREATE TABLE IF NOT EXISTS mirvo_ven.canal_vendas (id_canal_vendas numeric PRIMARY KEY);
ALTER TABLE mirvo_ven.canal_vendas
  ADD COLUMN IF NOT EXISTS descricao varchar(100);

CREATE TABLE IF NOT EXISTS mirvo_fin.cliente_niveis (id_cliente_niveis numeric PRIMARY KEY);
ALTER TABLE mirvo_fin.cliente_niveis
  ADD COLUMN IF NOT EXISTS descricao varchar(100);

CREATE TABLE IF NOT EXISTS mirvo_fin.cliente_tamanho (id_cliente_tamanho numeric PRIMARY KEY);
ALTER TABLE mirvo_fin.cliente_tamanho
  ADD COLUMN IF NOT EXISTS descricao varchar(100);

CREATE TABLE IF NOT EXISTS mirvo_fin.tipo_cadastro (id_tipo_cadastro numeric PRIMARY KEY);
ALTER TABLE mirvo_fin.tipo_cadastro
  ADD COLUMN IF NOT EXISTS codigo varchar(100),
  ADD COLUMN IF NOT EXISTS descricao varchar(100);

CREATE TABLE IF NOT EXISTS mirvo_fin.regiao_venda (sequencial_regiao_venda numeric PRIMARY KEY);
ALTER TABLE mirvo_fin.regiao_venda
  ADD COLUMN IF NOT EXISTS nome varchar(100);

CREATE TABLE IF NOT EXISTS mirvo_ven.destino_recepcao_produto (id_destino_recepcao_produto numeric PRIMARY KEY);
ALTER TABLE mirvo_ven.destino_recepcao_produto
  ADD COLUMN IF NOT EXISTS codigo_destino varchar(100),
  ADD COLUMN IF NOT EXISTS descricao varchar(100);

CREATE TABLE IF NOT EXISTS mirvo_mat.camara (id_camara numeric PRIMARY KEY);
ALTER TABLE mirvo_mat.camara
  ADD COLUMN IF NOT EXISTS descricao varchar(100);

CREATE TABLE IF NOT EXISTS mirvo_pcp.setor_industria (id_setor_industria numeric PRIMARY KEY);
ALTER TABLE mirvo_pcp.setor_industria
  ADD COLUMN IF NOT EXISTS ativo numeric,
  ADD COLUMN IF NOT EXISTS codigo_setor varchar(100),
  ADD COLUMN IF NOT EXISTS descricao varchar(100);

CREATE TABLE IF NOT EXISTS mirvo_pcp.motivo_bloqueio (id_motivo_bloqueio numeric PRIMARY KEY);
ALTER TABLE mirvo_pcp.motivo_bloqueio
  ADD COLUMN IF NOT EXISTS ativo numeric,
  ADD COLUMN IF NOT EXISTS codigo_motivo_bloqueio varchar(100),
  ADD COLUMN IF NOT EXISTS descricao varchar(100),
  ADD COLUMN IF NOT EXISTS tipo varchar(100);

CREATE TABLE IF NOT EXISTS mirvo_fis.tipo_imposto (codigo_tipo_imposto numeric PRIMARY KEY);
ALTER TABLE mirvo_fis.tipo_imposto
  ADD COLUMN IF NOT EXISTS descricao varchar(100);
-- Further rows the save rules read.
CREATE TABLE IF NOT EXISTS mirvo_mat.especie (codigo_especie varchar(10) PRIMARY KEY);
ALTER TABLE mirvo_mat.especie
  ADD COLUMN IF NOT EXISTS incide_valor_custo numeric,
  ADD COLUMN IF NOT EXISTS sobrepor_valor_custo numeric;

CREATE TABLE IF NOT EXISTS mirvo_fis.conta_contabil_objeto_custo (
  codigo_conta_contabil numeric,
  codigo_objeto_custo   numeric
);
CREATE TABLE IF NOT EXISTS mirvo_fis.filial (
  codigo_empresa        integer,
  codigo_empresa_filial integer
);
CREATE TABLE IF NOT EXISTS mirvo.unidade (codigo_empresa integer PRIMARY KEY);
ALTER TABLE mirvo.unidade ADD COLUMN IF NOT EXISTS dblink varchar(100);

CREATE TABLE IF NOT EXISTS mirvo_ven.permissao_tipo_agente (id_parametro numeric);
CREATE TABLE IF NOT EXISTS mirvo_ven.condicao_desconto (codigo_empresa integer);
ALTER TABLE mirvo_ven.condicao_desconto ADD COLUMN IF NOT EXISTS codigo_cliente numeric;
CREATE TABLE IF NOT EXISTS mirvo_fin.tipo_cadastro_usuario (id_tipo_cadastro numeric);
ALTER TABLE mirvo_fin.tipo_cadastro_usuario ADD COLUMN IF NOT EXISTS usuario varchar(30);
ALTER TABLE mirvo_fis.empresa
  ADD COLUMN IF NOT EXISTS uf varchar(2),
  ADD COLUMN IF NOT EXISTS nome_fantasia varchar(60);
CREATE TABLE IF NOT EXISTS mirvo_fin.cliente (codigo_cliente numeric PRIMARY KEY);
ALTER TABLE mirvo_fin.cliente ADD COLUMN IF NOT EXISTS ativo_safe_trace numeric;

DO $$
BEGIN
  IF to_regclass('mirvo_mat.v_almoxarifado') IS NULL THEN
    CREATE VIEW mirvo_mat.v_almoxarifado AS SELECT * FROM mirvo_mat.almoxarifado;
  END IF;
END $$;

-- The companies each user may work in; the list shows only those of the connected user.
CREATE TABLE IF NOT EXISTS mirvo.empresas_permitidas (
  username       varchar(30),
  codigo_empresa integer
);

-- 1 when the connected user may work in the company.
CREATE OR REPLACE FUNCTION mirvo.permissao_empresa(p_empresa numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN EXISTS (SELECT 1 FROM mirvo.empresas_permitidas
                            WHERE codigo_empresa = p_empresa AND username = session_user)
              THEN 1 ELSE 0 END::numeric
$$;

-- An hour kept as a fraction of a day, as "HH:MM" (06:00 for 0.25); null for null.
CREATE OR REPLACE FUNCTION mirvo.converte_numero_em_horas(p_fracao double precision) RETURNS varchar
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN p_fracao IS NULL THEN NULL ELSE
    lpad((round(p_fracao * 1440)::bigint / 60)::text, 2, '0') || ':' ||
    lpad((round(p_fracao * 1440)::bigint % 60)::text, 2, '0') END
$$;
