// The banded report model. A report is a page setup, a page header, a title, a body of rows and
// a page footer. A body (the report's own, or a sub-report's) walks its row source and prints,
// for each row, the headers of the groups that start there, the detail band and the footers of
// the groups that end there; a column header before its rows and a summary after them. A band
// holds positioned items: labels, data texts, system data, calculated values, lines and
// rectangles, images and check boxes. prepare() lays the report out into a TReportDocument.
//
// Positions and sizes are in report units (a tenth of a millimetre): items relative to the
// top-left corner of their band, bands as wide as the page between its margins.
#pragma once

#include "report_page.h"
#include "report_rows.h"

#include <QDateTime>

#include <functional>
#include <memory>
#include <vector>

class TReport;
class TReportBand;
class TReportBody;
class TReportGroup;
class TReportSubReport;

// Turns a value into text with a display format ("" = the value's plain text). The default
// prints with the module's format settings: FormatFloat masks (",0.00", "#,0.000;-#,0.000",
// "000") for numbers, FormatDateTime patterns for dates, plain text otherwise.
using TReportFormatter = std::function<QString(const QVariant &value, const QString &format)>;

// ---------------------------------------------------------------------------------------- items

class TReportItem {
public:
    enum class Kind { Label, DBText, SysData, Calc, Shape, Image, CheckBox };

    virtual ~TReportItem() = default;
    virtual Kind kind() const = 0;

    const QString &name() const { return name_; }
    TReportBand *band() const { return band_; }

    int left = 0;
    int top = 0;
    int width = 0;    // text items: 0 = as wide as the text
    int height = 0;
    bool visible = true;
    int tag = 0;      // free for the screen (a logo's "loaded" mark)

    int right() const { return left + width; }
    int bottom() const { return top + height; }
    void setBounds(int l, int t, int w, int h) { left = l; top = t; width = w; height = h; }

protected:
    TReportItem(TReportBand *band, const QString &name) : name_(name), band_(band) {}

private:
    QString name_;
    TReportBand *band_;
};

// Common part of the items that print a text.
class TReportTextItem : public TReportItem {
public:
    TReportFont font;
    Qt::Alignment alignment = Qt::AlignLeft;   // AlignLeft, AlignRight or AlignHCenter
    // Word wrap: the text breaks into lines at the item's width and the band grows to hold them.
    // Without it the text is one line, cut at the item's edges when it is too wide.
    bool wordWrap = false;
    QColor color;                              // background; invalid = transparent
    QString displayFormat;                     // passed to the report's formatter
    // When set, gives the text to print from the value (the value as read or computed) and the
    // row being printed; takes the place of the display format.
    std::function<QString(const QVariant &value, const TReportRow &row)> onGetText;

protected:
    TReportTextItem(TReportBand *band, const QString &name) : TReportItem(band, name) {}
};

class TReportLabel : public TReportTextItem {
public:
    Kind kind() const override { return Kind::Label; }
    QString caption;

private:
    friend class TReportBand;
    TReportLabel(TReportBand *band, const QString &name) : TReportTextItem(band, name) {}
};

// The value of a field of the row being printed (of the body's row source, or of `source` when
// set). In a group footer or a summary the row is the last row of the group or of the body.
class TReportDBText : public TReportTextItem {
public:
    Kind kind() const override { return Kind::DBText; }
    QString fieldName;
    TReportRowSource *source = nullptr;   // read live from this source instead

private:
    friend class TReportBand;
    TReportDBText(TReportBand *band, const QString &name) : TReportTextItem(band, name) {}
};

// Data the report itself knows. `text` is printed before the value.
class TReportSysData : public TReportTextItem {
public:
    enum Data {
        DateTime,          // date and time of printing (TReport::printDateTime)
        Date,
        Time,
        PageNumber,
        PageCount,
        PageNumberOfCount, // displayFormat is the pattern, "%1 de %2" by default
        DetailNumber,      // running number of the row within its body (1, 2, ...)
        ReportTitle
    };
    Kind kind() const override { return Kind::SysData; }
    Data data = DateTime;
    QString text;

private:
    friend class TReportBand;
    TReportSysData(TReportBand *band, const QString &name) : TReportTextItem(band, name) {}
};

// A value computed over the rows of its scope: the rows of the group in a group footer (or
// header, where it is completed when the group ends), the rows of the body in a summary. Rows
// whose detail band was suppressed by its beforePrint do not count.
class TReportCalc : public TReportTextItem {
public:
    enum Function { Sum, Count, Average, Min, Max };
    Kind kind() const override { return Kind::Calc; }
    Function function = Sum;
    QString fieldName;   // Count without a field counts rows; with one, its non-null values
    // Computes the value of a row instead of reading fieldName.
    std::function<QVariant(const TReportRow &row)> expression;

private:
    friend class TReportBand;
    TReportCalc(TReportBand *band, const QString &name) : TReportTextItem(band, name) {}
};

class TReportShape : public TReportItem {
public:
    enum Shape { HorizontalLine, VerticalLine, Rectangle };
    Kind kind() const override { return Kind::Shape; }
    Shape shape = HorizontalLine;   // a line runs through the middle of the item's box
    int penWidth = 3;               // report units
    QColor penColor = Qt::black;
    QColor brushColor;              // rectangle fill; invalid = none

private:
    friend class TReportBand;
    TReportShape(TReportBand *band, const QString &name) : TReportItem(band, name) {}
};

class TReportImage : public TReportItem {
public:
    Kind kind() const override { return Kind::Image; }
    // Loads an image file's bytes (a logo kept in the database). Bytes that are not an image
    // leave the picture empty and return false.
    bool loadFromData(const QByteArray &bytes);
    void setPicture(const QImage &picture) { picture_ = picture; }
    void clear() { picture_ = QImage(); }
    const QImage &picture() const { return picture_; }
    bool isEmpty() const { return picture_.isNull(); }
    bool stretch = true;       // scaled to the box; otherwise drawn at 96 dpi from the top left
    bool keepAspect = true;    // when stretched, keeps its proportions, centred in the box

private:
    friend class TReportBand;
    TReportImage(TReportBand *band, const QString &name) : TReportItem(band, name) {}
    QImage picture_;
};

// A box, crossed when checked, followed by a caption.
class TReportCheckBox : public TReportTextItem {
public:
    Kind kind() const override { return Kind::CheckBox; }
    bool checked = false;
    QString caption;

private:
    friend class TReportBand;
    TReportCheckBox(TReportBand *band, const QString &name) : TReportTextItem(band, name) {}
};

// ---------------------------------------------------------------------------------------- bands

enum class TBandType { PageHeader, Title, ColumnHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter };

class TReportBand {
public:
    TReportBand(const TReportBand &) = delete;
    TReportBand &operator=(const TReportBand &) = delete;
    ~TReportBand();

    TBandType type() const { return type_; }
    QString name;
    int height = 0;          // grows to hold its items and wrapped texts
    bool enabled = true;     // a disabled band prints nothing, nor its sub-reports
    QColor color;            // background; invalid = transparent
    // Page header, title, column header, group header: keep on the page of what follows it.
    // Group headers keep with their next band by default.
    bool keepWithNext = false;

    // Called before the band prints; returning false skips it (and its sub-reports) this time.
    // The band, its items and the report may be changed here (texts, visibility, colour).
    std::function<bool(TReportBand &band)> beforePrint;
    // Called after the band printed.
    std::function<void(TReportBand &band)> afterPrint;

    // The row the band prints, valid while beforePrint/afterPrint run.
    const TReportRow &row() const;

    TReport *report() const;
    TReportBody *body() const { return body_; }
    TReportGroup *group() const { return group_; }
    // The width items may use: the page between its margins, less a sub-report's indent.
    int width() const;

    TReportLabel *addLabel(const QString &name, int left, int top, int width, int height,
                           const QString &caption);
    TReportDBText *addDBText(const QString &name, int left, int top, int width, int height,
                             const QString &fieldName);
    TReportSysData *addSysData(const QString &name, int left, int top, int width, int height,
                               TReportSysData::Data data, const QString &text = QString());
    TReportCalc *addCalc(const QString &name, int left, int top, int width, int height,
                         TReportCalc::Function function, const QString &fieldName = QString());
    TReportShape *addShape(const QString &name, int left, int top, int width, int height,
                           TReportShape::Shape shape);
    TReportImage *addImage(const QString &name, int left, int top, int width, int height);
    TReportCheckBox *addCheckBox(const QString &name, int left, int top, int width, int height,
                                 const QString &caption);
    // Removes and frees an item of this band.
    void removeItem(TReportItem *item);

    const std::vector<std::unique_ptr<TReportItem>> &items() const { return items_; }
    TReportItem *item(const QString &name) const;
    // The right edge of the right-most item (0 without items).
    int rightMost() const;

    // A sub-report printed after this band, for the row the band prints.
    TReportSubReport *addSubReport(const QString &name);
    const std::vector<std::unique_ptr<TReportSubReport>> &subReports() const { return subReports_; }

private:
    friend class TReportBody;
    friend class TReport;
    friend class TReportGroup;
    friend class TReportLayout;
    TReportBand(TReportBody *body, TReportGroup *group, TBandType type, const QString &name);
    template <class T> T *addItem(const QString &name, int left, int top, int width, int height);

    TReportBody *body_;
    TReportGroup *group_;
    TBandType type_;
    std::vector<std::unique_ptr<TReportItem>> items_;
    std::vector<std::unique_ptr<TReportSubReport>> subReports_;
    const TReportRow *row_ = nullptr;
};

// --------------------------------------------------------------------------------------- groups

// Rows with the same key form a group; the key is a field's value or an expression's.
class TReportGroup {
public:
    TReportGroup(const TReportGroup &) = delete;
    TReportGroup &operator=(const TReportGroup &) = delete;

    QString name;
    QString keyField;
    std::function<QVariant(const TReportRow &row)> keyExpression;   // takes the place of keyField
    // Each group after the first starts a new page. May be changed while the report prints (in
    // a band's afterPrint): it is read when the next group starts.
    bool startNewPage = false;
    // The group is moved to a new page when it does not fit on the rest of the page but fits on
    // a page of its own.
    bool keepTogether = false;
    // The header prints again at the top of each page the group continues on.
    bool reprintHeader = false;

    TReportBand *header() const { return header_.get(); }
    TReportBand *footer() const { return footer_.get(); }
    TReportBody *body() const { return body_; }

private:
    friend class TReportBody;
    TReportGroup(TReportBody *body, const QString &name);
    TReportBody *body_;
    std::unique_ptr<TReportBand> header_;
    std::unique_ptr<TReportBand> footer_;
};

// ---------------------------------------------------------------------------------------- bodies

class TReportBody {
public:
    TReportBody(const TReportBody &) = delete;
    TReportBody &operator=(const TReportBody &) = delete;
    virtual ~TReportBody();

    // The rows (not owned). Without a source the body has no rows.
    TReportRowSource *dataSource() const { return source_; }
    void setDataSource(TReportRowSource *source) { source_ = source; }

    TReportBand *columnHeader() const { return columnHeader_.get(); }
    TReportBand *detail() const { return detail_.get(); }
    TReportBand *summary() const { return summary_.get(); }

    // Groups nest in the order they are added: the first is the outermost.
    TReportGroup *addGroup(const QString &name, const QString &keyField = QString());
    const std::vector<std::unique_ptr<TReportGroup>> &groups() const { return groups_; }
    TReportGroup *group(const QString &name) const;

    // The column header prints again at the top of every page the rows continue on.
    bool reprintColumnHeader = true;

    TReport *report() const { return report_; }
    // Left offset of every band of the body on the page (sub-reports).
    virtual int indent() const { return 0; }

protected:
    explicit TReportBody(TReport *report);

private:
    friend class TReportLayout;
    TReport *report_;
    TReportRowSource *source_ = nullptr;
    std::unique_ptr<TReportBand> columnHeader_;
    std::unique_ptr<TReportBand> detail_;
    std::unique_ptr<TReportBand> summary_;
    std::vector<std::unique_ptr<TReportGroup>> groups_;
};

// Rows printed for each row of the band that holds it, typically the items of an order under
// the order. onMasterRow (re)opens the sub-report's source for the master row.
class TReportSubReport : public TReportBody {
public:
    QString name;
    int left = 0;                   // indent of its bands
    bool printWhenEmpty = false;    // print the column header and summary without rows
    std::function<void(const TReportRow &master)> onMasterRow;

    int indent() const override;
    TReportBand *parentBand() const { return parent_; }

private:
    friend class TReportBand;
    TReportSubReport(TReportBand *parent, const QString &name);
    TReportBand *parent_;
};

// --------------------------------------------------------------------------------------- report

class TReport : public TReportBody {
public:
    enum Orientation { Portrait, Landscape };

    TReport();
    ~TReport() override;

    QString title = QStringLiteral("Visualização");

    // A4 paper. Changing the orientation changes the width of every band.
    Orientation orientation() const { return orientation_; }
    void setOrientation(Orientation orientation) { orientation_ = orientation; }
    QSize pageSize() const;
    // Margins in millimetres (10 each by default).
    void setMargins(double leftMm, double topMm, double rightMm, double bottomMm);
    int leftMargin() const { return margins_[0]; }
    int topMargin() const { return margins_[1]; }
    int rightMargin() const { return margins_[2]; }
    int bottomMargin() const { return margins_[3]; }
    // Width between the margins: the width of the bands.
    int contentWidth() const;

    TReportBand *pageHeader() const { return pageHeader_.get(); }
    TReportBand *titleBand() const { return title_.get(); }
    TReportBand *pageFooter() const { return pageFooter_.get(); }

    // Without rows: one page with the page header, title, column header, summary and page
    // footer when set, no page at all otherwise.
    bool printIfEmpty = true;
    bool printFirstPageHeader = true;
    bool printLastPageFooter = true;

    // Font given to the text items created after it is set.
    TReportFont font;

    // The time printed as the date and time of printing; invalid = the clock when prepare() runs.
    QDateTime printDateTime;

    // Called first by prepare(): the place to load a logo or set texts from the screen.
    std::function<void(TReport &report)> beforePrint;

    // Formats values of this report; unset = the default formatter.
    TReportFormatter formatter;
    QString formatValue(const QVariant &value, const QString &format) const;
    static void setDefaultFormatter(TReportFormatter formatter);
    static TReportFormatter defaultFormatter();

    // Lays the report out into pages. Needs a running QGuiApplication (fonts are measured).
    // Errors of the row sources and of the callbacks reach the caller unchanged.
    TReportDocument prepare();

private:
    Orientation orientation_ = Portrait;
    int margins_[4] = {100, 100, 100, 100};
    std::unique_ptr<TReportBand> pageHeader_;
    std::unique_ptr<TReportBand> title_;
    std::unique_ptr<TReportBand> pageFooter_;
};
