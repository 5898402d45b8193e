// Spreadsheet files with one sheet, as the grid export writes them: the newer XLSX format (through
// libxlsxwriter) and the older XLS format (BIFF8 in an OLE2 compound file, written here).
//
// Cells are addressed from 0 (row 0, column 0 is A1) and may be written in any order; writing a
// cell again replaces it. Nothing reaches the disk before close(), which writes the whole file at
// once: on failure the file named is left as it was (an earlier file of that name survives).
// Every failure raises Exception with a message for the user.
#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <memory>

struct TCellFormat {
    // Excel number format code in its own invariant notation ("#,##0.00", "dd/mm/yyyy"); empty
    // is General for numbers and texts, and the default date format for dates.
    QString numberFormat;
    bool bold = false;

    bool operator==(const TCellFormat &) const = default;
};

class TSpreadsheetWriter {
public:
    enum class Kind { Xlsx, Xls };

    // Date formats used when a date cell is written without a number format of its own.
    static const QString DefaultDateFormat;       // "dd/mm/yyyy"
    static const QString DefaultDateTimeFormat;   // "dd/mm/yyyy hh:mm:ss", when the time is not 0

    // A new, empty workbook that close() writes to fileName. The sheet name is made acceptable
    // to spreadsheet programs (at most 31 characters, none of []:*?/\); empty gives "Planilha1".
    static std::unique_ptr<TSpreadsheetWriter> create(Kind kind, const QString &fileName,
                                                      const QString &sheetName = QString());
    virtual ~TSpreadsheetWriter();

    Kind kind() const { return kind_; }
    const QString &fileName() const { return fileName_; }
    const QString &sheetName() const { return sheetName_; }
    // The format's sheet size: XLS 65536 rows and 256 columns, XLSX 1048576 and 16384.
    int maxRows() const;
    int maxColumns() const;

    // Width of a column in characters of the default font (0 to 255).
    void setColumnWidth(int col, double characters);

    void writeString(int row, int col, const QString &text, const TCellFormat &format = {});
    void writeNumber(int row, int col, double value, const TCellFormat &format = {});
    // A date and time, stored as the spreadsheet's date serial number with a date format. A null
    // value writes a blank cell; a date before 1900, which the formats cannot hold, is written
    // as its text in the date format.
    void writeDate(int row, int col, const QDateTime &value, const TCellFormat &format = {});
    void writeDate(int row, int col, const QDate &value, const TCellFormat &format = {});
    void writeBlank(int row, int col, const TCellFormat &format = {});
    // By the value's type: null blank, numbers number, QDate/QDateTime date, QTime a time of day,
    // Boolean "True"/"False", anything else its text.
    void writeValue(int row, int col, const QVariant &value, const TCellFormat &format = {});

    // Writes the file. Afterwards the writer accepts nothing more.
    void close();
    bool isClosed() const { return closed_; }

    // The spreadsheet date serial (days since 30 Dec 1899 as Excel counts them, with the time of
    // day as fraction); false for dates before 1 Jan 1900 or after 31 Dec 9999.
    static bool dateSerial(const QDateTime &value, double &serial);

    // Largest text a cell holds, in UTF-16 code units.
    static constexpr int MaxTextLength = 32767;

protected:
    TSpreadsheetWriter(Kind kind, const QString &fileName, const QString &sheetName);

    virtual void doSetColumnWidth(int col, double characters) = 0;
    virtual void doWriteString(int row, int col, const QString &text, const TCellFormat &format) = 0;
    virtual void doWriteNumber(int row, int col, double value, const TCellFormat &format) = 0;
    virtual void doWriteBlank(int row, int col, const TCellFormat &format) = 0;
    // Writes the file named fileName(), all or nothing.
    virtual void doClose() = 0;

private:
    void checkCell(int row, int col) const;
    void checkOpen() const;

    Kind kind_;
    QString fileName_;
    QString sheetName_;
    bool closed_ = false;
};
