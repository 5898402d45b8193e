/*
 * Builds the SQL texts that the load-list screens run; it keeps no state and opens nothing itself.
 * Helpers each return a stretch of a statement (item value, shared columns, joins, Marchant
 * count), and the public functions string them together in SELECT, FROM, WHERE order. Column
 * pieces end in a comma and join pieces in a line break, so a piece fits only where that still
 * reads as SQL. Flags choose the plain or loading-order form, team or region, and the delivery
 * range. The array functions at the end turn C++ lists into text bound as one parameter.
 */
#include "SqlRomaneio.h"

#include <U_DigitacaoPedido.h>

#include <QStringList>

namespace romaneio {

namespace {

// The value of one item, rounded to cents. Items sold by the unit whose product is weighed in
// kilograms are priced by gross weight; other unit items by the shipped quantity when there is
// one; everything else by the quantity.
QString ValorItem(bool kgPorMedidaSomente, bool expedidoNuloNada)
{
    // With the flag set, just the unit of measure can make an item count as weighed. Without it
    // the weight unit comes first: a product measured in 'CX' with weight unit 'KG' is priced by
    // weight without the flag and by quantity with it.
    const QString unidadeKg = kgPorMedidaSomente
        ? QStringLiteral("PR.CODIGO_UNIDADE_MEDIDA")
        : QStringLiteral("COALESCE(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA)");
    // The two forms differ for a null shipped quantity. With 10 ordered, null gives 0 when
    // expedidoNuloNada is set and 10 otherwise; a shipped 0 gives 10 in both, and a shipped 7
    // gives 7 in both.
    const QString quantidadeUnidade = expedidoNuloNada
        ? QStringLiteral("CASE WHEN I.QUANTIDADE_EXPEDIDO IS NULL THEN 0"
                         " WHEN I.QUANTIDADE_EXPEDIDO <> 0 THEN I.QUANTIDADE_EXPEDIDO ELSE I.QUANTIDADE END")
        : QStringLiteral("COALESCE(NULLIF(I.QUANTIDADE_EXPEDIDO, 0), I.QUANTIDADE)");
    // The first matching WHEN wins, so the kilogram test must stay ahead of the general unit test.
    // For type 'U' in 'KG', 3 pieces of gross weight 2.5 at 4.00 give 30.00. Rounding is done per
    // item, before ValorTotal sums.
    return QStringLiteral(
               "ROUND(CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' AND %1 = 'KG'"
               " THEN I.QUANTIDADE * PR.PESO_BRUTO * I.VALOR_UNITARIO\n"
               "                 WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN %2 * I.VALOR_UNITARIO\n"
               "                 ELSE I.QUANTIDADE * I.VALOR_UNITARIO END, 2)")
        .arg(unidadeKg, quantidadeUnidade);
}

QString ValorTotal(bool kgPorMedidaSomente, bool expedidoNuloNada)
{
    // The subquery refers to the outer alias PEDIDO, so it fits only a statement that uses that
    // alias. COALESCE turns the null sum of an order without items into 0. The inner join leaves
    // out an item whose product row does not exist.
    return QStringLiteral("       (SELECT COALESCE(SUM(%1), 0)\n"
                          "          FROM MIRVO_VEN.ITEM_PEDIDO I\n"
                          "          JOIN MIRVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
                          "         WHERE I.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO) VALOR_TOTAL,\n")
        .arg(ValorItem(kgPorMedidaSomente, expedidoNuloNada));
}

// The columns both boxes show besides the order's own.
QString ColunasComuns()
{
    // These columns read the aliases that Juncoes sets up, so the two change together. FRETE is
    // null for a freight type other than 'C' or 'F'. The address is the order's delivery place
    // when one was found, else the client's own.
    return QStringLiteral(
        "       ENTIDADE.CPF_CNPJ CGC_CLIENTE, ENTIDADE.NOME RAZAO_SOCIAL_CLIENTE, ENTIDADE.FANTASIA,\n"
        "       SITUACAO_CLIENTE.SEQUENCIAL_SITUACAO_CLIENTE, SITUACAO_CLIENTE.DESCRICAO DESCRICAO_SITUACAO_CLIENTE,\n"
        "       TABELA_PRECO.NUMERO_TABELA, TABELA_PRECO.DESCRICAO DESCRICAO_TABELA_PRECO,\n"
        "       CONDICAO_PAGAMENTO.CODIGO_CONDICAO_PAGAMENTO, CONDICAO_PAGAMENTO.DESCRICAO DESCRICAO_CONDICAO_PAGAMENTO,\n"
        "       REPRESENTANTE.RAZAO_SOCIAL RAZAO_SOCIAL_REPRESENTANTE,\n"
        "       ESPECIE_COBRANCA.DESCRICAO DESCRICAO_ESPECIE_COBRANCA, CATEGORIA_PEDIDO.DESCRICAO DESCRICAO_CATEGORIA,\n"
        "       ENTIDADE.CEP, CIDADE.DESCRICAO CIDADE, CIDADE.UF, ENTIDADE.BAIRRO,\n"
        "       CASE PEDIDO.TIPO_FRETE WHEN 'C' THEN 'CIF' WHEN 'F' THEN 'FOB' END FRETE,\n"
        "       CASE WHEN LOCAL_ENTREGA.SEQUENCIAL_LOCAL_ENTREGA IS NOT NULL\n"
        "            THEN CONCAT(LOCAL_ENTREGA.ENDERECO, ' - ', LOCAL_ENTREGA.NUMERO, ' ,', LOCAL_ENTREGA.CIDADE)\n"
        "            ELSE CONCAT(CLIENTE.ENDERECO, ' - ', CLIENTE.NUMERO, ' ,', CLIENTE.CIDADE) END LOCAL_ENTREGA,\n");
}

// Joins of the candidates and the list box; inner ones as the caller says.
QString Juncoes(bool tudoInterno, bool situacaoInterna)
{
    // ESPECIE_COBRANCA and ENTIDADE are joined inner whatever the flags say, so an order without a
    // charge type or client entity drops out even when the rest is left joined. An order with an
    // unknown postal code stays, with a null city.
    const QString j = tudoInterno ? QStringLiteral("  JOIN ") : QStringLiteral("  LEFT JOIN ");
    return j + QStringLiteral("MIRVO_FIN.REPRESENTANTE REPRESENTANTE ON REPRESENTANTE.CODIGO_REPRESENTANTE = PEDIDO.CODIGO_REPRESENTANTE\n")
        + j + QStringLiteral("MIRVO_VEN.TABELA_PRECO TABELA_PRECO ON TABELA_PRECO.SEQUENCIAL_TABELA_PRECO = PEDIDO.SEQUENCIAL_TABELA_PRECO\n")
        + j + QStringLiteral("MIRVO_VEN.CONDICAO_PAGAMENTO CONDICAO_PAGAMENTO"
                             " ON CONDICAO_PAGAMENTO.SEQUENCIAL_CONDICAO_PAGAMENTO = PEDIDO.SEQUENCIAL_CONDICAO_PAGAMENTO\n")
        + j + QStringLiteral("MIRVO_VEN.CATEGORIA_PEDIDO CATEGORIA_PEDIDO"
                             " ON CATEGORIA_PEDIDO.SEQUENCIAL_CATEGORIA_PEDIDO = PEDIDO.SEQUENCIAL_CATEGORIA_PEDIDO\n")
        + QStringLiteral("  JOIN MIRVO_FIN.ESPECIE_COBRANCA ESPECIE_COBRANCA ON ESPECIE_COBRANCA.ID_ESPECIE_COBRANCA = PEDIDO.ID_ESPECIE_COBRANCA\n")
        + j + QStringLiteral("MIRVO_FIN.CLIENTE CLIENTE ON CLIENTE.CODIGO_CLIENTE = PEDIDO.CODIGO_CLIENTE\n")
        + QStringLiteral("  JOIN MIRVO_VEN.ENTIDADE ENTIDADE ON ENTIDADE.ID_ENTIDADE = CLIENTE.ID_ENTIDADE\n")
        + (situacaoInterna ? QStringLiteral("  JOIN ") : QStringLiteral("  LEFT JOIN "))
        + QStringLiteral("MIRVO_FIN.SITUACAO_CLIENTE SITUACAO_CLIENTE"
                         " ON SITUACAO_CLIENTE.SEQUENCIAL_SITUACAO_CLIENTE = CLIENTE.SEQUENCIAL_SITUACAO_CLIENTE\n"
                         "  LEFT JOIN MIRVO_FIN.CEP CEP ON CEP.CEP = ENTIDADE.CEP\n"
                         "  LEFT JOIN MIRVO_FIN.CIDADE CIDADE ON CIDADE.ID_CIDADE = CEP.ID_CIDADE\n"
                         "  LEFT JOIN MIRVO_FIN.LOCAL_ENTREGA LOCAL_ENTREGA"
                         " ON LOCAL_ENTREGA.SEQUENCIAL_LOCAL_ENTREGA = PEDIDO.SEQUENCIAL_LOCAL_ENTREGA\n"
                         "  LEFT JOIN MIRVO_FIN.TIPO_COMISSAO TIPO_COMISSAO"
                         " ON TIPO_COMISSAO.ID_TIPO_COMISSAO = REPRESENTANTE.ID_TIPO_COMISSAO\n");
}

// Marchant orders (not cancelled, in no list) of the company, counted once per emission date and
// team or region (and delivery date when asked), joined to each candidate by those keys.
QString JuncaoMarchant(bool regiao, bool mesmaEntrega)
{
    // Grouping leaves one row per key, so the join cannot multiply candidates: three Marchant
    // orders of one date and team become one row with QTDE 3. The select, the GROUP BY and the ON
    // clause must use the same keys. A null key equals nothing in SQL, so such an order finds no
    // row and SqlCandidatos shows 0.
    const QString chave = regiao ? QStringLiteral("SEQUENCIAL_REGIAO_VENDA") : QStringLiteral("ID_EQUIPE_VENDA");
    const QString entrega = mesmaEntrega ? QStringLiteral(", PM.DATA_ENTREGA") : QString();
    return QStringLiteral(
               "  LEFT JOIN (SELECT PM.DATA_EMISSAO, PM.%1%2, COUNT(1) QTDE\n"
               "               FROM MIRVO_VEN.PEDIDO PM\n"
               "               JOIN MIRVO_FIN.REPRESENTANTE RM ON RM.CODIGO_REPRESENTANTE = PM.CODIGO_REPRESENTANTE\n"
               "               JOIN MIRVO_FIN.TIPO_COMISSAO TM ON TM.ID_TIPO_COMISSAO = RM.ID_TIPO_COMISSAO\n"
               "               JOIN MIRVO_FIN.CLIENTE CM ON CM.CODIGO_CLIENTE = PM.CODIGO_CLIENTE\n"
               "              WHERE RM.ID_ENTIDADE = CM.ID_ENTIDADE AND TM.COMPOSICAO = 'R'\n"
               "                AND NVL(PM.SITUACAO, 'X') <> 'C' AND PM.SEQUENCIAL_ROMANEIO IS NULL\n"
               "                AND PM.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
               "              GROUP BY PM.DATA_EMISSAO, PM.%1%2) MARCHANT\n"
               "         ON MARCHANT.DATA_EMISSAO = PEDIDO.DATA_EMISSAO AND MARCHANT.%1 = PEDIDO.%1%3\n")
        .arg(chave, entrega,
             mesmaEntrega ? QStringLiteral(" AND MARCHANT.DATA_ENTREGA = PEDIDO.DATA_ENTREGA") : QString());
}

}  // namespace

// An inner select, TMP, yields one row per candidate order and is then filtered from outside by
// its computed total. The Marchant count includes the delivery date in its key for the plain form
// by region or with the delivery range; the remaining forms key on emission date and team or
// region alone.
QString SqlCandidatos(const OpcoesCandidatos &o)
{
    const bool c = o.carregamento;
    const QString marcador = c ? MarcadorCarregamento : MarcadorRomaneio;
    QString s = QStringLiteral("SELECT ") + marcador + QStringLiteral(" TMP.*,\n");
    if (!c)
        s += QStringLiteral("       CASE TMP.COMPOSICAO WHEN 'S' THEN 'Padrão' WHEN 'O' THEN 'Sobre Preço'"
                            " WHEN 'R' THEN 'Repasse' WHEN 'M' THEN 'Margem' END DESCRICAO_COMPOSICAO,\n");
    s += QStringLiteral("       MIRVO_VEN.CALCULA_PESO_ITENS_PEDIDO(TMP.SEQUENCIAL_PEDIDO) PESO_TOTAL_PEDIDO\n"
                        "  FROM (\n"
                        "SELECT ROW_NUMBER() OVER (ORDER BY PEDIDO.%1) POSICAO,\n"
                        "       PEDIDO.*,\n")
             .arg(c ? QStringLiteral("NUMERO_PEDIDO") : QStringLiteral("SEQUENCIAL_PEDIDO"));
    s += ColunasComuns();
    s += ValorTotal(c, c);
    s += QStringLiteral("       COALESCE((SELECT ECR.PEDIDO_MINIMO FROM MIRVO_FIN.ESPECIE_COBRANCA_REPRES ECR\n"
                        "                  WHERE ECR.CODIGO_REPRESENTANTE = PEDIDO.CODIGO_REPRESENTANTE\n"
                        "                    AND ECR.ID_ESPECIE_COBRANCA = PEDIDO.ID_ESPECIE_COBRANCA LIMIT 1), 0) PEDIDO_MINIMO,\n"
                        "       TIPO_COMISSAO.COMPOSICAO,\n");
    s += QStringLiteral("       COALESCE(MARCHANT.QTDE, 0) QTDE_MARCHANT\n"
                        "  FROM MIRVO_VEN.PEDIDO PEDIDO\n");
    // Inner joins mean that an order without a representative, price table, payment condition,
    // category or client is not offered. The client situation is left joined in the plain region
    // form, so there a client without one still appears.
    s += Juncoes(true, c || !o.regiao);
    // The plain team form alone leaves the delivery date out of the Marchant count.
    s += JuncaoMarchant(o.regiao, !c && (o.regiao || o.filtroData));
    // The team filter below compares the team's code, which is a column of EQUIPE_VENDA, so the
    // team form needs this join. The region form compares the order's own column.
    if (!o.regiao)
        s += QStringLiteral("  JOIN MIRVO_VEN.EQUIPE_VENDA EQUIPE_VENDA ON EQUIPE_VENDA.ID_EQUIPE_VENDA = PEDIDO.ID_EQUIPE_VENDA\n");
    s += QStringLiteral(" WHERE PEDIDO.SEQUENCIAL_PEDIDO > 0\n"
                        "   AND PEDIDO.SEQUENCIAL_ROMANEIO IS NULL\n"
                        "   AND PEDIDO.CODIGO_EMPRESA = :CODIGO_EMPRESA\n");
    // NVL gives a null situation the value 'X', because a bare comparison with null would reject
    // the order. In the plain form VISUALIZA_PEDIDOS_USUARIO = 0 shows the orders of every typist,
    // another value just those of the session user.
    if (c)
        s += QStringLiteral("   AND NVL(PEDIDO.SITUACAO, 'X') <> 'C'\n");
    else
        s += QStringLiteral("   AND NVL(PEDIDO.SITUACAO, 'X') NOT IN ('C', 'R', 'E')\n"
                            "   AND PEDIDO.FECHADO = 1\n"
                            "   AND (CAST(:VISUALIZA_PEDIDOS_USUARIO AS integer) = 0"
                            " OR PEDIDO.USUARIO_DIGITACAO = session_user)\n");
    // Never an order the user's order list would not show him (his regions, teams, own orders).
    s += QStringLiteral("   AND ") + SqlPedidoVisivelAoUsuario(QStringLiteral("PEDIDO")) + QLatin1Char('\n');
    s += QStringLiteral("   AND NVL(PEDIDO.SITUACAO_SINTEGRA, 'X') NOT IN ('N', 'B')\n"
                        "   AND EXISTS (SELECT 1 FROM MIRVO_VEN.ITEM_PEDIDO IP WHERE IP.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO)\n");
    // Zero lifts the restriction. A null region makes both sides of the OR null, so no order
    // qualifies; FiltroPedidosRomaneio relies on this.
    if (o.regiao)
        s += QStringLiteral("   AND (CAST(:SEQUENCIAL_REGIAO_VENDA AS numeric) = 0"
                            " OR PEDIDO.SEQUENCIAL_REGIAO_VENDA = CAST(:SEQUENCIAL_REGIAO_VENDA AS numeric))\n");
    else
        s += QStringLiteral("   AND (CAST(:CODIGO_EQUIPE_VENDA AS varchar) = '0'"
                            " OR EQUIPE_VENDA.CODIGO_EQUIPE_VENDA = CAST(:CODIGO_EQUIPE_VENDA AS varchar))\n");
    // The end is open at the next midnight, so the last day counts in full: with DATA_FINAL 10
    // March, an order issued on 10 March at 23:30 is in and one issued on 11 March at 00:00 is
    // out.
    const QString periodo = QStringLiteral(
        "PEDIDO.DATA_EMISSAO >= CAST(:DATA AS date) AND PEDIDO.DATA_EMISSAO < CAST(:DATA_FINAL AS date) + 1");
    if (c || o.filtroData)
        s += QStringLiteral("   AND ") + periodo + QLatin1Char('\n');
    else
        s += QStringLiteral("   AND (CAST(:FILTRAR_DATA AS integer) = 0 OR (") + periodo + QStringLiteral("))\n");
    // The cast drops the time of day, so BETWEEN takes in both end days. Without the range the
    // plain form leaves a marker here, an SQL comment that has no effect if nothing replaces it.
    if (o.filtroData)
        s += QStringLiteral("   AND CAST(PEDIDO.DATA_ENTREGA AS date)"
                            " BETWEEN CAST(:DATA_INICIAL_FILTRO AS date) AND CAST(:DATA_FINAL_FILTRO AS date)\n");
    else if (!c)
        s += MarcadorFiltroPedidos + QLatin1Char('\n');
    s += QStringLiteral(" ORDER BY PEDIDO.%1\n").arg(c ? QStringLiteral("NUMERO_PEDIDO") : QStringLiteral("SEQUENCIAL_PEDIDO"));
    // The test sits outside because the inner WHERE cannot see the aliases VALOR_TOTAL and
    // PEDIDO_MINIMO. With a minimum of 500, an order of 320 stays only when its client has exactly
    // one row in ESPECIE_COBRANCA_CLIENTE; none or two do not lift the minimum.
    s += QStringLiteral(") TMP\n"
                        " WHERE NVL(TMP.VALOR_TOTAL, TMP.PEDIDO_MINIMO) >= TMP.PEDIDO_MINIMO\n"
                        "    OR (SELECT COUNT(1) FROM MIRVO_FIN.ESPECIE_COBRANCA_CLIENTE ECC"
                        " WHERE ECC.CODIGO_CLIENTE = TMP.CODIGO_CLIENTE) = 1\n"
                        "/* Clausula WHERE */\n"
                        "/* Clausula ORDER BY */\n"
                        "ORDER BY TMP.SEQUENCIAL_PEDIDO, TMP.DATA_EMISSAO, TMP.VALOR_TOTAL, TMP.CODIGO_CLIENTE,"
                        " TMP.FANTASIA, TMP.LOCAL_ENTREGA");
    return s;
}

QString SqlPedidosRomaneio(bool c)
{
    const QString marcador = c ? MarcadorCarregamento : MarcadorRomaneio;
    // One text serves the final ORDER BY and the ROW_NUMBER of POSICAO, so the positions follow
    // the rows. Loading orders 0, 1, 2 come out as 1, 2, 0 in the plain form, where 0 sorts as
    // 9999, and as 0, 1, 2 in the other. RenumeraRomaneio applies the same rule and must change
    // with it.
    const QString ordem = c ? QStringLiteral("V.ORDEM_CARREGAMENTO, V.NUMERO_PEDIDO, V.DATA_EMISSAO, V.VALOR_TOTAL,"
                                             " V.CODIGO_CLIENTE, V.FANTASIA, V.LOCAL_ENTREGA")
                            : QStringLiteral("decode(V.ORDEM_CARREGAMENTO, 0::numeric, 9999::numeric, V.ORDEM_CARREGAMENTO),"
                                             " V.NUMERO_PEDIDO, V.DATA_EMISSAO, V.VALOR_TOTAL, V.CODIGO_CLIENTE,"
                                             " V.LOCAL_ENTREGA");
    // QDTE_EXPEDIDO is per order in the loading-order form and a sum over the whole list in the
    // plain one. The screen blocks removal when it is not 0, so in the plain form one order with
    // batches blocks the entire list.
    QString s = QStringLiteral("SELECT ") + marcador + QStringLiteral(
                    " V.*, MIRVO_VEN.CALCULA_PESO_ITENS_PEDIDO(V.SEQUENCIAL_PEDIDO) PESO_TOTAL_PEDIDO,\n"
                    "       ROW_NUMBER() OVER (ORDER BY ")
        + ordem + QStringLiteral(") POSICAO,\n")
        + (c ? QStringLiteral("       SUM(V.ITEM_EXPEDIDO) OVER (PARTITION BY V.SEQUENCIAL_PEDIDO) QDTE_EXPEDIDO\n")
             : QStringLiteral("       SUM(V.ITEM_EXPEDIDO) OVER () QDTE_EXPEDIDO\n"))
        + QStringLiteral("  FROM (\nSELECT PEDIDO.*,\n");
    s += ColunasComuns();
    s += ValorTotal(c, true);
    // QUANTIDADE_REGISTROS and MARCHANT count over the whole list and repeat on each row, so the
    // screen can read them from whichever row is current.
    s += QStringLiteral(
        "       (SELECT COUNT(1) FROM MIRVO_VEN.ITEM_PEDIDO_LOTE L\n"
        "          JOIN MIRVO_VEN.ITEM_PEDIDO IL ON IL.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO\n"
        "         WHERE IL.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO) ITEM_EXPEDIDO,\n"
        "       (SELECT COUNT(1) FROM MIRVO_VEN.PEDIDO PQ WHERE PQ.SEQUENCIAL_ROMANEIO = CAST(:ROMANEIO AS numeric))"
        " QUANTIDADE_REGISTROS,\n"
        "       (SELECT COUNT(1) FROM MIRVO_VEN.PEDIDO PM\n"
        "          JOIN MIRVO_FIN.REPRESENTANTE RM ON RM.CODIGO_REPRESENTANTE = PM.CODIGO_REPRESENTANTE\n"
        "          JOIN MIRVO_FIN.TIPO_COMISSAO TM ON TM.ID_TIPO_COMISSAO = RM.ID_TIPO_COMISSAO\n"
        "          JOIN MIRVO_FIN.CLIENTE CM ON CM.CODIGO_CLIENTE = PM.CODIGO_CLIENTE\n"
        "         WHERE RM.ID_ENTIDADE = CM.ID_ENTIDADE AND TM.COMPOSICAO = 'R'\n"
        "           AND PM.SEQUENCIAL_ROMANEIO = CAST(:ROMANEIO AS numeric)) MARCHANT\n"
        "  FROM MIRVO_VEN.PEDIDO PEDIDO\n");
    s += Juncoes(false, false);
    s += QStringLiteral(" WHERE PEDIDO.SEQUENCIAL_ROMANEIO > 0\n"
                        "   AND PEDIDO.SEQUENCIAL_ROMANEIO = CAST(:ROMANEIO AS numeric)\n"
                        "   AND PEDIDO.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
                        ") V\n"
                        "/* Clausula WHERE */\n"
                        "/* Clausula ORDER BY */\n"
                        "ORDER BY ")
        + ordem;
    return s;
}

QString SqlMarchant(const QString &marcador)
{
    // An order counts when its representative and its client are the same entity and the
    // commission composition is 'R'. COUNT returns one row, with 0 when there is none, so the
    // caller reads the first field without an empty test.
    return QStringLiteral("SELECT ") + marcador + QStringLiteral(
               " COUNT(1) QUANTIDADE\n"
               "  FROM MIRVO_VEN.PEDIDO P, MIRVO_FIN.REPRESENTANTE R, MIRVO_FIN.TIPO_COMISSAO T, MIRVO_FIN.CLIENTE C\n"
               " WHERE R.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE\n"
               "   AND C.CODIGO_CLIENTE = P.CODIGO_CLIENTE\n"
               "   AND T.ID_TIPO_COMISSAO = R.ID_TIPO_COMISSAO\n"
               "   AND R.ID_ENTIDADE = C.ID_ENTIDADE\n"
               "   AND T.COMPOSICAO = 'R'\n"
               "   AND P.SEQUENCIAL_ROMANEIO = CAST(:SEQUENCIAL_ROMANEIO AS numeric)");
}

QString SqlVerificaRoteirizacao(const QString &marcador)
{
    // The outer select has no FROM, so exactly one row comes back even for an unknown list. A null
    // integration situation counts as 'P' and so as not integrated. A missing or null layout
    // becomes 0 and gives an empty planner name.
    return QStringLiteral("SELECT ") + marcador + QStringLiteral(
               " CASE WHEN EXISTS (SELECT 1 FROM MIRVO_VEN.PEDIDO P\n"
               "                     JOIN MIRVO_VEN.PEDIDO_INTEGRACAO PI ON PI.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO\n"
               "                    WHERE P.SEQUENCIAL_ROMANEIO = CAST(:SEQUENCIAL_ROMANEIO AS numeric)\n"
               "                      AND NVL(PI.SITUACAO_INTEGRACAO, 'P') IN ('E', 'R'))\n"
               "        THEN 1 ELSE 0 END POSSUI_ROTEIRIZACAO,\n"
               "       CASE NVL((SELECT PAR.LAYOUT_EXPORTACAO_DADOS FROM MIRVO_VEN.PARAMETROS PAR\n"
               "                  WHERE PAR.CODIGO_EMPRESA = :CODIGO_EMPRESA), 0)\n"
               "            WHEN 1 THEN 'Roteirizador' WHEN 2 THEN 'Roteirizador Visilog' WHEN 3 THEN 'Pathfind'\n"
               "            ELSE '' END ROTEIRIZADOR");
}

QString ArrayNumeros(const std::vector<double> &numeros)
{
    // Fixed notation without decimals keeps large numbers out of exponent form. An empty vector
    // gives "{}", and "= ANY" over it matches no row.
    QStringList partes;
    partes.reserve(int(numeros.size()));
    for (double n : numeros)
        partes << QString::number(n, 'f', 0);
    return QLatin1Char('{') + partes.join(QLatin1Char(',')) + QLatin1Char('}');
}

QString ArrayTextos(const QStringList &textos)
{
    QStringList partes;
    partes.reserve(textos.size());
    for (const QString &t : textos) {
        // Null and empty differ: a null QString becomes the bare word NULL, an empty one becomes
        // "". IncluiPedidoRomaneio passes a null QString for a missing date, since an empty text
        // could not be cast to a timestamp.
        if (t.isNull()) {
            partes << QStringLiteral("NULL");
            continue;
        }
        QString e = t;
        // Backslashes are doubled first; in the other order the ones added for quotes would be
        // doubled too. a"b becomes "a\"b" and c\d becomes "c\\d".
        e.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        e.replace(QLatin1Char('"'), QStringLiteral("\\\""));
        partes << QLatin1Char('"') + e + QLatin1Char('"');
    }
    return QLatin1Char('{') + partes.join(QLatin1Char(',')) + QLatin1Char('}');
}

}  // namespace romaneio
