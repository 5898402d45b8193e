/*
 * Swaps a value too wide for its pixels for a marker, and later recognises such markers.
 */
#include "textfit.h"

#include <db/field.h>

#include <QFontMetrics>

QString FitText(const QString &text, const QFontMetrics &metrics, int width, bool figure)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    if (!figure)
        return metrics.elidedText(text, Qt::ElideRight, std::max(0, width));
    QString marks = QStringLiteral("###");
    // Narrow cells lose one mark at a time, and a width below a single mark leaves an empty
    // string.
    while (!marks.isEmpty() && metrics.horizontalAdvance(marks) > width)
        marks.chop(1);
    return marks;
}

bool IsFitMark(const QString &shown)
{
    if (shown.endsWith(QChar(0x2026)))
        return true;
    // One to three marks and nothing else, matching what the figure branch leaves.
    return !shown.isEmpty() && shown.count(QLatin1Char('#')) == shown.size() && shown.size() <= 3;
}

bool IsFigureField(const TField *field)
{
    if (!field)
        return false;
    switch (field->DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftLargeint:
    case ftFloat:
    case ftCurrency:
    case ftDate:
    case ftTime:
    case ftDateTime: return true;
    default: return false;
    }
}
