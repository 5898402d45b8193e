-- The order header and what its defaults, save checks and after-save steps read and write:
-- the company's commercial parameters, categories, price tables, payment conditions and kinds,
-- regions and sales teams, customers' and representatives' links, addresses, commercial
-- agreements, reserved invoice numbers, invoices and routing returns.
-- Tables that other files may also declare are created IF NOT EXISTS and completed column by
-- column, so the load order between them does not matter.

CREATE TABLE IF NOT EXISTS mirvo_ven.pedido (sequencial_pedido numeric PRIMARY KEY);
ALTER TABLE mirvo_ven.pedido
  ADD COLUMN IF NOT EXISTS numero_pedido                 numeric,
  ADD COLUMN IF NOT EXISTS codigo_empresa                integer,
  ADD COLUMN IF NOT EXISTS data_emissao                  timestamp(0),
  ADD COLUMN IF NOT EXISTS sequencial_categoria_pedido   numeric,
  ADD COLUMN IF NOT EXISTS codigo_cliente                numeric,
  ADD COLUMN IF NOT EXISTS sequencial_tabela_preco       numeric,
  ADD COLUMN IF NOT EXISTS sequencial_condicao_pagamento numeric,
  ADD COLUMN IF NOT EXISTS codigo_representante          numeric,
  ADD COLUMN IF NOT EXISTS comissao                      numeric,
  ADD COLUMN IF NOT EXISTS data_chegada                  timestamp(0),
  ADD COLUMN IF NOT EXISTS sequencial_cota               numeric,
  ADD COLUMN IF NOT EXISTS sequencial_redespacho         numeric,
  ADD COLUMN IF NOT EXISTS desconto_promocional          numeric,
  ADD COLUMN IF NOT EXISTS desconto_concedido            numeric,
  ADD COLUMN IF NOT EXISTS desconto_duplicata            numeric,
  ADD COLUMN IF NOT EXISTS desconto_especial             numeric,
  ADD COLUMN IF NOT EXISTS pedido_cliente                varchar(60),
  ADD COLUMN IF NOT EXISTS preferencia_faturamento       varchar(20),
  ADD COLUMN IF NOT EXISTS mercado                       varchar(1),
  ADD COLUMN IF NOT EXISTS valor_frete                   numeric,
  ADD COLUMN IF NOT EXISTS codigo_natureza_operacao      numeric,
  ADD COLUMN IF NOT EXISTS codigo_natureza_remessa       numeric,
  ADD COLUMN IF NOT EXISTS usuario_digitacao             varchar(30),
  ADD COLUMN IF NOT EXISTS forma_pedido                  varchar(20),
  ADD COLUMN IF NOT EXISTS id_especie_cobranca           numeric,
  ADD COLUMN IF NOT EXISTS situacao                      varchar(1),
  ADD COLUMN IF NOT EXISTS ordem_carregamento            numeric,
  ADD COLUMN IF NOT EXISTS sequencial_regiao_venda       numeric,
  ADD COLUMN IF NOT EXISTS data_cancelamento             timestamp(0),
  ADD COLUMN IF NOT EXISTS data_entrega                  timestamp(0),
  ADD COLUMN IF NOT EXISTS tipo_frete                    varchar(1),
  ADD COLUMN IF NOT EXISTS sequencial_local_entrega      numeric,
  ADD COLUMN IF NOT EXISTS id_secao_comercial            numeric,
  ADD COLUMN IF NOT EXISTS pedido_plataforma             numeric,
  ADD COLUMN IF NOT EXISTS id_equipe_venda               numeric,
  ADD COLUMN IF NOT EXISTS situacao_sintegra             varchar(1),
  ADD COLUMN IF NOT EXISTS sequencial_porto              numeric,
  ADD COLUMN IF NOT EXISTS codigo_cliente_remessa        numeric,
  ADD COLUMN IF NOT EXISTS origem                        varchar(1),
  ADD COLUMN IF NOT EXISTS condicao_desconto_valor       numeric,
  ADD COLUMN IF NOT EXISTS condicao_desconto_acrescer    numeric,
  ADD COLUMN IF NOT EXISTS data_embarque                 timestamp(0),
  ADD COLUMN IF NOT EXISTS numero_reservado_nota         numeric,
  ADD COLUMN IF NOT EXISTS serie_reservado_nota          varchar(5),
  ADD COLUMN IF NOT EXISTS nota_devolucao                numeric,
  ADD COLUMN IF NOT EXISTS obs_cont                      varchar(4000),
  ADD COLUMN IF NOT EXISTS quantidade_prevista           numeric,
  ADD COLUMN IF NOT EXISTS fechado                       numeric,
  ADD COLUMN IF NOT EXISTS distribuicao_rede             numeric,
  ADD COLUMN IF NOT EXISTS codigo_modalidade_frete       numeric,
  ADD COLUMN IF NOT EXISTS cobrar_frete_venda            numeric,
  ADD COLUMN IF NOT EXISTS reentrega                     numeric,
  ADD COLUMN IF NOT EXISTS situacao_sefaz_remessa        varchar(1),
  -- observations (written by the observations record)
  ADD COLUMN IF NOT EXISTS observacao                    varchar(4000),
  ADD COLUMN IF NOT EXISTS observacao_nota               varchar(4000),
  ADD COLUMN IF NOT EXISTS observacao_corpo_nota         varchar(4000),
  ADD COLUMN IF NOT EXISTS observacao_certificado        varchar(4000),
  ADD COLUMN IF NOT EXISTS observacao_frete              varchar(4000),
  ADD COLUMN IF NOT EXISTS observacao_pedido             varchar(4000),
  ADD COLUMN IF NOT EXISTS observacao_nota_remessa       varchar(4000),
  -- maintained by the database packages and other screens
  ADD COLUMN IF NOT EXISTS sequencial_romaneio           numeric,
  ADD COLUMN IF NOT EXISTS sequencial_transportadora     numeric,
  ADD COLUMN IF NOT EXISTS sequencial_motivo_cancelamento numeric,
  ADD COLUMN IF NOT EXISTS valor                         numeric,
  ADD COLUMN IF NOT EXISTS data_aprovacao                timestamp(0),
  ADD COLUMN IF NOT EXISTS data_alteracao                timestamp(0),
  ADD COLUMN IF NOT EXISTS usuario_cancelamento          varchar(30),
  ADD COLUMN IF NOT EXISTS data_faturamento              timestamp(0),
  ADD COLUMN IF NOT EXISTS percentual_faturamento        numeric,
  ADD COLUMN IF NOT EXISTS percentual_recebimento        numeric,
  ADD COLUMN IF NOT EXISTS sequencial_fatura             numeric,
  ADD COLUMN IF NOT EXISTS impresso                      numeric,
  ADD COLUMN IF NOT EXISTS sequencial_pedido_origem      numeric,
  ADD COLUMN IF NOT EXISTS motivo_pendencia              varchar(200),
  ADD COLUMN IF NOT EXISTS usuario_aprovacao             varchar(30),
  ADD COLUMN IF NOT EXISTS sequencial_pedido_principal   numeric,
  ADD COLUMN IF NOT EXISTS usuario_criacao               varchar(30),
  ADD COLUMN IF NOT EXISTS usuario_alteracao             varchar(30),
  ADD COLUMN IF NOT EXISTS id_contrato                   numeric,
  ADD COLUMN IF NOT EXISTS expedido                      numeric,
  ADD COLUMN IF NOT EXISTS usuario_inclusao_romaneio     varchar(30),
  ADD COLUMN IF NOT EXISTS data_inclusao_romaneio        timestamp(0),
  ADD COLUMN IF NOT EXISTS situacao_sefaz_expedicao      varchar(1),
  ADD COLUMN IF NOT EXISTS situacao_sefaz_faturamento    varchar(1),
  ADD COLUMN IF NOT EXISTS codigo_indice                 numeric,
  ADD COLUMN IF NOT EXISTS data_criacao                  timestamp(0),
  ADD COLUMN IF NOT EXISTS cartao_situacao               varchar(1),
  ADD COLUMN IF NOT EXISTS revalidar_pedido              numeric;
CREATE INDEX IF NOT EXISTS pedido_empresa_numero_idx ON mirvo_ven.pedido (codigo_empresa, numero_pedido);
CREATE INDEX IF NOT EXISTS pedido_cliente_idx ON mirvo_ven.pedido (codigo_cliente);

CREATE SEQUENCE IF NOT EXISTS mirvo_ven.sq_pedido;
CREATE SEQUENCE IF NOT EXISTS mirvo_ven.sq_ocorrencia_pedido;
CREATE TABLE IF NOT EXISTS mirvo_ven.ocorrencia_pedido (id_ocorrencia_pedido numeric PRIMARY KEY);
ALTER TABLE mirvo_ven.ocorrencia_pedido
  ADD COLUMN IF NOT EXISTS sequencial_pedido      numeric,
  ADD COLUMN IF NOT EXISTS codigo_empresa         integer,
  ADD COLUMN IF NOT EXISTS data_ult_alteracao     timestamp(0),
  ADD COLUMN IF NOT EXISTS status_pedido          numeric,
  ADD COLUMN IF NOT EXISTS usuario_ult_alt_pedido varchar(30),
  ADD COLUMN IF NOT EXISTS status_faturamento     numeric,
  ADD COLUMN IF NOT EXISTS data_pedido            timestamp(0);

ALTER TABLE mirvo.config_mirvo
  ADD COLUMN IF NOT EXISTS codigo_pais_empresa       numeric DEFAULT 1058,
  ADD COLUMN IF NOT EXISTS moeda_estrangeira1        numeric,
  ADD COLUMN IF NOT EXISTS utiliza_pedido_plataforma varchar(1) DEFAULT '0';

-- Companies each user may work in.
CREATE TABLE IF NOT EXISTS mirvo.empresas_permitidas (
  username       varchar(30),
  codigo_empresa integer
);

-- Commercial parameters per company (the columns the order screens read).
CREATE TABLE IF NOT EXISTS mirvo_ven.parametros (codigo_empresa integer PRIMARY KEY);
ALTER TABLE mirvo_ven.parametros
  ADD COLUMN IF NOT EXISTS sq_pedido                     varchar(60),
  ADD COLUMN IF NOT EXISTS utiliza_ordem_carregamento    numeric,
  ADD COLUMN IF NOT EXISTS utiliza_limite_credito_rpl    numeric,
  ADD COLUMN IF NOT EXISTS consulta_sintegra             numeric,
  ADD COLUMN IF NOT EXISTS consulta_sintegra_marchant    numeric,
  ADD COLUMN IF NOT EXISTS utiliza_frete_pedido          numeric,
  ADD COLUMN IF NOT EXISTS dias_maximo_entrega           numeric,
  ADD COLUMN IF NOT EXISTS tipo_dias_maximo_entrega      varchar(1),
  ADD COLUMN IF NOT EXISTS tabela_preco_descentralizada  numeric,
  ADD COLUMN IF NOT EXISTS filtro_digitacao_pedido       varchar(1),
  ADD COLUMN IF NOT EXISTS filtro_categoria_pedido       numeric,
  ADD COLUMN IF NOT EXISTS validar_tipo_frete_romaneio   numeric,
  ADD COLUMN IF NOT EXISTS altera_comissao_item_pedido   numeric,
  ADD COLUMN IF NOT EXISTS corte_automatico_pedido       numeric,
  ADD COLUMN IF NOT EXISTS layout_exportacao_dados       numeric,
  ADD COLUMN IF NOT EXISTS emitir_alerta_pedido_pendente numeric,
  ADD COLUMN IF NOT EXISTS emitir_alert_pedido_dt_futura numeric,
  ADD COLUMN IF NOT EXISTS cancelar_aut_pedidos          numeric,
  ADD COLUMN IF NOT EXISTS dias_cancelamento_pedido      numeric,
  ADD COLUMN IF NOT EXISTS busca_especie_cobranca_venda  numeric,
  ADD COLUMN IF NOT EXISTS id_especie_cobranca_padrao    numeric,
  ADD COLUMN IF NOT EXISTS item_pedido_abaixo_tabela     numeric,
  ADD COLUMN IF NOT EXISTS ped_exibir_obs_corpo          numeric,
  ADD COLUMN IF NOT EXISTS ped_exibir_obs_faturamento    numeric,
  ADD COLUMN IF NOT EXISTS utiliza_estoque_reservado     numeric,
  ADD COLUMN IF NOT EXISTS validar_duplicidade_pedido    numeric,
  ADD COLUMN IF NOT EXISTS valida_cliente_dev_romaneio   numeric,
  ADD COLUMN IF NOT EXISTS ativar_controle_anali_credito numeric,
  ADD COLUMN IF NOT EXISTS bloqueia_forma_expedicao      numeric,
  ADD COLUMN IF NOT EXISTS modelo_impressao_pedido       numeric,
  ADD COLUMN IF NOT EXISTS frete_padrao                  numeric,
  ADD COLUMN IF NOT EXISTS tipo_nome_cliente             varchar(1),
  ADD COLUMN IF NOT EXISTS desc_nome_cliente             varchar(30),
  ADD COLUMN IF NOT EXISTS expedicao_manual_simplificada numeric;

-- Entities (people and firms behind customers and representatives).
CREATE TABLE IF NOT EXISTS mirvo_ven.entidade (id_entidade numeric PRIMARY KEY);
ALTER TABLE mirvo_ven.entidade
  ADD COLUMN IF NOT EXISTS codigo_entidade numeric,
  ADD COLUMN IF NOT EXISTS fantasia        varchar(60),
  ADD COLUMN IF NOT EXISTS nome            varchar(100),
  ADD COLUMN IF NOT EXISTS ativa           varchar(1) DEFAULT 'S',
  ADD COLUMN IF NOT EXISTS cep             varchar(10);

CREATE TABLE IF NOT EXISTS mirvo_fin.cep (cep varchar(10) PRIMARY KEY, id_cidade numeric);
CREATE TABLE IF NOT EXISTS mirvo_mat.estado (uf varchar(2) PRIMARY KEY, codigo_regiao_uf numeric);

CREATE TABLE IF NOT EXISTS mirvo_fin.representante (codigo_representante numeric PRIMARY KEY);
ALTER TABLE mirvo_fin.representante
  ADD COLUMN IF NOT EXISTS id_entidade   numeric,
  ADD COLUMN IF NOT EXISTS nome_fantasia varchar(60),
  ADD COLUMN IF NOT EXISTS razao_social  varchar(100),
  ADD COLUMN IF NOT EXISTS cgc           varchar(20);

CREATE TABLE IF NOT EXISTS mirvo_fin.situacao_cliente (
  sequencial_situacao_cliente numeric PRIMARY KEY, descricao varchar(60));
CREATE TABLE IF NOT EXISTS mirvo_fin.cliente_representante (
  codigo_cliente numeric, codigo_representante numeric,
  data_exclusao timestamp(0), usuario_exclusao varchar(30));
CREATE TABLE IF NOT EXISTS mirvo_fin.cliente_tabela_preco (
  codigo_cliente numeric, sequencial_tabela_preco numeric, padrao numeric);

-- Regions and sales teams.
CREATE TABLE IF NOT EXISTS mirvo_fin.regiao_venda (sequencial_regiao_venda numeric PRIMARY KEY);
ALTER TABLE mirvo_fin.regiao_venda
  ADD COLUMN IF NOT EXISTS nome                    varchar(60),
  ADD COLUMN IF NOT EXISTS sequencial_setor_venda  numeric;
CREATE TABLE IF NOT EXISTS mirvo_fin.regiao_usuario (sequencial_regiao_venda numeric, usuario varchar(30));
CREATE TABLE IF NOT EXISTS mirvo_fin.regiao_representante (codigo_representante numeric, sequencial_regiao_venda numeric);
CREATE TABLE IF NOT EXISTS mirvo_fin.regiao_especie_cobranca (sequencial_regiao_venda numeric, id_especie_cobranca numeric);
CREATE TABLE IF NOT EXISTS mirvo_ven.equipe_venda (id_equipe_venda numeric PRIMARY KEY);
ALTER TABLE mirvo_ven.equipe_venda
  ADD COLUMN IF NOT EXISTS codigo_equipe_venda varchar(20),
  ADD COLUMN IF NOT EXISTS descricao           varchar(60);
CREATE TABLE IF NOT EXISTS mirvo_ven.equipe_venda_membro (id_equipe_venda numeric, codigo_representante numeric);
CREATE TABLE IF NOT EXISTS mirvo_ven.equipe_venda_usuario (
  id_equipe_venda numeric, username varchar(30), visualiza_pedido_equipe numeric);

-- Categories and their links.
ALTER TABLE mirvo_ven.categoria_pedido
  ADD COLUMN IF NOT EXISTS permissao_empresa         numeric DEFAULT 0,
  ADD COLUMN IF NOT EXISTS necessita_aprovacao       varchar(1),
  ADD COLUMN IF NOT EXISTS utiliza_cota_estoque      numeric,
  ADD COLUMN IF NOT EXISTS bloqueio_por_limite       numeric,
  ADD COLUMN IF NOT EXISTS tolerancia                numeric,
  ADD COLUMN IF NOT EXISTS informar_qtde_aux_mov_estoque numeric,
  ADD COLUMN IF NOT EXISTS gera_consistencia_entrada numeric,
  ADD COLUMN IF NOT EXISTS valida_suframa            numeric,
  ADD COLUMN IF NOT EXISTS venda_exportacao_indireta numeric,
  ADD COLUMN IF NOT EXISTS retorno_benef_terceiro    numeric,
  ADD COLUMN IF NOT EXISTS modelo_documento          varchar(5);
CREATE TABLE IF NOT EXISTS mirvo_ven.categoria_pedido_representante (
  sequencial_categoria_pedido numeric, codigo_representante numeric, "default" numeric);
CREATE TABLE IF NOT EXISTS mirvo_ven.categoria_pedido_cliente (
  sequencial_categoria_pedido numeric, codigo_cliente numeric, "default" numeric);
CREATE TABLE IF NOT EXISTS mirvo_ven.categoria_pedido_empresa (
  sequencial_categoria_pedido numeric, codigo_empresa integer);

-- ICMS groups of products by destination and category.
CREATE TABLE IF NOT EXISTS mirvo_ven.produto (sequencial_produto numeric PRIMARY KEY);
ALTER TABLE mirvo_ven.produto
  ADD COLUMN IF NOT EXISTS codigo_produto     numeric,
  ADD COLUMN IF NOT EXISTS nome               varchar(100),
  ADD COLUMN IF NOT EXISTS codigo_grupo_icms  numeric;
CREATE TABLE IF NOT EXISTS mirvo_ven.item_grupo_icms (
  codigo_grupo_icms numeric, destino numeric, sequencial_categoria_pedido numeric,
  desconto_suframa numeric);

-- Price tables and payment conditions.
CREATE TABLE IF NOT EXISTS mirvo_ven.tabela_preco (sequencial_tabela_preco numeric PRIMARY KEY);
ALTER TABLE mirvo_ven.tabela_preco
  ADD COLUMN IF NOT EXISTS numero_tabela            numeric,
  ADD COLUMN IF NOT EXISTS descricao                varchar(60),
  ADD COLUMN IF NOT EXISTS codigo_empresa           integer,
  ADD COLUMN IF NOT EXISTS cancelado                numeric,
  ADD COLUMN IF NOT EXISTS tipo_preco               varchar(2),
  ADD COLUMN IF NOT EXISTS tipo_qtde_negociada      varchar(1),
  ADD COLUMN IF NOT EXISTS variacao_unidade_vendida numeric,
  ADD COLUMN IF NOT EXISTS codigo_indice            numeric;
CREATE TABLE IF NOT EXISTS mirvo_ven.ocorrencia_tabela_preco (
  sequencial_tabela_preco numeric, data timestamp(0), situacao varchar(1));
CREATE TABLE IF NOT EXISTS mirvo_ven.tabela_preco_representante (
  sequencial_tabela_preco numeric, codigo_representante numeric);
CREATE TABLE IF NOT EXISTS mirvo_ven.tabela_preco_condicao (
  sequencial_tabela_preco numeric, sequencial_condicao_pagamento numeric);
CREATE TABLE IF NOT EXISTS mirvo_ven.item_preco (sequencial_tabela_preco numeric);
ALTER TABLE mirvo_ven.item_preco
  ADD COLUMN IF NOT EXISTS sequencial_condicao_pagamento numeric,
  ADD COLUMN IF NOT EXISTS sequencial_produto            numeric,
  ADD COLUMN IF NOT EXISTS valor                         numeric;
CREATE TABLE IF NOT EXISTS mirvo_ven.condicao_pagamento (sequencial_condicao_pagamento numeric PRIMARY KEY);
ALTER TABLE mirvo_ven.condicao_pagamento
  ADD COLUMN IF NOT EXISTS codigo_condicao_pagamento varchar(20),
  ADD COLUMN IF NOT EXISTS descricao                 varchar(60);
CREATE TABLE IF NOT EXISTS mirvo_ven.parcela_condicao (
  sequencial_condicao_pagamento numeric, parcela numeric, dias numeric);
CREATE TABLE IF NOT EXISTS mirvo_fin.condicao_situacao (
  sequencial_condicao_pagamento numeric, sequencial_situacao_cliente numeric,
  codigo_empresa integer, principal numeric);

-- Payment kinds.
ALTER TABLE mirvo_fin.especie_cobranca
  ADD COLUMN IF NOT EXISTS tipo                  varchar(2),
  ADD COLUMN IF NOT EXISTS valida_minimo_parcelas numeric,
  ADD COLUMN IF NOT EXISTS valor_minimo_parcela  numeric;
CREATE TABLE IF NOT EXISTS mirvo_fin.especie_cobranca_cliente (
  codigo_cliente numeric, id_especie_cobranca numeric, padrao numeric);
CREATE TABLE IF NOT EXISTS mirvo_fin.especie_cobranca_repres (
  codigo_representante numeric, id_especie_cobranca numeric, pedido_minimo numeric);
-- Conditions a payment kind is restricted to; a kind without rows here takes any condition.
CREATE TABLE IF NOT EXISTS mirvo_fin.especie_cobranca_condicao (
  id_especie_cobranca numeric, sequencial_condicao_pagamento numeric);

-- Commercial sections, ports, delivery places, warehouses.
CREATE TABLE IF NOT EXISTS mirvo_ven.secao_comercial (id_secao_comercial numeric PRIMARY KEY, descricao varchar(60));
CREATE TABLE IF NOT EXISTS mirvo_ven.secao_comercial_cliente (
  id_secao_comercial numeric, codigo_cliente numeric, sequencial_tabela_preco numeric);
CREATE TABLE IF NOT EXISTS mirvo_ven.porto (sequencial_porto numeric PRIMARY KEY, descricao varchar(60), uf varchar(2));
CREATE TABLE IF NOT EXISTS mirvo_mat.almoxarifado (
  id_almoxarifado numeric PRIMARY KEY, descricao varchar(60), id_entidade_relacionada numeric);
CREATE OR REPLACE VIEW mirvo_mat.v_almoxarifado AS
  SELECT id_almoxarifado, descricao, id_entidade_relacionada FROM mirvo_mat.almoxarifado;

-- Commercial agreements (discount rules; a null rule column matches any value).
CREATE TABLE IF NOT EXISTS mirvo_ven.condicao_desconto (id_condicao_desconto numeric PRIMARY KEY);
ALTER TABLE mirvo_ven.condicao_desconto
  ADD COLUMN IF NOT EXISTS codigo_empresa                integer,
  ADD COLUMN IF NOT EXISTS codigo_cliente                numeric,
  ADD COLUMN IF NOT EXISTS codigo_representante          numeric,
  ADD COLUMN IF NOT EXISTS id_especie_cobranca           numeric,
  ADD COLUMN IF NOT EXISTS sequencial_condicao_pagamento numeric,
  ADD COLUMN IF NOT EXISTS id_secao_comercial            numeric,
  ADD COLUMN IF NOT EXISTS desconto_financeiro           numeric,
  ADD COLUMN IF NOT EXISTS desconto_financeiro_acrescido numeric,
  ADD COLUMN IF NOT EXISTS desconto_instrucao            numeric,
  ADD COLUMN IF NOT EXISTS desconto_instrucao_acrescido  numeric,
  ADD COLUMN IF NOT EXISTS incluir_rede                  numeric;

-- Store distribution and grouped (platform) orders.
CREATE TABLE IF NOT EXISTS mirvo_ven.pedido_distribuicao_rede (sequencial_item_pedido numeric);
CREATE TABLE IF NOT EXISTS mirvo_ven.distribuicao_pedido (id_distribuicao_pedido numeric PRIMARY KEY);
ALTER TABLE mirvo_ven.distribuicao_pedido ADD COLUMN IF NOT EXISTS sequencial_nota_saida numeric;
CREATE TABLE IF NOT EXISTS mirvo_ven.item_distribuicao_pedido (id_distribuicao_pedido numeric);
ALTER TABLE mirvo_ven.item_distribuicao_pedido ADD COLUMN IF NOT EXISTS sequencial_pedido numeric;

-- Invoices of orders.
CREATE TABLE IF NOT EXISTS mirvo_mat.nota_saida (sequencial_nota_saida numeric PRIMARY KEY);
ALTER TABLE mirvo_mat.nota_saida
  ADD COLUMN IF NOT EXISTS sequencial_pedido numeric,
  ADD COLUMN IF NOT EXISTS situacao          varchar(1),
  ADD COLUMN IF NOT EXISTS numero_nota       numeric,
  ADD COLUMN IF NOT EXISTS especie           varchar(5),
  ADD COLUMN IF NOT EXISTS serie             varchar(5),
  ADD COLUMN IF NOT EXISTS modelo            varchar(5);
CREATE TABLE IF NOT EXISTS mirvo_nfe.nota_fiscal (sequencial_nota numeric);
ALTER TABLE mirvo_nfe.nota_fiscal
  ADD COLUMN IF NOT EXISTS tipo_documento varchar(5),
  ADD COLUMN IF NOT EXISTS situacao       varchar(1);

-- Reserved invoice numbers.
CREATE SEQUENCE IF NOT EXISTS mirvo_mat.sq_inutilizacao_nfe;
CREATE TABLE IF NOT EXISTS mirvo_mat.inutilizacao_nfe (id_inutilizacao_nfe numeric PRIMARY KEY);
ALTER TABLE mirvo_mat.inutilizacao_nfe
  ADD COLUMN IF NOT EXISTS serie             varchar(5),
  ADD COLUMN IF NOT EXISTS numero_inicial    numeric,
  ADD COLUMN IF NOT EXISTS numero_final      numeric,
  ADD COLUMN IF NOT EXISTS motivo            varchar(200),
  ADD COLUMN IF NOT EXISTS usuario_criacao   varchar(30),
  ADD COLUMN IF NOT EXISTS data_criacao      timestamp(0),
  ADD COLUMN IF NOT EXISTS codigo_empresa    integer,
  ADD COLUMN IF NOT EXISTS sequencial_pedido numeric;

-- Routing returns and re-invoiced orders.
CREATE TABLE IF NOT EXISTS mirvo_ven.retorno_roteirizador_pedido (
  id_retorno_roteirizador numeric, id_retorno_roteirizador_pedido numeric,
  sequencial_pedido numeric, codigo_empresa integer);
CREATE TABLE IF NOT EXISTS mirvo_ven.boletim_pedido_refaturado (
  id_boletim_ocorrencia_dev numeric, sequencial_pedido numeric);

-- Holidays per company (null company: every company), for the extended due date.
CREATE TABLE IF NOT EXISTS mirvo_fin.feriado (data date, codigo_empresa integer);

-- PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA: 1 when the payment kind may be used with the
-- payment condition (a kind without listed conditions takes any), else 0.
CREATE OR REPLACE FUNCTION mirvo_fin.pkg_especie_cobranca__especie_cobranca_permitida(
  p_especie numeric, p_condicao numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT CASE
    WHEN NOT EXISTS (SELECT 1 FROM mirvo_fin.especie_cobranca_condicao
                      WHERE id_especie_cobranca = p_especie) THEN 1
    WHEN EXISTS (SELECT 1 FROM mirvo_fin.especie_cobranca_condicao
                  WHERE id_especie_cobranca = p_especie
                    AND sequencial_condicao_pagamento = p_condicao) THEN 1
    ELSE 0 END
$$;

-- PKG_FINANCEIRO.VENCIMENTO_PRORROGADO: the first working day on or after the date (Saturdays,
-- Sundays and the company's holidays are not working days).
CREATE OR REPLACE FUNCTION mirvo_fin.pkg_financeiro__vencimento_prorrogado(
  p_empresa numeric, p_data timestamp) RETURNS timestamp(0)
LANGUAGE plpgsql STABLE AS $$
DECLARE d date := p_data::date;
BEGIN
  IF d IS NULL THEN
    RETURN NULL;
  END IF;
  WHILE extract(isodow FROM d) IN (6, 7)
     OR EXISTS (SELECT 1 FROM mirvo_fin.feriado f
                 WHERE f.data = d AND (f.codigo_empresa IS NULL OR f.codigo_empresa = p_empresa))
  LOOP
    d := d + 1;
  END LOOP;
  RETURN d::timestamp;
END $$;

-- PKG_ITEM_PEDIDO.CALCULAR_VALOR_TOTAL: value of one order line. A shipped line is valued on
-- what was shipped (its weight when weighed), a unit line on its units, any other on its
-- quantity (weight), rounded to the decimals of the last argument. Foreign-currency arguments
-- are accepted for the callers' sake.
CREATE OR REPLACE FUNCTION mirvo_ven.pkg_item_pedido__calcular_valor_total(
  p_expedido numeric, p_tipo_unidade_medida text, p_quantidade_peso numeric,
  p_valor_unitario numeric, p_quantidade_expedido numeric, p_quantidade numeric,
  p_peso_medio_estoque numeric, p_codigo_unidade_peso text, p_codigo_unidade_medida text,
  p_peso_liquido numeric, p_codigo_pais_empresa numeric, p_codigo_indice numeric,
  p_moeda_estrangeira1 numeric, p_casas_decimais numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$
  SELECT round(coalesce(p_valor_unitario, 0) * CASE
    WHEN coalesce(p_expedido, 0) = 1 AND coalesce(p_quantidade_peso, 0) > 0
         AND coalesce(p_tipo_unidade_medida, 'P') <> 'U' THEN p_quantidade_peso
    WHEN coalesce(p_expedido, 0) = 1 AND coalesce(p_quantidade_expedido, 0) > 0 THEN p_quantidade_expedido
    ELSE coalesce(p_quantidade, 0) END, coalesce(p_casas_decimais, 2)::int)
$$;

-- PKG_ITEM_PRECO.CALCULA_FATOR: the quantity in the table's negotiated unit (1 for 1 here).
CREATE OR REPLACE FUNCTION mirvo_ven.pkg_item_preco__calcula_fator(
  p_tabela numeric, p_produto numeric, p_quantidade numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT coalesce(p_quantidade, 0) $$;

-- PKG_CLIENTE.RETORNA_NOME_CLIENTE: the customer's name as the company shows it (legal name
-- when the company's parameter TIPO_NOME_CLIENTE is "R", else the trade name).
CREATE OR REPLACE FUNCTION mirvo_fin.pkg_cliente__retorna_nome_cliente(
  p_cliente numeric, p_empresa numeric) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN (SELECT tipo_nome_cliente FROM mirvo_ven.parametros
                     WHERE codigo_empresa = p_empresa) = 'R'
              THEN coalesce(c.razao_social, c.nome_fantazia)
              ELSE coalesce(c.nome_fantazia, c.razao_social) END
    FROM mirvo_fin.cliente c WHERE c.codigo_cliente = p_cliente
$$;

-- Export orders (hidden from the order list) and further columns the list reads.
CREATE TABLE IF NOT EXISTS mirvo_ven.container (sequencial_pedido numeric);
ALTER TABLE mirvo_ven.item_pedido ADD COLUMN IF NOT EXISTS modo_embarque varchar(1);
ALTER TABLE mirvo_rh.funcionario
  ADD COLUMN IF NOT EXISTS id_entidade numeric,
  ADD COLUMN IF NOT EXISTS permite_gerar_rom_tela_pedido varchar(1);

-- Overdue debts of a customer (load-list inclusion), and the automatic-cancellation days of a
-- representative (pending-order alert).
ALTER TABLE mirvo_fin.titulo_receber
  ADD COLUMN IF NOT EXISTS codigo_cliente       numeric,
  ADD COLUMN IF NOT EXISTS codigo_empresa_local integer,
  ADD COLUMN IF NOT EXISTS numero_titulo        varchar(30),
  ADD COLUMN IF NOT EXISTS data_vencimento      timestamp(0),
  ADD COLUMN IF NOT EXISTS data_baixa           timestamp(0),
  ADD COLUMN IF NOT EXISTS id_especie_cobranca  numeric;
CREATE TABLE IF NOT EXISTS mirvo_fin.cheque_pre (id_cheque_pre numeric PRIMARY KEY);
ALTER TABLE mirvo_fin.cheque_pre
  ADD COLUMN IF NOT EXISTS codigo_cliente  numeric,
  ADD COLUMN IF NOT EXISTS codigo_empresa  integer,
  ADD COLUMN IF NOT EXISTS numero_cheque   varchar(30),
  ADD COLUMN IF NOT EXISTS data_vencimento timestamp(0),
  ADD COLUMN IF NOT EXISTS valor           numeric,
  ADD COLUMN IF NOT EXISTS data_baixa      timestamp(0);
CREATE TABLE IF NOT EXISTS mirvo_fin.motivo_devolucao (id_motivo_devolucao numeric PRIMARY KEY, descricao varchar(60));
CREATE TABLE IF NOT EXISTS mirvo_fin.movimento_cheque_pre (
  id_cheque_pre numeric, tipo numeric, id_motivo_devolucao numeric, data timestamp(0));
CREATE TABLE IF NOT EXISTS mirvo_ven.parametros_excecao_agente_can (
  codigo_empresa integer, codigo_representante numeric, dias_cancelamento numeric);
ALTER TABLE mirvo_rh.funcionario ADD COLUMN IF NOT EXISTS permite_cliente_dev_romaneio varchar(1);

-- Currency indexes of price tables, and entry notes (return notes of orders).
CREATE TABLE IF NOT EXISTS mirvo_fin.indice (codigo_indice numeric PRIMARY KEY);
ALTER TABLE mirvo_fin.indice
  ADD COLUMN IF NOT EXISTS descricao varchar(60),
  ADD COLUMN IF NOT EXISTS simbolo   varchar(10);
CREATE TABLE IF NOT EXISTS mirvo_mat.nota_entrada (sequencial_nota_entrada numeric PRIMARY KEY);
ALTER TABLE mirvo_mat.nota_entrada
  ADD COLUMN IF NOT EXISTS numero_nota numeric,
  ADD COLUMN IF NOT EXISTS serie       varchar(5);
