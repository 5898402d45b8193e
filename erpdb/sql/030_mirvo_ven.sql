-- MIRVO_VEN: sales tables.
CREATE TABLE mirvo_ven.categoria_pedido (
  sequencial_categoria_pedido numeric PRIMARY KEY,
  descricao                   varchar(60),
  ativa                       varchar(1) DEFAULT 'S',
  consulta_sit_cliente_sefaz  numeric,
  gerar_nota_remessa          numeric
);

CREATE TABLE mirvo_ven.entidade (
  id_entidade numeric PRIMARY KEY,
  descricao   varchar(60),
  ativa       varchar(1) DEFAULT 'S'
);
