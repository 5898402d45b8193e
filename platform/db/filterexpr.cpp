/*
 * Turns a filter text into a tree of conditions once, then tests that tree against as many records
 * as the caller likes. The constructor cuts the text into tokens and a recursive-descent parser
 * builds the nodes, each owned by its parent. Matches walks the tree and asks valueOf for a
 * field's value when it reaches the name, so the tree keeps nothing about a record. A text that
 * breaks the grammar is refused at construction, while a wrong field name can show up only during
 * matching. Conditions are two-valued: a null yields true or false, not a third state as in SQL.
 */
#include "filterexpr.h"

#include <core/exceptions.h>
#include <core/variant.h>

#include <QRegularExpression>

#include <vector>

// The kind decides which members count. And, Or, Compare and Like use both children, Not and the
// two null tests use left alone, a Field uses name and a Literal uses value. A Literal whose value
// was left invalid stands for NULL.
struct FilterExpression::Node {
    enum Kind { And, Or, Not, Compare, IsNull, IsNotNull, Like, Literal, Field } kind;
    QString op;              // comparison operator
    QVariant value;          // literal
    QString name;            // field
    std::unique_ptr<Node> left, right;
};

namespace {

// Text holds the content without its quotes or brackets. Keywords arrive as Ident too; the parser
// tells them apart by their place in the grammar.
struct Token {
    enum Type { End, Ident, Number, String, Op, LParen, RParen } type;
    QString text;
};

std::vector<Token> tokenize(const QString &s)
{
    std::vector<Token> out;
    int i = 0;
    const int n = s.size();
    // Positions count from 1 in the message, and the call does not return, so the code after it
    // may rely on the check that failed.
    auto fail = [&s](int pos) {
        throw EDatabaseError(QStringLiteral("Invalid filter at position %1: %2").arg(pos + 1).arg(s));
    };
    while (i < n) {
        QChar c = s[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == '(') {
            out.push_back({Token::LParen, "("});
            ++i;
        } else if (c == ')') {
            out.push_back({Token::RParen, ")"});
            ++i;
        } else if (c == '\'') {
            QString t;
            int j = i + 1;
            for (;;) {
                if (j >= n)
                    fail(i);
                // A doubled quote stands for one quote inside the text: 'D''Or' gives D'Or. A
                // single one ends it. Running off the end is reported at the opening quote.
                if (s[j] == '\'') {
                    if (j + 1 < n && s[j + 1] == '\'') {
                        t += '\'';
                        j += 2;
                        continue;
                    }
                    break;
                }
                t += s[j++];
            }
            out.push_back({Token::String, t});
            i = j + 1;
        } else if (c == '[' || c == '"') {
            QChar close = c == '[' ? QChar(']') : QChar('"');
            int j = s.indexOf(close, i + 1);
            if (j < 0)
                fail(i);
            out.push_back({Token::Ident, s.mid(i + 1, j - i - 1)});
            // A minus belongs to the number only where an operand can start: at the beginning,
            // after an operator or after an opening parenthesis. VALOR >= -5 gives the number -5.
            // There is no subtraction, so a minus elsewhere is refused.
            i = j + 1;
        } else if (c.isDigit() || (c == '-' && i + 1 < n && s[i + 1].isDigit()
                                   && (out.empty() || out.back().type == Token::Op
                                       || out.back().type == Token::LParen))) {
            int j = i + 1;
            while (j < n && (s[j].isDigit() || s[j] == '.'))
                ++j;
            out.push_back({Token::Number, s.mid(i, j - i)});
            i = j;
        } else if (c.isLetter() || c == '_') {
            int j = i + 1;
            while (j < n && (s[j].isLetterOrNumber() || s[j] == '_' || s[j] == '$' || s[j] == '#'))
                ++j;
            out.push_back({Token::Ident, s.mid(i, j - i)});
            i = j;
        } else if (c == '<' || c == '>' || c == '=' || c == '!') {
            QString op(c);
            if (i + 1 < n && (s[i + 1] == '=' || (c == '<' && s[i + 1] == '>')))
                op += s[i + 1];
            if (op == "!")
                fail(i);
            // Both spellings of "not equal" become one, so evaluation has a single form to test.
            // The two are equally long, so advancing by op.size() below still fits the source
            // text.
            if (op == "!=")
                op = "<>";
            out.push_back({Token::Op, op});
            i += op.size();
        } else {
            fail(i);
        }
    }
    // The end mark lets the parser peek after the last real token without checking the vector's
    // size.
    out.push_back({Token::End, QString()});
    return out;
}

// One method per precedence level, loosest first: OR, AND, NOT, comparison. Each method leaves
// pos_ on the first token it did not use. A OR B AND C, with each letter a comparison, therefore
// becomes Or(A, And(B, C)).
class Parser {
public:
    Parser(const QString &text) : text_(text), tokens_(tokenize(text)) {}

    std::unique_ptr<FilterExpression::Node> parse()
    {
        auto n = parseOr();
        // Leftover tokens are an error. Without this test, A = 1 B = 2 would be accepted and its
        // second half silently dropped.
        if (peek().type != Token::End)
            fail();
        return n;
    }

private:
    using NodeP = std::unique_ptr<FilterExpression::Node>;
    const Token &peek() const { return tokens_[pos_]; }
    bool keyword(const char *w) const
    {
        return peek().type == Token::Ident && peek().text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }
    [[noreturn]] void fail() const
    {
        throw EDatabaseError(QStringLiteral("Invalid filter: %1").arg(text_));
    }
    NodeP make(FilterExpression::Node::Kind k)
    {
        auto n = std::make_unique<FilterExpression::Node>();
        n->kind = k;
        return n;
    }
    NodeP parseOr()
    {
        NodeP left = parseAnd();
        // The tree built so far becomes the left child of the new node, so a chain groups from the
        // left and is evaluated in the order written.
        while (keyword("OR")) {
            ++pos_;
            NodeP n = make(FilterExpression::Node::Or);
            n->left = std::move(left);
            n->right = parseAnd();
            left = std::move(n);
        }
        return left;
    }
    NodeP parseAnd()
    {
        NodeP left = parseNot();
        while (keyword("AND")) {
            ++pos_;
            NodeP n = make(FilterExpression::Node::And);
            n->left = std::move(left);
            n->right = parseNot();
            left = std::move(n);
        }
        return left;
    }
    NodeP parseNot()
    {
        // NOT takes just the next comparison or parenthesis: NOT A = 1 AND B = 2 reads as (NOT A =
        // 1) AND B = 2. The recursion allows a repeated NOT.
        if (keyword("NOT")) {
            ++pos_;
            NodeP n = make(FilterExpression::Node::Not);
            n->left = parseNot();
            return n;
        }
        return parseComparison();
    }
    NodeP parseOperand()
    {
        const Token t = peek();
        // Stepping on before the type is known may pass the end mark, but then fail() is reached,
        // and it reads text_ rather than the tokens.
        ++pos_;
        if (t.type == Token::Number) {
            NodeP n = make(FilterExpression::Node::Literal);
            bool ok = false;
            double d = t.text.toDouble(&ok);
            if (!ok)
                fail();
            n->value = d;
            return n;
        }
        if (t.type == Token::String) {
            NodeP n = make(FilterExpression::Node::Literal);
            n->value = t.text;
            return n;
        }
        if (t.type == Token::Ident) {
            if (t.text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) {
                NodeP n = make(FilterExpression::Node::Literal);
                return n;
            }
            NodeP n = make(FilterExpression::Node::Field);
            n->name = t.text;
            return n;
        }
        fail();
    }
    NodeP parseComparison()
    {
        // Parentheses group whole conditions, not operands: (A = 1 OR B = 2) is read, (A) = 1 is
        // refused because A alone is no comparison.
        if (peek().type == Token::LParen) {
            ++pos_;
            NodeP n = parseOr();
            if (peek().type != Token::RParen)
                fail();
            ++pos_;
            return n;
        }
        NodeP left = parseOperand();
        if (keyword("IS")) {
            ++pos_;
            bool negate = false;
            if (keyword("NOT")) {
                negate = true;
                ++pos_;
            }
            if (!keyword("NULL"))
                fail();
            ++pos_;
            NodeP n = make(negate ? FilterExpression::Node::IsNotNull : FilterExpression::Node::IsNull);
            n->left = std::move(left);
            return n;
        }
        if (keyword("LIKE")) {
            ++pos_;
            NodeP n = make(FilterExpression::Node::Like);
            n->left = std::move(left);
            n->right = parseOperand();
            return n;
        }
        // A condition needs an operator here, so a field name standing alone is refused.
        if (peek().type != Token::Op)
            fail();
        NodeP n = make(FilterExpression::Node::Compare);
        n->op = peek().text;
        ++pos_;
        n->left = std::move(left);
        n->right = parseOperand();
        return n;
    }

    QString text_;
    std::vector<Token> tokens_;
    size_t pos_ = 0;
};

// Fields are looked up anew at each evaluation, which is what lets one tree serve changing
// records.
QVariant operandValue(const FilterExpression::Node *n,
                      const std::function<QVariant(const QString &)> &valueOf)
{
    return n->kind == FilterExpression::Node::Field ? valueOf(n->name) : n->value;
}

// -1, 0, 1; or 2 when the values cannot be ordered.
int compareValues(const QVariant &a, const QVariant &b, bool ci)
{
    // One date is enough to compare both sides as dates, so a date field can be tested against a
    // quoted text. A text that does not convert makes the pair unorderable instead of ending the
    // whole filter with an exception.
    if (VarIsDate(a) || VarIsDate(b)) {
        try {
            QDateTime x = VarToDateTime(a), y = VarToDateTime(b);
            return x < y ? -1 : (x > y ? 1 : 0);
        } catch (const EConvertError &) {
            return 2;
        }
    }
    // One number or boolean is enough to compare as numbers: the text '10' against 9 gives 1,
    // although as texts '10' would sort before '9'. True counts as 1 and false as 0. A text such
    // as 'abc' gives 2.
    if (VarIsNumeric(a) || VarIsNumeric(b) || VarType(a) == varBoolean || VarType(b) == varBoolean) {
        auto num = [](const QVariant &v, double &out) {
            if (VarType(v) == varBoolean) {
                out = v.toBool() ? 1 : 0;
                return true;
            }
            if (VarIsNumeric(v)) {
                out = v.toDouble();
                return true;
            }
            bool ok = false;
            out = v.toString().trimmed().toDouble(&ok);
            return ok;
        };
        double x = 0, y = 0;
        if (!num(a, x) || !num(b, y))
            return 2;
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    int c = QString::compare(VarToStr(a), VarToStr(b), ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// AND and OR stop as soon as the left side decides, so fields on the right may not be looked up at
// all.
bool evaluate(const FilterExpression::Node *n, const std::function<QVariant(const QString &)> &valueOf,
              bool ci)
{
    using N = FilterExpression::Node;
    switch (n->kind) {
    case N::And: return evaluate(n->left.get(), valueOf, ci) && evaluate(n->right.get(), valueOf, ci);
    case N::Or: return evaluate(n->left.get(), valueOf, ci) || evaluate(n->right.get(), valueOf, ci);
    case N::Not: return !evaluate(n->left.get(), valueOf, ci);
    case N::IsNull: return VarIsNull(operandValue(n->left.get(), valueOf));
    case N::IsNotNull: return !VarIsNull(operandValue(n->left.get(), valueOf));
    case N::Like: {
        QVariant a = operandValue(n->left.get(), valueOf);
        QVariant b = operandValue(n->right.get(), valueOf);
        if (VarIsNull(a) || VarIsNull(b))
            return false;
        QString pattern;
        // The LIKE pattern is rewritten as a regular expression, with other characters escaped so
        // that a point or bracket stands for itself. 'Pic%' becomes Pic.* and, being anchored at
        // both ends, matches "Picture" but not "A Pic".
        for (QChar ch : VarToStr(b)) {
            if (ch == '%')
                pattern += QLatin1String(".*");
            else if (ch == '_')
                pattern += QLatin1Char('.');
            else
                pattern += QRegularExpression::escape(QString(ch));
        }
        QRegularExpression re(QRegularExpression::anchoredPattern(pattern),
                              ci ? QRegularExpression::CaseInsensitiveOption : QRegularExpression::NoPatternOption);
        return re.match(VarToStr(a)).hasMatch();
    }
    case N::Compare: {
        QVariant a = operandValue(n->left.get(), valueOf);
        QVariant b = operandValue(n->right.get(), valueOf);
        // With OBS null, OBS = NULL and OBS <> 'x' are true while OBS > 'x' is false. NOT simply
        // inverts that, so NOT OBS > 'x' is true for the null.
        if (VarIsNull(a) || VarIsNull(b)) {
            // Null equals only null; no other comparison holds.
            bool both = VarIsNull(a) && VarIsNull(b);
            if (n->op == "=")
                return both;
            if (n->op == "<>")
                return !both;
            return false;
        }
        int c = compareValues(a, b, ci);
        // Values that cannot be ordered count as different: 'abc' <> 10 holds, and the other
        // operators give false.
        if (c == 2)
            return n->op == "<>";
        if (n->op == "=") return c == 0;
        if (n->op == "<>") return c != 0;
        if (n->op == "<") return c < 0;
        if (n->op == ">") return c > 0;
        if (n->op == "<=") return c <= 0;
        if (n->op == ">=") return c >= 0;
        return false;
    }
    case N::Literal:
    case N::Field: {
        QVariant v = operandValue(n, valueOf);
        return !VarIsNull(v) && VarToBool(v);
    }
    }
    return false;
}

}  // namespace

// The parser and its tokens live just for this call; the tree copies the texts it needs. If
// parsing throws, no object comes into being.
FilterExpression::FilterExpression(const QString &text) : root_(Parser(text).parse()) {}

// Defined here because unique_ptr needs the complete Node to delete it, and the header merely
// declares that type.
FilterExpression::~FilterExpression() = default;

bool FilterExpression::Matches(const std::function<QVariant(const QString &)> &valueOf,
                               bool caseInsensitive) const
{
    return evaluate(root_.get(), valueOf, caseInsensitive);
}
