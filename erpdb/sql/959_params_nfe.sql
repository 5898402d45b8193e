-- Electronic invoice: the contingency authorisations of a company and the parties allowed to
-- download its invoice XML.
CREATE SEQUENCE IF NOT EXISTS mirvo_ven.sq_param_nfe_contingencia;
CREATE TABLE IF NOT EXISTS mirvo_ven.parametros_nfe_contingencia (
  id_param_nfe_contingencia numeric PRIMARY KEY,
  codigo_empresa            numeric NOT NULL,
  numero_autorizacao        varchar(60),
  data_inicio               timestamp(0),
  quantidade                numeric,
  numero_inicial            numeric,
  numero_final              numeric,
  vencido                   numeric DEFAULT 0
);
CREATE INDEX IF NOT EXISTS parametros_nfe_contingencia_empresa ON mirvo_ven.parametros_nfe_contingencia (codigo_empresa);

CREATE SEQUENCE IF NOT EXISTS mirvo_ven.sq_parametros_autoriza_xml;
CREATE TABLE IF NOT EXISTS mirvo_ven.parametros_autoriza_xml (
  id_parametros_autoriza_xml numeric PRIMARY KEY,
  codigo_empresa             numeric NOT NULL,
  id_entidade                numeric NOT NULL,
  UNIQUE (codigo_empresa, id_entidade)
);
