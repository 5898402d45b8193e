-- The header editor's tabs: the agent's commission postings of an order ("Comissão") and the
-- re-delivery history of an order ("Histórico Reentrega").

-- Commission postings: each row a credit ('C') or a debit of the agent, by commission kind.
CREATE TABLE IF NOT EXISTS mirvo_fin.especie_comissao (sequencial_especie_comissao numeric PRIMARY KEY);
ALTER TABLE mirvo_fin.especie_comissao
  ADD COLUMN IF NOT EXISTS nome     varchar(100),
  ADD COLUMN IF NOT EXISTS operacao varchar(1);
CREATE TABLE IF NOT EXISTS mirvo_fin.conta_corrente_agente (id_conta_corrente_agente numeric PRIMARY KEY);
ALTER TABLE mirvo_fin.conta_corrente_agente
  ADD COLUMN IF NOT EXISTS sequencial_pedido           numeric,
  ADD COLUMN IF NOT EXISTS sequencial_especie_comissao numeric,
  ADD COLUMN IF NOT EXISTS codigo_representante        numeric,
  ADD COLUMN IF NOT EXISTS data_criacao                timestamp(0),
  ADD COLUMN IF NOT EXISTS data_liberacao              timestamp(0),
  ADD COLUMN IF NOT EXISTS documento                   varchar(30),
  ADD COLUMN IF NOT EXISTS titulo_liberacao            varchar(30),
  ADD COLUMN IF NOT EXISTS valor_base                  numeric,
  ADD COLUMN IF NOT EXISTS aliquota                    numeric,
  ADD COLUMN IF NOT EXISTS valor_comissao              numeric;
CREATE INDEX IF NOT EXISTS conta_corrente_agente_pedido_idx ON mirvo_fin.conta_corrente_agente (sequencial_pedido);

-- Re-delivery: bulletins with operation 'R', their return reason, and the order's delivery
-- control rows (the re-delivery load list, who and when).
CREATE TABLE IF NOT EXISTS mirvo_ven.boletim_ocorrencia_dev (id_boletim_ocorrencia_dev numeric PRIMARY KEY);
ALTER TABLE mirvo_ven.boletim_ocorrencia_dev
  ADD COLUMN IF NOT EXISTS operacao                   varchar(1),
  ADD COLUMN IF NOT EXISTS sequencial_pedido          numeric,
  ADD COLUMN IF NOT EXISTS id_motivo_devolucao_venda  numeric,
  ADD COLUMN IF NOT EXISTS observacao                 varchar(500);
CREATE TABLE IF NOT EXISTS mirvo_ven.motivo_devolucao_venda (
  id_motivo_devolucao_venda numeric PRIMARY KEY, codigo varchar(10), descricao varchar(100));
CREATE TABLE IF NOT EXISTS mirvo_ven.controle_pedido_entregas (id_controle_pedido_entregas numeric PRIMARY KEY);
ALTER TABLE mirvo_ven.controle_pedido_entregas
  ADD COLUMN IF NOT EXISTS sequencial_pedido         numeric,
  ADD COLUMN IF NOT EXISTS id_boletim_ocorrencia_dev numeric,
  ADD COLUMN IF NOT EXISTS sequencial_romaneio       numeric,
  ADD COLUMN IF NOT EXISTS usuario                   varchar(30),
  ADD COLUMN IF NOT EXISTS data                      timestamp(0);
CREATE INDEX IF NOT EXISTS controle_pedido_entregas_pedido_idx ON mirvo_ven.controle_pedido_entregas (sequencial_pedido);
CREATE INDEX IF NOT EXISTS boletim_ocorrencia_dev_pedido_idx ON mirvo_ven.boletim_ocorrencia_dev (sequencial_pedido);

-- Inbound notes a sales order may return goods against: open notes ('F' closed, 'C' cancelled are
-- not) of a category that asks for an occurrence bulletin.
ALTER TABLE mirvo_mat.nota_entrada
  ADD COLUMN IF NOT EXISTS situacao                     varchar(1),
  ADD COLUMN IF NOT EXISTS codigo_empresa               integer,
  ADD COLUMN IF NOT EXISTS sequencial_categoria_entrada numeric,
  ADD COLUMN IF NOT EXISTS codigo_cliente               numeric,
  ADD COLUMN IF NOT EXISTS especie                      varchar(10),
  ADD COLUMN IF NOT EXISTS data_emissao                 timestamp(0),
  ADD COLUMN IF NOT EXISTS data_entrada                 timestamp(0);
CREATE TABLE IF NOT EXISTS mirvo_mat.categoria_nota_entrada (sequencial_categoria_entrada numeric PRIMARY KEY);
ALTER TABLE mirvo_mat.categoria_nota_entrada
  ADD COLUMN IF NOT EXISTS solicitar_boletim_ocorrencia numeric;

-- Categories whose invoices take a number reserved on the order (companies abroad).
ALTER TABLE mirvo_ven.categoria_pedido ADD COLUMN IF NOT EXISTS utiliza_numeracao_nf_reservada numeric;
