-- Tables the sanitary-certificate prints read and stamp: the invoices of an order and their
-- products (edible check), the order's items and the entry batches they were served from
-- (stamped with the printed document). Other areas own some of these tables too, so each is
-- created only when missing and extended with the columns the prints need.
ALTER TABLE mirvo_fis.empresa ADD COLUMN IF NOT EXISTS sif numeric;

CREATE TABLE IF NOT EXISTS mirvo_ven.produto (
  sequencial_produto numeric PRIMARY KEY
);
ALTER TABLE mirvo_ven.produto
  ADD COLUMN IF NOT EXISTS codigo_produto        numeric,
  ADD COLUMN IF NOT EXISTS comestivel            numeric,
  ADD COLUMN IF NOT EXISTS descricao_certificado varchar(120),
  ADD COLUMN IF NOT EXISTS descricao_faturamento varchar(120),
  ADD COLUMN IF NOT EXISTS especie_volume        varchar(30),
  ADD COLUMN IF NOT EXISTS sif                   numeric;

CREATE TABLE IF NOT EXISTS mirvo_ven.pedido (
  sequencial_pedido numeric PRIMARY KEY
);
ALTER TABLE mirvo_ven.pedido
  ADD COLUMN IF NOT EXISTS codigo_empresa         numeric,
  ADD COLUMN IF NOT EXISTS sequencial_romaneio    numeric,
  ADD COLUMN IF NOT EXISTS observacao_certificado varchar(2000);

CREATE TABLE IF NOT EXISTS mirvo_ven.item_pedido (
  sequencial_item_pedido numeric PRIMARY KEY
);
ALTER TABLE mirvo_ven.item_pedido
  ADD COLUMN IF NOT EXISTS sequencial_pedido  numeric,
  ADD COLUMN IF NOT EXISTS sequencial_produto numeric;

CREATE TABLE IF NOT EXISTS mirvo_ven.item_pedido_lote (
  id_item_pedido_lote numeric PRIMARY KEY
);
ALTER TABLE mirvo_ven.item_pedido_lote
  ADD COLUMN IF NOT EXISTS sequencial_item_pedido numeric;

CREATE TABLE IF NOT EXISTS mirvo_pcp.lote_entrada (
  id_lote_entrada numeric PRIMARY KEY
);
ALTER TABLE mirvo_pcp.lote_entrada
  ADD COLUMN IF NOT EXISTS id_item_pedido_lote numeric,
  ADD COLUMN IF NOT EXISTS codigo_sif          varchar(20),
  ADD COLUMN IF NOT EXISTS tipo_documento      varchar(1),
  ADD COLUMN IF NOT EXISTS numero_documento    numeric;

CREATE TABLE IF NOT EXISTS mirvo_mat.nota_saida (
  sequencial_nota_saida numeric PRIMARY KEY
);
ALTER TABLE mirvo_mat.nota_saida
  ADD COLUMN IF NOT EXISTS nota_saida          numeric,
  ADD COLUMN IF NOT EXISTS sequencial_pedido   numeric,
  ADD COLUMN IF NOT EXISTS codigo_cliente      numeric,
  ADD COLUMN IF NOT EXISTS codigo_empresa      numeric,
  ADD COLUMN IF NOT EXISTS sequencial_romaneio numeric,
  ADD COLUMN IF NOT EXISTS situacao            varchar(1),
  ADD COLUMN IF NOT EXISTS marca               varchar(60),
  ADD COLUMN IF NOT EXISTS data_emissao        timestamp;

CREATE TABLE IF NOT EXISTS mirvo_ven.item_saida_produto (
  sequencial_nota_saida numeric NOT NULL,
  sequencial_produto    numeric NOT NULL
);
ALTER TABLE mirvo_ven.item_saida_produto
  ADD COLUMN IF NOT EXISTS quantidade numeric,
  ADD COLUMN IF NOT EXISTS peso       numeric;

-- Items typed by hand on the standalone certificate form.
CREATE TABLE IF NOT EXISTS mirvo_ven.temp_certificado_avulsa (
  descricao varchar(120)
);
ALTER TABLE mirvo_ven.temp_certificado_avulsa
  ADD COLUMN IF NOT EXISTS peso     numeric,
  ADD COLUMN IF NOT EXISTS volume   numeric,
  ADD COLUMN IF NOT EXISTS natureza varchar(30);

-- Company data printed as the origin of the compact certificates.
ALTER TABLE mirvo_fis.empresa
  ADD COLUMN IF NOT EXISTS cidade                 varchar(60),
  ADD COLUMN IF NOT EXISTS uf                     varchar(2),
  ADD COLUMN IF NOT EXISTS endereco               varchar(100),
  ADD COLUMN IF NOT EXISTS numero                 varchar(20),
  ADD COLUMN IF NOT EXISTS estabelecimento_origem varchar(100);

-- A product printed as its components on the certificate: each component's description,
-- quantity factor and share of the weight.
CREATE TABLE IF NOT EXISTS mirvo_ven.composicao_certificado (
  sequencial_produto numeric NOT NULL
);
ALTER TABLE mirvo_ven.composicao_certificado
  ADD COLUMN IF NOT EXISTS descricao  varchar(120),
  ADD COLUMN IF NOT EXISTS quantidade numeric,
  ADD COLUMN IF NOT EXISTS percentual numeric;

-- The fleet's description of a vehicle (null when the fleet has no record of it).
DO $$
BEGIN
  IF to_regprocedure('mirvo_fro.descricao_equipamento(numeric)') IS NULL THEN
    CREATE TABLE IF NOT EXISTS mirvo_fro.equipamento (
      codigo_equipamento numeric PRIMARY KEY,
      descricao          varchar(200)
    );
    CREATE FUNCTION mirvo_fro.descricao_equipamento(p_codigo numeric) RETURNS varchar
      LANGUAGE sql STABLE AS
      'SELECT descricao FROM mirvo_fro.equipamento WHERE codigo_equipamento = p_codigo';
  END IF;
END $$;

-- A company's billing date (stand-in: the date kept per company, null when none is kept).
CREATE TABLE IF NOT EXISTS mirvo_ven.data_faturamento_empresa (
  codigo_empresa   numeric PRIMARY KEY,
  data_faturamento timestamp(0)
);
DO $$
BEGIN
  IF to_regprocedure('mirvo_ven.pkg_nota_saida__data_faturamento(numeric)') IS NULL THEN
    CREATE FUNCTION mirvo_ven.pkg_nota_saida__data_faturamento(p_empresa numeric) RETURNS timestamp(0)
      LANGUAGE sql STABLE AS
      'SELECT data_faturamento FROM mirvo_ven.data_faturamento_empresa WHERE codigo_empresa = p_empresa';
  END IF;
END $$;
