-- Demo load lists that print: orders with invoices, invoice items, entry batches and product
-- compositions for every certificate and transit-guide layout. :demo_scale multiplies the big
-- load list (200 orders at scale 1).
--   load list 101  three customers in three cities (edible products)       -> "DIVERSOS"
--   load list 102  inedible products only
--   load list 103  two orders, one of them without an invoice
--   load list 104  one order of 25 products: the pages break
--   load list 105  three invoices of two orders, a product printed as its components
--   load list 106  eight edible products and one inedible
--   load list 200  200 * scale orders of three products, each item served from two batches
-- Orders 800001 onwards, invoices 850001 onwards, order items 9000001 onwards.

-- The companies' plants and addresses.
UPDATE mirvo_fis.empresa e
   SET sif = coalesce(e.sif, v.sif), cidade = coalesce(e.cidade, v.cidade), uf = coalesce(e.uf, v.uf),
       endereco = coalesce(e.endereco, v.endereco), numero = coalesce(e.numero, v.numero)
  FROM (VALUES (1, 1234, 'CAMPO GRANDE', 'MS', 'RODOVIA BR 163 KM 12', 'S/N'),
               (2, 2146, 'ARAGUAINA', 'TO', 'AVENIDA NORTE', '1500'),
               (3, 3381, 'RIO VERDE', 'GO', 'DISTRITO INDUSTRIAL', '200')) v(empresa, sif, cidade, uf, endereco, numero)
 WHERE e.codigo_empresa = v.empresa;

-- Where the demo customers live (the sales demo gives only the state).
UPDATE mirvo_fin.cliente c
   SET cidade = coalesce(c.cidade, (ARRAY['GOIANIA','SAO PAULO','BELO HORIZONTE','CURITIBA','SALVADOR'])[1 + c.codigo_cliente % 5]),
       endereco = coalesce(c.endereco, 'RUA DO COMERCIO'),
       numero = coalesce(c.numero, (100 + c.codigo_cliente)::text)
 WHERE c.cidade IS NULL;

-- Certificate data of the products: the demo cuts are edible; three by-products are not; one
-- barbecue kit prints as its three components.
UPDATE mirvo_ven.produto
   SET comestivel = coalesce(comestivel, 1),
       descricao_certificado = coalesce(descricao_certificado, 'CARNE BOVINA ' || descricao),
       descricao_faturamento = coalesce(descricao_faturamento, descricao),
       especie_volume = coalesce(especie_volume, 'CAIXAS'),
       sif = coalesce(sif, 1234)
 WHERE sequencial_produto <= 30;
INSERT INTO mirvo_ven.produto (sequencial_produto, codigo_produto, descricao, descricao_certificado,
                               descricao_faturamento, comestivel, especie_volume, sif, peso_liquido,
                               codigo_unidade_peso, codigo_unidade_medida)
VALUES (901, 1901, 'SEBO BOVINO INDUSTRIAL', 'SEBO BOVINO INDUSTRIAL', 'SEBO BOVINO', 0, 'TAMBORES', 1234, 180, 'KG', 'TB'),
       (902, 1902, 'FARINHA DE CARNE E OSSO', 'FARINHA DE CARNE E OSSO', 'FARINHA DE CARNE', 0, 'SACOS', 1234, 50, 'KG', 'SC'),
       (903, 1903, 'COURO BOVINO SALGADO', 'COURO BOVINO SALGADO', 'COURO SALGADO', 0, 'FARDOS', 1234, 30, 'KG', 'FD'),
       (904, 1904, 'KIT CHURRASCO', NULL, 'KIT CHURRASCO 10 KG', 1, 'CAIXAS', 1234, 10, 'KG', 'CX')
ON CONFLICT DO NOTHING;
INSERT INTO mirvo_ven.composicao_certificado (sequencial_produto, descricao, quantidade, percentual)
VALUES (904, 'CARNE BOVINA PICANHA RESFRIADA', 1, 40),
       (904, 'CARNE BOVINA FRALDINHA RESFRIADA', 1, 35),
       (904, 'LINGUICA TOSCANA', 1, 25);

DO $$
BEGIN
  IF to_regclass('mirvo_fro.equipamento') IS NOT NULL THEN
    INSERT INTO mirvo_fro.equipamento (codigo_equipamento, descricao)
    VALUES (701, 'CARRETA FRIGORIFICA'), (702, 'TRUCK BAU REFRIGERADO') ON CONFLICT DO NOTHING;
  END IF;
END $$;
INSERT INTO mirvo_ven.data_faturamento_empresa (codigo_empresa, data_faturamento)
VALUES (1, timestamp '2026-12-15') ON CONFLICT DO NOTHING;

-- The load lists of company 1, each sealed on a truck.
INSERT INTO mirvo_ven.romaneio (sequencial_romaneio, codigo_empresa, data, data_saida, numero_lacre,
                                codigo_veiculo, placa_veiculo, placa_carreta, uf_placa)
SELECT r, 1, timestamp '2026-12-15', timestamp '2026-12-15 06:15' + (r % 7) * interval '1 hour',
       'LC-' || (40000 + r), 701 + r % 2, 'QAB' || lpad((1000 + r)::text, 4, '0'),
       CASE WHEN r % 2 = 0 THEN 'QCD' || lpad((2000 + r)::text, 4, '0') END, 'MS'
  FROM unnest(ARRAY[101, 102, 103, 104, 105, 106, 200]) r
ON CONFLICT DO NOTHING;

-- Orders: (order, load list, customer, observation on the certificate).
CREATE TEMP TABLE demo_cert_pedido (pedido numeric, romaneio numeric, cliente numeric, observacao text);
INSERT INTO demo_cert_pedido VALUES
  (800001, 101, 1, 'MANTER RESFRIADO ENTRE 0 E 4 GRAUS'), (800002, 101, 2, NULL), (800003, 101, 3, NULL),
  (800004, 102, 4, NULL),
  (800005, 103, 5, NULL), (800006, 103, 6, 'PEDIDO AGUARDANDO FATURAMENTO'),
  (800007, 104, 7, 'PRODUTOS PARA EXPORTACAO - CONFERIR LACRES NA DESCARGA'),
  (800008, 105, 8, NULL), (800009, 105, 9, NULL),
  (800010, 106, 10, NULL);
INSERT INTO demo_cert_pedido
SELECT 800100 + g, 200, 1 + g % (50 * :demo_scale), NULL FROM generate_series(1, 200 * :demo_scale) g;

INSERT INTO mirvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente,
                              sequencial_categoria_pedido, situacao, fechado, data_emissao,
                              data_entrega, sequencial_tabela_preco, sequencial_condicao_pagamento,
                              codigo_representante, mercado, usuario_digitacao, situacao_sintegra,
                              sequencial_romaneio, observacao_certificado)
SELECT d.pedido, d.pedido, 1, d.cliente, 1, 'F', 1, date '2026-12-14', date '2026-12-16', 1, 1,
       1 + d.pedido % 10, 'I', 'VENDEDOR', 'H', d.romaneio, d.observacao
  FROM demo_cert_pedido d
ON CONFLICT DO NOTHING;

-- Items: (order, product, quantity, weight, invoice of the order 1 or 2; 0 = not invoiced).
CREATE TEMP TABLE demo_cert_item (pedido numeric, produto numeric, quantidade numeric, peso numeric, nota int);
INSERT INTO demo_cert_item VALUES
  (800001, 1, 40, 820.5, 1), (800001, 2, 25, 512.25, 1), (800001, 3, 12, 240, 1),
  (800002, 4, 30, 615, 1), (800002, 5, 18, 369.9, 1),
  (800003, 6, 22, 451, 1), (800003, 1, 10, 205, 1),
  (800004, 901, 8, 1440, 1), (800004, 902, 40, 2000, 1),
  (800005, 7, 35, 717.5, 1), (800005, 8, 20, 410, 1),
  (800006, 9, 15, 307.5, 0),
  (800008, 904, 30, 300, 1), (800008, 10, 12, 246, 2), (800008, 11, 9, 184.5, 2),
  (800009, 12, 16, 328, 1),
  (800010, 13, 10, 205, 1), (800010, 14, 10, 205, 1), (800010, 15, 10, 205, 1), (800010, 16, 10, 205, 1),
  (800010, 17, 10, 205, 1), (800010, 18, 10, 205, 1), (800010, 19, 10, 205, 1), (800010, 20, 10, 205, 1),
  (800010, 903, 4, 120, 1);
INSERT INTO demo_cert_item SELECT 800007, p, 5 + p % 7, round((5 + p % 7) * 20.5, 3), 1 FROM generate_series(1, 25) p;
INSERT INTO demo_cert_item
SELECT d.pedido, 1 + (d.pedido::int * 3 + i * 7) % 30, 5 + (d.pedido::int + i) % 20,
       round(((5 + (d.pedido::int + i) % 20) * 20.5)::numeric, 3), 1
  FROM demo_cert_pedido d, generate_series(1, 3) i
 WHERE d.romaneio = 200;

INSERT INTO mirvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,
                                   quantidade, quantidade_peso, valor_unitario, embalagem, tipo_unidade_medida)
SELECT 9000000 + row_number() OVER (ORDER BY i.pedido, i.produto, i.nota), i.pedido, i.produto,
       i.quantidade, i.peso, 30 + i.produto % 15, 'C', 'P'
  FROM demo_cert_item i;

-- Invoices: one per order and invoice number, issued ('G').
INSERT INTO mirvo_mat.nota_saida (sequencial_nota_saida, nota_saida, sequencial_pedido, codigo_cliente,
                                  codigo_empresa, sequencial_romaneio, situacao, marca, data_emissao)
SELECT 850000 + row_number() OVER (ORDER BY n.pedido, n.nota), 70000 + row_number() OVER (ORDER BY n.pedido, n.nota),
       n.pedido, d.cliente, 1, d.romaneio, 'G', 'BOM CORTE', timestamp '2026-12-15'
  FROM (SELECT DISTINCT pedido, nota FROM demo_cert_item WHERE nota > 0) n
  JOIN demo_cert_pedido d ON d.pedido = n.pedido;
INSERT INTO mirvo_ven.item_saida_produto (sequencial_nota_saida, sequencial_produto, quantidade, peso)
SELECT ns.sequencial_nota_saida, i.produto, i.quantidade, i.peso
  FROM demo_cert_item i
  JOIN (SELECT sequencial_nota_saida, sequencial_pedido,
               row_number() OVER (PARTITION BY sequencial_pedido ORDER BY sequencial_nota_saida) nota
          FROM mirvo_mat.nota_saida WHERE sequencial_nota_saida > 850000) ns
    ON ns.sequencial_pedido = i.pedido AND ns.nota = i.nota;

-- Each invoiced item was served from two entry batches of the plant; the first item of order
-- 800001 also from a batch of another plant, which a print never stamps.
INSERT INTO mirvo_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido)
SELECT (ip.sequencial_item_pedido - 9000000) * 2 + k, ip.sequencial_item_pedido
  FROM mirvo_ven.item_pedido ip, generate_series(0, 1) k
 WHERE ip.sequencial_item_pedido > 9000000 AND ip.sequencial_pedido >= 800001;
INSERT INTO mirvo_pcp.lote_entrada (id_lote_entrada, id_item_pedido_lote, codigo_sif)
SELECT 9500000 + ipl.id_item_pedido_lote, ipl.id_item_pedido_lote,
       CASE WHEN ipl.id_item_pedido_lote = 3 THEN '2146' ELSE '1234' END
  FROM mirvo_ven.item_pedido_lote ipl
 WHERE ipl.sequencial_item_pedido > 9000000;

-- Items typed on the standalone certificate form.
INSERT INTO mirvo_ven.temp_certificado_avulsa (descricao, peso, volume, natureza)
VALUES ('CARNE BOVINA DESOSSADA RESFRIADA', 1250.5, 50, 'CAIXAS'),
       ('MIUDOS BOVINOS CONGELADOS', 480, 24, 'CAIXAS');

DROP TABLE demo_cert_item;
DROP TABLE demo_cert_pedido;
ANALYZE mirvo_mat.nota_saida, mirvo_ven.item_saida_produto, mirvo_ven.item_pedido,
        mirvo_ven.item_pedido_lote, mirvo_pcp.lote_entrada, mirvo_ven.pedido;
