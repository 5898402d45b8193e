-- Indexes a real plant's schema has for what the screens filter and join on: the order list's
-- periods (issue, billing and delivery dates per company), the invoice and the per-order reads
-- of the list, the visibility rules by region and sales team.
CREATE INDEX IF NOT EXISTS pedido_empresa_emissao_idx ON mirvo_ven.pedido (codigo_empresa, data_emissao);
CREATE INDEX IF NOT EXISTS pedido_empresa_faturamento_idx ON mirvo_ven.pedido (codigo_empresa, data_faturamento);
CREATE INDEX IF NOT EXISTS pedido_empresa_entrega_idx ON mirvo_ven.pedido (codigo_empresa, data_entrega);
CREATE INDEX IF NOT EXISTS pedido_empresa_cliente_idx ON mirvo_ven.pedido (codigo_empresa, codigo_cliente);
CREATE INDEX IF NOT EXISTS pedido_equipe_idx ON mirvo_ven.pedido (id_equipe_venda) WHERE id_equipe_venda IS NOT NULL;
CREATE INDEX IF NOT EXISTS nota_saida_pedido_idx ON mirvo_mat.nota_saida (sequencial_pedido);
CREATE INDEX IF NOT EXISTS nota_fiscal_nota_idx ON mirvo_nfe.nota_fiscal (sequencial_nota);
CREATE INDEX IF NOT EXISTS item_distribuicao_pedido_pedido_idx ON mirvo_ven.item_distribuicao_pedido (sequencial_pedido);
CREATE INDEX IF NOT EXISTS boletim_pedido_refaturado_pedido_idx ON mirvo_ven.boletim_pedido_refaturado (sequencial_pedido);
CREATE INDEX IF NOT EXISTS container_pedido_idx ON mirvo_ven.container (sequencial_pedido);
CREATE INDEX IF NOT EXISTS especie_cobranca_repres_idx ON mirvo_fin.especie_cobranca_repres (codigo_representante, id_especie_cobranca);
CREATE INDEX IF NOT EXISTS especie_cobranca_cliente_idx ON mirvo_fin.especie_cobranca_cliente (codigo_cliente);
CREATE INDEX IF NOT EXISTS regiao_usuario_idx ON mirvo_fin.regiao_usuario (usuario, sequencial_regiao_venda);
CREATE INDEX IF NOT EXISTS equipe_venda_usuario_idx ON mirvo_ven.equipe_venda_usuario (username, id_equipe_venda);
-- "contém" on the order number reads the number as text: a trigram index finds the matches
-- without reading every order of the company.
CREATE EXTENSION IF NOT EXISTS pg_trgm;
CREATE INDEX IF NOT EXISTS pedido_numero_trgm_idx ON mirvo_ven.pedido
  USING gin ((CAST(numero_pedido AS varchar)) gin_trgm_ops);
-- What a save of the order header reads every time: the customer of an entity (the customer
-- field), a head office by its tax number (the credit panel's chain limits), an entity by its
-- code. The ERP's own schema has these indexes; without them each read scans every customer.
CREATE INDEX IF NOT EXISTS cliente_entidade_idx ON mirvo_fin.cliente (id_entidade);
CREATE INDEX IF NOT EXISTS cliente_cgc_idx ON mirvo_fin.cliente (cgc);
CREATE INDEX IF NOT EXISTS entidade_codigo_idx ON mirvo_ven.entidade (codigo_entidade);
-- The stock screen asks for each product whether it holds reservations due by a date. Most
-- products hold none and a few hold very many, which the sampled statistics average into
-- tens of thousands of rows per product: the planner then expects the first match at once and
-- scans every reservation for each product that has none. Seen from the products, a product
-- holds few reservations, so each question is an index probe.
ALTER TABLE mirvo_ven.estoque_reservado ALTER COLUMN sequencial_produto_principal SET (n_distinct = -0.05);
