-- Cluster-wide roles of the stand-in ERP database (idempotent).
-- psql variable :erp_password is the password of the stand-in ERP users (a deployment setting).
DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'mirvo_user') THEN
    CREATE ROLE mirvo_user NOLOGIN;
  END IF;
  -- The database's administrators: they may change what belongs to other users (jobs).
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'mirvo_admin') THEN
    CREATE ROLE mirvo_admin NOLOGIN;
  END IF;
END $$;

CREATE OR REPLACE FUNCTION pg_temp.erp_login(p_name text, p_password text) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = p_name) THEN
    EXECUTE format('CREATE ROLE %I LOGIN IN ROLE mirvo_user', p_name);
  END IF;
  EXECUTE format('ALTER ROLE %I PASSWORD %L', p_name, p_password);
  -- Oracle names resolve without schema: our clock first, then orafce, then the rest.
  EXECUTE format('ALTER ROLE %I SET search_path = mirvo_sys, oracle, public', p_name);
END $$;

-- ERP users, upper case as Oracle reports them.
SELECT pg_temp.erp_login(u, :'erp_password')
  FROM unnest(ARRAY['ADMIN', 'VENDEDOR', 'SUPERVISOR', 'GERENTE', 'CONSULTA']) AS u;
GRANT mirvo_admin TO "ADMIN";
