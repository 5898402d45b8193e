/*
 * Holds a list of lines that its owner can refresh and watch. Reads and single-line edits first
 * call BeforeRead through Sync, and edits end in Changed, which calls OnChange or leaves a note
 * for EndUpdate. Assign and SetText skip the refresh because they replace the whole list.
 * BeginUpdate calls nest, and the outermost EndUpdate sends one notification for all changes in
 * between.
 */
#include "tstrings.h"

#include "component.h"

#include <QRegularExpression>

void TStrings::Sync() const
{
    // The callback should store its lines with SetSilently, since a reader such as Count would
    // re-enter here.
    if (BeforeRead)
        BeforeRead();
}

int TStrings::Count() const
{
    Sync();
    return int(list_.size());
}

QString TStrings::Strings(int index) const
{
    Sync();
    if (index < 0 || index >= list_.size())
        throw EComponentError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return list_[index];
}

void TStrings::Put(int index, const QString &text)
{
    Sync();
    if (index < 0 || index >= list_.size())
        throw EComponentError(QStringLiteral("List index out of bounds (%1)").arg(index));
    list_[index] = text;
    Changed();
}

int TStrings::Add(const QString &text)
{
    Sync();
    list_.append(text);
    Changed();
    return int(list_.size()) - 1;
}

void TStrings::Insert(int index, const QString &text)
{
    Sync();
    // An index equal to the size appends: with three lines, 3 is valid here but not in Put or
    // Delete.
    if (index < 0 || index > list_.size())
        throw EComponentError(QStringLiteral("List index out of bounds (%1)").arg(index));
    list_.insert(index, text);
    Changed();
}

void TStrings::Delete(int index)
{
    Sync();
    if (index < 0 || index >= list_.size())
        throw EComponentError(QStringLiteral("List index out of bounds (%1)").arg(index));
    list_.removeAt(index);
    Changed();
}

void TStrings::Clear()
{
    Sync();
    if (list_.isEmpty())
        return;
    list_.clear();
    Changed();
}

int TStrings::IndexOf(const QString &text) const
{
    Sync();
    for (int i = 0; i < list_.size(); ++i)
        if (list_[i].compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString TStrings::Text() const
{
    Sync();
    QString text;
    for (const QString &line : list_)
        text += line + QLatin1String("\r\n");
    return text;
}

void TStrings::SetText(const QString &text)
{
    QString t = text;
    // Pairs go first, because replacing lone CRs earlier would turn each CR LF into two breaks.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = t.split(QLatin1Char('\n'));
    // A final line break leaves one empty piece after the split, and only that one is dropped:
    // "a", CR LF, CR LF gives "a" and an empty line. Empty text gives an empty list.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    list_ = lines;
    Changed();
}

QString TStrings::CommaText() const
{
    Sync();
    QStringList parts;
    for (const QString &s : list_) {
        // Empty items are quoted too, so they stay visible between commas. The items a b and x"y
        // become "a b","x""y".
        if (s.contains(QRegularExpression(QStringLiteral("[ ,\"]"))) || s.isEmpty()) {
            QString q = s;
            q.replace(QLatin1Char('"'), QLatin1String("\"\""));
            parts << QLatin1Char('"') + q + QLatin1Char('"');
        } else {
            parts << s;
        }
    }
    return parts.join(QLatin1Char(','));
}

void TStrings::Assign(const QStringList &list)
{
    list_ = list;
    Changed();
}

QStringList TStrings::ToStringList() const
{
    Sync();
    return list_;
}

QString TStrings::Values(const QString &name) const
{
    Sync();
    for (const QString &s : list_) {
        const int eq = s.indexOf(QLatin1Char('='));
        // Splits at the first equals sign, so k=a=b has the value a=b. The first matching line
        // wins.
        if (eq >= 0 && s.left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return s.mid(eq + 1);
    }
    return QString();
}

void TStrings::SetValues(const QString &name, const QString &value)
{
    Sync();
    for (int i = 0; i < list_.size(); ++i) {
        const int eq = list_[i].indexOf(QLatin1Char('='));
        if (eq >= 0 && list_[i].left(eq).compare(name, Qt::CaseInsensitive) == 0) {
            // An empty value removes the line instead of leaving a bare name.
            if (value.isEmpty())
                list_.removeAt(i);
            else
                list_[i] = name + QLatin1Char('=') + value;
            Changed();
            return;
        }
    }
    if (!value.isEmpty()) {
        list_.append(name + QLatin1Char('=') + value);
        Changed();
    }
}

void TStrings::EndUpdate()
{
    // A surplus EndUpdate does nothing, so the counter never drops below zero.
    if (updating_ > 0 && --updating_ == 0 && changedWhileUpdating_) {
        changedWhileUpdating_ = false;
        if (OnChange)
            OnChange();
    }
}

void TStrings::Changed()
{
    if (updating_ > 0) {
        changedWhileUpdating_ = true;
        return;
    }
    if (OnChange)
        OnChange();
}
