/*
 * Sends JSON calls to an integration whose address and credentials are rows in the database, and
 * logs their outcome beside them. RequestJson is the centre: it reads the integration's row,
 * builds the address and authentication, runs the HTTP call, writes the log and returns "OK" or an
 * error JSON. The connector has its own database connection, which copies the parameters of the
 * shared "Data_Base" connection and opens on first use, so that shared connection must be
 * registered beforehand. The row RequestJson opens stays open afterwards, because the masking of
 * secrets reads the token and password from it. Texts bound for the log are masked first, by known
 * secret and then by member name.
 */
#include "TervalioCheckout_API_Conn.h"

#include <HttpClient.h>
#include <core/exceptions.h>
#include <core/formatting.h>
#include <db/database.h>
#include <db/query.h>

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTimeZone>

Q_LOGGING_CATEGORY(lcIntegracao, "erp.integracao", QtInfoMsg)

TIntegracaoLimites &TIntegracaoLimites::Atual()
{
    // One instance serves the whole process and is handed out by reference, so a changed limit
    // reaches the connections and requests made afterwards. C++ makes the first construction
    // thread-safe, but nothing here synchronises later reads and writes of the members.
    static TIntegracaoLimites limites;
    return limites;
}

namespace {

const QString kMsgSemConexao = QStringLiteral("Não foi possível conectar ao banco de dados.");
const QString kMsgSemUrl = QStringLiteral("URL API não informado.");

// The resources of one integration under a name; an integration without an address (null, or
// the empty text, which the ERP's database cannot tell from null) has none. An address of
// blanks is an address: the call then fails on it, telling the user, rather than the caller
// going on as if the operation did not exist.
const char *const kSqlRecursoHabilitado =
    "  FROM MIRVO_MAT.INTEGRACAO_API A\n"
    "  JOIN MIRVO_MAT.INTEGRACAO_RECURSO R ON R.ID_INTEGRACAO_API = A.ID_INTEGRACAO_API\n"
    " WHERE A.ID_INTEGRACAO_API = :ID_INTEGRACAO_API\n"
    "   AND NULLIF(A.URL, '') IS NOT NULL\n"
    "   AND UPPER(R.NOME_RECURSO) = UPPER(:NOME_RECURSO)";

// The letters are I, U, G and D, in upper case only. Any other text, a lower-case letter or an
// empty one included, falls through to PATCH rather than failing. Only the first character counts,
// so "GET" works like "G".
THttpMethod RetornaMetodoHttp(const QString &ALetra)
{
    const QChar c = ALetra.isEmpty() ? QChar() : ALetra.at(0);
    if (c == QLatin1Char('I'))
        return THttpMethod::Post;
    if (c == QLatin1Char('U'))
        return THttpMethod::Put;
    if (c == QLatin1Char('G'))
        return THttpMethod::Get;
    if (c == QLatin1Char('D'))
        return THttpMethod::Delete;
    return THttpMethod::Patch;
}

// Base address and resource joined with one "/" between them.
QString JuntaEndereco(const QString &ABase, const QString &ARecurso)
{
    // With an empty resource the base is returned untouched, without a trailing "/". Otherwise
    // "host/api" and "links" give "host/api/links", and a "/" already present at the join is not
    // added again. The query behind TDadosAPI_ has already cut one trailing "/" from the base.
    if (ARecurso.isEmpty())
        return ABase;
    if (ABase.endsWith(QLatin1Char('/')) || ARecurso.startsWith(QLatin1Char('/')))
        return ABase + ARecurso;
    return ABase + QLatin1Char('/') + ARecurso;
}

// What one HTTP status means for the records: situacao and resolve go to the call's own log row,
// while ultimaMensagem goes to the resource's row, where it replaces the previous one.
struct Desfecho {
    QString situacao;
    QString ultimaMensagem;
    int resolve;
};

// Sorts a status into the texts stored by RegistraLogIntegracao; resolve is 0 for success alone
// and 1 for all other outcomes. For example, 201 gives "Integração OK" with 0, 404 is pending on
// the client's side and 503 on the server's. Values outside the listed ranges, such as 0 or 429,
// reach the last line as an unknown error.
Desfecho DesfechoPorStatus(int AStatus)
{
    if (AStatus >= 200 && AStatus <= 299)
        return {QStringLiteral("Integração Concluida"), QStringLiteral("Integração OK"), 0};
    if (AStatus >= 300 && AStatus <= 414)
        return {QStringLiteral("Integração Pendente (Cliente)"),
                QStringLiteral("Integração com pendências"), 1};
    if (AStatus >= 500 && AStatus <= 511)
        return {QStringLiteral("Integração Pendente (Servidor)"),
                QStringLiteral("Integração com pendências"), 1};
    // 10061 is no HTTP status but the Windows sockets code for a refused connection, so it is
    // matched by itself outside the ranges.
    if (AStatus == 10061)
        return {QStringLiteral("Conexão Recusada (Servidor não está online)"),
                QStringLiteral("Não Houve Integração"), 1};
    return {QStringLiteral("ERRO DESCONHECIDO"), QStringLiteral("Integração com pendências"), 1};
}

}  // namespace

// Goes through RetornaMetodoHttp so that a letter has the same meaning in the log as in the
// request. The switch has no default, which lets the compiler point out a method added to the enum
// but not named here.
QString TTervalioCheckoutConn::NomeMetodoLog(const QString &ALetra)
{
    switch (RetornaMetodoHttp(ALetra)) {
    case THttpMethod::Post: return QStringLiteral("INCLUSÃO");
    case THttpMethod::Put: return QStringLiteral("ALTERAÇÃO");
    case THttpMethod::Get: return QStringLiteral("CONSULTA");
    case THttpMethod::Delete: return QStringLiteral("EXCLUSÃO");
    case THttpMethod::Patch: break;
    }
    return QStringLiteral("PATCH");
}

// The log's time columns are bound as text made here, so a change of format must remain one that
// the database session can convert.
QString TTervalioCheckoutConn::DataHoraLocalTexto(const QDateTime &AData)
{
    return DateTimeToStr(AData);
}

QString OcultaSegredos(const QString &ATexto, const QStringList &ASegredos)
{
    // The connector knows its token and passwords: wherever a service quotes them (an error
    // text echoing the bearer token), they are masked before the text is logged or shown.
    QString texto = ATexto;
    // The minimum of four characters matters: an empty secret would match at every position and a
    // very short one would hit ordinary text, filling the message with asterisks.
    for (const QString &segredo : ASegredos)
        if (segredo.size() >= 4)
            texto.replace(segredo, QStringLiteral("****"));
    return texto;
}

QString MascaraDadosSensiveis(const QString &AJson)
{
    // Members whose values are credentials, tokens or card data, matched ignoring case; also
    // inside a JSON text carried as an escaped string (an error answer quoting a body).
    static const QString chaves = QStringLiteral(
        "access_token|refresh_token|id_token|token|password|senha|client_secret|clientsecret|"
        "secret|authorization|cardnumber|card_number|pan|securitycode|security_code|cvv|cvc");
    // Group 1 holds the name with its colon, group 2 the value: a quoted string, in which a
    // backslash takes the next character with it so an escaped quote does not end the value, or a
    // number.
    static const QRegularExpression plain(
        QStringLiteral(R"re(("(?:%1)"\s*:\s*)("(?:[^"\\]|\\.)*"|-?\d+))re").arg(chaves),
        QRegularExpression::CaseInsensitiveOption);
    // The same pair of groups for JSON carried inside a string, where each quote is preceded by a
    // backslash. The plain pattern cannot match there, since it needs the closing quote right
    // after the name.
    static const QRegularExpression escaped(
        QStringLiteral(R"re((\\"(?:%1)\\"\s*:\s*)(\\"(?:[^"\\]|\\[^"])*\\"|-?\d+))re")
            .arg(chaves),
        QRegularExpression::CaseInsensitiveOption);
    QString text = AJson;
    // The passes run one after the other, the second on the first one's output. Each rebuilds the
    // text from the untouched stretches between matches and the masked values, with last marking
    // where the previous value ended.
    for (const QRegularExpression *re : {&plain, &escaped}) {
        QString out;
        qsizetype last = 0;
        auto it = re->globalMatch(text);
        while (it.hasNext()) {
            const auto m = it.next();
            QString value = m.captured(2);
            // The delimiter is remembered so the value goes back in the form it had. For \"abc\",
            // seven characters with a two-character delimiter, the mid call below takes 3
            // characters from position 2, which is abc.
            const QString quote = value.startsWith(QLatin1Char('\\')) ? QStringLiteral("\\\"")
                                : value.startsWith(QLatin1Char('"'))   ? QStringLiteral("\"")
                                                                        : QString();
            if (!quote.isEmpty())
                value = value.mid(quote.size(), value.size() - 2 * quote.size());
            out += text.mid(last, m.capturedStart(2) - last);
            // A bare number has no delimiter and gets plain quotes, because its mask need not be a
            // valid JSON number: "cvv":123 becomes a quoted member value.
            out += (quote.isEmpty() ? QStringLiteral("\"") : quote) + maskSecret(value)
                 + (quote.isEmpty() ? QStringLiteral("\"") : quote);
            last = m.capturedEnd(2);
        }
        out += text.mid(last);
        text = out;
    }
    return text;
}

// Reads a service time as local time. A text ending in 12:00:00 gets a "Z" and is taken as UTC,
// while one ending in 12:00:00-03:00 keeps its own offset. Empty or unreadable text gives an
// invalid QDateTime, so callers must test isValid.
QDateTime DataUtcParaLocal(const QString &AIso)
{
    QString text = AIso.trimmed();
    if (text.isEmpty())
        return {};
    // A text without a zone is the service's UTC.
    static const QRegularExpression zone(QStringLiteral(R"((Z|[+-]\d\d:?\d\d)$)"));
    if (!zone.match(text).hasMatch())
        text += QLatin1Char('Z');
    QDateTime d = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!d.isValid())
        return {};
    return d.toLocalTime();
}

QString DataIsoUtc(const QDateTime &AData)
{
    // The conversion to UTC has to come before the formatting, since the "Z" is appended by hand
    // and would otherwise label local time as UTC. The result carries milliseconds and can be read
    // back by DataUtcParaLocal.
    return AData.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

TTervalioCheckoutConn::TTervalioCheckoutConn()
    : FDConnection_(std::make_unique<TDatabase>()),
      TDadosAPI_(std::make_unique<TQuery>()),
      TIntegracaoRecurso_(std::make_unique<TQuery>()),
      TIntegracaoLog_(std::make_unique<TQuery>())
{
    // The handlers capture this, so they are usable only while the connector lives at the same
    // address. Nothing connects here; that waits for Conecta.
    FDConnection_->BeforeConnect = [this](TDatabase *d) { FDConnectionBeforeConnect(d); };
    FDConnection_->AfterConnect = [this](TDatabase *d) { FDConnectionAfterConnect(d); };
    for (TQuery *q : {TDadosAPI_.get(), TIntegracaoRecurso_.get(), TIntegracaoLog_.get()})
        q->SetDatabase(FDConnection_.get());

    // Blank columns come back as null, so RequestJson needs just one null test on URL to cover a
    // missing, empty or blank address.
    TDadosAPI_->SetSQLText(QStringLiteral(
        "SELECT ID_INTEGRACAO_API,\n"
        "       NULLIF(TRIM(NOME), '') NOME,\n"
        "       NULLIF(REGEXP_REPLACE(TRIM(URL), '/$', ''), '') URL,\n"
        "       NULLIF(TRIM(USUARIO), '') USUARIO,\n"
        "       NULLIF(TRIM(SENHA), '') SENHA,\n"
        "       NULLIF(TRIM(TOKEN), '') TOKEN,\n"
        "       VALIDADE_TOKEN\n"
        "  FROM MIRVO_MAT.INTEGRACAO_API\n"
        " WHERE ID_INTEGRACAO_API = :id_integracao_api"));
    // Names are compared ignoring case, so several rows may fit; the order and the limit make the
    // lowest id win each time.
    TIntegracaoRecurso_->SetSQLText(QStringLiteral(
        "SELECT ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO, STORED_PROCEDURE,\n"
        "       PONTEIRO_INTEGRACAO, ULTIMA_MENSAGEM, FREQUENCIA, ID_JOB, RESOLVE_AUTOMATICO\n"
        "  FROM MIRVO_MAT.INTEGRACAO_RECURSO\n"
        " WHERE UPPER(NOME_RECURSO) = UPPER(:nome_recurso)\n"
        "   AND ID_INTEGRACAO_API = :id_integracao_api\n"
        " ORDER BY ID_INTEGRACAO_RECURSO\n"
        " LIMIT 1"));
    // The sent and received texts are left out here; RegistraLogIntegracao adds them with a
    // separate update of the same row, bound as memos.
    TIntegracaoLog_->SetSQLText(QStringLiteral(
        "INSERT INTO MIRVO_MAT.INTEGRACAO_LOG\n"
        "  (ID_INTEGRACAO_LOG, ID_INTEGRACAO_RECURSO, TIMESTAMP_LOG, IDENTIFICADOR, CHAVE,\n"
        "   SITUACAO, RESOLVE_INTEGRACAO)\n"
        "VALUES\n"
        "  (:ID_INTEGRACAO_LOG, :ID_INTEGRACAO_RECURSO, :TIMESTAMP_LOG, :IDENTIFICADOR, :CHAVE,\n"
        "   :SITUACAO, :RESOLVE_INTEGRACAO)"));
}

TTervalioCheckoutConn::~TTervalioCheckoutConn()
{
    try {
        // The queries are attached to the connection, so they go before it is closed. The catch is
        // needed because an exception leaving a destructor would end the program.
        TIntegracaoLog_.reset();
        TIntegracaoRecurso_.reset();
        TDadosAPI_.reset();
        FDConnection_->Close();
    } catch (...) {
        // Closing a broken connection has nothing left to tell anyone.
    }
}

void TTervalioCheckoutConn::FDConnectionBeforeConnect(TDatabase *database)
{
    TDatabase *shared = TDatabase::FindDatabase(QStringLiteral("Data_Base"));
    if (!shared)
        throw Exception(kMsgSemConexao);
    // Starts from the shared connection's server text and adds a time limit only if that text has
    // none, so an explicit setting wins. The lower bound of 1 second matters because PostgreSQL
    // treats a connect_timeout of 0 as waiting without end. The trim removes the leading blank
    // left when the server text is empty.
    QString server = shared->ParamValue(QStringLiteral("SERVER NAME"));
    if (!server.contains(QLatin1String("connect_timeout")))
        server += QStringLiteral(" connect_timeout=%1")
                      .arg(qMax(1, TIntegracaoLimites::Atual().dbConnectTimeoutSec));
    database->SetParamValue(QStringLiteral("SERVER NAME"), server.trimmed());
    database->SetParamValue(QStringLiteral("USER NAME"),
                            shared->ParamValue(QStringLiteral("USER NAME")));
    database->SetParamValue(QStringLiteral("PASSWORD"),
                            shared->ParamValue(QStringLiteral("PASSWORD")));
}

void TTervalioCheckoutConn::FDConnectionAfterConnect(TDatabase *database)
{
    // The application role (its password is a deployment setting the stand-in does not need),
    // the national settings, and a bound on lock waits: a row the host's session holds locked
    // must give an error, not a frozen screen. No company is set on this connection.
    database->Execute(QStringLiteral("SET ROLE MIRVO_USER"));
    database->Execute(QStringLiteral("BEGIN PERFORM MIRVO.SET_NLS_PARAMETERS(); END;"));
    const int espera = qMax(0, TIntegracaoLimites::Atual().lockTimeoutMs);
    // The connector's statements and transactions wait no longer than its own limit.
    database->SetLockTimeoutMs(espera);
}

void TTervalioCheckoutConn::Conecta()
{
    // Safe to repeat: an open connection is kept. Methods that run SQL call this first, which is
    // why the constructor can leave the connection closed.
    if (!FDConnection_->Connected())
        FDConnection_->Open();
}

void TTervalioCheckoutConn::AbreDadosAPI(const QString &AIdAPI)
{
    Conecta();
    // Closing before binding forces a fresh read, so a token renewed in the table since the last
    // call is picked up. The query is left open on purpose: RequestJson and SegredosConhecidos
    // read its row afterwards. An unknown id leaves it open with no row.
    TDadosAPI_->Close();
    TDadosAPI_->ParamByName(QStringLiteral("id_integracao_api"))->SetAsString(AIdAPI);
    TDadosAPI_->Open();
}

bool TTervalioCheckoutConn::RecursoHabilitado(const QString &AIdAPI, const QString &ANomeRecurso)
{
    Conecta();
    TQuery q;
    q.SetDatabase(FDConnection_.get());
    q.SetSQLText(QStringLiteral("SELECT COUNT(*) QTDE\n") + QLatin1String(kSqlRecursoHabilitado));
    q.ParamByName(QStringLiteral("ID_INTEGRACAO_API"))->SetAsString(AIdAPI);
    q.ParamByName(QStringLiteral("NOME_RECURSO"))->SetAsString(ANomeRecurso);
    q.Open();
    // COUNT(*) without grouping returns one row even when nothing matches, so no Eof test is
    // needed; duplicates of a name simply count as more than one.
    return q.FieldByName(QStringLiteral("QTDE"))->AsInteger() > 0;
}

QString TTervalioCheckoutConn::RetornaNomeServico(const QString &AIdAPI,
                                                   const QString &ANomeRecurso)
{
    const int id = StrToInt(AIdAPI);
    Conecta();
    TQuery q;
    q.SetDatabase(FDConnection_.get());
    q.SetSQLText(QStringLiteral("SELECT R.STORED_PROCEDURE\n") + QLatin1String(kSqlRecursoHabilitado)
                 + QStringLiteral("\n ORDER BY R.ID_INTEGRACAO_RECURSO\n LIMIT 1"));
    q.ParamByName(QStringLiteral("ID_INTEGRACAO_API"))->SetAsInteger(id);
    q.ParamByName(QStringLiteral("NOME_RECURSO"))->SetAsString(ANomeRecurso);
    q.Open();
    // Falls back to the name it was given both when the resource is not enabled and when it has no
    // STORED_PROCEDURE, so the result does not tell the two apart; RecursoHabilitado does. With
    // duplicates, the lowest id decides.
    if (q.Eof() || q.FieldByName(QStringLiteral("STORED_PROCEDURE"))->IsNull())
        return ANomeRecurso;
    return q.FieldByName(QStringLiteral("STORED_PROCEDURE"))->AsString();
}

// The error form RequestJson returns in place of "OK". The errorCode is a constant, so the HTTP
// status of the call has to be taken from AStatusCode. ordered_json keeps the members in the order
// written here.
QString TTervalioCheckoutConn::RetornaJsonErro(const QString &AMensagem)
{
    nlohmann::ordered_json j;
    j["errorCode"] = "404";
    j["status"] = "Erro";
    j["message"] = AMensagem.toStdString();
    return QString::fromStdString(j.dump());
}

// Stands in for the answer when RequestJson gets an empty 404 and the caller says the period is
// over. It holds one order whose payment has status "EXPIRED" and price "0", so code that walks
// orders and payments needs no special case. It is built from the inside out, because each object
// is copied into its parent on assignment.
QString TTervalioCheckoutConn::MontaJsonPedidoExpirado()
{
    // The check's own time, in UTC, so that reading it back as the service's UTC gives the
    // local time of the check.
    const std::string data = DataIsoUtc(QDateTime::currentDateTime()).toStdString();
    nlohmann::ordered_json payment;
    payment["$id"] = "3";
    payment["price"] = "0";
    payment["numberOfPayments"] = "1";
    payment["createdDate"] = data;
    payment["status"] = "EXPIRED";
    nlohmann::ordered_json order;
    order["$id"] = "2";
    order["orderNumber"] = "";
    order["createdDate"] = data;
    order["payment"] = payment;
    nlohmann::ordered_json j;
    j["$id"] = "1";
    j["productId"] = "";
    j["createdDate"] = data;
    j["orders"] = nlohmann::ordered_json::array({order});
    return QString::fromStdString(j.dump());
}

double TTervalioCheckoutConn::RetornaSequencial(const QString &ASequence)
{
    const QString nome = ASequence.trimmed();
    try {
        Conecta();
        TQuery q;
        q.SetDatabase(FDConnection_.get());
        // The name is bound and resolved by the server, never pasted into the statement.
        q.SetSQLText(QStringLiteral("SELECT NEXTVAL(CAST(:NOME AS REGCLASS)) SEQUENCIAL FROM DUAL"));
        q.ParamByName(QStringLiteral("NOME"))->SetAsString(nome);
        q.Open();
        // Ids travel as double, which holds whole numbers exactly up to 9007199254740992; beyond
        // that, neighbouring ids would merge.
        return q.FieldByName(QStringLiteral("SEQUENCIAL"))->AsFloat();
    } catch (const std::exception &) {
        throw Exception(QStringLiteral("Sequence %1 não existe!").arg(nome));
    }
}

void TTervalioCheckoutConn::RegistraLogIntegracao(const QString &AIdAPI, const QString &ARecurso,
                                                  const QString &AMetodoLog, int AStatusCode,
                                                  const QString &AChave,
                                                  const QString &AJsonEnvio,
                                                  const QString &AJsonRetorno)
{
    // A failed log never changes the call's result.
    try {
        // The steps run in a fixed order: find the resource, take an id, insert the row, add the
        // texts, then update the resource's pointer and last message. The id from the sequence
        // links the insert to the update of the texts.
        const Desfecho desfecho = DesfechoPorStatus(AStatusCode);
        Conecta();
        TQuery *recurso = TIntegracaoRecurso_.get();
        recurso->Close();
        recurso->ParamByName(QStringLiteral("nome_recurso"))->SetAsString(ARecurso);
        recurso->ParamByName(QStringLiteral("id_integracao_api"))->SetAsString(AIdAPI);
        recurso->Open();
        // A log row needs its resource's id, so a call under a name not registered for this
        // integration leaves no log and raises no error.
        if (recurso->Eof()) {
            recurso->Close();
            return;
        }
        const double idRecurso =
            recurso->FieldByName(QStringLiteral("ID_INTEGRACAO_RECURSO"))->AsFloat();
        const double id = RetornaSequencial(QStringLiteral("mirvo_mat.sq_integracao_log"));
        const QString agora = DataHoraLocalTexto(QDateTime::currentDateTime());

        TQuery *log = TIntegracaoLog_.get();
        log->ParamByName(QStringLiteral("ID_INTEGRACAO_LOG"))->SetAsFloat(id);
        log->ParamByName(QStringLiteral("ID_INTEGRACAO_RECURSO"))->SetAsFloat(idRecurso);
        log->ParamByName(QStringLiteral("TIMESTAMP_LOG"))->SetAsString(agora);
        log->ParamByName(QStringLiteral("IDENTIFICADOR"))->SetAsString(NomeMetodoLog(AMetodoLog));
        log->ParamByName(QStringLiteral("CHAVE"))->SetAsString(AChave);
        log->ParamByName(QStringLiteral("SITUACAO"))->SetAsString(desfecho.situacao);
        log->ParamByName(QStringLiteral("RESOLVE_INTEGRACAO"))->SetAsInteger(desfecho.resolve);
        log->ExecSQL();

        TQuery textos;
        textos.SetDatabase(FDConnection_.get());
        textos.SetSQLText(QStringLiteral(
            "UPDATE MIRVO_MAT.INTEGRACAO_LOG\n"
            "   SET JSON_ENVIO = :JSON_ENVIO, JSON_RETORNO = :JSON_RETORNO,\n"
            "       MENSAGEM_RETORNO = :JSON_RETORNO\n"
            " WHERE ID_INTEGRACAO_LOG = :ID_INTEGRACAO_LOG"));
        // Two maskings are combined: OcultaSegredos finds the connector's own secrets wherever
        // they stand, even in free text, and MascaraDadosSensiveis finds values by member name,
        // such as card data the connector does not know beforehand.
        const QStringList segredos = SegredosConhecidos();
        textos.ParamByName(QStringLiteral("JSON_ENVIO"))
            ->SetAsMemo(MascaraDadosSensiveis(OcultaSegredos(AJsonEnvio, segredos)));
        // Bound once but used twice in the statement, so JSON_RETORNO and MENSAGEM_RETORNO receive
        // the same masked text.
        textos.ParamByName(QStringLiteral("JSON_RETORNO"))
            ->SetAsMemo(MascaraDadosSensiveis(OcultaSegredos(AJsonRetorno, segredos)));
        textos.ParamByName(QStringLiteral("ID_INTEGRACAO_LOG"))->SetAsFloat(id);
        textos.ExecSQL();

        TQuery ponteiro;
        ponteiro.SetDatabase(FDConnection_.get());
        ponteiro.SetSQLText(QStringLiteral(
            "UPDATE MIRVO_MAT.INTEGRACAO_RECURSO\n"
            "   SET PONTEIRO_INTEGRACAO = :PONTEIRO_INTEGRACAO, ULTIMA_MENSAGEM = :ULTIMA_MENSAGEM\n"
            " WHERE ID_INTEGRACAO_RECURSO = :ID_INTEGRACAO_RECURSO"));
        ponteiro.ParamByName(QStringLiteral("PONTEIRO_INTEGRACAO"))
            ->SetAsString(DataHoraLocalTexto(QDateTime::currentDateTime()));
        ponteiro.ParamByName(QStringLiteral("ULTIMA_MENSAGEM"))->SetAsString(desfecho.ultimaMensagem);
        ponteiro.ParamByName(QStringLiteral("ID_INTEGRACAO_RECURSO"))->SetAsFloat(idRecurso);
        ponteiro.ExecSQL();
        recurso->Close();
    } catch (const std::exception &e) {
        qCWarning(lcIntegracao).noquote() << "call log not written:" << e.what();
    }
}

QStringList TTervalioCheckoutConn::SegredosConhecidos() const
{
    QStringList segredos;
    // Before AbreDadosAPI has succeeded there is no row to read, and the list holds only the
    // database password. The checks let this run from RequestJson's error path, however early the
    // failure came.
    if (TDadosAPI_ && TDadosAPI_->Active() && !TDadosAPI_->IsEmpty())
        for (const char *campo : {"TOKEN", "SENHA"})
            if (TField *f = TDadosAPI_->FindField(QString::fromLatin1(campo)))
                segredos << f->AsString();
    if (FDConnection_)
        segredos << FDConnection_->ParamValue(QStringLiteral("PASSWORD"));
    return segredos;
}

// Runs one call from start to end and turns standard exceptions into an error JSON as its result.
// AOperacao picks the HTTP method, while AMetodoLog only picks the label in the log. AServico goes
// into the address, whereas ARecurso is the name the log looks up. AStatusCode is written only
// when the address is missing or an answer arrives, yet the log reads it in either case, so the
// caller must pass an initialised value.
QString TTervalioCheckoutConn::RequestJson(
    const QString &AIdAPI, const QString &AOperacao, const QString &AServico,
    const QString &ARecurso, const QString &Aid_integracao, const nlohmann::ordered_json &AJson,
    const QString &AParametro, int &AStatusCode, QString &AJsonRetorno, const QString &AMetodoLog,
    TAutenticacao AAutenticacao, bool AVerificaVigencia, bool ADataVigente)
{
    AJsonRetorno.clear();
    QString result = QStringLiteral("OK");
    // Set before the try so the error path has a body to log even if dump throws, as it does on
    // invalid UTF-8.
    QString envio = QStringLiteral("{}");
    try {
        envio = QString::fromStdString(AJson.is_null() ? std::string("{}") : AJson.dump());
        const THttpMethod method = RetornaMetodoHttp(AOperacao);

        AbreDadosAPI(AIdAPI);
        // Eof is tested first because without a row there is no URL field value to examine. The
        // status and the answer are filled in before the throw, so the caller and the log see 500
        // although no request was sent.
        if (TDadosAPI_->Eof() || TDadosAPI_->FieldByName(QStringLiteral("URL"))->IsNull()) {
            AStatusCode = 500;
            AJsonRetorno = RetornaJsonErro(kMsgSemUrl);
            throw Exception(kMsgSemUrl);
        }

        THttpRequest request;
        request.method = method;
        const QString recurso =
            AParametro.isEmpty() ? AServico : AServico + QLatin1Char('/') + AParametro;
        request.url = JuntaEndereco(TDadosAPI_->FieldByName(QStringLiteral("URL"))->AsString(),
                                    recurso);
        if (AAutenticacao == OAUTH2)
            request.setBearerAuth(TDadosAPI_->FieldByName(QStringLiteral("TOKEN"))->AsString());
        else
            request.setBasicAuth(TDadosAPI_->FieldByName(QStringLiteral("USUARIO"))->AsString(),
                                 TDadosAPI_->FieldByName(QStringLiteral("SENHA"))->AsString());
        // A null AJson is sent as "{}", and the body is set for every method, GET and DELETE
        // included.
        request.setBody(envio.toUtf8(), "application/json");
        request.setHeader("Accept", "application/json");
        const TIntegracaoLimites &limites = TIntegracaoLimites::Atual();
        request.connectTimeoutMs = limites.connectTimeoutMs;
        request.timeoutMs = limites.requestTimeoutMs;
        request.caFile = limites.caFile;

        QString conteudo;
        try {
            const THttpResponse response = THttpClient::execute(request);
            // Without a complete answer there is no status or body: AJsonRetorno stays empty and
            // the result's message is just the prefix added by the catch below. The transport's
            // own error text goes only to the warning, next to the redacted address.
            if (!response.completed) {
                qCWarning(lcIntegracao).noquote()
                    << httpMethodName(method) << THttpClient::redactUrl(request.url)
                    << "failed:" << response.errorText;
                throw Exception(QString());
            }
            conteudo = QString::fromUtf8(response.body);
            // Handed over before the status is judged, so the caller also gets the service's body
            // when the call is refused.
            AJsonRetorno = conteudo;
            AStatusCode = response.status;
            if (response.status > 299) {
                // An empty 404 counts as an expired link only if the caller asked for the check
                // and the period has ended. The result is then "OK" with AStatusCode still 404, so
                // the status alone does not show a failure. A 404 with a body, or within the
                // period, is an error.
                if (AVerificaVigencia && conteudo.isEmpty() && response.status == 404
                    && !ADataVigente)
                    AJsonRetorno = MontaJsonPedidoExpirado();
                else
                    throw Exception(conteudo);
            }
        } catch (const std::exception &) {
            // Adds the prefix to every failure of the call. A 400 with body x gives the message
            // "Erro ao executar x" in the returned JSON.
            throw Exception(QStringLiteral("Erro ao executar ") + conteudo);
        }
        // Logs conteudo rather than AJsonRetorno, so for an expired link the log shows the empty
        // text the service sent, not the JSON built here.
        RegistraLogIntegracao(AIdAPI, ARecurso, AMetodoLog, AStatusCode, Aid_integracao, envio,
                              conteudo);
    } catch (const std::exception &e) {
        try {
            // Exception carries its text as a QString in Message, which is used directly; other
            // exceptions offer only what(), read as UTF-8.
            const auto *ex = dynamic_cast<const Exception *>(&e);
            result = RetornaJsonErro(
                OcultaSegredos(ex ? ex->Message : QString::fromUtf8(e.what()), SegredosConhecidos()));
            // On failure the log stores the error JSON being returned, with the service's body, if
            // there was one, inside its message.
            RegistraLogIntegracao(AIdAPI, ARecurso, AMetodoLog, AStatusCode, Aid_integracao,
                                  envio, result);
        } catch (const std::exception &e2) {
            result = RetornaJsonErro(QString::fromUtf8(e2.what()));
        }
    }
    return result;
}
