-- Demo load lists: closed orders of today ready to go into a truck, in two sales regions and
-- two sales teams, of company 1 (plain load lists) and company 2 (with loading order, and two
-- orders of a category with another cost object); one Marchant representative who buys for
-- himself (two orders of company 1); unsent lists of ADMIN (one already sent to the
-- route planner, one with an order served from batches); a bulletin that asks for re-invoicing.
-- :demo_scale multiplies the generated candidates (2 * scale per company; 1,000 at scale 500).
-- Orders 700001 onwards, items 7000001 onwards, lists 7001 onwards.

-- The order list offers "Gerar Romaneio" and every demo user may start a load list; only GERENTE
-- may change a list already sent to the route planner (ADMIN sees the lock on list 7001).
UPDATE mirvo.config_mirvo SET gerar_romaneio_pedido = '1';
UPDATE mirvo_rh.funcionario SET permite_gerar_rom_tela_pedido = '1', libera_pedido_sem_sintegra = '1',
       permite_cliente_dev_romaneio = CASE WHEN username IN ('SUPERVISOR', 'GERENTE') THEN '1' END;
UPDATE mirvo_rh.funcionario SET permite_alterar_rom_integrado = '1' WHERE username = 'GERENTE';
UPDATE mirvo_rh.funcionario SET alterar_pedidos = '1' WHERE username IN ('ADMIN', 'SUPERVISOR', 'GERENTE');
UPDATE mirvo_ven.parametros SET utiliza_ordem_carregamento = 0, utiliza_ordem_entrega = 1, frete_padrao = 1,
       filtro_digitacao_pedido = 'R', layout_exportacao_dados = 2, validar_tipo_frete_romaneio = 1
 WHERE codigo_empresa = 1;
UPDATE mirvo_ven.parametros SET utiliza_ordem_carregamento = 1, utiliza_ordem_entrega = 0, frete_padrao = 1,
       filtro_digitacao_pedido = 'E'
 WHERE codigo_empresa = 2;

-- Who the demo load lists are for.
INSERT INTO mirvo_fin.situacao_cliente (sequencial_situacao_cliente, descricao)
  VALUES (91, 'NORMAL') ON CONFLICT DO NOTHING;
INSERT INTO mirvo_fin.especie_cobranca (id_especie_cobranca, descricao, tipo)
  VALUES (91, 'BOLETO BANCARIO', 'CO') ON CONFLICT DO NOTHING;
INSERT INTO mirvo_ven.categoria_pedido (sequencial_categoria_pedido, descricao, ativa, consulta_sit_cliente_sefaz,
                                        codigo_objeto_custo)
  VALUES (91, 'VENDA CARGA FECHADA', 'S', 0, NULL), (92, 'VENDA CARGA EXPORTACAO', 'S', 0, 2)
  ON CONFLICT DO NOTHING;
INSERT INTO mirvo_fin.tipo_comissao (id_tipo_comissao, descricao, composicao)
  VALUES (91, 'PADRAO', 'S'), (92, 'SOBRE PRECO', 'O'), (93, 'REPASSE', 'R') ON CONFLICT DO NOTHING;
INSERT INTO mirvo_ven.equipe_venda (id_equipe_venda, codigo_equipe_venda, descricao)
  VALUES (91, 'NORTE', 'EQUIPE NORTE'), (92, 'SUL', 'EQUIPE SUL') ON CONFLICT DO NOTHING;
INSERT INTO mirvo_ven.equipe_venda_usuario (id_equipe_venda, username, visualiza_pedido_equipe)
  SELECT e, u, 1 FROM unnest(ARRAY[91, 92]) e, unnest(ARRAY['ADMIN', 'SUPERVISOR', 'GERENTE']) u;
INSERT INTO mirvo_fin.regiao_usuario (sequencial_regiao_venda, usuario)
  SELECT r, u FROM unnest(ARRAY[1, 2]) r, unnest(ARRAY['ADMIN', 'SUPERVISOR', 'GERENTE']) u
   WHERE NOT EXISTS (SELECT 1 FROM mirvo_fin.regiao_usuario x WHERE x.sequencial_regiao_venda = r AND x.usuario = u);
UPDATE mirvo_ven.produto SET peso_bruto = round(coalesce(peso_liquido, 1) * 1.04, 3) WHERE peso_bruto IS NULL;

-- Twelve customers (entity, address) and their delivery places; customer 90012 is the Marchant.
INSERT INTO mirvo_ven.entidade (id_entidade, codigo_entidade, nome, fantasia, ativa, cep, cpf_cnpj, bairro)
  SELECT 90000 + c, 90000 + c,
         (ARRAY['FRIGORIFICO BOA CARNE','SUPERMERCADO ESTRELA','ACOUGUE DO ZE','CASA DE CARNES PAMPA',
                'ATACADAO CENTRO OESTE','CHURRASCARIA GAUCHA','MERCADO SAO JORGE','EMPORIO DAS CARNES',
                'RESTAURANTE SABOR','HIPERMERCADO TOTAL','ACOUGUE PRIMAVERA','MARCHANT BOI GORDO'])[c] || ' LTDA',
         (ARRAY['BOA CARNE','ESTRELA','ACOUGUE DO ZE','PAMPA','ATACADAO CO','GAUCHA','SAO JORGE','EMPORIO',
                'SABOR','TOTAL','PRIMAVERA','BOI GORDO'])[c],
         'S', (ARRAY['74000000','01001000','79002000','80010000'])[1 + c % 4], lpad((33000000 + c)::text, 8, '0') || '000199',
         (ARRAY['CENTRO','SETOR SUL','JARDIM AMERICA','VILA NOVA'])[1 + c % 4]
    FROM generate_series(1, 12) c
  ON CONFLICT DO NOTHING;
INSERT INTO mirvo_fin.cliente (codigo_cliente, id_entidade, razao_social, nome_fantazia, cgc, tipo_pessoa, uf,
                               sequencial_regiao_venda, sequencial_situacao_cliente, endereco, numero, bairro,
                               cidade, cep, limite_credito)
  SELECT 90000 + c, 90000 + c, e.nome, e.fantasia, e.cpf_cnpj, 'J', (ARRAY['GO','SP','MS','PR'])[1 + c % 4],
         1 + c % 2, 91,
         (ARRAY['RUA DO COMERCIO','AVENIDA GOIAS','RUA 7 DE SETEMBRO','AVENIDA BRASIL'])[1 + c % 4],
         (100 + c * 7)::text, e.bairro,
         (ARRAY['GOIANIA','SAO PAULO','CAMPO GRANDE','CURITIBA'])[1 + c % 4], e.cep, 500000
    FROM generate_series(1, 12) c
    JOIN mirvo_ven.entidade e ON e.id_entidade = 90000 + c
  ON CONFLICT DO NOTHING;
INSERT INTO mirvo_fin.local_entrega (sequencial_local_entrega, codigo_cliente, endereco, numero, bairro, cidade)
  VALUES (90001, 90001, 'RODOVIA GO 060 KM 4', 'S/N', 'DISTRITO INDUSTRIAL', 'TRINDADE'),
         (90002, 90005, 'AVENIDA DAS INDUSTRIAS', '1500', 'POLO EMPRESARIAL', 'APARECIDA DE GOIANIA')
  ON CONFLICT DO NOTHING;
INSERT INTO mirvo_fin.representante (codigo_representante, id_entidade, nome_fantasia, razao_social,
                                     id_tipo_comissao)
  VALUES (91, NULL, 'VENDAS NORTE', 'VENDAS NORTE REPRESENTACOES LTDA', 91),
         (92, NULL, 'VENDAS SUL', 'VENDAS SUL REPRESENTACOES LTDA', 92),
         (93, 90012, 'BOI GORDO', 'MARCHANT BOI GORDO LTDA', 93)
  ON CONFLICT DO NOTHING;
INSERT INTO mirvo_fin.especie_cobranca_repres (codigo_representante, id_especie_cobranca, pedido_minimo)
  SELECT r, 91, 0 FROM unnest(ARRAY[91, 92, 93]) r;

-- The fixed orders (two per customer, today, closed), then 2 * scale generated ones per company.
-- Company 2 works by sales team, company 1 by region (its orders carry no team, as its save leaves
-- them).
CREATE TEMP TABLE demo_rom_pedido AS
  SELECT 700000 + n AS pedido, 1 + (n > 20)::int AS empresa,
         90000 + CASE WHEN n IN (19, 20) THEN 12 ELSE 1 + (n - 1) % 11 END AS cliente,
         CASE WHEN n IN (19, 20) THEN 93 ELSE 91 + n % 2 END AS representante,
         CASE WHEN n IN (19, 20) THEN 1 ELSE 1 + n % 2 END AS regiao,
         CASE WHEN n IN (19, 20) THEN 91 ELSE 91 + n % 2 END AS equipe,
         CASE WHEN n IN (25, 26) THEN 92 ELSE 91 END AS categoria,
         CASE WHEN n IN (7, 21, 28) THEN 2 END AS modalidade,
         CASE WHEN n % 3 = 0 THEN 'F' ELSE 'C' END AS frete,
         CASE WHEN n IN (1, 5) THEN 90000 + n END AS local_entrega
    FROM generate_series(1, 30) n
  UNION ALL
  SELECT 700100 + n, 1 + n % 2, 90000 + 1 + n % 11, 91 + n % 2, 1 + (n / 2) % 2, 91 + (n / 2) % 2, 91, NULL,
         'C', NULL
    FROM generate_series(1, 4 * :demo_scale) n;

INSERT INTO mirvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, codigo_representante,
                              sequencial_tabela_preco, sequencial_condicao_pagamento, sequencial_categoria_pedido,
                              id_especie_cobranca, situacao, fechado, sequencial_regiao_venda, id_equipe_venda,
                              data_emissao, data_entrega, usuario_digitacao, situacao_sintegra, ordem_carregamento,
                              codigo_modalidade_frete, tipo_frete, sequencial_local_entrega, mercado)
  SELECT d.pedido, d.pedido, d.empresa, d.cliente, d.representante, d.empresa, 1 + d.pedido % 4,
         d.categoria, 91, 'A', 1, d.regiao, CASE WHEN d.empresa = 2 THEN d.equipe END, current_date,
         current_date + CASE WHEN d.representante = 93 THEN 1 ELSE 1 + d.pedido % 3 END,
         CASE WHEN d.pedido % 2 = 0 THEN 'ADMIN' ELSE 'VENDEDOR' END, 'H', 0, d.modalidade, d.frete,
         d.local_entrega, 'I'
    FROM demo_rom_pedido d
  ON CONFLICT DO NOTHING;

-- Three items per order: two sold by weight, one by the box.
INSERT INTO mirvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade,
                                   quantidade_peso, valor_unitario, embalagem, tipo_unidade_medida)
  SELECT 7000000 + (d.pedido - 700000) * 3 + i, d.pedido, 1 + (d.pedido + i * 7) % 30,
         CASE WHEN i = 3 THEN 4 + d.pedido % 6 ELSE 80 + (d.pedido * 13 + i * 17) % 400 END,
         CASE WHEN i = 3 THEN NULL ELSE 80 + (d.pedido * 13 + i * 17) % 400 END,
         CASE WHEN i = 3 THEN 180 + d.pedido % 40 ELSE 24.9 + (d.pedido + i) % 12 END,
         'C', CASE WHEN i = 3 THEN 'U' ELSE 'P' END
    FROM demo_rom_pedido d, generate_series(1, 3) i
  ON CONFLICT DO NOTHING;

-- Unsent lists of ADMIN: 7001 went to the route planner (locked for ADMIN), 7002 has an order
-- served from batches (its remove buttons stay off); 7003 was sent yesterday.
INSERT INTO mirvo_ven.romaneio (sequencial_romaneio, codigo_empresa, data, data_saida, sequencial_regiao_venda,
                                usuario_visto, codigo_modalidade_frete, expedido, observacoes)
  VALUES (7001, 1, current_date, current_date, 2, 'ADMIN', '1', 0, NULL),
         (7002, 1, current_date, current_date, 1, 'ADMIN', '1', 0, NULL),
         (7003, 1, current_date - 1, current_date - 1, 1, 'ADMIN', '1', 1, 'CARREGADO NA DOCA 2')
  ON CONFLICT DO NOTHING;
UPDATE mirvo_ven.pedido p SET sequencial_romaneio = v.romaneio, ordem_carregamento = v.ordem,
       usuario_inclusao_romaneio = 'ADMIN', data_inclusao_romaneio = current_date
  FROM (VALUES (700011, 7001, 1), (700013, 7001, 2), (700012, 7002, 1), (700014, 7002, 2), (700016, 7002, 3),
               (700018, 7003, 1)) v(pedido, romaneio, ordem)
 WHERE p.sequencial_pedido = v.pedido;
INSERT INTO mirvo_ven.pedido_integracao (id_pedido_integracao, sequencial_pedido, situacao_integracao)
  VALUES (90001, 700011, 'E') ON CONFLICT DO NOTHING;
INSERT INTO mirvo_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido)
  VALUES (7000001, 7000000 + 14 * 3 + 1) ON CONFLICT DO NOTHING;
SELECT setval('mirvo_ven.sq_romaneio', greatest(7100, (SELECT last_value FROM mirvo_ven.sq_romaneio)));

-- A bulletin of returned goods that asks for re-invoicing.
INSERT INTO mirvo_ven.boletim_ocorrencia_dev (id_boletim_ocorrencia_dev, codigo_empresa, codigo_cliente, data,
                                              refaturamento, pendente_refaturamento)
  VALUES (1, 1, 90003, current_date - 2, 1, 1) ON CONFLICT DO NOTHING;

DROP TABLE demo_rom_pedido;
