-- Extensions, schemas and the Oracle compatibility pieces every other file relies on.
CREATE EXTENSION IF NOT EXISTS orafce;

CREATE SCHEMA mirvo;
CREATE SCHEMA mirvo_ven;
CREATE SCHEMA mirvo_fin;
CREATE SCHEMA mirvo_mat;
CREATE SCHEMA mirvo_fis;
CREATE SCHEMA mirvo_pcp;
CREATE SCHEMA mirvo_rh;
CREATE SCHEMA mirvo_ger;
CREATE SCHEMA mirvo_fro;
CREATE SCHEMA mirvo_nfe;
CREATE SCHEMA mirvo_pec;
-- Functions that stand in for Oracle built-ins and must win over orafce's on the search path.
CREATE SCHEMA mirvo_sys;

-- SYSDATE: the server's local clock, which tests may shift per session with the setting
-- mirvo.clock_offset (an interval, e.g. '3 hours').
CREATE FUNCTION mirvo_sys.sysdate() RETURNS timestamp(0)
LANGUAGE sql VOLATILE AS $$
  -- Truncated to the second like Oracle's (a cast to timestamp(0) would round up).
  SELECT date_trunc('second', clock_timestamp()::timestamp
          + coalesce(nullif(current_setting('mirvo.clock_offset', true), ''), '0')::interval)::timestamp(0)
$$;

-- UID: a number for the session user.
CREATE FUNCTION mirvo_sys.uid() RETURNS integer
LANGUAGE sql STABLE AS $$ SELECT oid::integer FROM pg_roles WHERE rolname = session_user $$;

-- An identifier of this database session, stable across transactions. It is kept in a session
-- setting; were it first set in a transaction that rolls back, the rows written with it would
-- be gone as well, so a fresh one is harmless. It begins with the server process number, so
-- rows of sessions that have ended can be told apart and purged. STABLE lets the planner use
-- the (sid, ...) indexes of the session-private tables.
CREATE FUNCTION mirvo_sys.session_id() RETURNS text
LANGUAGE plpgsql STABLE AS $$
DECLARE v text := current_setting('mirvo.session_id', true);
BEGIN
  IF v IS NULL OR v = '' THEN
    v := pg_backend_pid()::text || ':' || gen_random_uuid()::text;
    PERFORM set_config('mirvo.session_id', v, false);
  END IF;
  RETURN v;
END $$;

-- RAISE_APPLICATION_ERROR(-20001, text) fails the statement with "ORA-20001: text".
CREATE FUNCTION mirvo.raise_application_error(p_code integer, p_text text) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  RAISE EXCEPTION USING MESSAGE = format('ORA%s: %s', to_char(p_code, 'FM00000'), p_text),
                        ERRCODE = 'P0001';
END $$;
