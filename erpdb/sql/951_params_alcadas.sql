-- Credit-limit approval levels (value ranges, for every company) and the users authorised on
-- each, with the operation they perform ("A" approval, "V" endorsement).
CREATE SEQUENCE IF NOT EXISTS mirvo_ven.sq_alcada_limite_credito;
CREATE SEQUENCE IF NOT EXISTS mirvo_ven.sq_alcada_limite_credito_usuar;

CREATE TABLE IF NOT EXISTS mirvo_ven.alcada_limite_credito (
  id_alcada_limite_credito numeric PRIMARY KEY,
  valor_inicial            numeric(15,2) NOT NULL,
  valor_final              numeric(15,2) NOT NULL
);

CREATE TABLE IF NOT EXISTS mirvo_ven.alcada_limite_credito_usuario (
  id_alcada_limite_credito_usuar numeric PRIMARY KEY,
  id_alcada_limite_credito       numeric NOT NULL REFERENCES mirvo_ven.alcada_limite_credito,
  usuario                        varchar(30) NOT NULL,
  operacao                       varchar(2) NOT NULL
);
CREATE INDEX IF NOT EXISTS alcada_limite_credito_usuario_alcada
  ON mirvo_ven.alcada_limite_credito_usuario (id_alcada_limite_credito);
