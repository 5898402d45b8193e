// The data-access names of the parameters module: its connection and queries are the platform's
// database and query under the names the module's screens use, plus what those screens ask of a
// query beyond the platform's: update statements generated from an update table and per-field
// provider flags.
#pragma once

#include <db/database.h>
#include <db/query.h>
#include <db/rowguard.h>

#include <QFlags>
#include <QHash>
#include <QString>
#include <QStringList>

// A logon of the module's own (user name and password in its parameters).
class TFDConnection : public TDatabase {
    Q_OBJECT
public:
    explicit TFDConnection(QObject *owner = nullptr) : TDatabase(owner) {}

    QString ConnectionName() const { return connectionName_; }
    void SetConnectionName(const QString &name) { connectionName_ = name; }
    QString DriverName() const { return driverName_; }
    void SetDriverName(const QString &name) { driverName_ = name; }
    bool LoginPrompt() const { return false; }

private:
    QString connectionName_;
    QString driverName_;
};

// What a field takes part in when the query writes its cached changes itself.
enum TFDProviderFlag { pfInUpdate = 0x1, pfInWhere = 0x2, pfInKey = 0x4 };
Q_DECLARE_FLAGS(TFDProviderFlags, TFDProviderFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFDProviderFlags)

// A query on a TFDConnection. With an UpdateTableName and no update object it writes its
// changes with statements of its own:
//   insert: the fields in update that are not null;
//   modify: the fields in update whose value changed;
//   delete: nothing but the row-finding condition.
// The row is found by the key fields (pfInKey) when there are any, else by the fields in where,
// with their values as read (null compared as null), and only while it still holds what was read of
// the columns a modify changes, or of every column a delete removes (rowguard.h). A modify or delete
// that finds no row raises EUpdateFailed: a change never silently goes nowhere or over another
// user's. Field names are the table's columns; fields without pfInUpdate are never written
// (display columns).
class TFDQuery : public TQuery {
    Q_OBJECT
public:
    explicit TFDQuery(QObject *owner = nullptr) : TQuery(owner) {}

    TFDConnection *Connection() const { return connection_; }
    void SetConnection(TFDConnection *connection)
    {
        connection_ = connection;
        SetDatabase(connection);
    }

    // --- update options ------------------------------------------------------------------
    QString UpdateTableName() const { return updateTable_; }
    void SetUpdateTableName(const QString &table);
    // "A;B": the key fields (their flags become in-update, in-where and in-key).
    QString KeyFields() const { return keyFields_; }
    void SetKeyFields(const QString &fields);
    // Kept for the screens' settings; the generated statements honour only the flags.
    bool UpdateNonBaseFields = true;
    bool CheckRequired = false;

    // Provider flags of a field (by name, case-insensitive): in update and in where unless set.
    TFDProviderFlags ProviderFlags(const QString &field) const;
    void SetProviderFlags(const QString &field, TFDProviderFlags flags);
    void ResetProviderFlags() { flags_.clear(); }

    // FireDAC's apply with an error limit: every failure raises here (-1 = no limit).
    void ApplyUpdates(int maxErrors = -1);

    // The statement that would write the current record's change (for tests and logging);
    // empty when nothing is to be written.
    QString GeneratedSQL(TUpdateKind kind, TParams *params = nullptr) const;

protected:
    void applyRecord(TUpdateKind kind) override;
    QString generate(TUpdateKind kind, TParams *params, rowguard::Guards *guards) const;
    bool hasUpdateStatement(TUpdateKind kind) const override;

private:
    TFDConnection *connection_ = nullptr;
    TUpdateSQL *gerado_ = nullptr;   // stands for the generated statements
    QString updateTable_;
    QString keyFields_;
    QHash<QString, TFDProviderFlags> flags_;   // upper-case field name -> flags
};

// The provider-flag helpers of the module's base screens.
// Every named field ("A;B" or a list) gets exactly these flags and is made not required.
void SetFlagField(TDataSet *dataSet, const QStringList &fields, TFDProviderFlags flags);
// Every key field gets in-update, in-where and in-key; every other field loses in-where.
void SetFlagKey(TDataSet *dataSet, const QStringList &keyFields);
