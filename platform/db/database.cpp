/*
 * Manages PostgreSQL sessions through libpq for the data sets and queries that run on them. A
 * TDatabase opens its own connection from its parameters or borrows an existing handle, and
 * several objects may share one handle, so commit and rollback notices and round-trip counts go by
 * handle and not by object. Statements pass through execute or executePlain; inside a transaction
 * they are normally wrapped by runWithSavepoint, so a failing statement does not abort the whole
 * transaction. Server errors end in RaiseDatabaseError, which strips row values, frees the result
 * and throws.
 */
#include "database.h"

#include "dataset.h"
#include "params.h"
#include "query.h"

#include <core/exceptions.h>

#include <QHash>
#include <cstdlib>
#include <QRegularExpression>

#include <libpq-fe.h>

namespace {

// The list holds plain pointers without owning them; the constructor adds and the destructor
// removes. Being a local static, it exists from first use, whatever the order in which global
// objects are built.
QList<TDatabase *> &registry()
{
    static QList<TDatabase *> list;
    return list;
}

// Counts are kept per connection. The entry is removed when an owned connection is finished, as a
// later connection could get the same address and inherit the count.
QHash<const PGconn *, long long> &roundTrips()
{
    static QHash<const PGconn *, long long> counts;
    return counts;
}

// First word of a statement, upper case, after blanks and comments.
QByteArray firstWord(const QByteArray &sql)
{
    int i = 0;
    const int n = sql.size();
    while (i < n) {
        char c = sql[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            while (i < n && sql[i] != '\n')
                ++i;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            int e = sql.indexOf("*/", i + 2);
            i = e < 0 ? n : e + 2;
        } else {
            break;
        }
    }
    int s = i;
    while (i < n && (std::isalpha(static_cast<unsigned char>(sql[i])) || sql[i] == '_'))
        ++i;
    return sql.mid(s, i - s).toUpper();
}

// These statements must not be put between SAVEPOINT and RELEASE: a COMMIT there would end the
// transaction and take the savepoint with it.
bool isTransactionControl(const QByteArray &word)
{
    return word == "BEGIN" || word == "START" || word == "COMMIT" || word == "ROLLBACK"
        || word == "END" || word == "SAVEPOINT" || word == "RELEASE" || word == "ABORT";
}

}  // namespace

QString StripRowValues(const QString &detail)
{
    // A row that broke a constraint: its every column, secrets included.
    if (detail.startsWith(QLatin1String("Failing row contains"))
        || detail.startsWith(QLatin1String("Partition key of the failing row contains")))
        return QString();
    if (!detail.startsWith(QLatin1String("Key (")))
        return detail;
    // "Key (a, b)=(x, y) already exists." keeps the key's column names, never its values.
    static const QRegularExpression key(
        QStringLiteral("^Key \\(([^()]*)\\)=\\(.*\\) (already exists|is not present in table \"[^\"]*\""
                       "|is still referenced from table \"[^\"]*\"|conflicts with existing key)"),
        QRegularExpression::DotMatchesEverythingOption);
    // "Key (id)=(7) already exists." becomes "Key (id) already exists.". A key detail the pattern
    // does not recognise, such as one with parentheses among the column names, is dropped whole
    // and not passed on.
    const QRegularExpressionMatch m = key.match(detail);
    return m.hasMatch() ? QStringLiteral("Key (%1) %2.").arg(m.captured(1), m.captured(2)) : QString();
}

namespace {
// Context lines that quote a bound value.
QString StripParameterValues(const QString &context)
{
    // Works on whole lines: one that mentions a parameter is left out, the others keep their
    // order.
    QStringList kept;
    for (const QString &line : context.split(QLatin1Char('\n')))
        if (!line.contains(QLatin1String("portal parameter")) && !line.contains(QLatin1String("with parameters:")))
            kept << line;
    return kept.join(QLatin1Char('\n'));
}
}  // namespace

// When no SQLSTATE came with the loss, 08006 (connection failure) is filled in, so handlers find a
// code in either case. The server's own text travels separately from the message shown to the
// user.
EConnectionLost::EConnectionLost(const QString &sqlState, const QString &serverMessage)
    : EDatabaseError(QStringLiteral("A conexão com o banco de dados foi interrompida. Entre no sistema novamente."),
                     sqlState.isEmpty() ? QStringLiteral("08006") : sqlState, serverMessage)
{
}

// Never returns, and takes over the result: it is freed here, so callers must not clear it. Either
// argument may be null. The texts are copied into QStrings before PQclear, since libpq's pointers
// die with the result.
void RaiseDatabaseError(PGresult *result, PGconn *conn)
{
    auto field = [&](int code) {
        return result ? QString::fromUtf8(PQresultErrorField(result, code)) : QString();
    };
    const QString severity = field(PG_DIAG_SEVERITY);
    QString sqlState = field(PG_DIAG_SQLSTATE);
    QString primary = field(PG_DIAG_MESSAGE_PRIMARY);
    const QString detail = StripRowValues(field(PG_DIAG_MESSAGE_DETAIL));
    QString hint = field(PG_DIAG_MESSAGE_HINT);
    const QString context = StripParameterValues(field(PG_DIAG_CONTEXT));
    QString whole;
    if (!primary.isEmpty()) {
        // The server's report rebuilt from its parts, so that nothing stripped above comes
        // back through it.
        whole = (severity.isEmpty() ? QStringLiteral("ERROR") : severity) + QStringLiteral(":  ") + primary;
        if (!detail.isEmpty())
            whole += QStringLiteral("\nDETAIL:  ") + detail;
        if (!hint.isEmpty())
            whole += QStringLiteral("\nHINT:  ") + hint;
        if (!context.isEmpty())
            whole += QStringLiteral("\nCONTEXT:  ") + context;
    } else {
        // With no primary message, as when there is no result at all, the text comes from the
        // result or else from the connection.
        whole = result ? QString::fromUtf8(PQresultErrorMessage(result)) : QString();
        if (whole.isEmpty() && conn)
            whole = QString::fromUtf8(PQerrorMessage(conn));
        whole = whole.trimmed();
    }
    if (result)
        PQclear(result);
    // The connection is checked before the statement's error is built, so a dropped session
    // surfaces as EConnectionLost whichever statement ran into it.
    if (conn && PQstatus(conn) == CONNECTION_BAD)
        throw EConnectionLost(sqlState, whole);
    QString message = primary.isEmpty() ? whole : primary;
    if (!detail.isEmpty())
        message += QLatin1Char('\n') + detail;
    if (message.isEmpty())
        message = QStringLiteral("Database error");
    EDatabaseError e(message, sqlState, whole);
    e.Detail = detail;
    e.Hint = hint;
    e.Context = context;
    throw e;
}

TDatabase::TDatabase(QObject *owner) : QObject(owner)
{
    registry().append(this);
}

TDatabase::~TDatabase()
{
    // Leaves the registry first, so FindDatabase and the notices can no longer reach an object
    // being destroyed. The data sets still registered after Close are then told that their
    // database is gone.
    registry().removeOne(this);
    try {
        Close();
    } catch (...) {
        // a destructor reports nothing
    }
    for (TDataSet *ds : dataSets_)
        ds->databaseGone(this);
}

void TDatabase::SetDatabaseName(const QString &name)
{
    databaseName_ = name;
}

// Names are compared without case and need not be unique: the earliest registered match wins, and
// null means none.
TDatabase *TDatabase::FindDatabase(const QString &name)
{
    for (TDatabase *db : registry())
        if (db->databaseName_.compare(name, Qt::CaseInsensitive) == 0)
            return db;
    return nullptr;
}

QList<TDatabase *> TDatabase::Databases()
{
    return registry();
}

QString TDatabase::ParamValue(const QString &name) const
{
    for (const QString &line : params_) {
        // Splits at the first '=', so a value may contain more of them: "SERVER NAME=host=db
        // port=5432" yields "host=db port=5432". The name is trimmed, the value is not.
        int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        if (line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return QString();
}

// Replaces the first matching line in place, or appends one. An open connection is unaffected,
// because Open alone reads the connection parameters.
void TDatabase::SetParamValue(const QString &name, const QString &value)
{
    for (QString &line : params_) {
        int eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0) {
            line = name + QLatin1Char('=') + value;
            return;
        }
    }
    params_ << name + QLatin1Char('=') + value;
}

void TDatabase::AdoptHandle(PGconnHandle handle)
{
    // Adopting the current handle again must do nothing: Close would finish an owned connection
    // that is about to be reused.
    if (conn_ == handle)
        return;
    Close();
    conn_ = handle;
    // A borrowed handle is left open by Close; whoever supplied it must finish it. A null handle
    // just disconnects.
    owns_ = false;
    if (conn_)
        ensureSessionSettings();
}

void TDatabase::Open()
{
    if (conn_)
        return;
    // Runs before the parameters are read, so the handler can still fill in the server, user or
    // password.
    if (BeforeConnect)
        BeforeConnect(this);
    // The server text is parsed into keywords and user and password added as values of their
    // own, so no quoting of typed text is involved.
    QByteArray server = ParamValue(QStringLiteral("SERVER NAME")).toUtf8();
    QByteArray user = ParamValue(QStringLiteral("USER NAME")).toUtf8();
    QByteArray password = ParamValue(QStringLiteral("PASSWORD")).toUtf8();
    char *err = nullptr;
    PQconninfoOption *opts = PQconninfoParse(server.constData(), &err);
    if (!opts) {
        QString msg = err ? QString::fromUtf8(err).trimmed() : QStringLiteral("invalid server name");
        PQfreemem(err);
        throw EDatabaseError(QStringLiteral("Invalid SERVER NAME: %1").arg(msg));
    }
    std::vector<QByteArray> keys, values;
    for (PQconninfoOption *o = opts; o->keyword; ++o) {
        // Options absent from the server text have no value here and are left out, so libpq
        // applies its own defaults to them.
        if (!o->val)
            continue;
        QByteArray k(o->keyword);
        // User and password inside the server text are ignored; the USER NAME and PASSWORD
        // parameters take their place.
        if (k == "user" || k == "password")
            continue;
        keys.push_back(k);
        values.push_back(QByteArray(o->val));
    }
    PQconninfoFree(opts);
    keys.push_back("user");
    values.push_back(user);
    keys.push_back("password");
    values.push_back(password);
    // A fallback name applies only when the server text sets no application_name.
    keys.push_back("fallback_application_name");
    values.push_back("erp-module");
    keys.push_back("client_encoding");
    values.push_back("UTF8");
    // These arrays borrow the bytes held in keys and values, which must live until the connect
    // call returns. The closing null entries tell libpq where the lists end.
    std::vector<const char *> k, v;
    for (size_t i = 0; i < keys.size(); ++i) {
        k.push_back(keys[i].constData());
        v.push_back(values[i].constData());
    }
    k.push_back(nullptr);
    v.push_back(nullptr);
    PGconn *c = PQconnectdbParams(k.data(), v.data(), 0);
    // A failed attempt still returns a connection object that has to be finished, and its message
    // must be copied before that.
    if (!c || PQstatus(c) != CONNECTION_OK) {
        QString msg = c ? QString::fromUtf8(PQerrorMessage(c)).trimmed() : QStringLiteral("out of memory");
        if (c)
            PQfinish(c);
        throw EDatabaseError(msg, QStringLiteral("08001"));
    }
    // Set before the session settings because executePlain works on conn_. If the settings or the
    // AfterConnect handler throw, the block below undoes the connection, so Open either completes
    // or leaves the object disconnected.
    conn_ = c;
    owns_ = true;
    try {
        ensureSessionSettings();
        if (AfterConnect)
            AfterConnect(this);
    } catch (...) {
        PQfinish(conn_);
        roundTrips().remove(conn_);
        conn_ = nullptr;
        owns_ = false;
        throw;
    }
}

void TDatabase::Close()
{
    if (!conn_)
        return;
    if (BeforeDisconnect)
        BeforeDisconnect(this);
    // Data sets close while conn_ is still set, so they can use the connection on the way out. The
    // handle is dropped only afterwards.
    CloseDataSets();
    if (owns_) {
        roundTrips().remove(conn_);
        PQfinish(conn_);
    }
    conn_ = nullptr;
    owns_ = false;
    if (AfterDisconnect)
        AfterDisconnect(this);
}

void TDatabase::SetConnected(bool connected)
{
    if (connected)
        Open();
    else
        Close();
}

bool TDatabase::ConnectionLost() const
{
    // Without a handle the answer is false: not connected is a different state from lost. The
    // probe below reads only what has already arrived and sends nothing, so it costs no round
    // trip.
    if (!conn_)
        return false;
    // A session the server ended while this one was idle shows once its closing is read: the
    // server's last message, then the end of the stream.
    for (int i = 0; i < 2 && PQstatus(conn_) == CONNECTION_OK && !PQisBusy(conn_)
                    && PQtransactionStatus(conn_) != PQTRANS_ACTIVE;
         ++i)
        if (!PQconsumeInput(conn_))
            break;
    return PQstatus(conn_) == CONNECTION_BAD;
}

void TDatabase::checkConnected() const
{
    if (!conn_)
        throw EDatabaseError(QStringLiteral("Database '%1' is not connected").arg(databaseName_));
}

void TDatabase::ensureSessionSettings()
{
    // Dates are read in ISO form; UTF-8 throughout.
    if (PQclientEncoding(conn_) != pg_char_to_encoding("UTF8"))
        PQsetClientEncoding(conn_, "UTF8");
    // libpq keeps this value from the server's reports, so the test needs no exchange, and the SET
    // is sent only where dates are not in ISO form.
    const char *style = PQparameterStatus(conn_, "DateStyle");
    if (!style || qstrncmp(style, "ISO", 3) != 0)
        PQclear(executePlain("SET DateStyle = 'ISO, DMY'", false));
    // Screens run short interactive queries: JIT compilation would cost seconds on a large
    // estimate where the query itself takes milliseconds. A statement waits for a row another
    // session holds no longer than the limit, in a transaction or not (one exchange for both).
    PQclear(executePlain("SET jit = off; " + lockTimeoutSetting(), false));
}

QByteArray TDatabase::lockTimeoutSetting() const
{
    return "SET lock_timeout = '" + QByteArray::number(lockTimeoutMs_) + "ms'";
}

void TDatabase::SetLockTimeoutMs(int ms)
{
    // Negative values become 0, which PostgreSQL takes as no limit. The value is kept for later
    // connections and applied at once when one is open.
    lockTimeoutMs_ = ms < 0 ? 0 : ms;
    if (conn_)
        PQclear(executePlain(lockTimeoutSetting(), false));
}

bool TDatabase::InTransaction() const
{
    if (!conn_)
        return false;
    PGTransactionStatusType s = PQtransactionStatus(conn_);
    // A failed transaction still counts, as it stays open until it is rolled back. The state comes
    // from libpq, so a transaction begun by SQL text or by another TDatabase on this handle is
    // seen too.
    return s == PQTRANS_INTRANS || s == PQTRANS_INERROR;
}

void TDatabase::StartTransaction()
{
    checkConnected();
    // Transactions do not nest; code that may run inside one checks InTransaction first, as
    // ApplyUpdates does.
    if (InTransaction())
        throw EDatabaseError(QStringLiteral("A transaction is already active"));
    // The session's wait limit holds; this database's own is set for its transaction as well
    // (another database on the same connection may have set another), sent with the BEGIN in
    // one exchange.
    const QByteArray begin = QByteArray("BEGIN; SET LOCAL lock_timeout = '") + QByteArray::number(lockTimeoutMs_) + "ms'";
    PQclear(executePlain(begin, false));
}

// The environment variable counts when it holds a whole number of 0 or more; unset, unreadable or
// negative gives 10000 ms.
int TDatabase::DefaultLockTimeoutMs()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("ERP_LOCK_TIMEOUT_MS", &ok);
    return ok && ms >= 0 ? ms : 10000;
}

void TDatabase::Commit()
{
    checkConnected();
    // Must come before the transaction test: on a dead connection libpq reports an unknown state,
    // InTransaction is false, and Commit would return as though there were nothing to save.
    if (PQstatus(conn_) == CONNECTION_BAD)
        throw EConnectionLost();
    if (!InTransaction())
        return;
    try {
        PQclear(executePlain("COMMIT", false));
        notifyCommitted();
    } catch (...) {
        // A failed commit ends the transaction all the same.
        if (!InTransaction())
            notifyRolledBack();
        throw;
    }
}

void TDatabase::Rollback()
{
    checkConnected();
    if (!InTransaction())
        return;
    // If the statement fails it throws, and the data sets are not notified.
    PQclear(executePlain("ROLLBACK", false));
    notifyRolledBack();
}

void TDatabase::notifyCommitted()
{
    // The transaction belongs to the connection, so the data sets of every TDatabase on the same
    // handle are told, not just this one's. The loops run over the live lists, so the handlers
    // must not register or unregister data sets.
    for (TDatabase *db : registry())
        if (db->conn_ == conn_)
            for (TDataSet *ds : db->dataSets_)
                ds->databaseCommitted();
}

void TDatabase::notifyRolledBack()
{
    for (TDatabase *db : registry())
        if (db->conn_ == conn_)
            for (TDataSet *ds : db->dataSets_)
                ds->databaseRolledBack();
}

void TDatabase::CloseDataSets()
{
    // Works on a copy, so a data set may unregister itself while it closes.
    const QList<TDataSet *> list = dataSets_;
    for (TDataSet *ds : list)
        ds->Close();
}

void TDatabase::ApplyUpdates(const QList<TDataSet *> &dataSets)
{
    checkConnected();
    // Inside a caller's transaction this neither commits nor rolls back; on an exception that
    // stays with the caller.
    const bool own = !InTransaction();
    if (own)
        StartTransaction();
    try {
        for (TDataSet *ds : dataSets)
            ds->ApplyUpdates();
        if (own)
            Commit();
    } catch (...) {
        // A failed Commit may already have ended the transaction, so it is rolled back only if
        // still open.
        if (own && InTransaction())
            Rollback();
        throw;
    }
    // Reached once all data sets have applied and any commit of our own has gone through, so a
    // failure in one leaves CommitUpdates uncalled for all of them.
    for (TDataSet *ds : dataSets)
        ds->CommitUpdates();
}

int TDatabase::Execute(const QString &sql, const TParams *params)
{
    TParams empty;
    int rows = 0;
    // The result is not needed beyond the row count, so it is freed at once.
    PQclear(TQuery::Run(this, sql, params ? *params : empty, &rows));
    return rows;
}

long long TDatabase::RoundTrips() const
{
    return RoundTrips(conn_);
}

long long TDatabase::RoundTrips(PGconnHandle handle)
{
    // value() does not insert, so asking about an unknown handle leaves the table unchanged.
    return handle ? roundTrips().value(handle, 0) : 0;
}

void TDatabase::ResetRoundTrips()
{
    // The count belongs to the handle, so this also resets it for other databases that share the
    // connection.
    if (conn_)
        roundTrips()[conn_] = 0;
}

void TDatabase::countRoundTrip()
{
    // Called before sending, so failed exchanges are counted too. A missing entry starts at 0.
    ++roundTrips()[conn_];
}

void TDatabase::registerDataSet(TDataSet *dataSet)
{
    // A data set is listed once however often it registers, so it gets each notice once. The list
    // does not own it.
    if (!dataSets_.contains(dataSet))
        dataSets_.append(dataSet);
}

void TDatabase::unregisterDataSet(TDataSet *dataSet)
{
    dataSets_.removeOne(dataSet);
}

// Runs one statement with bound values and returns a result the caller must PQclear; errors are
// thrown. In a transaction everything but transaction control goes through runWithSavepoint.
PGresult *TDatabase::execute(const QByteArray &sql, const BoundValues &values)
{
    checkConnected();
    if (InTransaction() && !isTransactionControl(firstWord(sql)))
        return runWithSavepoint(sql, &values);
    const int n = int(values.values.size());
    std::vector<const char *> ptrs(static_cast<size_t>(n));
    std::vector<int> lengths(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        // A null pointer is how libpq is told of SQL NULL. The other pointers borrow from values,
        // which must stay unchanged until the call returns.
        ptrs[size_t(i)] = values.nulls[size_t(i)] ? nullptr : values.values[size_t(i)].constData();
        lengths[size_t(i)] = int(values.values[size_t(i)].size());
    }
    countRoundTrip();
    PGresult *r = PQexecParams(conn_, sql.constData(), n,
                               n ? reinterpret_cast<const Oid *>(values.types.data()) : nullptr,
                               n ? ptrs.data() : nullptr, n ? lengths.data() : nullptr,
                               n ? values.formats.data() : nullptr, 0);
    ExecStatusType st = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK && st != PGRES_EMPTY_QUERY) {
        // A COMMIT can fail, for instance on a deferred constraint, and end the transaction. The
        // data sets must hear of it before RaiseDatabaseError throws.
        bool rolledBack = isTransactionControl(firstWord(sql)) && !InTransaction();
        if (rolledBack)
            notifyRolledBack();
        RaiseDatabaseError(r, conn_);
    }
    const QByteArray word = firstWord(sql);
    // Transaction control sent as SQL text gives the same notices as Commit and Rollback. ROLLBACK
    // TO SAVEPOINT starts with the same word but leaves the transaction open, so it gives none.
    if ((word == "ROLLBACK" || word == "ABORT") && !InTransaction())
        notifyRolledBack();
    else if ((word == "COMMIT" || word == "END") && !InTransaction())
        notifyCommitted();
    return r;
}

// Takes "schema.table.column" and returns precision and scale: numeric(12,2) gives (12, 2). Other
// types, unknown columns, numeric without a declared precision and names without exactly three
// parts give (0, 0).
QPair<int, int> TDatabase::DeclaredDigits(const QString &column)
{
    const QString key = column.trimmed().toLower();
    const auto known = declaredDigits_.constFind(key);
    if (known != declaredDigits_.constEnd())
        return *known;
    const QStringList parts = key.split(QLatin1Char('.'));
    QPair<int, int> digits(0, 0);
    if (parts.size() == 3) {
        BoundValues values;
        for (const QString &p : parts) {
            // Type 0 leaves it to the server to infer the parameter's type.
            values.types.push_back(0);
            values.values.push_back(p.toUtf8());
            values.nulls.push_back(false);
            values.formats.push_back(0);
        }
        PGresult *r = execute("select numeric_precision, numeric_scale from information_schema.columns"
                              " where table_schema = $1 and table_name = $2 and column_name = $3"
                              " and data_type = 'numeric'",
                              values);
        if (PQntuples(r) == 1 && !PQgetisnull(r, 0, 0))
            digits = {std::atoi(PQgetvalue(r, 0, 0)), std::atoi(PQgetvalue(r, 0, 1))};
        PQclear(r);
    }
    // Misses are remembered as well, so a column is asked for once per object. When the query
    // throws, nothing is stored.
    declaredDigits_.insert(key, digits);
    return digits;
}

PGresult *TDatabase::executePlain(const QByteArray &sql, bool savepoint)
{
    checkConnected();
    if (savepoint && InTransaction() && !isTransactionControl(firstWord(sql)))
        return runWithSavepoint(sql, nullptr);
    countRoundTrip();
    // PQexec accepts several statements in one string, which the combined BEGIN and SET texts
    // need; PQexecParams takes just one. The caller frees the returned result.
    PGresult *r = PQexec(conn_, sql.constData());
    ExecStatusType st = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK && st != PGRES_EMPTY_QUERY)
        RaiseDatabaseError(r, conn_);
    return r;
}

// SAVEPOINT, the statement and RELEASE go out together in one pipeline (one exchange). When the
// statement fails, a second exchange rolls back to the savepoint, so only the statement is undone.
PGresult *TDatabase::runWithSavepoint(const QByteArray &sql, const BoundValues *values)
{
    static const char *const kSavepoint = "SAVEPOINT erp_stmt";
    static const char *const kRelease = "RELEASE SAVEPOINT erp_stmt";
    if (PQenterPipelineMode(conn_) != 1)
        RaiseDatabaseError(nullptr, conn_);
    const int n = values ? int(values->values.size()) : 0;
    std::vector<const char *> ptrs(static_cast<size_t>(n));
    std::vector<int> lengths(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        ptrs[size_t(i)] = values->nulls[size_t(i)] ? nullptr : values->values[size_t(i)].constData();
        lengths[size_t(i)] = int(values->values[size_t(i)].size());
    }
    countRoundTrip();
    // These calls only queue the three statements; the sync marks the end of the batch and the
    // point where the server resumes after an error.
    bool sent = PQsendQueryParams(conn_, kSavepoint, 0, nullptr, nullptr, nullptr, nullptr, 0)
        && PQsendQueryParams(conn_, sql.constData(), n,
                             n ? reinterpret_cast<const Oid *>(values->types.data()) : nullptr,
                             n ? ptrs.data() : nullptr, n ? lengths.data() : nullptr,
                             n ? values->formats.data() : nullptr, 0)
        && PQsendQueryParams(conn_, kRelease, 0, nullptr, nullptr, nullptr, nullptr, 0)
        && PQpipelineSync(conn_);
    PGresult *main = nullptr;
    PGresult *failure = nullptr;
    if (sent) {
        // One pass per queued statement, each ending when PQgetResult returns null. The first
        // fatal result is kept as the failure, and pass 1, the caller's statement, supplies main.
        // What the server skipped after an error arrives as PGRES_PIPELINE_ABORTED and is cleared.
        for (int q = 0; q < 3; ++q) {
            while (PGresult *r = PQgetResult(conn_)) {
                ExecStatusType st = PQresultStatus(r);
                if (st == PGRES_FATAL_ERROR && !failure) {
                    failure = r;
                } else if (q == 1 && !main && st != PGRES_PIPELINE_ABORTED
                           && st != PGRES_FATAL_ERROR) {
                    main = r;
                } else {
                    PQclear(r);
                }
            }
        }
        // The sync's own result.
        while (PGresult *r = PQgetResult(conn_)) {
            bool sync = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
            PQclear(r);
            if (sync)
                break;
        }
    }
    // Comes after all results are read and before the rollback below, because PQexec is not
    // allowed in pipeline mode.
    PQexitPipelineMode(conn_);
    if (!sent) {
        if (main)
            PQclear(main);
        RaiseDatabaseError(failure, conn_);
    }
    if (failure) {
        if (main)
            PQclear(main);
        // Skipped when the connection died, as the state is then unknown. ROLLBACK TO keeps the
        // savepoint itself, hence the RELEASE after it. The failure result holds its own copy of
        // the error, which this second exchange does not overwrite.
        if (PQtransactionStatus(conn_) == PQTRANS_INERROR) {
            countRoundTrip();
            PGresult *r = PQexec(conn_, "ROLLBACK TO SAVEPOINT erp_stmt; RELEASE SAVEPOINT erp_stmt");
            PQclear(r);
        }
        RaiseDatabaseError(failure, conn_);
    }
    return main;
}
