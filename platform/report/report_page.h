// The page model: what a laid-out report is made of, before anything is painted. Every position
// and size is in report units of a tenth of a millimetre, from the top-left corner of the paper.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLine>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <vector>

// Report units: 1 unit = 0.1 mm.
constexpr int ReportUnitsPerMm = 10;
constexpr int ReportA4Width = 2100;    // portrait width
constexpr int ReportA4Height = 2970;   // portrait height

// Millimetres to report units.
constexpr int reportMm(double mm) { return int(mm * ReportUnitsPerMm + (mm < 0 ? -0.5 : 0.5)); }
// Screen pixels (such as the width of a grid column) to report units, at the given resolution.
int reportUnitsFromPixels(int pixels, int dpi = 96);

struct TReportFont {
    QString name = QStringLiteral("Arial");
    double size = 10;   // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;

    // The font with its size in points; resolved against the painting device's resolution.
    QFont toQFont() const;
    bool operator==(const TReportFont &o) const = default;
};

struct TPageItem {
    enum Kind { Text, Line, Rect, Image };
    Kind kind = Text;
    // Text: the box the text is written in (one line of text); Rect and Image: the area;
    // Line: the bounding box of the line.
    QRect rect;
    QString text;
    TReportFont font;
    Qt::Alignment alignment = Qt::AlignLeft;   // horizontal alignment of the text in rect
    bool clip = false;                         // the text is wider than rect and is cut at its edges
    QLine line;                                // Line: from p1 to p2
    int penWidth = 0;                          // Line and Rect: 0 = no outline
    QColor penColor = Qt::black;
    QColor brushColor;                         // Rect: invalid = not filled
    QImage image;                              // Image: drawn scaled into rect
    QString band;                              // name of the band the item was printed by
    QString name;                              // name of the report item it comes from
};

struct TReportPage {
    int number = 0;   // from 1
    QSize size;       // paper size in report units (A4 portrait 2100 x 2970)
    bool landscape() const { return size.width() > size.height(); }
    std::vector<TPageItem> items;

    // Texts of the page in the order they were laid out.
    QStringList texts() const;
    // Texts read line by line: items grouped by their top edge, each line left to right, joined
    // by single blanks.
    QStringList lines() const;
    // The first text item whose text is `text`; nullptr when none.
    const TPageItem *findText(const QString &text) const;
    // Items printed by the report item of that name (several for a wrapped text).
    std::vector<const TPageItem *> itemsNamed(const QString &name) const;
    const TPageItem *itemNamed(const QString &name) const;
    std::vector<const TPageItem *> itemsOfBand(const QString &band) const;
};

struct TReportDocument {
    QString title;
    std::vector<TReportPage> pages;
    int pageCount() const { return int(pages.size()); }
    bool isEmpty() const { return pages.empty(); }
};
