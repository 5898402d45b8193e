-- Demo master data the order header editor checks, so that the demo orders open, save, close and
-- reopen: entities with addresses for customers and representatives, the customer situation and
-- the conditions it allows, the representatives' regions, categories, payment kinds and customer
-- links, the customers' price tables, product names, and one open order of today (600001) with
-- two items, typed by ADMIN. Unshipped box items without weight let the statuses vary.
-- Entities: customers 3000000 + code (entity code = customer code), representatives 3900000 + code
-- (entity code 990000 + code).

INSERT INTO mirvo_fin.situacao_cliente (sequencial_situacao_cliente, descricao)
  VALUES (1, 'NORMAL') ON CONFLICT DO NOTHING;
INSERT INTO mirvo_fin.cidade (id_cidade, descricao, codigo_municipio_ibge, uf) VALUES
  (5208707, 'GOIANIA', '5208707', 'GO'), (3550308, 'SAO PAULO', '3550308', 'SP'),
  (3106200, 'BELO HORIZONTE', '3106200', 'MG'), (4106902, 'CURITIBA', '4106902', 'PR'),
  (2927408, 'SALVADOR', '2927408', 'BA'), (5002704, 'CAMPO GRANDE', '5002704', 'MS')
  ON CONFLICT DO NOTHING;
INSERT INTO mirvo_fin.cep (cep, id_cidade) VALUES
  ('74000000', 5208707), ('01001000', 3550308), ('30110000', 3106200), ('80010000', 4106902),
  ('40010000', 2927408), ('79002000', 5002704)
  ON CONFLICT DO NOTHING;

-- Customers of the generated orders.
INSERT INTO mirvo_ven.entidade (id_entidade, codigo_entidade, nome, fantasia, ativa, cep)
  SELECT 3000000 + c.codigo_cliente, c.codigo_cliente, c.razao_social, c.nome_fantazia, 'S', c.cep
    FROM mirvo_fin.cliente c
   WHERE c.id_entidade IS NULL AND c.codigo_cliente < 90000
  ON CONFLICT DO NOTHING;
UPDATE mirvo_fin.cliente c SET id_entidade = 3000000 + c.codigo_cliente
 WHERE c.id_entidade IS NULL AND c.codigo_cliente < 90000;
UPDATE mirvo_fin.cliente SET sequencial_situacao_cliente = 1 WHERE sequencial_situacao_cliente IS NULL;

-- Representatives.
INSERT INTO mirvo_ven.entidade (id_entidade, codigo_entidade, nome, fantasia, ativa, cep)
  SELECT 3900000 + r.codigo_representante, 990000 + r.codigo_representante, r.razao_social, r.nome_fantasia,
         'S', '74000000'
    FROM mirvo_fin.representante r
   WHERE r.id_entidade IS NULL
  ON CONFLICT DO NOTHING;
UPDATE mirvo_fin.representante r SET id_entidade = 3900000 + r.codigo_representante WHERE r.id_entidade IS NULL;

-- Who sells to whom, where, under which categories and payment kinds.
INSERT INTO mirvo_fin.cliente_representante (codigo_cliente, codigo_representante)
  SELECT DISTINCT p.codigo_cliente, p.codigo_representante
    FROM mirvo_ven.pedido p
   WHERE p.codigo_cliente IS NOT NULL AND p.codigo_representante IS NOT NULL
     AND NOT EXISTS (SELECT 1 FROM mirvo_fin.cliente_representante x
                      WHERE x.codigo_cliente = p.codigo_cliente AND x.codigo_representante = p.codigo_representante);
-- The representatives' regions, by representative code and by entity code (the header checks read
-- the one the editor's field holds).
INSERT INTO mirvo_fin.regiao_representante (codigo_representante, sequencial_regiao_venda)
  SELECT DISTINCT k.codigo, v.sequencial_regiao_venda
    FROM (SELECT r.codigo_representante AS codigo FROM mirvo_fin.representante r
          UNION SELECT e.codigo_entidade FROM mirvo_fin.representante r
                  JOIN mirvo_ven.entidade e ON e.id_entidade = r.id_entidade) k,
         mirvo_fin.regiao_venda v
   WHERE k.codigo IS NOT NULL
     AND NOT EXISTS (SELECT 1 FROM mirvo_fin.regiao_representante x
                      WHERE x.codigo_representante = k.codigo
                        AND x.sequencial_regiao_venda = v.sequencial_regiao_venda);
-- The generated orders are of their customer's region.
UPDATE mirvo_ven.pedido p SET sequencial_regiao_venda = c.sequencial_regiao_venda
  FROM mirvo_fin.cliente c
 WHERE c.codigo_cliente = p.codigo_cliente AND p.sequencial_regiao_venda IS NULL;
INSERT INTO mirvo_fin.regiao_usuario (sequencial_regiao_venda, usuario)
  SELECT v.sequencial_regiao_venda, u
    FROM mirvo_fin.regiao_venda v, unnest(ARRAY['ADMIN', 'SUPERVISOR', 'GERENTE']) u
   WHERE NOT EXISTS (SELECT 1 FROM mirvo_fin.regiao_usuario x
                      WHERE x.sequencial_regiao_venda = v.sequencial_regiao_venda AND x.usuario = u);
INSERT INTO mirvo_ven.categoria_pedido_representante (sequencial_categoria_pedido, codigo_representante, "default")
  SELECT c.sequencial_categoria_pedido, r.codigo_representante,
         (c.sequencial_categoria_pedido = CASE WHEN r.codigo_representante IN (91, 92, 93) THEN 91 ELSE 1 END)::int
    FROM mirvo_ven.categoria_pedido c, mirvo_fin.representante r
   WHERE c.ativa = 'S'
     AND NOT EXISTS (SELECT 1 FROM mirvo_ven.categoria_pedido_representante x
                      WHERE x.sequencial_categoria_pedido = c.sequencial_categoria_pedido
                        AND x.codigo_representante = r.codigo_representante);
INSERT INTO mirvo_fin.especie_cobranca_repres (codigo_representante, id_especie_cobranca, pedido_minimo)
  SELECT r.codigo_representante, e.id_especie_cobranca, 0
    FROM mirvo_fin.representante r, mirvo_fin.especie_cobranca e
   WHERE NOT EXISTS (SELECT 1 FROM mirvo_fin.especie_cobranca_repres x
                      WHERE x.codigo_representante = r.codigo_representante
                        AND x.id_especie_cobranca = e.id_especie_cobranca);

-- Conditions: their instalments, and every condition allowed for every customer situation.
INSERT INTO mirvo_ven.parcela_condicao (sequencial_condicao_pagamento, parcela, dias)
  SELECT c.sequencial_condicao_pagamento, 1,
         CASE c.codigo_condicao_pagamento WHEN 'AV' THEN 0 ELSE coalesce(nullif(regexp_replace(
           c.codigo_condicao_pagamento, '[^0-9]', '', 'g'), '')::int, 0) END
    FROM mirvo_ven.condicao_pagamento c
   WHERE NOT EXISTS (SELECT 1 FROM mirvo_ven.parcela_condicao x
                      WHERE x.sequencial_condicao_pagamento = c.sequencial_condicao_pagamento);
INSERT INTO mirvo_fin.condicao_situacao (sequencial_condicao_pagamento, sequencial_situacao_cliente, codigo_empresa, principal)
  SELECT c.sequencial_condicao_pagamento, s.sequencial_situacao_cliente, NULL,
         (c.sequencial_condicao_pagamento = 2)::int
    FROM mirvo_ven.condicao_pagamento c, mirvo_fin.situacao_cliente s
   WHERE NOT EXISTS (SELECT 1 FROM mirvo_fin.condicao_situacao x
                      WHERE x.sequencial_condicao_pagamento = c.sequencial_condicao_pagamento
                        AND x.sequencial_situacao_cliente = s.sequencial_situacao_cliente);

-- Price tables: each customer buys from its company's table (the first one its default).
UPDATE mirvo_ven.tabela_preco SET tipo_preco = 'UN' WHERE tipo_preco IS NULL;
INSERT INTO mirvo_fin.cliente_tabela_preco (codigo_cliente, sequencial_tabela_preco, padrao)
  SELECT c.codigo_cliente, t.sequencial_tabela_preco, (t.sequencial_tabela_preco = 1)::int
    FROM mirvo_fin.cliente c, mirvo_ven.tabela_preco t
   WHERE t.sequencial_tabela_preco IN (1, 2)
     AND NOT EXISTS (SELECT 1 FROM mirvo_fin.cliente_tabela_preco x
                      WHERE x.codigo_cliente = c.codigo_cliente
                        AND x.sequencial_tabela_preco = t.sequencial_tabela_preco);

-- Products carry their names; box lines not yet shipped have no weight.
UPDATE mirvo_ven.produto SET nome = descricao WHERE nome IS NULL;
UPDATE mirvo_ven.item_pedido SET quantidade_peso = NULL, tipo_unidade_medida = 'U'
 WHERE sequencial_item_pedido % 9 = 0 AND coalesce(expedido, 0) = 0 AND sequencial_item_pedido < 7000000;

-- Sales staff may change, approve and reopen orders; the credit box shows the request button.
UPDATE mirvo_rh.funcionario SET alterar_pedidos = '1', altera_pedido_aprovado = '1', permite_reabrir_pedido = 1,
       visualizar_regioes = '1'
 WHERE username IN ('ADMIN', 'SUPERVISOR', 'GERENTE', 'VENDEDOR');

-- The order to try the editor on: open, today, company 1, customer 1 of representative 1.
INSERT INTO mirvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, codigo_representante,
                              sequencial_tabela_preco, sequencial_condicao_pagamento, sequencial_categoria_pedido,
                              id_especie_cobranca, situacao, fechado, sequencial_regiao_venda, data_emissao,
                              data_entrega, usuario_digitacao, situacao_sintegra, mercado, data_criacao,
                              usuario_criacao, pedido_cliente)
  SELECT 600001, 600001, 1, c.codigo_cliente, 1, 1, 2, 1, 1, 'A', 0, c.sequencial_regiao_venda, current_date,
         current_date + 2, 'ADMIN', 'H', 'I', current_date + time '08:30', 'ADMIN', 'PC-1001'
    FROM mirvo_fin.cliente c WHERE c.codigo_cliente = 1
  ON CONFLICT DO NOTHING;
INSERT INTO mirvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade,
                                   quantidade_peso, valor_unitario, embalagem, tipo_unidade_medida, expedido,
                                   quantidade_expedido)
  VALUES (6000011, 600001, 1, 120, 120, 34.9, 'C', 'P', 0, 0),
         (6000012, 600001, 2, 8, NULL, 215.5, 'C', 'U', 0, 0)
  ON CONFLICT DO NOTHING;

-- Deliveries up to a week ahead.
UPDATE mirvo_ven.parametros SET dias_maximo_entrega = 7, tipo_dias_maximo_entrega = 'C'
 WHERE dias_maximo_entrega IS NULL;

-- The demo's own categories do without the registry lookup (no registry server behind the demo);
-- the load-list categories say so themselves.
UPDATE mirvo_ven.categoria_pedido SET consulta_sit_cliente_sefaz = 0
 WHERE sequencial_categoria_pedido IN (1, 2, 3, 4) AND consulta_sit_cliente_sefaz IS NULL;
