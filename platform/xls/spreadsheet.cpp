/*
 * Checks and converts what callers write before it reaches the XLS or XLSX writer chosen by
 * create(). The public methods test that the file is still open and that the cell is in range,
 * then call the do... method of the subclass, which can rely on those checks. writeValue() picks
 * the method by the type of the variant, and dates become serial numbers through dateSerial() or
 * text when they have none. close() must come last, as it ends all writing.
 */
#include "spreadsheet.h"

#include "biffworkbook.h"
#include "xlsxworkbook.h"

#include <core/exceptions.h>

#include <QTime>

#include <cmath>

const QString TSpreadsheetWriter::DefaultDateFormat = QStringLiteral("dd/mm/yyyy");
const QString TSpreadsheetWriter::DefaultDateTimeFormat = QStringLiteral("dd/mm/yyyy hh:mm:ss");

namespace {

QString acceptableSheetName(const QString &name)
{
    // Characters are replaced before trimming, so a tab at the end becomes an underscore and
    // stays. "A/B" becomes "A_B", and a name of nothing but apostrophes ends up as the default
    // name.
    QString s = name;
    for (QChar &c : s) {
        if (QStringLiteral("[]:*?/\\").contains(c) || c.unicode() < 32)
            c = QLatin1Char('_');
    }
    s = s.trimmed();
    // A leading or trailing apostrophe is taken for quoting by the spreadsheet programs.
    while (s.startsWith(QLatin1Char('\'')))
        s.remove(0, 1);
    while (s.endsWith(QLatin1Char('\'')))
        s.chop(1);
    s = s.left(31).trimmed();
    return s.isEmpty() ? QStringLiteral("Planilha1") : s;
}

// The date pattern of a number format in the notation of the date text written for dates that
// the formats cannot hold as serials.
QString dateTextOf(const QDateTime &value, const QString &numberFormat)
{
    // Only the presence of an hour decides; the order and separators of the cell's pattern are not
    // followed. Qt writes months as MM, where the spreadsheet formats have mm.
    const bool withTime = numberFormat.contains(QLatin1String("h"), Qt::CaseInsensitive);
    return value.toString(withTime ? QStringLiteral("dd/MM/yyyy HH:mm:ss")
                                   : QStringLiteral("dd/MM/yyyy"));
}

}  // namespace

TSpreadsheetWriter::TSpreadsheetWriter(Kind kind, const QString &fileName, const QString &sheetName)
    : kind_(kind), fileName_(fileName), sheetName_(acceptableSheetName(sheetName))
{
}

TSpreadsheetWriter::~TSpreadsheetWriter() = default;

std::unique_ptr<TSpreadsheetWriter> TSpreadsheetWriter::create(Kind kind, const QString &fileName,
                                                               const QString &sheetName)
{
    // Only the test trims; the name is passed on as given.
    if (fileName.trimmed().isEmpty())
        throw Exception(QStringLiteral("Nome do arquivo da planilha não informado."));
    if (kind == Kind::Xlsx)
        return std::make_unique<TXlsxWorkbook>(fileName, sheetName);
    return std::make_unique<TBiffWorkbook>(fileName, sheetName);
}

int TSpreadsheetWriter::maxRows() const
{
    // The XLS limits are also what lets rows and columns fit the 16-bit fields of the BIFF
    // records.
    return kind_ == Kind::Xls ? 65536 : 1048576;
}

int TSpreadsheetWriter::maxColumns() const
{
    return kind_ == Kind::Xls ? 256 : 16384;
}

void TSpreadsheetWriter::checkOpen() const
{
    if (closed_)
        throw Exception(QStringLiteral("A planilha \"%1\" já foi gravada.").arg(fileName_));
}

void TSpreadsheetWriter::checkCell(int row, int col) const
{
    // Comes first, so that writing after close() is reported as such even when the cell is out of
    // range too.
    checkOpen();
    if (row < 0 || row >= maxRows())
        throw Exception(QStringLiteral("A planilha %1 comporta no máximo %2 linhas.")
                            .arg(kind_ == Kind::Xls ? QStringLiteral("XLS") : QStringLiteral("XLSX"))
                            .arg(maxRows()));
    if (col < 0 || col >= maxColumns())
        throw Exception(QStringLiteral("A planilha %1 comporta no máximo %2 colunas.")
                            .arg(kind_ == Kind::Xls ? QStringLiteral("XLS") : QStringLiteral("XLSX"))
                            .arg(maxColumns()));
}

void TSpreadsheetWriter::setColumnWidth(int col, double characters)
{
    checkCell(0, col);
    // Infinity is treated like NaN and gives 0, not the maximum of 255.
    if (!std::isfinite(characters) || characters < 0)
        characters = 0;
    doSetColumnWidth(col, std::min(characters, 255.0));
}

void TSpreadsheetWriter::writeString(int row, int col, const QString &text, const TCellFormat &format)
{
    checkCell(row, col);
    // A text that is too long is refused as a whole, not cut.
    if (text.size() > MaxTextLength)
        throw Exception(QStringLiteral("O texto da célula (linha %1, coluna %2) tem %3 caracteres; "
                                       "a planilha comporta no máximo %4.")
                            .arg(row + 1).arg(col + 1).arg(text.size()).arg(MaxTextLength));
    doWriteString(row, col, text, format);
}

void TSpreadsheetWriter::writeNumber(int row, int col, double value, const TCellFormat &format)
{
    checkCell(row, col);
    // The formats have no infinity nor NaN: such a value is not a number the user could read.
    if (!std::isfinite(value))
        throw Exception(QStringLiteral("Valor numérico inválido na célula (linha %1, coluna %2).")
                            .arg(row + 1).arg(col + 1));
    doWriteNumber(row, col, value, format);
}

void TSpreadsheetWriter::writeDate(int row, int col, const QDateTime &value, const TCellFormat &format)
{
    checkCell(row, col);
    TCellFormat f = format;
    // Chosen before the branches below, so that a blank cell also carries a date format. An
    // invalid date or one at midnight gets the pattern without time.
    if (f.numberFormat.isEmpty())
        f.numberFormat = !value.isValid() || value.time() == QTime(0, 0) ? DefaultDateFormat
                                                                         : DefaultDateTimeFormat;
    if (!value.isValid()) {
        doWriteBlank(row, col, f);
        return;
    }
    double serial = 0;
    // A date without a serial, such as one in 1850, is written as text. It keeps the bold but
    // drops the number format, which has no meaning for text.
    if (dateSerial(value, serial))
        doWriteNumber(row, col, serial, f);
    else
        doWriteString(row, col, dateTextOf(value, f.numberFormat), TCellFormat{QString(), f.bold});
}

void TSpreadsheetWriter::writeDate(int row, int col, const QDate &value, const TCellFormat &format)
{
    writeDate(row, col, value.isValid() ? QDateTime(value, QTime(0, 0)) : QDateTime(), format);
}

void TSpreadsheetWriter::writeBlank(int row, int col, const TCellFormat &format)
{
    checkCell(row, col);
    doWriteBlank(row, col, format);
}

void TSpreadsheetWriter::writeValue(int row, int col, const QVariant &value, const TCellFormat &format)
{
    // A null value still gets a cell, so its format is kept.
    if (value.isNull() || !value.isValid()) {
        writeBlank(row, col, format);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        writeNumber(row, col, value.toDouble(), format);
        return;
    case QMetaType::QDate:
        writeDate(row, col, value.toDate(), format);
        return;
    case QMetaType::QDateTime:
        writeDate(row, col, value.toDateTime(), format);
        return;
    // A time is stored as a fraction of a day: 18:00 is 64800000 / 86400000 = 0.75.
    case QMetaType::QTime: {
        const QTime t = value.toTime();
        TCellFormat f = format;
        if (f.numberFormat.isEmpty())
            f.numberFormat = QStringLiteral("hh:mm:ss");
        writeNumber(row, col, t.msecsSinceStartOfDay() / 86400000.0, f);
        return;
    }
    // Booleans are written as text, not as a boolean cell.
    case QMetaType::Bool:
        writeString(row, col, value.toBool() ? QStringLiteral("True") : QStringLiteral("False"),
                    format);
        return;
    default:
        writeString(row, col, value.toString(), format);
        return;
    }
}

void TSpreadsheetWriter::close()
{
    checkOpen();
    // Set before saving, so a save that throws also leaves the writer closed, and a second close()
    // throws as well.
    closed_ = true;
    doClose();
}

// Whole days go before the decimal point and the time of day after it. Returns false and leaves
// serial untouched for an invalid date or a year outside 1900 to 9999.
bool TSpreadsheetWriter::dateSerial(const QDateTime &value, double &serial)
{
    if (!value.isValid())
        return false;
    const QDate d = value.date();
    if (d.year() < 1900 || d.year() > 9999)
        return false;
    // Excel counts 29 Feb 1900, which never was: from 1 Mar 1900 on, days since 30 Dec 1899;
    // before, days since 31 Dec 1899.
    const QDate epoch = d < QDate(1900, 3, 1) ? QDate(1899, 12, 31) : QDate(1899, 12, 30);
    // 1 Jan 1900 gives 1 and 28 Feb 1900 gives 59; 1 Mar 1900 gives 61, so 60, the day that never
    // was, is not produced. Noon on 1 Jan 2000 gives 36526.5.
    serial = double(epoch.daysTo(d)) + value.time().msecsSinceStartOfDay() / 86400000.0;
    return true;
}
