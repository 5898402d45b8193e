-- Freight modalities edited in the parameter editor: each has a transport kind (own, third
-- party, none).
ALTER TABLE mirvo_fis.modalidade_frete_nfe
  ADD COLUMN IF NOT EXISTS tipo_transporte varchar(1) CHECK (tipo_transporte IN ('P', 'T', 'X'));
