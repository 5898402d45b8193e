-- Taxpayer-registry lookup and the registry check of a load list's customers: customers,
-- cities, the relay server's settings per company, the answer cache, load lists, the
-- customers' occurrence log and block history.

-- The digits of a text (NULL when there are none, as Oracle's empty text).
CREATE FUNCTION mirvo.so_numero(p_texto text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT nullif(regexp_replace(coalesce(p_texto, ''), '[^0-9]', '', 'g'), '')
$$;

-- Answers of the registry relay, reused for one day after insertion.
CREATE TABLE mirvo.cache_cadastro (
  cnpj varchar(20),
  uf   varchar(2),
  xml  varchar(4000),
  data timestamp(0) NOT NULL DEFAULT mirvo_sys.sysdate()
);
CREATE INDEX ON mirvo.cache_cadastro (cnpj, uf);
CREATE INDEX ON mirvo.cache_cadastro (data);

-- Settings of the company's electronic-invoice manager server, which relays registry queries.
-- EDOC_USUARIO / EDOC_SENHA are the relay's basic-authentication credentials.
CREATE TABLE mirvo_nfe.parametros (
  codigo_empresa integer PRIMARY KEY,
  edoc_host      varchar(200),
  edoc_porta     varchar(10),
  edoc_grupo     varchar(60),
  edoc_usuario   varchar(60),
  edoc_senha     varchar(100)
);

CREATE TABLE mirvo_fin.cidade (
  id_cidade              numeric PRIMARY KEY,
  descricao              varchar(60),
  codigo_municipio_ibge  varchar(10),
  uf                     varchar(2)
);
CREATE INDEX ON mirvo_fin.cidade (codigo_municipio_ibge, uf);

CREATE TABLE mirvo_fin.cliente (
  codigo_cliente                 numeric PRIMARY KEY,
  id_entidade                    numeric,
  razao_social                   varchar(100),
  nome_fantazia                  varchar(60),
  cgc                            varchar(20),
  cgc_matriz                     varchar(20),
  inscricao_estadual             varchar(20),
  tipo_pessoa                    varchar(1),
  uf                             varchar(2),
  cep                            varchar(10),
  endereco                       varchar(100),
  numero                         varchar(20),
  bairro                         varchar(60),
  codigo_cidade                  numeric,
  cidade                         varchar(60),
  contato                        varchar(60),
  e_mail                         varchar(100),
  fone                           varchar(30),
  fax                            varchar(30),
  sequencial_regiao_venda        numeric,
  sequencial_situacao_cliente    numeric,
  sequencial_tabela_preco        numeric,
  tipo_limite_pedido             varchar(1),
  limite_pedido                  numeric,
  limite_credito                 numeric,
  bloqueio_limite                numeric,
  ignorar_limite_credito_matriz  numeric,
  forma_analise_credito          numeric,
  exige_inf_pedido_compra_xml    numeric,
  suframa                        varchar(20),
  data_validade_suframa          timestamp(0),
  permitir_desconto_especial     numeric,
  codigo_modalidade_frete        numeric,
  cobrar_frete_venda             numeric,
  ativo_safe_trace               numeric
);
CREATE INDEX ON mirvo_fin.cliente (mirvo.so_numero(cgc));

CREATE SEQUENCE mirvo_ven.sq_romaneio;
CREATE TABLE mirvo_ven.romaneio (
  sequencial_romaneio        numeric PRIMARY KEY,
  codigo_empresa             integer,
  data                       timestamp(0),
  data_saida                 timestamp(0),
  sequencial_regiao_venda    numeric,
  usuario_visto              varchar(30),
  codigo_objeto_custo        numeric,
  codigo_modalidade_frete    varchar(10),
  expedido                   numeric DEFAULT 0,
  observacoes                varchar(4000),
  numero_lacre               varchar(60),
  liberado                   numeric,
  uf_placa                   varchar(2),
  codigo_veiculo             numeric,
  placa_veiculo              varchar(10),
  placa_carreta              varchar(10),
  placa_carreta2             varchar(10),
  sequencial_transportadora  numeric,
  local_expedicao            varchar(1)
);

-- The customer's occurrence log; registry answers are kept as files (ARQUIVO).
CREATE SEQUENCE mirvo_fin.sq_ocorrencia_cliente;
CREATE TABLE mirvo_fin.ocorrencia_cliente (
  sequencial_ocorrencia_cliente numeric PRIMARY KEY,
  codigo_cliente                numeric NOT NULL,
  data                          timestamp(0),
  data_criacao                  timestamp(0),
  tipo_consulta                 varchar(1),
  tipo_ocorrencia               numeric,
  historico                     varchar(4000),
  usuario                       varchar(30),
  arquivo                       text,
  nome_arquivo                  varchar(200)
);
CREATE INDEX ON mirvo_fin.ocorrencia_cliente (codigo_cliente);

-- Block history of a customer: the latest row (latest DATA, then highest id) is in force.
CREATE SEQUENCE mirvo_fin.sq_historico_bloqueio_cliente;
CREATE TABLE mirvo_fin.historico_bloqueio_cliente (
  id_historico_bloqueio numeric PRIMARY KEY,
  codigo_cliente        numeric NOT NULL,
  data                  timestamp(0),
  motivo                varchar(200),
  tipo                  varchar(1),
  usuario               varchar(30),
  tipo_motivo           numeric
);
CREATE INDEX ON mirvo_fin.historico_bloqueio_cliente (codigo_cliente, data, id_historico_bloqueio);
