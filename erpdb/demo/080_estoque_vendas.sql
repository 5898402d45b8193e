-- Stock for sales: materials, families and lines of the demo products, warehouses, the stock
-- balance of companies 1 and 2 (company 2's own frozen cuts in its store), reservations of the
-- open orders, a FIFO campaign, quota prices and sectors, the automatic stock-update job.
INSERT INTO mirvo_mat.familia (codigo_familia, nome) VALUES
  (1, 'BOVINOS RESFRIADOS'), (2, 'BOVINOS CONGELADOS'), (3, 'PORCIONADOS')
  ON CONFLICT DO NOTHING;
INSERT INTO mirvo_ven.linha (sequencial_linha, codigo_linha, descricao) VALUES
  (1, 10, 'CORTES NOBRES'), (2, 20, 'CORTES DIANTEIRO'), (3, 30, 'CORTES TRASEIRO')
  ON CONFLICT DO NOTHING;
INSERT INTO mirvo_mat.almoxarifado (id_almoxarifado, codigo_almoxarifado, nome, descricao, codigo_empresa, ativo) VALUES
  (10, 10, 'CAMARA FRIA 1', 'CAMARA FRIA 1', 1, 1), (11, 11, 'CAMARA FRIA 2', 'CAMARA FRIA 2', 1, 1),
  (20, 20, 'ESTOCAGEM NORTE', 'ESTOCAGEM NORTE', 2, 1), (12, 12, 'CAMARA DESATIVADA', 'CAMARA DESATIVADA', 1, 0)
  ON CONFLICT DO NOTHING;

-- Every demo product has a material (the order-line demo gives products 1 to 30 theirs): stocked
-- materials of a family and a warehouse; products 1 to 30 are principal products with a line.
UPDATE mirvo_ven.produto SET codigo_material = coalesce(codigo_material, sequencial_produto);
INSERT INTO mirvo_mat.material (codigo_material, descricao, tipo_material)
  SELECT p.codigo_material, p.descricao, CASE WHEN p.sequencial_produto > 900 THEN 'S' ELSE 'P' END
    FROM mirvo_ven.produto p
  ON CONFLICT DO NOTHING;
UPDATE mirvo_mat.material m
   SET codigo_familia = 1 + (p.sequencial_produto::integer - 1) / 10 % 3,
       codigo_almoxarifado = CASE WHEN p.sequencial_produto % 10 IN (1, 2, 3, 7) THEN 10 ELSE 11 END,
       situacao = 'D'
  FROM mirvo_ven.produto p
 WHERE p.codigo_material = m.codigo_material AND p.sequencial_produto <= 30;
UPDATE mirvo_ven.produto
   SET principal = 1, quantidade_embalagem = coalesce(quantidade_embalagem, 1),
       sequencial_linha = CASE WHEN sequencial_produto % 10 IN (1, 2, 3, 7) THEN 1
                               WHEN sequencial_produto % 10 IN (4, 5, 6, 9) THEN 2 ELSE 3 END
 WHERE sequencial_produto <= 30;
-- Every representative sells every line of products.
INSERT INTO mirvo_ven.linha_representante (sequencial_linha, codigo_representante)
  SELECT l.sequencial_linha, r.codigo_representante FROM mirvo_ven.linha l, mirvo_fin.representante r
   WHERE NOT EXISTS (SELECT 1 FROM mirvo_ven.linha_representante x
                      WHERE x.sequencial_linha = l.sequencial_linha AND x.codigo_representante = r.codigo_representante);

-- :demo_scale adds stocked products beyond the thirty above, two per step of the scale (about
-- 10,000 at scale 5000, the volume of a real plant): each with its material of a family and a
-- warehouse, a line, a balance and a quota for today split over the regions of company 1. A
-- company's stock lives in its own warehouses: the odd products in company 1's cold rooms (10,
-- 11) with its balance, the even ones in company 2's store (20) with company 2's. Scale 1 adds
-- none.
INSERT INTO mirvo_ven.produto (sequencial_produto, codigo_produto, descricao, peso_liquido, codigo_unidade_peso,
                               codigo_unidade_medida, principal, codigo_material, sequencial_linha, quantidade_embalagem)
  SELECT 10000 + g, 100000 + g,
         (ARRAY['PICANHA','ALCATRA','CONTRA FILE','FRALDINHA','COSTELA','CUPIM','MAMINHA','PATINHO','ACEM','MUSCULO'])[1 + g % 10]
           || ' LOTE ' || g,
         1 + (g % 4) * 0.5, 'KG', 'CX', 1, 10000 + g, 1 + g % 3, 1
    FROM generate_series(1, 2 * (:demo_scale - 1)) g
  ON CONFLICT DO NOTHING;
INSERT INTO mirvo_mat.material (codigo_material, descricao, tipo_material, codigo_familia, codigo_almoxarifado, situacao)
  SELECT p.codigo_material, p.descricao, 'P', 1 + p.sequencial_produto % 3,
         CASE WHEN p.sequencial_produto % 2 = 0 THEN 20 WHEN p.sequencial_produto % 4 = 1 THEN 10 ELSE 11 END, 'D'
    FROM mirvo_ven.produto p
   WHERE p.sequencial_produto > 10000
  ON CONFLICT DO NOTHING;
INSERT INTO mirvo_mat.saldo_estoque_vendas (codigo_material, sequencial_produto, codigo_empresa, peso_estoque,
    quantidade_estoque, peso_reservado_produto, quantidade_reservada_produto, peso_dia, quantidade_dia,
    peso_disponivel, quantidade_disponivel, quantidade_bloqueada, peso_bloqueado,
    peso_disponivel_producao, qtde_disponivel_producao)
  SELECT s.material, s.produto, s.empresa, s.cx * s.pm, s.cx, 0, 0, s.dia * s.pm, s.dia,
         (s.cx - s.blq) * s.pm, s.cx - s.blq, s.blq, s.blq * s.pm, (s.cx + s.dia - s.blq) * s.pm, s.cx + s.dia - s.blq
    FROM (SELECT p.codigo_material material, p.sequencial_produto produto, e empresa, p.peso_liquido * 12 pm,
                 40 + (p.sequencial_produto * 37 + e * 11) % 260 cx, (p.sequencial_produto * 17) % 45 dia,
                 CASE WHEN p.sequencial_produto % 5 = 0 THEN 8 ELSE 0 END blq
            FROM mirvo_ven.produto p, unnest(ARRAY[1, 2]) e
           WHERE p.sequencial_produto > 10000 AND e = CASE WHEN p.sequencial_produto % 2 = 0 THEN 2 ELSE 1 END) s
  ON CONFLICT DO NOTHING;
INSERT INTO mirvo_ven.disponibilidade_produto (id_disponibilidade_produto, id_disponibilidade_venda, sequencial_produto, quantidade)
  SELECT nextval('mirvo_ven.sq_disponibilidade_produto'), dv.id_disponibilidade_venda, p.sequencial_produto, 500
    FROM mirvo_ven.disponibilidade_venda dv, mirvo_ven.produto p
   WHERE dv.data = current_date AND p.sequencial_produto > 10000;
INSERT INTO mirvo_ven.disponibilidade_regiao (id_disponibilidade_produto, sequencial_regiao_venda,
                                              quantidade_inicial, quantidade_realocada, vendido)
  SELECT dp.id_disponibilidade_produto, r, 40 + (dp.sequencial_produto * 7 + r * 3) % 60, 0,
         (dp.sequencial_produto * 11 + r * 5) % 75
    FROM mirvo_ven.disponibilidade_produto dp
    JOIN mirvo_ven.disponibilidade_venda dv ON dv.id_disponibilidade_venda = dp.id_disponibilidade_venda
   CROSS JOIN generate_series(1, 5) r
   WHERE dv.codigo_empresa = 1 AND dp.sequencial_produto > 10000;

-- The stock balance: company 1 holds each of the first thirty products, all of them materials of
-- its cold rooms (a balance of company 2 on them would show each product twice on company 1's
-- stock screen, which lists every allowed company's stock of the materials in its warehouses);
-- some products run short (available below zero), some are blocked.
INSERT INTO mirvo_mat.saldo_estoque_vendas (codigo_material, sequencial_produto, codigo_empresa, peso_estoque,
    quantidade_estoque, peso_reservado_produto, quantidade_reservada_produto, peso_dia, quantidade_dia,
    peso_disponivel, quantidade_disponivel, quantidade_bloqueada, peso_bloqueado,
    peso_disponivel_producao, qtde_disponivel_producao)
  SELECT s.material, s.produto, s.empresa, s.cx * s.pm, s.cx, s.res * s.pm, s.res, s.dia * s.pm, s.dia,
         (s.cx - s.res - s.blq) * s.pm, s.cx - s.res - s.blq, s.blq, s.blq * s.pm,
         (s.cx + s.dia - s.res - s.blq) * s.pm, s.cx + s.dia - s.res - s.blq
    FROM (SELECT p.codigo_material material, p.sequencial_produto produto, e empresa, coalesce(p.peso_liquido, 1) * 12 pm,
                 40 + (p.sequencial_produto * 37 + e * 11) % 260 cx,
                 CASE WHEN p.sequencial_produto % 7 = 0 THEN 330 ELSE (p.sequencial_produto * 13 + e) % 90 END res,
                 (p.sequencial_produto * 17) % 45 dia,
                 CASE WHEN p.sequencial_produto % 5 = 0 THEN 8 ELSE 0 END blq
            FROM mirvo_ven.produto p, unnest(ARRAY[1, 2]) e
           WHERE p.sequencial_produto <= 30 AND e = 1) s;

-- Company 2 packs five frozen cuts of its own in its store (20): products of their own, since a
-- product's stock is that of its material's warehouse (company 1's cold rooms keep listing each
-- of their products once). Priced on company 2's tables, with company 2's balance.
INSERT INTO mirvo_ven.produto (sequencial_produto, codigo_produto, descricao, nome, peso_liquido, codigo_unidade_peso,
                               codigo_unidade_medida, principal, codigo_material, sequencial_linha, quantidade_embalagem,
                               comestivel, descricao_certificado, descricao_faturamento, especie_volume, sif)
  SELECT p.sequencial_produto + 20, p.codigo_produto + 20, replace(p.descricao, 'CONGELADA KG', 'CONG. NORTE KG'),
         replace(p.descricao, 'CONGELADA KG', 'CONG. NORTE KG'), p.peso_liquido, p.codigo_unidade_peso, p.codigo_unidade_medida, 1,
         5000 + p.sequencial_produto + 20, p.sequencial_linha, p.quantidade_embalagem, p.comestivel,
         p.descricao_certificado || ' NORTE', replace(p.descricao_faturamento, 'CONGELADA KG', 'CONG. NORTE KG'), p.especie_volume, p.sif
    FROM mirvo_ven.produto p
   WHERE p.sequencial_produto BETWEEN 11 AND 15
  ON CONFLICT DO NOTHING;
INSERT INTO mirvo_mat.material (codigo_material, descricao, tipo_material, codigo_familia, codigo_almoxarifado, situacao)
  SELECT p.codigo_material, p.descricao, 'P', 2, 20, 'D'
    FROM mirvo_ven.produto p
   WHERE p.sequencial_produto BETWEEN 31 AND 35
  ON CONFLICT DO NOTHING;
INSERT INTO mirvo_ven.item_preco (sequencial_tabela_preco, sequencial_produto, valor)
  SELECT t.sequencial_tabela_preco, p, 27.9 + (p % 15)
    FROM mirvo_ven.tabela_preco t, generate_series(31, 35) p
   WHERE t.codigo_empresa = 2 AND t.sequencial_tabela_preco <= 4
     AND NOT EXISTS (SELECT 1 FROM mirvo_ven.item_preco i
                      WHERE i.sequencial_tabela_preco = t.sequencial_tabela_preco AND i.sequencial_produto = p);
INSERT INTO mirvo_mat.saldo_estoque_vendas (codigo_material, sequencial_produto, codigo_empresa, peso_estoque,
    quantidade_estoque, peso_reservado_produto, quantidade_reservada_produto, peso_dia, quantidade_dia,
    peso_disponivel, quantidade_disponivel, quantidade_bloqueada, peso_bloqueado,
    peso_disponivel_producao, qtde_disponivel_producao)
  SELECT s.material, s.produto, 2, s.cx * s.pm, s.cx, 0, 0, s.dia * s.pm, s.dia,
         (s.cx - s.blq) * s.pm, s.cx - s.blq, s.blq, s.blq * s.pm, (s.cx + s.dia - s.blq) * s.pm, s.cx + s.dia - s.blq
    FROM (SELECT p.codigo_material material, p.sequencial_produto produto, coalesce(p.peso_liquido, 1) * 12 pm,
                 60 + (p.sequencial_produto * 29) % 180 cx, (p.sequencial_produto * 17) % 45 dia,
                 CASE WHEN p.sequencial_produto % 5 = 0 THEN 6 ELSE 0 END blq
            FROM mirvo_ven.produto p
           WHERE p.sequencial_produto BETWEEN 31 AND 35
             AND NOT EXISTS (SELECT 1 FROM mirvo_mat.saldo_estoque_vendas x
                              WHERE x.sequencial_produto = p.sequencial_produto AND x.codigo_empresa = 2)) s;

-- Reservations of the lines of open orders (awaiting approval or approved).
INSERT INTO mirvo_ven.estoque_reservado (id_estoque_reservado, sequencial_item_pedido, sequencial_produto_principal,
                                         quantidade_reservada, peso_reservado)
  SELECT i.sequencial_item_pedido, i.sequencial_item_pedido, i.sequencial_produto,
         CASE WHEN i.tipo_unidade_medida = 'U' THEN i.quantidade
              ELSE round(i.quantidade / greatest(coalesce(p.peso_liquido, 1) * 12, 1)) END,
         CASE WHEN i.tipo_unidade_medida = 'U' THEN i.quantidade * coalesce(p.peso_liquido, 1) * 12 ELSE i.quantidade END
    FROM mirvo_ven.item_pedido i
    JOIN mirvo_ven.pedido pe ON pe.sequencial_pedido = i.sequencial_pedido
    JOIN mirvo_ven.produto p ON p.sequencial_produto = i.sequencial_produto
   WHERE pe.situacao IN ('E', 'A') AND i.sequencial_produto <= 30
  ON CONFLICT DO NOTHING;
-- Some lines were cut by 2, as the cut leaves them: who, when and why.
UPDATE mirvo_ven.item_pedido i
   SET quantidade_corte = 2, valor_unitario_tabela = i.valor_unitario,
       quantidade_original = coalesce(i.quantidade_original, i.quantidade + 2),
       data_corte = p.data_emissao + interval '9 hours', usuario_corte = 'VENDEDOR',
       justificativa_corte = 'Falta de produção'
  FROM mirvo_ven.pedido p
 WHERE p.sequencial_pedido = i.sequencial_pedido
   AND i.sequencial_item_pedido % 9 = 0 AND i.quantidade_corte IS NULL;
UPDATE mirvo_ven.item_pedido SET valor_unitario_tabela = round(valor_unitario * 1.05, 2)
 WHERE valor_unitario_tabela IS NULL;

-- A FIFO campaign of company 1 running this month.
INSERT INTO mirvo_ven.campanha_fifo (id_campanha_fifo, id_faixa_fifo, codigo_empresa, descricao,
                                     data_vigencia_inicial, data_vigencia_final) VALUES
  (1, 1, 1, 'QUEIMA DE ESTOQUE RESFRIADOS', date_trunc('day', now()) - interval '10 days', date_trunc('day', now()) + interval '20 days')
  ON CONFLICT DO NOTHING;
INSERT INTO mirvo_ven.campanha_fifo_item (id_campanha_fifo, sequencial_produto, quantidade_disponivel)
  SELECT 1, sequencial_produto, 15 FROM mirvo_ven.produto WHERE sequencial_produto BETWEEN 1 AND 5;

-- Quotas: weights, campaign shares and sales of the product availabilities.
UPDATE mirvo_ven.disponibilidade_produto dp
   SET peso = dp.quantidade * coalesce(p.peso_liquido, 1) * 12,
       quantidade_campanha = CASE WHEN dp.sequencial_produto <= 5 THEN 20 ELSE 0 END,
       peso_campanha = CASE WHEN dp.sequencial_produto <= 5 THEN 20 * coalesce(p.peso_liquido, 1) * 12 ELSE 0 END,
       quantidade_venda = (dp.sequencial_produto * 23) % 140,
       peso_venda = (dp.sequencial_produto * 23) % 140 * coalesce(p.peso_liquido, 1) * 12
  FROM mirvo_ven.produto p
 WHERE p.sequencial_produto = dp.sequencial_produto AND dp.peso IS NULL;
-- Today's order lines were sold against today's quota of their product (no campaign), so the quota
-- base shows the orders behind a product.
INSERT INTO mirvo_ven.disponibilidade_vendida (id_disponibilidade_produto, sequencial_item_pedido)
  SELECT dp.id_disponibilidade_produto, i.sequencial_item_pedido
    FROM mirvo_ven.item_pedido i
    JOIN mirvo_ven.pedido pe ON pe.sequencial_pedido = i.sequencial_pedido
    JOIN mirvo_ven.disponibilidade_venda dv ON dv.codigo_empresa = pe.codigo_empresa
         AND dv.data = date_trunc('day', pe.data_emissao) AND dv.id_campanha_fifo IS NULL
    JOIN mirvo_ven.disponibilidade_produto dp ON dp.id_disponibilidade_venda = dv.id_disponibilidade_venda
         AND dp.sequencial_produto = i.sequencial_produto
   WHERE pe.situacao <> 'C' AND pe.data_emissao >= date_trunc('day', now())
     AND NOT EXISTS (SELECT 1 FROM mirvo_ven.disponibilidade_vendida x
                      WHERE x.sequencial_item_pedido = i.sequencial_item_pedido);
INSERT INTO mirvo_fin.setor_venda (sequencial_setor_venda, nome) VALUES
  (1, 'SETOR CAPITAL'), (2, 'SETOR INTERIOR') ON CONFLICT DO NOTHING;

UPDATE mirvo_ven.parametros
   SET corte_automatico_pedido = 1, tipo_validacao_cota = 'D', fifo_descontar_qtd_reservada = 1,
       cota_estoque_segmentar = CASE WHEN codigo_empresa = 1 THEN 'R' ELSE 'P' END
 WHERE codigo_empresa IN (1, 2);
UPDATE mirvo.config_mirvo SET estoque_automatico = '1', estoque_on_line = '0';
UPDATE mirvo_fis.empresa SET ramo_atividade = 'FRIG' WHERE ramo_atividade IS NULL;
UPDATE mirvo_rh.funcionario SET verifica_estoque = 1 WHERE username IN ('ADMIN', 'VENDEDOR');
-- Its job, scheduled every night by the administrator.
ALTER TABLE mirvo_sys.job_fila DISABLE TRIGGER job_fila_dono;
INSERT INTO mirvo_sys.job_fila (job, what, next_date, "interval", last_date, log_user, priv_user, schema_user)
SELECT 900, 'MIRVO_PCP.PKG_CONTA_CORRENTE_LOTE.ATUALIZA_ESTOQUE_AUTOMATICO;',
       date_trunc('day', mirvo_sys.sysdate()) + interval '1 day', 'trunc(SYSDATE) + 1',
       date_trunc('day', mirvo_sys.sysdate()), 'ADMIN', 'ADMIN', 'ADMIN'
 WHERE NOT EXISTS (SELECT 1 FROM mirvo_sys.job_fila WHERE job = 900);
ALTER TABLE mirvo_sys.job_fila ENABLE TRIGGER job_fila_dono;

