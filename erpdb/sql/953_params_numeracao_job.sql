-- Numbering of new database jobs: the caller holds this lock until its transaction ends, so
-- two saves never read the same highest job number.
CREATE OR REPLACE FUNCTION mirvo.bloqueia_numeracao_job() RETURNS integer
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM pg_advisory_xact_lock(hashtext('mirvo.numeracao_job'));
  RETURN 1;
END $$;
