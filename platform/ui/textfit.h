// What a value shows in the room it has. A value never shows cut: a figure (number, date, time)
// that does not fit turns into "###", as spreadsheets show it, so it cannot be read as another
// figure; other text ends in "…" where it is cut. Grids, footers, the vertical grid and labels
// of fixed width all show their values through FitText.
#pragma once

#include <QString>

class QFontMetrics;
class TField;

// The text as it shows in `width` pixels: whole when it fits; otherwise "###" (fewer marks when
// even three do not fit) for a figure, the text cut with "…" for anything else.
QString FitText(const QString &text, const QFontMetrics &metrics, int width, bool figure);
// Whether the text FitText returned stands for a value that did not fit.
bool IsFitMark(const QString &shown);
// Numbers, dates and times are figures.
bool IsFigureField(const TField *field);
