-- What each sequence of the ERP's schemas numbers, and whether it stands past the rows it
-- numbered: data loaded with keys of its own (a migration, the demo data) leaves a sequence behind
-- its rows, and the next insert that draws from it collides with a row already there.
-- A sequence numbers the column it is owned by, the single-column key of the table it is named
-- after (SQ_<TABLE>), the columns named ID_<NAME> or SEQUENCIAL_<NAME> of the tables of these
-- schemas, and an order sequence (the default one or a company's, PARAMETROS.SQ_PEDIDO) the order
-- numbers as well.
CREATE OR REPLACE FUNCTION mirvo_sys.colunas_numeradas()
RETURNS TABLE (sequencia text, tabela text, coluna text)
LANGUAGE sql STABLE AS $$
  WITH s AS (
    SELECT c.oid, n.nspname AS esquema, c.relname AS nome,
           regexp_replace(c.relname, '^(sq|seq)_', '') AS base
      FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
     WHERE c.relkind = 'S' AND n.nspname LIKE 'mirvo%'),
  col AS (
    SELECT n.nspname AS esquema, t.relname AS tabela, a.attname AS coluna, t.oid AS tabela_oid, a.attnum
      FROM pg_attribute a
      JOIN pg_class t ON t.oid = a.attrelid AND t.relkind = 'r'
      JOIN pg_namespace n ON n.oid = t.relnamespace
     WHERE n.nspname LIKE 'mirvo%' AND a.attnum > 0 AND NOT a.attisdropped
       AND a.atttypid IN ('numeric'::regtype, 'integer'::regtype, 'bigint'::regtype, 'smallint'::regtype))
  SELECT DISTINCT format('%I.%I', s.esquema, s.nome), format('%I.%I', col.esquema, col.tabela), col.coluna::text
    FROM s
    JOIN col ON
         -- owned by the column (serial and identity columns)
         EXISTS (SELECT 1 FROM pg_depend d
                  WHERE d.objid = s.oid AND d.refobjid = col.tabela_oid AND d.refobjsubid = col.attnum
                    AND d.deptype IN ('a', 'i'))
         -- named after the column
      OR col.coluna IN ('id_' || s.base, 'sequencial_' || s.base)
         -- named after the table: its single-column key
      OR (col.tabela = s.base AND EXISTS (
            SELECT 1 FROM pg_constraint k
             WHERE k.conrelid = col.tabela_oid AND k.contype = 'p' AND k.conkey = ARRAY[col.attnum]))
  UNION
  -- Order sequences number the orders' numbers too.
  SELECT format('%I.%I', n.nspname, c.relname), 'mirvo_ven.pedido', 'numero_pedido'
    FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
   WHERE c.relkind = 'S'
     AND (c.oid = to_regclass('mirvo_ven.sq_pedido')
          OR c.oid IN (SELECT to_regclass(p.sq_pedido) FROM mirvo_ven.parametros p WHERE p.sq_pedido IS NOT NULL))
  UNION
  SELECT format('%I.%I', n.nspname, c.relname), 'mirvo_ven.pedido', 'sequencial_pedido'
    FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
   WHERE c.relkind = 'S'
     AND c.oid IN (SELECT to_regclass(p.sq_pedido) FROM mirvo_ven.parametros p WHERE p.sq_pedido IS NOT NULL)
$$;

-- The sequences whose next value is not past the greatest value of a column they number.
CREATE OR REPLACE FUNCTION mirvo_sys.sequencias_atrasadas()
RETURNS TABLE (sequencia text, tabela text, coluna text, proximo numeric, maior numeric)
LANGUAGE plpgsql STABLE AS $$
DECLARE
  r record;
BEGIN
  FOR r IN SELECT * FROM mirvo_sys.colunas_numeradas() ORDER BY 1, 2, 3 LOOP
    sequencia := r.sequencia;
    tabela := r.tabela;
    coluna := r.coluna;
    -- pg_sequences shows no last value for a sequence not drawn from yet.
    SELECT CASE WHEN ps.last_value IS NULL THEN ps.start_value ELSE ps.last_value + ps.increment_by END
      INTO proximo
      FROM pg_sequences ps
     WHERE format('%I.%I', ps.schemaname, ps.sequencename) = r.sequencia;
    EXECUTE format('SELECT max(%I)::numeric FROM %s', r.coluna, r.tabela) INTO maior;
    IF maior IS NOT NULL AND proximo <= maior THEN
      RETURN NEXT;
    END IF;
  END LOOP;
END $$;

-- Moves every sequence past the rows it numbers (never back).
CREATE OR REPLACE FUNCTION mirvo_sys.avanca_sequencias() RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
  r record;
  n integer := 0;
BEGIN
  FOR r IN SELECT sequencia, max(maior) AS maior FROM mirvo_sys.sequencias_atrasadas() GROUP BY sequencia LOOP
    PERFORM setval(r.sequencia::regclass, ceil(r.maior)::bigint, true);
    n := n + 1;
  END LOOP;
  RETURN n;
END $$;
