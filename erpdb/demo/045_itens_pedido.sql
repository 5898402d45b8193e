-- Demo order lines: every product priced on every demo table (the price package answers from
-- these prices), the products' materials and units, the representatives' product line, and one
-- open order of 300 lines (order 880001) for trying large orders.
INSERT INTO mirvo_mat.unidade_medida (codigo_unidade_medida, descricao)
  VALUES ('KG', 'QUILOGRAMA'), ('CX', 'CAIXA'), ('UN', 'UNIDADE') ON CONFLICT DO NOTHING;
INSERT INTO mirvo_mat.material (codigo_material, descricao, tipo_material)
  SELECT 5000 + p, 'MATERIAL ' || p, 'P' FROM generate_series(1, 30) p ON CONFLICT DO NOTHING;
UPDATE mirvo_ven.produto SET codigo_material = coalesce(codigo_material, 5000 + sequencial_produto),
                             sequencial_linha = coalesce(sequencial_linha, 1),
                             nome = coalesce(nome, descricao)
 WHERE sequencial_produto BETWEEN 1 AND 30;
-- Portioned cuts are sold by weight and shipped by hand.
UPDATE mirvo_ven.produto SET tipo_unidade_expedicao = 'P', forma_expedicao_padrao = 'B'
 WHERE sequencial_produto BETWEEN 21 AND 30;
INSERT INTO mirvo_ven.linha_representante (sequencial_linha, codigo_representante)
  SELECT 1, r.codigo_representante FROM mirvo_fin.representante r
   WHERE NOT EXISTS (SELECT 1 FROM mirvo_ven.linha_representante l
                      WHERE l.sequencial_linha = 1 AND l.codigo_representante = r.codigo_representante);
INSERT INTO mirvo_ven.item_preco (sequencial_tabela_preco, sequencial_produto, valor)
  SELECT t, p, 29.9 + (p % 15)
    FROM generate_series(1, 4) t, generate_series(1, 30) p
   WHERE NOT EXISTS (SELECT 1 FROM mirvo_ven.item_preco i WHERE i.sequencial_tabela_preco = t AND i.sequencial_produto = p);
-- Table 1 proposes its prices (a fixed-price table), with a promotional price and a ceiling.
INSERT INTO mirvo_ven.tipo_tabela (id_tipo_tabela, permitir_alterar_preco) VALUES (1, 0)
  ON CONFLICT DO NOTHING;
UPDATE mirvo_ven.tabela_preco SET id_tipo_tabela = 1 WHERE sequencial_tabela_preco = 1;
INSERT INTO mirvo_ven.ppl_tabela_preco_fixture (sequencial_tabela_preco, sequencial_produto, preco_tabela, preco_minimo,
                                                preco_minimo_tabela, preco_maximo, preco_promocao)
  VALUES (1, 1, 31.9, 30.9, 30.9, 45, 30.9), (1, 2, 32.9, 31.9, 31.9, 40, 0);

-- The large order: open, of today, typed by ADMIN for customer 1 of representative 1 (as the
-- header editor's demo order, so that it saves as it stands).
INSERT INTO mirvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, codigo_representante,
                              sequencial_tabela_preco, sequencial_condicao_pagamento, sequencial_categoria_pedido,
                              id_especie_cobranca, situacao, fechado, data_emissao, data_entrega,
                              usuario_digitacao, situacao_sintegra, mercado, data_criacao, usuario_criacao)
  VALUES (880001, 880001, 1, 1, 1, 1, 2, 1, 1, 'A', 0, current_date, current_date + 2, 'ADMIN', 'H', 'I',
          current_date + time '08:00', 'ADMIN')
  ON CONFLICT DO NOTHING;
INSERT INTO mirvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade,
                                   quantidade_original, valor_unitario, valor_unitario_tabela, tipo_unidade_medida,
                                   modo_embarque, expedido, quantidade_expedido, quantidade_peso)
  SELECT 88000000 + i, 880001, 1 + (i - 1) % 30, 10 + i % 40, 10 + i % 40, 29.9 + ((1 + (i - 1) % 30) % 15),
         29.9 + ((1 + (i - 1) % 30) % 15), 'P', 'L', 0, 0, 0
    FROM generate_series(1, 300) i
  ON CONFLICT DO NOTHING;

-- New lines take keys above every demo line.
SELECT setval('mirvo_ven.sq_item_pedido',
              greatest((SELECT last_value FROM mirvo_ven.sq_item_pedido),
                       (SELECT max(sequencial_item_pedido)::bigint FROM mirvo_ven.item_pedido) + 1));

-- Bonus orders sell from the day's sales quota: their item editor shows the quota box.
UPDATE mirvo_ven.categoria_pedido SET utiliza_cota_estoque = 1 WHERE sequencial_categoria_pedido = 2;
