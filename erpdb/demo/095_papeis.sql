-- Who does what on the demo, and what a clerk's day needs of the demo rows.
--   VENDEDOR    the sales clerk: types, closes and reopens orders of his regions, releases
--               prices within his small ranges and asks for credit;
--   SUPERVISOR  the sales supervisor: besides, cancels orders, releases prices out of any range
--               and approves credit requests;
--   ADMIN       the administrator: keeps the commercial parameters (and may do every sales step);
--   GERENTE     the sales manager: as the supervisor, and changes lists sent to the route planner;
--   CONSULTA    looks only.
UPDATE mirvo_rh.funcionario SET cancelar_pedido = '1' WHERE username IN ('SUPERVISOR', 'GERENTE');
UPDATE mirvo_rh.funcionario SET permite_prec_fora_fx_liberacao = 1 WHERE username IN ('SUPERVISOR', 'GERENTE');
UPDATE mirvo_ven.permissao_analise_credito SET aprovar_credito = 1
 WHERE codigo_empresa = 1 AND usuario IN ('SUPERVISOR', 'GERENTE');

-- Every demo order ships on the company's default freight modality (FOB), as a new order does,
-- unless it names another: today's closed orders go into a load list with a new one.
UPDATE mirvo_ven.pedido SET codigo_modalidade_frete = 1, tipo_frete = 'F' WHERE codigo_modalidade_frete IS NULL;

-- The sales categories stop an order beyond its customer's credit where the customer's credit
-- is blocked by its limit: the load-list customer 90004 (a butcher's of Goiânia, in the clerk's
-- region) is.
UPDATE mirvo_ven.categoria_pedido SET bloqueio_por_limite = 1 WHERE sequencial_categoria_pedido IN (1, 91);
UPDATE mirvo_fin.cliente SET bloqueio_limite = 1 WHERE codigo_cliente = 90004;

-- The stock screen's "Atualizar Estoque" runs the ERP's stock job now, whoever owns it: every
-- sales user of the demo may.
INSERT INTO mirvo_sys.job_executor (usuario) VALUES ('VENDEDOR'), ('SUPERVISOR'), ('GERENTE'), ('CONSULTA');
