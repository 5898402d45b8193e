-- Brings a database built before the order-line totals up to them: the totals table with its
-- triggers, filled from the lines, and the indexes of 980_indices.sql. Every statement is
-- idempotent; scripts/erpdb --upgrade NAME runs it in one transaction.
\ir ../sql/470_pedido_totais_itens.sql
\ir ../sql/980_indices.sql
\ir ../sql/999_grants.sql
ANALYZE mirvo_ven.pedido_totais_itens;
ANALYZE mirvo_ven.item_pedido;
