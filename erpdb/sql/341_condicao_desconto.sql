-- Commercial discount conditions of an order: promotional, special and financial discount and
-- the most each may reach, per company, with representative, customer, payment kind and payment
-- condition as optional keys (null = any). The most specific row that matches wins.
CREATE TABLE IF NOT EXISTS mirvo_ven.condicao_desconto_pedido (
  id_condicao_desconto_pedido   numeric PRIMARY KEY,
  codigo_empresa                integer,
  codigo_representante          numeric,
  codigo_cliente                numeric,
  id_especie_cobranca           numeric,
  sequencial_condicao_pagamento numeric,
  desconto_promocional          numeric DEFAULT 0,
  desconto_promocional_ate      numeric DEFAULT 0,
  desconto_especial             numeric DEFAULT 0,
  desconto_especial_ate         numeric DEFAULT 0,
  desconto_financeiro           numeric DEFAULT 0,
  desconto_financeiro_ate       numeric DEFAULT 0);

CREATE OR REPLACE FUNCTION mirvo_ven.pkg_condicao_desconto__valor(
  p_coluna text, p_empresa numeric, p_representante numeric, p_cliente numeric, p_especie numeric,
  p_condicao numeric) RETURNS numeric LANGUAGE plpgsql STABLE AS $$
DECLARE
  r mirvo_ven.condicao_desconto_pedido;
BEGIN
  SELECT * INTO r FROM mirvo_ven.condicao_desconto_pedido c
   WHERE c.codigo_empresa = p_empresa
     AND (c.codigo_representante IS NULL OR c.codigo_representante = p_representante)
     AND (c.codigo_cliente IS NULL OR c.codigo_cliente = p_cliente)
     AND (c.id_especie_cobranca IS NULL OR c.id_especie_cobranca = p_especie)
     AND (c.sequencial_condicao_pagamento IS NULL OR c.sequencial_condicao_pagamento = p_condicao)
   ORDER BY (c.codigo_cliente IS NOT NULL)::int + (c.codigo_representante IS NOT NULL)::int
            + (c.id_especie_cobranca IS NOT NULL)::int + (c.sequencial_condicao_pagamento IS NOT NULL)::int DESC,
            c.id_condicao_desconto_pedido
   LIMIT 1;
  IF NOT FOUND THEN
    RETURN 0;
  END IF;
  RETURN coalesce(CASE p_coluna
    WHEN 'DESCONTO_PROMOCIONAL' THEN r.desconto_promocional
    WHEN 'DESCONTO_PROMOCIONAL_ATE' THEN r.desconto_promocional_ate
    WHEN 'DESCONTO_ESPECIAL' THEN r.desconto_especial
    WHEN 'DESCONTO_ESPECIAL_ATE' THEN r.desconto_especial_ate
    WHEN 'DESCONTO_FINANCEIRO' THEN r.desconto_financeiro
    WHEN 'DESCONTO_FINANCEIRO_ATE' THEN r.desconto_financeiro_ate END, 0);
END $$;

ALTER TABLE mirvo_fin.representante
  ADD COLUMN IF NOT EXISTS desconto_promocional numeric,
  ADD COLUMN IF NOT EXISTS desconto_concedido   numeric,
  ADD COLUMN IF NOT EXISTS desconto_especial    numeric;
