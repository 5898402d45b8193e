-- Rows of the session-private tables outlive their session when it ends without clearing them
-- (a crash, a killed connection, a test). Their session id begins with the server process
-- number, so rows whose process no longer runs can be removed; a process number taken again by
-- a new session only delays the purge (the new session has another id and never sees them).
-- Called at every logon of a module and from the job tick.
CREATE FUNCTION mirvo_sys.purga_sessoes_encerradas() RETURNS integer
LANGUAGE plpgsql VOLATILE SECURITY DEFINER
SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  n integer := 0;
  k integer;
BEGIN
  DELETE FROM mirvo.clausula_in_data d
   WHERE NOT EXISTS (SELECT 1 FROM pg_stat_activity v WHERE v.pid::text = split_part(d.sid, ':', 1));
  GET DIAGNOSTICS k = ROW_COUNT; n := n + k;
  DELETE FROM mirvo.mirvo_session_data d
   WHERE NOT EXISTS (SELECT 1 FROM pg_stat_activity v WHERE v.pid::text = split_part(d.sid, ':', 1));
  GET DIAGNOSTICS k = ROW_COUNT; n := n + k;
  DELETE FROM mirvo_fis.inconsistencia_contabilizacao_data d
   WHERE NOT EXISTS (SELECT 1 FROM pg_stat_activity v WHERE v.pid::text = split_part(d.sid, ':', 1));
  GET DIAGNOSTICS k = ROW_COUNT; n := n + k;
  RETURN n;
END $$;
