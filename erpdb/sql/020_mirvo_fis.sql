-- MIRVO_FIS: companies and the accounting inconsistencies of a posting.
CREATE TABLE mirvo_fis.empresa (
  codigo_empresa integer PRIMARY KEY,
  razao_social   varchar(100),
  nome_fantasia  varchar(60),
  cgc            varchar(20),
  logotipo       bytea
);

-- Session-private, like MIRVO.CLAUSULA_IN.
CREATE TABLE mirvo_fis.inconsistencia_contabilizacao_data (
  sid            text NOT NULL DEFAULT mirvo_sys.session_id(),
  codigo_empresa integer,
  data           timestamp(0),
  chave          varchar(100),
  especie        varchar(30),
  documento      varchar(60),
  descricao_erro varchar(4000)
);
CREATE INDEX ON mirvo_fis.inconsistencia_contabilizacao_data (sid);
CREATE VIEW mirvo_fis.inconsistencia_contabilizacao AS
  SELECT codigo_empresa, data, chave, especie, documento, descricao_erro
    FROM mirvo_fis.inconsistencia_contabilizacao_data
   WHERE sid = mirvo_sys.session_id();

-- The accounting posting keeps its inconsistencies in memory until they are recorded.
-- Stand-in: pending rows are those queued by tests in the setting mirvo.ctb_pendentes
-- (lines "empresa|chave|especie|documento|descricao").
CREATE FUNCTION mirvo_fis.pkg_inconsistencia_contabil__grava_inconsistencia() RETURNS void
LANGUAGE plpgsql AS $$
DECLARE l text; f text[];
BEGIN
  FOREACH l IN ARRAY coalesce(string_to_array(nullif(current_setting('mirvo.ctb_pendentes', true), ''), E'\n'), '{}')
  LOOP
    f := string_to_array(l, '|');
    INSERT INTO mirvo_fis.inconsistencia_contabilizacao
      (codigo_empresa, data, chave, especie, documento, descricao_erro)
    VALUES (f[1]::integer, mirvo_sys.sysdate(), f[2], f[3], f[4], f[5]);
  END LOOP;
END $$;

CREATE FUNCTION mirvo_fis.pkg_inconsistencia_contabil__zera_inconsistencia() RETURNS void
LANGUAGE sql AS $$ SELECT set_config('mirvo.ctb_pendentes', '', false); $$;
