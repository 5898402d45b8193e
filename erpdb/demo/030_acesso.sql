-- Demo access: every user may work in every company, and each company has its commercial
-- parameters row (defaults).
INSERT INTO mirvo.empresas_permitidas (username, codigo_empresa)
  SELECT u, e FROM unnest(ARRAY['ADMIN','VENDEDOR','SUPERVISOR','GERENTE','CONSULTA']) u,
                   generate_series(1, 3) e;
INSERT INTO mirvo_ven.parametros (codigo_empresa) VALUES (1), (2), (3) ON CONFLICT DO NOTHING;
-- Who sees which orders in the order list: the managers every order, the sales clerk the orders
-- of the sales regions in his care.
UPDATE mirvo_rh.funcionario SET visualizar_pedidos = '1'
 WHERE username IN ('ADMIN', 'SUPERVISOR', 'GERENTE', 'CONSULTA');
INSERT INTO mirvo_fin.regiao_usuario (sequencial_regiao_venda, usuario)
  SELECT sequencial_regiao_venda, 'VENDEDOR' FROM mirvo_fin.regiao_venda
   WHERE sequencial_regiao_venda % 2 = 1;
