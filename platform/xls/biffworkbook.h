// XLS: a BIFF8 workbook stream with one worksheet, in an OLE2 compound file.
#pragma once

#include "spreadsheet.h"

#include <QHash>
#include <QMap>
#include <QStringList>

#include <map>
#include <utility>

class TBiffWorkbook : public TSpreadsheetWriter {
public:
    TBiffWorkbook(const QString &fileName, const QString &sheetName);
    ~TBiffWorkbook() override;

    // The BIFF8 workbook stream alone, as close() would put it in the container.
    QByteArray workbookStream() const;

protected:
    void doSetColumnWidth(int col, double characters) override;
    void doWriteString(int row, int col, const QString &text, const TCellFormat &format) override;
    void doWriteNumber(int row, int col, double value, const TCellFormat &format) override;
    void doWriteBlank(int row, int col, const TCellFormat &format) override;
    void doClose() override;

private:
    enum class CellType : quint8 { Blank, Number, String };
    struct Cell {
        CellType type = CellType::Blank;
        quint16 xf = 0;
        int sst = 0;          // index into strings_ (String)
        double number = 0;    // (Number)
    };

    quint16 xfFor(const TCellFormat &format);
    int stringIndex(const QString &text);

    // Cells by (row, column), kept in the order the sheet stream needs.
    std::map<std::pair<int, int>, Cell> cells_;
    QMap<int, quint16> columnWidths_;     // column -> width in 1/256 of a character
    QStringList strings_;                 // shared string table
    QHash<QString, int> stringIndex_;
    QStringList numberFormats_;           // custom formats, numbered from 164
    QList<std::pair<quint16, bool>> xfs_; // cell formats after the 16 fixed ones: (format, bold)
    QHash<QString, quint16> xfIndex_;
};
