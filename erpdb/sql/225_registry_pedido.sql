-- Order columns the registry check of a load list reads and writes. The order table itself
-- belongs with the order files loaded before this one; this only makes sure these are there.
CREATE TABLE IF NOT EXISTS mirvo_ven.pedido (
  sequencial_pedido numeric PRIMARY KEY
);
ALTER TABLE mirvo_ven.pedido
  ADD COLUMN IF NOT EXISTS codigo_empresa              integer,
  ADD COLUMN IF NOT EXISTS codigo_cliente              numeric,
  ADD COLUMN IF NOT EXISTS codigo_cliente_remessa      numeric,
  ADD COLUMN IF NOT EXISTS sequencial_categoria_pedido numeric,
  ADD COLUMN IF NOT EXISTS sequencial_romaneio         numeric,
  ADD COLUMN IF NOT EXISTS local_expedicao             varchar(1),
  ADD COLUMN IF NOT EXISTS situacao_sefaz_expedicao    varchar(1),
  ADD COLUMN IF NOT EXISTS situacao_sefaz_remessa      varchar(1);
CREATE INDEX IF NOT EXISTS pedido_sequencial_romaneio_idx ON mirvo_ven.pedido (sequencial_romaneio);
