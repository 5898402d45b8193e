-- Every ERP user works through mirvo_user; run last so it covers every object above.
DO $$
DECLARE s text;
BEGIN
  FOR s IN SELECT nspname FROM pg_namespace
            WHERE nspname LIKE 'mirvo%' OR nspname IN ('oracle', 'public', 'plvstr', 'plvdate',
                                                       'plvchr', 'dbms_output', 'dbms_utility')
  LOOP
    EXECUTE format('GRANT USAGE ON SCHEMA %I TO mirvo_user', s);
    EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %I TO mirvo_user', s);
    EXECUTE format('GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA %I TO mirvo_user', s);
    EXECUTE format('GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA %I TO mirvo_user', s);
  END LOOP;
  -- Session-private rows are reached only through their views, which show the caller's own.
  REVOKE ALL ON mirvo.mirvo_session_data, mirvo.clausula_in_data,
                mirvo_fis.inconsistencia_contabilizacao_data FROM mirvo_user;
  -- Who may run other users' jobs is the administrator's to say.
  REVOKE INSERT, UPDATE, DELETE ON mirvo_sys.job_executor FROM mirvo_user;
END $$;
