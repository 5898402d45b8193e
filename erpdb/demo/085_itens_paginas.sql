-- The item editor's pages on the demo: every user sees the shipping-criterion page; the FIFO
-- campaign is offered on table 1 to the demo representatives at a campaign price; the export
-- category is an indirect export with an order to try it and inbound invoices with balance;
-- cold rooms (one closed to sale, one the separation room) with pallets and boxes of product 1.
UPDATE mirvo_rh.funcionario SET visualiza_criterio_expedicao = 1;

INSERT INTO mirvo_ven.campanha_fifo_tabela_preco (id_campanha_fifo, sequencial_tabela_preco) VALUES (1, 1);
INSERT INTO mirvo_ven.campanha_fifo_representante (id_campanha_fifo, codigo_representante)
  SELECT 1, r FROM generate_series(1, 10) r;
INSERT INTO mirvo_ven.ppl_tabela_preco_fixture (sequencial_tabela_preco, sequencial_produto, id_campanha_fifo,
                                                preco_tabela, preco_minimo, preco_minimo_tabela, preco_fifo)
  SELECT 1, i.sequencial_produto, 1, i.valor, round(i.valor * 0.95, 2), round(i.valor * 0.95, 2), round(i.valor * 0.95, 2)
    FROM mirvo_ven.item_preco i
   WHERE i.sequencial_tabela_preco = 1 AND i.sequencial_produto BETWEEN 1 AND 5;

UPDATE mirvo.config_mirvo SET utiliza_exportacao = '0';
UPDATE mirvo_ven.categoria_pedido SET sub_operacao = 'EXP', venda_exportacao_indireta = 1
 WHERE sequencial_categoria_pedido = 3;
INSERT INTO mirvo_mat.fornecedor (codigo_fornecedor, razao_social) VALUES (7001, 'FRIGORIFICO PARCEIRO LTDA')
  ON CONFLICT DO NOTHING;
INSERT INTO mirvo_mat.nota_entrada (sequencial_nota_entrada, nota_entrada, especie, serie, data_entrada,
                                   codigo_fornecedor, codigo_empresa)
  VALUES (7001, 15001, 'NFE', '1', current_date - 20, 7001, 1), (7002, 15002, 'NFE', '1', current_date - 12, 7001, 1)
  ON CONFLICT DO NOTHING;
INSERT INTO mirvo_mat.item_entrada (sequencial_nota_entrada, codigo_material, quantidade, codigo_unidade_medida,
                                   codigo_natureza_operacao)
  SELECT n, p.codigo_material, q, 'KG', 1501
    FROM mirvo_ven.produto p, (VALUES (7001, 500), (7002, 250)) v(n, q)
   WHERE p.sequencial_produto = 1;

-- The export order: open, of today, one line of product 1 shipped by hand.
INSERT INTO mirvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, codigo_representante,
                              sequencial_tabela_preco, sequencial_condicao_pagamento, sequencial_categoria_pedido,
                              id_especie_cobranca, situacao, fechado, data_emissao, data_entrega,
                              usuario_digitacao, situacao_sintegra, mercado, data_criacao, usuario_criacao)
  VALUES (880020, 880020, 1, 1, 1, 1, 2, 3, 1, 'A', 0, current_date, current_date + 2, 'ADMIN', 'H', 'E',
          current_date + time '08:30', 'ADMIN')
  ON CONFLICT DO NOTHING;
INSERT INTO mirvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade,
                                   quantidade_original, valor_unitario, valor_unitario_tabela, tipo_unidade_medida,
                                   modo_embarque, expedido, quantidade_expedido, quantidade_peso)
  SELECT 88009001, 880020, 1, 300, 300, i.valor, i.valor, 'P', 'B', 0, 0, 0
    FROM mirvo_ven.item_preco i WHERE i.sequencial_tabela_preco = 1 AND i.sequencial_produto = 1
  ON CONFLICT DO NOTHING;
INSERT INTO mirvo_ven.item_pedido_exportacao (id_item_pedido_exportacao, sequencial_item_pedido,
                                             sequencial_nota_entrada, codigo_material, quantidade_exportada, numero_re)
  SELECT nextval('mirvo_ven.sq_item_pedido_exportacao'), 88009001, 7001, p.codigo_material, 300, '26/0012345-001'
    FROM mirvo_ven.produto p WHERE p.sequencial_produto = 1;

-- Rooms of warehouse 10 (company 1): 1 open to sale, 2 closed to sale, 3 the separation room.
UPDATE mirvo_ven.parametros SET id_camara_separacao = 3 WHERE codigo_empresa = 1;
INSERT INTO mirvo_mat.camara (id_camara, codigo_camara, descricao, codigo_almoxarifado, nao_disponivel_venda) VALUES
  (1, 1, 'CAMARA 01 - RESFRIADOS', 10, 0), (2, 2, 'CAMARA 02 - BLOQUEADA', 10, 1), (3, 3, 'EXPEDICAO', 10, 0)
  ON CONFLICT DO NOTHING;
INSERT INTO mirvo_mat.endereco_almoxarifado (id_endereco_almoxarifado, descricao, id_camara) VALUES
  (101, 'RUA A - 01', 1), (102, 'RUA A - 02', 1), (103, 'RUA B - 01', 1), (201, 'RUA C - 01', 2), (301, 'DOCA 1', 3)
  ON CONFLICT DO NOTHING;
-- Six pallets of eight boxes of product 1, produced three to eight days ago; pallet 70005 stands
-- in the closed room and 70006 in the separation room, so they are not offered.
INSERT INTO mirvo_pcp.pallet (id_pallet, situacao, id_endereco_almoxarifado) VALUES
  (70001, 'C', 101), (70002, 'C', 101), (70003, 'I', 102), (70004, 'C', 103), (70005, 'C', 201), (70006, 'C', 301)
  ON CONFLICT DO NOTHING;
INSERT INTO mirvo_pcp.lote_entrada (id_lote_entrada, sequencial_produto, numero_caixa, quantidade, data_producao,
                                   data_validade, expedido, cancelado, id_pallet)
  SELECT 9000000 + (pl - 70000) * 100 + b, 1, 500000 + (pl - 70000) * 100 + b, 1,
         date_trunc('day', now()) - ((pl - 69998) || ' days')::interval,
         date_trunc('day', now()) + ((60 - (pl - 70000)) || ' days')::interval, 0, 0, pl
    FROM generate_series(70001, 70006) pl, generate_series(1, 8) b
  ON CONFLICT DO NOTHING;

-- Market destinations for lines of CCO products: one open, one retired.
INSERT INTO mirvo_pec.destino_abate (id_destino_abate, descricao, sigla, ativo)
VALUES (1, 'MERCADO INTERNO', 'MI', 1), (2, 'UNIÃO EUROPEIA', 'UE', 0)
ON CONFLICT DO NOTHING;
