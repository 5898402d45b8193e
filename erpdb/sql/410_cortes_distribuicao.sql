-- Cuts of ordered quantities: who cut how much, when and why; what was restored or discarded.
ALTER TABLE mirvo_ven.item_pedido
  ADD COLUMN IF NOT EXISTS quantidade_resgatada numeric,
  ADD COLUMN IF NOT EXISTS data_corte           timestamp(0),
  ADD COLUMN IF NOT EXISTS usuario_corte        varchar(30),
  ADD COLUMN IF NOT EXISTS justificativa_corte  varchar(100),
  ADD COLUMN IF NOT EXISTS data_descarte        timestamp(0),
  ADD COLUMN IF NOT EXISTS usuario_descarte     varchar(30);

-- The list of cuts reads the cut lines of a customer's orders: only lines ever cut are indexed.
CREATE INDEX IF NOT EXISTS item_pedido_corte_idx ON mirvo_ven.item_pedido (sequencial_pedido)
  WHERE quantidade_corte > 0;

-- The store chooser lists the stores of a chain by the head office's tax number.
CREATE INDEX IF NOT EXISTS cliente_cgc_matriz_idx ON mirvo_fin.cliente (cgc_matriz);
