-- Credit-limit change requests.
CREATE SEQUENCE IF NOT EXISTS mirvo_fin.sq_limite_solicitacao;
CREATE TABLE IF NOT EXISTS mirvo_fin.limite_solicitacao (
  id_limite_solicitacao       numeric PRIMARY KEY,
  codigo_cliente              numeric,
  data                        timestamp(0),
  usuario                     varchar(30),
  valor_solicitado            numeric(15,2),
  motivo                      varchar(128),
  situacao                    varchar(1),
  origem                      varchar(2),
  data_situacao               timestamp(0),
  valor_aprovado              numeric,
  data_aprovacao              timestamp(0),
  usuario_aprovacao           varchar(30),
  valor_anterior              numeric,
  valor_recomendado           numeric,
  observacao                  varchar(4000),
  sequencial_situacao_cliente numeric,
  situacao_aprovada           varchar(1));
CREATE INDEX IF NOT EXISTS limite_solicitacao_data_ix ON mirvo_fin.limite_solicitacao (data, codigo_cliente);
