-- Parameter editor, DANFE additional data: the markers the text may carry, the change log its
-- history reads, and the tax-number formatting the NF-e page shows.
CREATE OR REPLACE FUNCTION mirvo_nfe.pkg_nota_fiscal__ppl_variaveis_dados_infcpl()
RETURNS TABLE (campo varchar, significado varchar)
LANGUAGE sql STABLE AS $$
  SELECT v.campo::varchar, v.significado::varchar
    FROM (VALUES
      ('<numero_pedido>', 'Número do pedido de venda'),
      ('<numero_romaneio>', 'Número do romaneio de carga'),
      ('<nome_vendedor>', 'Nome do agente de vendas'),
      ('<condicao_pagamento>', 'Condição de pagamento do pedido'),
      ('<data_entrega>', 'Data de entrega do pedido'),
      ('<observacao_pedido>', 'Observação de faturamento do pedido'),
      ('<valor_icms_st_antecipado>', 'Valor do ICMS-ST antecipado'),
      ('<trecho_observacoes_consumidor_final>', 'Trecho impresso somente para consumidor final')) v(campo, significado)
$$;

CREATE TABLE IF NOT EXISTS mirvo.parametro_log (
  id_parametro_log numeric PRIMARY KEY,
  nome_tabela      varchar(61) NOT NULL,
  nome_campo       varchar(30) NOT NULL,
  chave_tabela     varchar(200) NOT NULL,
  usuario          varchar(30),
  data_alteracao   timestamp(0) NOT NULL,
  valor_anterior   text,
  valor_atual      text
);
CREATE INDEX IF NOT EXISTS parametro_log_campo
  ON mirvo.parametro_log (nome_tabela, nome_campo, chave_tabela, data_alteracao);

-- 11 digits as 000.000.000-00, 14 as 00.000.000/0000-00; other texts as they are.
CREATE OR REPLACE FUNCTION mirvo.formata_cpf(p_numero varchar) RETURNS varchar
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN length(d) = 11
              THEN substr(d, 1, 3) || '.' || substr(d, 4, 3) || '.' || substr(d, 7, 3) || '-' || substr(d, 10, 2)
              ELSE p_numero END
    FROM (SELECT regexp_replace(coalesce(p_numero, ''), '[^0-9]', '', 'g') d) x
$$;
CREATE OR REPLACE FUNCTION mirvo.formata_cnpj(p_numero varchar) RETURNS varchar
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN length(d) = 14
              THEN substr(d, 1, 2) || '.' || substr(d, 3, 3) || '.' || substr(d, 6, 3) || '/' || substr(d, 9, 4) || '-' || substr(d, 13, 2)
              ELSE p_numero END
    FROM (SELECT regexp_replace(coalesce(p_numero, ''), '[^0-9]', '', 'g') d) x
$$;

-- Suppliers per state of a company (ICMS tab): at most one per state.
CREATE SEQUENCE IF NOT EXISTS mirvo_ven.seq_parametros_fornecedor_uf;
CREATE TABLE IF NOT EXISTS mirvo_ven.parametros_fornecedor_uf (
  id_parametros_fornecedor_uf numeric PRIMARY KEY,
  codigo_empresa              integer NOT NULL,
  uf                          varchar(2) NOT NULL,
  codigo_fornecedor           numeric NOT NULL,
  UNIQUE (codigo_empresa, uf)
);

-- The company an employee works for (the order-entry time exceptions offer its users).
ALTER TABLE mirvo_rh.funcionario ADD COLUMN IF NOT EXISTS codigo_empresa integer;
