// The order list's statement, shaped for the indexes, against a plain reference statement that
// applies the period, the search and the status at the outer level (the shape it had before it
// was rewritten for volume): for every period kind, date kind and search column both give the
// same rows in the same order with the same values, and the totals are those of the listed rows.
#include "pedido_fixture.h"

#include <RotinasBanco.h>

#include <QMap>
#include <QSet>
#include <QStringList>

namespace {

// Built from the inside out: L picks the orders the session user may see, in two branches that
// cannot share an order, since one wants ID_EQUIPE_VENDA null and the other joins on it; X looks
// up names and sums the lines; the levels above derive the status from those sums. The FILTRO
// markers are SQL comments, so one left in place changes nothing. The window totals are computed
// inside Z, before the outer WHERE drops rows, so under a search or status filter they can cover
// more than the rows returned.
const QString Referencia = QStringLiteral(R"REF(/*PRG# 0263*/
SELECT Z.* FROM (
SELECT Y.*,
       CASE
         WHEN Y.FECHADO = 1 AND Y.SITUACAO = 'E' AND Y.QUANTIA_ITENS > 0 AND Y.PEDIDO_MIX IN (0, 1)
              AND (Y.VALOR_TOTAL >= Y.PEDIDO_MINIMO OR Y.CORTE_AUTOMATICO_PEDIDO = 1) THEN 'Pendente'
         WHEN coalesce(Y.SITUACAO, ' ') NOT IN ('C', 'F', 'R')
              AND (Y.FECHADO = 0 OR Y.QUANTIA_ITENS = 0
                   OR (Y.ESPCOB_CLIENTE <> 1 AND Y.VALOR_TOTAL < Y.PEDIDO_MINIMO AND Y.CORTE_AUTOMATICO_PEDIDO = 0)
                   OR Y.SITUACAO_SINTEGRA = 'N') THEN 'Incompleto'
         WHEN Y.SITUACAO = 'A' AND Y.QUANTIA_ITENS = Y.COUNT_EXPEDIDO THEN 'Expedido'
         WHEN Y.SITUACAO = 'A' AND (Y.QUANTIDADE_EXPEDIDO > 0 OR Y.QUANTIDADE_PESO > 0) THEN 'Em Expedição'
         WHEN Y.SITUACAO = 'A' THEN 'Aprovado'
         WHEN Y.SITUACAO = 'C' THEN 'Cancelado'
         WHEN Y.SITUACAO = 'F' THEN 'Faturado'
         WHEN Y.SITUACAO = 'R' THEN 'Reprovado'
       END SITUACAO_PED,
       CASE WHEN Y.SITUACAO = 'C' THEN 'CA'
            WHEN Y.QUANTIA_ITENS > 0 AND Y.VALOR_TOTAL >= Y.PEDIDO_MINIMO THEN 'C'
            ELSE 'E' END SITUACAO_PEDIDO,
       CASE WHEN Y.SITUACAO = 'C' THEN 'CANCELADO'
            WHEN Y.NOTA_SAIDA > 0 OR Y.V_PEDIDO_PLATAFORMA = 1
                 OR (Y.DESCONTO_ESPECIAL = 100 AND Y.SITUACAO = 'F') THEN 'FATURADO'
            WHEN Y.SEQUENCIAL_ROMANEIO IS NULL THEN 'ABERTO'
            ELSE 'EXPEDIDO' END CONDICAO_PEDIDO,
       sum(Y.VALOR_TOTAL) OVER () VALOR_TOTAL_GERAL,
       sum(Y.PESO) OVER () TOTAL_PESO,
       count(*) OVER () TOTAL_PEDIDO
FROM (
SELECT X.*,
       X.VALOR_TOTAL VALOR_TOTAL_GRID,
       CASE WHEN X.VARIACAO_UNIDADE_VENDIDA = 1 AND X.TIPO_QTDE_NEGOCIADA = 'P' THEN 1 ELSE 0 END PEDIDO_MIX
FROM (
SELECT PEDIDO.SEQUENCIAL_PEDIDO, PEDIDO.NUMERO_PEDIDO, PEDIDO.CODIGO_EMPRESA, PEDIDO.DATA_EMISSAO,
       PEDIDO.SEQUENCIAL_CATEGORIA_PEDIDO, PEDIDO.CODIGO_CLIENTE, PEDIDO.SEQUENCIAL_TABELA_PRECO,
       PEDIDO.SEQUENCIAL_CONDICAO_PAGAMENTO, PEDIDO.CODIGO_REPRESENTANTE, PEDIDO.COMISSAO,
       PEDIDO.DATA_CHEGADA, PEDIDO.SEQUENCIAL_COTA, PEDIDO.SEQUENCIAL_REDESPACHO,
       PEDIDO.DESCONTO_PROMOCIONAL, PEDIDO.DESCONTO_CONCEDIDO, PEDIDO.DESCONTO_DUPLICATA,
       PEDIDO.DESCONTO_ESPECIAL, PEDIDO.PEDIDO_CLIENTE, PEDIDO.PREFERENCIA_FATURAMENTO, PEDIDO.MERCADO,
       PEDIDO.VALOR_FRETE, PEDIDO.CODIGO_NATUREZA_OPERACAO, PEDIDO.CODIGO_NATUREZA_REMESSA,
       PEDIDO.USUARIO_DIGITACAO, PEDIDO.FORMA_PEDIDO, PEDIDO.ID_ESPECIE_COBRANCA, PEDIDO.SITUACAO,
       PEDIDO.ORDEM_CARREGAMENTO, PEDIDO.SEQUENCIAL_REGIAO_VENDA, PEDIDO.DATA_CANCELAMENTO,
       PEDIDO.DATA_ENTREGA, PEDIDO.TIPO_FRETE, PEDIDO.SEQUENCIAL_LOCAL_ENTREGA, PEDIDO.ID_SECAO_COMERCIAL,
       PEDIDO.PEDIDO_PLATAFORMA, PEDIDO.ID_EQUIPE_VENDA, PEDIDO.SITUACAO_SINTEGRA, PEDIDO.SEQUENCIAL_PORTO,
       PEDIDO.CODIGO_CLIENTE_REMESSA, PEDIDO.ORIGEM, PEDIDO.CONDICAO_DESCONTO_VALOR,
       PEDIDO.CONDICAO_DESCONTO_ACRESCER, PEDIDO.DATA_EMBARQUE, PEDIDO.NUMERO_RESERVADO_NOTA,
       PEDIDO.SERIE_RESERVADO_NOTA, PEDIDO.NOTA_DEVOLUCAO, PEDIDO.OBS_CONT, PEDIDO.QUANTIDADE_PREVISTA,
       coalesce(PEDIDO.FECHADO, 0) FECHADO, PEDIDO.DISTRIBUICAO_REDE, PEDIDO.CODIGO_MODALIDADE_FRETE,
       PEDIDO.COBRAR_FRETE_VENDA, coalesce(PEDIDO.REENTREGA, 0) REENTREGA, PEDIDO.SITUACAO_SEFAZ_REMESSA,
       PEDIDO.SEQUENCIAL_ROMANEIO, PEDIDO.SEQUENCIAL_TRANSPORTADORA, PEDIDO.SEQUENCIAL_MOTIVO_CANCELAMENTO,
       PEDIDO.OBSERVACAO, PEDIDO.OBSERVACAO_NOTA, PEDIDO.VALOR, PEDIDO.DATA_APROVACAO, PEDIDO.DATA_ALTERACAO,
       PEDIDO.USUARIO_CANCELAMENTO, PEDIDO.DATA_FATURAMENTO, PEDIDO.PERCENTUAL_FATURAMENTO,
       PEDIDO.PERCENTUAL_RECEBIMENTO, PEDIDO.SEQUENCIAL_PEDIDO_ORIGEM, PEDIDO.USUARIO_APROVACAO,
       PEDIDO.USUARIO_CRIACAO, PEDIDO.USUARIO_ALTERACAO, PEDIDO.ID_CONTRATO, PEDIDO.EXPEDIDO,
       PEDIDO.USUARIO_INCLUSAO_ROMANEIO, PEDIDO.DATA_INCLUSAO_ROMANEIO, PEDIDO.SITUACAO_SEFAZ_EXPEDICAO,
       PEDIDO.SITUACAO_SEFAZ_FATURAMENTO, PEDIDO.CODIGO_INDICE, PEDIDO.DATA_CRIACAO, PEDIDO.CARTAO_SITUACAO,
       0 SELECIONA,
       1 QTD_PEDIDOS,
       coalesce(ITENS.VALOR_TOTAL, 0) VALOR_TOTAL,
       coalesce(PEDIDO.DESCONTO_PROMOCIONAL, 0) + coalesce(PEDIDO.DESCONTO_CONCEDIDO, 0)
         + coalesce(PEDIDO.DESCONTO_ESPECIAL, 0) + coalesce(PEDIDO.DESCONTO_DUPLICATA, 0) TOTAL_DESCONTOS,
       EMPRESA.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA,
       coalesce(ITENS.PESO, 0) PESO,
       coalesce(ITENS.QUANTIA_ITENS, 0) QUANTIA_ITENS,
       coalesce(ITENS.COUNT_EXPEDIDO, 0) COUNT_EXPEDIDO,
       coalesce(ITENS.QUANTIDADE_PESO, 0) QUANTIDADE_PESO,
       coalesce(ITENS.QUANTIDADE_EXPEDIDO, 0) QUANTIDADE_EXPEDIDO,
       coalesce(ITENS.MODO_EMBARQUE, 0) MODO_EMBARQUE,
       (SELECT count(*) FROM MIRVO_MAT.NOTA_SAIDA NS WHERE NS.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO) NOTA_SAIDA,
       coalesce((SELECT max(ECR.PEDIDO_MINIMO) FROM MIRVO_FIN.ESPECIE_COBRANCA_REPRES ECR
                  WHERE ECR.CODIGO_REPRESENTANTE = PEDIDO.CODIGO_REPRESENTANTE
                    AND ECR.ID_ESPECIE_COBRANCA = PEDIDO.ID_ESPECIE_COBRANCA), 0) PEDIDO_MINIMO,
       coalesce(PEDIDO.QUANTIDADE_PREVISTA, 0) - coalesce(ITENS.FATOR, 0) RESTANTE_MIX_PRODUTO,
       CASE WHEN PEDIDO.PEDIDO_PLATAFORMA = 1 AND EXISTS (SELECT 1 FROM MIRVO_VEN.ITEM_DISTRIBUICAO_PEDIDO IDP
                                                          WHERE IDP.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO)
            THEN 1 ELSE 0 END V_PEDIDO_PLATAFORMA,
       CASE WHEN :SOMENTE_AGUARDANDO_LIBERACAO = 1 AND FUNC.PERMITE_LIBERAR_PRECO_VENDA = '1'
            THEN MIRVO_VEN.PKG_ITEM_PEDIDO__AGUARDANDO_LIBERACAO_PRECO(PEDIDO.SEQUENCIAL_PEDIDO,
                   PEDIDO.SEQUENCIAL_TABELA_PRECO, PEDIDO.CODIGO_EMPRESA, PEDIDO.CODIGO_CLIENTE,
                   PEDIDO.SEQUENCIAL_CONDICAO_PAGAMENTO, PEDIDO.DATA_EMISSAO, PEDIDO.SEQUENCIAL_REGIAO_VENDA,
                   PEDIDO.CODIGO_REPRESENTANTE, PEDIDO.ID_ESPECIE_COBRANCA, PEDIDO.ID_SECAO_COMERCIAL,
                   PEDIDO.QUANTIDADE_PREVISTA)
            ELSE 0 END QTDE_AGUARDANDO_LIBERACAO,
       (SELECT count(*) FROM MIRVO_FIN.ESPECIE_COBRANCA_CLIENTE ECC WHERE ECC.CODIGO_CLIENTE = PEDIDO.CODIGO_CLIENTE) ESPCOB_CLIENTE,
       coalesce(PAR.CORTE_AUTOMATICO_PEDIDO, 0) CORTE_AUTOMATICO_PEDIDO,
       coalesce(TAB.TIPO_QTDE_NEGOCIADA, 'I') TIPO_QTDE_NEGOCIADA, coalesce(TAB.VARIACAO_UNIDADE_VENDIDA, 0) VARIACAO_UNIDADE_VENDIDA,
       TAB.NUMERO_TABELA, TAB.TIPO_PRECO,
       CASE WHEN CFG.CODIGO_PAIS_EMPRESA = 5860 THEN TAB.DESCRICAO || ' - ' || coalesce(IND.DESCRICAO, '')
            ELSE TAB.DESCRICAO END DESCRICAO_TABELA_PRECO,
       IND.SIMBOLO CIFRA,
       CP.CODIGO_CONDICAO_PAGAMENTO, CP.DESCRICAO DESCRICAO_CONDICAO_PAGAMENTO,
       EC.DESCRICAO DESCRICAO_ESPECIE_COBRANCA, EC.TIPO TIPO_ESPECIE_COBRANCA,
       EC.VALIDA_MINIMO_PARCELAS, EC.VALOR_MINIMO_PARCELA,
       CASE WHEN EC.VALIDA_MINIMO_PARCELAS = 1
            THEN translate(to_char(coalesce(EC.VALOR_MINIMO_PARCELA, 0), 'FM999G999G999G990D00'), ',.', '.,')
            ELSE 'Não há' END DESCR_VALOR_MIN_PARCELA,
       CAT.DESCRICAO DESCRICAO_CATEGORIA,
       CASE WHEN CAT.SEQUENCIAL_CATEGORIA_PEDIDO IS NOT NULL THEN CAT.SEQUENCIAL_CATEGORIA_PEDIDO || ' - ' || CAT.DESCRICAO END DESCRICAO_CATEGORIA_GRID,
       CAT.UTILIZA_COTA_ESTOQUE, CAT.BLOQUEIO_POR_LIMITE, CAT.NECESSITA_APROVACAO CATG_NECESSITA_APROVACAO,
       CAT.TOLERANCIA,
       CASE WHEN CFG.CALCULO_FATURAMENTO = 'METODO_M' THEN coalesce(CAT.INFORMAR_QTDE_AUX_MOV_ESTOQUE, 0) ELSE 0 END INFORMAR_QTDE_AUX_MOV_ESTOQUE,
       coalesce(CAT.GERAR_NOTA_REMESSA, 0) GERAR_NOTA_REMESSA,
       coalesce(ENT_CLI.CODIGO_ENTIDADE, CLI.CODIGO_CLIENTE) CODIGO_ENTIDADE_CLIENTE,
       CLI.CGC CGC_CLIENTE, CLI.NOME_FANTAZIA NOME_FANTASIA_CLIENTE, CLI.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE,
       CLI.CEP CLIENTE_CEP, CLI.CIDADE CLIENTE_CIDADE, CLI.UF CLIENTE_UF,
       substr(MIRVO_FIN.PKG_CLIENTE__RETORNA_NOME_CLIENTE(PEDIDO.CODIGO_CLIENTE, PEDIDO.CODIGO_EMPRESA), 1, 60) NOME_CLIENTE,
       CLI.SEQUENCIAL_SITUACAO_CLIENTE, SC.DESCRICAO DESCRICAO_SITUACAO_CLIENTE, CLI.SEQUENCIAL_TABELA_PRECO TABELA_CLIENTE,
       CLI.CGC_MATRIZ, CLI.UF,
       CLI.ENDERECO || ' - ' || CLI.NUMERO || ' - ' || CLI.BAIRRO ENDERECO_CLIENTE,
       CASE WHEN CLI.TIPO_PESSOA = 'F' THEN 'Física' ELSE 'Jurídica' END TIPO_PESSOA,
       EST.CODIGO_REGIAO_UF,
       RV.NOME REGIAO_VENDA, RV.SEQUENCIAL_SETOR_VENDA,
       coalesce(ENT_REP.CODIGO_ENTIDADE, REP.CODIGO_REPRESENTANTE) CODIGO_ENTIDADE_REPRESENTANTE,
       REP.RAZAO_SOCIAL RAZAO_SOCIAL_REPRESENTANTE, REP.NOME_FANTASIA NOME_FANTASIA_REPRESENTANTE,
       REP.CGC CGC_CPF_REPRESENTANTE,
       coalesce(EQP.CODIGO_EQUIPE_VENDA, '') CODIGO_EQUIPE_VENDA, coalesce(EQP.DESCRICAO, '') DESCRICAO_EQUIPE_VENDA,
       ROM.NUMERO_LACRE, ROM.EXPEDIDO ROM_EXPEDIDO,
       SECAO.DESCRICAO DESCRICAO_SECAO_COMERCIAL, PORTO.DESCRICAO DESCRICAO_PORTO,
       CASE WHEN EXISTS (SELECT 1 FROM MIRVO_VEN.BOLETIM_PEDIDO_REFATURADO BPR
                          WHERE BPR.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO
                            AND BPR.ID_BOLETIM_OCORRENCIA_DEV IS NOT NULL) THEN 1 ELSE 0 END PEDIDO_REFATURADO,
       CLI_REM.RAZAO_SOCIAL RAZAO_CLIENTE_REMESSA,
       NE.NUMERO_NOTA NRO_NOTA_DEV,
       CASE WHEN NE.SEQUENCIAL_NOTA_ENTRADA IS NOT NULL
            THEN 'Nota: ' || NE.NUMERO_NOTA || ' Série: ' || NE.SERIE END DESC_ENTRADA_DEV,
       FUNC.PERMITE_LIBERAR_PRECO_VENDA,
       PAR.BLOQUEIA_FORMA_EXPEDICAO, PAR.MODELO_IMPRESSAO_PEDIDO,
       NF.NUMERO_NOTA NR_NF, NF.ESPECIE, NF.SERIE, coalesce(NF.MODELO, CAT.MODELO_DOCUMENTO) MODELO_NF,
       CASE WHEN NF.TEM_NFE = 1 THEN CASE NF.SITUACAO_NFE WHEN 'G' THEN 'Gerada' WHEN 'I' THEN 'Autorizada'
                                                         WHEN 'C' THEN 'Cancelada' WHEN 'R' THEN 'Denegada'
                                                         ELSE 'Divergente' END
            ELSE '' END SITUACAO_NF,
       to_char(coalesce(PEDIDO.DATA_CRIACAO, PEDIDO.DATA_EMISSAO), 'DD/MM/YYYY HH24:MI:SS') CRIACAO,
       to_char(coalesce(PEDIDO.DATA_CRIACAO, PEDIDO.DATA_EMISSAO), 'DD/MM/YYYY HH24:MI:SS') DATA_CRIACAO_TRATADA,
       CASE PEDIDO.CARTAO_SITUACAO WHEN 'P' THEN 'Aguardando Aprovação Financeira'
                                  WHEN 'A' THEN 'Financeiro Aprovado'
                                  WHEN 'R' THEN 'Financeiro Reprovado'
                                  WHEN 'C' THEN 'Aprovação Cancelado' END DESCRICAO_CARTAO_SITUACAO,
       CASE PEDIDO.SITUACAO_SINTEGRA WHEN 'N' THEN 'Não foi possível consultar...'
                                     WHEN 'H' THEN 'HABILITADO'
                                     WHEN 'B' THEN 'NÃO HABILITADO - VENDA BLOQUEADA!'
                                     WHEN 'F' THEN 'HABILITADO PELO USUÁRIO' END DESCRICAO_SITUACAO_SINTEGRA,
       CASE PEDIDO.SITUACAO_SEFAZ_REMESSA WHEN 'N' THEN 'Não foi possível consultar...'
                                          WHEN 'H' THEN 'HABILITADO'
                                          WHEN 'B' THEN 'NÃO HABILITADO - VENDA BLOQUEADA!'
                                          WHEN 'F' THEN 'HABILITADO PELO USUÁRIO' END DESCR_SITUACAO_SEFAZ_REMESSA,
       CAST(:DATA AS timestamp(0)) DATA, CAST(:DATA_FINAL AS timestamp(0)) DATA_FINAL,
       CAST(:REGIAO_VENDA AS numeric) RE, CAST(:CODIGO_EQUIPE_VENDA AS numeric) EV
FROM (
  SELECT PEDIDO.SEQUENCIAL_PEDIDO
    FROM MIRVO_VEN.PEDIDO PEDIDO
    LEFT JOIN MIRVO_VEN.ROMANEIO ROMANEIO ON ROMANEIO.SEQUENCIAL_ROMANEIO = PEDIDO.SEQUENCIAL_ROMANEIO
    LEFT JOIN MIRVO_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = PEDIDO.CODIGO_REPRESENTANTE
    LEFT JOIN MIRVO_RH.FUNCIONARIO F ON F.USERNAME = session_user
   WHERE PEDIDO.SEQUENCIAL_PEDIDO > 0
     AND PEDIDO.CODIGO_EMPRESA = :CODIGO_EMPRESA
     AND PEDIDO.ID_EQUIPE_VENDA IS NULL
     AND (:CONSULTA <> 0 OR NOT EXISTS (SELECT 1 FROM MIRVO_VEN.CONTAINER C WHERE C.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO))
     AND (F.VISUALIZAR_PEDIDOS = '1'
          OR (coalesce(F.VISUALIZAR_PEDIDOS, '0') = '0'
              AND EXISTS (SELECT 1 FROM MIRVO_FIN.REGIAO_USUARIO RU
                           WHERE RU.SEQUENCIAL_REGIAO_VENDA = PEDIDO.SEQUENCIAL_REGIAO_VENDA
                             AND RU.USUARIO = session_user)))
     AND (coalesce(F.VISUALIZA_PEDIDOS_USUARIO, '0') <> '1'
          OR PEDIDO.USUARIO_DIGITACAO = session_user OR R.ID_ENTIDADE = F.ID_ENTIDADE)
     /*FILTRO_PEDIDO*/
     /*FILTRO_ROMANEIO*/
     /*FILTRO_DATA*/
  UNION ALL
  SELECT PEDIDO.SEQUENCIAL_PEDIDO
    FROM MIRVO_VEN.PEDIDO PEDIDO
    LEFT JOIN MIRVO_VEN.ROMANEIO ROMANEIO ON ROMANEIO.SEQUENCIAL_ROMANEIO = PEDIDO.SEQUENCIAL_ROMANEIO
    JOIN MIRVO_VEN.EQUIPE_VENDA_USUARIO EVU ON EVU.ID_EQUIPE_VENDA = PEDIDO.ID_EQUIPE_VENDA
                                          AND EVU.USERNAME = session_user
   WHERE PEDIDO.SEQUENCIAL_PEDIDO > 0
     AND PEDIDO.CODIGO_EMPRESA = :CODIGO_EMPRESA
     AND (:CONSULTA <> 0 OR NOT EXISTS (SELECT 1 FROM MIRVO_VEN.CONTAINER C WHERE C.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO))
     AND (coalesce(EVU.VISUALIZA_PEDIDO_EQUIPE, 0) = 1 OR PEDIDO.USUARIO_DIGITACAO = session_user)
     /*FILTRO_PEDIDO*/
     /*FILTRO_ROMANEIO*/
     /*FILTRO_DATA*/
) L
JOIN MIRVO_VEN.PEDIDO PEDIDO ON PEDIDO.SEQUENCIAL_PEDIDO = L.SEQUENCIAL_PEDIDO
CROSS JOIN MIRVO.CONFIG_MIRVO CFG
LEFT JOIN MIRVO_FIS.EMPRESA EMPRESA ON EMPRESA.CODIGO_EMPRESA = PEDIDO.CODIGO_EMPRESA
LEFT JOIN MIRVO_VEN.PARAMETROS PAR ON PAR.CODIGO_EMPRESA = PEDIDO.CODIGO_EMPRESA
LEFT JOIN MIRVO_VEN.TABELA_PRECO TAB ON TAB.SEQUENCIAL_TABELA_PRECO = PEDIDO.SEQUENCIAL_TABELA_PRECO
LEFT JOIN MIRVO_VEN.CONDICAO_PAGAMENTO CP ON CP.SEQUENCIAL_CONDICAO_PAGAMENTO = PEDIDO.SEQUENCIAL_CONDICAO_PAGAMENTO
LEFT JOIN MIRVO_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = PEDIDO.ID_ESPECIE_COBRANCA
LEFT JOIN MIRVO_VEN.CATEGORIA_PEDIDO CAT ON CAT.SEQUENCIAL_CATEGORIA_PEDIDO = PEDIDO.SEQUENCIAL_CATEGORIA_PEDIDO
LEFT JOIN MIRVO_FIN.CLIENTE CLI ON CLI.CODIGO_CLIENTE = PEDIDO.CODIGO_CLIENTE
LEFT JOIN MIRVO_VEN.ENTIDADE ENT_CLI ON ENT_CLI.ID_ENTIDADE = CLI.ID_ENTIDADE
LEFT JOIN MIRVO_FIN.SITUACAO_CLIENTE SC ON SC.SEQUENCIAL_SITUACAO_CLIENTE = CLI.SEQUENCIAL_SITUACAO_CLIENTE
LEFT JOIN MIRVO_MAT.ESTADO EST ON EST.UF = CLI.UF
LEFT JOIN MIRVO_FIN.REGIAO_VENDA RV ON RV.SEQUENCIAL_REGIAO_VENDA = PEDIDO.SEQUENCIAL_REGIAO_VENDA
LEFT JOIN MIRVO_FIN.REPRESENTANTE REP ON REP.CODIGO_REPRESENTANTE = PEDIDO.CODIGO_REPRESENTANTE
LEFT JOIN MIRVO_VEN.ENTIDADE ENT_REP ON ENT_REP.ID_ENTIDADE = REP.ID_ENTIDADE
LEFT JOIN MIRVO_VEN.EQUIPE_VENDA EQP ON EQP.ID_EQUIPE_VENDA = PEDIDO.ID_EQUIPE_VENDA
LEFT JOIN MIRVO_VEN.ROMANEIO ROM ON ROM.SEQUENCIAL_ROMANEIO = PEDIDO.SEQUENCIAL_ROMANEIO
LEFT JOIN MIRVO_VEN.SECAO_COMERCIAL SECAO ON SECAO.ID_SECAO_COMERCIAL = PEDIDO.ID_SECAO_COMERCIAL
LEFT JOIN MIRVO_VEN.PORTO PORTO ON PORTO.SEQUENCIAL_PORTO = PEDIDO.SEQUENCIAL_PORTO
LEFT JOIN MIRVO_FIN.CLIENTE CLI_REM ON CLI_REM.CODIGO_CLIENTE = PEDIDO.CODIGO_CLIENTE_REMESSA
LEFT JOIN MIRVO_RH.FUNCIONARIO FUNC ON FUNC.USERNAME = session_user
LEFT JOIN MIRVO_FIN.INDICE IND ON IND.CODIGO_INDICE = TAB.CODIGO_INDICE
LEFT JOIN MIRVO_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = PEDIDO.NOTA_DEVOLUCAO
LEFT JOIN LATERAL (SELECT N.NUMERO_NOTA, N.ESPECIE, N.SERIE, N.MODELO,
                          CASE WHEN E.SEQUENCIAL_NOTA IS NOT NULL THEN 1 ELSE 0 END TEM_NFE, E.SITUACAO SITUACAO_NFE
                     FROM MIRVO_MAT.NOTA_SAIDA N
                     LEFT JOIN MIRVO_NFE.NOTA_FISCAL E ON E.SEQUENCIAL_NOTA = N.SEQUENCIAL_NOTA_SAIDA
                    WHERE N.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO
                    ORDER BY CASE WHEN N.SITUACAO = 'C' THEN 1 ELSE 0 END, N.SEQUENCIAL_NOTA_SAIDA DESC
                    LIMIT 1) NF ON true
LEFT JOIN LATERAL (
  SELECT sum(MIRVO_VEN.PKG_ITEM_PEDIDO__CALCULAR_VALOR_TOTAL(I.EXPEDIDO, I.TIPO_UNIDADE_MEDIDA, I.QUANTIDADE_PESO,
               I.VALOR_UNITARIO, I.QUANTIDADE_EXPEDIDO, I.QUANTIDADE, I.PESO_MEDIO_ESTOQUE, P.CODIGO_UNIDADE_PESO,
               P.CODIGO_UNIDADE_MEDIDA, P.PESO_LIQUIDO, CFG.CODIGO_PAIS_EMPRESA, TAB.CODIGO_INDICE,
               CFG.MOEDA_ESTRANGEIRA1, 2)) VALOR_TOTAL,
         sum(CASE WHEN I.EXPEDIDO = 1 AND I.QUANTIDADE_PESO > 0 THEN I.QUANTIDADE_PESO
                  WHEN I.TIPO_UNIDADE_MEDIDA = 'U'
                  THEN I.QUANTIDADE * coalesce(I.PESO_MEDIO_ESTOQUE, P.PESO_LIQUIDO, 0)
                  ELSE I.QUANTIDADE END) PESO,
         count(*) QUANTIA_ITENS,
         count(CASE WHEN I.EXPEDIDO = 1 THEN 1 END) COUNT_EXPEDIDO,
         sum(coalesce(I.QUANTIDADE_PESO, 0)) QUANTIDADE_PESO,
         sum(coalesce(I.QUANTIDADE_EXPEDIDO, 0)) QUANTIDADE_EXPEDIDO,
         count(CASE WHEN I.MODO_EMBARQUE = 'B' THEN 1 END) MODO_EMBARQUE,
         sum(MIRVO_VEN.PKG_ITEM_PRECO__CALCULA_FATOR(PEDIDO.SEQUENCIAL_TABELA_PRECO, I.SEQUENCIAL_PRODUTO,
               CASE WHEN I.EXPEDIDO = 1 THEN coalesce(nullif(I.QUANTIDADE_EXPEDIDO, 0), I.QUANTIDADE)
                    WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN I.QUANTIDADE
                    ELSE I.QUANTIDADE / coalesce(nullif(I.PESO_MEDIO_ESTOQUE, 0), nullif(P.PESO_LIQUIDO, 0)) END)) FATOR
    FROM MIRVO_VEN.ITEM_PEDIDO I
    LEFT JOIN MIRVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO
   WHERE I.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO) ITENS ON true
) X ) Y ) Z
WHERE (:SOMENTE_AGUARDANDO_LIBERACAO = 0 OR Z.QTDE_AGUARDANDO_LIBERACAO > 0)
/*FILTRO*/
/*FILTRO_SITUACAO*/
ORDER BY Z.NUMERO_PEDIDO DESC)REF");

// Goes into the WHERE of both branches that pick the orders, hence the leading AND. The cast to
// date drops the time of day, so both end days count whole: an order issued three days ago at
// 22:00 is inside a period that ends three days ago. With TIPO_DATA other than 0, an order without
// DATA_FATURAMENTO compares as null and is left out; of the orders inserted in SetUp, those whose
// sequence does not divide by 4 have none.
const QString PeriodoReferencia = QStringLiteral(
    " AND CAST(CASE WHEN CAST(:TIPO_DATA AS integer) = 0 THEN PEDIDO.DATA_EMISSAO"
    " ELSE PEDIDO.DATA_FATURAMENTO END AS date) BETWEEN CAST(:DATA AS date) AND CAST(:DATA_FINAL AS date)");

// Left out of the row comparison because the reference sums before its outer conditions drop rows,
// so its totals can differ from the list's once a search or status filter is on. linhasDaLista
// checks the list's totals against the list's own rows instead.
const QStringList Totais = {QStringLiteral("VALOR_TOTAL_GERAL"), QStringLiteral("TOTAL_PESO"),
                            QStringLiteral("TOTAL_PEDIDO")};

// A comparison here takes three steps: set the controls, open the list with abreLista, then turn
// list and reference into text rows of the same form. Comparing the two string lists then covers
// row count, row order, column names and values at once. The list has to be opened first, because
// the reference takes its parameter values and its status filter from the statement the list has
// just run.
class ListQueryShape : public PedidoTest {
protected:
    // The orders get their features from remainders of their number n, so the combinations are
    // fixed and can be worked out by hand. Order 5 has status 'A' (1 + 5 % 5 = 1, the array's
    // first entry), is closed, belongs to customer 102, region 8 and category 2, and has three
    // lines, 51 to 53, with quantities 4, 5 and 6. Multiples of 7 go to the sales team and so
    // through the second branch of the reference; multiples of 17 go to company 2. Changing a
    // divisor shifts which cases the tests below meet.
    void SetUp() override
    {
        // Has to come first: the rows inserted next lean on data that is already there, such as
        // price table 50, whose description a later test expects, and they are written through the
        // same exec.
        PedidoTest::SetUp();
        // 240 orders over 45 days around today, with every kind of status, date, customer,
        // category, region, sales team and items the list derives its columns from.
        exec(R"SQL(
          INSERT INTO mirvo_fin.cliente (codigo_cliente, razao_social, nome_fantazia, cgc, uf, tipo_pessoa)
            VALUES (101, 'OUTRO', 'OUTRO', '99888777000166', 'SP', 'J'), (102, 'TERCEIRO', NULL, NULL, 'SP', 'F');
          INSERT INTO mirvo_fin.regiao_venda VALUES (8, 'INTERIOR', 3);
          INSERT INTO mirvo_fin.regiao_usuario VALUES (8, 'ADMIN');
          INSERT INTO mirvo_ven.equipe_venda (id_equipe_venda, codigo_equipe_venda, descricao) VALUES (1, '12', 'EQUIPE');
          INSERT INTO mirvo_ven.equipe_venda_usuario VALUES (1, 'ADMIN', 1);
          INSERT INTO mirvo_ven.produto (sequencial_produto, descricao, peso_liquido)
            VALUES (1, 'PRODUTO UM', 1.5), (2, 'PRODUTO DOIS', NULL);
          INSERT INTO mirvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente,
              situacao, fechado, sequencial_regiao_venda, sequencial_categoria_pedido, codigo_representante,
              id_especie_cobranca, sequencial_tabela_preco, data_emissao, data_faturamento, id_equipe_venda)
          SELECT n, 1000 + n, CASE WHEN n % 17 = 0 THEN 2 ELSE 1 END, 100 + n % 3,
                 (ARRAY['A','C','F','R','E'])[1 + n % 5], n % 2, 7 + n % 2, 1 + n % 2, 200, 40, 50,
                 trunc(sysdate()) - (n % 45) + interval '1 hour' * (n % 23),
                 CASE WHEN n % 4 = 0 THEN trunc(sysdate()) - (n % 9) + interval '5 hours' END,
                 CASE WHEN n % 7 = 0 THEN 1 END
            FROM generate_series(1, 240) n;
          INSERT INTO mirvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,
              quantidade, valor_unitario, tipo_unidade_medida, expedido, quantidade_expedido, quantidade_peso)
          SELECT p * 10 + k, p, 1 + k % 2, 3 + k, 10.25 * k, CASE WHEN k = 2 THEN 'U' ELSE 'P' END,
                 CASE WHEN p % 6 = 0 THEN 1 ELSE 0 END, CASE WHEN p % 6 = 0 THEN 2 END,
                 CASE WHEN p % 12 = 0 THEN 4.5 END
            FROM generate_series(1, 240) p, generate_series(1, 1 + p % 3) k;
        )SQL");
    }

    // Every row of the list as text, totals left out; the totals checked against the rows.
    QStringList linhasDaLista()
    {
        // One text per row, in the order the dataset delivers them, so a wrong ORDER BY fails the
        // comparison just as a wrong value does.
        QStringList linhas;
        TQuery *t = lista->MainTable;
        double valor = 0, peso = 0;
        // Moves the list's own cursor, not a copy's: after the call it stands on the first row, or
        // at the end when the list is empty. A caller that needs a certain row has to position it
        // again.
        for (t->First(); !t->Eof(); t->Next()) {
            QStringList campos;
            // The name goes in along with the value, so a column that is renamed, missing or in
            // another place shows up as a difference even when the values happen to agree.
            // linhasDaReferencia has to build its rows in exactly the same way.
            for (int i = 0; i < t->FieldCount(); ++i)
                if (!Totais.contains(t->Fields(i)->FieldName()))
                    campos << t->Fields(i)->FieldName() + QLatin1Char('=') + t->Fields(i)->AsString();
            linhas << campos.join(QLatin1Char('|'));
            // Summed here from the rows themselves, independently of the database, so that the
            // totals are held against what was really listed after all the filters.
            valor += t->FieldByName(QStringLiteral("VALOR_TOTAL"))->AsFloat();
            peso += t->FieldByName(QStringLiteral("PESO"))->AsFloat();
        }
        // An empty list has no row that could carry the totals, so there is nothing to check then;
        // a test that needs rows asserts that separately.
        if (!t->IsEmpty()) {
            // The loop above ran past the last row, and the totals are columns of a row, so the
            // cursor has to go back before they can be read.
            t->First();
            // The sums are made in double here and by the database there, in an order that may
            // differ, so the last digits can differ too; the tolerance absorbs that. The count
            // below is a whole number and is compared exactly.
            EXPECT_NEAR(t->FieldByName(QStringLiteral("VALOR_TOTAL_GERAL"))->AsFloat(), valor, 1e-6);
            EXPECT_NEAR(t->FieldByName(QStringLiteral("TOTAL_PESO"))->AsFloat(), peso, 1e-6);
            EXPECT_EQ(t->FieldByName(QStringLiteral("TOTAL_PEDIDO"))->AsInteger(), t->RecordCount());
        }
        return linhas;
    }

    // The reference statement with the list's own parameter values and the given conditions.
    QStringList linhasDaReferencia(bool comPeriodo, const QString &marcador, const QString &condicao)
    {
        // A query of its own, freed on return, so the list's dataset keeps its rows, its cursor
        // and its parameters while the reference runs.
        auto q = std::make_unique<TQuery>();
        q->SetDatabaseName(QStringLiteral("Data_Base"));
        QString sql = Referencia;
        // The replacement hits both occurrences of the marker, one in each branch; filtering a
        // single branch would let team orders, or orders without a team, through from outside the
        // period. Without the period the marker stays as a harmless comment and orders of any date
        // are returned.
        if (comPeriodo)
            sql.replace(QStringLiteral("/*FILTRO_DATA*/"), PeriodoReferencia);
        // The caller names the marker because the place decides which columns exist: at
        // FILTRO_PEDIDO the condition sees the order table, at FILTRO the finished columns of Z,
        // such as CGC_CLIENTE. The test for an empty condition matters as well: callers without
        // one pass an empty marker, and replacing an empty text would insert at every position of
        // the statement.
        if (!condicao.isEmpty())
            sql.replace(marcador, QStringLiteral(" AND ") + condicao);
        // Read from the list as last opened, so this function gives a meaningful answer after
        // abreLista, not before it.
        const QString listaSql = lista->MainTable->SQLText();
        // The status filter is copied from the list's statement, so both sides keep the same set
        // of statuses and the comparison is about which rows carry them. The cut runs from the
        // leading AND to the first closing parenthesis: for " AND Z.SITUACAO_PED IN ('Faturado')"
        // that parenthesis is at offset 34, so 35 characters are taken. This relies on no status
        // text containing a parenthesis. When the clause is absent, indexOf gives -1 and the
        // marker stays.
        const int situacao = listaSql.indexOf(QStringLiteral(" AND Z.SITUACAO_PED IN ("));
        if (situacao >= 0)
            sql.replace(QStringLiteral("/*FILTRO_SITUACAO*/"),
                        listaSql.mid(situacao, listaSql.indexOf(QLatin1Char(')'), situacao) - situacao + 1));
        // Comes after the last replacement, because the loop below goes through the parameters of
        // the finished text; VALOR_PESQUISA, for one, appears in it only when a search condition
        // was put in.
        q->SetSQLText(sql);
        for (int i = 0; i < q->Params().Count(); ++i) {
            TParam *p = q->Params().Items(i);
            // The values are taken over by name from the list, so both statements run with the
            // same dates, company and search value. For a LIKE condition that includes the pattern
            // as the list built it, wildcards and escapes included. A new parameter in the
            // reference therefore needs one of the same name in the list's statement.
            p->SetValue(lista->MainTable->ParamByName(p->Name())->Value());
        }
        q->Open();
        QStringList linhas;
        for (q->First(); !q->Eof(); q->Next()) {
            // Same form as in linhasDaLista, name, equals sign, value, joined by a bar; the two
            // have to change together or every comparison fails.
            QStringList campos;
            for (int i = 0; i < q->FieldCount(); ++i)
                if (!Totais.contains(q->Fields(i)->FieldName()))
                    campos << q->Fields(i)->FieldName() + QLatin1Char('=') + q->Fields(i)->AsString();
            linhas << campos.join(QLatin1Char('|'));
        }
        return linhas;
    }
};

// Runs 2 date kinds by 7 periods, 14 openings of the list, and then one more with two status boxes
// cleared. The date kind reaches the reference through the list's TIPO_DATA parameter, which
// selects the issue date for 0 and the invoice date otherwise.
TEST_F(ListQueryShape, EveryPeriodAndDateKindGivesTheReferenceRows)
{
    // The orders inserted in SetUp reach from today back to 44 days ago, so a range from 20 to 3
    // days ago has orders on either side of it, and a bound that is ignored or off by a day
    // changes the rows.
    lista->Data->SetDate(DataHoraServidor().date().addDays(-20));
    lista->DataFinal->SetDate(DataHoraServidor().date().addDays(-3));
    for (int tipo = 0; tipo < 2; ++tipo)
        for (int periodo = 0; periodo <= 6; ++periodo) {
            lista->ComboTipoData->SetItemIndex(tipo);
            lista->ComboPeriodo->SetItemIndex(periodo);
            // Opens the list with the controls just set; the reference on the next line reads the
            // statement and parameters this leaves behind, so the two cannot be swapped.
            abreLista();
            const QStringList esperado = linhasDaReferencia(true, QString(), QString());
            EXPECT_EQ(linhasDaLista(), esperado) << "period " << periodo << " date kind " << tipo;
        }
    // The status boxes filter the same rows, and the totals follow the rows listed.
    lista->ComboTipoData->SetItemIndex(0);
    lista->ComboPeriodo->SetItemIndex(4);
    // Clearing two boxes is meant to put a status clause into the list's statement, which
    // linhasDaReferencia then copies into the reference.
    lista->cbCancelados->SetChecked(false);
    lista->cbIncompletos->SetChecked(false);
    abreLista();
    // This call also checks the totals, here against the filtered rows: a list that summed before
    // dropping the cancelled and incomplete orders would fail inside it.
    const QStringList listadas = linhasDaLista();
    // Two empty lists would compare as equal, so the comparison below proves something only once
    // rows are known to be there.
    EXPECT_FALSE(listadas.isEmpty());
    EXPECT_EQ(listadas, linhasDaReferencia(true, QString(), QString()));
}

TEST_F(ListQueryShape, EverySearchColumnGivesTheReferenceRows)
{
    // The first three texts are what a user would pick and type; marcador and condicao say where
    // and how the reference applies the same search. Numbers are compared as numerics, while
    // "contains" and "starts with" work on the text form, so 02 finds order numbers such as 1002
    // and 1025. With "<>" on the CNPJ/CPF, customer 102 drops out on both sides, because its
    // number is null and a comparison with null is not true. The doubled backslash reaches SQL as
    // a single one, the escape character for LIKE.
    struct Caso {
        const char *campo, *operador, *palavra, *marcador, *condicao;
    } casos[] = {
        {"Número Pedido", "=", "1010", "/*FILTRO_PEDIDO*/", "PEDIDO.NUMERO_PEDIDO = CAST(:VALOR_PESQUISA AS numeric)"},
        {"Número Pedido", "Contendo", "02", "/*FILTRO_PEDIDO*/",
         "CAST(PEDIDO.NUMERO_PEDIDO AS varchar) LIKE :VALOR_PESQUISA ESCAPE '\\'"},
        {"Categoria", "=", "2", "/*FILTRO*/", "Z.SEQUENCIAL_CATEGORIA_PEDIDO = CAST(:VALOR_PESQUISA AS numeric)"},
        {"Cliente", "=", "101", "/*FILTRO*/", "Z.CODIGO_CLIENTE = CAST(:VALOR_PESQUISA AS numeric)"},
        {"Cliente", ">", "100", "/*FILTRO*/", "Z.CODIGO_CLIENTE > CAST(:VALOR_PESQUISA AS numeric)"},
        {"CNPJ/CPF Cliente", "Iniciado", "9988", "/*FILTRO*/",
         "CAST(Z.CGC_CLIENTE AS varchar) LIKE :VALOR_PESQUISA ESCAPE '\\'"},
        {"CNPJ/CPF Cliente", "<>", "99888777000166", "/*FILTRO*/",
         "CAST(Z.CGC_CLIENTE AS varchar) <> CAST(:VALOR_PESQUISA AS varchar)"},
        {"Equipe de Venda", "=", "12", "/*FILTRO*/",
         "CAST(Z.CODIGO_EQUIPE_VENDA AS varchar) = CAST(:VALOR_PESQUISA AS varchar)"},
        {"Equipe de Venda", "Contendo", "1", "/*FILTRO*/",
         "CAST(Z.CODIGO_EQUIPE_VENDA AS varchar) LIKE :VALOR_PESQUISA ESCAPE '\\'"},
        {"Região de Venda", "<=", "7", "/*FILTRO*/", "Z.SEQUENCIAL_REGIAO_VENDA <= CAST(:VALOR_PESQUISA AS numeric)"},
    };
    lista->ComboPeriodo->SetItemIndex(4);
    for (const Caso &c : casos) {
        // The texts are looked up by their wording and not by a fixed position, so reordering the
        // combo entries does not break the cases. The operator is looked up after the column is
        // set, in the operators as they stand then. The texts are UTF-8 with accents, hence
        // fromUtf8.
        lista->ComboCampo->SetItemIndex(lista->ComboCampo->Items()->IndexOf(QString::fromUtf8(c.campo)));
        lista->ComboOperador->SetItemIndex(lista->ComboOperador->Items()->IndexOf(QString::fromUtf8(c.operador)));
        lista->Word_Search->SetText(QString::fromUtf8(c.palavra));
        abreLista();
        // A search by order number disregards the period, so for these two cases the reference is
        // run without it and finds the order whatever its date. The other columns narrow the rows
        // within the chosen period, and their reference keeps both conditions.
        const bool porNumero = QString::fromUtf8(c.campo) == QStringLiteral("Número Pedido");
        const QStringList obtido = linhasDaLista();
        // Guards against a case that matches nothing and would then agree with an equally empty
        // reference; a change to the data in SetUp that leaves a case without orders shows up
        // here.
        EXPECT_FALSE(obtido.isEmpty()) << c.campo << " " << c.operador;
        EXPECT_EQ(obtido, linhasDaReferencia(!porNumero, QString::fromUtf8(c.marcador),
                                             QString::fromUtf8(c.condicao)))
            << c.campo << " " << c.operador << " " << c.palavra;
    }
}

// The customer's name is the legal name when the company asks for it ("R"), else the trade
// name, each falling back to the other when empty; the list derives it from the rows it joins.
TEST_F(ListQueryShape, CustomerNameFollowsTheCompanysNameKind)
{
    // SetUp gives customer 101 the same legal and trade name, which could not tell the two kinds
    // apart, so the legal name is changed first.
    exec("update mirvo_fin.cliente set razao_social = 'OUTRO COMERCIO LTDA' where codigo_cliente = 101");
    lista->ComboPeriodo->SetItemIndex(4);
    // Customer 102 has no trade name, so its legal name is expected for "F" as well as for "R";
    // customer 101 has both and has to switch between them.
    struct Caso {
        const char *tipo, *nome101, *nome102;
    } casos[] = {{"R", "OUTRO COMERCIO LTDA", "TERCEIRO"}, {"F", "OUTRO", "TERCEIRO"}};
    for (const Caso &c : casos) {
        exec(std::string("update mirvo_ven.parametros set tipo_nome_cliente = '") + c.tipo + "' where codigo_empresa = 1");
        abreLista();
        // Keyed by customer code, so the many orders of one customer collapse into one entry, the
        // last row read winning. The codes are small whole numbers, which a double holds exactly,
        // so looking them up by 101 and 102 works.
        QMap<double, QString> nomes;
        TQuery *t = lista->MainTable;
        for (t->First(); !t->Eof(); t->Next())
            nomes[t->FieldByName(QStringLiteral("CODIGO_CLIENTE"))->AsFloat()] =
                t->FieldByName(QStringLiteral("NOME_CLIENTE"))->AsString();
        // value() returns an empty text for a customer that was not listed, so a missing customer
        // fails here instead of passing unnoticed.
        EXPECT_EQ(nomes.value(101), QString::fromUtf8(c.nome101)) << c.tipo;
        EXPECT_EQ(nomes.value(102), QString::fromUtf8(c.nome102)) << c.tipo;
        // Beyond the two customers looked at above, this holds the names in the whole list against
        // the reference, which gets them by calling the database function for each order and cuts
        // them to 60 characters.
        EXPECT_EQ(linhasDaLista(), linhasDaReferencia(true, QString(), QString())) << c.tipo;
    }
}

// Where the company's country names the price table's currency, the table's text carries its
// index's description; a table without an index keeps its own description.
TEST_F(ListQueryShape, PriceTableTextNamesTheCurrencyIndexWhereTheCountryAsksForIt)
{
    // The index has to exist before a case points the price table at it, otherwise the join finds
    // no description to append.
    exec("insert into mirvo_fin.indice (codigo_indice, descricao) values (9, 'DOLAR')");
    lista->ComboPeriodo->SetItemIndex(4);
    // The first case has an index but another country, so the description stays alone. The third
    // has the country but no index: the text then ends in the separator with nothing after it,
    // "TABELA CINCO - ", because the missing description is taken as an empty text. Joined as null
    // it would make the whole text null.
    struct Caso {
        const char *pais, *indice, *texto;
    } casos[] = {{"1058", "9", "TABELA CINCO"}, {"5860", "9", "TABELA CINCO - DOLAR"}, {"5860", "NULL", "TABELA CINCO - "}};
    for (const Caso &c : casos) {
        // The index value is spliced in without quotes, so the text NULL becomes SQL's null and
        // clears the column. Both settings are written for each case, so no case depends on what
        // the previous one left.
        exec(std::string("update mirvo.config_mirvo set codigo_pais_empresa = ") + c.pais
             + "; update mirvo_ven.tabela_preco set codigo_indice = " + c.indice + " where sequencial_tabela_preco = 50");
        abreLista();
        TQuery *t = lista->MainTable;
        // Counts the rows looked at, since the expectation sits inside a condition: with no order
        // on table 50 it would not run at all, and the check after the loop turns that into a
        // failure.
        int comTabela = 0;
        for (t->First(); !t->Eof(); t->Next())
            if (t->FieldByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO"))->AsInteger() == 50) {
                ++comTabela;
                EXPECT_EQ(t->FieldByName(QStringLiteral("DESCRICAO_TABELA_PRECO"))->AsString(), QString::fromUtf8(c.texto))
                    << c.pais << " " << c.indice;
            }
        EXPECT_GT(comTabela, 0) << c.pais << " " << c.indice;
    }
}

// The first row and column where two lists of rows differ ("" when they are alike).
std::string primeiraDiferenca(const QStringList &obtido, const QStringList &esperado)
{
    // Goes through the rows both lists have; a difference in length is reported at the end, when
    // those rows are alike. One short message takes the place of two printed lists of a couple of
    // hundred wide rows.
    for (int i = 0; i < std::min(obtido.size(), esperado.size()); ++i) {
        if (obtido[i] == esperado[i])
            continue;
        // Undoes the join made when the rows were built, to find the column. The rows are already
        // known to differ, so a bar inside a value could at worst blur the message, not hide the
        // difference. The first piece, the order's sequence number, names the row in the message.
        const QStringList a = obtido[i].split(QLatin1Char('|')), b = esperado[i].split(QLatin1Char('|'));
        for (int j = 0; j < std::min(a.size(), b.size()); ++j)
            if (a[j] != b[j])
                return QStringLiteral("row %1 (%2): %3, expected %4").arg(i).arg(a[0], a[j], b[j]).toStdString();
        // Reached when the shared columns agree but one row has more of them.
        return QStringLiteral("row %1: %2 columns, expected %3").arg(i).arg(a.size()).arg(b.size()).toStdString();
    }
    return obtido.size() == esperado.size()
        ? std::string()
        : QStringLiteral("%1 rows, expected %2").arg(obtido.size()).arg(esperado.size()).toStdString();
}

// The list reads each order's line totals from a table that triggers keep in step with the
// lines, their products, the orders' price tables and the configuration. After every kind of
// write that changes what the lines add up to, the list gives the same rows, values and
// statuses as the reference statement, which adds the lines up itself; between them the
// writes pass through every status.
TEST_F(ListQueryShape, LineTotalsKeptByTheTriggersListAsTheLinesAddUp)
{
    // Adds what the plain data lacks: price table 51 is negotiated by weight with varying units,
    // which makes PEDIDO_MIX 1 for its orders, and is priced in index 9. Product 1 gets unit
    // codes, which go into the value calculation. The planned quantity, 43 for order 10 (40 + 10 %
    // 7), gives the remaining mix quantity something to be subtracted from.
    exec(R"SQL(
      INSERT INTO mirvo_fin.indice (codigo_indice, descricao, simbolo) VALUES (9, 'DOLAR', 'US$');
      INSERT INTO mirvo_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, descricao, codigo_empresa,
          tipo_qtde_negociada, variacao_unidade_vendida, codigo_indice)
        VALUES (51, 6, 'TABELA SEIS', 1, 'P', 1, 9);
      UPDATE mirvo_ven.produto SET codigo_unidade_peso = 'KG', codigo_unidade_medida = 'CX' WHERE sequencial_produto = 1;
      UPDATE mirvo_ven.pedido SET quantidade_prevista = 40 + sequencial_pedido % 7;
    )SQL");
    // The range set here, from 50 days ago to tomorrow, is wider than the spread of the orders,
    // the oldest of which is 44 days back, so a write to any of them can show in the list.
    lista->ComboPeriodo->SetItemIndex(6);
    lista->Data->SetDate(DataHoraServidor().date().addDays(-50));
    lista->DataFinal->SetDate(DataHoraServidor().date().addDays(1));
    // Filled across all the steps, because no single state of the data has to show every status;
    // it is compared once at the end.
    QSet<QString> situacoes;
    // Reopens the list so that it reads the totals as the last write left them, then compares. The
    // ASSERT leaves just this lambda, so after an empty list the test still goes on with the next
    // step. The statuses are gathered from the list and not from the reference.
    auto confere = [&](const char *passo) {
        abreLista();
        const QStringList obtido = linhasDaLista();
        ASSERT_FALSE(obtido.isEmpty()) << passo;
        EXPECT_EQ(primeiraDiferenca(obtido, linhasDaReferencia(true, QString(), QString())), std::string()) << passo;
        TQuery *t = lista->MainTable;
        for (t->First(); !t->Eof(); t->Next())
            situacoes << t->FieldByName(QStringLiteral("SITUACAO_PED"))->AsString();
    };
    struct Passo {
        const char *nome;
        const char *sql;
    } passos[] = {
        {"as loaded", ""},
        {"unit lines valued by their average weight, and cut lines",
         "update mirvo_ven.item_pedido set tipo_unidade_medida = 'U', peso_medio_estoque = 2.25"
         " where sequencial_item_pedido % 7 = 0;"
         "update mirvo_ven.item_pedido set quantidade = 0, quantidade_corte = 3 where sequencial_item_pedido % 11 = 0"},
        {"approved orders start shipping: a line weighed",
         "update mirvo_ven.item_pedido i set quantidade_peso = 7.125 from mirvo_ven.pedido p"
         " where p.sequencial_pedido = i.sequencial_pedido and p.situacao = 'A' and p.fechado = 1"
         "   and i.expedido = 0 and i.sequencial_item_pedido % 10 = 1"},
        {"every line of some orders shipped by units",
         "update mirvo_ven.item_pedido set expedido = 1, quantidade_expedido = quantidade"
         " where sequencial_pedido % 9 = 0"},
        {"a line moves to another order", "update mirvo_ven.item_pedido set sequencial_pedido = 4 where sequencial_item_pedido = 31"},
        {"every line of some orders deleted", "delete from mirvo_ven.item_pedido where sequencial_pedido % 8 = 3"},
        {"lines added to several orders at once, some shipped in bulk",
         "insert into mirvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade,"
         "   valor_unitario, tipo_unidade_medida, modo_embarque)"
         " select 5000 + p, p, 1 + p % 2, 2.5, 19.99, case when p % 2 = 0 then 'U' else 'P' end,"
         "        case when p % 3 = 0 then 'B' end"
         "   from generate_series(1, 240, 5) p"},
        {"a product's weight and units change", "update mirvo_ven.produto set peso_liquido = 3.75, codigo_unidade_peso = 'KG'"
                                                " where sequencial_produto = 2"},
        {"a product goes and comes back", "delete from mirvo_ven.produto where sequencial_produto = 2;"
                                          "insert into mirvo_ven.produto (sequencial_produto, descricao, peso_liquido)"
                                          " values (2, 'PRODUTO DOIS', 0.5)"},
        {"orders move to a price table in a foreign currency negotiated by weight",
         "update mirvo_ven.pedido set sequencial_tabela_preco = 51 where sequencial_pedido % 4 = 1"},
        {"the table's currency and the company's country and currency change",
         "update mirvo_ven.tabela_preco set codigo_indice = null where sequencial_tabela_preco = 51;"
         "update mirvo.config_mirvo set codigo_pais_empresa = 5860, moeda_estrangeira1 = 9"},
        {"a minimum order value below some orders", "update mirvo_fin.especie_cobranca_repres set pedido_minimo = 60"},
    };
    for (const Passo &p : passos) {
        // The first step has no statement: it compares the data as SetUp and the additions above
        // left it, so a later failure can be pinned on a write.
        if (*p.sql)
            exec(p.sql);
        confere(p.nome);
    }
    // Every line gone at once, then lines again.
    superExec("truncate mirvo_ven.item_pedido");
    // TRUNCATE does not fire row triggers, so totals kept by row-level work alone would survive it
    // and differ here. The reference finds no lines, and its coalesce turns the null sums into 0.
    confere("every line gone");
    // Gives every third order, 1, 4, 7 and so on, a single line worth of data, so orders whose
    // totals were wiped have to gain them again while the others stay without lines.
    exec("insert into mirvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto, quantidade,"
         " valor_unitario) select p, p, 1, 4, 12.5 from generate_series(1, 240, 3) p");
    confere("lines again");
    // An exact match of sets: it fails when a status was not reached in any step, and also when
    // the list shows a text outside these eight. Changes to the data or the steps have to keep an
    // order for each of them.
    EXPECT_EQ(situacoes, QSet<QString>({QStringLiteral("Incompleto"), QStringLiteral("Pendente"), QStringLiteral("Aprovado"),
                                        QStringLiteral("Em Expedição"), QStringLiteral("Expedido"), QStringLiteral("Faturado"),
                                        QStringLiteral("Cancelado"), QStringLiteral("Reprovado")}));
}

TEST_F(ListQueryShape, RoundTripsDoNotGrowWithTheOrdersListed)
{
    // The three counts are the round trips for opening the list, for opening it with a search and
    // for focusing an order; linhas is the number of rows in the unsearched list.
    struct Contagem {
        long long lista, busca, foco;
        int linhas;
    };
    // Called twice with the same sequence of actions, so that the number of orders is what differs
    // between the two measurements.
    auto conta = [&] {
        Contagem c{};
        lista->ComboPeriodo->SetItemIndex(4);
        // The search at the end of this lambda leaves 101 in the box, so without this the second
        // call would count a filtered list.
        lista->Word_Search->SetText(QString());
        database->ResetRoundTrips();
        abreLista();
        c.lista = database->RoundTrips();
        c.linhas = lista->MainTable->RecordCount();
        // Moves to the last row before the counter is reset, so whatever the move itself costs is
        // not charged to the focus handler called next.
        lista->MainTable->Last();
        database->ResetRoundTrips();
        lista->view_PedidoFocusedRecordChanged(lista->grd_Pedido);
        c.foco = database->RoundTrips();
        lista->ComboCampo->SetItemIndex(lista->ComboCampo->Items()->IndexOf(QStringLiteral("Cliente")));
        lista->ComboOperador->SetItemIndex(lista->ComboOperador->Items()->IndexOf(QStringLiteral("=")));
        // Customer 101 gains about a third of the orders added below, so the search result grows
        // as well and its count is tested under the same pressure.
        lista->Word_Search->SetText(QStringLiteral("101"));
        database->ResetRoundTrips();
        abreLista();
        c.busca = database->RoundTrips();
        return c;
    };
    // Taken before the insert; the first measurement has to see just the orders that were there
    // from the start.
    const Contagem poucos = conta();
    exec("insert into mirvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente,"
         "   situacao, fechado, sequencial_regiao_venda, data_emissao)"
         " select n, 1000 + n, 1, 100 + n % 3, 'A', 1, 7, trunc(sysdate()) from generate_series(241, 1240) n;"
         " insert into mirvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,"
         "   quantidade, valor_unitario) select n * 10 + 1, n, 1, 2, 3 from generate_series(241, 1240) n");
    // The insert added 1000 orders dated today with one line each, all of company 1 and without a
    // sales team, so they take the reference's first branch and sort to the top by number.
    const Contagem muitos = conta();
    // Makes sure the new orders really are in the list; without it, equal counts could simply mean
    // that the period or the user's permissions kept them out.
    EXPECT_GT(muitos.linhas, poucos.linhas + 900);
    // Equality and not a limit: a query per row, or rows fetched in batches, would make the second
    // count larger than the first.
    EXPECT_EQ(muitos.lista, poucos.lista);
    EXPECT_EQ(muitos.busca, poucos.busca);
    EXPECT_EQ(muitos.foco, poucos.foco);
    // The equality above would also accept a handler that is costly for few and many orders alike,
    // so the focus gets a fixed ceiling too.
    EXPECT_LE(muitos.foco, 3) << "the focused order's items, no more";
}

}  // namespace
