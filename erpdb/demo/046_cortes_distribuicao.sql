-- Cuts and store distribution to try: customer 1 heads a chain of 52 stores (two of them
-- blocked); order 880010 is a copy of the 300-line order spread over 50 of them, and order
-- 880011 holds pending and discarded cuts of customer 1.
-- Customer 1 is the chain's head office: its own tax number as head-office number, so its
-- orders offer the "Distribuição Rede" switch.
UPDATE mirvo_fin.cliente SET cgc_matriz = cgc WHERE codigo_cliente = 1 AND cgc_matriz IS NULL;
INSERT INTO mirvo_fin.cliente (codigo_cliente, razao_social, nome_fantazia, cgc, cgc_matriz, tipo_pessoa, uf,
                               inscricao_estadual, sequencial_regiao_venda, limite_credito, endereco, numero,
                               bairro, cidade, cep)
  SELECT 9100 + n, 'REDE CLIENTE 1 LOJA ' || lpad(n::text, 2, '0') || ' LTDA', 'SUPERMERCADO FILIAL ' || n,
         lpad((20000000 + n)::text, 8, '0') || '0001' || lpad((n % 97)::text, 2, '0'),
         c.cgc, 'J', c.uf, lpad((200000000 + n)::text, 9, '0'), c.sequencial_regiao_venda, 20000,
         c.endereco, (1000 + n)::text, c.bairro, c.cidade, c.cep
    FROM mirvo_fin.cliente c, generate_series(1, 52) n
   WHERE c.codigo_cliente = 1
  ON CONFLICT DO NOTHING;
INSERT INTO mirvo_fin.historico_bloqueio_cliente (id_historico_bloqueio, codigo_cliente, data, motivo, tipo, usuario)
  VALUES (990001, 9151, current_date - 3, 'Títulos em atraso', 'B', 'ADMIN'),
         (990002, 9152, current_date - 1, 'Cadastro vencido', 'B', 'ADMIN')
  ON CONFLICT DO NOTHING;

INSERT INTO mirvo_ven.pedido
  SELECT (jsonb_populate_record(NULL::mirvo_ven.pedido, to_jsonb(p)
          || '{"sequencial_pedido": 880010, "numero_pedido": 880010, "distribuicao_rede": 1}'::jsonb)).*
    FROM mirvo_ven.pedido p WHERE p.sequencial_pedido = 880001
  ON CONFLICT DO NOTHING;
INSERT INTO mirvo_ven.item_pedido
  SELECT (jsonb_populate_record(NULL::mirvo_ven.item_pedido, to_jsonb(i)
          || jsonb_build_object('sequencial_pedido', 880010,
                                'sequencial_item_pedido', i.sequencial_item_pedido - 88000000 + 88100000))).*
    FROM mirvo_ven.item_pedido i WHERE i.sequencial_pedido = 880001
  ON CONFLICT DO NOTHING;
-- Every line spread over the 50 first stores: slot n holds store 9100 + n and a part of the line.
INSERT INTO mirvo_ven.pedido_distribuicao_rede
  SELECT (jsonb_populate_record(NULL::mirvo_ven.pedido_distribuicao_rede,
            jsonb_build_object('id_pedido_distribuicao_rede', i.sequencial_item_pedido,
                               'sequencial_item_pedido', i.sequencial_item_pedido)
            || (SELECT jsonb_object_agg('codigo_cliente_' || n, 9100 + n) FROM generate_series(1, 50) n)
            || (SELECT jsonb_object_agg('quantidade_' || n, CASE WHEN n <= 5 THEN 1 END) FROM generate_series(1, 50) n))).*
    FROM mirvo_ven.item_pedido i
   WHERE i.sequencial_pedido = 880010
     AND NOT EXISTS (SELECT 1 FROM mirvo_ven.pedido_distribuicao_rede d
                      WHERE d.sequencial_item_pedido = i.sequencial_item_pedido);

-- Cuts of customer 1: weight and unit lines cut on order 880011, one of them discarded.
INSERT INTO mirvo_ven.pedido
  SELECT (jsonb_populate_record(NULL::mirvo_ven.pedido, to_jsonb(p)
          || '{"sequencial_pedido": 880011, "numero_pedido": 880011}'::jsonb)).*
    FROM mirvo_ven.pedido p WHERE p.sequencial_pedido = 880001
  ON CONFLICT DO NOTHING;
INSERT INTO mirvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade,
                                   quantidade_original, quantidade_corte, quantidade_resgatada, peso_medio_estoque,
                                   valor_unitario, valor_unitario_tabela, tipo_unidade_medida, modo_embarque, expedido,
                                   quantidade_expedido, data_corte, usuario_corte, justificativa_corte,
                                   data_descarte, usuario_descarte)
  VALUES (88110001, 880011, 1, 30, 40, 10, 0, 2.5, 31.9, 31.9, 'P', 'L', 0, 0, current_date - 1 + time '09:10',
          'ADMIN', 'Falta de produção', NULL, NULL),
         (88110002, 880011, 2, 0, 12, 12, 0, 1.8, 32.9, 32.9, 'U', 'L', 1, 0, current_date - 1 + time '09:15',
          'ADMIN', 'Cliente reduziu o pedido', NULL, NULL),
         (88110003, 880011, 3, 15, 20, 5, 0, 2, 33.9, 33.9, 'U', 'L', 0, 0, current_date - 2 + time '14:00',
          'ADMIN', 'Avaria no estoque', NULL, NULL),
         (88110004, 880011, 4, 18, 20, 2, 0, 2, 34.9, 34.9, 'U', 'L', 0, 0, current_date - 5 + time '10:00',
          'ADMIN', 'Falta de produção', current_date - 4 + time '08:00', 'ADMIN')
  ON CONFLICT DO NOTHING;

SELECT setval('mirvo_ven.sq_item_pedido',
              greatest((SELECT last_value FROM mirvo_ven.sq_item_pedido),
                       (SELECT max(sequencial_item_pedido)::bigint FROM mirvo_ven.item_pedido) + 1));
SELECT setval('mirvo_ven.sq_pedido_distribuicao_rede',
              greatest((SELECT last_value FROM mirvo_ven.sq_pedido_distribuicao_rede),
                       (SELECT coalesce(max(id_pedido_distribuicao_rede), 0)::bigint
                          FROM mirvo_ven.pedido_distribuicao_rede) + 1));
