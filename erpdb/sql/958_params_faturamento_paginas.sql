-- The bottom pages of the billing tab: reception destinations offered on cancellation, the
-- notification processes of auto texts, the product groups that the generic invoice import
-- takes stock out of, and the products that take the invoice's volume.
ALTER TABLE mirvo_fin.instrucao_cobranca
  ADD COLUMN IF NOT EXISTS gera_remessa     numeric,
  ADD COLUMN IF NOT EXISTS tipo_complemento varchar(1);

ALTER TABLE mirvo_mat.especie ADD COLUMN IF NOT EXISTS sobrepor_valor_custo numeric;

ALTER TABLE mirvo_ven.destino_recepcao_produto
  ADD COLUMN IF NOT EXISTS ativo     numeric DEFAULT 1,
  ADD COLUMN IF NOT EXISTS id_camara numeric;
CREATE OR REPLACE VIEW mirvo_ven.v_destino_recepcao_produto_mat AS
  SELECT id_destino_recepcao_produto, codigo_destino, descricao, ativo, id_camara
    FROM mirvo_ven.destino_recepcao_produto;

CREATE TABLE IF NOT EXISTS mirvo.processo_notificacao (
  id_processo_notificacao numeric PRIMARY KEY,
  descricao               varchar(100)
);
ALTER TABLE mirvo.auto_texto
  ADD COLUMN IF NOT EXISTS assunto  varchar(200),
  ADD COLUMN IF NOT EXISTS mensagem varchar(4000);

CREATE TABLE IF NOT EXISTS mirvo_mat.grupo (
  codigo_familia numeric NOT NULL,
  codigo_grupo   numeric NOT NULL,
  PRIMARY KEY (codigo_familia, codigo_grupo)
);
ALTER TABLE mirvo_mat.grupo
  ADD COLUMN IF NOT EXISTS nome                          varchar(100),
  ADD COLUMN IF NOT EXISTS baixa_estoque_importacao_nota numeric DEFAULT 0;

ALTER TABLE mirvo_ven.produto ADD COLUMN IF NOT EXISTS assume_volume_nota numeric DEFAULT 0;
