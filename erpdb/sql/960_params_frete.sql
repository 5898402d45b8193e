-- The freight tab: charge instructions that update the title, offered for the CT-e.
ALTER TABLE mirvo_fin.instrucao_cobranca ADD COLUMN IF NOT EXISTS atualiza_titulo numeric;
-- The ICMS retention on freight takes an outgoing nature only.
ALTER TABLE mirvo_mat.natureza_operacao ADD COLUMN IF NOT EXISTS operacao varchar(1);
