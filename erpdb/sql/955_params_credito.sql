-- Credit reprocessing and the companies taking part in credit and collection.
ALTER TABLE mirvo_fis.empresa ADD COLUMN IF NOT EXISTS participa_credito_cobranca numeric;

-- The debt figures themselves belong to the finance area; the stand-in records each run with
-- the customer (0 = every customer) and the dates it was given.
CREATE TABLE IF NOT EXISTS mirvo_fin.reprocessamento_acumulo_debito (
  rotina      varchar(100),
  cliente     numeric,
  data_inicio timestamp(0),
  data_fim    timestamp(0),
  executado   timestamp(0) DEFAULT localtimestamp(0)
);

CREATE OR REPLACE FUNCTION mirvo_fin.pkg_cliente_acumulo_debito__calcula_acumulo_cliente(
  p_cliente numeric, p_inicio timestamp, p_fim timestamp) RETURNS void
LANGUAGE sql AS $$
  SELECT mirvo_sys.job_registra('MIRVO_FIN.PKG_CLIENTE_ACUMULO_DEBITO.CALCULA_ACUMULO_CLIENTE');
  INSERT INTO mirvo_fin.reprocessamento_acumulo_debito (rotina, cliente, data_inicio, data_fim)
  VALUES ('CALCULA_ACUMULO_CLIENTE', p_cliente, p_inicio, p_fim);
$$;
CREATE OR REPLACE FUNCTION mirvo_fin.pkg_cliente_acumulo_debito__calcula_maior_exposicao(
  p_cliente numeric, p_data timestamp) RETURNS void
LANGUAGE sql AS $$
  SELECT mirvo_sys.job_registra('MIRVO_FIN.PKG_CLIENTE_ACUMULO_DEBITO.CALCULA_MAIOR_EXPOSICAO');
  INSERT INTO mirvo_fin.reprocessamento_acumulo_debito (rotina, cliente, data_inicio)
  VALUES ('CALCULA_MAIOR_EXPOSICAO', p_cliente, p_data);
$$;
