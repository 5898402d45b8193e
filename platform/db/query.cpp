/*
 * Runs SQL text with :NAME parameters through libpq and writes a dataset's changes back. ParseSQL
 * turns the text into $1, $2 and a list of names, or recognises a procedural block, and Run binds
 * the values in that order or writes them into the block as literals. TQuery keeps its parameter
 * list in step with the text, fills unassigned parameters from a master dataset, and hands a libpq
 * result to its base class, whole or by page. TUpdateSQL sends a changed row through the same Run,
 * taking its parameters from the dataset's fields.
 */
#include "query.h"

#include "database.h"
#include "datasource.h"
#include "rowguard.h"
#include "sqltext.h"

#include <core/exceptions.h>
#include <core/formatting.h>
#include <core/variant.h>

#include <QRegularExpression>

#include <libpq-fe.h>

#include <charconv>
#include <cmath>

namespace {

// Where a statement wants its page cut (see TQuery::SetPageKeyFields).
const QString MarcaPagina = QStringLiteral("/*PAGINA*/");

using sqltext::IsIdentChar;
using sqltext::IsNameChar;

// Walks SQL text: copies it, calling onParam for every :NAME outside literals, quoted names,
// comments and dollar quotes (scanDollar: inside those too, for a block's code).
// "::" and ":=" pass, "::=" becomes ":=".
QString scan(const QString &s, const std::function<QString(const QString &name)> &onParam)
{
    QString out;
    out.reserve(s.size() + 16);
    const int n = s.size();
    int i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A literal E'...' also takes backslash escapes; a quoted name never does.
            const int j = sqltext::QuotedEnd(s, i, sqltext::BackslashEscapes(s, i));
            out += QStringView(s).mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
            // The newline itself is left for the next round, which copies it as plain text. A
            // comment on the last line has none and runs to the end.
            int j = s.indexOf(QLatin1Char('\n'), i);
            if (j < 0)
                j = n;
            out += QStringView(s).mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
            int depth = 1;
            int j = i + 2;
            while (j < n && depth > 0) {
                if (s[j] == QLatin1Char('/') && j + 1 < n && s[j + 1] == QLatin1Char('*')) {
                    ++depth;
                    j += 2;
                } else if (s[j] == QLatin1Char('*') && j + 1 < n && s[j + 1] == QLatin1Char('/')) {
                    --depth;
                    j += 2;
                } else {
                    ++j;
                }
            }
            out += QStringView(s).mid(i, j - i);
            i = j;
        } else if (int tag = sqltext::DollarTagLength(s, i); tag > 0) {
            const int j = sqltext::DollarQuotedEnd(s, i, tag);
            out += QStringView(s).mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char(':')) {
            // A cast must be taken as a pair: in "a::date" a colon read alone would make "date" a
            // parameter.
            if (i + 1 < n && s[i + 1] == QLatin1Char(':')) {
                if (i + 2 < n && s[i + 2] == QLatin1Char('=')) {
                    out += QStringLiteral(":=");
                    i += 3;
                } else {
                    out += QStringLiteral("::");
                    i += 2;
                }
            } else if (i + 1 < n && s[i + 1] == QLatin1Char('=')) {
                out += QStringLiteral(":=");
                i += 2;
            } else if (i + 1 < n && IsNameChar(s[i + 1]) && s[i + 1] != QLatin1Char('$')
                       && s[i + 1] != QLatin1Char('#')) {
                // The name runs as far as name characters go, and whatever onParam returns
                // replaces both the colon and the name, so "id = :ID)" becomes "id = $1)" when the
                // callback gives "$1".
                int j = i + 1;
                while (j < n && IsNameChar(s[j]))
                    ++j;
                out += onParam(s.mid(i + 1, j - i - 1));
                i = j;
            } else {
                // A colon with no name after it, as in "a[1 : 2]", is ordinary text.
                out += c;
                ++i;
            }
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// Position after blanks and comments from i.
int skipBlank(const QString &s, int i)
{
    // Gives the text's length when nothing but blanks and comments is left, so callers compare the
    // result with size() before they index. A comment that is never closed runs to the end.
    const int n = s.size();
    while (i < n) {
        if (s[i].isSpace()) {
            ++i;
        } else if (s[i] == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
            int j = s.indexOf(QLatin1Char('\n'), i);
            i = j < 0 ? n : j + 1;
        } else if (s[i] == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
            int j = s.indexOf(QStringLiteral("*/"), i + 2);
            i = j < 0 ? n : j + 2;
        } else {
            break;
        }
    }
    return i;
}

// The run of letters and underscores that starts at i, in upper case so that keywords compare
// directly. Empty when i is at the end or on another character.
QString wordAt(const QString &s, int i)
{
    int j = i;
    while (j < s.size() && (s[j].isLetter() || s[j] == QLatin1Char('_')))
        ++j;
    return s.mid(i, j - i).toUpper();
}

// The text without trailing blanks and comments (literals and quotes are read as such, so "--"
// inside a string is not taken for a comment).
QString trimEnd(const QString &s)
{
    // Only code moves this mark; blanks and comments just advance i. For "a; -- x" it stays after
    // the semicolon and the result is "a;".
    int end = 0;   // one past the last character of code
    const int n = s.size();
    int i = 0;
    while (i < n) {
        const QChar c = s[i];
        int j = i + 1;
        if (c.isSpace()) {
            i = j;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
            int e = s.indexOf(QLatin1Char('\n'), i);
            // Stops on the newline, which the blank test then steps over.
            i = e < 0 ? n : e;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
            int e = s.indexOf(QStringLiteral("*/"), i + 2);
            i = e < 0 ? n : e + 2;
            continue;
        }
        // A doubled quote needs no case of its own: 'it''s' is read as two literals side by side
        // and ends at the same place.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            while (j < n && s[j] != c)
                ++j;
            j = std::min(j + 1, n);
        } else if (int tag = sqltext::DollarTagLength(s, i); tag > 0) {
            int e = s.indexOf(s.mid(i, tag), i + tag);
            j = e < 0 ? n : e + tag;
        }
        end = j;
        i = j;
    }
    return s.left(end).trimmed();
}

// Oracle is a bare DECLARE or BEGIN block that has yet to be wrapped in DO, Do is a statement
// already written that way, and None is sent as an ordinary statement.
enum class BlockKind { None, Oracle, Do };

// Decides by the first word after leading blanks and comments. BEGIN is ambiguous, since it also
// starts a transaction, so it takes a look at the next word and at the end of the text.
BlockKind blockKind(const QString &sql)
{
    int i = skipBlank(sql, 0);
    QString w = wordAt(sql, i);
    if (w == QLatin1String("DO"))
        return BlockKind::Do;
    if (w == QLatin1String("DECLARE"))
        return BlockKind::Oracle;
    if (w == QLatin1String("BEGIN")) {
        // "BEGIN", "BEGIN;" and "BEGIN WORK" are transaction commands and must reach the server
        // unwrapped.
        int j = skipBlank(sql, i + 5);
        QString next = wordAt(sql, j);
        if (j >= sql.size() || sql[j] == QLatin1Char(';') || next == QLatin1String("TRANSACTION")
            || next == QLatin1String("WORK") || next == QLatin1String("ISOLATION")
            || next == QLatin1String("READ"))
            return BlockKind::None;
        // The end of the text is tested without its trailing comments, so "BEGIN x; END; -- done"
        // still counts as a block.
        static const QRegularExpression endRe(QStringLiteral("\\bEND\\s*;?$"),
                                              QRegularExpression::CaseInsensitiveOption);
        if (endRe.match(trimEnd(sql)).hasMatch())
            return BlockKind::Oracle;
    }
    return BlockKind::None;
}

// Text of a number, independent of the locale, with the 15 significant digits a double holds
// reliably (0.1 + 0.2 goes as 0.3, as the original sent it).
QByteArray numberText(double d)
{
    // Infinity and NaN are refused before anything is sent.
    if (!std::isfinite(d))
        throw EDatabaseError(QStringLiteral("Invalid number for a parameter"), QStringLiteral("22023"));
    // Ample room: 15 digits with sign, point and an exponent such as e-308 stay far below 64
    // characters.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::general, 15);
    return QByteArray(buf, int(res.ptr - buf));
}

// Milliseconds are written only when there are some: "2024-03-05 07:08:09", or "2024-03-05
// 07:08:09.045". No time zone is added.
QByteArray timestampText(const QDateTime &dt)
{
    QTime t = dt.time();
    QString s = dt.date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ')
        + t.toString(t.msec() ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"));
    return s.toLatin1();
}

// Types for which bindValue tries to read a text value as a number.
bool isNumericType(TFieldType t)
{
    return t == ftSmallint || t == ftInteger || t == ftLargeint || t == ftFloat || t == ftCurrency;
}

// How one parameter goes to the server.
struct Bound {
    // Zero leaves it to the server to infer the parameter's type from where it is used in the
    // statement.
    Oid type = 0;
    QByteArray bytes;
    bool null = true;
    // libpq's format code: 0 is text, 1 is binary.
    int format = 0;
    // Tells literal() how to write the value inside a block, where type and format have no place.
    enum Kind { Null, Text, Number, Timestamp, Bytes } kind = Null;
};

// The kind of the value decides first. Only a value that falls through the switch, normally a
// text, is read according to the parameter's DataType. Every return before b.null is cleared, and
// each one that sets it again, means SQL NULL.
Bound bindValue(const TParam *p)
{
    Bound b;
    const QVariant v = p->Value();
    if (VarIsNull(v))
        return b;
    b.null = false;
    switch (VarType(v)) {
    case varBlob:
        // Sent in binary with the bytea type stated, so the bytes need no escaping and may contain
        // NULs.
        b.kind = Bound::Bytes;
        b.type = 17;
        b.format = 1;
        b.bytes = v.toByteArray();
        return b;
    case varBoolean:
        // Goes as untyped "1" or "0", which PostgreSQL reads for a boolean column as well as for a
        // numeric or character one.
        b.kind = Bound::Text;
        b.bytes = v.toBool() ? "1" : "0";
        return b;
    case varSmallint:
    case varInteger:
    case varInt64:
    case varByte:
        b.kind = Bound::Number;
        // Integers keep all their digits this way; numberText would round them to 15.
        b.bytes = QByteArray::number(v.toLongLong());
        return b;
    case varSingle:
    case varDouble:
    case varCurrency:
        b.kind = Bound::Number;
        b.bytes = numberText(v.toDouble());
        return b;
    case varDate:
        // A date left blank is no date: NULL, never an empty text the server cannot read.
        if (!VarToDateTime(v).isValid()) {
            b.null = true;
            return b;
        }
        b.kind = Bound::Timestamp;
        b.type = 1114;
        b.bytes = timestampText(VarToDateTime(v));
        return b;
    default:
        break;
    }
    QString s = VarToStr(v);
    if (p->DataType() != ftBlob)
        s.remove(QChar(u'\0'));   // the wire would cut a text at its first NUL
    if (s.isEmpty()) {
        // An empty text is NULL, as on the original's server.
        b.null = true;
        return b;
    }
    // A text given to a blob parameter goes as its UTF-8 bytes, and the NULs were kept above for
    // this case.
    if (p->DataType() == ftBlob) {
        b.kind = Bound::Bytes;
        b.type = 17;
        b.format = 1;
        b.bytes = s.toUtf8();
        return b;
    }
    // A text that does not convert is not an error here: it falls to the end and goes as untyped
    // text, for the server to accept or refuse. The date branch does the same.
    if (isNumericType(p->DataType())) {
        double d = 0;
        if (TryStrToFloat(s, d)) {
            b.kind = Bound::Number;
            b.bytes = numberText(d);
            return b;
        }
    } else if (p->DataType() == ftDate || p->DataType() == ftDateTime) {
        QDateTime dt;
        if (TryStrToDateTime(s, dt)) {
            b.kind = Bound::Timestamp;
            b.type = 1114;
            b.bytes = timestampText(dt);
            return b;
        }
    }
    b.kind = Bound::Text;
    b.bytes = s.toUtf8();
    return b;
}

// A value written into a block's code as a literal.
QByteArray literal(const TParam *p, PGconn *conn)
{
    // Uses the same conversion as a bound parameter, so a value means the same inside a block as
    // in a plain statement.
    Bound b = bindValue(p);
    auto quoted = [conn](const QByteArray &text) {
        // The returned text already includes its surrounding quotes. It is libpq's memory, copied
        // into a QByteArray and then released with PQfreemem.
        char *esc = PQescapeLiteral(conn, text.constData(), size_t(text.size()));
        if (!esc)
            throw EDatabaseError(QString::fromUtf8(PQerrorMessage(conn)).trimmed());
        QByteArray out(esc);
        PQfreemem(esc);
        return out;
    };
    switch (b.kind) {
    case Bound::Null: return "NULL";
    // The parentheses keep a minus sign from joining one before it: "a-:P" with -5 would give
    // "a--5", where the rest of the line is a comment. It becomes "a-(-5)".
    case Bound::Number: return b.bytes.startsWith('-') ? "(" + b.bytes + ")" : b.bytes;
    case Bound::Timestamp: return quoted(b.bytes) + "::timestamp";
    // Written in bytea's hex form: the bytes 01 FF become \x01ff, and quoted() takes care of the
    // backslash.
    case Bound::Bytes: return quoted("\\x" + b.bytes.toHex()) + "::bytea";
    case Bound::Text: return quoted(b.bytes);
    }
    return "NULL";
}

}  // namespace

// An empty text counts too, as there is nothing in it to run.
bool IsCommentOnlySQL(const QString &text)
{
    return skipBlank(text, 0) >= text.size();
}

// ---------------------------------------------------------------------------------------------
// Parsing and running

TQuery::Parsed TQuery::ParseSQL(const QString &sql)
{
    // For a plain statement serverText is filled; for a block isBlock and blockBody are. In both
    // cases names lists each parameter once, in order of first appearance.
    Parsed p;
    BlockKind kind = blockKind(sql);
    // A repeated name shares one number: "a = :X or b = :Y or c = :x" gives $1, $2, $1 and the
    // names X, Y. Run relies on names[k] belonging to $(k+1).
    auto collect = [&p](const QString &name) {
        int idx = -1;
        for (int k = 0; k < p.names.size(); ++k)
            if (p.names[k].compare(name, Qt::CaseInsensitive) == 0) {
                idx = k;
                break;
            }
        if (idx < 0) {
            p.names << name;
            idx = int(p.names.size()) - 1;
        }
        return QStringLiteral("$%1").arg(idx + 1);
    };
    if (kind == BlockKind::None) {
        p.serverText = scan(sql, collect);
        return p;
    }
    p.isBlock = true;
    QString body = sql;
    // A DO statement is opened up because its code sits in a dollar quote, which scan would copy
    // without looking for parameters.
    if (kind == BlockKind::Do) {
        // The code between the dollar quotes.
        int i = skipBlank(sql, 0) + 2;
        i = skipBlank(sql, i);
        // The optional LANGUAGE clause may stand between DO and the code; 8 is the length of that
        // word.
        if (i < sql.size() && wordAt(sql, i) == QLatin1String("LANGUAGE")) {
            i = skipBlank(sql, i + 8);
            while (i < sql.size() && IsIdentChar(sql[i]))
                ++i;
            i = skipBlank(sql, i);
        }
        int tag = i < sql.size() ? sqltext::DollarTagLength(sql, i) : 0;
        if (tag > 0) {
            QString t = sql.mid(i, tag);
            // Without a closing tag the code runs to the end of the text.
            int e = sql.indexOf(t, i + tag);
            body = sql.mid(i + tag, (e < 0 ? sql.size() : e) - i - tag);
        } else {
            body = QString();
        }
    }
    p.blockBody = body;
    // Run only to collect the names; the text with $1 is dropped, because InlineBlock scans the
    // body again to put literals in.
    scan(body, collect);
    return p;
}

// A DO statement takes no parameters on the server, so each :NAME is replaced by its value as a
// literal. The connection is needed because libpq's escaping depends on its settings.
QByteArray TQuery::InlineBlock(const QString &sql, const TParams &params, pg_conn *conn,
                               bool stripCommit, bool *hadFinalCommit)
{
    Parsed parsed = ParseSQL(sql);
    QString body = scan(parsed.blockBody, [&](const QString &name) {
        TParam *p = params.FindParam(name);
        if (!p)
            throw EDatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
        return QString::fromUtf8(literal(p, conn));
    });
    // Trailing comments have to go first, since the pattern below is anchored to the end of the
    // text.
    body = trimEnd(body);
    // Oracle blocks end with "END;": DO accepts it as it is.
    static const QRegularExpression finalCommit(
        QStringLiteral("\\bCOMMIT(\\s+WORK)?\\s*;\\s*(END\\s*;?)$"),
        QRegularExpression::CaseInsensitiveOption);
    QRegularExpressionMatch m = finalCommit.match(body);
    if (hadFinalCommit)
        *hadFinalCommit = m.hasMatch();
    // Keeps only the END part of the match: "x; COMMIT; END;" becomes "x; END;".
    if (m.hasMatch() && stripCommit)
        body = body.left(m.capturedStart()) + m.captured(2);
    // A dollar tag that occurs nowhere in the code, so no value can end the block early.
    QString tag = QStringLiteral("$erp$");
    // A body that contains "$erp$" gets "$erp1$", then "$erp2$", until one is free. The values are
    // already in the body at this point, so they are checked as well.
    for (int k = 1; body.contains(tag); ++k)
        tag = QStringLiteral("$erp%1$").arg(k);
    QString text = QStringLiteral("DO ") + tag + QLatin1Char('\n') + body + QLatin1Char('\n') + tag;
    return text.toUtf8();
}

// The result belongs to the caller, who must release it with PQclear. A name missing from params
// throws before the statement is sent. rowsAffected may be null, and stays 0 for a block.
pg_result *TQuery::Run(TDatabase *database, const QString &sql, const TParams &params,
                       int *rowsAffected, bool preparedOnServer)
{
    if (!database)
        throw EDatabaseError(QStringLiteral("No database"));
    database->checkConnected();
    Parsed parsed = ParseSQL(sql);
    if (rowsAffected)
        *rowsAffected = 0;
    if (parsed.isBlock) {
        // PostgreSQL refuses a COMMIT inside a DO that runs within an open transaction. There the
        // final COMMIT is cut from the code and done through the database object once the block
        // has succeeded; outside a transaction it stays in the block.
        const bool inTransaction = database->InTransaction();
        bool hadCommit = false;
        QByteArray text = InlineBlock(sql, params, database->Handle(), inTransaction, &hadCommit);
        PGresult *r = database->executePlain(text, true);
        if (inTransaction && hadCommit)
            database->Commit();
        return r;
    }
    TDatabase::BoundValues values;
    // The four lists grow together, one entry per name, so position k holds the value of $(k+1).
    for (const QString &name : parsed.names) {
        TParam *p = params.FindParam(name);
        if (!p)
            throw EDatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
        Bound b = bindValue(p);
        values.types.push_back(b.type);
        values.values.push_back(b.bytes);
        values.nulls.push_back(b.null);
        values.formats.push_back(b.format);
    }
    PGresult *r = preparedOnServer ? database->executePrepared(parsed.serverText.toUtf8(), values)
                                   : database->execute(parsed.serverText.toUtf8(), values);
    if (rowsAffected) {
        // libpq gives an empty string for commands that report no count, which is read as 0.
        const char *t = PQcmdTuples(r);
        *rowsAffected = (t && *t) ? atoi(t) : 0;
    }
    return r;
}

// ---------------------------------------------------------------------------------------------
// TQuery

class TQuery::MasterLink : public TDataLink {
public:
    // Passes the master's events to the query. A change in a single field is let through only as a
    // null field; the query then decides in masterChanged whether to reopen.
    explicit MasterLink(TQuery *q) : query_(q) {}

protected:
    void ActiveChanged() override { query_->masterChanged(); }
    void DataSetChanged() override { query_->masterChanged(); }
    void DataSetScrolled(int) override { query_->masterChanged(); }
    void RecordChanged(TField *field) override
    {
        if (!field)
            query_->masterChanged();
    }

private:
    TQuery *query_;
};

TQuery::TQuery(QObject *owner) : TDataSet(owner) {}

TQuery::~TQuery()
{
    // An exception leaving a destructor would end the program, so a failed close is swallowed.
    try {
        closeInternal(false);
    } catch (...) {
    }
    // The database must not keep a pointer to a query that is gone.
    if (registeredWith_)
        registeredWith_->unregisterDataSet(this);
    delete masterLink_;
}

void TQuery::SetDatabaseName(const QString &name)
{
    // Setting the same name again returns before checkInactive, so it is allowed on an open query
    // too.
    if (databaseName_ == name)
        return;
    checkInactive();
    databaseName_ = name;
}

void TQuery::SetDatabase(TDatabase *database)
{
    if (database_ == database)
        return;
    checkInactive();
    database_ = database;
}

TDatabase *TQuery::Database() const
{
    // A database set directly wins over the name, which is looked up afresh on each call.
    if (database_)
        return database_;
    return TDatabase::FindDatabase(databaseName_);
}

// Drops both pointers so that neither the destructor nor a later open touches the vanished
// database. The name stays, and can still find another.
void TQuery::databaseGone(TDatabase *database)
{
    if (registeredWith_ == database)
        registeredWith_ = nullptr;
    if (database_ == database)
        database_ = nullptr;
}

void TQuery::closeCursor()
{
}

void TQuery::SetSQLText(const QString &text)
{
    QString t = text;
    // Otherwise each line of a text with Windows line ends would keep a carriage return. The
    // parameters are not rebuilt here but at the next syncParams.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    sql_ = t.split(QLatin1Char('\n'));
}

// Rebuilds the parameter list only when the text has changed, carrying over the values of names
// that remain. Parameters no longer in the text are lost, and the list is filled with new TParam
// objects, so a pointer obtained before a change of text must not be kept.
void TQuery::syncParams()
{
    QString text = SQLText();
    // parsedOnce_ tells a query that was never parsed from one whose parsed text was empty.
    if (parsedOnce_ && text == parsedText_)
        return;
    Parsed p = ParseSQL(text);
    TParams fresh;
    for (const QString &name : p.names)
        fresh.CreateParam(ftUnknown, name);
    fresh.AssignValues(params_);
    params_ = fresh;
    parsedText_ = text;
    parsedOnce_ = true;
}

TParams &TQuery::Params()
{
    syncParams();
    return params_;
}

TParam *TQuery::ParamByName(const QString &name)
{
    syncParams();
    return params_.ParamByName(name);
}

int TQuery::ParamCount()
{
    syncParams();
    return params_.Count();
}

void TQuery::Prepare()
{
    // Builds the parameter list and sends nothing to the server.
    syncParams();
}

TDataSource *TQuery::DataSource() const
{
    return masterLink_ ? masterLink_->DataSource() : nullptr;
}

void TQuery::SetDataSource(TDataSource *source)
{
    if (DataSource() == source)
        return;
    // The link is made on first use and then kept, even when the source is later set to null.
    if (!masterLink_)
        masterLink_ = new MasterLink(this);
    masterLink_->SetDataSource(source);
}

// Copies the master's current values into the parameters named like its fields. One that the
// program assigned itself is left alone, and with no open master nothing changes.
void TQuery::fillMasterParams()
{
    TDataSet *master = masterLink_ ? masterLink_->DataSet() : nullptr;
    if (!master || !master->Active())
        return;
    for (TParam *p : params_) {
        if (p->Bound())
            continue;
        if (TField *f = master->FindField(p->Name())) {
            // Read before SetValue, which may derive a type from the value; when none was set, the
            // field's own type is used instead.
            TFieldType type = p->DataType();
            p->SetValue(f->Value());
            if (type == ftUnknown)
                p->SetDataType(f->DataType());
            // Assigning marks the parameter as bound; undoing that lets it follow the master at
            // the next move.
            p->SetBound(false);
        }
    }
}

// Reopens the query when the master's move changes a parameter it feeds. Going from row 7 to row 8
// with :ID reopens it, while an event that leaves ID at 7 does not. A closed query, or one being
// edited, is left as it is.
void TQuery::masterChanged()
{
    TDataSet *master = masterLink_ ? masterLink_->DataSet() : nullptr;
    if (!Active() || !master || !master->Active() || State() != dsBrowse)
        return;
    bool changed = false;
    for (TParam *p : params_) {
        if (p->Bound())
            continue;
        // Nullness is compared separately, so a step between null and a value counts even where
        // VarEquals takes the two as equal.
        if (TField *f = master->FindField(p->Name()))
            if (!VarEquals(f->Value(), p->Value()) || VarIsNull(f->Value()) != p->IsNull())
                changed = true;
    }
    if (!changed)
        return;
    DisableControls();
    try {
        Close();
        Open();
    } catch (...) {
        // Each DisableControls needs its EnableControls, also when reopening fails.
        EnableControls();
        throw;
    }
    EnableControls();
}

pg_result *TQuery::fetchPage(int offset, int limit)
{
    // A block returns no rows to page through: it runs whole.
    if (ParseSQL(SQLText()).isBlock)
        return openCursor();
    // One row more than the page tells whether another page follows.
    struct Limpa {
        // sqlForRun_ replaces the query's text for a single run. Clearing it on every way out,
        // exceptions included, lets a later openCursor use the real text again.
        QString &texto;
        ~Limpa() { texto.clear(); }
    } limpa{sqlForRun_};
    // A page of 50 asks for 51 rows; a limit of zero or less asks for all.
    const QString limite = limit > 0 ? QString::number(limit + 1) : QStringLiteral("ALL");
    QString texto = SQLText();
    if (!texto.contains(MarcaPagina)) {
        // The statement's own order is kept by the wrapping query, which only cuts it.
        sqlForRun_ = QStringLiteral("SELECT * FROM (\n%1\n) PAGINA LIMIT %2 OFFSET %3")
                         .arg(texto, limite, QString::number(offset));
        return openCursor();
    }
    if (pageKeyFields_.isEmpty()) {
        // Without key fields the marker gives way to both LIMIT and OFFSET, at the place the
        // statement chose for it.
        sqlForRun_ = texto.replace(MarcaPagina, QStringLiteral(" LIMIT %1 OFFSET %2").arg(limite).arg(offset));
        return openCursor();
    }
    // By key: a later page continues after the last row read, whatever changed before it.
    syncParams();
    for (const QString &campo : pageKeyFields_.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        TParam *p = params_.FindParam(QStringLiteral("PAGINA_") + campo.trimmed());
        if (!p)
            throw EDatabaseError(QStringLiteral("The statement has no parameter PAGINA_%1 for its page key").arg(campo.trimmed()));
        // With offset 100 the key comes from row 99, the last one read. The first page gets null,
        // so the statement's condition has to let a null key through.
        p->SetValue(offset > 0 ? resultValue(offset - 1, FieldByName(campo.trimmed())) : QVariant());
    }
    sqlForRun_ = texto.replace(MarcaPagina, QStringLiteral(" LIMIT %1").arg(limite));
    return openCursor();
}

// Runs sqlForRun_ if it is set, else the query's own text, and returns a result the caller must
// release. Throws when the statement gives no row set.
pg_result *TQuery::openCursor()
{
    TDatabase *db = Database();
    if (!db)
        throw EDatabaseError(QStringLiteral("%1Unknown database: %2")
                                 .arg(objectName().isEmpty() ? QString() : objectName() + QStringLiteral(": "),
                                      databaseName_));
    // Compares the query's own text, not sqlForRun_, so the page keys just set by fetchPage
    // survive.
    syncParams();
    fillMasterParams();
    PGresult *r = Run(db, sqlForRun_.isEmpty() ? SQLText() : sqlForRun_, params_, &rowsAffected_, preparedOnServer_);
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        PQclear(r);
        throw EDatabaseError(QStringLiteral("%1The statement returns no rows to open")
                                 .arg(objectName().isEmpty() ? QString() : objectName() + QStringLiteral(": ")));
    }
    // Registration follows the database used: after a change the old one is told first, so the
    // query is registered with one at a time.
    if (registeredWith_ != db) {
        if (registeredWith_)
            registeredWith_->unregisterDataSet(this);
        db->registerDataSet(this);
        registeredWith_ = db;
    }
    return r;
}

// Reads the active row again by wrapping the statement in a query that filters on the key fields.
// Without an active row it does nothing. The names, separated by semicolons, should identify one
// row, as only the first row found is used.
void TQuery::RefreshRecord(const QString &keyFields)
{
    checkActive();
    if (State() != dsBrowse)
        throw EDatabaseError(QStringLiteral("Cannot refresh a row that is being edited"));
    if (ActiveRow() < 0)
        return;
    if (UpdateStatus() != usUnmodified)
        throw EDatabaseError(QStringLiteral("Cannot refresh a row with pending changes"));
    TDatabase *db = Database();
    if (!db)
        throw EDatabaseError(QStringLiteral("Unknown database: %1").arg(databaseName_));
    QStringList names;
    for (const QString &n : keyFields.split(QLatin1Char(';')))
        if (!n.trimmed().isEmpty())
            names << n.trimmed();
    if (names.isEmpty())
        throw EDatabaseError(QStringLiteral("RefreshRecord needs the key fields"));
    syncParams();
    fillMasterParams();
    // A copy, so the key parameters added below and the cleared page keys never reach the query's
    // own list.
    TParams params(params_);
    // The row is looked for among all the statement's rows, not a page's.
    for (const QString &campo : pageKeyFields_.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (TParam *p = params.FindParam(QStringLiteral("PAGINA_") + campo.trimmed()))
            p->SetValue(QVariant());
    QStringList conditions;
    for (int i = 0; i < names.size(); ++i) {
        TField *f = FieldByName(names[i]);
        const QString param = QStringLiteral("REFRESH_KEY_%1").arg(i);
        TParam *p = params.CreateParam(f->DataType(), param);
        p->SetValue(f->Value());
        // The name as the statement returns it, quoted: never text of the caller's.
        QString column = fieldColumnName(f);
        if (column.isEmpty())
            throw EDatabaseError(QStringLiteral("Field '%1' is no column of the statement").arg(names[i]));
        column.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        // Unlike "=", this also finds a row whose key is null.
        conditions << QStringLiteral("\"%1\" IS NOT DISTINCT FROM :%2").arg(column, param);
    }
    // A semicolon would break the statement once it stands inside parentheses.
    QString text = SQLText().trimmed();
    while (text.endsWith(QLatin1Char(';')))
        text.chop(1);
    const QString sql = QStringLiteral("SELECT * FROM (\n%1\n) refreshed_row WHERE %2")
                            .arg(text, conditions.join(QStringLiteral(" AND ")));
    PGresult *r = Run(db, sql, params, nullptr);
    if (PQresultStatus(r) != PGRES_TUPLES_OK || PQntuples(r) == 0) {
        PQclear(r);
        throw EDatabaseError(QStringLiteral("Record not found or changed by another user"));
    }
    // The result is released on both paths, as refreshActiveRecord may throw.
    try {
        refreshActiveRecord(r, 0);
    } catch (...) {
        PQclear(r);
        throw;
    }
    PQclear(r);
}

void TQuery::ExecSQL()
{
    TDatabase *db = Database();
    if (!db)
        throw EDatabaseError(QStringLiteral("Unknown database: %1").arg(databaseName_));
    syncParams();
    fillMasterParams();
    // Any rows returned are discarded; only the count is kept, in rowsAffected_.
    PQclear(Run(db, SQLText(), params_, &rowsAffected_));
}

void TQuery::applyRecord(TUpdateKind kind)
{
    // Without an update object nothing is written here.
    if (UpdateObject())
        UpdateObject()->Apply(kind);
}

bool TQuery::hasUpdateStatement(TUpdateKind kind) const
{
    return UpdateObject() && UpdateObject()->HasStatement(kind);
}

// ---------------------------------------------------------------------------------------------
// TUpdateSQL

namespace {

// Whether the statement is a plain UPDATE, DELETE or INSERT, whose row count says how many rows
// the change reached (a call or a SELECT of a function reports something else).
bool countsRows(const QString &sql)
{
    // Only the first word counts, so a statement that begins with WITH is not checked for its
    // number of rows.
    const QString w = wordAt(sql, skipBlank(sql, 0));
    return w == QLatin1String("UPDATE") || w == QLatin1String("DELETE") || w == QLatin1String("INSERT");
}

QString kindName(TUpdateKind kind)
{
    return kind == ukModify ? QStringLiteral("modify") : kind == ukInsert ? QStringLiteral("insert")
                                                                          : QStringLiteral("delete");
}

}  // namespace

// Keeps the kind and the count as fields, so a handler can tell no row (0) from too many without
// reading the message.
EUpdateFailed::EUpdateFailed(TUpdateKind kind, int rowsAffected)
    : EDatabaseError(QStringLiteral("Update failed: the %1 statement changed %2 rows instead of 1")
                         .arg(kindName(kind))
                         .arg(rowsAffected)),
      Kind(kind),
      RowsAffected(rowsAffected)
{
    Detail = QStringLiteral("rows affected: %1").arg(rowsAffected);
}

TUpdateSQL::TUpdateSQL(QObject *owner) : QObject(owner) {}

TUpdateSQL::~TUpdateSQL()
{
    // Detaches only if the dataset still points here; it may have been given another update object
    // since.
    if (dataSet_ && dataSet_->UpdateObject() == this)
        dataSet_->SetUpdateObject(nullptr);
}

QStringList &TUpdateSQL::SQL(TUpdateKind kind)
{
    return kind == ukModify ? modify_ : kind == ukInsert ? insert_ : delete_;
}

const QStringList &TUpdateSQL::SQL(TUpdateKind kind) const
{
    return kind == ukModify ? modify_ : kind == ukInsert ? insert_ : delete_;
}

bool TUpdateSQL::HasStatement(TUpdateKind kind) const
{
    // A text of blanks and comments counts as no statement, and Apply then does nothing.
    return !IsCommentOnlySQL(SQL(kind).join(QLatin1Char('\n')));
}

void TUpdateSQL::SetDataSet(TDataSet *dataSet)
{
    if (dataSet_ == dataSet)
        return;
    TDataSet *previous = dataSet_;
    // Set before either dataset is told, so that a call back into this method with the same
    // dataset ends at the first test. The two sides must always point at each other.
    dataSet_ = dataSet;
    if (previous && previous->UpdateObject() == this)
        previous->SetUpdateObject(nullptr);
    if (dataSet && dataSet->UpdateObject() != this)
        dataSet->SetUpdateObject(this);
}

// Sends the dataset's current row through the statement for this kind of change. Each parameter is
// a field name, or OLD_ and a field name for the value before the edit. With checkRowsAffected_
// on, a plain statement must change exactly one row, otherwise EUpdateFailed is thrown.
void TUpdateSQL::Apply(TUpdateKind kind)
{
    if (!HasStatement(kind))
        return;
    if (!dataSet_)
        throw EDatabaseError(QStringLiteral("The update object has no dataset"));
    auto *query = qobject_cast<TQuery *>(dataSet_);
    TDatabase *db = query ? query->Database() : nullptr;
    if (!db)
        throw EDatabaseError(QStringLiteral("No database to apply the changes"));
    // A parameter's field, and whether it carries the old value.
    auto resolve = [this](const QString &name, bool *old) -> TField * {
        *old = false;
        // OLD_ID means the old value of ID only if there is a field ID; otherwise a field really
        // called OLD_ID is looked for.
        if (name.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive))
            if (TField *f = dataSet_->FindField(name.mid(4))) {
                *old = true;
                return f;
            }
        return dataSet_->FindField(name);
    };
    QString text = SQL(kind).join(QLatin1Char('\n'));
    // The row guards (rowguard.h): only where a write that finds no row is reported.
    TParams guardParams;
    rowguard::Rewrite guarded;
    if (checkRowsAffected_ && kind != ukInsert) {
        const rowguard::FieldOf fieldOf = [&](const QString &name) -> const TField * {
            bool old = false;
            TField *f = resolve(name, &old);
            // An OLD_ parameter is reported as no field, so the guards work only with current
            // values.
            return old ? nullptr : f;
        };
        const rowguard::Binder bind = [&](const QVariant &value, TFieldType type) {
            // Numbered from 1 as they are made; the text returned, such as ":ERP_GUARD_1", goes
            // into the rewritten statement and is matched again by name below.
            const QString name = QStringLiteral("ERP_GUARD_%1").arg(guardParams.Count() + 1);
            TParam *p = guardParams.CreateParam(type, name);
            p->SetValue(value);
            return QLatin1Char(':') + name;
        };
        const rowguard::ReadAs readAs = [this](const TField *f) { return readAs_.value(f->FieldName().toUpper()); };
        guarded = kind == ukModify
            ? rowguard::Modify(text, fieldOf, bind, readAs)
            : rowguard::Delete(text, modify_.join(QLatin1Char('\n')), fieldOf, bind, readAs);
        if (guarded.applies)
            text = guarded.sql;
    }
    // Parsed after the rewrite, so the names include the guards' parameters.
    TQuery::Parsed parsed = TQuery::ParseSQL(text);
    TParams params;
    for (const QString &name : parsed.names) {
        // Guard values are looked up first, as their names belong to no field.
        if (TParam *g = guardParams.FindParam(name)) {
            TParam *p = params.CreateParam(g->DataType(), name);
            p->SetValue(g->Value());
            continue;
        }
        bool old = false;
        TField *field = resolve(name, &old);
        if (!field)
            throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
        TParam *p = params.CreateParam(field->DataType(), name);
        p->SetValue(old ? field->OldValue() : field->Value());
    }
    int rows = 0;
    PGresult *result = TQuery::Run(db, text, params, &rows);
    // Blocks are left out because Run reports 0 rows for them, which would always look like a
    // failure.
    if (checkRowsAffected_ && !parsed.isBlock && countsRows(text) && rows != 1) {
        PQclear(result);
        throw EUpdateFailed(kind, rows);
    }
    // Has to come before PQclear, which frees the result it reads.
    rowguard::TakeWritten(result, guarded.guards, dataSet_);
    PQclear(result);
}
