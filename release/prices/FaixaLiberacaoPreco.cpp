/*
 * Decides whether a user may sell below the table's price, and supplies the figures that decision
 * rests on. VerificaFaixaLiberacaoPreco reads the user's bands, hands them to
 * DecideFaixaLiberacaoPreco and shows a warning when the answer is a refusal. The decision itself
 * opens no query: the right to release outside the bands reaches it as a callback, called just
 * when no band holds the discount. BuscaPrecoAnteriorLiberacao fetches the price the discount is
 * measured from, and VerificaCondicaoTabela tests a payment condition against client and table.
 */
#include "FaixaLiberacaoPreco.h"

#include <RotinasBanco.h>
#include <RotinasTexto.h>
#include <core/formatting.h>
#include <db/query.h>
#include <ui/dialogs.h>

#include <QRegularExpression>

#include <cmath>

namespace liberacao {
const QString MsgClienteInativo = QStringLiteral(
    "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
const QString MsgAgenteInativo = QStringLiteral(
    "Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
const QString MsgCondicaoTabela = QStringLiteral(
    "Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !");

// The fixed six decimals guarantee a dot, so the pattern strips zeros of the fraction but not
// those of the whole part: 12.5 becomes "12.500000" and then "12.5", while 100 becomes
// "100.000000" and then "100".
QString NumeroSql(const QVariant &v)
{
    // Blank text counts as missing, the same as null.
    if (v.isNull() || v.toString().trimmed().isEmpty())
        return QStringLiteral("NULL");
    bool ok = false;
    const double d = v.toDouble(&ok);
    // Texts such as "inf" and "nan" convert with ok set, so the finite test is what keeps them out
    // of the statement.
    return ok && std::isfinite(d) ? QString::number(d, 'f', 6).remove(QRegularExpression(QStringLiteral("\\.?0+$")))
              : QStringLiteral("NULL");
}
}   // namespace liberacao

QString TextoPercentual(double percentual)
{
    // Two decimals first, then the tail is cut: 10 goes "10.00", "10.0", "10.", "10". The loop
    // stops once the dot is gone, which keeps the zero of the 10 itself.
    QString t = QString::number(percentual, 'f', 2);
    while (t.contains(QLatin1Char('.')) && (t.endsWith(QLatin1Char('0')) || t.endsWith(QLatin1Char('.'))))
        t.chop(1);
    // The local separator goes in last, because the trimming above looks for a dot.
    t.replace(QLatin1Char('.'), FormatSettings.DecimalSeparator);
    return t + QLatin1Char('%');
}

// Works in three steps: no discount, no bands at all, then each band in turn. The callback is left
// alone when a band accepts the discount, so its query costs nothing in the common path.
TDecisaoFaixa DecideFaixaLiberacaoPreco(double P, double R, const std::vector<TFaixaLiberacao> &faixas,
                                        const std::function<bool()> &permiteForaFaixa)
{
    TDecisaoFaixa d;
    // The negated comparison also sends a NaN price down the no-discount path.
    if (!(P > R))
        return d;
    // Both measures are rounded to two decimals before the comparison, so the limits are tested
    // against the figure a user would see. From 30 to 28, pct is 6.67 and val is 2.00.
    const double pct = ArredondaDecimais(2, (P - R) / P * 100.0);
    const double val = ArredondaDecimais(2, P - R);
    if (faixas.empty()) {
        if (permiteForaFaixa()) {
            d.Resultado = TResultadoFaixa::SemFaixaPermitido;
        } else {
            d.Resultado = TResultadoFaixa::SemFaixaRecusado;
            d.Mensagem = QStringLiteral("Usuário não tem permissão para liberação de preço.");
        }
        return d;
    }
    // Compare with a tolerance far below a cent so that a rounded 10.00 equals a bound of 10.
    constexpr double eps = 1e-9;
    // The bands are not merged. With bands 0 to 5 and 10 to 15, a discount of 7 fits neither,
    // although it lies below the highest maximum.
    for (const TFaixaLiberacao &f : faixas) {
        // Each band chooses its own measure: for 30 to 28, a "V" band of 0 to 5 holds the 2.00,
        // but a percentage band of 0 to 5 does not hold the 6.67.
        const double x = f.Tipo == QLatin1String("V") ? val : pct;
        if (f.Minimo - eps <= x && x <= f.Maximo + eps) {
            d.Resultado = TResultadoFaixa::DentroFaixa;
            return d;
        }
    }
    if (permiteForaFaixa()) {
        d.Resultado = TResultadoFaixa::ForaPermitido;
        return d;
    }
    d.Resultado = TResultadoFaixa::ForaRecusado;
    // The list cannot be empty here, so back() is valid. Its type alone decides the wording: a "V"
    // band puts the released price in the text, any other type the percentage.
    const TFaixaLiberacao &ultima = faixas.back();
    d.Mensagem = QStringLiteral("Usuário não tem permissão de liberação de preço de ")
                 + (ultima.Tipo == QLatin1String("V") ? FormatFloat(QStringLiteral("R$ ##,###,##0.0000"), R)
                                                      : TextoPercentual(pct));
    return d;
}

// The database login identifies the user, so each user's bands depend on the session's own login.
// FaixasUsuario reads the columns by position: keep minimum, maximum and type in this order. The
// sort also decides which band words a refusal.
const QString SqlFaixasUsuario = QStringLiteral(
    "SELECT L.PERCENTUAL_MINIMO, L.PERCENTUAL_MAXIMO, L.TIPO_FAIXA\n"
    "FROM MIRVO_VEN.FAIXA_LIBERACAO_PRECO L,\n"
    "MIRVO_VEN.FAIXA_LIBERACAO_PRECO_USER U\n"
    "WHERE L.ID_FAIXA_LIBERACAO_PRECO =  U.ID_FAIXA_LIBERACAO_PRECO\n"
    "AND TRIM(U.USUARIO)            =  TRIM(session_user)\n"
    "ORDER BY PERCENTUAL_MINIMO");

// Gives no row when the login matches no employee; PermiteForaFaixa then answers no.
const QString SqlPermissaoUsuario = QStringLiteral(
    "SELECT PERMITE_PREC_FORA_FX_LIBERACAO\n"
    "FROM MIRVO_RH.FUNCIONARIO F\n"
    "WHERE F.USERNAME = TRIM(session_user)");

std::vector<TFaixaLiberacao> FaixasUsuario()
{
    auto q = NovaConsulta(SqlFaixasUsuario);
    q->Open();
    std::vector<TFaixaLiberacao> faixas;
    for (; !q->Eof(); q->Next())
        faixas.push_back({q->Fields(0)->AsFloat(), q->Fields(1)->AsFloat(), q->Fields(2)->AsString()});
    return faixas;
}

bool PermiteForaFaixa(TQuery *Q_PermissaoUsuario)
{
    Q_PermissaoUsuario->Close();
    Q_PermissaoUsuario->Open();
    // No row, null and zero all mean that the right is missing.
    return !Q_PermissaoUsuario->IsEmpty() && liberacao::Numero(Q_PermissaoUsuario->Fields(0)->Value()) != 0;
}

// The warning only informs. The caller must still test Recusada() on the result and stop the
// release.
TDecisaoFaixa VerificaFaixaLiberacaoPreco(double P, double R, TQuery *Q_PermissaoUsuario)
{
    // DecideFaixaLiberacaoPreco makes the same test, but its arguments are evaluated first;
    // without this exit the bands would be queried for prices that carry no discount.
    if (!(P > R))
        return {};
    const TDecisaoFaixa d = DecideFaixaLiberacaoPreco(P, R, FaixasUsuario(),
                                                      [Q_PermissaoUsuario] { return PermiteForaFaixa(Q_PermissaoUsuario); });
    if (d.Recusada())
        MessageDlg(d.Mensagem, mtWarning, mbOK);
    return d;
}

// Innermost level: the table's price with its own discount when permitted, the original price,
// the bands and the condition's surcharge, precision and discount limit. Middle level: the band
// of the quantity, or the original price when the table does not vary by quantity. Outer level:
// surcharge added, discount limit subtracted, each rounded at the condition's precision.
const QString SqlPrecoAnteriorLiberacao = QStringLiteral(R"SQL(SELECT Y.PRECO + CASE WHEN Y.ACRESCIMO = 0 THEN 0 ELSE ROUND(Y.PRECO * Y.ACRESCIMO / 100, Y.PRECISAO::integer) END
       - CASE WHEN Y.LIMITE_DESCONTO = 0 THEN 0 ELSE ROUND(Y.PRECO * Y.LIMITE_DESCONTO / 100, Y.PRECISAO::integer) END PRECO,
       Y.PRECO_CUSTO,
       Y.VENDA_LIBERADA
  FROM (SELECT CASE WHEN X.VARIACAO_UNIDADE_VENDIDA = 1 THEN
                 CASE WHEN (CAST(:UNIDADE AS numeric) <= X.FAIXA1) OR (X.FAIXA2 IS NULL) THEN X.PRECO + X.VLR_DESCONTO_FAIXA
                      WHEN (CAST(:UNIDADE AS numeric) <= X.FAIXA2) OR (X.FAIXA3 IS NULL) THEN X.PRECO + X.VLR_DESCONTO_FAIXA2
                      WHEN (CAST(:UNIDADE AS numeric) <= X.FAIXA3) OR (X.FAIXA4 IS NULL) THEN X.PRECO + X.VLR_DESCONTO_FAIXA3
                      WHEN (CAST(:UNIDADE AS numeric) <= X.FAIXA4) OR (X.FAIXA5 IS NULL) THEN X.PRECO + X.VLR_DESCONTO_FAIXA4
                      WHEN (CAST(:UNIDADE AS numeric) <= X.FAIXA5) OR (X.FAIXA6 IS NULL) THEN X.PRECO + X.VLR_DESCONTO_FAIXA5
                      ELSE X.PRECO + X.VLR_DESCONTO_FAIXA6 END
               ELSE X.PRECO_ORIGINAL END PRECO,
               X.PRECO_CUSTO, X.VENDA_LIBERADA, X.ACRESCIMO, X.PRECISAO, X.LIMITE_DESCONTO
          FROM (SELECT CASE WHEN NVL(V.PERMITE_DESCONTO,0) = 1 THEN V.PRECO-(V.PRECO*(V.DESCONTO/100)) ELSE V.PRECO END PRECO,
                       NVL(V.PRECO,0) PRECO_ORIGINAL,
                       NVL(V.PRECO_CUSTO,0) PRECO_CUSTO,
                       V.FAIXA1, V.FAIXA2, V.FAIXA3, V.FAIXA4, V.FAIXA5, V.FAIXA6,
                       V.DESCONTO_FAIXA, V.DESCONTO_FAIXA2, V.DESCONTO_FAIXA3, V.DESCONTO_FAIXA4,
                       V.DESCONTO_FAIXA5, V.DESCONTO_FAIXA6,
                       V.VLR_DESCONTO_FAIXA, V.VLR_DESCONTO_FAIXA2, V.VLR_DESCONTO_FAIXA3,
                       V.VLR_DESCONTO_FAIXA4, V.VLR_DESCONTO_FAIXA5, V.VLR_DESCONTO_FAIXA6,
                       V.VENDA_LIBERADA,
                       NVL(V.VARIACAO_UNIDADE_VENDIDA, 0) VARIACAO_UNIDADE_VENDIDA,
                       NVL(TC.ACRESCIMO, 0) ACRESCIMO,
                       NVL(TC.PRECISAO, 0) PRECISAO,
                       NVL(TC.LIMITE_DESCONTO, 0) LIMITE_DESCONTO
                  FROM MIRVO_VEN.V_TABELA_PRECO_VARIACAO V
                  LEFT JOIN (SELECT C.* FROM MIRVO_VEN.TABELA_PRECO_CONDICAO C
                              WHERE C.SEQUENCIAL_CONDICAO_PAGAMENTO  = CAST(:SEQUENCIAL_CONDICAO_PAGAMENTO AS numeric)) TC
                    ON V.SEQUENCIAL_TABELA_PRECO = TC.SEQUENCIAL_TABELA_PRECO
                 WHERE V.SEQUENCIAL_TABELA_PRECO = CAST(:SEQUENCIAL_TABELA_PRECO AS numeric)
                   AND V.SEQUENCIAL_PRODUTO      = CAST(:SEQUENCIAL_PRODUTO AS numeric)) X) Y)SQL");

// Example: price 100 with its own permitted discount of 10% gives 90; a quantity inside the first
// band, whose value is -2, gives 88. A surcharge of 5% adds 4.40 and a discount limit of 2% takes
// 1.76, both counted on the 88, so the result is 90.64. A table that does not vary by quantity
// starts from the 100 instead.
std::optional<TPrecoAnterior> BuscaPrecoAnteriorLiberacao(const QVariant &tabela, const QVariant &produto,
                                                          const QVariant &condicao, double unidade)
{
    auto q = NovaConsulta(SqlPrecoAnteriorLiberacao);
    // Null stays null here instead of becoming 0. A null condition joins no condition row, so
    // surcharge and limit fall back to 0; a null table or product finds nothing.
    auto num = [](const QVariant &v) { return v.isNull() ? QVariant() : QVariant(liberacao::Numero(v)); };
    q->ParamByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO"))->SetValue(num(tabela));
    q->ParamByName(QStringLiteral("SEQUENCIAL_PRODUTO"))->SetValue(num(produto));
    q->ParamByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"))->SetValue(num(condicao));
    q->ParamByName(QStringLiteral("UNIDADE"))->SetValue(unidade);
    q->Open();
    // No row means the table does not carry the product, which the caller must tell apart from a
    // price of 0.
    if (q->IsEmpty())
        return std::nullopt;
    TPrecoAnterior p;
    p.Preco = q->FieldByName(QStringLiteral("PRECO"))->AsFloat();
    p.PrecoCusto = q->FieldByName(QStringLiteral("PRECO_CUSTO"))->AsFloat();
    // Kept as a variant so that a null remains distinct from 0.
    p.VendaLiberada = q->FieldByName(QStringLiteral("VENDA_LIBERADA"))->Value();
    return p;
}

// The outer joins tie the condition to the client's situation, whatever the table's type. The "UN"
// arm ignores the condition, yet the condition must still pass those joins.
const QString SqlVerificaCondicaoTabela = QStringLiteral(R"SQL(SELECT 1
FROM MIRVO_VEN.Condicao_Pagamento P , MIRVO_FIN.Condicao_Situacao S, MIRVO_FIN.Cliente C
Where C.Codigo_Cliente = CAST(:CODIGO_CLIENTE AS numeric)
and C.Sequencial_Situacao_Cliente = S.Sequencial_Situacao_Cliente
and S.Sequencial_Condicao_Pagamento = P.Sequencial_Condicao_Pagamento
and P.SEQUENCIAL_CONDICAO_PAGAMENTO = CAST(:SEQUENCIAL_CONDICAO_PAGAMENTO AS numeric)
AND EXISTS ( SELECT  1
               FROM MIRVO_VEN.TABELA_PRECO_CONDICAO TC, MIRVO_VEN.TABELA_PRECO TP
              WHERE TC.SEQUENCIAL_TABELA_PRECO       = TP.SEQUENCIAL_TABELA_PRECO
                AND TC.SEQUENCIAL_CONDICAO_PAGAMENTO = P.SEQUENCIAL_CONDICAO_PAGAMENTO
                AND TP.SEQUENCIAL_TABELA_PRECO       = CAST(:SEQUENCIAL_TABELA_PRECO AS numeric)
                AND TP.TIPO_PRECO                    = 'CA'
             UNION
             SELECT  1
               FROM MIRVO_VEN.ITEM_PRECO IP, MIRVO_VEN.TABELA_PRECO TP
              WHERE IP.SEQUENCIAL_TABELA_PRECO       = TP.SEQUENCIAL_TABELA_PRECO
                AND IP.SEQUENCIAL_CONDICAO_PAGAMENTO = P.SEQUENCIAL_CONDICAO_PAGAMENTO
                AND TP.SEQUENCIAL_TABELA_PRECO       = CAST(:SEQUENCIAL_TABELA_PRECO AS numeric)
                AND TP.TIPO_PRECO                    = 'CO'
             UNION
             SELECT  1
               FROM MIRVO_VEN.TABELA_PRECO TP
              WHERE TP.SEQUENCIAL_TABELA_PRECO       = CAST(:SEQUENCIAL_TABELA_PRECO AS numeric)
                AND TP.TIPO_PRECO                    = 'UN'))SQL");

// Null arguments are searched as 0, so a missing client, table or condition gives false unless a
// record really has the code 0.
bool VerificaCondicaoTabela(const QVariant &cliente, const QVariant &tabela, const QVariant &condicao)
{
    auto q = NovaConsulta(SqlVerificaCondicaoTabela);
    q->ParamByName(QStringLiteral("CODIGO_CLIENTE"))->SetValue(liberacao::Numero(cliente));
    q->ParamByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO"))->SetValue(liberacao::Numero(tabela));
    q->ParamByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO"))->SetValue(liberacao::Numero(condicao));
    q->Open();
    return !q->IsEmpty();
}
