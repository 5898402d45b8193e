-- MIRVO_MAT integration tables: the outside endpoints with their credentials and bearer token,
-- the named operations of each endpoint, and one log row per call.
CREATE TABLE mirvo_mat.integracao_api (
  id_integracao_api numeric PRIMARY KEY,
  nome              varchar(100),
  url               varchar(500),
  usuario           varchar(200),
  senha             varchar(500),
  token             varchar(4000),
  validade_token    timestamp(0)
);

CREATE TABLE mirvo_mat.integracao_recurso (
  id_integracao_recurso numeric PRIMARY KEY,
  id_integracao_api     numeric NOT NULL REFERENCES mirvo_mat.integracao_api,
  nome_recurso          varchar(100) NOT NULL,
  stored_procedure      varchar(500),
  ponteiro_integracao   varchar(30),
  ultima_mensagem       varchar(200),
  frequencia            numeric,
  id_job                numeric,
  resolve_automatico    numeric
);
CREATE INDEX ON mirvo_mat.integracao_recurso (id_integracao_api, upper(nome_recurso));

CREATE SEQUENCE mirvo_mat.sq_integracao_log;
CREATE TABLE mirvo_mat.integracao_log (
  id_integracao_log     numeric PRIMARY KEY,
  id_integracao_recurso numeric NOT NULL REFERENCES mirvo_mat.integracao_recurso,
  timestamp_log         varchar(30),
  identificador         varchar(30),
  chave                 varchar(100),
  situacao              varchar(100),
  resolve_integracao    numeric,
  json_envio            text,
  json_retorno          text,
  mensagem_retorno      text,
  id_resolve_integracao numeric
);
CREATE INDEX ON mirvo_mat.integracao_log (id_integracao_recurso);
