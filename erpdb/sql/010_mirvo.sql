-- MIRVO: session hand-over, scratch keys, configuration, preferences, session package state.

-- Session-private tables: the data lives in a table tagged with the writer's session, and the
-- name the programs use is a view onto the caller's own rows (Oracle's temporary tables keep
-- rows per session across commits). One session never sees another's rows.
CREATE TABLE mirvo.mirvo_session_data (
  sid     text NOT NULL DEFAULT mirvo_sys.session_id(),
  name    varchar(100),
  n_value numeric,
  c_value varchar(4000)
);
CREATE INDEX ON mirvo.mirvo_session_data (sid);
CREATE VIEW mirvo.mirvo_session AS
  SELECT name, n_value, c_value FROM mirvo.mirvo_session_data
   WHERE sid = mirvo_sys.session_id();

CREATE TABLE mirvo.clausula_in_data (
  sid      text NOT NULL DEFAULT mirvo_sys.session_id(),
  chave    integer,
  numero   numeric,
  data     timestamp(0),
  caracter varchar(4000)
);
CREATE INDEX ON mirvo.clausula_in_data (sid, chave);
CREATE VIEW mirvo.clausula_in AS
  SELECT chave, numero, data, caracter FROM mirvo.clausula_in_data
   WHERE sid = mirvo_sys.session_id();

CREATE TABLE mirvo.config_mirvo (
  id                          integer PRIMARY KEY DEFAULT 1 CHECK (id = 1),
  controla_numeracao_pedido   varchar(1) DEFAULT 'N',
  calculo_faturamento         varchar(20) DEFAULT 'METODO_C',
  gerar_romaneio_pedido       varchar(1) DEFAULT 'N',
  multi_tabela_app_pedido     varchar(1) DEFAULT 'N',
  versao_estoque_comercial    numeric DEFAULT 1,
  utiliza_exportacao          varchar(1) DEFAULT 'N',
  estoque_automatico          varchar(1) DEFAULT 'N',
  estoque_on_line             varchar(1) DEFAULT 'N',
  plano_contas_unificado      varchar(1) DEFAULT 'N'
);
INSERT INTO mirvo.config_mirvo (id) VALUES (1);

CREATE SEQUENCE mirvo.sq_preferencia_usuario;
CREATE TABLE mirvo.preferencia_usuario (
  id_preferencia_usuario numeric PRIMARY KEY,
  username               varchar(30) NOT NULL,
  form                   varchar(100) NOT NULL,
  preferencia            bytea
);
CREATE UNIQUE INDEX ON mirvo.preferencia_usuario (username, form);

-- PKG_MIRVO: current company and the session's rights for the screen being run. State lives
-- in session settings; the rights may be set per session (mirvo.no_insert etc.), otherwise
-- they come from the user's row in MIRVO_RH.FUNCIONARIO.
CREATE FUNCTION mirvo.pkg_mirvo__set_empresa(p_empresa numeric) RETURNS void
LANGUAGE sql AS $$ SELECT set_config('mirvo.empresa', p_empresa::integer::text, false); $$;

CREATE FUNCTION mirvo.pkg_mirvo__get_empresa() RETURNS integer
LANGUAGE sql STABLE AS $$
  SELECT nullif(current_setting('mirvo.empresa', true), '')::integer
$$;

CREATE FUNCTION mirvo.pkg_mirvo__session_right(p_name text) RETURNS integer
LANGUAGE plpgsql STABLE AS $$
DECLARE v text := current_setting('mirvo.' || p_name, true);
        r integer;
BEGIN
  IF v IS NOT NULL THEN
    RETURN nullif(v, '')::integer;
  END IF;
  EXECUTE format('SELECT %I FROM mirvo_rh.funcionario WHERE username = session_user', p_name)
     INTO r;
  RETURN r;
END $$;

CREATE FUNCTION mirvo.pkg_mirvo__get_no_insert() RETURNS integer
LANGUAGE sql STABLE AS $$ SELECT mirvo.pkg_mirvo__session_right('no_insert') $$;
CREATE FUNCTION mirvo.pkg_mirvo__get_no_update() RETURNS integer
LANGUAGE sql STABLE AS $$ SELECT mirvo.pkg_mirvo__session_right('no_update') $$;
CREATE FUNCTION mirvo.pkg_mirvo__get_no_delete() RETURNS integer
LANGUAGE sql STABLE AS $$ SELECT mirvo.pkg_mirvo__session_right('no_delete') $$;

-- National settings of an ERP session.
CREATE FUNCTION mirvo.set_nls_parameters() RETURNS void
LANGUAGE sql AS $$
  SELECT set_config('DateStyle', 'ISO, DMY', false);
  SELECT set_config('lc_numeric', 'C', false);
$$;

-- PKG_ERRO.MENSAGEM_ERRO: the text meant for the user in a raw error message. For an
-- application error ("ORA-20nnn: text", maybe followed by further ORA- lines) it is the text of
-- the first line without its code; any other message is returned unchanged.
CREATE FUNCTION mirvo.pkg_erro__mensagem_erro(p_msg text) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE m text[];
BEGIN
  m := regexp_match(p_msg, 'ORA-20[0-9]{3}: ?([^\n]*)');
  IF m IS NULL THEN
    RETURN p_msg;
  END IF;
  RETURN rtrim(m[1], E' \r');
END $$;

-- PKG_RPL: replication mode of the session (writers switch it on around replicated changes).
CREATE FUNCTION mirvo.pkg_rpl__enable_replication_mode() RETURNS void
LANGUAGE sql AS $$ SELECT set_config('mirvo.replication_mode', '1', false); $$;
CREATE FUNCTION mirvo.pkg_rpl__disable_replication_mode() RETURNS void
LANGUAGE sql AS $$ SELECT set_config('mirvo.replication_mode', '0', false); $$;
