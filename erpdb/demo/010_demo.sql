-- Demo data set: deterministic; psql variable :demo_scale multiplies the generated volume.
INSERT INTO mirvo_ven.categoria_pedido (sequencial_categoria_pedido, descricao, ativa) VALUES
  (1, 'VENDA NORMAL', 'S'), (2, 'BONIFICACAO', 'S'), (3, 'EXPORTACAO', 'S'), (4, 'INATIVA', 'N');
INSERT INTO mirvo_ven.entidade (id_entidade, descricao, ativa) VALUES
  (1, 'MERCADO INTERNO', 'S'), (2, 'MERCADO EXTERNO', 'S');
UPDATE mirvo_rh.funcionario SET no_delete = 1 WHERE username = 'CONSULTA';
UPDATE mirvo_rh.funcionario SET no_insert = 1, no_update = 1 WHERE username = 'CONSULTA';
