-- The freight tab: charge instructions that update the title, offered for the CT-e.
ALTER TABLE mirvo_fin.instrucao_cobranca ADD COLUMN IF NOT EXISTS atualiza_titulo numeric;
