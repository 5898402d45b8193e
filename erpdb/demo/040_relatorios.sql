-- Demo data of the order reports, the balance query, moving and cancelling: customer
-- addresses, tax rules, sales quotas by region and sales team for the days around today,
-- cancellation reasons, a card payment kind, and the second company's print model 'B'.
-- Company 2 works by sales team; its teams come with the load-list demo rows.
UPDATE mirvo_fis.empresa SET incide_ipi = 1,
       logotipo = decode('iVBORw0KGgoAAAANSUhEUgAAAPAAAABaCAIAAAAJsExNAAABX0lEQVR42u3csQkFIRBAQYswNrbEq+mKsLW7BhRBUFiZZdM/wfJC/6UnZ2uv2eQEVtDWCtraw0G/pXS31Trd0W85nN2OoDmCdmiOoDkcQXM4guYIWtAcQTs0J07QjsiJ6AiaI2iH5giawxE0hyNojqAFzRG0Q3MEzeEImsMRNEfQgubcGrQjcry2c2iOoDkcQXM4guYI2qE5gnZojqA5HEFzOILmCNqhOYJ2aI7vcnA4XttxOLOgP2MCjqCNoI0RtDGCNkbQRtCCNoI2RtDGCNoYQRtBC9oI2hhBGyNoY5aD9gaX4y9YDs0RNIcjaA5H0BxBOzRH0A7N8V0ODsd3OTgcQXME7dAcQTs0R9AcjqA5HEFzBO3QHEFzOILmcATN4XicxPHazqE5guZwBM3hCJojaEFzBO3QHEFzOILmcATNEbSgOYJ2aI7vcnA4XttxOMtBWxt9BW0Fba2grT2wP6wBOx8EVMt3AAAAAElFTkSuQmCC', 'base64')
 WHERE codigo_empresa = 1;
UPDATE mirvo.config_mirvo SET recupera_ipi = 1;
UPDATE mirvo_ven.parametros SET filtro_digitacao_pedido = 'R' WHERE codigo_empresa = 1 AND filtro_digitacao_pedido IS NULL;
UPDATE mirvo_ven.parametros SET modelo_impressao_pedido = 'B' WHERE codigo_empresa = 2;

-- Addresses of the demo customers.
UPDATE mirvo_fin.cliente c
   SET endereco = 'RUA DAS ' || (ARRAY['PALMEIRAS','ACACIAS','FLORES','GAIVOTAS','INDUSTRIAS'])[1 + c.codigo_cliente % 5],
       numero = (100 + c.codigo_cliente)::text,
       bairro = (ARRAY['CENTRO','SETOR SUL','JARDIM AMERICA','VILA NOVA','DISTRITO INDUSTRIAL'])[1 + c.codigo_cliente % 5],
       cidade = (ARRAY['GOIANIA','SAO PAULO','BELO HORIZONTE','CURITIBA','SALVADOR'])[1 + c.codigo_cliente % 5],
       cep = (ARRAY['74000000','01001000','30110000','80010000','40010000'])[1 + c.codigo_cliente % 5],
       fone = '(62) 3' || lpad((200000 + c.codigo_cliente)::text, 7, '0')
 WHERE c.endereco IS NULL;

-- States by destination region, ICMS rules by group and category, fiscal classifications.
INSERT INTO mirvo_mat.estado (uf, codigo_regiao_uf) VALUES
  ('GO', 1), ('SP', 2), ('MG', 2), ('PR', 3), ('BA', 4) ON CONFLICT DO NOTHING;
INSERT INTO mirvo_fis.classificacao_fiscal (codigo_classificacao_fiscal, descricao, aliquota_ipi) VALUES
  ('02013000', 'CARNES DESOSSADAS DE BOVINO, FRESCAS OU REFRIGERADAS', 0),
  ('16025000', 'PREPARACOES DE CARNE DE BOVINO', 5)
  ON CONFLICT DO NOTHING;
UPDATE mirvo_ven.produto SET codigo_grupo_icms = CASE WHEN sequencial_produto % 10 = 0 THEN NULL ELSE 1 + sequencial_produto % 2 END,
       codigo_classificacao_fiscal = CASE WHEN sequencial_produto > 20 THEN '16025000' ELSE '02013000' END,
       peso_bruto = coalesce(peso_liquido, 1) * 1.05,
       tipo_classificacao = CASE WHEN sequencial_produto > 20 THEN 'CCO' END
 WHERE codigo_grupo_icms IS NULL;
INSERT INTO mirvo_ven.item_grupo_icms (codigo_grupo_icms, destino, sequencial_categoria_pedido, aliquota)
  SELECT g, d, c, CASE WHEN d = 1 THEN 17 ELSE 12 END
    FROM generate_series(1, 2) g, generate_series(1, 4) d, generate_series(1, 3) c;

-- Cancellation reasons (1 is the system's own).
INSERT INTO mirvo_ven.motivo_cancelamento (sequencial_motivo_cancelamento, descricao) VALUES
  (1, 'CANCELAMENTO AUTOMATICO'), (2, 'CLIENTE DESISTIU DA COMPRA'), (3, 'PRECO NAO ACEITO'),
  (4, 'FALTA DE PRODUTO'), (5, 'PEDIDO EM DUPLICIDADE')
  ON CONFLICT DO NOTHING;

-- Payment kinds: bank slip and the card-payment link.
INSERT INTO mirvo_fin.especie_cobranca (id_especie_cobranca, descricao, tipo, tipo_integracao_api) VALUES
  (1, 'BOLETO BANCARIO', 'CO', NULL), (2, 'CARTAO CREDITO LINK', 'CT', 1)
  ON CONFLICT DO NOTHING;
UPDATE mirvo_ven.pedido SET id_especie_cobranca = 1 + (sequencial_pedido % 7 = 0)::int
 WHERE id_especie_cobranca IS NULL;
UPDATE mirvo_ven.pedido SET observacao_pedido = 'ENTREGAR PELA MANHA', observacao = 'CARREGAR EM CAMARA FRIA'
 WHERE sequencial_pedido % 3 = 0 AND observacao_pedido IS NULL;

-- Sales quotas of company 1 (by region) and company 2 (by its sales teams 91 and 92), for the
-- days around today.
INSERT INTO mirvo_ven.disponibilidade_venda (id_disponibilidade_venda, codigo_empresa, data)
  SELECT nextval('mirvo_ven.sq_disponibilidade_venda'), e, d::timestamp(0)
    FROM generate_series(current_date - 30, current_date + 30, interval '1 day') d, unnest(ARRAY[1, 2]) e;
INSERT INTO mirvo_ven.disponibilidade_produto (id_disponibilidade_produto, id_disponibilidade_venda, sequencial_produto, quantidade)
  SELECT nextval('mirvo_ven.sq_disponibilidade_produto'), dv.id_disponibilidade_venda, p.sequencial_produto, 500
    FROM mirvo_ven.disponibilidade_venda dv, mirvo_ven.produto p
   WHERE p.sequencial_produto <= 12;
INSERT INTO mirvo_ven.disponibilidade_regiao (id_disponibilidade_produto, sequencial_regiao_venda,
                                              quantidade_inicial, quantidade_realocada, vendido)
  SELECT dp.id_disponibilidade_produto, r,
         CASE WHEN (dp.sequencial_produto + r) % 6 = 0 THEN 0 ELSE 40 + (dp.sequencial_produto * 7 + r * 3) % 60 END,
         CASE WHEN dp.sequencial_produto % 4 = 0 THEN 10 ELSE 0 END,
         (dp.sequencial_produto * 11 + r * 5) % 75
    FROM mirvo_ven.disponibilidade_produto dp
    JOIN mirvo_ven.disponibilidade_venda dv ON dv.id_disponibilidade_venda = dp.id_disponibilidade_venda
   CROSS JOIN generate_series(1, 5) r
   WHERE dv.codigo_empresa = 1;
INSERT INTO mirvo_ven.disponibilidade_equipe_venda (id_disponibilidade_produto, id_equipe_venda,
                                                    quantidade_inicial, quantidade_realocada, vendido)
  SELECT dp.id_disponibilidade_produto, t, 60 + (dp.sequencial_produto * 5 + t) % 40, 0,
         (dp.sequencial_produto * 9 + t * 7) % 90
    FROM mirvo_ven.disponibilidade_produto dp
    JOIN mirvo_ven.disponibilidade_venda dv ON dv.id_disponibilidade_venda = dp.id_disponibilidade_venda
   CROSS JOIN unnest(ARRAY[91, 92]) t
   WHERE dv.codigo_empresa = 2;
