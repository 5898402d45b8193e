// XLSX through libxlsxwriter.
#pragma once

#include "spreadsheet.h"

#include <QFileDevice>
#include <QHash>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

class TXlsxWorkbook : public TSpreadsheetWriter {
public:
    TXlsxWorkbook(const QString &fileName, const QString &sheetName);
    ~TXlsxWorkbook() override;

protected:
    void doSetColumnWidth(int col, double characters) override;
    void doWriteString(int row, int col, const QString &text, const TCellFormat &format) override;
    void doWriteNumber(int row, int col, double value, const TCellFormat &format) override;
    void doWriteBlank(int row, int col, const TCellFormat &format) override;
    void doClose() override;

private:
    // Returns null for a plain format, neither bold nor numbered, which leaves the cell in the
    // workbook's default.
    lxw_format *formatFor(const TCellFormat &format);
    void check(int error, const char *what);
    // Frees an open workbook and removes the temporary file, clearing both members, so failure
    // paths and the destructor can both call it.
    void discard();

    QString tempName_;           // libxlsxwriter writes here; renamed over the file on success
    lxw_workbook *workbook_ = nullptr;
    lxw_worksheet *sheet_ = nullptr;
    // Keyed by boldness and number format: bold "#,##0.00" becomes "B|#,##0.00". The workbook owns
    // the formats.
    QHash<QString, lxw_format *> formats_;
    lxw_format *generalFormat_ = nullptr;
    // Read in the constructor, because the rename in doClose() discards the old file's
    // permissions.
    QFileDevice::Permissions previousPermissions_;
};
