-- Demo price releases and credit requests: discount ranges of both kinds for the demo users,
-- three more tables (by condition "CA", by item price per condition "CO", and one that varies
-- by quantity with bands), a few releases of company 1, and credit requests of every situation.

-- Who may release how much: the clerk a little by percentage and by value, the supervisor more,
-- ADMIN two percentage ranges with a gap between them and a value range, the manager anything.
INSERT INTO mirvo_ven.faixa_liberacao_preco (id_faixa_liberacao_preco, percentual_minimo, percentual_maximo, tipo_faixa)
  VALUES (1, 0, 5, 'P'), (2, 0, 2, 'V'), (3, 0, 15, 'P'), (4, 0, 10, 'P'), (5, 15, 20, 'P'), (6, 0, 5, 'V')
  ON CONFLICT DO NOTHING;
INSERT INTO mirvo_ven.faixa_liberacao_preco_user (id_faixa_liberacao_preco_user, id_faixa_liberacao_preco, usuario)
  VALUES (1, 1, 'VENDEDOR'), (2, 2, 'VENDEDOR'), (3, 3, 'SUPERVISOR'), (4, 4, 'ADMIN'), (5, 5, 'ADMIN'), (6, 6, 'ADMIN')
  ON CONFLICT DO NOTHING;
UPDATE mirvo_rh.funcionario SET permite_liberar_preco_venda = '1'
 WHERE username IN ('ADMIN', 'SUPERVISOR', 'VENDEDOR', 'GERENTE');
UPDATE mirvo_rh.funcionario SET permite_prec_fora_fx_liberacao = 1 WHERE username = 'GERENTE';

-- Tables 5 (conditions listed), 6 (item prices per condition) and 7 (bands by quantity).
INSERT INTO mirvo_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, descricao, codigo_empresa, cancelado,
                                    tipo_preco, variacao_unidade_vendida, tipo_qtde_negociada, permite_desconto, desconto)
  VALUES (5, 5, 'TABELA POR CONDICAO', 1, 0, 'CA', 0, NULL, 1, 3),
         (6, 6, 'TABELA POR ITEM', 1, 0, 'CO', 0, NULL, 0, 0),
         (7, 7, 'TABELA POR QUANTIDADE', 1, 0, 'CA', 1, 'I', 0, 0)
  ON CONFLICT DO NOTHING;
INSERT INTO mirvo_ven.tabela_preco_condicao (sequencial_tabela_preco, sequencial_condicao_pagamento, acrescimo, precisao,
                                             limite_desconto)
  SELECT t, c, CASE c WHEN 4 THEN 2.5 ELSE 0 END, 2, CASE c WHEN 1 THEN 1 ELSE 0 END
    FROM (VALUES (5), (7)) tt(t), generate_series(1, 4) c
   WHERE NOT EXISTS (SELECT 1 FROM mirvo_ven.tabela_preco_condicao x
                      WHERE x.sequencial_tabela_preco = t AND x.sequencial_condicao_pagamento = c);
INSERT INTO mirvo_ven.item_preco (sequencial_tabela_preco, sequencial_produto, valor, preco_custo, venda_liberada,
                                  sequencial_condicao_pagamento, faixa1, faixa2, faixa3,
                                  vlr_desconto_faixa, vlr_desconto_faixa2, vlr_desconto_faixa3)
  SELECT t, p, 29.9 + (p % 15) + CASE t WHEN 6 THEN c * 0.5 ELSE 0 END, 18 + (p % 7), 1,
         CASE t WHEN 6 THEN c END,
         CASE t WHEN 7 THEN 100 END, CASE t WHEN 7 THEN 500 END, NULL,
         CASE t WHEN 7 THEN 0 END, CASE t WHEN 7 THEN -1.5 END, CASE t WHEN 7 THEN -3 END
    FROM (VALUES (5, 0), (6, 1), (6, 2), (6, 3), (6, 4), (7, 0)) tc(t, c), generate_series(1, 30) p
   WHERE NOT EXISTS (SELECT 1 FROM mirvo_ven.item_preco i
                      WHERE i.sequencial_tabela_preco = tc.t AND i.sequencial_produto = p
                        AND coalesce(i.sequencial_condicao_pagamento, 0) = CASE tc.t WHEN 6 THEN tc.c ELSE 0 END);
UPDATE mirvo_ven.item_preco SET preco_custo = 18 + (sequencial_produto % 7), venda_liberada = 1
 WHERE preco_custo IS NULL;
INSERT INTO mirvo_ven.tabela_preco_representante (sequencial_tabela_preco, codigo_representante)
  SELECT t, r.codigo_representante FROM mirvo_fin.representante r, generate_series(1, 7) t
   WHERE NOT EXISTS (SELECT 1 FROM mirvo_ven.tabela_preco_representante x
                      WHERE x.sequencial_tabela_preco = t AND x.codigo_representante = r.codigo_representante);

-- Releases of company 1: the first customers and products, this week.
INSERT INTO mirvo_ven.liberacao_preco (id_liberacao_preco, codigo_cliente, codigo_empresa, codigo_representante,
    sequencial_tabela_preco, sequencial_condicao_pagamento, sequencial_produto, preco_anterior, preco_liberado,
    data_vencimento, comissao, altera_comissao, preco_custo_anterior, preco_custo_liberado, altera_preco_custo,
    venda_liberada, liberado_preco_fora_alcada, peso_minimo_liberacao, rede, usuario)
  SELECT 900 + n, c.codigo_cliente, 1, 1, 5, 2, 1 + n % 10, 29.9 + ((1 + n % 10) % 15),
         round((29.9 + ((1 + n % 10) % 15)) * (0.92 + (n % 5) * 0.01), 2),
         current_date - (n % 7), 0, 0, 18, 0, 0, 0, (n % 4 = 0)::int, NULL, 0, 'SUPERVISOR'
    FROM generate_series(1, 12) n
    JOIN LATERAL (SELECT codigo_cliente FROM mirvo_fin.cliente ORDER BY codigo_cliente OFFSET n % 5 LIMIT 1) c ON true
  ON CONFLICT DO NOTHING;
SELECT setval('mirvo_ven.sq_liberacao_preco', 1000);

-- Credit requests: who may ask in company 1, and requests in every situation.
INSERT INTO mirvo_ven.permissao_analise_credito (id_permissao_credito, codigo_empresa, usuario, solicitar_credito,
                                                 aprovar_credito)
  SELECT 900 + n, 1, u, 1, (u = 'GERENTE')::int
    FROM unnest(ARRAY['ADMIN', 'VENDEDOR', 'SUPERVISOR', 'GERENTE']) WITH ORDINALITY AS x(u, n)
   WHERE NOT EXISTS (SELECT 1 FROM mirvo_ven.permissao_analise_credito p WHERE p.codigo_empresa = 1 AND p.usuario = u);
INSERT INTO mirvo_fin.limite_solicitacao (id_limite_solicitacao, codigo_cliente, data, usuario, valor_solicitado, motivo,
    situacao, origem, data_situacao, valor_aprovado, data_aprovacao, usuario_aprovacao)
  SELECT n, c.codigo_cliente, localtimestamp - (n || ' hours')::interval, 'VENDEDOR', 10000 * n,
         'Aumento de compras da safra', s, o, localtimestamp - (n || ' hours')::interval,
         CASE s WHEN 'A' THEN 8000 * n END, CASE s WHEN 'A' THEN localtimestamp END, CASE s WHEN 'A' THEN 'GERENTE' END
    FROM (VALUES (1, 'P', 'PD'), (2, 'E', 'MA'), (3, 'A', 'TE'), (4, 'C', 'PW'), (5, 'P', 'MA')) v(n, s, o)
    JOIN LATERAL (SELECT codigo_cliente FROM mirvo_fin.cliente ORDER BY codigo_cliente OFFSET v.n LIMIT 1) c ON true
  ON CONFLICT DO NOTHING;
SELECT setval('mirvo_fin.sq_limite_solicitacao', 100);

-- The release sheet's default products: the first eight products appear on every sheet.
INSERT INTO mirvo_ven.liberacao_preco_produto (id_liberacao_preco_produto, sequencial_produto)
  SELECT n, n FROM generate_series(1, 8) n
   WHERE NOT EXISTS (SELECT 1 FROM mirvo_ven.liberacao_preco_produto x WHERE x.sequencial_produto = n);
SELECT setval('mirvo_ven.sq_liberacao_preco_produto', 100);
