-- The billing grid of the parameter editor: the title kind of half invoices, the commitment
-- term's document models, the load types and the products that may predominate in a load.
ALTER TABLE mirvo_ven.parametros ADD COLUMN IF NOT EXISTS codigo_especie_meia_nota varchar(100);

CREATE TABLE IF NOT EXISTS mirvo.modelo_documento_parametro (
  id_modelo_documento numeric NOT NULL,
  nome                varchar(100) NOT NULL
);

-- Load types of the electronic transport manifest.
CREATE TABLE IF NOT EXISTS mirvo_fis.tipo_carga (
  codigo    varchar(2) PRIMARY KEY,
  descricao varchar(60) NOT NULL
);
INSERT INTO mirvo_fis.tipo_carga (codigo, descricao) VALUES
  ('01', 'Granel sólido'), ('02', 'Granel líquido'), ('03', 'Frigorificada'), ('04', 'Conteinerizada'),
  ('05', 'Carga Geral'), ('06', 'Neogranel'), ('07', 'Perigosa (granel sólido)'), ('08', 'Perigosa (granel líquido)'),
  ('09', 'Perigosa (carga frigorificada)'), ('10', 'Perigosa (conteinerizada)'), ('11', 'Perigosa (carga geral)')
ON CONFLICT DO NOTHING;
CREATE OR REPLACE VIEW mirvo_fis.v_tipo_carga AS SELECT codigo, descricao FROM mirvo_fis.tipo_carga;

ALTER TABLE mirvo_ven.produto ADD COLUMN IF NOT EXISTS ativo varchar(1);
CREATE OR REPLACE VIEW mirvo_ven.v_produto AS
  SELECT sequencial_produto, codigo_produto, descricao, ativo FROM mirvo_ven.produto;
