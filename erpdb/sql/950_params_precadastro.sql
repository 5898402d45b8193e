-- Parameter editor, client pre-registration defaults: the items a service type brings along
-- and the sales channel of a client type per service type.
ALTER TABLE mirvo_fin.representante ADD COLUMN IF NOT EXISTS cgc_cpf varchar(20);
ALTER TABLE mirvo_fin.tipo_cliente ADD COLUMN IF NOT EXISTS id_canal_vendas numeric;

CREATE TABLE IF NOT EXISTS mirvo_ven.tipo_atendimento_item (
  id_tipo_atendimento_item numeric PRIMARY KEY,
  id_tipo_atendimento      numeric NOT NULL,
  id_cliente_metragem      numeric,
  id_cliente_funcionarios  numeric,
  id_cliente_niveis        numeric,
  bandejado                numeric
);
CREATE INDEX IF NOT EXISTS tipo_atendimento_item_atendimento
  ON mirvo_ven.tipo_atendimento_item (id_tipo_atendimento);

CREATE TABLE IF NOT EXISTS mirvo_fin.tipo_cliente_canal (
  sequencial_tipo_cliente numeric NOT NULL,
  id_tipo_atendimento     numeric,
  id_canal_vendas         numeric
);
CREATE INDEX IF NOT EXISTS tipo_cliente_canal_tipo
  ON mirvo_fin.tipo_cliente_canal (sequencial_tipo_cliente);
