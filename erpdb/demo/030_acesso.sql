-- Demo access: every user may work in every company, and each company has its commercial
-- parameters row (defaults).
INSERT INTO mirvo.empresas_permitidas (username, codigo_empresa)
  SELECT u, e FROM unnest(ARRAY['ADMIN','VENDEDOR','SUPERVISOR','GERENTE','CONSULTA']) u,
                   generate_series(1, 3) e;
INSERT INTO mirvo_ven.parametros (codigo_empresa) VALUES (1), (2), (3) ON CONFLICT DO NOTHING;
