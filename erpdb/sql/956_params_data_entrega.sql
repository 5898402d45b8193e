-- The week table that validates an order's delivery date: the company's general rows and the
-- exception tables of a sales region or a product line.
CREATE SEQUENCE IF NOT EXISTS mirvo_ven.sq_parametros_dt_entrega_ped;
CREATE TABLE IF NOT EXISTS mirvo_ven.parametros_dt_entrega_ped (
  id_parametros_dt_entrega_ped numeric PRIMARY KEY,
  codigo_empresa               numeric NOT NULL,
  dia_semana                   numeric NOT NULL CHECK (dia_semana BETWEEN 1 AND 7),
  ate_horario                  numeric,
  ate_numero_dias              numeric,
  apos_horario                 numeric,
  apos_numero_dias             numeric,
  sequencial_regiao_venda      numeric,
  sequencial_linha             numeric
);
CREATE INDEX IF NOT EXISTS parametros_dt_entrega_ped_empresa
  ON mirvo_ven.parametros_dt_entrega_ped (codigo_empresa, sequencial_regiao_venda, sequencial_linha, dia_semana);

ALTER TABLE mirvo_fin.regiao_venda ADD COLUMN IF NOT EXISTS codigo_empresa numeric;
