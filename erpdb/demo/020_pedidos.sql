-- Demo sales data: regions, representatives, payment conditions, price tables, customers,
-- products, orders and their lines. :demo_scale multiplies customers and orders
-- (scripts/erpdb --demo --scale 500 gives 100,000 orders for benchmarks).
INSERT INTO mirvo_fin.regiao_venda (sequencial_regiao_venda, nome)
  SELECT r, 'REGIAO ' || (ARRAY['CENTRO-OESTE','SUDESTE','SUL','NORDESTE','NORTE'])[r]
    FROM generate_series(1, 5) r ON CONFLICT DO NOTHING;
INSERT INTO mirvo_fin.representante (codigo_representante, nome_fantasia, razao_social)
  SELECT r, 'REPRESENTANTE ' || r, 'REPRESENTACOES COMERCIAIS ' || r || ' LTDA'
    FROM generate_series(1, 10) r ON CONFLICT DO NOTHING;
INSERT INTO mirvo_ven.condicao_pagamento (sequencial_condicao_pagamento, codigo_condicao_pagamento, descricao)
  VALUES (1, 'AV', 'A VISTA'), (2, '07', '7 DIAS'), (3, '14', '14 DIAS'), (4, '28', '28 DIAS')
  ON CONFLICT DO NOTHING;
INSERT INTO mirvo_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, descricao, codigo_empresa, cancelado)
  SELECT t, t, 'TABELA ' || t, 1 + (t - 1) % 2, 0 FROM generate_series(1, 4) t ON CONFLICT DO NOTHING;

INSERT INTO mirvo_fin.cliente (codigo_cliente, razao_social, nome_fantazia, cgc, tipo_pessoa, uf,
                               inscricao_estadual, sequencial_regiao_venda, limite_credito)
  SELECT c,
         'CLIENTE DEMONSTRACAO ' || lpad(c::text, 5, '0') || ' LTDA',
         'CLIENTE ' || c,
         lpad((10000000 + c)::text, 8, '0') || '0001' || lpad((c % 97)::text, 2, '0'),
         'J',
         (ARRAY['GO','SP','MG','PR','BA'])[1 + c % 5],
         lpad((100000000 + c)::text, 9, '0'),
         1 + c % 5,
         50000 + (c % 10) * 10000
    FROM generate_series(1, 50 * :demo_scale) c
  ON CONFLICT DO NOTHING;

INSERT INTO mirvo_ven.produto (sequencial_produto, codigo_produto, descricao, peso_liquido,
                               codigo_unidade_peso, codigo_unidade_medida)
  SELECT p, 1000 + p,
         (ARRAY['PICANHA','ALCATRA','CONTRA FILE','FRALDINHA','COSTELA','CUPIM','MAMINHA',
                'PATINHO','ACEM','MUSCULO'])[1 + (p - 1) % 10]
           || ' ' || (ARRAY['RESFRIADA','CONGELADA','PORCIONADA'])[1 + (p - 1) / 10] || ' KG',
         1 + (p % 4) * 0.5, 'KG', 'CX'
    FROM generate_series(1, 30) p
  ON CONFLICT DO NOTHING;

-- Orders are numbered in the order they were issued, as a plant's are: the last 60 days up to
-- today, the same number each day (a day's orders and their lines lie together on disk). From
-- scale 3,000 on, the generated orders pass over the keys of the demo's own orders (600,001 to
-- the last order of the certificate batch, 800,100 + 200 per scale step), which keep theirs.
CREATE TEMP TABLE demo_chave_pedido AS
  SELECT o, CASE WHEN o < 600000 THEN o ELSE o + 200 * :demo_scale + 300000 END AS k
    FROM generate_series(1, 200 * :demo_scale) o;
INSERT INTO mirvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente,
                              sequencial_categoria_pedido, situacao, fechado, data_emissao,
                              data_entrega, sequencial_tabela_preco, sequencial_condicao_pagamento,
                              codigo_representante, mercado, usuario_digitacao, situacao_sintegra)
  SELECT k, k, 1 + (o % 4 = 0)::int, 1 + (o * 7) % (50 * :demo_scale), 1,
         (ARRAY['A','A','A','E','C','F'])[1 + o % 6], (o % 5 <> 0)::int,
         current_date - 59 + ((o - 1) * 60) / (200 * :demo_scale),
         current_date - 57 + ((o - 1) * 60) / (200 * :demo_scale),
         1 + (o % 4 = 0)::int, 1 + o % 4, 1 + o % 10, 'I', 'VENDEDOR', 'H'
    FROM demo_chave_pedido
  ON CONFLICT DO NOTHING;

INSERT INTO mirvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,
                                   quantidade, quantidade_peso, valor_unitario, embalagem,
                                   tipo_unidade_medida)
  SELECT (o - 1) * 3 + i, k, 1 + (o * 3 + i * 7) % 30, 5 + (o + i) % 20,
         round(((5 + (o + i) % 20) * 18.5)::numeric, 3), 29.9 + ((o + i) % 15),
         'C', 'P'
    FROM demo_chave_pedido, generate_series(1, 3) i
  ON CONFLICT DO NOTHING;
DROP TABLE demo_chave_pedido;
