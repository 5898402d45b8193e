-- The tick of the database job queue: pg_cron (which lives in the database "postgres") calls
-- mirvo_sys.job_executa_devidos() in an ERP database every minute, once in a session of each
-- ERP user, so that every job runs with its owner's rights and never as a superuser. Run in
-- "postgres" with the ERP database's name:
--     psql -d postgres -v erp_db=erp_demo -f erpdb/cron/tick_jobs.sql
-- Only for a database people use (the demo): never for a template, whose clones need it free
-- of other sessions. Tests run due jobs themselves: CALL mirvo_sys.job_executa_devidos(clock)
-- as the jobs' owner.
-- pg_cron must run its jobs in background workers (cron.use_background_workers = on): the
-- cluster accepts no logon without a password, so a tick over a connection fails.
CREATE EXTENSION IF NOT EXISTS pg_cron;
-- The single tick of earlier versions ran every user's job as the superuser.
SELECT cron.unschedule(jobid) FROM cron.job WHERE jobname = 'erp_jobs_' || :'erp_db';
-- One tick per ERP user (login roles in mirvo_user that are no superusers), made again every
-- ten minutes so that users created later get theirs. The statement runs as the superuser but
-- only reads the role list: no job text runs in it.
SELECT format($s$SELECT cron.schedule_in_database('erp_jobs_' || %1$L || '_' || r.rolname, '* * * * *',
                  'CALL mirvo_sys.job_executa_devidos()', %1$L, r.rolname)
                  FROM pg_roles r
                 WHERE r.rolcanlogin AND NOT r.rolsuper AND pg_has_role(r.oid, 'mirvo_user', 'MEMBER')$s$,
              :'erp_db') AS erp_ticks \gset
:erp_ticks;
SELECT cron.schedule_in_database('erp_usuarios_' || :'erp_db', '*/10 * * * *', :'erp_ticks', 'postgres');
-- Scratch rows of sessions that ended without clearing them.
SELECT cron.schedule_in_database('erp_purga_' || :'erp_db', '*/10 * * * *',
                                 'SELECT mirvo_sys.purga_sessoes_encerradas()', :'erp_db');
