/*
 * Collects the cells of one worksheet in memory and turns them into BIFF8 records when the file is
 * closed. The do... methods fill ordered maps and tables: a cell keeps an XF index from xfFor()
 * and, for text, an index from stringIndex(). workbookStream() writes the workbook globals first
 * and the worksheet after them, and doClose() wraps the result with BuildCompoundFile() and saves
 * it. Fonts, XFs and strings are referred to by position, so they must be written in the order in
 * which the indexes were given out. The helpers at the top encode little-endian fields and whole
 * records.
 */
#include "biffworkbook.h"

#include "compoundfile.h"

#include <core/exceptions.h>

#include <QSaveFile>
#include <QtEndian>

#include <cstring>

namespace {

// Record types.
enum : quint16 {
    rtBOF = 0x0809,
    rtEOF = 0x000A,
    rtInterfaceHdr = 0x00E1,
    rtMms = 0x00C1,
    rtInterfaceEnd = 0x00E2,
    rtWriteAccess = 0x005C,
    rtCodePage = 0x0042,
    rtDsf = 0x0161,
    rtTabId = 0x013D,
    rtFnGroupCount = 0x009C,
    rtWinProtect = 0x0019,
    rtProtect = 0x0012,
    rtPassword = 0x0013,
    rtProt4Rev = 0x01AF,
    rtProt4RevPass = 0x01BC,
    rtWindow1 = 0x003D,
    rtBackup = 0x0040,
    rtHideObj = 0x008D,
    rtDate1904 = 0x0022,
    rtCalcPrecision = 0x000E,
    rtRefreshAll = 0x01B7,
    rtBookBool = 0x00DA,
    rtFont = 0x0031,
    rtFormat = 0x041E,
    rtXF = 0x00E0,
    rtStyle = 0x0293,
    rtBoundSheet = 0x0085,
    rtCountry = 0x008C,
    rtSST = 0x00FC,
    rtContinue = 0x003C,
    rtExtSST = 0x00FF,
    rtCalcMode = 0x000D,
    rtCalcCount = 0x000C,
    rtRefMode = 0x000F,
    rtIteration = 0x0011,
    rtDelta = 0x0010,
    rtSaveRecalc = 0x005F,
    rtPrintRowCol = 0x002A,
    rtPrintGrid = 0x002B,
    rtGridSet = 0x0082,
    rtGuts = 0x0080,
    rtDefaultRowHeight = 0x0225,
    rtWsBool = 0x0081,
    rtDefColWidth = 0x0055,
    rtColInfo = 0x007D,
    rtDimensions = 0x0200,
    rtRow = 0x0208,
    rtLabelSst = 0x00FD,
    rtNumber = 0x0203,
    rtBlank = 0x0201,
    rtWindow2 = 0x023E,
};

constexpr int MaxRecordData = 8224;   // longer data goes on in CONTINUE records
// Numbers below 164 belong to the built-in formats. xfFor() and the FORMAT records both add the
// position in numberFormats_ to this base, so the two must stay in step.
constexpr quint16 FirstCustomFormat = 164;
// XFs 0 to 14 are the style XFs that workbookStream() writes first. This value and FirstCustomXf
// hold only while exactly 15 of them precede the default cell format.
constexpr quint16 DefaultCellXf = 15;
constexpr quint16 FirstCustomXf = 16;
constexpr quint16 BoldFont = 5;       // font index 4 is never used, so the fifth font is 5
constexpr int RowBlock = 32;

// Builds a record body by chained calls; the result is taken from b. The width of each field is
// chosen by the method name, so a wider value must be narrowed by the caller.
class Bytes {
public:
    Bytes &u8(quint8 v) { b.append(char(v)); return *this; }
    Bytes &u16(quint16 v) { char t[2]; qToLittleEndian(v, t); b.append(t, 2); return *this; }
    Bytes &u32(quint32 v) { char t[4]; qToLittleEndian(v, t); b.append(t, 4); return *this; }
    // Writes the IEEE 754 bits of the number. They are copied with memcpy because reading a double
    // through an integer pointer is undefined behaviour.
    Bytes &f64(double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, 8);
        char t[8];
        qToLittleEndian(bits, t);
        b.append(t, 8);
        return *this;
    }
    Bytes &raw(const QByteArray &d) { b.append(d); return *this; }
    QByteArray b;
};

// An empty string counts as Latin-1, so it gets flag 0.
bool fitsLatin1(const QString &s)
{
    for (QChar c : s)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}

// The characters of a string in BIFF8's two encodings: one byte each when every character is
// Latin-1 (flag 0), else UTF-16LE (flag 1).
QByteArray chars(const QString &s, bool compressed)
{
    QByteArray out;
    if (compressed) {
        out.reserve(s.size());
        for (QChar c : s)
            out.append(char(c.unicode()));
    } else {
        // Two bytes for each UTF-16 unit; a character outside the BMP is a surrogate pair and
        // takes four.
        out.resize(s.size() * 2);
        for (int i = 0; i < s.size(); ++i)
            qToLittleEndian(quint16(s.at(i).unicode()), out.data() + i * 2);
    }
    return out;
}

// XLUnicodeString: 16-bit count, flags, characters.
QByteArray unicodeString(const QString &s)
{
    // The count is in UTF-16 units, not bytes. "Ação" is all Latin-1, so it takes 3 + 4 = 7 bytes;
    // one "€" (U+20AC) in a text switches the whole text to two bytes per unit.
    const bool c = fitsLatin1(s);
    return Bytes().u16(quint16(s.size())).u8(c ? 0 : 1).raw(chars(s, c)).b;
}

// ShortXLUnicodeString: 8-bit count, flags, characters.
QByteArray shortUnicodeString(const QString &s)
{
    // The count has to fit in one byte, so a longer text is cut at 255 units before the encoding
    // is chosen.
    const QString t = s.left(255);
    const bool c = fitsLatin1(t);
    return Bytes().u8(quint8(t.size())).u8(c ? 0 : 1).raw(chars(t, c)).b;
}

// Appends records one after the other, each with a 4-byte header: type, then body length. The
// length is a 16-bit field and rec() does not split, so a body that may pass MaxRecordData has to
// be divided by the caller, as the shared string table is.
class Stream {
public:
    void rec(quint16 type, const QByteArray &body)
    {
        char h[4];
        qToLittleEndian(type, h);
        qToLittleEndian(quint16(body.size()), h + 2);
        data.append(h, 4);
        data.append(body);
    }
    // Offset at which the header of the next record will start; the sheet position and the EXTSST
    // entries are derived from it.
    int pos() const { return int(data.size()); }
    QByteArray data;
};

// The kind is 0x0005 for the workbook globals and 0x0010 for the worksheet, the two parts that
// each open with BOF and close with EOF.
QByteArray bof(quint16 kind)
{
    // BIFF8, build 3515 of 1996 as Excel 97 writes; no history flags; lowest version 6.
    return Bytes().u16(0x0600).u16(kind).u16(0x0DBB).u16(0x07CC).u32(0).u32(0x00000006).b;
}

QByteArray font(bool bold)
{
    return Bytes()
        .u16(200)                 // 10 points, in twips
        .u16(bold ? 0x0001 : 0)   // the old bold flag, which readers still look at
        .u16(0x7FFF)              // automatic colour
        .u16(bold ? 700 : 400)    // weight
        .u16(0)                   // no super/subscript
        .u8(0)                    // no underline
        .u8(0)                    // family
        .u8(0)                    // character set
        .u8(0)
        .raw(shortUnicodeString(QStringLiteral("Arial")))
        .b;
}

QByteArray xf(quint16 fontIndex, quint16 formatIndex, bool style)
{
    // Style XFs are locked, flagged as styles, without parent (0xFFF); cell XFs are locked and
    // descend from the Normal style (XF 0).
    const quint16 prot = style ? quint16(0xFFF5) : quint16(0x0001);
    const quint8 used = style ? 0xF4 : 0xFC;
    return Bytes()
        .u16(fontIndex)
        .u16(formatIndex)
        .u16(prot)
        .u8(0x20)      // general horizontal alignment, bottom vertical alignment
        .u8(0)         // no rotation
        .u8(0)         // no indent
        .u8(used)
        .u32(0)        // no borders
        .u32(0)
        .u16(0x20C0)   // pattern colours: window text and window background
        .b;
}

}  // namespace

TBiffWorkbook::TBiffWorkbook(const QString &fileName, const QString &sheetName)
    : TSpreadsheetWriter(Kind::Xls, fileName, sheetName)
{
}

TBiffWorkbook::~TBiffWorkbook() = default;

// Returns the XF index for a format, creating the XF on first use. With empty tables, a plain
// "0.00" gets format 164 and XF 16; the same pattern in bold reuses format 164 but gets XF 17.
quint16 TBiffWorkbook::xfFor(const TCellFormat &format)
{
    if (format.numberFormat.isEmpty() && !format.bold)
        return DefaultCellXf;
    // The prefix keeps the bold and plain variants of one pattern apart, and also bold without a
    // pattern from the default.
    const QString key = (format.bold ? QStringLiteral("B|") : QStringLiteral("-|")) + format.numberFormat;
    auto it = xfIndex_.constFind(key);
    if (it != xfIndex_.constEnd())
        return it.value();
    quint16 fmt = 0;   // General
    if (!format.numberFormat.isEmpty()) {
        int i = numberFormats_.indexOf(format.numberFormat);
        if (i < 0) {
            // The limit applies to new patterns only; one already listed is still found. The
            // exception comes before any table is changed.
            if (numberFormats_.size() >= 200)
                throw Exception(QStringLiteral("A planilha XLS comporta no máximo 200 formatos numéricos."));
            numberFormats_.append(format.numberFormat);
            i = int(numberFormats_.size()) - 1;
        }
        fmt = quint16(FirstCustomFormat + i);
    }
    // The format holds about 4000 XFs; far more than two fonts times 200 formats.
    const quint16 index = quint16(FirstCustomXf + xfs_.size());
    // The index was computed from the size before this append, so it is the position of the new
    // entry. workbookStream() writes xfs_ in this order; removing or reordering entries would
    // change the look of cells already stored.
    xfs_.append({fmt, format.bold});
    xfIndex_.insert(key, index);
    return index;
}

// Gives equal texts one shared entry. The index is the position in strings_, which is also the
// order of the shared string table, so entries must never move. A text whose cell is later
// overwritten stays in the table.
int TBiffWorkbook::stringIndex(const QString &text)
{
    auto it = stringIndex_.constFind(text);
    if (it != stringIndex_.constEnd())
        return it.value();
    const int i = int(strings_.size());
    strings_.append(text);
    stringIndex_.insert(text, i);
    return i;
}

void TBiffWorkbook::doSetColumnWidth(int col, double characters)
{
    // The caller limits the width to 0 to 255 characters, so the largest product, 255 * 256 =
    // 65280, still fits in 16 bits. A width of 8.43 is stored as 2158. Setting a column again
    // replaces its width.
    columnWidths_[col] = quint16(qRound(characters * 256));
}

void TBiffWorkbook::doWriteString(int row, int col, const QString &text, const TCellFormat &format)
{
    // An empty text is no shared string: Excel keeps such a cell as a blank.
    if (text.isEmpty()) {
        doWriteBlank(row, col, format);
        return;
    }
    Cell c;
    c.type = CellType::String;
    // Looked up before the text is added: if the format limit throws, neither the string table nor
    // the cell map has changed.
    c.xf = xfFor(format);
    c.sst = stringIndex(text);
    cells_[{row, col}] = c;
}

void TBiffWorkbook::doWriteNumber(int row, int col, double value, const TCellFormat &format)
{
    Cell c;
    c.type = CellType::Number;
    c.xf = xfFor(format);
    c.number = value;
    // Writing to the same cell again replaces its content, type and format.
    cells_[{row, col}] = c;
}

void TBiffWorkbook::doWriteBlank(int row, int col, const TCellFormat &format)
{
    Cell c;
    c.type = CellType::Blank;
    c.xf = xfFor(format);
    cells_[{row, col}] = c;
}

// Builds the whole stream from the collected data without changing it, so it can be called before
// closing and more than once. The order of the records is part of the format, and several offsets
// depend on what was already written.
QByteArray TBiffWorkbook::workbookStream() const
{
    Stream s;

    // ---- Workbook globals.
    s.rec(rtBOF, bof(0x0005));
    s.rec(rtInterfaceHdr, Bytes().u16(1200).b);
    s.rec(rtMms, Bytes().u16(0).b);
    s.rec(rtInterfaceEnd, {});
    {
        QByteArray wa = unicodeString(QStringLiteral("MIRVO"));
        // The record has a fixed length of 112 bytes. The encoded name takes 3 + 5 = 8 of them and
        // 104 spaces fill the rest; a longer name must stay within 112 with its header.
        wa.append(QByteArray(112 - wa.size(), ' '));
        s.rec(rtWriteAccess, wa);
    }
    s.rec(rtCodePage, Bytes().u16(1200).b);   // UTF-16: the texts say how they are stored
    s.rec(rtDsf, Bytes().u16(0).b);
    s.rec(rtTabId, Bytes().u16(1).b);
    s.rec(rtFnGroupCount, Bytes().u16(14).b);
    s.rec(rtWinProtect, Bytes().u16(0).b);
    s.rec(rtProtect, Bytes().u16(0).b);
    s.rec(rtPassword, Bytes().u16(0).b);
    s.rec(rtProt4Rev, Bytes().u16(0).b);
    s.rec(rtProt4RevPass, Bytes().u16(0).b);
    s.rec(rtWindow1, Bytes()
                         .u16(0x0168).u16(0x001E)   // position, twips
                         .u16(0x4000).u16(0x2000)   // size, twips
                         .u16(0x0038)               // horizontal and vertical scroll bars, tabs
                         .u16(0)                    // selected sheet
                         .u16(0)                    // first tab shown
                         .u16(1)                    // one sheet selected
                         .u16(0x0258)               // tab bar width ratio
                         .b);
    s.rec(rtBackup, Bytes().u16(0).b);
    s.rec(rtHideObj, Bytes().u16(0).b);
    s.rec(rtDate1904, Bytes().u16(0).b);          // dates count from 1900
    s.rec(rtCalcPrecision, Bytes().u16(1).b);
    s.rec(rtRefreshAll, Bytes().u16(0).b);
    s.rec(rtBookBool, Bytes().u16(0).b);
    // Fonts are numbered by their order here: the four plain ones are 0 to 3 and, with 4 skipped,
    // the next is BoldFont. Another font placed before the bold one would shift it.
    for (int i = 0; i < 4; ++i)
        s.rec(rtFont, font(false));
    s.rec(rtFont, font(true));                    // index 5
    // Unlike fonts and XFs, a FORMAT record carries its own number, the same sum that xfFor()
    // stores in the XF.
    for (int i = 0; i < numberFormats_.size(); ++i)
        s.rec(rtFormat, Bytes().u16(quint16(FirstCustomFormat + i)).raw(unicodeString(numberFormats_.at(i))).b);
    s.rec(rtXF, xf(0, 0, true));                  // Normal style
    // These 14 and the Normal style make 15 style XFs, numbers 0 to 14. The next record is
    // therefore XF 15, and the entries of xfs_ start at 16.
    for (int i = 1; i < 15; ++i)
        s.rec(rtXF, xf(i < 5 ? 1 : 0, 0, true));
    s.rec(rtXF, xf(0, 0, false));                 // default cell format (15)
    for (const auto &[fmt, bold] : xfs_)
        s.rec(rtXF, xf(bold ? BoldFont : 0, fmt, false));
    s.rec(rtStyle, Bytes().u16(0x8000).u8(0).u8(0xFF).b);   // built-in Normal on XF 0
    // The sheet's offset is not known yet. The record is written with 0 and its place remembered,
    // to be filled in once the globals are complete.
    const int boundSheetAt = s.pos();
    s.rec(rtBoundSheet, Bytes().u32(0).u8(0).u8(0).raw(shortUnicodeString(sheetName())).b);
    s.rec(rtCountry, Bytes().u16(55).u16(55).b);

    // Shared string table, split over CONTINUE records. A string's header never splits; when
    // its characters do, the continuation starts with the flags byte again. Every eighth (or
    // more) string is indexed in EXTSST by its position in the stream and in its record.
    quint32 totalRefs = 0;
    // The table header holds both the number of text cells and the number of distinct strings.
    // Three cells with "A", "A" and "B" give 3 and 2.
    for (const auto &kv : cells_)
        if (kv.second.type == CellType::String)
            ++totalRefs;
    // The bucket grows so that there are at most 128 entries: up to 1024 strings it stays 8, while
    // 2000 strings give 2127 / 128 = 16 and so 125 entries. EXTSST then has at most 2 + 128 * 8 =
    // 1026 bytes and fits in one record.
    const int bucketSize = std::max<int>(8, int((strings_.size() + 127) / 128));
    QList<std::pair<quint32, quint16>> buckets;
    {
        QByteArray cur = Bytes().u32(totalRefs).u32(quint32(strings_.size())).b;
        quint16 curType = rtSST;
        // Writes what has been gathered and starts an empty body. The first record is the SST,
        // those after it are CONTINUE.
        auto flush = [&]() {
            s.rec(curType, cur);
            cur.clear();
            curType = rtContinue;
        };
        for (int i = 0; i < strings_.size(); ++i) {
            const QString &str = strings_.at(i);
            const bool compressed = fitsLatin1(str);
            const int unit = compressed ? 1 : 2;
            // A string starts here only if its 3 header bytes and at least one character fit,
            // which keeps the header in one piece.
            if (cur.size() + 3 + unit > MaxRecordData)
                flush();
            // Must come after the flush above, which changes both positions. The current body is
            // not in the stream yet, so the string will lie at s.pos() plus the 4 header bytes
            // plus what is already gathered. The first string has record offset 4 + 8 = 12.
            if (i % bucketSize == 0)
                buckets.append({quint32(s.pos() + 4 + cur.size()), quint16(4 + cur.size())});
            cur.append(Bytes().u16(quint16(str.size())).u8(compressed ? 0 : 1).b);
            const QByteArray body = chars(str, compressed);
            int done = 0;
            while (done < body.size()) {
                // Rounded down to whole characters, so that a two-byte one is not torn apart: with
                // 8219 bytes used, 5 are free and 4 are taken. A first string of 10000 Latin-1
                // characters puts 8213 in the SST record and 1787, after a flags byte, in a
                // CONTINUE.
                int room = (MaxRecordData - int(cur.size())) / unit * unit;
                if (room == 0) {
                    flush();
                    cur.append(char(compressed ? 0 : 1));
                    continue;
                }
                const int take = std::min(room, int(body.size()) - done);
                cur.append(body.constData() + done, take);
                done += take;
            }
        }
        // Writes the last part. Without any strings it still writes an SST with just the two zero
        // counts.
        flush();
    }
    {
        Bytes ext;
        ext.u16(quint16(bucketSize));
        for (const auto &[streamPos, recordOffset] : buckets)
            ext.u32(streamPos).u16(recordOffset).u16(0);
        s.rec(rtExtSST, ext.b);
    }
    s.rec(rtEOF, {});

    // ---- The worksheet.
    const quint32 sheetAt = quint32(s.pos());
    // Fills in the sheet offset left open in BOUNDSHEET; it is the first field of the body, hence
    // the 4 bytes past the record header.
    qToLittleEndian(sheetAt, s.data.data() + boundSheetAt + 4);

    // With these start values an empty sheet gets the range 0 to 0, as DIMENSIONS stores the last
    // row and column plus one.
    int firstRow = 0, lastRow = -1, firstCol = 0, lastCol = -1;
    if (!cells_.empty()) {
        firstRow = cells_.begin()->first.first;
        lastRow = cells_.rbegin()->first.first;
        // One past the highest XLS column, so the first cell replaces it. The map sorts by row
        // first: its ends give the rows, but the columns need a pass over all cells.
        firstCol = 256;
        for (const auto &kv : cells_) {
            firstCol = std::min(firstCol, kv.first.second);
            lastCol = std::max(lastCol, kv.first.second);
        }
    } else {
        firstCol = 0;
    }

    s.rec(rtBOF, bof(0x0010));
    s.rec(rtCalcMode, Bytes().u16(1).b);
    s.rec(rtCalcCount, Bytes().u16(100).b);
    s.rec(rtRefMode, Bytes().u16(1).b);
    s.rec(rtIteration, Bytes().u16(0).b);
    s.rec(rtDelta, Bytes().f64(0.001).b);
    s.rec(rtSaveRecalc, Bytes().u16(1).b);
    s.rec(rtPrintRowCol, Bytes().u16(0).b);
    s.rec(rtPrintGrid, Bytes().u16(0).b);
    s.rec(rtGridSet, Bytes().u16(1).b);
    s.rec(rtGuts, Bytes().u16(0).u16(0).u16(0).u16(0).b);
    s.rec(rtDefaultRowHeight, Bytes().u16(0).u16(0x00FF).b);
    s.rec(rtWsBool, Bytes().u16(0x04C1).b);
    s.rec(rtDefColWidth, Bytes().u16(8).b);
    // One record per column, with the same first and last column; the map yields them in ascending
    // order.
    for (auto it = columnWidths_.constBegin(); it != columnWidths_.constEnd(); ++it)
        s.rec(rtColInfo, Bytes()
                             .u16(quint16(it.key())).u16(quint16(it.key()))
                             .u16(it.value())
                             .u16(DefaultCellXf)
                             .u16(0x0002)   // width set by the user, not the default
                             .u16(0)
                             .b);
    s.rec(rtDimensions, Bytes()
                            .u32(quint32(firstRow)).u32(quint32(lastRow + 1))
                            .u16(quint16(firstCol)).u16(quint16(lastCol + 1))
                            .u16(0)
                            .b);

    // Rows in blocks of 32: the ROW records of the block, then its cells.
    auto it = cells_.begin();
    while (it != cells_.end()) {
        // The integer division finds the start of the block: row 70 gives 64, so the block covers
        // rows 64 to 95. Blocks without cells are skipped, because the next one is taken from the
        // next cell.
        const int blockStart = it->first.first / RowBlock * RowBlock;
        const int blockEnd = blockStart + RowBlock;
        auto blockEndIt = it;
        while (blockEndIt != cells_.end() && blockEndIt->first.first < blockEnd)
            ++blockEndIt;
        // Writes a ROW only for rows that have cells. Cells of a row come in column order, so the
        // first gives the lowest column and the last the highest.
        for (auto r = it; r != blockEndIt;) {
            const int row = r->first.first;
            const int minCol = r->first.second;
            int maxCol = minCol;
            while (r != blockEndIt && r->first.first == row) {
                maxCol = r->first.second;
                ++r;
            }
            s.rec(rtRow, Bytes()
                             .u16(quint16(row))
                             .u16(quint16(minCol)).u16(quint16(maxCol + 1))
                             .u16(0x00FF)        // default height
                             .u16(0).u16(0)
                             .u32(0x000F0100)    // default XF 15, reserved bit set
                             .b);
        }
        // Goes over the same cells again for their content. It leaves the iterator at the end of
        // the block, which is what moves the outer loop on.
        for (; it != blockEndIt; ++it) {
            const quint16 row = quint16(it->first.first);
            const quint16 col = quint16(it->first.second);
            const Cell &c = it->second;
            switch (c.type) {
            case CellType::String:
                s.rec(rtLabelSst, Bytes().u16(row).u16(col).u16(c.xf).u32(quint32(c.sst)).b);
                break;
            case CellType::Number:
                s.rec(rtNumber, Bytes().u16(row).u16(col).u16(c.xf).f64(c.number).b);
                break;
            case CellType::Blank:
                s.rec(rtBlank, Bytes().u16(row).u16(col).u16(c.xf).b);
                break;
            }
        }
    }

    s.rec(rtWindow2, Bytes()
                         .u16(0x06B6)   // gridlines, headers, zeros, outline symbols; selected
                         .u16(0).u16(0)
                         .u16(0x0040)   // automatic gridline colour
                         .u16(0).u16(0).u16(0).u16(0).u16(0)
                         .b);
    s.rec(rtEOF, {});
    return s.data;
}

// The whole file is built in memory before the target is opened. QSaveFile writes to a temporary
// file and replaces the target only in commit(), so an error or a short write leaves an existing
// file as it was.
void TBiffWorkbook::doClose()
{
    const QByteArray file = BuildCompoundFile(QStringLiteral("Workbook"), workbookStream());
    QSaveFile out(fileName());
    if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size() || !out.commit())
        throw Exception(QStringLiteral("Não foi possível gravar a planilha \"%1\": %2")
                            .arg(fileName(), out.errorString()));
}
