-- The order list's item sub-grid shows the quantity ordered before any cut.
ALTER TABLE mirvo_ven.item_pedido ADD COLUMN IF NOT EXISTS quantidade_original numeric;
