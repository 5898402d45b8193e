/*
 * Builds the object tree of a banded report and answers the size, lookup and formatting questions
 * asked of it. A body creates its fixed bands in its constructor, and bands then create items and
 * sub-reports on request, each owned by its creator through a unique_ptr. The pointers handed back
 * are for setting up and stay valid only while the owner keeps the object. Children keep plain
 * pointers upwards, and widths, indents and the report are worked out through these at each call.
 * Formatting goes through the report's own formatter, or else through one shared by the whole
 * process.
 */
#include "report_model.h"

#include <core/formatting.h>
#include <core/variant.h>

#include <QDate>
#include <QTime>

#include <algorithm>

namespace {

const TReportNullRow kNullRow;

// Values as the module prints them: numbers and dates in the module's formats (decimal comma,
// dd/mm/yyyy); with a display format, FormatFloat masks for numbers and FormatDateTime
// patterns for dates. Texts print as they are.
QString builtInFormatter(const QVariant &value, const QString &format)
{
    // Tested first, so a null prints as empty text even when a display format is given.
    if (VarIsNull(value))
        return QString();
    // A bare time is placed on 30/12/1899, day zero of the TDateTime calendar, because the
    // formatting calls take a full date and time.
    if (value.typeId() == QMetaType::QTime) {
        const QDateTime t(QDate(1899, 12, 30), value.toTime());
        return format.isEmpty() ? TimeToStr(t) : FormatDateTime(format, t);
    }
    if (format.isEmpty())
        return VarToStr(value);
    // From here a format is present. It applies to dates and numbers only; any other value falls
    // through to the last line and ignores it.
    if (VarIsDate(value))
        return FormatDateTime(format, VarToDateTime(value));
    if (VarIsNumeric(value))
        return FormatFloat(format, value.toDouble());
    return VarToStr(value);
}

// The static inside the function is built on first use, so the formatter can be set or read even
// during the start-up of other static objects.
TReportFormatter &defaultFormatterRef()
{
    static TReportFormatter f = builtInFormatter;
    return f;
}

}  // namespace

// ------------------------------------------------------------------------------------------- band

TReportBand::TReportBand(TReportBody *body, TReportGroup *group, TBandType type, const QString &bandName)
    : name(bandName), body_(body), group_(group), type_(type)
{
}

// Defined here because TReportSubReport is only forward declared where the band's class is, and
// unique_ptr needs the complete type to delete it.
TReportBand::~TReportBand() = default;

// Without a current row this refers to the shared null row, so callers never have to test for a
// missing one.
const TReportRow &TReportBand::row() const
{
    return row_ ? *row_ : kNullRow;
}

TReport *TReportBand::report() const
{
    return body_->report();
}

// Computed at each call, so it follows changes of orientation, margins or indent. Sub-reports
// nested at left 50 and then 30 leave the content width less 80.
int TReportBand::width() const
{
    return report()->contentWidth() - body_->indent();
}

template <class T>
T *TReportBand::addItem(const QString &itemName, int left, int top, int width, int h)
{
    T *item = new T(this, itemName);
    // The band owns the item from here on.
    items_.emplace_back(item);
    item->setBounds(left, top, width, h);
    // Must be decided at compile time: shapes and images have no font member, so a plain if would
    // not compile for them.
    if constexpr (std::is_base_of_v<TReportTextItem, T>)
        item->font = report()->font;
    return item;
}

TReportLabel *TReportBand::addLabel(const QString &itemName, int left, int top, int width, int h,
                                    const QString &caption)
{
    auto *i = addItem<TReportLabel>(itemName, left, top, width, h);
    i->caption = caption;
    return i;
}

TReportDBText *TReportBand::addDBText(const QString &itemName, int left, int top, int width, int h,
                                      const QString &fieldName)
{
    auto *i = addItem<TReportDBText>(itemName, left, top, width, h);
    i->fieldName = fieldName;
    return i;
}

TReportSysData *TReportBand::addSysData(const QString &itemName, int left, int top, int width, int h,
                                        TReportSysData::Data data, const QString &text)
{
    auto *i = addItem<TReportSysData>(itemName, left, top, width, h);
    i->data = data;
    i->text = text;
    return i;
}

TReportCalc *TReportBand::addCalc(const QString &itemName, int left, int top, int width, int h,
                                  TReportCalc::Function function, const QString &fieldName)
{
    auto *i = addItem<TReportCalc>(itemName, left, top, width, h);
    i->function = function;
    i->fieldName = fieldName;
    return i;
}

TReportShape *TReportBand::addShape(const QString &itemName, int left, int top, int width, int h,
                                    TReportShape::Shape shape)
{
    auto *i = addItem<TReportShape>(itemName, left, top, width, h);
    i->shape = shape;
    return i;
}

TReportImage *TReportBand::addImage(const QString &itemName, int left, int top, int width, int h)
{
    return addItem<TReportImage>(itemName, left, top, width, h);
}

TReportCheckBox *TReportBand::addCheckBox(const QString &itemName, int left, int top, int width, int h,
                                          const QString &caption)
{
    auto *i = addItem<TReportCheckBox>(itemName, left, top, width, h);
    i->caption = caption;
    return i;
}

// Matches by address, not by name. An item of another band, or null, is ignored; after a match the
// caller's pointer is dangling.
void TReportBand::removeItem(TReportItem *item)
{
    auto it = std::find_if(items_.begin(), items_.end(), [item](const auto &p) { return p.get() == item; });
    if (it != items_.end())
        items_.erase(it);
}

// Case is ignored and the first item added wins, so a later duplicate name can't be reached here.
TReportItem *TReportBand::item(const QString &itemName) const
{
    for (const auto &i : items_)
        if (i->name().compare(itemName, Qt::CaseInsensitive) == 0)
            return i.get();
    return nullptr;
}

// Hidden items count too. A text item of width 0 counts only up to its left edge, whatever its
// text: left 100 gives 100.
int TReportBand::rightMost() const
{
    int r = 0;
    for (const auto &i : items_)
        r = std::max(r, i->right());
    return r;
}

TReportSubReport *TReportBand::addSubReport(const QString &subName)
{
    auto *s = new TReportSubReport(this, subName);
    subReports_.emplace_back(s);
    return s;
}

bool TReportImage::loadFromData(const QByteArray &bytes)
{
    QImage img;
    if (bytes.isEmpty() || !img.loadFromData(bytes)) {
        // A failed load also drops the previous picture, so an old logo can't remain in place of
        // the new one.
        picture_ = QImage();
        return false;
    }
    picture_ = img;
    return true;
}

// ------------------------------------------------------------------------------------------ group

TReportGroup::TReportGroup(TReportBody *body, const QString &groupName) : name(groupName), body_(body)
{
    header_.reset(new TReportBand(body, this, TBandType::GroupHeader, groupName + QStringLiteral("Header")));
    footer_.reset(new TReportBand(body, this, TBandType::GroupFooter, groupName + QStringLiteral("Footer")));
    header_->keepWithNext = true;
}

// ------------------------------------------------------------------------------------------- body

TReportBody::TReportBody(TReport *report) : report_(report)
{
    // The bands only store the pointer to this body, which is still under construction; calling
    // their width() here would use the base indent() of 0.
    columnHeader_.reset(new TReportBand(this, nullptr, TBandType::ColumnHeader, QStringLiteral("ColumnHeader")));
    detail_.reset(new TReportBand(this, nullptr, TBandType::Detail, QStringLiteral("Detail")));
    summary_.reset(new TReportBand(this, nullptr, TBandType::Summary, QStringLiteral("Summary")));
    columnHeader_->keepWithNext = true;
}

TReportBody::~TReportBody() = default;

TReportGroup *TReportBody::addGroup(const QString &name, const QString &keyField)
{
    auto *g = new TReportGroup(this, name);
    g->keyField = keyField;
    groups_.emplace_back(g);
    return g;
}

TReportGroup *TReportBody::group(const QString &name) const
{
    for (const auto &g : groups_)
        if (g->name.compare(name, Qt::CaseInsensitive) == 0)
            return g.get();
    return nullptr;
}

// The report is taken from the parent band, so sub-reports at any depth share one report, with its
// font, margins and formatter.
TReportSubReport::TReportSubReport(TReportBand *parent, const QString &subName)
    : TReportBody(parent->report()), name(subName), parent_(parent)
{
    columnHeader()->name = subName + QStringLiteral("ColumnHeader");
    detail()->name = subName + QStringLiteral("Detail");
    summary()->name = subName + QStringLiteral("Summary");
}

// Adds up the chain of parents: left 30 inside a sub-report at left 50 gives 80. A later change of
// left moves the nested ones too.
int TReportSubReport::indent() const
{
    return parent_->body()->indent() + left;
}

// ----------------------------------------------------------------------------------------- report

TReport::TReport() : TReportBody(this)
{
    // These bands have the report itself as body, so their indent is 0 and they span the full
    // content width.
    pageHeader_.reset(new TReportBand(this, nullptr, TBandType::PageHeader, QStringLiteral("PageHeader")));
    title_.reset(new TReportBand(this, nullptr, TBandType::Title, QStringLiteral("Title")));
    pageFooter_.reset(new TReportBand(this, nullptr, TBandType::PageFooter, QStringLiteral("PageFooter")));
    title_->keepWithNext = true;
}

TReport::~TReport() = default;

QSize TReport::pageSize() const
{
    return orientation_ == Portrait ? QSize(ReportA4Width, ReportA4Height)
                                    : QSize(ReportA4Height, ReportA4Width);
}

void TReport::setMargins(double leftMm, double topMm, double rightMm, double bottomMm)
{
    margins_[0] = reportMm(leftMm);
    margins_[1] = reportMm(topMm);
    margins_[2] = reportMm(rightMm);
    margins_[3] = reportMm(bottomMm);
}

int TReport::contentWidth() const
{
    return pageSize().width() - margins_[0] - margins_[2];
}

QString TReport::formatValue(const QVariant &value, const QString &format) const
{
    const TReportFormatter &f = formatter ? formatter : defaultFormatterRef();
    return f(value, format);
}

void TReport::setDefaultFormatter(TReportFormatter formatter)
{
    // An empty function restores the built-in one, which keeps the shared formatter callable
    // without a check in formatValue().
    defaultFormatterRef() = formatter ? std::move(formatter) : TReportFormatter(builtInFormatter);
}

// Returns a copy, which a caller can keep and set again after a temporary change.
TReportFormatter TReport::defaultFormatter()
{
    return defaultFormatterRef();
}
