-- Slaughter market destinations an order line of a CCO product is shipped to; retired ones
-- (ATIVO = 0) stay for old lines but can no longer be chosen.
ALTER TABLE mirvo_pec.destino_abate
  ADD COLUMN IF NOT EXISTS sigla varchar(10),
  ADD COLUMN IF NOT EXISTS ativo numeric(1);
