/*
 * Turns the text of a plain UPDATE or DELETE into one that finds its row only while the compared
 * columns still hold what was read. Tokenize cuts the SQL into tokens with offsets, and Read
 * locates the table, the assignments and the condition among them. Modify and Delete collect
 * checks in a Guards through Check, and WithGuards splices these into the WHERE clause with a
 * RETURNING list. Once the statement has run, TakeWritten hands the returned columns to the
 * dataset. Offsets belong to one exact text, so a rewritten statement is tokenized again before it
 * is cut.
 */
#include "rowguard.h"

#include "dataset.h"
#include "field.h"
#include "sqltext.h"

#include <core/variant.h>

#include <libpq-fe.h>

#include <charconv>
#include <vector>

namespace rowguard {

namespace {

// One token of SQL text outside literals and comments.
struct Token {
    enum Kind { Word, Quoted, Param, Punct, Other } kind;
    // Offsets into the scanned text, end exclusive, so the original spelling can be cut out even
    // where text holds an upper-cased copy.
    int start;
    int end;
    int depth;      // parentheses open before it
    QString text;   // Word: upper case; Quoted: as written; Param: the name; Punct: the sign
};

using sqltext::IsIdentChar;
using sqltext::IsNameChar;

// The same reading of marks, literals, quoted names, comments and dollar quotes as the query's
// parameter scan, so a ":NAME" here is a parameter there.
std::vector<Token> Tokenize(const QString &s)
{
    std::vector<Token> out;
    const int n = s.size();
    int depth = 0;
    int i = 0;
    // Captures depth by reference, so each token records the value current at the moment it is
    // added.
    auto add = [&](Token::Kind kind, int start, int end, const QString &text) {
        out.push_back({kind, start, end, depth, text});
    };
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
            const int e = s.indexOf(QLatin1Char('\n'), i);
            i = e < 0 ? n : e;
        } else if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
            int level = 1;
            int j = i + 2;
            while (j < n && level > 0) {
                if (s[j] == QLatin1Char('/') && j + 1 < n && s[j + 1] == QLatin1Char('*')) {
                    ++level;
                    j += 2;
                } else if (s[j] == QLatin1Char('*') && j + 1 < n && s[j + 1] == QLatin1Char('/')) {
                    --level;
                    j += 2;
                } else {
                    ++j;
                }
            }
            i = j;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int j = sqltext::QuotedEnd(s, i, sqltext::BackslashEscapes(s, i));
            // A quoted name keeps its quotes and counts as a name; a string literal becomes Other,
            // so a word such as WHERE inside it cannot be taken for a clause.
            add(c == QLatin1Char('"') ? Token::Quoted : Token::Other, i, j, s.mid(i, j - i));
            i = j;
        } else if (int tag = sqltext::DollarTagLength(s, i); tag > 0) {
            const int end = sqltext::DollarQuotedEnd(s, i, tag);
            add(Token::Other, i, end, QString());
            i = end;
        } else if (c == QLatin1Char('$')) {
            add(Token::Other, i, i + 1, QString(c));
            ++i;
        } else if (c == QLatin1Char(':')) {
            // Taken as one sign, so that in "A::text" the second colon does not start a parameter
            // called text.
            if (i + 1 < n && (s[i + 1] == QLatin1Char(':') || s[i + 1] == QLatin1Char('='))) {
                add(Token::Punct, i, i + 2, s.mid(i, 2));
                i += 2;
            } else if (i + 1 < n && IsNameChar(s[i + 1]) && s[i + 1] != QLatin1Char('$')
                       && s[i + 1] != QLatin1Char('#')) {
                int j = i + 1;
                while (j < n && IsNameChar(s[j]))
                    ++j;
                // The name is kept without its colon and in the case written; fieldOf receives it
                // in this form.
                add(Token::Param, i, j, s.mid(i + 1, j - i - 1));
                i = j;
            } else {
                add(Token::Punct, i, i + 1, QStringLiteral(":"));
                ++i;
            }
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            int j = i + 1;
            while (j < n && IsIdentChar(s[j]))
                ++j;
            add(Token::Word, i, j, s.mid(i, j - i).toUpper());
            i = j;
        } else if (c.isDigit()) {
            int j = i + 1;
            while (j < n && (s[j].isLetterOrNumber() || s[j] == QLatin1Char('.')))
                ++j;
            add(Token::Other, i, j, s.mid(i, j - i));
            i = j;
        } else {
            // The depth falls before ')' is added and rises after '(' is added, so both
            // parentheses carry the outer depth. In "F(A, B)" the F and the parentheses have depth
            // 0, while A, the comma and B have 1. Read depends on this to ignore commas and
            // keywords inside parentheses.
            if (c == QLatin1Char(')'))
                depth = std::max(0, depth - 1);
            add(Token::Punct, i, i + 1, QString(c));
            if (c == QLatin1Char('('))
                ++depth;
            ++i;
        }
    }
    return out;
}

bool isWord(const Token &t, const char *word)
{
    return t.kind == Token::Word && t.text == QLatin1String(word);
}

bool isPunct(const Token &t, const char *sign)
{
    return t.kind == Token::Punct && t.text == QLatin1String(sign);
}

bool isName(const Token &t)
{
    return t.kind == Token::Word || t.kind == Token::Quoted;
}

// A column's name in the catalogue: an unquoted name folds to lower case.
QString catalogName(const Token &t)
{
    // Strips the outer quotes and undoubles the inner ones, so "a""b" in quotes becomes a"b with
    // its case kept. The result is compared with attname in ReadFrom, which is why the folding has
    // to match the server's.
    if (t.kind == Token::Quoted)
        return t.text.mid(1, t.text.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return t.text.toLower();
}

// What the layer reads of a plain single-table UPDATE or DELETE.
struct Statement {
    bool ok = false;
    QString table;        // the target as written
    QString qualifier;    // alias or table, when other tables share the statement (FROM, USING)
    struct Assignment {
        // Offsets of the assignment without the comma after it, so kept assignments can be joined
        // again with new commas.
        int start = 0, end = 0;   // its text
        // Index into the token list of the same text; it means nothing for a list made from
        // another text.
        int columnToken = -1;     // -1: a form the layer does not read (a column list)
        QStringList params;
    };
    QList<Assignment> assignments;
    int setEnd = 0;        // just after SET
    int listEnd = 0;       // just after the last assignment
    int conditionStart = -1, conditionEnd = -1;   // the WHERE clause's own condition
    int statementEnd = 0;  // before a final ';' and trailing comments
    bool returns = false;  // RETURNING already there
};

Statement Read(const QString &s, bool update)
{
    // ok stays false until the last step, so every early return reports a statement this layer
    // does not rewrite, whatever was filled in before it.
    Statement st;
    const std::vector<Token> t = Tokenize(s);
    const int n = int(t.size());
    int i = 0;
    if (n == 0 || !isWord(t[0], update ? "UPDATE" : "DELETE"))
        return st;
    i = 1;
    if (!update) {
        if (i >= n || !isWord(t[i], "FROM"))
            return st;
        ++i;
    }
    if (i < n && isWord(t[i], "ONLY"))
        ++i;
    if (i >= n || !isName(t[i]))
        return st;
    const int tableStart = t[i].start;
    int tableEnd = t[i].end;
    ++i;
    while (i + 1 < n && isPunct(t[i], ".") && isName(t[i + 1])) {
        tableEnd = t[i + 1].end;
        i += 2;
    }
    st.table = s.mid(tableStart, tableEnd - tableStart);
    QString alias;
    if (i < n && isWord(t[i], "AS"))
        ++i;
    // SET, WHERE and USING may directly follow the table name, so they are not taken as its alias.
    if (i < n && isName(t[i]) && !isWord(t[i], "SET") && !isWord(t[i], "WHERE") && !isWord(t[i], "USING")) {
        alias = t[i].text;
        // The token's text is upper case, so the alias is cut from the statement to keep the
        // spelling written there.
        if (t[i].kind == Token::Word)
            alias = s.mid(t[i].start, t[i].end - t[i].start);
        ++i;
    }
    if (update) {
        if (i >= n || !isWord(t[i], "SET"))
            return st;
        st.setEnd = t[i].end;
        ++i;
        Statement::Assignment a;
        a.start = i < n ? t[i].start : s.size();
        int first = i;
        auto close = [&](int last) {
            if (last < first)
                return;
            a.end = t[last].end;
            // Only the form "name = ..." at depth 0 yields a column. For "(A, B) = (:A, :B)" the
            // first token is a parenthesis, so columnToken stays -1 and the assignment can be kept
            // but not checked.
            if (isName(t[first]) && first + 1 <= last && isPunct(t[first + 1], "=") && t[first + 1].depth == 0)
                a.columnToken = first;
            st.assignments << a;
        };
        for (; i < n; ++i) {
            const Token &k = t[i];
            // Depth matters here: the FROM in "EXTRACT(YEAR FROM D)" has depth 1 and does not end
            // the list, while the FROM that joins another table has depth 0 and does.
            if (k.depth == 0
                && (isWord(k, "WHERE") || isWord(k, "FROM") || isWord(k, "RETURNING") || isPunct(k, ";")))
                break;
            // In "A = COALESCE(:A, 0), B = :B" the first comma has depth 1 and stays within the
            // assignment; the second has depth 0 and starts the next one.
            if (k.depth == 0 && isPunct(k, ",")) {
                close(i - 1);
                a = Statement::Assignment();
                first = i + 1;
                a.start = i + 1 < n ? t[i + 1].start : s.size();
                continue;
            }
            if (k.kind == Token::Param)
                a.params << k.text;
        }
        close(i - 1);
        if (st.assignments.isEmpty())
            return st;
        st.listEnd = st.assignments.last().end;
    }
    bool otherTables = false;
    for (; i < n; ++i) {
        const Token &k = t[i];
        // Clauses of a subquery are skipped, so a WHERE inside parentheses is never taken for the
        // statement's own.
        if (k.depth != 0)
            continue;
        if (isWord(k, "FROM") || isWord(k, "USING"))
            otherTables = true;
        if (isWord(k, "WHERE") && st.conditionStart < 0) {
            if (i + 1 >= n || isWord(t[i + 1], "CURRENT"))
                return st;   // WHERE CURRENT OF: a cursor's row, nothing to add
            st.conditionStart = t[i + 1].start;
        }
        if (isWord(k, "RETURNING")) {
            st.returns = true;
            if (st.conditionStart >= 0 && st.conditionEnd < 0)
                st.conditionEnd = t[i - 1].end;
        }
        if (isPunct(k, ";"))
            break;
    }
    // The last token of the statement itself (a final ';' and comments stay after it).
    int last = std::min(i, n) - 1;
    if (last < 0)
        return st;
    st.statementEnd = t[last].end;
    if (st.conditionStart >= 0 && st.conditionEnd < 0)
        st.conditionEnd = st.statementEnd;
    // Trailing tokens after a ';' mean a second statement: not a single write.
    if (i < n - 1)
        return st;
    // With other tables present a bare column name could be ambiguous in the conditions. The alias
    // is preferred because PostgreSQL hides the table's own name once an alias is given.
    if (otherTables)
        st.qualifier = alias.isEmpty() ? st.table : alias;
    st.ok = true;
    return st;
}

QString Qualified(const Statement &st, const QString &column)
{
    return st.qualifier.isEmpty() ? column : st.qualifier + QLatin1Char('.') + column;
}

QString Literal(const QString &text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// The shortest text that reads back as the same double.
QString ExactNumber(double d)
{
    char buf[64];
    // to_chars ignores the locale, so the decimal sign is always a point, and the shortest form of
    // a double fits easily in the buffer.
    auto res = std::to_chars(buf, buf + sizeof buf, d);
    return QString::fromLatin1(buf, int(res.ptr - buf));
}

bool TextType(unsigned oid)
{
    // Types compared directly with the bound text in Compare; the others that reach its last step
    // are cast to text first.
    return oid == 25 || oid == 1042 || oid == 1043 || oid == 19;
}

// Whether the field's type is read in a form the server can compare exactly.
bool ComparableType(const TField *field)
{
    if (!field || field->FieldKind() != fkData)
        return false;
    switch (field->typeOid) {
    case 790:    // money: its text carries the currency format
    case 1083:   // time of day
    case 1184:   // with time zone: read in the client's zone
    case 1266:
        return false;
    default:
        return true;
    }
}

bool Comparable(const TField *field)
{
    // The result reports no table or column for a computed value, and there is then no origin for
    // ReadFrom to verify. AddExpressionCheck needs only ComparableType, since it compares the
    // expression itself.
    return ComparableType(field) && field->tableOid != 0 && field->tableColumn > 0;
}

// The comparison of column with old, exact for the way the layer reads each type.
QString Compare(const QString &column, const TField *field, const QVariant &old, const Binder &bind)
{
    const unsigned oid = field->typeOid;
    const bool textual = field->DataType() == ftString || field->DataType() == ftMemo;
    // A null needs IS NULL, because "= NULL" is never true in SQL and would turn an unchanged row
    // into a conflict.
    if (VarIsNull(old) || (textual && old.toString().isEmpty())) {
        // An empty text is NULL to the layer (it binds one as NULL).
        return textual ? QStringLiteral("(%1 IS NULL OR CAST(%1 AS text) = '')").arg(column)
                       : QStringLiteral("%1 IS NULL").arg(column);
    }
    switch (field->DataType()) {
    case ftFloat:
    case ftCurrency: {
        // Read as the double nearest the column's decimal text; the server's conversion gives the
        // same double, so the comparison is exact without its digits going through the client.
        const QString mark = bind(ExactNumber(old.toDouble()), ftString);
        // A real column holding 0.1 widens to about 0.10000000149 as double precision and would
        // differ from the 0.1 that was read. Narrowing the bound text to real instead gives the
        // column's own value.
        if (oid == 700)
            return QStringLiteral("%1 = CAST(%2 AS real)").arg(column, mark);
        return QStringLiteral("CAST(%1 AS double precision) = CAST(%2 AS double precision)").arg(column, mark);
    }
    case ftDate:
    case ftDateTime: {
        // Read to the millisecond.
        const QDateTime dt = VarToDateTime(old);
        const QString mark = bind(dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")), ftString);
        // The column is cut to the precision that was read: 12:00:00.123456 in the row becomes
        // 12:00:00.123 and equals the bound text. Without that, the untouched microseconds would
        // look like another session's change.
        return QStringLiteral("date_trunc('milliseconds', CAST(%1 AS timestamp)) = CAST(%2 AS timestamp)")
            .arg(column, mark);
    }
    case ftBoolean:
        return QStringLiteral("%1 = CAST(%2 AS boolean)")
            .arg(column, bind(old.toBool() ? QStringLiteral("t") : QStringLiteral("f"), ftString));
    case ftBlob:
        return QStringLiteral("%1 = %2").arg(column, bind(old, ftBlob));
    case ftSmallint:
    case ftInteger:
    case ftLargeint:
        return QStringLiteral("%1 = %2").arg(column, bind(QString::number(old.toLongLong()), ftString));
    default:
        break;
    }
    const QString mark = bind(old.toString(), ftString);
    if (TextType(oid))
        return QStringLiteral("%1 = %2").arg(column, mark);
    // Compares the server's text form of the value with the text that was read.
    return QStringLiteral("CAST(%1 AS text) = %2").arg(column, mark);
}

// True exactly when field was read from that column of that table.
QString ReadFrom(const QString &table, const QString &columnName, const TField *field)
{
    // The cast to regclass lets the server resolve the table name as written, with its own folding
    // and search path. The number and the name of the column must both match, so a field read from
    // a different column of the same table does not count either.
    return QStringLiteral("EXISTS (SELECT 1 FROM pg_catalog.pg_attribute erp_a WHERE erp_a.attrelid = %1"
                          " AND erp_a.attnum = %2 AND erp_a.attrelid = CAST(%3 AS regclass)"
                          " AND erp_a.attname = %4)")
        .arg(QString::number(field->tableOid), QString::number(field->tableColumn), Literal(table),
             Literal(columnName));
}

}   // namespace

bool Changed(const TField *field)
{
    // Compares values, not edits: a field that was changed and then set back to what was read
    // counts as unchanged.
    return !VarEquals(field->Value(), field->OldValue());
}

void AddCheck(Guards &guards, const QString &table, const QString &column, const QString &columnName,
              const TField *field, const QVariant &old, const Binder &bind, bool reread)
{
    if (!Comparable(field))
        return;
    const QString origem = ReadFrom(table, columnName, field);
    // If the field came from elsewhere, the origin test is false and the check passes for any row.
    // If it came from this column, the comparison decides: with 5 read and NULL in the row now,
    // "NULL OR false" is NULL, so the row is not found.
    guards.conditions << QStringLiteral("(%1 OR NOT %2)").arg(Compare(column, field, old, bind), origem);
    // A field that feeds two columns gets a condition for each but comes back once. The flag and
    // the value are added together with the field, so that entry k of reread stays at positions 2k
    // and 2k + 1 of returning.
    if (reread && !guards.reread.contains(field)) {
        guards.returning << origem << column;
        guards.reread << field;
    }
}

void AddExpressionCheck(Guards &guards, const QString &expression, const TField *field, const QVariant &old,
                        const Binder &bind, bool reread)
{
    if (!ComparableType(field))
        return;
    // The parentheses keep an expression such as "A + B" whole next to the comparison or cast that
    // Compare puts around it.
    const QString valor = QLatin1Char('(') + expression + QLatin1Char(')');
    guards.conditions << Compare(valor, field, old, bind);
    if (reread && !guards.reread.contains(field)) {
        // No origin has to be proved for an expression, so the flag is a constant that TakeWritten
        // accepts.
        guards.returning << QStringLiteral("true") << valor;
        guards.reread << field;
    }
}

// The check of one field that feeds the column: through the expression it is read as, or straight.
void Check(Guards &guards, const QString &table, const QString &column, const QString &columnName,
           const TField *field, const Binder &bind, const ReadAs &readAs, bool reread)
{
    // readAs may be left out, and calling an empty std::function throws, so it is tested first.
    const QString expressao = readAs ? readAs(field) : QString();
    if (!expressao.isEmpty())
        AddExpressionCheck(guards, expressao, field, field->OldValue(), bind, reread);
    else
        AddCheck(guards, table, column, columnName, field, field->OldValue(), bind, reread);
}

QString WithGuards(const QString &sql, const Guards &guards)
{
    if (guards.empty())
        return sql;
    // Modify passes a text it has just rebuilt, so the offsets are read afresh from this one.
    const std::vector<Token> t = Tokenize(sql);
    const Statement st = Read(sql, !t.empty() && isWord(t.front(), "UPDATE"));
    if (!st.ok || st.conditionStart < 0 || st.returns)
        return sql;
    // The original condition is put in parentheses because AND binds tighter than OR: with "A = 1
    // OR B = 2" the checks would otherwise apply to the second half only.
    QString out = sql.left(st.conditionStart) + QLatin1Char('(')
        + sql.mid(st.conditionStart, st.conditionEnd - st.conditionStart) + QStringLiteral("\n) AND ")
        + guards.conditions.join(QStringLiteral("\n AND "));
    // A final ';' and trailing comments are set aside so that RETURNING goes before them.
    const QString tail = sql.mid(st.statementEnd);
    out += sql.mid(st.conditionEnd, st.statementEnd - st.conditionEnd);
    if (!guards.returning.isEmpty()) {
        QStringList colunas;
        // Numbered aliases keep the returned names distinct; TakeWritten goes by position and not
        // by name.
        for (int k = 0; k < guards.returning.size(); ++k)
            colunas << QStringLiteral("%1 AS erp_guard_%2").arg(guards.returning[k]).arg(k);
        out += QStringLiteral("\nRETURNING ") + colunas.join(QStringLiteral(", "));
    }
    return out + tail;
}

Rewrite Modify(const QString &sql, const FieldOf &fieldOf, const Binder &bind, const ReadAs &readAs)
{
    Rewrite r;
    const Statement st = Read(sql, true);
    // applies is still false and sql empty here, so the caller must run its own text.
    if (!st.ok)
        return r;
    r.applies = true;
    // Read tokenized this same text, so its columnToken indexes fit this list.
    const std::vector<Token> t = Tokenize(sql);
    QStringList mantidas;
    // With A changed and B not, "SET A = :A, B = :B, C = now()" keeps A and C and drops B. C is
    // kept because no field feeds it, and so is an assignment that uses only OLD_ parameters, for
    // which fieldOf returns null.
    for (const Statement::Assignment &a : st.assignments) {
        bool alimentada = false;   // fed by a field's current value
        bool mudou = false;
        QList<const TField *> campos;
        for (const QString &p : a.params) {
            if (const TField *f = fieldOf(p)) {
                alimentada = true;
                mudou = mudou || Changed(f);
                campos << f;
            }
        }
        if (alimentada && !mudou)
            continue;
        mantidas << sql.mid(a.start, a.end - a.start);
        // An assignment fed by no field has no value as read to compare with, and an unread form
        // has no column to name.
        if (!mudou || a.columnToken < 0)
            continue;
        const Token &col = t[size_t(a.columnToken)];
        const QString coluna = sql.mid(col.start, col.end - col.start);
        // Every field of the assignment is checked, also one that did not change itself; the
        // origin test cancels the check for those not read from this column.
        for (const TField *f : campos)
            Check(r.guards, st.table, Qualified(st, coluna), catalogName(col), f, bind, readAs, true);
    }
    // Reached when each assignment was dropped. "SET A = :A" then becomes "SET A = A", as SET must
    // not be left empty.
    if (mantidas.isEmpty()) {
        // Nothing changed: the row is touched with its own value, so a vanished row still shows.
        const Statement::Assignment &a = st.assignments.front();
        if (a.columnToken < 0) {
            mantidas << sql.mid(a.start, a.end - a.start);
        } else {
            const Token &col = t[size_t(a.columnToken)];
            const QString coluna = sql.mid(col.start, col.end - col.start);
            // Only the right side is qualified, because PostgreSQL does not accept a table name or
            // alias before the target column of SET.
            mantidas << coluna + QStringLiteral(" = ") + Qualified(st, coluna);
        }
    }
    // Only the span from SET to the last assignment is replaced; the text before and after it
    // stays as written.
    r.sql = sql.left(st.setEnd) + QLatin1Char(' ') + mantidas.join(QStringLiteral(",\n    "))
        + sql.mid(st.listEnd);
    r.sql = WithGuards(r.sql, r.guards);
    return r;
}

Rewrite Delete(const QString &sql, const QString &modifySql, const FieldOf &fieldOf, const Binder &bind,
               const ReadAs &readAs)
{
    Rewrite r;
    const Statement st = Read(sql, false);
    if (!st.ok)
        return r;
    // From here on the statement runs even if no checks can be made; sql is then the original
    // text.
    r.applies = true;
    r.sql = sql;
    const Statement mod = Read(modifySql, true);
    // The modify statement shows which column each field is written to. The tables are compared as
    // written, so "S.T" and "T" do not match and the DELETE then goes without checks.
    if (!mod.ok || mod.table.compare(st.table, Qt::CaseInsensitive) != 0)
        return r;
    // Column tokens index the modify statement, so names are cut from modifySql, while Qualified
    // uses the alias of the DELETE, where the condition will stand.
    const std::vector<Token> t = Tokenize(modifySql);
    for (const Statement::Assignment &a : mod.assignments) {
        if (a.columnToken < 0)
            continue;
        const Token &col = t[size_t(a.columnToken)];
        const QString coluna = modifySql.mid(col.start, col.end - col.start);
        // Unlike in Modify, unchanged fields are checked too, because a delete removes all of the
        // row's values. Nothing is read back, as no row remains.
        for (const QString &p : a.params)
            if (const TField *f = fieldOf(p))
                Check(r.guards, st.table, Qualified(st, coluna), catalogName(col), f, bind, readAs, false);
    }
    r.sql = WithGuards(sql, r.guards);
    return r;
}

void TakeWritten(pg_result *result, const Guards &guards, TDataSet *dataSet)
{
    // Without exactly one returned row there are no written values to take, and the fields keep
    // what they have. The result is only read here, not cleared.
    if (!result || guards.reread.isEmpty() || PQresultStatus(result) != PGRES_TUPLES_OK || PQntuples(result) != 1)
        return;
    for (int k = 0; k < guards.reread.size(); ++k) {
        // The second field (k = 1) has its flag in column 2 and its value in column 3.
        const int flag = 2 * k;
        const int value = flag + 1;
        // A flag other than 't' means that the column is not where the field was read from, so its
        // value must not replace the field's.
        if (value >= PQnfields(result) || PQgetisnull(result, 0, flag) || PQgetvalue(result, 0, flag)[0] != 't')
            continue;
        dataSet->fieldWritten(guards.reread[k], result, 0, value);
    }
}

}   // namespace rowguard
