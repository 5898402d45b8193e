-- MIRVO_RH: the users (USERNAME is the database user) and their permission columns.
CREATE TABLE mirvo_rh.funcionario (
  codigo_funcionario            numeric PRIMARY KEY,
  nome                          varchar(60),
  username                      varchar(30) UNIQUE,
  no_insert                     integer,
  no_update                     integer,
  no_delete                     integer,
  permite_cliente_dev_romaneio  varchar(1),
  libera_pedido_sem_sintegra    varchar(1),
  visualizar_pedidos            varchar(1),
  visualiza_pedidos_usuario     varchar(1),
  alterar_pedidos               varchar(1),
  altera_pedido_aprovado        varchar(1),
  cancelar_pedido               varchar(1),
  visualizar_regioes            varchar(1),
  permite_liberar_preco_venda   varchar(1)
);
