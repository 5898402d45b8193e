/*
 * Creates, consults, cancels and deletes the Cielo Checkout payment link of an order, and records
 * each outcome in the order and its card history. The four public operations meet in Executa,
 * which reads the order, checks it, builds the request, renews the token if needed, calls the
 * service and, on "OK", hands the JSON answer to the method that writes it. The connection and the
 * order query are members that live for one Executa call, so the private steps depend on being
 * called from there and one object cannot run two operations at once. History rows tie the
 * operations together: the amount in the latest row limits a later cancellation, and the validity
 * in the creation rows is read by the next consultation. Failures come back as message text, not
 * as exceptions. The streaming field search stands apart and touches neither the service nor the
 * database.
 */
#include "Cielo_API_Checkout.h"

#include "TervalioCheckout_API_Conn.h"

#include <HttpClient.h>
#include <core/exceptions.h>
#include <core/formatting.h>
#include <db/database.h>
#include <db/query.h>
#include <db/transaction.h>

#include <QDateTime>

using ojson = nlohmann::ordered_json;   // request bodies: members in the order written
// Answers: members looked up by name. The ordered form looks for a repeated name on every
// member it reads, so a long hostile object would cost time quadratic in its size.
using rjson = nlohmann::json;

namespace {

// The success result. Executa compares the answer of RequestJson with it, and a result with other
// text is the failure message for the user.
const QString kOk = QStringLiteral("OK");

// The order's card data. Amounts come as cents in digits, the weight as grams in digits.
const char *const kSqlPedido = R"sql(
SELECT P.NUMERO_PEDIDO,
       P.ID_LINK,
       P.ORDER_NUMBER_LINK,
       P.CARTAO_SITUACAO,
       EC.TIPO_INTEGRACAO_API,
       EC.ID_INTEGRACAO_API,
       REPLACE(REPLACE(TO_CHAR(COALESCE(MIRVO_VEN.PKG_PEDIDO__BUSCA_VALOR_PRE_AUTORIZACAO(P.SEQUENCIAL_PEDIDO), 0),
                               'fm999G999G999D00'), '.', ''), ',', '') VALOR_TOTAL,
       REPLACE(REPLACE(TO_CHAR(COALESCE(
         (SELECT SUM(CASE
                       WHEN I.EXPEDIDO = 1 THEN COALESCE(NULLIF(I.QUANTIDADE_PESO, 0), I.QUANTIDADE)
                       WHEN I.TIPO_UNIDADE_MEDIDA = 'U'
                         THEN I.QUANTIDADE * COALESCE(I.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO, 0)
                       ELSE I.QUANTIDADE
                     END)
            FROM MIRVO_VEN.ITEM_PEDIDO I
            LEFT JOIN MIRVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO
           WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO), 0),
         'fm999G999G999D000'), '.', ''), ',', '') PESO,
       REPLACE(REPLACE(TO_CHAR(V.VALOR_ENVIADO, 'fm999G999G999D00'), '.', ''), ',', '') VALOR_ENVIADO,
       REPLACE(REPLACE(TO_CHAR(COALESCE(
         (SELECT SUM(T.VALOR)
            FROM MIRVO_FIN.RELACIONAMENTO_TITULO_RECEBER RT
            JOIN MIRVO_FIN.TITULO_RECEBER T ON T.ID_TITULO_RECEBER = RT.ID_TITULO_RECEBER
           WHERE RT.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO), V.VALOR_ENVIADO),
         'fm999G999G999D00'), '.', ''), ',', '') VALOR_TOTAL_NOTA,
       (SELECT REPLACE(SUBSTR(STRING_AGG(X.PECA, ',' ORDER BY X.SEQUENCIAL_ITEM_PEDIDO), 1, 512), '|,', '|')
          FROM (SELECT I.SEQUENCIAL_ITEM_PEDIDO,
                       RPAD(COALESCE(SUBSTR(PR.DESCRICAO, 1, 20), ''), 20, ' ') || ' - ' ||
                       TO_CHAR(CASE
                                 WHEN I.EXPEDIDO = 1 AND I.EMBALAGEM = 'L'
                                   THEN COALESCE(NULLIF(I.QUANTIDADE_PESO, 0), I.QUANTIDADE)
                                 WHEN I.TIPO_UNIDADE_MEDIDA = 'U'
                                   THEN I.QUANTIDADE * COALESCE(I.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO, 0)
                                 ELSE I.QUANTIDADE
                               END, '9G999D000') || '(KG) - ' ||
                       TO_CHAR(ROUND(COALESCE(
                         CASE
                           WHEN I.EXPEDIDO = 1 AND I.TIPO_UNIDADE_MEDIDA = 'U' THEN
                             CASE WHEN COALESCE(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) = 'KG'
                                  THEN COALESCE(NULLIF(I.QUANTIDADE_PESO, 0),
                                                I.QUANTIDADE * COALESCE(I.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO, 0))
                                  ELSE COALESCE(NULLIF(I.QUANTIDADE_EXPEDIDO, 0), I.QUANTIDADE)
                             END
                           WHEN I.EXPEDIDO = 1 THEN COALESCE(NULLIF(I.QUANTIDADE_PESO, 0), I.QUANTIDADE)
                           WHEN I.TIPO_UNIDADE_MEDIDA = 'U'
                                AND COALESCE(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) = 'KG'
                             THEN I.QUANTIDADE * COALESCE(I.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO, 0)
                           ELSE I.QUANTIDADE
                         END * I.VALOR_UNITARIO, 0), 2), 'L999G999D00') || '|' PECA
                  FROM MIRVO_VEN.ITEM_PEDIDO I
                  LEFT JOIN MIRVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO
                 WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) X) DESCRICAO_PRODUTOS
  FROM MIRVO_VEN.PEDIDO P
  JOIN MIRVO_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA
  CROSS JOIN LATERAL (
       SELECT COALESCE((SELECT H.VALOR
                          FROM MIRVO_VEN.HISTORICO_TRANSACAO_CARTAO H
                         WHERE H.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO
                         ORDER BY H.ID_HISTORICO_TRANSACAO_CARTAO DESC
                         LIMIT 1), 0) VALOR_ENVIADO) V
 WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
)sql";

// The statement that records a row of the order's card history; `valores` gives OPERACAO, DATA,
// DATA_EVENTO, VIGENCIA_AUTORIZACAO, VALOR, STATUS and LINK_PREAUTORIZACAO.
QString InsereHistoricoCartao(const char *valores)
{
    // The text ends in a semicolon because it goes inside a BEGIN ... END block after the order's
    // UPDATE. `valores` is pasted in as SQL, so it must be text fixed in the code; data goes
    // through the named parameters in it, which the caller binds on the finished statement.
    return QStringLiteral(
        "  INSERT INTO MIRVO_VEN.HISTORICO_TRANSACAO_CARTAO\n"
        "    (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO, OPERACAO, DATA, DATA_EVENTO,\n"
        "     VIGENCIA_AUTORIZACAO, VALOR, STATUS, LINK_PREAUTORIZACAO)\n"
        "  VALUES\n"
        "    (NEXTVAL('mirvo_ven.sq_historico_transacao_cartao'), :SEQUENCIAL_PEDIDO,\n"
        "     %1);\n").arg(QLatin1String(valores));
}

// A string gives its content without quotes and null gives an empty text. Other values give their
// JSON form: 12 becomes "12", true becomes "true", and an object becomes its whole JSON text.
QString Texto(const rjson &v)
{
    if (v.is_string())
        return QString::fromStdString(v.get<std::string>());
    if (v.is_null())
        return {};
    return QString::fromStdString(v.dump());
}

// A whole number given as a JSON number or as digits in a string.
qint64 NumeroInteiro(const rjson &v, const char *membro)
{
    // Unsigned numbers also count as integers for nlohmann, so an ordinary price such as 1234 ends
    // here.
    if (v.is_number_integer())
        return v.get<qint64>();
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // The round trip through qint64 accepts a float without fraction: 1234.0 gives 1234, while
        // 12.5 is cut to 12, differs and falls to the exception at the end.
        if (d == double(qint64(d)))
            return qint64(d);
    } else if (v.is_string()) {
        bool ok = false;
        // Blanks around the digits are accepted, so " 150 " gives 150. "12.5" and an empty string
        // leave ok false and reach the exception.
        const qint64 n = QString::fromStdString(v.get<std::string>()).trimmed().toLongLong(&ok);
        if (ok)
            return n;
    }
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value (%2)")
                            .arg(Texto(v), QString::fromLatin1(membro)));
}

// Cents as an exact decimal text ("1234" -> "12.34"), bound as text so nothing is lost to
// binary floating point.
QString CentavosParaValor(qint64 centavos)
{
    // The sign is set apart first because division loses it for small amounts: -5 / 100 is 0. With
    // the absolute value, -5 gives "-", 0 and 05, hence "-0.05".
    const qint64 a = centavos < 0 ? -centavos : centavos;
    return QStringLiteral("%1%2.%3")
        .arg(centavos < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}

// Reads the amounts of kSqlPedido, whose REPLACE calls remove both separators: 1234.56 is
// formatted as "1,234.56" or "1.234,56", arrives as "123456" and is already in cents. A zero
// arrives as "00" and gives 0; an empty text raises an exception.
qint64 CentavosDoTexto(const QString &digitos)
{
    bool ok = false;
    const qint64 n = digitos.trimmed().toLongLong(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(digitos));
    return n;
}

QDateTime Agora()
{
    // Local clock to the second, as the columns keep it.
    const QDateTime now = QDateTime::currentDateTime();
    // The milliseconds are cut off, not rounded: 10:15:30.987 becomes 10:15:30.
    return now.addMSecs(-now.time().msec());
}

// Reads a date of the answer through DataUtcParaLocal and cuts it to the second, like Agora, so
// both kinds of date are stored with the same precision. A null member becomes an empty text
// first, and a date that does not come out valid raises an exception naming the member.
QDateTime LeDataUtc(const rjson &v, const char *membro)
{
    const QString texto = Texto(v);
    const QDateTime d = DataUtcParaLocal(texto);
    if (!d.isValid())
        throw EConvertError(QStringLiteral("'%1' is not a valid date and time (%2)")
                                .arg(texto, QString::fromLatin1(membro)));
    return d.addMSecs(-d.time().msec());
}

// The result refers into `obj`, so the parsed document must stay in a variable while the member is
// in use. A missing name throws a JSON exception, which during recording reaches the
// std::exception handler of Executa.
const rjson &Membro(const rjson &obj, const char *nome)
{
    // nlohmann's own messages ("key 'x' not found", "cannot use at() with string") are the
    // failure texts of a malformed answer.
    return obj.at(nome);
}

// Replaces each UTF-16 unit of 128 or more with one question mark, so "Não" becomes "N?o". The
// field search runs on this text, so values written with accents come back from it with question
// marks.
QString ParaAscii(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (const QChar c : s)
        out += c.unicode() < 128 ? c : QLatin1Char('?');
    return out;
}

// Answers of the service are read at most this deep: a hostile or broken answer nested
// thousands of levels deep is refused with a message instead of exhausting the stack (and the
// field search below stays bounded by it).
constexpr int ProfundidadeMaximaJson = 64;

rjson LeJson(const std::string &texto)
{
    // The callback throws instead of returning false because false only makes the parser drop that
    // value and go on, which would give the caller a document with parts missing. Returning true
    // keeps the value.
    return rjson::parse(texto, [](int profundidade, rjson::parse_event_t, rjson &) {
        if (profundidade > ProfundidadeMaximaJson)
            throw Exception(QStringLiteral("Resposta da API inválida: mais de %1 níveis de aninhamento.")
                                .arg(ProfundidadeMaximaJson));
        return true;
    });
}

// Looks for the first member named `nome` met in a depth-first walk of a JSON text, in the order
// the text gives its members: members of an object in turn, an object value searched in full,
// of an array value only its first element; a member found ends the search of its object, and
// a non-empty value ends the whole search. Read as a stream (SAX), so that a long answer costs
// time linear in its size; a text that is not JSON, or nested deeper than answers are read, has
// no such member.
class BuscaCampoJson : public rjson::json_sax_t {
public:
    explicit BuscaCampoJson(const QString &nome) : nome_(nome) {}

    // The text of the last member matched. It may be empty, and it counts only when the whole text
    // was read without error.
    QString valor;

    // A null is matched like other scalars but its text is empty, so it ends the search of its own
    // object without ending the whole search.
    bool null() override { return escalar(rjson()); }
    bool boolean(bool v) override { return escalar(rjson(v)); }
    bool number_integer(number_integer_t v) override { return escalar(rjson(v)); }
    bool number_unsigned(number_unsigned_t v) override { return escalar(rjson(v)); }
    bool number_float(number_float_t v, const string_t &) override { return escalar(rjson(v)); }
    bool string(string_t &v) override { return escalar(rjson(v)); }
    bool binary(binary_t &) override { return escalar(rjson()); }
    bool start_object(std::size_t) override { return abre(true); }
    bool end_object() override { return fecha(); }
    bool start_array(std::size_t) override { return abre(false); }
    bool end_array() override { return fecha(); }
    // Keeps the name until its value arrives, since the stream reports the two separately. A key
    // arrives only inside an open object, so there is a level to hold it.
    bool key(string_t &k) override
    {
        nivel_.back().chave = QString::fromStdString(k);
        return true;
    }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) override
    {
        // False stops the reading and makes sax_parse return false, so a value found before the
        // error is not handed out.
        return false;
    }

private:
    // One object or array that is still open.
    struct Nivel {
        bool objeto = false;
        bool buscando = false;   // an object being searched, or an array whose first element is
        bool primeiro = true;    // (arrays) the next element is the first
        QString chave;
    };

    // Whether the value that starts now is searched, and the step past it in an array.
    bool valorBuscado()
    {
        // No open level means this is the top value of the text, where the search starts.
        if (nivel_.empty())
            return true;
        Nivel &pai = nivel_.back();
        if (pai.objeto)
            return pai.buscando && !achou_;
        const bool primeiro = pai.primeiro;
        // The first place is used up whatever the element is, so this method must run exactly once
        // per value. In [1, {"id":2}] the 1 takes the place and the object after it is not
        // searched.
        pai.primeiro = false;
        return pai.buscando && primeiro && !achou_;
    }
    bool abre(bool objeto)
    {
        // The size counts the levels already open: with 65 open it is above 64 and the next one is
        // refused, which ends the reading as a failed one.
        if (int(nivel_.size()) > ProfundidadeMaximaJson)
            return false;
        // Asked before the new level is pushed, because it reads and updates the parent, which is
        // still the last entry here.
        const bool buscado = valorBuscado();
        const bool noTopo = nivel_.empty();
        const bool valorDeObjeto = !noTopo && nivel_.back().objeto;
        Nivel n;
        n.objeto = objeto;
        // The top and an object's object are searched; an object's array offers its first
        // element; an array's first element is searched when it is an object.
        n.buscando = buscado && (objeto ? true : (valorDeObjeto && !noTopo));
        // An array directly inside another, or at the top, is stored with buscando false, so
        // nothing below it is searched: [{"id":1}] at the top finds no "id", while
        // {"a":[{"id":1}]} gives "1".
        nivel_.push_back(n);
        return true;
    }
    bool fecha()
    {
        // The parent becomes the last level again with its state intact, so the search resumes at
        // the member after the one just closed.
        nivel_.pop_back();
        return true;
    }
    bool escalar(const rjson &v)
    {
        // valorBuscado comes first in the condition because it also advances the array; placed
        // after the other tests it would be skipped for some scalars. A scalar directly in an
        // array, or alone at the top, has no name and cannot match.
        if (!valorBuscado() || nivel_.empty() || !nivel_.back().objeto)
            return true;
        Nivel &obj = nivel_.back();
        // The comparison ignores case and blanks around the key, so " ID " matches "id".
        if (obj.chave.trimmed().compare(nome_, Qt::CaseInsensitive) == 0) {
            valor = Texto(v);
            obj.buscando = false;   // the member ends the search of its object
            // An empty match leaves this false and the search goes on outside the object:
            // {"a":{"id":""},"b":{"id":"7"}} gives "7". In {"id":"","b":{"id":"7"}} the outer
            // object itself is closed to the search, so "b" is not looked at and the result is
            // empty.
            achou_ = !valor.isEmpty();
        }
        // Reading goes on even after a find, so a text broken further on still counts as not JSON.
        return true;
    }

    QString nome_;
    // The open levels, innermost last.
    std::vector<Nivel> nivel_;
    // Set by the first non-empty match. It stays set, since from then on valorBuscado answers
    // false and no other value gets as far as the comparison.
    bool achou_ = false;
};

}  // namespace

TCieloCheckout::TCieloCheckout() = default;

TCieloCheckout::~TCieloCheckout() = default;

// Turns the status word of the service into the code stored in STATUS of the card history, or 0
// for a word not in the table. Blanks are not removed, so the word must match in full.
int TCieloCheckout::RetornaCodigoStatus(const QString &AStatus)
{
    QString w = AStatus;
    // Only a to z are raised, so "Paid" becomes "PAID" and gives 2; other letters are compared as
    // they come.
    for (QChar &c : w)
        if (c.unicode() >= 'a' && c.unicode() <= 'z')
            c = QChar(c.unicode() - 32);
    // Portuguese and English words share a code, and voided counts as cancelled (5).
    // GravaLinkPagamento writes 1 and 5 directly in its SQL and ProcessaRetornoPagamentoLink
    // switches on these numbers, so the codes must change together.
    static const std::pair<const char *, int> palavras[] = {
        {"PENDENTE", 1}, {"PENDING", 1}, {"PAGO", 2}, {"PAID", 2}, {"NEGADO", 3}, {"DENIED", 3},
        {"EXPIRADO", 4}, {"EXPIRED", 4}, {"CANCELADO", 5}, {"CANCELED", 5}, {"ANULADO", 5},
        {"VOIDED", 5}, {"NÃO FINALIZADO", 6}, {"NOT FINISHED", 6}, {"AUTORIZADO", 7},
        {"AUTHORIZED", 7}, {"CHARGEBACK", 8}};
    // The words are read as UTF-8 because one of them has an accent.
    for (const auto &[palavra, codigo] : palavras)
        if (w == QString::fromUtf8(palavra))
            return codigo;
    return 0;
}

// Gives the value of the field named in `value`. An absent field, an empty value and a text that
// cannot be read all give an empty result, so the caller cannot tell them apart.
QString TCieloCheckout::getCamposJsonString(const QString &json, const QString &value)
{
    try {
        BuscaCampoJson busca(value.trimmed());
        return rjson::sax_parse(ParaAscii(json).toStdString(), &busca) ? busca.valor : QString();
    } catch (...) {
        return {};
    }
}

// On success the order keeps the link's identifier and address and is marked as waiting for the
// card. AJsonRetorno receives the answer, as in the other three operations.
QString TCieloCheckout::CriarLinkPagamento(const QString &AIdPedido, QString &AJsonRetorno)
{
    return Executa(Operacao::Criar, AIdPedido, AJsonRetorno);
}

// More than a query: a final status in the answer changes the situation of the order and adds a
// history row.
QString TCieloCheckout::ConsultarPagamentoIDLink(const QString &AIdPedido, QString &AJsonRetorno)
{
    return Executa(Operacao::Consultar, AIdPedido, AJsonRetorno);
}

// Voids by the order number that an earlier consultation stored, not by the link's identifier.
QString TCieloCheckout::CancelarTransacao(const QString &AIdPedido, QString &AJsonRetorno)
{
    return Executa(Operacao::Cancelar, AIdPedido, AJsonRetorno);
}

// Clears the link from the order and marks its card situation as cancelled; the content of the
// answer is not used.
QString TCieloCheckout::ExcluirLinkPagamento(const QString &AIdPedido, QString &AJsonRetorno)
{
    return Executa(Operacao::Excluir, AIdPedido, AJsonRetorno);
}

QString TCieloCheckout::Executa(Operacao AOperacao, const QString &AIdPedido,
                                QString &AJsonRetorno)
{
    QString result = kOk;
    // A text that is not a number becomes 0 and is then looked up like another key, ending in the
    // "not found" message when there is no such order.
    const double pedido = StrToFloatDef(AIdPedido.trimmed(), 0);
    try {
        conn_ = std::make_unique<TTervalioCheckoutConn>();
        TPedido_ = std::make_unique<TQuery>();
        TPedido_->SetDatabase(conn_->FDConnection());
        TPedido_->SetSQLText(QString::fromUtf8(kSqlPedido));

        // Runs before the order is read because the price sent comes from the pre-authorization
        // amount in kSqlPedido; read earlier, it would be the amount before this update. It
        // commits on its own, so it stands even if the call later fails.
        if (AOperacao == Operacao::Criar && !AIdPedido.isEmpty() && AIdPedido != QLatin1String("0"))
            AtualizaPercPreAutorizacao(pedido);

        conn_->Conecta();
        TPedido_->ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->SetAsFloat(pedido);
        TPedido_->Open();
        if (TPedido_->Eof())
            throw Exception(QStringLiteral("Pedido não foi encontrado, Verifique."));
        auto campo = [this](const char *nome) {
            return TPedido_->FieldByName(QString::fromLatin1(nome));
        };
        // The check comes before the amounts are converted and before the service is called, so an
        // order with another kind of charge is stopped here.
        if (campo("TIPO_INTEGRACAO_API")->AsFloat() != 1)
            throw Exception(QStringLiteral(
                "Espécie de Cobrança não configurada para Checkout Cielo, Verifique."));
        const QString idLink = campo("ID_LINK")->AsString().trimmed();
        const QString orderNumber = campo("ORDER_NUMBER_LINK")->AsString().trimmed();
        // The amount of the latest history row, or 0 when there is no row or its value is null, as
        // after a deletion. The invoice total falls back to this same amount when the order has no
        // receivable titles, which makes the two equal.
        const qint64 valorEnviado = CentavosDoTexto(campo("VALOR_ENVIADO")->AsString());
        const qint64 valorTotalNota = CentavosDoTexto(campo("VALOR_TOTAL_NOTA")->AsString());
        // Both operations address the link by this identifier, so without it there is no path to
        // call.
        if ((AOperacao == Operacao::Consultar || AOperacao == Operacao::Excluir) && idLink.isEmpty())
            throw Exception(QStringLiteral("ID Link Checkout Cielo não localizado, Verifique."));
        if (AOperacao == Operacao::Cancelar) {
            if (campo("CARTAO_SITUACAO")->AsString() == QLatin1String("C"))
                throw Exception(QStringLiteral(
                    "A Transação já está cancelado no sistema Cielo, Verifique."));
            // A void cannot exceed what was sent: 10000 cents sent against an invoice total of
            // 12000 is refused here.
            if (valorEnviado < valorTotalNota)
                throw Exception(QStringLiteral(
                    "O Valor Total da Nota Fiscal é maior que o Valor enviado para Pagamento "
                    "Cartão de Crédito, Verifique."));
        }

        const QString endpoint = campo("ID_INTEGRACAO_API")->AsString();
        QString nomeRecurso, letra, parametro;
        // Filled in for creation; the other operations pass it as an empty object and say what
        // they need in the path.
        ojson corpo = ojson::object();
        // Identifiers that came from the service go into the path percent-encoded, so none can
        // turn the call into another resource of the service.
        switch (AOperacao) {
        case Operacao::Criar: {
            nomeRecurso = QStringLiteral("CriarLinkPagamento");
            letra = QStringLiteral("I");
            const std::string numero = campo("NUMERO_PEDIDO")->AsString().toStdString();
            corpo["Type"] = "Asset";
            corpo["name"] = "Pedido (" + numero + ")";
            corpo["description"] = campo("DESCRICAO_PRODUTOS")->AsString().toStdString();
            corpo["showDescription"] = "true";
            // Price and weight go as strings of digits in the smallest unit: 123.45 is sent as
            // "12345", and 1.5 kg, formatted with three decimals, as "1500" grams.
            corpo["price"] = campo("VALOR_TOTAL")->AsString().toStdString();
            corpo["weight"] = campo("PESO")->AsString().toStdString();
            corpo["shipping"] = ojson::object({{"type", "Free"}});
            corpo["SoftDescriptor"] = "Pedido" + numero;
            break;
        }
        case Operacao::Consultar:
            nomeRecurso = QStringLiteral("ConsultarPagamentoIDLink");
            letra = QStringLiteral("G");
            parametro = THttpClient::percentEncode(idLink) + QStringLiteral("/payments");
            break;
        case Operacao::Cancelar:
            nomeRecurso = QStringLiteral("CancelarTransacao");
            letra = QStringLiteral("U");
            parametro = THttpClient::percentEncode(orderNumber) + QStringLiteral("/void");
            // Equal amounts void the whole transaction and need no parameter. With 12000 sent and
            // 10000 invoiced, the path ends in "?amount=10000", the invoice total in cents.
            if (valorEnviado != valorTotalNota)
                parametro += QStringLiteral("?amount=") + QString::number(valorTotalNota);
            break;
        case Operacao::Excluir:
            nomeRecurso = QStringLiteral("ExcluirLinkPagamento");
            letra = QStringLiteral("D");
            parametro = THttpClient::percentEncode(idLink);
            break;
        }

        if (conn_->RecursoHabilitado(endpoint, nomeRecurso)) {
            try {
                // Stays true for the operations that do not consult; for a consultation it tells
                // RequestJson whether the authorization is still in force.
                bool vigente = true;
                if (AOperacao == Operacao::Consultar)
                    vigente = RetornaVigenciaAutorizacao(pedido);
                // Must come before the request, which authenticates with OAUTH2. A token failure
                // is caught just below and becomes the result, so the call is not made and nothing
                // is recorded.
                ValidaTokenIntegracao(endpoint, AIdPedido);
                const QString servico = conn_->RetornaNomeServico(endpoint, nomeRecurso);
                int status = 0;
                result = conn_->RequestJson(endpoint, letra, servico, nomeRecurso, AIdPedido, corpo,
                                            parametro, status, AJsonRetorno, letra, OAUTH2,
                                            AOperacao == Operacao::Consultar, vigente);
            } catch (const Exception &e) {
                result = e.Message;
            }
        }

        // Recording follows the call, so an error while writing replaces "OK" with its message
        // although the service has already carried out the operation.
        if (result == kOk) {
            switch (AOperacao) {
            case Operacao::Criar:
                GravaLinkPagamento(QStringLiteral("I"), pedido, AJsonRetorno);
                break;
            case Operacao::Consultar:
                ProcessaRetornoPagamentoLink(pedido, AJsonRetorno);
                break;
            case Operacao::Cancelar:
                ProcessaRetornoTransacao(pedido, AJsonRetorno);
                break;
            case Operacao::Excluir:
                GravaLinkPagamento(QStringLiteral("D"), pedido, AJsonRetorno);
                break;
            }
        }
    } catch (const Exception &e) {
        result = e.Message;
    } catch (const std::exception &e) {
        result = QString::fromUtf8(e.what());
    }
    try {
        // The query uses the connection held by conn_, so it is closed and released first. The
        // pointer may be empty if creating the connection failed.
        if (TPedido_)
            TPedido_->Close();
        TPedido_.reset();
        conn_.reset();
    } catch (...) {
        // The result already says what happened.
    }
    return result;
}

void TCieloCheckout::AtualizaPercPreAutorizacao(double ASequencialPedido)
{
    // Executa calls this before its own Conecta, so the connection has to be opened here before
    // the transaction starts.
    conn_->Conecta();
    TTransactionScope transacao(conn_->FDConnection(), TTransactionScope::Session);
    TQuery q;
    q.SetDatabase(conn_->FDConnection());
    // PERFORM calls the function and discards its result; it exists only inside a PL/pgSQL block,
    // hence BEGIN and END.
    q.SetSQLText(QStringLiteral(
        "BEGIN\n"
        "  PERFORM MIRVO_VEN.PKG_PEDIDO__ATUALIZA_PERC_PRE_AUTORIZACAO(:SEQUENCIAL_PEDIDO);\n"
        "END;"));
    q.ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->SetAsFloat(ASequencialPedido);
    q.ExecSQL();
    transacao.Commit();
}

// Makes sure the integration's row holds a token that has not expired. Nothing is returned: a new
// token is written to that row together with its expiry.
void TCieloCheckout::ValidaTokenIntegracao(const QString &AIdAPI, const QString &AChave)
{
    conn_->AbreDadosAPI(AIdAPI);
    TQuery *dados = conn_->TDadosAPI();
    if (!dados->Eof()) {
        const TField *validade = dados->FieldByName(QStringLiteral("VALIDADE_TOKEN"));
        // An empty expiry counts as expired. The comparison is strict, so a token valid until
        // 10:00:00 is renewed from 10:00:00 on.
        if (!validade->IsNull() && QDateTime::currentDateTime() < validade->AsDateTime())
            return;
    }
    try {
        QString token;
        QDateTime expira;
        {
            // The token request has a connection of its own, which ends with this block; the
            // UPDATE further down goes through conn_.
            TTervalioCheckoutConn tokenConn;
            QString retorno;
            int status = 0;
            // Stands as the result until the call gives its own.
            QString resultado = QStringLiteral("Falha ao gerar o Token de Autenticação.");
            bool chamou = false;
            if (tokenConn.RecursoHabilitado(AIdAPI, QStringLiteral("Token"))) {
                chamou = true;
                try {
                    const QString servico =
                        tokenConn.RetornaNomeServico(AIdAPI, QStringLiteral("Token"));
                    // Authenticates with BASIC, since the OAUTH2 token is the very thing being
                    // requested.
                    resultado = tokenConn.RequestJson(AIdAPI, QStringLiteral("I"), servico,
                                                      QString(), AChave, ojson::object(),
                                                      QString(), status, retorno,
                                                      QStringLiteral("I"), BASIC, false, true);
                } catch (const Exception &e) {
                    resultado = e.Message;
                }
            }
            // The HTTP status must be 200 to 299 as well as the result "OK" before the body is
            // read as a token.
            if (!chamou || resultado != kOk || status < 200 || status > 299)
                throw Exception(QStringLiteral("Falha ao gerar o Token de Autenticação."));
            const rjson j = LeJson(retorno.toStdString());
            const rjson &acesso = Membro(j, "access_token");
            // Tested directly instead of through Texto, which would turn null into an empty text
            // and a number into digits that look like a token.
            if (!acesso.is_string() || acesso.get<std::string>().empty())
                throw Exception(QStringLiteral("Falha ao gerar o Token de Autenticação."));
            token = QString::fromStdString(acesso.get<std::string>());
            const qint64 segundos = NumeroInteiro(Membro(j, "expires_in"), "expires_in");
            // The lifetime is in seconds counted from the arrival of the answer: 3600 received at
            // 10:00:00 expires at 11:00:00.
            expira = Agora().addSecs(segundos);
        }
        TQuery q;
        q.SetDatabase(conn_->FDConnection());
        q.SetSQLText(QStringLiteral(
            "UPDATE MIRVO_MAT.INTEGRACAO_API\n"
            "   SET TOKEN = :TOKEN, VALIDADE_TOKEN = :VALIDADE_TOKEN\n"
            " WHERE ID_INTEGRACAO_API = :ID_INTEGRACAO_API"));
        q.ParamByName(QStringLiteral("TOKEN"))->SetAsString(token);
        q.ParamByName(QStringLiteral("VALIDADE_TOKEN"))->SetAsDateTime(expira);
        q.ParamByName(QStringLiteral("ID_INTEGRACAO_API"))->SetAsString(AIdAPI);
        q.ExecSQL();
    } catch (const std::exception &) {
        // The causes are reduced to one message: an answer without "expires_in", for example, ends
        // here too, and Executa returns this text as its result.
        throw Exception(QStringLiteral("Falha ao gerar novo token."));
    }
}

// Tells whether the authorization of the order is still in force, judged by the 'A' rows that
// GravaLinkPagamento writes when a link is created. The latest validity among them counts, and the
// delivery date stands in when none has one. No 'A' row, or neither date, gives false.
bool TCieloCheckout::RetornaVigenciaAutorizacao(double ASequencialPedido)
{
    TQuery q;
    q.SetDatabase(conn_->FDConnection());
    q.SetSQLText(QStringLiteral(
        "SELECT CASE\n"
        "         WHEN COUNT(*) = 0 THEN 0\n"
        "         WHEN COALESCE(MAX(H.VIGENCIA_AUTORIZACAO), MAX(P.DATA_ENTREGA)) >= SYSDATE() THEN 1\n"
        "         ELSE 0\n"
        "       END VIGENTE\n"
        "  FROM MIRVO_VEN.HISTORICO_TRANSACAO_CARTAO H\n"
        "  JOIN MIRVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = H.SEQUENCIAL_PEDIDO\n"
        " WHERE H.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"
        "   AND H.OPERACAO = 'A'"));
    q.ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->SetAsFloat(ASequencialPedido);
    q.Open();
    // An aggregate without GROUP BY returns one row even when nothing matches, so the field can be
    // read without testing for the end.
    return q.FieldByName(QStringLiteral("VIGENTE"))->AsInteger() == 1;
}

// "I" stores the link just created; another letter takes the deletion branch. Each branch changes
// the order and adds its history row in a single block.
void TCieloCheckout::GravaLinkPagamento(const QString &AOperacao, double ASequencialPedido,
                                        const QString &AJsonRetorno)
{
    TQuery q;
    q.SetDatabase(conn_->FDConnection());
    const QDateTime agora = Agora();
    if (AOperacao == QLatin1String("I")) {
        if (AJsonRetorno.trimmed().isEmpty())
            throw Exception(QStringLiteral("Retorno da API vazio. Por favor verifique."));
        const rjson j = LeJson(AJsonRetorno.toStdString());
        const QString id = Texto(Membro(j, "id"));
        const QString shortUrl = Texto(Membro(j, "shortUrl"));
        // The amount recorded is the one the service answered with, in cents. It becomes the
        // amount sent that a later cancellation is checked against.
        const qint64 price = NumeroInteiro(Membro(j, "price"), "price");
        const QDateTime validade = j.contains("expirationDate")
            ? LeDataUtc(j.at("expirationDate"), "expirationDate")
            : agora.addSecs(360 * 3600);
        q.SetSQLText(QStringLiteral(
            "BEGIN\n"
            "  UPDATE MIRVO_VEN.PEDIDO\n"
            "     SET ID_LINK = :ID_LINK, URL_LINK = :URL_LINK, SITUACAO = 'E', CARTAO_SITUACAO = 'P'\n"
            "   WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;\n")
            + InsereHistoricoCartao("'A', :DATA, :DATA, :VIGENCIA_AUTORIZACAO, :VALOR, 1, :URL_LINK")
            + QStringLiteral(
            "  PERFORM MIRVO_VEN.PKG_PEDIDO__INSERIR_NOTIFICACAO_LINK_PGTO(:SEQUENCIAL_PEDIDO);\n"
            "END;"));
        q.ParamByName(QStringLiteral("ID_LINK"))->SetAsString(id);
        q.ParamByName(QStringLiteral("URL_LINK"))->SetAsString(shortUrl);
        q.ParamByName(QStringLiteral("VIGENCIA_AUTORIZACAO"))->SetAsDateTime(validade);
        q.ParamByName(QStringLiteral("VALOR"))->SetAsString(CentavosParaValor(price));
    } else {
        // The history row has no value and carries 5, the code for cancelled. SITUACAO of the
        // order is left as it was; only its link and card situation change.
        q.SetSQLText(QStringLiteral(
            "BEGIN\n"
            "  UPDATE MIRVO_VEN.PEDIDO\n"
            "     SET ID_LINK = NULL, URL_LINK = NULL, CARTAO_SITUACAO = 'C'\n"
            "   WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;\n")
            + InsereHistoricoCartao("'C', :DATA, :DATA, NULL, NULL, 5, NULL")
            + QStringLiteral("END;"));
    }
    // These two parameters appear in both statements; the ones bound inside the first branch exist
    // only there.
    q.ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->SetAsFloat(ASequencialPedido);
    q.ParamByName(QStringLiteral("DATA"))->SetAsDateTime(agora);
    q.ExecSQL();
}

// Records the payment found when a link is consulted. The status word becomes a code, the code
// chooses the three letters for order, card and history, and a status that is not final leaves the
// database untouched.
void TCieloCheckout::ProcessaRetornoPagamentoLink(double ASequencialPedido,
                                                  const QString &AJsonRetorno)
{
    if (AJsonRetorno.trimmed().isEmpty())
        throw Exception(QStringLiteral("Retorno da API vazio. Por favor verifique."));
    const rjson j = LeJson(AJsonRetorno.toStdString());
    const rjson &pedidos = Membro(j, "orders");
    if (!pedidos.is_array())
        throw Exception(QStringLiteral("\"orders\" is not an array"));
    // No payment has been tried on the link yet: nothing is written and the consultation still
    // ends in "OK".
    if (pedidos.empty())
        return;
    // Only the first entry is read. Its members are all read before the status is judged, so a
    // missing one is an error even for a pending payment.
    const rjson &pedido = pedidos.front();
    const rjson &pagamento = Membro(pedido, "payment");
    const QString orderNumber = Texto(Membro(pedido, "orderNumber"));
    const QDateTime criado = LeDataUtc(Membro(pagamento, "createdDate"), "createdDate");
    const int codigo = RetornaCodigoStatus(Texto(Membro(pagamento, "status")));
    const qint64 price = NumeroInteiro(Membro(pagamento, "price"), "price");

    QString situacao, cartao, operacao;
    switch (codigo) {
    // Paid and authorized are treated alike: order and card become 'A' and the history row is a
    // 'P'.
    case 2:
    case 7:
        situacao = cartao = QStringLiteral("A");
        operacao = QStringLiteral("P");
        break;
    // A denied payment cancels the order but leaves the card as 'R', which sets it apart from the
    // expired, cancelled and charged back cases below, where all three letters are 'C'.
    case 3:
        situacao = QStringLiteral("C");
        cartao = QStringLiteral("R");
        operacao = QStringLiteral("C");
        break;
    case 4:
    case 5:
    case 8:
        situacao = cartao = operacao = QStringLiteral("C");
        break;
    default:
        return;   // pending, not finished or an unknown word: nothing to record yet
    }
    const QDateTime agora = Agora();
    // The order and its card history change together, replication mode off again before the
    // commit.
    TTransactionScope transacao(conn_->FDConnection(), TTransactionScope::Session);
    TQuery q;
    q.SetDatabase(conn_->FDConnection());
    // COALESCE keeps the order number already stored when the one bound is null; a cancellation
    // needs this number for its path.
    q.SetSQLText(QStringLiteral(
        "BEGIN\n"
        "  PERFORM MIRVO.PKG_RPL__ENABLE_REPLICATION_MODE();\n"
        "  UPDATE MIRVO_VEN.PEDIDO\n"
        "     SET ORDER_NUMBER_LINK = COALESCE(:ORDER_NUMBER_LINK, ORDER_NUMBER_LINK),\n"
        "         SITUACAO = :SITUACAO, CARTAO_SITUACAO = :CARTAO_SITUACAO, DATA_ALTERACAO = :DATA\n"
        "   WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;\n")
        + InsereHistoricoCartao(":OPERACAO, :DATA, :DATA_EVENTO, :VIGENCIA_AUTORIZACAO, :VALOR, :STATUS, NULL")
        + QStringLiteral(
        "  PERFORM MIRVO.PKG_RPL__DISABLE_REPLICATION_MODE();\n"
        "END;"));
    q.ParamByName(QStringLiteral("ORDER_NUMBER_LINK"))->SetAsString(orderNumber);
    q.ParamByName(QStringLiteral("SITUACAO"))->SetAsString(situacao);
    q.ParamByName(QStringLiteral("CARTAO_SITUACAO"))->SetAsString(cartao);
    q.ParamByName(QStringLiteral("OPERACAO"))->SetAsString(operacao);
    q.ParamByName(QStringLiteral("DATA"))->SetAsDateTime(agora);
    // The moment the service gives for the payment, while DATA is the moment of recording.
    q.ParamByName(QStringLiteral("DATA_EVENTO"))->SetAsDateTime(criado);
    // The validity starts again at 15 days from this consultation, not from the payment's own
    // date.
    q.ParamByName(QStringLiteral("VIGENCIA_AUTORIZACAO"))->SetAsDateTime(agora.addSecs(360 * 3600));
    q.ParamByName(QStringLiteral("VALOR"))->SetAsString(CentavosParaValor(price));
    q.ParamByName(QStringLiteral("STATUS"))->SetAsInteger(codigo);
    q.ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->SetAsFloat(ASequencialPedido);
    q.ExecSQL();
    transacao.Commit();
}

// Records the void of a transaction: the card situation becomes 'C' and the history keeps the
// amount and the status code.
void TCieloCheckout::ProcessaRetornoTransacao(double ASequencialPedido,
                                              const QString &AJsonRetorno)
{
    if (AJsonRetorno.trimmed().isEmpty())
        throw Exception(QStringLiteral("Retorno da API vazio. Por favor verifique."));
    const rjson j = LeJson(AJsonRetorno.toStdString());
    // Here the status comes as a number, or as digits in a string, already in the code range used
    // by the history, so RetornaCodigoStatus is not involved.
    const qint64 codigo = NumeroInteiro(Membro(j, "status"), "status");
    // A code outside 1 to 8 writes nothing, and the operation still ends in "OK".
    if (codigo < 1 || codigo > 8)
        return;
    // The voided amount comes from the order row read before the call, so TPedido_ must still be
    // open here; Executa closes it after this step. It is the same total used for the amount in
    // the path.
    const qint64 valorNota =
        CentavosDoTexto(TPedido_->FieldByName(QStringLiteral("VALOR_TOTAL_NOTA"))->AsString());
    const QDateTime agora = Agora();
    TQuery q;
    q.SetDatabase(conn_->FDConnection());
    q.SetSQLText(QStringLiteral(
        "BEGIN\n"
        "  UPDATE MIRVO_VEN.PEDIDO SET CARTAO_SITUACAO = 'C'\n"
        "   WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO;\n")
        + InsereHistoricoCartao("'C', :DATA, :DATA, NULL, :VALOR, :STATUS, NULL")
        + QStringLiteral("END;"));
    q.ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->SetAsFloat(ASequencialPedido);
    q.ParamByName(QStringLiteral("DATA"))->SetAsDateTime(agora);
    q.ParamByName(QStringLiteral("VALOR"))->SetAsString(CentavosParaValor(valorNota));
    q.ParamByName(QStringLiteral("STATUS"))->SetAsInteger(int(codigo));
    q.ExecSQL();
}
