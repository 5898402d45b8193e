// TQuery: a dataset filled by an SQL statement with :NAME parameters, on a database named by
// DatabaseName (found case-insensitively when it opens) or set with SetDatabase.
//
// Parameters: ":NAME" (letters, digits, '_', '$', '#'); the same name at several places takes
// one value; "::" (a cast) and ":=" reach the server unchanged, "::=" is sent as ":="; text in
// string literals, quoted names, comments and dollar quotes is left alone. Values are bound, never
// pasted: numbers and texts as untyped text (so a text against a numeric column works, as on the
// original), numbers and dates independent of the locale, an empty text as NULL.
//
// Anonymous blocks: a text that is an Oracle-style block ("BEGIN ... END;" or "DECLARE ...
// BEGIN ... END;", written in PL/pgSQL) or a "DO $$ ... $$" statement runs as DO, its :NAME
// parameters inlined as escaped literals, in one exchange. A block that ends with COMMIT commits
// as written outside a transaction; inside an explicit one it runs without that COMMIT and the
// transaction is then committed.
#pragma once

#include "dataset.h"
#include "database.h"
#include "params.h"

#include <core/exceptions.h>

#include <QHash>
#include <QPointer>
#include <QStringList>

class TQuery : public TDataSet {
    Q_OBJECT
public:
    explicit TQuery(QObject *owner = nullptr);
    ~TQuery() override;

    // --- database ------------------------------------------------------------------------
    QString DatabaseName() const { return databaseName_; }
    void SetDatabaseName(const QString &name);
    // An explicit database wins over DatabaseName.
    void SetDatabase(TDatabase *database);
    TDatabase *Database() const;   // resolved database, nullptr when none matches

    // --- statement -----------------------------------------------------------------------
    // Lines of the statement; edit them freely while the query is closed (the parameter list
    // is rebuilt on next use, keeping the values of names that remain).
    QStringList &SQL() { return sql_; }
    const QStringList &SQL() const { return sql_; }
    void SetSQL(const QStringList &lines) { sql_ = lines; }
    void SetSQLText(const QString &text);   // splits at line breaks
    QString SQLText() const { return sql_.join(QLatin1Char('\n')); }

    TParams &Params();
    TParam *ParamByName(const QString &name);
    int ParamCount();
    // Parses the statement (no server round trip).
    void Prepare();
    void UnPrepare() {}
    bool Prepared() const { return true; }

    // Runs a statement that returns no rows (also an anonymous block).
    void ExecSQL();
    int RowsAffected() const { return rowsAffected_; }

    // Master-detail: parameters without a value of their own take the value of the same-named
    // field of the master's current row; the query reopens when the master moves.
    TDataSource *DataSource() const;
    void SetDataSource(TDataSource *source);

    // Reads the current row again through the query's own statement, found by its key fields
    // ("A;B"), in one round trip; its values are replaced without marking it modified and the
    // other rows stay as they are. Refused while the row is edited or has pending changes;
    // a row the statement no longer returns is reported.
    void RefreshRecord(const QString &keyFields);

    // --- layer internals -----------------------------------------------------------------
    // The parsed form of a statement: server text with $n and the parameter of each $n.
    struct Parsed {
        QString serverText;        // with $1..$n
        QStringList names;         // distinct parameter names in order of first use
        bool isBlock = false;      // anonymous block (runs as DO)
        QString blockBody;         // the block's code with :NAME marks (for inlining)
        QList<int> bodyMarks;      // unused by callers
    };
    static Parsed ParseSQL(const QString &sql);
    // Builds the server text of a block with the values inlined (names are looked up in
    // params); strips a final COMMIT when stripCommit is set and reports whether one was there.
    static QByteArray InlineBlock(const QString &sql, const TParams &params, pg_conn *conn,
                                  bool stripCommit, bool *hadFinalCommit);
    // Runs sql with params on database (the shared path of ExecSQL, Open, TUpdateSQL and
    // TDatabase::Execute). Returns the result; rowsAffected receives the command's count.
    static pg_result *Run(TDatabase *database, const QString &sql, const TParams &params,
                          int *rowsAffected);

protected:
    pg_result *openCursor() override;
    pg_result *fetchPage(int offset, int limit) override;
    QString sqlForRun_;   // the statement as sent for one page, when paging
    void applyRecord(TUpdateKind kind) override;
    bool hasUpdateStatement(TUpdateKind kind) const override;
    TDatabase *database() const override { return Database(); }
    void databaseGone(TDatabase *database) override;
    void closeCursor() override;

private:
    void syncParams();
    void fillMasterParams();
    void masterChanged();

    QString databaseName_;
    QPointer<TDatabase> database_;
    QPointer<TDatabase> registeredWith_;
    QStringList sql_;
    QString parsedText_;
    bool parsedOnce_ = false;
    TParams params_;
    int rowsAffected_ = 0;
    class MasterLink;
    MasterLink *masterLink_ = nullptr;
    friend class MasterLink;
};

// A cached change whose statement did not change exactly one row: the row was deleted by someone
// else, its key changed under us, or the statement's WHERE finds several rows. Message is the
// layer's own text ("Update failed ..."); Detail holds the server's row count.
class EUpdateFailed : public EDatabaseError {
public:
    EUpdateFailed(TUpdateKind kind, int rowsAffected);
    QString ClassName() const override { return QStringLiteral("EUpdateFailed"); }

    TUpdateKind Kind;
    int RowsAffected;
};

// The statements that write a cached-updates dataset's changes. In them ":FIELD" is the field's
// new value and ":OLD_FIELD" its value as read. A statement that is empty or only comments does
// nothing (such a dataset keeps its changes in the cache only).
//
// A plain UPDATE, DELETE or INSERT must change exactly one row, or Apply raises EUpdateFailed
// (a change that went nowhere is never reported as stored). Blocks and calls are not counted: their
// row count means nothing. CheckRowsAffected off lets a statement that legitimately touches no
// row or several rows pass.
class TUpdateSQL : public QObject {
    Q_OBJECT
public:
    explicit TUpdateSQL(QObject *owner = nullptr);
    ~TUpdateSQL() override;

    QStringList &ModifySQL() { return modify_; }
    QStringList &InsertSQL() { return insert_; }
    QStringList &DeleteSQL() { return delete_; }
    const QStringList &ModifySQL() const { return modify_; }
    const QStringList &InsertSQL() const { return insert_; }
    const QStringList &DeleteSQL() const { return delete_; }
    void SetModifySQL(const QStringList &lines) { modify_ = lines; }
    void SetInsertSQL(const QStringList &lines) { insert_ = lines; }
    void SetDeleteSQL(const QStringList &lines) { delete_ = lines; }
    QStringList &SQL(TUpdateKind kind);
    const QStringList &SQL(TUpdateKind kind) const;
    // Whether the statement of kind has anything but blanks and comments.
    bool HasStatement(TUpdateKind kind) const;

    TDataSet *DataSet() const { return dataSet_; }
    void SetDataSet(TDataSet *dataSet);
    // Runs the statement of kind for the dataset's current record.
    void Apply(TUpdateKind kind);

    bool CheckRowsAffected() const { return checkRowsAffected_; }
    void SetCheckRowsAffected(bool check) { checkRowsAffected_ = check; }

    // A modify finds its row only while the row holds what was read of the columns it changes,
    // and a delete only while it holds what was read (rowguard.h). For a field the dataset's
    // statement computes from the written row, expression (over the row, as that statement
    // computes it) lets the field be compared too.
    void SetReadAs(const QString &field, const QString &expression) { readAs_[field.toUpper()] = expression; }

private:
    QStringList modify_, insert_, delete_;
    QHash<QString, QString> readAs_;
    TDataSet *dataSet_ = nullptr;
    bool checkRowsAffected_ = true;
};

// Whether text holds only blanks and SQL comments.
bool IsCommentOnlySQL(const QString &text);
