-- Totals of each order's lines, kept in step with what they are computed from by statement
-- triggers in the same transaction, so the order list reads one row per order instead of
-- aggregating every line of every listed order. A row holds what the list derives from the
-- lines: the value (line-value function over the line, its product, the order's price table
-- and the company configuration), the weight, the line counts, the shipped and weighed
-- quantities, the lines shipped in bulk and the quantity in the table's negotiated unit.
-- Runs again on an existing database (scripts/erpdb --upgrade): every statement is idempotent
-- and the last one fills the table from the lines.
CREATE TABLE IF NOT EXISTS mirvo_ven.pedido_totais_itens (
  sequencial_pedido   numeric PRIMARY KEY,
  valor_total         numeric,
  peso                numeric,
  quantia_itens       bigint NOT NULL DEFAULT 0,
  count_expedido      bigint NOT NULL DEFAULT 0,
  quantidade_peso     numeric,
  quantidade_expedido numeric,
  modo_embarque       bigint NOT NULL DEFAULT 0,
  fator               numeric);

-- The lines of a product (a product's weight or units change its orders' totals).
CREATE INDEX IF NOT EXISTS item_pedido_produto_idx ON mirvo_ven.item_pedido (sequencial_produto);

-- The one definition of the totals, per order with lines.
CREATE OR REPLACE VIEW mirvo_ven.pedido_totais_itens_calculo AS
SELECT I.sequencial_pedido,
       sum(mirvo_ven.pkg_item_pedido__calcular_valor_total(I.expedido, I.tipo_unidade_medida, I.quantidade_peso,
             I.valor_unitario, I.quantidade_expedido, I.quantidade, I.peso_medio_estoque, P.codigo_unidade_peso,
             P.codigo_unidade_medida, P.peso_liquido, CFG.codigo_pais_empresa, TAB.codigo_indice,
             CFG.moeda_estrangeira1, 2)) valor_total,
       sum(CASE WHEN I.expedido = 1 AND I.quantidade_peso > 0 THEN I.quantidade_peso
                WHEN I.tipo_unidade_medida = 'U'
                THEN I.quantidade * coalesce(I.peso_medio_estoque, P.peso_liquido, 0)
                ELSE I.quantidade END) peso,
       count(*) quantia_itens,
       count(CASE WHEN I.expedido = 1 THEN 1 END) count_expedido,
       sum(coalesce(I.quantidade_peso, 0)) quantidade_peso,
       sum(coalesce(I.quantidade_expedido, 0)) quantidade_expedido,
       count(CASE WHEN I.modo_embarque = 'B' THEN 1 END) modo_embarque,
       sum(mirvo_ven.pkg_item_preco__calcula_fator(PED.sequencial_tabela_preco, I.sequencial_produto,
             CASE WHEN I.expedido = 1 THEN coalesce(nullif(I.quantidade_expedido, 0), I.quantidade)
                  WHEN I.tipo_unidade_medida = 'U' THEN I.quantidade
                  ELSE I.quantidade / coalesce(nullif(I.peso_medio_estoque, 0), nullif(P.peso_liquido, 0)) END)) fator
  FROM mirvo_ven.item_pedido I
  LEFT JOIN mirvo_ven.produto P ON P.sequencial_produto = I.sequencial_produto
  LEFT JOIN mirvo_ven.pedido PED ON PED.sequencial_pedido = I.sequencial_pedido
  LEFT JOIN mirvo_ven.tabela_preco TAB ON TAB.sequencial_tabela_preco = PED.sequencial_tabela_preco
 CROSS JOIN mirvo.config_mirvo CFG
 GROUP BY I.sequencial_pedido;

-- Recomputes the totals of the given orders. Writers of one order's lines take turns on its
-- row: the rows of orders new to the table are first written as this statement sees them (a
-- session writing lines of the same order at once waits for that insert), then every row is
-- locked in key order and recomputed after the lock, from what the others committed. Changes
-- to products, price tables or the configuration, which recompute sets of orders they look up,
-- take the same advisory lock exclusively: they wait for the line writers in progress, and
-- these for them, so neither misses the other's rows. The orders come as an array of any size:
-- each statement reads it through an index or unnest (never a search of the array per row).
CREATE OR REPLACE FUNCTION mirvo_ven.pedido_totais_itens__recalcula(p_pedidos numeric[]) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  IF p_pedidos IS NULL OR cardinality(p_pedidos) = 0 THEN
    RETURN;
  END IF;
  PERFORM pg_advisory_xact_lock_shared(hashtext('totais dos pedidos'));
  INSERT INTO mirvo_ven.pedido_totais_itens (sequencial_pedido, valor_total, peso, quantia_itens, count_expedido,
                                             quantidade_peso, quantidade_expedido, modo_embarque, fator)
  SELECT c.sequencial_pedido, c.valor_total, c.peso, c.quantia_itens, c.count_expedido,
         c.quantidade_peso, c.quantidade_expedido, c.modo_embarque, c.fator
    FROM mirvo_ven.pedido_totais_itens_calculo c
   WHERE c.sequencial_pedido = ANY (p_pedidos)
   ORDER BY c.sequencial_pedido
  ON CONFLICT (sequencial_pedido) DO NOTHING;
  PERFORM 1 FROM mirvo_ven.pedido_totais_itens t
   WHERE t.sequencial_pedido = ANY (p_pedidos)
   ORDER BY t.sequencial_pedido
     FOR UPDATE;
  UPDATE mirvo_ven.pedido_totais_itens t
     SET valor_total = c.valor_total, peso = c.peso, quantia_itens = coalesce(c.quantia_itens, 0),
         count_expedido = coalesce(c.count_expedido, 0), quantidade_peso = c.quantidade_peso,
         quantidade_expedido = c.quantidade_expedido, modo_embarque = coalesce(c.modo_embarque, 0),
         fator = c.fator
    FROM (SELECT DISTINCT k.sequencial_pedido FROM unnest(p_pedidos) k(sequencial_pedido)) k
    LEFT JOIN mirvo_ven.pedido_totais_itens_calculo c ON c.sequencial_pedido = k.sequencial_pedido
   WHERE t.sequencial_pedido = k.sequencial_pedido
     AND (t.valor_total, t.peso, t.quantia_itens, t.count_expedido, t.quantidade_peso, t.quantidade_expedido,
          t.modo_embarque, t.fator)
         IS DISTINCT FROM
         (c.valor_total, c.peso, coalesce(c.quantia_itens, 0), coalesce(c.count_expedido, 0), c.quantidade_peso,
          c.quantidade_expedido, coalesce(c.modo_embarque, 0), c.fator);
END $$;

-- Recomputes every order (the fill, and a change of the configuration's currency columns).
CREATE OR REPLACE FUNCTION mirvo_ven.pedido_totais_itens__recalcula_todos() RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM pg_advisory_xact_lock(hashtext('totais dos pedidos'));
  INSERT INTO mirvo_ven.pedido_totais_itens (sequencial_pedido, valor_total, peso, quantia_itens, count_expedido,
                                             quantidade_peso, quantidade_expedido, modo_embarque, fator)
  SELECT c.sequencial_pedido, c.valor_total, c.peso, c.quantia_itens, c.count_expedido,
         c.quantidade_peso, c.quantidade_expedido, c.modo_embarque, c.fator
    FROM mirvo_ven.pedido_totais_itens_calculo c
   ORDER BY c.sequencial_pedido
  ON CONFLICT (sequencial_pedido) DO UPDATE
     SET valor_total = EXCLUDED.valor_total, peso = EXCLUDED.peso, quantia_itens = EXCLUDED.quantia_itens,
         count_expedido = EXCLUDED.count_expedido, quantidade_peso = EXCLUDED.quantidade_peso,
         quantidade_expedido = EXCLUDED.quantidade_expedido, modo_embarque = EXCLUDED.modo_embarque,
         fator = EXCLUDED.fator
   WHERE (pedido_totais_itens.valor_total, pedido_totais_itens.peso, pedido_totais_itens.quantia_itens,
          pedido_totais_itens.count_expedido, pedido_totais_itens.quantidade_peso,
          pedido_totais_itens.quantidade_expedido, pedido_totais_itens.modo_embarque, pedido_totais_itens.fator)
         IS DISTINCT FROM
         (EXCLUDED.valor_total, EXCLUDED.peso, EXCLUDED.quantia_itens, EXCLUDED.count_expedido,
          EXCLUDED.quantidade_peso, EXCLUDED.quantidade_expedido, EXCLUDED.modo_embarque, EXCLUDED.fator);
  -- Orders whose lines are all gone.
  UPDATE mirvo_ven.pedido_totais_itens t
     SET valor_total = NULL, peso = NULL, quantia_itens = 0, count_expedido = 0, quantidade_peso = NULL,
         quantidade_expedido = NULL, modo_embarque = 0, fator = NULL
   WHERE t.quantia_itens <> 0
     AND NOT EXISTS (SELECT 1 FROM mirvo_ven.item_pedido I WHERE I.sequencial_pedido = t.sequencial_pedido);
END $$;

-- Order lines: the orders whose lines were inserted, deleted, or changed in a column the totals
-- read (an update may move a line to another order: both are recomputed).
CREATE OR REPLACE FUNCTION mirvo_ven.pedido_totais_itens__linhas() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
  v_pedidos numeric[];
BEGIN
  IF TG_OP = 'INSERT' THEN
    SELECT array_agg(DISTINCT sequencial_pedido) INTO v_pedidos FROM novas;
  ELSIF TG_OP = 'DELETE' THEN
    SELECT array_agg(DISTINCT sequencial_pedido) INTO v_pedidos FROM antigas;
  ELSE
    WITH n AS (SELECT sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade, quantidade_peso,
                      quantidade_expedido, valor_unitario, expedido, tipo_unidade_medida, peso_medio_estoque,
                      modo_embarque FROM novas),
         a AS (SELECT sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade, quantidade_peso,
                      quantidade_expedido, valor_unitario, expedido, tipo_unidade_medida, peso_medio_estoque,
                      modo_embarque FROM antigas),
         mudadas AS ((SELECT * FROM n EXCEPT ALL SELECT * FROM a) UNION ALL (SELECT * FROM a EXCEPT ALL SELECT * FROM n))
    SELECT array_agg(DISTINCT sequencial_pedido) INTO v_pedidos FROM mudadas;
  END IF;
  PERFORM mirvo_ven.pedido_totais_itens__recalcula(v_pedidos);
  RETURN NULL;
END $$;

CREATE OR REPLACE TRIGGER pedido_totais_itens_insert AFTER INSERT ON mirvo_ven.item_pedido
  REFERENCING NEW TABLE AS novas FOR EACH STATEMENT EXECUTE FUNCTION mirvo_ven.pedido_totais_itens__linhas();
CREATE OR REPLACE TRIGGER pedido_totais_itens_update AFTER UPDATE ON mirvo_ven.item_pedido
  REFERENCING OLD TABLE AS antigas NEW TABLE AS novas
  FOR EACH STATEMENT EXECUTE FUNCTION mirvo_ven.pedido_totais_itens__linhas();
CREATE OR REPLACE TRIGGER pedido_totais_itens_delete AFTER DELETE ON mirvo_ven.item_pedido
  REFERENCING OLD TABLE AS antigas FOR EACH STATEMENT EXECUTE FUNCTION mirvo_ven.pedido_totais_itens__linhas();

CREATE OR REPLACE FUNCTION mirvo_ven.pedido_totais_itens__limpa() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  PERFORM pg_advisory_xact_lock(hashtext('totais dos pedidos'));
  DELETE FROM mirvo_ven.pedido_totais_itens;
  RETURN NULL;
END $$;
CREATE OR REPLACE TRIGGER pedido_totais_itens_truncate AFTER TRUNCATE ON mirvo_ven.item_pedido
  FOR EACH STATEMENT EXECUTE FUNCTION mirvo_ven.pedido_totais_itens__limpa();

-- Orders: the price table (its currency index and the negotiated unit) and the key. An order
-- inserted after its lines, or deleted before them, changes them too.
CREATE OR REPLACE FUNCTION mirvo_ven.pedido_totais_itens__pedidos() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
  v_pedidos numeric[];
BEGIN
  IF TG_OP = 'INSERT' THEN
    SELECT array_agg(n.sequencial_pedido) INTO v_pedidos FROM novas n
     WHERE EXISTS (SELECT 1 FROM mirvo_ven.item_pedido I WHERE I.sequencial_pedido = n.sequencial_pedido);
  ELSIF TG_OP = 'DELETE' THEN
    SELECT array_agg(a.sequencial_pedido) INTO v_pedidos FROM antigas a
     WHERE EXISTS (SELECT 1 FROM mirvo_ven.item_pedido I WHERE I.sequencial_pedido = a.sequencial_pedido);
  ELSE
    WITH mudadas AS ((SELECT sequencial_pedido, sequencial_tabela_preco FROM novas
                      EXCEPT ALL SELECT sequencial_pedido, sequencial_tabela_preco FROM antigas)
                     UNION ALL
                     (SELECT sequencial_pedido, sequencial_tabela_preco FROM antigas
                      EXCEPT ALL SELECT sequencial_pedido, sequencial_tabela_preco FROM novas))
    SELECT array_agg(DISTINCT sequencial_pedido) INTO v_pedidos FROM mudadas;
  END IF;
  PERFORM mirvo_ven.pedido_totais_itens__recalcula(v_pedidos);
  RETURN NULL;
END $$;

CREATE OR REPLACE TRIGGER pedido_totais_itens_insert AFTER INSERT ON mirvo_ven.pedido
  REFERENCING NEW TABLE AS novas FOR EACH STATEMENT EXECUTE FUNCTION mirvo_ven.pedido_totais_itens__pedidos();
CREATE OR REPLACE TRIGGER pedido_totais_itens_update AFTER UPDATE ON mirvo_ven.pedido
  REFERENCING OLD TABLE AS antigas NEW TABLE AS novas
  FOR EACH STATEMENT EXECUTE FUNCTION mirvo_ven.pedido_totais_itens__pedidos();
CREATE OR REPLACE TRIGGER pedido_totais_itens_delete AFTER DELETE ON mirvo_ven.pedido
  REFERENCING OLD TABLE AS antigas FOR EACH STATEMENT EXECUTE FUNCTION mirvo_ven.pedido_totais_itens__pedidos();

-- Products: net weight and units (and a product that appears or goes under existing lines).
CREATE OR REPLACE FUNCTION mirvo_ven.pedido_totais_itens__produtos() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
  v_produtos numeric[];
  v_pedidos numeric[];
BEGIN
  IF TG_OP = 'TRUNCATE' THEN
    PERFORM mirvo_ven.pedido_totais_itens__recalcula_todos();
    RETURN NULL;
  ELSIF TG_OP = 'INSERT' THEN
    SELECT array_agg(sequencial_produto) INTO v_produtos FROM novas;
  ELSIF TG_OP = 'DELETE' THEN
    SELECT array_agg(sequencial_produto) INTO v_produtos FROM antigas;
  ELSE
    WITH mudados AS ((SELECT sequencial_produto, peso_liquido, codigo_unidade_peso, codigo_unidade_medida FROM novas
                      EXCEPT ALL
                      SELECT sequencial_produto, peso_liquido, codigo_unidade_peso, codigo_unidade_medida FROM antigas)
                     UNION ALL
                     (SELECT sequencial_produto, peso_liquido, codigo_unidade_peso, codigo_unidade_medida FROM antigas
                      EXCEPT ALL
                      SELECT sequencial_produto, peso_liquido, codigo_unidade_peso, codigo_unidade_medida FROM novas))
    SELECT array_agg(DISTINCT sequencial_produto) INTO v_produtos FROM mudados;
  END IF;
  IF v_produtos IS NULL THEN
    RETURN NULL;
  END IF;
  PERFORM pg_advisory_xact_lock(hashtext('totais dos pedidos'));
  SELECT array_agg(DISTINCT I.sequencial_pedido) INTO v_pedidos
    FROM mirvo_ven.item_pedido I WHERE I.sequencial_produto = ANY (v_produtos);
  PERFORM mirvo_ven.pedido_totais_itens__recalcula(v_pedidos);
  RETURN NULL;
END $$;

CREATE OR REPLACE TRIGGER pedido_totais_itens_insert AFTER INSERT ON mirvo_ven.produto
  REFERENCING NEW TABLE AS novas FOR EACH STATEMENT EXECUTE FUNCTION mirvo_ven.pedido_totais_itens__produtos();
CREATE OR REPLACE TRIGGER pedido_totais_itens_update AFTER UPDATE ON mirvo_ven.produto
  REFERENCING OLD TABLE AS antigas NEW TABLE AS novas
  FOR EACH STATEMENT EXECUTE FUNCTION mirvo_ven.pedido_totais_itens__produtos();
CREATE OR REPLACE TRIGGER pedido_totais_itens_delete AFTER DELETE ON mirvo_ven.produto
  REFERENCING OLD TABLE AS antigas FOR EACH STATEMENT EXECUTE FUNCTION mirvo_ven.pedido_totais_itens__produtos();
CREATE OR REPLACE TRIGGER pedido_totais_itens_truncate AFTER TRUNCATE ON mirvo_ven.produto
  FOR EACH STATEMENT EXECUTE FUNCTION mirvo_ven.pedido_totais_itens__produtos();

-- Price tables: the currency index.
CREATE OR REPLACE FUNCTION mirvo_ven.pedido_totais_itens__tabelas() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
  v_tabelas numeric[];
  v_pedidos numeric[];
BEGIN
  IF TG_OP = 'TRUNCATE' THEN
    PERFORM mirvo_ven.pedido_totais_itens__recalcula_todos();
    RETURN NULL;
  ELSIF TG_OP = 'INSERT' THEN
    SELECT array_agg(sequencial_tabela_preco) INTO v_tabelas FROM novas;
  ELSIF TG_OP = 'DELETE' THEN
    SELECT array_agg(sequencial_tabela_preco) INTO v_tabelas FROM antigas;
  ELSE
    WITH mudadas AS ((SELECT sequencial_tabela_preco, codigo_indice FROM novas
                      EXCEPT ALL SELECT sequencial_tabela_preco, codigo_indice FROM antigas)
                     UNION ALL
                     (SELECT sequencial_tabela_preco, codigo_indice FROM antigas
                      EXCEPT ALL SELECT sequencial_tabela_preco, codigo_indice FROM novas))
    SELECT array_agg(DISTINCT sequencial_tabela_preco) INTO v_tabelas FROM mudadas;
  END IF;
  IF v_tabelas IS NULL THEN
    RETURN NULL;
  END IF;
  PERFORM pg_advisory_xact_lock(hashtext('totais dos pedidos'));
  SELECT array_agg(P.sequencial_pedido) INTO v_pedidos
    FROM mirvo_ven.pedido P
   WHERE P.sequencial_tabela_preco = ANY (v_tabelas)
     AND EXISTS (SELECT 1 FROM mirvo_ven.item_pedido I WHERE I.sequencial_pedido = P.sequencial_pedido);
  PERFORM mirvo_ven.pedido_totais_itens__recalcula(v_pedidos);
  RETURN NULL;
END $$;

CREATE OR REPLACE TRIGGER pedido_totais_itens_insert AFTER INSERT ON mirvo_ven.tabela_preco
  REFERENCING NEW TABLE AS novas FOR EACH STATEMENT EXECUTE FUNCTION mirvo_ven.pedido_totais_itens__tabelas();
CREATE OR REPLACE TRIGGER pedido_totais_itens_update AFTER UPDATE ON mirvo_ven.tabela_preco
  REFERENCING OLD TABLE AS antigas NEW TABLE AS novas
  FOR EACH STATEMENT EXECUTE FUNCTION mirvo_ven.pedido_totais_itens__tabelas();
CREATE OR REPLACE TRIGGER pedido_totais_itens_delete AFTER DELETE ON mirvo_ven.tabela_preco
  REFERENCING OLD TABLE AS antigas FOR EACH STATEMENT EXECUTE FUNCTION mirvo_ven.pedido_totais_itens__tabelas();
CREATE OR REPLACE TRIGGER pedido_totais_itens_truncate AFTER TRUNCATE ON mirvo_ven.tabela_preco
  FOR EACH STATEMENT EXECUTE FUNCTION mirvo_ven.pedido_totais_itens__tabelas();

-- The configuration: the company's country and foreign currency, read for every line.
CREATE OR REPLACE FUNCTION mirvo_ven.pedido_totais_itens__configuracao() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  IF TG_OP = 'UPDATE' THEN
    IF NOT EXISTS ((SELECT codigo_pais_empresa, moeda_estrangeira1 FROM novas
                    EXCEPT ALL SELECT codigo_pais_empresa, moeda_estrangeira1 FROM antigas)
                   UNION ALL
                   (SELECT codigo_pais_empresa, moeda_estrangeira1 FROM antigas
                    EXCEPT ALL SELECT codigo_pais_empresa, moeda_estrangeira1 FROM novas)) THEN
      RETURN NULL;
    END IF;
  END IF;
  PERFORM mirvo_ven.pedido_totais_itens__recalcula_todos();
  RETURN NULL;
END $$;

CREATE OR REPLACE TRIGGER pedido_totais_itens_insert AFTER INSERT ON mirvo.config_mirvo
  FOR EACH STATEMENT EXECUTE FUNCTION mirvo_ven.pedido_totais_itens__configuracao();
CREATE OR REPLACE TRIGGER pedido_totais_itens_update AFTER UPDATE ON mirvo.config_mirvo
  REFERENCING OLD TABLE AS antigas NEW TABLE AS novas
  FOR EACH STATEMENT EXECUTE FUNCTION mirvo_ven.pedido_totais_itens__configuracao();
CREATE OR REPLACE TRIGGER pedido_totais_itens_delete AFTER DELETE ON mirvo.config_mirvo
  FOR EACH STATEMENT EXECUTE FUNCTION mirvo_ven.pedido_totais_itens__configuracao();
CREATE OR REPLACE TRIGGER pedido_totais_itens_truncate AFTER TRUNCATE ON mirvo.config_mirvo
  FOR EACH STATEMENT EXECUTE FUNCTION mirvo_ven.pedido_totais_itens__configuracao();

SELECT mirvo_ven.pedido_totais_itens__recalcula_todos();
