-- Parameter editor, "Expedição": the lists of its rows, the stations allowed per kind of
-- product and the products exempt from the weight confirmation of hanging-carcass shipping.
ALTER TABLE mirvo_ven.layout_exp ADD COLUMN IF NOT EXISTS novo_layout numeric;
ALTER TABLE mirvo.auto_texto ADD COLUMN IF NOT EXISTS assunto varchar(100);
ALTER TABLE mirvo_mat.camara ADD COLUMN IF NOT EXISTS ativo numeric DEFAULT 1;
ALTER TABLE mirvo_ven.produto ADD COLUMN IF NOT EXISTS tipo_classificacao varchar(3);

CREATE SEQUENCE IF NOT EXISTS mirvo_ven.sq_parametro_estacao_expedicao;
CREATE TABLE IF NOT EXISTS mirvo_ven.parametros_estacao_expedicao (
  id_parametro_estacao_expedicao numeric PRIMARY KEY,
  id_parametro_balanca           numeric NOT NULL,
  codigo_empresa                 integer NOT NULL,
  permite_carne_com_osso         numeric DEFAULT 0,
  permite_caixaria               numeric DEFAULT 0
);
CREATE INDEX IF NOT EXISTS parametros_estacao_expedicao_empresa
  ON mirvo_ven.parametros_estacao_expedicao (codigo_empresa);

CREATE SEQUENCE IF NOT EXISTS mirvo_ven.sq_parametro_expedicao_tendal;
CREATE TABLE IF NOT EXISTS mirvo_ven.parametro_expedicao_tendal (
  id_parametro_expedicao_tendal numeric PRIMARY KEY,
  codigo_empresa                integer NOT NULL,
  sequencial_produto            numeric NOT NULL
);
CREATE INDEX IF NOT EXISTS parametro_expedicao_tendal_empresa
  ON mirvo_ven.parametro_expedicao_tendal (codigo_empresa);
