// A database session of the module: adopts the host's libpq connection (never owning it) or logs
// on by itself from its parameters. Databases are found by name, case-insensitively, among the
// module's databases (each module has its own registry).
//
// Outside an explicit transaction every statement commits on its own. Inside one, each
// statement runs under a savepoint, so a failing statement undoes only itself and the
// transaction stays usable, as the original's server behaves.
#pragma once

#include "types.h"

#include <core/exceptions.h>

#include <QHash>
#include <QList>
#include <QPair>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

struct pg_conn;
struct pg_result;
using PGconnHandle = pg_conn *;   // PGconn*

class TDatabase : public QObject {
    Q_OBJECT
public:
    explicit TDatabase(QObject *owner = nullptr);
    ~TDatabase() override;   // closes its datasets and its own logon; an adopted handle stays open

    // --- registry ------------------------------------------------------------------------
    QString DatabaseName() const { return databaseName_; }
    void SetDatabaseName(const QString &name);
    static TDatabase *FindDatabase(const QString &name);   // case-insensitive; nullptr if none
    static QList<TDatabase *> Databases();

    // --- parameters: "NAME=value" lines, replaceable as a whole -------------------------------
    QStringList &Params() { return params_; }
    const QStringList &Params() const { return params_; }
    void SetParams(const QStringList &params) { params_ = params; }
    // Value of one parameter (name case-insensitive), "" when missing.
    QString ParamValue(const QString &name) const;
    void SetParamValue(const QString &name, const QString &value);

    // --- connection ----------------------------------------------------------------------
    // Uses the host's connection; Close releases it without closing it.
    void AdoptHandle(PGconnHandle handle);
    PGconnHandle Handle() const { return conn_; }
    bool OwnsHandle() const { return owns_; }
    // Logs on with "SERVER NAME" (libpq connection text without user and password),
    // "USER NAME" and "PASSWORD" unless a handle was adopted; then runs AfterConnect (not for an
    // adopted handle). A failure of the logon or of AfterConnect throws EDatabaseError and leaves
    // the database closed.
    void Open();
    void Close();
    bool Connected() const { return conn_ != nullptr; }
    // Whether the server ended the session (killed, shut down): nothing reaches the database on
    // it any more. Reads what the server may have sent meanwhile, with no exchange.
    bool ConnectionLost() const;
    void SetConnected(bool connected);
    std::function<void(TDatabase *)> BeforeConnect, AfterConnect, BeforeDisconnect,
        AfterDisconnect;

    // --- transactions --------------------------------------------------------------------
    bool InTransaction() const;
    void StartTransaction();   // throws when one is already active
    void Commit();
    void Rollback();           // also makes written cached changes of its datasets pending again

    // --- datasets ------------------------------------------------------------------------
    QList<TDataSet *> DataSets() const { return dataSets_; }
    int DataSetCount() const { return int(dataSets_.size()); }
    void CloseDataSets();
    // Applies the cached updates of the datasets in one transaction and, after the commit,
    // CommitUpdates on each (the original's database-level apply).
    void ApplyUpdates(const QList<TDataSet *> &dataSets);

    // --- statements ----------------------------------------------------------------------
    // Runs one statement (parameters :NAME from params, anonymous blocks included); returns the
    // number of rows it touched.
    int Execute(const QString &sql, const TParams *params = nullptr);
    // Number of exchanges with the server on this connection (every TDatabase on the same
    // PGconn shares the count): a statement, with its savepoint, is one.
    // How long a statement waits for a row another session holds before it fails (SQLSTATE
    // 55P03), in a transaction or not: set on the session when the database connects or adopts
    // its handle, and on each transaction it starts; 0 waits without end. Default 10 s, or the
    // ERP_LOCK_TIMEOUT_MS setting of the environment.
    int LockTimeoutMs() const { return lockTimeoutMs_; }
    void SetLockTimeoutMs(int ms);
    long long RoundTrips() const;
    void ResetRoundTrips();
    static long long RoundTrips(PGconnHandle handle);

    // Digits a numeric column declares in all and after the decimal point (numeric(p, s)),
    // for "SCHEMA.TABLE.COLUMN"; (0, 0) when it declares none or does not exist. Asked once per
    // column and kept.
    QPair<int, int> DeclaredDigits(const QString &column);

    // --- layer internals -----------------------------------------------------------------
    // Runs text already in server form ($n placeholders) with the given values. Throws
    // EDatabaseError; returns a result the caller frees with PQclear.
    struct BoundValues {
        std::vector<unsigned> types;
        std::vector<QByteArray> values;
        std::vector<bool> nulls;
        std::vector<int> formats;
    };
    pg_result *execute(const QByteArray &sql, const BoundValues &values);
    // Plain text without parameters; used for control statements and blocks.
    pg_result *executePlain(const QByteArray &sql, bool savepoint = true);
    void registerDataSet(TDataSet *dataSet);
    void unregisterDataSet(TDataSet *dataSet);
    void checkConnected() const;

private:
    int lockTimeoutMs_ = DefaultLockTimeoutMs();
    static int DefaultLockTimeoutMs();
    QByteArray lockTimeoutSetting() const;
    void countRoundTrip();
    void ensureSessionSettings();
    pg_result *runWithSavepoint(const QByteArray &sql, const BoundValues *values);
    void notifyRolledBack();
    void notifyCommitted();

    QString databaseName_;
    QStringList params_;
    pg_conn *conn_ = nullptr;
    bool owns_ = false;
    QList<TDataSet *> dataSets_;
    QHash<QString, QPair<int, int>> declaredDigits_;
};

// The session's connection is gone: the statement and the transaction it was in are lost, and
// every later statement on the connection fails the same way. Message is the user's text (the
// server's own, "terminating connection ...", is kept in ServerMessage only).
class EConnectionLost : public EDatabaseError {
public:
    explicit EConnectionLost(const QString &sqlState = QString(), const QString &serverMessage = QString());
    QString ClassName() const override { return QStringLiteral("EConnectionLost"); }
};

// Throws EDatabaseError built from a failed result (SQLSTATE, message, detail, whole text);
// EConnectionLost when the connection is gone. Row values never travel in it: a failing row's contents and the values of a key are dropped
// from the detail, bound values from the context (a row may hold a password).
[[noreturn]] void RaiseDatabaseError(pg_result *result, pg_conn *conn);
// A server detail without the row values it quotes ("Failing row contains (...)" goes whole,
// "Key (a)=(x) already exists." keeps only the key's column names).
QString StripRowValues(const QString &detail);
