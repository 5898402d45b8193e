// Lays a TReport out into pages, in two steps. First the rows are walked and every band that
// prints is evaluated into a band instance (its items with their texts, its height); the
// band callbacks run here, in row order. Then the instances are placed on pages: page headers
// and footers, repeated column and group headers, page breaks, kept-together groups; the page
// numbers and the page count are filled in at the end.
#include "report_model.h"

#include <core/formatting.h>
#include <core/variant.h>

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// The row passed to bands and callbacks when no source row applies: bands over an empty source,
// the main body, which has no master, page bands without a master row, and page number callbacks.
const TReportNullRow kNullRow;

// Runs a band's afterPrint with the band's row set for the call.
void runAfterPrint(TReportBand &band, const TReportRow *row, const TReportRow *&slot)
{
    // evaluate() has already cleared the band's row when it returned, so the row is set again here
    // just for this callback. The destructor clears it even when the callback throws, so the band
    // never keeps a pointer to a row that may be gone.
    if (!band.afterPrint)
        return;
    slot = row;
    struct Reset {
        const TReportRow *&s;
        ~Reset() { s = nullptr; }
    } reset{slot};
    band.afterPrint(band);
}

// Fonts are measured on a 600 dpi image: one device for every measurement, fine enough that
// widths scale to the devices the pages are painted on.
constexpr double kMeasureDpi = 600.0;

// Measures text in layout units, 254 to the inch (a tenth of a millimetre), and caches the metrics
// of each font it has met. The 1 x 1 image is never painted on; it just gives the metrics a
// resolution.
class Measurer {
public:
    Measurer() : device_(1, 1, QImage::Format_ARGB32)
    {
        // Qt stores an image's resolution in dots per metre: 600 / 0.0254 rounds to 23622.
        const int dpm = int(std::lround(kMeasureDpi / 0.0254));
        device_.setDotsPerMeterX(dpm);
        device_.setDotsPerMeterY(dpm);
    }

    // Rounds up, so a rectangle of this width holds the whole text: 100 px is 42.33 units and
    // gives 43.
    int textWidth(const TReportFont &font, const QString &text)
    {
        return int(std::ceil(toUnits(entry(font).metrics->horizontalAdvance(text))));
    }
    int lineHeight(const TReportFont &font) { return entry(font).lineHeight; }

    // Breaks a text into lines no wider than `width`: at line breaks (CR, LF or both), then
    // between words; a word wider than a line is broken between characters.
    QStringList wrap(const TReportFont &font, const QString &text, int width)
    {
        // Works in pixels of the measuring device, so the limit is converted once: a width of 254
        // units allows 600 px. An empty text still gives one empty line, so it takes up a line's
        // height.
        QStringList out;
        const QFontMetricsF &fm = *entry(font).metrics;
        const double max = width * kMeasureDpi / 254.0;
        // CR LF stands first in the pattern so that the pair counts as one break, not two.
        static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
        const QStringList paragraphs = text.split(breaks);
        for (const QString &para : paragraphs) {
            // Empty parts are dropped, so runs of blanks between words shrink to one blank and
            // leading blanks disappear. A paragraph without words stays as an empty line.
            const QStringList words = para.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (words.isEmpty()) {
                out << QString();
                continue;
            }
            QString line;
            for (QString word : words) {
                QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
                if (fm.horizontalAdvance(candidate) <= max) {
                    line = candidate;
                    continue;
                }
                if (!line.isEmpty()) {
                    out << line;
                    line.clear();
                }
                // Takes the longest prefix that fits, one character at a time. At least one
                // character is taken per line, so the loop ends even when the width is smaller
                // than a single character.
                while (fm.horizontalAdvance(word) > max && word.size() > 1) {
                    int n = 1;
                    while (n < word.size() && fm.horizontalAdvance(word.left(n + 1)) <= max)
                        ++n;
                    out << word.left(n);
                    word = word.mid(n);
                }
                // What is left of a broken word opens the next line, and the following words may
                // still join it.
                line = word;
            }
            out << line;
        }
        return out;
    }

private:
    struct Entry {
        TReportFont font;
        std::unique_ptr<QFontMetricsF> metrics;
        int lineHeight = 0;
    };
    static double toUnits(double px) { return px * 254.0 / kMeasureDpi; }

    Entry &entry(const TReportFont &font)
    {
        // Consecutive calls tend to use the same font, so the last entry is tried before the
        // linear search.
        if (last_ && last_->font == font)
            return *last_;
        for (auto &e : entries_)
            if (e->font == font) {
                last_ = e.get();
                return *e;
            }
        auto e = std::make_unique<Entry>();
        e->font = font;
        e->metrics = std::make_unique<QFontMetricsF>(font.toQFont(), &device_);
        e->lineHeight = int(std::ceil(toUnits(e->metrics->height())));
        last_ = e.get();
        entries_.push_back(std::move(e));
        return *last_;
    }

    QImage device_;
    // Entries are held by pointer so that last_ and the references entry() returns stay valid
    // while the vector grows.
    std::vector<std::unique_ptr<Entry>> entries_;
    Entry *last_ = nullptr;
};

}  // namespace

// Holds the state of a single layout. run() moves the finished document out and the instance lists
// are never cleared, so each prepare() builds a new object.
class TReportLayout {
public:
    explicit TReportLayout(TReport &report) : report_(report) {}
    TReportDocument run();

private:
    // An item of a band instance, with what must still be filled in once it is known.
    struct Slot {
        // The item's coordinates are relative to the top of its band, with the body's indent
        // already added; place() adds the left margin and the page position.
        TPageItem item;
        const TReportSysData *pageData = nullptr;   // page number or count, known after layout
        bool autoWidth = false;                     // the text sets the width
        bool background = false;                    // the band's background: follows its height
    };
    struct Instance {
        const TReportBand *band = nullptr;
        int height = 0;
        std::vector<Slot> parts;
        bool newPageBefore = false;
        bool keepWithNext = false;
        int keepEnd = -1;                                   // keep [this, keepEnd] on one page
        std::shared_ptr<const std::vector<int>> repeat;     // headers to reprint on a new page
        std::shared_ptr<const TReportRow> masterRow;        // for the page header and footer
    };
    // Running totals of one calculated item. The flag any is set by the first numeric value, which
    // also initialises min and max; Count can grow without it.
    struct Accumulator {
        double sum = 0;
        qint64 count = 0;
        double min = 0, max = 0;
        bool any = false;
    };
    // Points at a group header text that waits for its total. Indexes are used because instances_
    // reallocates while the rows are walked.
    struct HeaderCalc {
        int instance;
        int slot;
        const TReportCalc *calc;
    };
    // State of one group level while a group is open. The key is that of the open group, and -1
    // means no kept instance or no reprinted header.
    struct GroupState {
        QVariant key;
        int keepStart = -1;     // first instance of a kept-together group
        int repeatIndex = -1;   // header instance reprinted on new pages
        std::vector<HeaderCalc> headerCalcs;
    };
    // Everything one pass over a body's source needs. A subreport gets a fresh one for each master
    // row, so its numbering and totals start again each time.
    struct BodyRun {
        TReportBody *body = nullptr;
        int detailNo = 0;
        std::vector<GroupState> groups;
        std::map<const TReportCalc *, Accumulator> acc;
        std::vector<std::vector<const TReportCalc *>> groupCalcs;   // per group: header and footer
        std::vector<const TReportCalc *> bodyCalcs;                 // summary
    };

    // Generation.
    void runBody(TReportBody &body, const TReportRow &master, bool isMaster);
    bool emitBand(TReportBand &band, const TReportRow &row, BodyRun *run);
    bool evaluate(TReportBand &band, const TReportRow &row, BodyRun *run, Instance &out);
    void addText(Instance &out, const TReportTextItem &item, const QString &text, int indent,
                 const TReportSysData *pageData = nullptr);
    int pushInstance(Instance &&inst);
    void pushRepeat(int index);
    void popRepeat(int index);
    QVariant groupKey(const TReportGroup &g, const TReportRow &row) const;
    void accumulate(BodyRun &run, const TReportRow &row);
    QVariant calcValue(const BodyRun &run, const TReportCalc *calc) const;
    QString calcText(const BodyRun &run, const TReportCalc *calc, const TReportRow &row) const;
    void setSingleLine(TPageItem &item, const QString &text, bool autoWidth);
    static bool bandHasData(const TReportBand &band);

    // Pagination.
    void paginate();
    void startPage(const Instance *next);
    void finishPage(bool last);
    void place(const Instance &inst, bool content);
    int pageBandHeight(const TReportBand &band);
    std::pair<Instance, Instance> split(const Instance &inst, int avail);
    void resolvePageData();

    TReport &report_;
    Measurer measure_;
    QDateTime printTime_;
    TReportDocument doc_;

    std::vector<Instance> instances_;
    // Indexes of the headers now in force, outermost first, which is also the order in which
    // startPage() reprints them.
    std::vector<int> repeatStack_;
    // Shared copy of repeatStack_ handed to the instances. It is dropped when the stack changes
    // and rebuilt by the next pushInstance(), so instances between two changes share one vector.
    std::shared_ptr<const std::vector<int>> repeatSnap_;
    // A page break asked for by a group. It waits for the next instance that is really pushed, so
    // it survives a group header that does not print.
    bool pendingNewPage_ = false;
    // Addresses of GroupState::keepStart that receive the index of the next pushed instance. They
    // point into a BodyRun local to runBody(), so closeGroups() must withdraw any that are still
    // waiting.
    std::vector<int *> pendingKeepStarts_;
    // True when the page header or footer can read row data; otherwise no row copies are made for
    // them.
    bool needPageRows_ = false;
    std::shared_ptr<const TReportRow> masterRow_;

    // Pagination state.
    int y_ = 0;
    int bodyBottom_ = 0;
    bool pageOpen_ = false;
    bool pageHasContent_ = false;
    // Row for the page footer: the master row of the last content placed, or of the instance that
    // opened the page.
    std::shared_ptr<const TReportRow> lastMaster_;
    // Where a page number text ended up. Page and item are indexes because both vectors are still
    // growing when the reference is recorded.
    struct PageRef {
        int page;
        size_t item;
        const TReportSysData *data;
        bool autoWidth;
    };
    std::vector<PageRef> pageRefs_;
};

// ----------------------------------------------------------------------------------- generation

bool TReportLayout::bandHasData(const TReportBand &band)
{
    // Tells whether printing the band may read a row: its callbacks can do so, and so can database
    // texts and text callbacks. The answer decides whether rows are copied, so a new kind of item
    // that reads the row has to be added here.
    if (band.beforePrint || band.afterPrint)
        return true;
    for (const auto &i : band.items()) {
        if (i->kind() == TReportItem::Kind::DBText)
            return true;
        if (i->kind() != TReportItem::Kind::Shape && i->kind() != TReportItem::Kind::Image
            && static_cast<const TReportTextItem &>(*i).onGetText)
            return true;
    }
    return false;
}

TReportDocument TReportLayout::run()
{
    // Font metrics need the GUI application object, so this is checked before any measuring
    // starts.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        throw EReportError(QStringLiteral("Reports need a running QGuiApplication"));
    doc_.title = report_.title;
    // Runs before the data source is looked at, so what the callback changes there is still seen
    // by the layout.
    if (report_.beforePrint)
        report_.beforePrint(report_);
    // Taken once, so every date and time item in the document shows the same moment.
    printTime_ = report_.printDateTime.isValid() ? report_.printDateTime : QDateTime::currentDateTime();

    TReportRowSource *src = report_.dataSource();
    if (src)
        src->First();
    const bool empty = !src || src->Eof();
    // The result is then a document with a title and no pages.
    if (empty && !report_.printIfEmpty)
        return std::move(doc_);

    // The page bands are evaluated in paginate(), when the source has moved past its rows. If they
    // can read data, each instance has to carry a copy of its row, beginning with the first row
    // here.
    needPageRows_ = bandHasData(*report_.pageHeader()) || bandHasData(*report_.pageFooter());
    if (needPageRows_ && !empty)
        masterRow_ = std::make_shared<TReportRowSnapshot>(*src);

    emitBand(*report_.titleBand(), empty ? static_cast<const TReportRow &>(kNullRow) : *src, nullptr);
    // The order of these steps is fixed: paginate() needs every instance, since kept groups look
    // ahead, and resolvePageData() needs the final page count.
    runBody(report_, kNullRow, true);
    paginate();
    resolvePageData();
    return std::move(doc_);
}

void TReportLayout::pushRepeat(int index)
{
    repeatStack_.push_back(index);
    repeatSnap_.reset();
}

void TReportLayout::popRepeat(int index)
{
    // Searches by value and does nothing when the index is not on the stack.
    auto it = std::find(repeatStack_.begin(), repeatStack_.end(), index);
    if (it != repeatStack_.end()) {
        repeatStack_.erase(it);
        repeatSnap_.reset();
    }
}

int TReportLayout::pushInstance(Instance &&inst)
{
    // The snapshot is taken before the caller can push this instance as a repeated header. A
    // header therefore does not list itself, and a page that starts with it does not print it
    // twice.
    if (!repeatSnap_)
        repeatSnap_ = std::make_shared<const std::vector<int>>(repeatStack_);
    inst.repeat = repeatSnap_;
    inst.masterRow = masterRow_;
    inst.newPageBefore = inst.newPageBefore || pendingNewPage_;
    pendingNewPage_ = false;
    const int index = int(instances_.size());
    instances_.push_back(std::move(inst));
    // Every group waiting for its first instance begins here. When an outer group's header does
    // not print, the outer and the inner group can share the same start.
    for (int *k : pendingKeepStarts_)
        *k = index;
    pendingKeepStarts_.clear();
    return index;
}

QVariant TReportLayout::groupKey(const TReportGroup &g, const TReportRow &row) const
{
    // An expression takes precedence over the field. With neither, each row gives the same invalid
    // key.
    if (g.keyExpression)
        return g.keyExpression(row);
    if (g.keyField.isEmpty())
        return QVariant();
    return row.value(g.keyField);
}

void TReportLayout::accumulate(BodyRun &run, const TReportRow &row)
{
    // Adds the row to every calculation of the run, whichever group it belongs to. Groups stay
    // apart because runBody() resets a group's calculations when that group opens. For the values
    // 10, null, "abc" and "5", Count gives 3, Sum 15 and Average 7.5.
    for (auto &[calc, a] : run.acc) {
        QVariant v;
        if (calc->expression)
            v = calc->expression(row);
        else if (!calc->fieldName.isEmpty())
            v = row.value(calc->fieldName);
        else if (calc->function == TReportCalc::Count) {
            // Count without an expression or a field counts rows, so no value is looked at.
            ++a.count;
            continue;
        }
        if (VarIsNull(v))
            continue;
        double d = 0;
        // Text is accepted when it parses as a number, so sums also work over text fields.
        const bool ok = VarIsNumeric(v) ? (d = v.toDouble(), true)
                                        : (VarIsStr(v) && TryStrToFloat(v.toString().trimmed(), d));
        if (!ok) {
            // A value that is not a number still counts as present for Count, while the other
            // functions leave it out of both sum and count. That keeps the average a mean of
            // numeric values.
            if (calc->function == TReportCalc::Count)
                ++a.count;
            continue;
        }
        a.sum += d;
        ++a.count;
        a.min = a.any ? std::min(a.min, d) : d;
        a.max = a.any ? std::max(a.max, d) : d;
        a.any = true;
    }
}

QVariant TReportLayout::calcValue(const BodyRun &run, const TReportCalc *calc) const
{
    auto it = run.acc.find(calc);
    // A calculation that was not collected, such as one in a detail band, reads as an empty
    // accumulator: Sum and Count give 0, and the others give a null value.
    const Accumulator a = it == run.acc.end() ? Accumulator() : it->second;
    switch (calc->function) {
    case TReportCalc::Sum:
        return a.sum;
    case TReportCalc::Count:
        return a.count;
    case TReportCalc::Average:
        return a.any ? QVariant(a.sum / double(a.count)) : QVariant();
    case TReportCalc::Min:
        return a.any ? QVariant(a.min) : QVariant();
    case TReportCalc::Max:
        return a.any ? QVariant(a.max) : QVariant();
    }
    return QVariant();
}

QString TReportLayout::calcText(const BodyRun &run, const TReportCalc *calc, const TReportRow &row) const
{
    const QVariant v = calcValue(run, calc);
    return calc->onGetText ? calc->onGetText(v, row) : report_.formatValue(v, calc->displayFormat);
}

void TReportLayout::setSingleLine(TPageItem &item, const QString &text, bool autoWidth)
{
    // Sets the text and everything that depends on its width. It is called again when a group
    // total or page number becomes known, so width and clipping always match the final text.
    item.text = text;
    const int w = measure_.textWidth(item.font, text);
    if (autoWidth)
        item.rect.setWidth(w);
    item.clip = w > item.rect.width();
}

void TReportLayout::addText(Instance &out, const TReportTextItem &item, const QString &text, int indent,
                            const TReportSysData *pageData)
{
    const int lh = measure_.lineHeight(item.font);
    // A width of zero or less means the item is as wide as its text.
    const bool autoWidth = item.width <= 0;
    const int left = item.left + indent;
    int bgSlot = -1;
    // The background goes in first so that it is painted under the text. Its rectangle is set at
    // the end, when the text's size is known; the index is kept because parts may reallocate.
    if (item.color.isValid() && item.color.alpha() > 0) {
        Slot bg;
        bg.item.kind = TPageItem::Rect;
        bg.item.brushColor = item.color;
        bg.item.band = out.band->name;
        bg.item.name = item.name();
        bgSlot = int(out.parts.size());
        out.parts.push_back(bg);
    }
    int bottom;
    // Page numbers never wrap: their text is not known until the pages exist, and by then the
    // band's height can no longer change.
    if (item.wordWrap && !autoWidth && !pageData) {
        const QStringList lines = measure_.wrap(item.font, text, item.width);
        for (int i = 0; i < lines.size(); ++i) {
            Slot s;
            s.item.kind = TPageItem::Text;
            // Each line is a separate part, so split() can divide a long text between lines.
            s.item.rect = QRect(left, item.top + i * lh, item.width, lh);
            s.item.text = lines[i];
            s.item.font = item.font;
            s.item.alignment = item.alignment;
            s.item.band = out.band->name;
            s.item.name = item.name();
            out.parts.push_back(std::move(s));
        }
        // The item grows with its text but never shrinks below its own height: three lines of 45
        // in an item 40 high take 135.
        bottom = item.top + std::max<int>(item.height, int(lines.size()) * lh);
    } else {
        static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
        QString one = text;
        // A single-line item shows line breaks as blanks.
        if (one.contains(QLatin1Char('\n')) || one.contains(QLatin1Char('\r')))
            one = one.split(breaks).join(QLatin1Char(' '));
        Slot s;
        s.item.kind = TPageItem::Text;
        s.item.rect = QRect(left, item.top, std::max(item.width, 0), std::max(item.height, lh));
        s.item.font = item.font;
        s.item.alignment = autoWidth ? Qt::AlignLeft : item.alignment;
        s.item.band = out.band->name;
        s.item.name = item.name();
        s.pageData = pageData;
        s.autoWidth = autoWidth;
        setSingleLine(s.item, one, autoWidth);
        // QRect::bottom() is the last row inside the rectangle, so 1 is added to get the edge: top
        // 10 and height 45 give 54, then 55.
        bottom = s.item.rect.bottom() + 1;
        out.parts.push_back(std::move(s));
    }
    if (bgSlot >= 0)
        out.parts[size_t(bgSlot)].item.rect =
            QRect(left, item.top, autoWidth ? out.parts.back().item.rect.width() : item.width, bottom - item.top);
    out.height = std::max(out.height, bottom);
}

bool TReportLayout::evaluate(TReportBand &band, const TReportRow &row, BodyRun *run, Instance &out)
{
    // Turns a band and a row into positioned parts. Returns false, with nothing added to the
    // instance, when the band is disabled or its beforePrint refuses. Nothing is pushed or placed
    // here, so page bands can use it as well as body bands.
    if (!band.enabled)
        return false;
    // The row is visible through the band while its callbacks run. It is cleared on every exit,
    // since the row may not outlive the call.
    band.row_ = &row;
    struct Reset {
        TReportBand &b;
        ~Reset() { b.row_ = nullptr; }
    } reset{band};
    if (band.beforePrint && !band.beforePrint(band))
        return false;

    out.band = &band;
    // Read after beforePrint, so a height or item changed by the callback takes effect for this
    // row. The height is a minimum that the items below can raise.
    out.height = band.height;
    out.keepWithNext = band.keepWithNext;
    const int indent = band.body()->indent();
    // First in the list, so it lies under all the items. Its rectangle waits for the final height
    // at the end of the method.
    if (band.color.isValid() && band.color.alpha() > 0) {
        Slot bg;
        bg.background = true;
        bg.item.kind = TPageItem::Rect;
        bg.item.brushColor = band.color;
        bg.item.band = band.name;
        out.parts.push_back(bg);
    }

    for (const auto &ptr : band.items()) {
        const TReportItem &it = *ptr;
        if (!it.visible)
            continue;
        switch (it.kind()) {
        case TReportItem::Kind::Label: {
            const auto &l = static_cast<const TReportLabel &>(it);
            addText(out, l, l.onGetText ? l.onGetText(l.caption, row) : l.caption, indent);
            break;
        }
        case TReportItem::Kind::DBText: {
            const auto &d = static_cast<const TReportDBText &>(it);
            QVariant v;
            // An item with its own source reads that source's current row instead of the band's.
            if (!d.fieldName.isEmpty())
                v = d.source ? d.source->value(d.fieldName) : row.value(d.fieldName);
            addText(out, d, d.onGetText ? d.onGetText(v, row) : report_.formatValue(v, d.displayFormat), indent);
            break;
        }
        case TReportItem::Kind::SysData: {
            const auto &s = static_cast<const TReportSysData &>(it);
            QVariant v;
            switch (s.data) {
            case TReportSysData::DateTime: v = printTime_; break;
            case TReportSysData::Date: v = printTime_.date(); break;
            case TReportSysData::Time: v = printTime_.time(); break;
            case TReportSysData::DetailNumber: v = run ? run->detailNo : 0; break;
            case TReportSysData::ReportTitle: v = report_.title; break;
            case TReportSysData::PageNumber:
            case TReportSysData::PageCount:
            case TReportSysData::PageNumberOfCount:
                // Just the prefix is laid out for now. The slot remembers the item, and
                // resolvePageData() replaces the text with prefix and value.
                addText(out, s, s.text, indent, &s);
                continue;
            }
            addText(out, s, s.text + (s.onGetText ? s.onGetText(v, row) : report_.formatValue(v, s.displayFormat)),
                    indent);
            break;
        }
        case TReportItem::Kind::Calc: {
            const auto &c = static_cast<const TReportCalc &>(it);
            // A group header prints before its rows are read, so an empty text takes the place of
            // the total and closeGroups() fills it in.
            if (run && band.type() == TBandType::GroupHeader) {
                // Known when the group ends: filled in then.
                const size_t at = out.parts.size();
                addText(out, c, QString(), indent);
                const auto &groups = band.body()->groups();
                const size_t gi = size_t(std::find_if(groups.begin(), groups.end(),
                                                      [&](const auto &g) { return g.get() == band.group(); })
                                         - groups.begin());
                // addText() may have added a background before the text, so the text part is found
                // by its kind. The instance index is the current size of instances_, because
                // emitBand() pushes this instance next, before its subreports; it is pushed for
                // certain, as it now has parts.
                for (size_t k = at; k < out.parts.size(); ++k)
                    if (out.parts[k].item.kind == TPageItem::Text && gi < run->groups.size())
                        run->groups[gi].headerCalcs.push_back({int(instances_.size()), int(k), &c});
            } else {
                addText(out, c, run ? calcText(*run, &c, row) : QString(), indent);
            }
            break;
        }
        case TReportItem::Kind::Shape: {
            const auto &s = static_cast<const TReportShape &>(it);
            Slot sl;
            sl.item.band = band.name;
            sl.item.name = s.name();
            sl.item.penWidth = s.penWidth;
            sl.item.penColor = s.penColor;
            const int l = s.left + indent;
            if (s.shape == TReportShape::Rectangle) {
                sl.item.kind = TPageItem::Rect;
                sl.item.rect = QRect(l, s.top, s.width, s.height);
                sl.item.brushColor = s.brushColor;
            } else {
                sl.item.kind = TPageItem::Line;
                // Lines run through the middle of the item's box: top 20 and height 10 put a
                // horizontal line at y 25. The box is kept in rect because split() takes the
                // item's top from there.
                if (s.shape == TReportShape::HorizontalLine) {
                    const int y = s.top + s.height / 2;
                    sl.item.line = QLine(l, y, l + s.width, y);
                } else {
                    const int x = l + s.width / 2;
                    sl.item.line = QLine(x, s.top, x, s.top + s.height);
                }
                sl.item.rect = QRect(l, s.top, s.width, s.height);
            }
            out.parts.push_back(std::move(sl));
            out.height = std::max(out.height, s.bottom());
            break;
        }
        case TReportItem::Kind::Image: {
            const auto &im = static_cast<const TReportImage &>(it);
            // An image without a picture leaves no part and does not raise the band's height.
            if (im.isEmpty())
                break;
            const QImage &pic = im.picture();
            QRect r(im.left + indent, im.top, im.width, im.height);
            if (!im.stretch) {
                // Without stretching, the picture keeps its natural size and is limited to the
                // frame, anchored at the top left.
                const int w = reportUnitsFromPixels(pic.width()), h = reportUnitsFromPixels(pic.height());
                r.setSize(QSize(std::min(w, im.width), std::min(h, im.height)));
            } else if (im.keepAspect && pic.width() > 0 && pic.height() > 0) {
                // The picture fills the frame as far as its proportions allow and is centred: 200
                // x 100 px in a frame of 400 x 400 units becomes 400 x 200, placed 100 units down.
                QSize s = QSize(pic.width(), pic.height()).scaled(r.size(), Qt::KeepAspectRatio);
                r = QRect(r.left() + (r.width() - s.width()) / 2, r.top() + (r.height() - s.height()) / 2,
                          s.width(), s.height());
            }
            Slot sl;
            sl.item.kind = TPageItem::Image;
            sl.item.rect = r;
            // A picture larger than its frame is cropped, not scaled. The crop goes back to pixels
            // at 96 per inch, so a width of 254 units keeps 96 px.
            sl.item.image = (!im.stretch && (r.width() < reportUnitsFromPixels(pic.width())
                                             || r.height() < reportUnitsFromPixels(pic.height())))
                                ? pic.copy(0, 0, r.width() * 96 / 254, r.height() * 96 / 254)
                                : pic;
            sl.item.band = band.name;
            sl.item.name = im.name();
            out.parts.push_back(std::move(sl));
            out.height = std::max(out.height, im.bottom());
            break;
        }
        case TReportItem::Kind::CheckBox: {
            const auto &c = static_cast<const TReportCheckBox &>(it);
            const int lh = measure_.lineHeight(c.font);
            // The box is three quarters of the lower of item height and line height, but at least
            // 10 units. With no height and a line of 44 it is 33, centred 5 units below the top.
            const int box = std::max(10, std::min(c.height > 0 ? c.height : lh, lh) * 3 / 4);
            const int l = c.left + indent;
            const int t = c.top + (std::max(c.height, lh) - box) / 2;
            Slot r;
            r.item.kind = TPageItem::Rect;
            r.item.rect = QRect(l, t, box, box);
            r.item.penWidth = 3;
            r.item.band = band.name;
            r.item.name = c.name();
            out.parts.push_back(r);
            if (c.checked) {
                // The mark is the two diagonals of the box. Both copy the box's rectangle, from
                // which split() takes their top.
                Slot a = r, b = r;
                a.item.kind = b.item.kind = TPageItem::Line;
                a.item.line = QLine(l, t, l + box, t + box);
                b.item.line = QLine(l + box, t, l, t + box);
                out.parts.push_back(a);
                out.parts.push_back(b);
            }
            Slot tx;
            tx.item.kind = TPageItem::Text;
            const int gap = box + 15;
            tx.item.rect = QRect(l + gap, c.top, c.width > gap ? c.width - gap : 0, std::max(c.height, lh));
            tx.item.font = c.font;
            tx.item.band = band.name;
            tx.item.name = c.name();
            // The caption starts 15 units after the box. When the item leaves no room for it, the
            // caption takes its own width instead of being cut to nothing.
            tx.autoWidth = c.width <= gap;
            setSingleLine(tx.item, c.caption, tx.autoWidth);
            out.parts.push_back(std::move(tx));
            out.height = std::max(out.height, c.top + std::max(c.height, lh));
            break;
        }
        }
    }
    // Runs after all items, since any of them may have raised the height.
    for (Slot &s : out.parts)
        if (s.background)
            s.item.rect = QRect(indent, 0, band.width(), out.height);
    return true;
}

bool TReportLayout::emitBand(TReportBand &band, const TReportRow &row, BodyRun *run)
{
    // Generates one band and what hangs from it. The result tells whether the band printed, not
    // whether an instance was added: a band without height or parts adds none, yet its afterPrint
    // and subreports still run.
    Instance inst;
    if (!evaluate(band, row, run, inst))
        return false;
    if (inst.height > 0 || !inst.parts.empty())
        pushInstance(std::move(inst));
    runAfterPrint(band, &row, band.row_);
    // Subreports follow the band's own instance, so they appear below it. They run before the
    // caller moves its source, so the master row is still current.
    for (const auto &sub : band.subReports())
        runBody(*sub, row, false);
    return true;
}

void TReportLayout::runBody(TReportBody &body, const TReportRow &master, bool isMaster)
{
    // Bodies other than the report itself arrive here from a band's subreport list, so the cast
    // holds.
    auto *sub = isMaster ? nullptr : static_cast<TReportSubReport *>(&body);
    // Called before the source is opened, so the callback can prepare the detail data for this
    // master row.
    if (sub && sub->onMasterRow)
        sub->onMasterRow(master);
    TReportRowSource *src = body.dataSource();
    if (src)
        src->First();
    const bool empty = !src || src->Eof();
    // The main body goes on even without rows: run() has already decided that an empty report
    // prints.
    if (empty && sub && !sub->printWhenEmpty)
        return;

    BodyRun run;
    run.body = &body;
    const auto &groups = body.groups();
    // Sized once and never resized, because pendingKeepStarts_ holds addresses inside these
    // elements.
    run.groups.resize(groups.size());
    run.groupCalcs.resize(groups.size());
    // Registers a band's calculations with zeroed totals. accumulate() works on what is registered
    // here: group headers, group footers and the summary.
    auto collect = [&](const TReportBand *b, std::vector<const TReportCalc *> &into) {
        for (const auto &i : b->items())
            if (i->kind() == TReportItem::Kind::Calc) {
                into.push_back(static_cast<const TReportCalc *>(i.get()));
                run.acc[into.back()] = Accumulator();
            }
    };
    for (size_t g = 0; g < groups.size(); ++g) {
        collect(groups[g]->header(), run.groupCalcs[g]);
        collect(groups[g]->footer(), run.groupCalcs[g]);
    }
    // Summary calculations are not tied to a group, so nothing resets them and they cover the
    // whole run.
    collect(body.summary(), run.bodyCalcs);

    // Footers and the summary print after the source has moved past their rows: they read a
    // copy of the last row.
    const bool needLast = !groups.empty() || bandHasData(*body.summary())
                          || !body.summary()->subReports().empty();
    std::shared_ptr<const TReportRow> last;

    int headerIndex = -1;
    {
        const size_t before = instances_.size();
        emitBand(*body.columnHeader(), empty ? static_cast<const TReportRow &>(kNullRow) : *src, &run);
        // The column header may print without an instance of its own, and then the next one
        // belongs to a subreport. Comparing the band makes sure that the header itself is
        // repeated.
        if (instances_.size() > before && instances_[before].band == body.columnHeader()) {
            headerIndex = int(before);
            if (body.reprintColumnHeader)
                pushRepeat(headerIndex);
        }
    }

    // Withdraws a group that closes before any instance was pushed for it, so that a later
    // pushInstance() does not write through its address.
    auto forgetPendingKeep = [&](GroupState &st) {
        auto it = std::find(pendingKeepStarts_.begin(), pendingKeepStarts_.end(), &st.keepStart);
        if (it != pendingKeepStarts_.end())
            pendingKeepStarts_.erase(it);
    };
    // Closes the groups from the innermost out to level from, with the last row of the ended
    // groups. The caller must not reset the totals before this, because headers and footers read
    // them here.
    auto closeGroups = [&](size_t from, const TReportRow &row) {
        for (size_t g = groups.size(); g-- > from;) {
            GroupState &st = run.groups[g];
            // The totals are complete now, so the texts left empty in the group's header are
            // filled in. The header's height stays as it was.
            for (const HeaderCalc &hc : st.headerCalcs) {
                Slot &slot = instances_[size_t(hc.instance)].parts[size_t(hc.slot)];
                setSingleLine(slot.item, calcText(run, hc.calc, row), slot.autoWidth);
            }
            st.headerCalcs.clear();
            // The footer is emitted while the group's header is still on the repeat stack, so a
            // footer that starts a new page gets the header above it.
            emitBand(*groups[g]->footer(), row, &run);
            if (st.repeatIndex >= 0)
                popRepeat(st.repeatIndex);
            st.repeatIndex = -1;
            forgetPendingKeep(st);
            const int lastIndex = int(instances_.size()) - 1;
            // Groups that share a first instance keep the longest range: an inner group ending at
            // 5 does not shorten an outer one ending at 9. A group with a single instance needs no
            // range.
            if (st.keepStart >= 0 && lastIndex > st.keepStart)
                instances_[size_t(st.keepStart)].keepEnd =
                    std::max(instances_[size_t(st.keepStart)].keepEnd, lastIndex);
            st.keepStart = -1;
        }
    };

    bool firstRow = true;
    while (src && !src->Eof()) {
        // run() made the copy for the first row. The rows of a subreport are not copied for the
        // page bands, which show the main body's row.
        if (isMaster && needPageRows_ && !firstRow)
            masterRow_ = std::make_shared<TReportRowSnapshot>(*src);
        // Finds the outermost group whose key changed; that group and all deeper ones close and
        // reopen. Going from (A, 1) to (B, 1) gives 0, so the inner group restarts although its
        // key is the same; (A, 1) to (A, 2) gives 1. The first row opens every group.
        size_t changed = groups.size();
        std::vector<QVariant> keys(groups.size());
        for (size_t g = 0; g < groups.size(); ++g) {
            keys[g] = groupKey(*groups[g], *src);
            if (changed == groups.size() && (firstRow || !VarEquals(keys[g], run.groups[g].key)))
                changed = g;
        }
        if (!firstRow && changed < groups.size())
            closeGroups(changed, *last);
        for (size_t g = changed; g < groups.size(); ++g) {
            GroupState &st = run.groups[g];
            TReportGroup &grp = *groups[g];
            st.key = keys[g];
            // Just the reopened groups start from zero; the groups outside them keep adding up.
            for (const TReportCalc *c : run.groupCalcs[g])
                run.acc[c] = Accumulator();
            if (grp.startNewPage)
                pendingNewPage_ = true;
            st.keepStart = -1;
            // The header may not print, so the start is left open and becomes the first instance
            // that is really pushed.
            if (grp.keepTogether)
                pendingKeepStarts_.push_back(&st.keepStart);
            const size_t before = instances_.size();
            emitBand(*grp.header(), *src, &run);
            if (grp.reprintHeader && instances_.size() > before && instances_[before].band == grp.header()) {
                st.repeatIndex = int(before);
                pushRepeat(st.repeatIndex);
            }
        }
        // Numbers the source rows from 1 through the whole run. It does not restart with a group,
        // and a row whose detail band is refused still uses a number.
        ++run.detailNo;
        // Rows whose detail band did not print are left out of all totals. A detail band that
        // prints without height still counts.
        if (emitBand(*body.detail(), *src, &run))
            accumulate(run, *src);
        firstRow = false;
        // Copied before Next(), because whether this was the last row of a group is not known
        // until the next row has been read.
        if (needLast)
            last = std::make_shared<TReportRowSnapshot>(*src);
        src->Next();
    }
    // Closes every group still open at the end; without any rows none was opened.
    if (!firstRow)
        closeGroups(0, *last);
    emitBand(*body.summary(), last ? *last : static_cast<const TReportRow &>(kNullRow), &run);
    // Removed after the summary, so a summary that moves to a new page still has the column header
    // above it.
    if (headerIndex >= 0)
        popRepeat(headerIndex);
}

// ----------------------------------------------------------------------------------- pagination

int TReportLayout::pageBandHeight(const TReportBand &band)
{
    // What the band will take when printed: at least a line of text for each text item.
    if (!band.enabled)
        return 0;
    // Works from the band's definition without running its callbacks, so the space can be reserved
    // before the band is evaluated.
    int h = band.height;
    for (const auto &i : band.items()) {
        int bottom = i->bottom();
        if (i->kind() != TReportItem::Kind::Shape && i->kind() != TReportItem::Kind::Image)
            bottom = i->top + std::max(i->height, measure_.lineHeight(static_cast<const TReportTextItem &>(*i).font));
        h = std::max(h, bottom);
    }
    return h;
}

void TReportLayout::place(const Instance &inst, bool content)
{
    // Copies an instance onto the current page at y_ and moves y_ down. The instance stays
    // unchanged, which is what lets repeated headers be placed many times.
    TReportPage &page = doc_.pages.back();
    const int dx = report_.leftMargin();
    for (const Slot &s : inst.parts) {
        TPageItem item = s.item;
        item.rect.translate(dx, y_);
        if (item.kind == TPageItem::Line)
            item.line.translate(dx, y_);
        // Recorded before the item is added, so the current size is the index the item will get.
        if (s.pageData)
            pageRefs_.push_back({int(doc_.pages.size()) - 1, page.items.size(), s.pageData, s.autoWidth});
        page.items.push_back(std::move(item));
    }
    y_ += inst.height;
    // Page bands and repeated headers pass false: they neither count as content nor change the row
    // used by the page footer.
    if (content) {
        pageHasContent_ = true;
        lastMaster_ = inst.masterRow;
    }
}

void TReportLayout::startPage(const Instance *next)
{
    // Opens a page for the instance that will come first on it, which supplies the row for the
    // page header and the headers to repeat. The previous page gets its footer first, while
    // lastMaster_ still belongs to it.
    if (pageOpen_)
        finishPage(false);
    TReportPage page;
    page.number = int(doc_.pages.size()) + 1;
    page.size = report_.pageSize();
    doc_.pages.push_back(std::move(page));
    pageOpen_ = true;
    pageHasContent_ = false;
    y_ = report_.topMargin();
    // The lowest y the body may reach. A page 2970 high with a bottom margin of 100 and a footer
    // of 60 gives 2810.
    bodyBottom_ = report_.pageSize().height() - report_.bottomMargin() - pageBandHeight(*report_.pageFooter());

    std::shared_ptr<const TReportRow> row = next ? next->masterRow : nullptr;
    if (row)
        lastMaster_ = row;
    if (doc_.pages.size() > 1 || report_.printFirstPageHeader) {
        TReportBand &ph = *report_.pageHeader();
        Instance inst;
        if (evaluate(ph, row ? *row : static_cast<const TReportRow &>(kNullRow), nullptr, inst)) {
            place(inst, false);
            runAfterPrint(ph, row ? row.get() : &kNullRow, ph.row_);
        }
    }
    if (next && next->repeat)
        for (int r : *next->repeat)
            place(instances_[size_t(r)], false);
}

void TReportLayout::finishPage(bool last)
{
    if (!pageOpen_)
        return;
    // Cleared before the early returns, so the page counts as closed even when no footer prints.
    pageOpen_ = false;
    if (last && !report_.printLastPageFooter)
        return;
    TReportBand &pf = *report_.pageFooter();
    Instance inst;
    const TReportRow &row = lastMaster_ ? *lastMaster_ : static_cast<const TReportRow &>(kNullRow);
    if (!evaluate(pf, row, nullptr, inst))
        return;
    // The footer stands on the bottom margin whatever the body used. startPage() sets y_ again for
    // the next page.
    y_ = report_.pageSize().height() - report_.bottomMargin() - inst.height;
    place(inst, false);
    runAfterPrint(pf, &row, pf.row_);
}

std::pair<TReportLayout::Instance, TReportLayout::Instance> TReportLayout::split(const Instance &inst, int avail)
{
    // Divides an instance at avail units below its top, without cutting any item but the
    // background. With three lines of 45 and 100 available, the first two stay, the third moves up
    // by 90 to the top of the tail, and the tail is 45 high. The halves carry no break or keep
    // settings, as paginate() has already applied them.
    Instance a, b;
    a.band = b.band = inst.band;
    a.repeat = b.repeat = inst.repeat;
    a.masterRow = b.masterRow = inst.masterRow;
    std::vector<const Slot *> rest;
    for (const Slot &s : inst.parts) {
        if (s.background)
            continue;
        const int bottom = s.item.kind == TPageItem::Line ? std::max(s.item.line.y1(), s.item.line.y2())
                                                          : s.item.rect.bottom() + 1;
        if (bottom <= avail)
            a.parts.push_back(s);
        else
            rest.push_back(&s);
    }
    // With no items left over, just the blank height is divided, and the tail is the part below
    // the cut. Otherwise the tail starts at its highest item.
    int shift = avail;
    if (!rest.empty()) {
        shift = std::numeric_limits<int>::max();
        for (const Slot *s : rest)
            shift = std::min(shift, s->item.rect.top());
    }
    // The top-most items already start at the top, so another page would not help them; they go
    // into the head even though they pass the limit. If instead the highest item starts lower
    // down, the head stays empty and the tail moves up.
    if (a.parts.empty() && !rest.empty() && shift <= 0) {
        // Nothing fits: print the top-most items anyway rather than loop for ever.
        std::vector<const Slot *> keep;
        for (const Slot *s : rest)
            (s->item.rect.top() == shift ? a.parts.push_back(*s) : keep.push_back(s));
        rest.swap(keep);
        shift = std::numeric_limits<int>::max();
        for (const Slot *s : rest)
            shift = std::min(shift, s->item.rect.top());
        // All the items are printed, so no height is left for a tail.
        if (rest.empty())
            shift = inst.height;
    }
    // A shift of at least 1 makes the tail lower than the instance, which keeps the loop in
    // paginate() moving forward.
    shift = std::max(shift, 1);
    for (const Slot *s : rest) {
        Slot m = *s;
        m.item.rect.translate(0, -shift);
        if (m.item.kind == TPageItem::Line)
            m.item.line.translate(0, -shift);
        b.parts.push_back(std::move(m));
    }
    a.height = std::min(avail, inst.height);
    // Items forced into the head may reach below the limit, so the head grows to hold them.
    for (const Slot &s : a.parts)
        a.height = std::max(a.height, s.item.rect.bottom() + 1);
    b.height = std::max(0, inst.height - shift);
    // Each half gets the background at its own height, at the front so that it stays under the
    // items. A tail without items gets none.
    for (const Slot &s : inst.parts)
        if (s.background) {
            Slot sa = s, sb = s;
            sa.item.rect.setHeight(a.height);
            sb.item.rect.setHeight(b.height);
            a.parts.insert(a.parts.begin(), sa);
            if (!b.parts.empty())
                b.parts.insert(b.parts.begin(), sb);
        }
    return {std::move(a), std::move(b)};
}

void TReportLayout::paginate()
{
    const int top = report_.topMargin();
    const int headerH = pageBandHeight(*report_.pageHeader());
    // The room an instance would find on a fresh page, below the page header and the headers
    // repeated for it. It reads bodyBottom_, so a page must have been started first.
    auto capacity = [&](const Instance &inst) {
        int h = top + headerH;
        if (inst.repeat)
            for (int r : *inst.repeat)
                h += instances_[size_t(r)].height;
        return bodyBottom_ - h;
    };
    // Titles and column headers do not count as content, so a first group that asks for a new page
    // does not leave them alone on a page.
    auto isContent = [](const Instance &inst) {
        const TBandType t = inst.band->type();
        return t != TBandType::Title && t != TBandType::ColumnHeader;
    };

    // A page is opened even when there are no instances, so an empty report that is allowed to
    // print still shows its page header and footer.
    startPage(instances_.empty() ? nullptr : &instances_[0]);
    const size_t n = instances_.size();
    Instance rest;
    for (size_t i = 0; i < n; ++i) {
        const Instance *inst = &instances_[i];
        // Without content on the page the break is already satisfied, and obeying it would leave a
        // blank page.
        if (inst->newPageBefore && pageHasContent_)
            startPage(inst);
        // On a page without content, moving on would gain no room, so the instance goes straight
        // to splitting.
        if (pageHasContent_) {
            int need = inst->height;
            if (inst->keepEnd > int(i)) {
                // A kept group needs its whole range, the first instance included.
                need = 0;
                for (size_t k = i; k <= size_t(inst->keepEnd); ++k)
                    need += instances_[k].height;
            } else if (inst->keepWithNext) {
                // Follows the chain up to and including the first band that is not tied to the
                // next: bands of 50 and 40 tied to a detail of 60 need 150.
                for (size_t k = i + 1; k < n; ++k) {
                    need += instances_[k].height;
                    if (!instances_[k].keepWithNext)
                        break;
                }
            }
            // The kept range moves as a whole only if it fits on a fresh page. A longer one starts
            // where it is and breaks where it must, and then just the band's own height decides.
            if (y_ + need > bodyBottom_ && need <= capacity(*inst))
                startPage(inst);
            else if (y_ + inst->height > bodyBottom_)
                startPage(inst);
        }
        const bool content = isContent(*inst);
        while (y_ + inst->height > bodyBottom_) {
            // Taller than what is left of an empty page: split it over pages.
            auto [head, tail] = split(*inst, bodyBottom_ - y_);
            place(head, content);
            // The tail takes the place of the instance and is split again if it is still too high.
            // It carries the same repeated headers and master row, so each following page opens
            // like the first.
            rest = std::move(tail);
            inst = &rest;
            // Nothing is left to print, so no further page is opened, and the check after the loop
            // skips the empty tail.
            if (rest.parts.empty() && rest.height <= 0)
                break;
            startPage(inst);
        }
        if (inst->height > 0 || !inst->parts.empty())
            place(*inst, content);
    }
    finishPage(true);
}

void TReportLayout::resolvePageData()
{
    // Runs after the last page is closed, when the count is final. The callbacks get kNullRow,
    // since these texts belong to no source row.
    const int count = doc_.pageCount();
    for (const PageRef &r : pageRefs_) {
        TPageItem &item = doc_.pages[size_t(r.page)].items[r.item];
        const int number = doc_.pages[size_t(r.page)].number;
        const TReportSysData &s = *r.data;
        QString value;
        switch (s.data) {
        case TReportSysData::PageNumber:
            value = s.onGetText ? s.onGetText(number, kNullRow) : report_.formatValue(number, s.displayFormat);
            break;
        case TReportSysData::PageCount:
            value = s.onGetText ? s.onGetText(count, kNullRow) : report_.formatValue(count, s.displayFormat);
            break;
        default:
            // The format takes the page as %1 and the count as %2: page 3 of 12 gives "3 de 12"
            // when no format is set.
            value = (s.displayFormat.isEmpty() ? QStringLiteral("%1 de %2") : s.displayFormat)
                        .arg(number)
                        .arg(count);
            break;
        }
        // Replaces the prefix laid out earlier by prefix and value, and measures again because the
        // text is now longer.
        setSingleLine(item, s.text + value, r.autoWidth);
    }
}

TReportDocument TReport::prepare()
{
    // Each call lays the report out anew from the first row, so data or settings changed since the
    // last call are picked up.
    TReportLayout layout(*this);
    return layout.run();
}
