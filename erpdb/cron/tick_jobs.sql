-- The tick of the database job queue: pg_cron (which lives in the database "postgres") calls
-- mirvo_sys.job_executa_devidos() in an ERP database every minute. Run in "postgres" with the
-- ERP database's name:
--     psql -d postgres -v erp_db=erp_demo -f erpdb/cron/tick_jobs.sql
-- Only for a database people use (the demo): never for a template, whose clones need it free
-- of other sessions. Tests run due jobs themselves: CALL mirvo_sys.job_executa_devidos(clock).
-- pg_cron must run its jobs in background workers (cron.use_background_workers = on): the
-- cluster accepts no logon without a password, so a tick over a connection fails.
CREATE EXTENSION IF NOT EXISTS pg_cron;
SELECT cron.schedule_in_database('erp_jobs_' || :'erp_db', '* * * * *',
                                 'CALL mirvo_sys.job_executa_devidos()', :'erp_db');
-- Scratch rows of sessions that ended without clearing them.
SELECT cron.schedule_in_database('erp_purga_' || :'erp_db', '*/10 * * * *',
                                 'SELECT mirvo_sys.purga_sessoes_encerradas()', :'erp_db');
