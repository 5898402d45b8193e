-- Keys the certificate and guide prints join on, indexed as the ERP's own schema has them: the
-- item rows of a load list's invoices and the entry batches each order item was served from.
CREATE INDEX IF NOT EXISTS nota_saida_pedido_idx ON mirvo_mat.nota_saida (sequencial_pedido);
CREATE INDEX IF NOT EXISTS nota_saida_sequencial_romaneio_idx ON mirvo_mat.nota_saida (sequencial_romaneio);
CREATE INDEX IF NOT EXISTS item_saida_produto_nota_idx ON mirvo_ven.item_saida_produto (sequencial_nota_saida);
CREATE INDEX IF NOT EXISTS item_pedido_lote_item_idx ON mirvo_ven.item_pedido_lote (sequencial_item_pedido);
CREATE INDEX IF NOT EXISTS lote_entrada_item_pedido_lote_idx ON mirvo_pcp.lote_entrada (id_item_pedido_lote);
CREATE INDEX IF NOT EXISTS composicao_certificado_produto_idx ON mirvo_ven.composicao_certificado (sequencial_produto);
