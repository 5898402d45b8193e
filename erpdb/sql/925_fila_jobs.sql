-- The database job queue, shaped like the original's: job numbers chosen by the caller, the
-- action as text (WHAT), next run, interval text, last run, broken flag and failure count.
-- DBA_JOBS shows it under the original's column names. A tick (pg_cron calling
-- mirvo_sys.job_executa_devidos(), or a test calling it with its own clock) runs the jobs due.
CREATE TABLE mirvo_sys.job_fila (
  job         numeric PRIMARY KEY,
  what        text NOT NULL,
  next_date   timestamp(0) NOT NULL,
  "interval"  text,
  last_date   timestamp(0),
  this_date   timestamp(0),
  broken      varchar(1) NOT NULL DEFAULT 'N',
  failures    integer NOT NULL DEFAULT 0,
  log_user    varchar(30) NOT NULL DEFAULT upper(session_user),
  priv_user   varchar(30) NOT NULL DEFAULT upper(session_user),
  schema_user varchar(30) NOT NULL DEFAULT upper(session_user),
  total_time  numeric NOT NULL DEFAULT 0,
  ultimo_erro text
);

CREATE VIEW mirvo_sys.dba_jobs AS
  SELECT job, log_user, priv_user, schema_user, last_date, this_date, next_date, total_time,
         broken, "interval", failures, what
    FROM mirvo_sys.job_fila;

-- What the stand-in actions did, for people and tests to see that a job ran.
CREATE TABLE mirvo_sys.job_registro (
  id       bigserial PRIMARY KEY,
  rotina   varchar(100) NOT NULL,
  empresa  integer,
  quando   timestamp(0) NOT NULL DEFAULT mirvo_sys.sysdate(),
  usuario  varchar(30) NOT NULL DEFAULT upper(current_user)
);

-- A job runs as the user who wrote its action: that user is the one who wrote the row, whatever
-- the row says, and stays so until an administrator rewrites the action (then it runs as him).
CREATE FUNCTION mirvo_sys.job_fila_dono() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP = 'INSERT' OR NEW.what IS DISTINCT FROM OLD.what THEN
    NEW.log_user := upper(session_user);
  ELSE
    NEW.log_user := OLD.log_user;
  END IF;
  NEW.priv_user := NEW.log_user;
  NEW.schema_user := NEW.log_user;
  RETURN NEW;
END $$;
CREATE TRIGGER job_fila_dono BEFORE INSERT OR UPDATE ON mirvo_sys.job_fila
  FOR EACH ROW EXECUTE FUNCTION mirvo_sys.job_fila_dono();

-- The users the administrator allows to run other users' jobs now (the grantees of
-- SYS.DBMS_IJOB): a clerk pressing the stock screen's update runs the ERP's stock job.
CREATE TABLE mirvo_sys.job_executor (
  usuario varchar(30) PRIMARY KEY
);

-- A job is changed (rescheduled, rewritten, run now) or dropped only by its owner or by an
-- administrator (member of mirvo_admin): no user can make another's job run at his will. A
-- listed executor may only record a run (last, this and next run, failures), as running it
-- now does; its action, interval and owner stay as they are.
CREATE FUNCTION mirvo_sys.job_fila_direito() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  IF OLD.log_user IS DISTINCT FROM upper(session_user)
     AND NOT pg_has_role(session_user, 'mirvo_admin', 'MEMBER')
     AND NOT (TG_OP = 'UPDATE'
              AND EXISTS (SELECT 1 FROM mirvo_sys.job_executor WHERE usuario = upper(session_user))
              AND NEW.what = OLD.what AND NEW."interval" IS NOT DISTINCT FROM OLD."interval"
              AND NEW.broken = OLD.broken AND NEW.log_user = OLD.log_user
              AND NEW.priv_user = OLD.priv_user AND NEW.schema_user = OLD.schema_user
              AND NEW.job = OLD.job) THEN
    PERFORM mirvo.raise_application_error(-20001,
      format('O job %s pertence ao usuário %s: só ele ou um administrador pode alterá-lo ou excluí-lo.',
             OLD.job, OLD.log_user));
  END IF;
  RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
END $$;
CREATE TRIGGER job_fila_direito BEFORE UPDATE OR DELETE ON mirvo_sys.job_fila
  FOR EACH ROW EXECUTE FUNCTION mirvo_sys.job_fila_direito();

-- The next run of an interval text at the clock p_agora: "trunc(SYSDATE) + n [+ m ...]" or
-- "SYSDATE + n [+ m ...]" (days, decimal point). Null for a null or empty interval (the job runs
-- once); any other text is refused, so that a job can never be left without a schedule.
CREATE FUNCTION mirvo_sys.job_proxima_data(p_interval text, p_agora timestamp) RETURNS timestamp(0)
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  t text := lower(regexp_replace(coalesce(p_interval, ''), '\s+', '', 'g'));
  m text[];
  base timestamp;
  dias numeric := 0;
  termo text;
BEGIN
  IF t = '' THEN
    RETURN NULL;
  END IF;
  m := regexp_match(t, '^(trunc\(sysdate\)|sysdate)((\+[0-9]+(\.[0-9]+)?)*)$');
  IF m IS NULL THEN
    PERFORM mirvo.raise_application_error(-20001, format('Intervalo de job inválido: %s', p_interval));
  END IF;
  base := CASE WHEN m[1] = 'sysdate' THEN p_agora ELSE date_trunc('day', p_agora) END;
  FOREACH termo IN ARRAY coalesce(regexp_split_to_array(nullif(ltrim(m[2], '+'), ''), '\+'), '{}')
  LOOP
    dias := dias + termo::numeric;
  END LOOP;
  -- Oracle dates keep whole seconds.
  RETURN date_trunc('second', base + dias * interval '1 day' + interval '0.5 second');
END $$;

-- The action text in this server's dialect. Only the shapes the modules write are accepted:
-- an optional BEGIN ... END around statements separated by ';', each COMMIT, NULL or a call
-- SCHEMA.PACKAGE.ROUTINE or SCHEMA.ROUTINE in one of the ERP's schemas (MIRVO, MIRVO_...),
-- with or without an argument list of numbers, text literals and SYSDATE [+|- days]. Anything
-- else is refused, so an action can do nothing but call the ERP's routines. The result is one DO block: package routines as schema.pkg__routine,
-- SYSDATE as mirvo_sys.sysdate(), each call with PERFORM, COMMIT and NULL left out (the runner
-- commits); every text is quoted again, never pasted.
CREATE FUNCTION mirvo_sys.job_traduz_acao(p_what text) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  ident constant text := '^[A-Za-z_][A-Za-z0-9_$]*$';
  esquema constant text := '^mirvo(_[a-z]+)?$';
  numero constant text := '^[0-9]+(\.[0-9]+)?$';
  t text[];
  n integer;
  i integer := 1;
  bloco boolean := false;
  fechado boolean := false;
  completo boolean := true;   -- the last statement read to its end
  chamada text;
  args text;
  sinal text;
  corpo text := '';
BEGIN
  IF p_what IS NULL OR length(p_what) > 4000 THEN
    PERFORM mirvo.raise_application_error(-20001, 'Ação de job não aceita: texto vazio ou longo demais');
  END IF;
  -- Tokens: text literals, names, numbers, punctuation; any other character stands alone and
  -- is refused below. Blanks only separate tokens.
  SELECT coalesce(array_agg(m[1] ORDER BY o), '{}') INTO t
    FROM regexp_matches(p_what, $re$('(?:[^']|'')*'|[A-Za-z_][A-Za-z0-9_$]*|[0-9]+(?:\.[0-9]+)?|\S)$re$, 'g')
         WITH ORDINALITY AS x(m, o);
  n := cardinality(t);
  t := t || ARRAY['', '', '', '', ''];   -- end marks that match nothing
  IF n > 0 AND upper(t[1]) = 'BEGIN' THEN
    bloco := true;
    i := 2;
  END IF;
  WHILE i <= n LOOP
    IF t[i] = ';' THEN
      i := i + 1;
      CONTINUE;
    END IF;
    IF bloco AND upper(t[i]) = 'END' THEN
      i := i + 1;
      IF t[i] = ';' THEN
        i := i + 1;
      END IF;
      fechado := true;
      EXIT;
    END IF;
    IF upper(t[i]) IN ('COMMIT', 'NULL') THEN
      i := i + 1;
    ELSE
      completo := false;
      EXIT WHEN NOT (lower(t[i]) ~ esquema AND t[i + 1] = '.' AND t[i + 2] ~ ident);
      IF t[i + 3] = '.' AND t[i + 4] ~ ident THEN
        chamada := t[i] || '.' || t[i + 2] || '__' || t[i + 4];
        i := i + 5;
      ELSE
        chamada := t[i] || '.' || t[i + 2];
        i := i + 3;
      END IF;
      args := '';
      IF t[i] = '(' AND t[i + 1] = ')' THEN
        i := i + 2;
      ELSIF t[i] = '(' THEN
        i := i + 1;
        LOOP
          sinal := '';
          IF t[i] IN ('+', '-') THEN
            sinal := t[i];
            i := i + 1;
          END IF;
          IF t[i] ~ numero THEN
            args := args || sinal || t[i];
            i := i + 1;
          ELSIF sinal = '' AND left(t[i], 1) = '''' AND length(t[i]) >= 2 THEN
            args := args || quote_literal(replace(substr(t[i], 2, length(t[i]) - 2), '''''', ''''));
            i := i + 1;
          ELSIF sinal = '' AND upper(t[i]) = 'SYSDATE' THEN
            IF t[i + 1] IN ('+', '-') AND t[i + 2] ~ numero THEN
              args := args || format('(mirvo_sys.sysdate() %s %s * interval ''1 day'')', t[i + 1], t[i + 2]);
              i := i + 3;
            ELSE
              args := args || 'mirvo_sys.sysdate()';
              i := i + 1;
            END IF;
          ELSE
            t[i] := '';   -- not an argument the queue accepts: the call stays incomplete
          END IF;
          EXIT WHEN t[i] <> ',';
          args := args || ', ';
          i := i + 1;
        END LOOP;
        EXIT WHEN t[i] <> ')';
        i := i + 1;
      END IF;
      corpo := corpo || 'PERFORM ' || chamada || '(' || args || '); ';
      completo := true;
    END IF;
    -- A statement ends at ';', at the block's END or at the end of the text.
    EXIT WHEN NOT (t[i] = ';' OR (bloco AND upper(t[i]) = 'END') OR i > n);
  END LOOP;
  IF NOT completo OR i <= n OR bloco <> fechado THEN
    PERFORM mirvo.raise_application_error(-20001,
      format('Ação de job não aceita (só chamadas ESQUEMA.PACOTE.ROTINA com números, textos e SYSDATE): %s',
             left(p_what, 200)));
  END IF;
  RETURN 'DO ' || quote_literal('BEGIN ' || corpo || 'END');
END $$;

-- Every job row holds an action the queue accepts, however it was written.
CREATE FUNCTION mirvo_sys.job_fila_acao() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM mirvo_sys.job_traduz_acao(NEW.what);
  RETURN NEW;
END $$;
CREATE TRIGGER job_fila_acao BEFORE INSERT OR UPDATE OF what ON mirvo_sys.job_fila
  FOR EACH ROW EXECUTE FUNCTION mirvo_sys.job_fila_acao();

-- Runs one job now, in the caller's transaction: its action, then LAST_DATE and the next run
-- from its interval (a job without interval leaves the queue). A failing action counts a
-- failure and raises.
CREATE FUNCTION mirvo_sys.job_executa(p_job numeric, p_agora timestamp DEFAULT NULL) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
  j mirvo_sys.job_fila%ROWTYPE;
  agora timestamp := coalesce(p_agora, mirvo_sys.sysdate());
  proxima timestamp;
BEGIN
  SELECT * INTO j FROM mirvo_sys.job_fila WHERE job = p_job FOR UPDATE;
  IF NOT FOUND THEN
    PERFORM mirvo.raise_application_error(-20001, format('Job %s não existe na fila de jobs', p_job));
  END IF;
  EXECUTE mirvo_sys.job_traduz_acao(j.what);
  proxima := mirvo_sys.job_proxima_data(j."interval", agora);
  IF proxima IS NULL THEN
    DELETE FROM mirvo_sys.job_fila WHERE job = p_job;
  ELSE
    UPDATE mirvo_sys.job_fila
       SET last_date = agora, this_date = NULL, next_date = proxima, failures = 0,
           ultimo_erro = NULL
     WHERE job = p_job;
  END IF;
END $$;

-- SYS.DBMS_IJOB.RUN(job, force): runs the job now in the caller's session.
CREATE SCHEMA IF NOT EXISTS sys;
GRANT USAGE ON SCHEMA sys TO mirvo_user;
CREATE FUNCTION sys.dbms_ijob__run(p_job numeric, p_force boolean DEFAULT true) RETURNS void
LANGUAGE sql AS $$ SELECT mirvo_sys.job_executa(p_job) $$;

-- The tick: every due job of the session's user that is not broken runs in a transaction of its
-- own, in job order. Each job runs in a session of its owner (pg_cron schedules one tick per
-- ERP user, erpdb/cron/tick_jobs.sql), so nothing its action does can go beyond its owner's
-- rights; a tick never runs another user's job. A failure is recorded on the job (after 16 in a
-- row it is marked broken) and does not stop the others. Call outside a transaction:
-- CALL mirvo_sys.job_executa_devidos(); p_agora replaces the server's clock (tests). Returns
-- through p_executados the jobs run.
CREATE PROCEDURE mirvo_sys.job_executa_devidos(p_agora timestamp DEFAULT NULL,
                                               INOUT p_executados integer DEFAULT 0)
LANGUAGE plpgsql AS $$
DECLARE
  agora timestamp := coalesce(p_agora, mirvo_sys.sysdate());
  n numeric;
BEGIN
  p_executados := 0;
  FOR n IN SELECT job FROM mirvo_sys.job_fila
            WHERE broken = 'N' AND next_date <= agora AND log_user = upper(session_user)
            ORDER BY next_date, job
  LOOP
    BEGIN
      PERFORM mirvo_sys.job_executa(n, agora);
      p_executados := p_executados + 1;
    EXCEPTION WHEN OTHERS THEN
      UPDATE mirvo_sys.job_fila
         SET failures = failures + 1,
             broken = CASE WHEN failures + 1 >= 16 THEN 'Y' ELSE 'N' END,
             ultimo_erro = SQLERRM,
             -- Retried at the next tick a minute later, as the original retries a failed job.
             next_date = agora + interval '1 minute'
       WHERE job = n;
    END;
    COMMIT;
  END LOOP;
END $$;

-- Creation and removal of jobs, as the packages that schedule them offer it.
CREATE FUNCTION mirvo_sys.job_cria(p_job numeric, p_nextdate timestamp, p_interval text, p_what text)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  IF p_job IS NULL OR p_job <= 0 OR p_job <> trunc(p_job) THEN
    PERFORM mirvo.raise_application_error(-20001, format('Número de job inválido: %s', p_job));
  END IF;
  IF p_what IS NULL OR btrim(p_what) = '' THEN
    PERFORM mirvo.raise_application_error(-20001, 'A ação do job não foi informada');
  END IF;
  IF p_nextdate IS NULL THEN
    PERFORM mirvo.raise_application_error(-20001, 'A próxima execução do job não foi informada');
  END IF;
  -- Refuses a schedule it could not follow.
  PERFORM mirvo_sys.job_proxima_data(p_interval, p_nextdate);
  IF EXISTS (SELECT 1 FROM mirvo_sys.job_fila WHERE job = p_job) THEN
    PERFORM mirvo.raise_application_error(-20001, format('O job %s já existe na fila de jobs', p_job));
  END IF;
  INSERT INTO mirvo_sys.job_fila (job, what, next_date, "interval")
  VALUES (p_job, p_what, p_nextdate, p_interval);
END $$;

CREATE FUNCTION mirvo_sys.job_remove(p_job numeric) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  DELETE FROM mirvo_sys.job_fila WHERE job = p_job;
  IF NOT FOUND THEN
    PERFORM mirvo.raise_application_error(-20001, format('Job %s não existe na fila de jobs', p_job));
  END IF;
END $$;

CREATE FUNCTION mirvo.pkg_notificacao__criar_job_notificacao(
  job numeric, p_nextdate timestamp, p_interval text, p_what text) RETURNS void
LANGUAGE sql AS $$ SELECT mirvo_sys.job_cria(job, p_nextdate, p_interval, p_what) $$;
CREATE FUNCTION mirvo.pkg_notificacao__drop_job_notificacao(job numeric) RETURNS void
LANGUAGE sql AS $$ SELECT mirvo_sys.job_remove(job) $$;
CREATE FUNCTION mirvo_fin.pkg_cliente_acumulo_debito__criar_job_maior_exposicao(
  job numeric, p_nextdate timestamp, p_interval text, p_what text) RETURNS void
LANGUAGE sql AS $$ SELECT mirvo_sys.job_cria(job, p_nextdate, p_interval, p_what) $$;
CREATE FUNCTION mirvo_fin.pkg_cliente_acumulo_debito__drop_job_maior_exposicao(job numeric) RETURNS void
LANGUAGE sql AS $$ SELECT mirvo_sys.job_remove(job) $$;

-- The routines the parameter jobs run. Their business work belongs to other areas of the ERP;
-- here each records that it ran, for which company.
CREATE FUNCTION mirvo_sys.job_registra(p_rotina text) RETURNS void
LANGUAGE sql AS $$
  INSERT INTO mirvo_sys.job_registro (rotina, empresa)
  VALUES (p_rotina, mirvo.pkg_mirvo__get_empresa())
$$;

CREATE OR REPLACE FUNCTION mirvo.pkg_notificacao__notifica_titulos_vencendo_dia() RETURNS void
LANGUAGE sql AS $$ SELECT mirvo_sys.job_registra('MIRVO.PKG_NOTIFICACAO.NOTIFICA_TITULOS_VENCENDO_DIA') $$;
CREATE OR REPLACE FUNCTION mirvo_ven.pkg_pedido__cancelar_pedidos_pendentes() RETURNS void
LANGUAGE sql AS $$ SELECT mirvo_sys.job_registra('MIRVO_VEN.PKG_PEDIDO.CANCELAR_PEDIDOS_PENDENTES') $$;
CREATE OR REPLACE FUNCTION mirvo_fin.pkg_historico_pontual_cliente__gerar_pontualidade_cliente() RETURNS void
LANGUAGE sql AS $$ SELECT mirvo_sys.job_registra('MIRVO_FIN.PKG_HISTORICO_PONTUAL_CLIENTE.GERAR_PONTUALIDADE_CLIENTE') $$;
CREATE OR REPLACE FUNCTION mirvo_fin.pkg_cliente__bloqueio_inatividade() RETURNS void
LANGUAGE sql AS $$ SELECT mirvo_sys.job_registra('MIRVO_FIN.PKG_CLIENTE.BLOQUEIO_INATIVIDADE') $$;
CREATE OR REPLACE FUNCTION mirvo_fin.pkg_cliente__bloqueio_inadimplencia() RETURNS void
LANGUAGE sql AS $$ SELECT mirvo_sys.job_registra('MIRVO_FIN.PKG_CLIENTE.BLOQUEIO_INADIMPLENCIA') $$;
CREATE OR REPLACE FUNCTION mirvo_fin.pkg_cliente_acumulo_debito__calcula_acumulo_cliente(
  p_cliente numeric, p_inicio timestamp, p_fim timestamp) RETURNS void
LANGUAGE sql AS $$ SELECT mirvo_sys.job_registra('MIRVO_FIN.PKG_CLIENTE_ACUMULO_DEBITO.CALCULA_ACUMULO_CLIENTE') $$;
CREATE OR REPLACE FUNCTION mirvo_fin.pkg_cliente_acumulo_debito__calcula_maior_exposicao(
  p_cliente numeric, p_data timestamp) RETURNS void
LANGUAGE sql AS $$ SELECT mirvo_sys.job_registra('MIRVO_FIN.PKG_CLIENTE_ACUMULO_DEBITO.CALCULA_MAIOR_EXPOSICAO') $$;
