#include "xlsxworkbook.h"

#include <core/exceptions.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

TXlsxWorkbook::TXlsxWorkbook(const QString &fileName, const QString &sheetName)
    : TSpreadsheetWriter(Kind::Xlsx, fileName, sheetName)
{
    // libxlsxwriter writes the file named at close and leaves a broken one when it fails half
    // way: it writes to a fresh name in the same folder, which replaces the file only when whole.
    const QFileInfo target(fileName);
    QTemporaryFile reserve(target.absolutePath() + QStringLiteral("/.") + target.fileName()
                           + QStringLiteral(".XXXXXX"));
    reserve.setAutoRemove(false);
    if (!reserve.open())
        throw Exception(QStringLiteral("Não foi possível gravar a planilha \"%1\": %2")
                            .arg(fileName, reserve.errorString()));
    tempName_ = reserve.fileName();
    previousPermissions_ = QFile::exists(fileName)
        ? QFile::permissions(fileName)
        : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
              | QFileDevice::ReadOther;
    reserve.close();

    workbook_ = workbook_new(QFile::encodeName(tempName_).constData());
    if (!workbook_) {
        QFile::remove(tempName_);
        throw Exception(QStringLiteral("Não foi possível criar a planilha \"%1\".").arg(fileName));
    }
    sheet_ = workbook_add_worksheet(workbook_, this->sheetName().toUtf8().constData());
    if (!sheet_) {
        discard();
        throw Exception(QStringLiteral("Não foi possível criar a planilha \"%1\".").arg(fileName));
    }
}

TXlsxWorkbook::~TXlsxWorkbook()
{
    discard();
}

void TXlsxWorkbook::discard()
{
    if (workbook_) {
        lxw_workbook_free(workbook_);
        workbook_ = nullptr;
        sheet_ = nullptr;
    }
    if (!tempName_.isEmpty()) {
        QFile::remove(tempName_);
        tempName_.clear();
    }
}

void TXlsxWorkbook::check(int error, const char *what)
{
    if (error != LXW_NO_ERROR)
        throw Exception(QStringLiteral("Erro ao gravar a planilha \"%1\" (%2): %3")
                            .arg(fileName(), QLatin1String(what),
                                 QString::fromUtf8(lxw_strerror(lxw_error(error)))));
}

lxw_format *TXlsxWorkbook::formatFor(const TCellFormat &format)
{
    if (format.numberFormat.isEmpty() && !format.bold)
        return nullptr;
    const QString key = (format.bold ? QStringLiteral("B|") : QStringLiteral("-|")) + format.numberFormat;
    auto it = formats_.constFind(key);
    if (it != formats_.constEnd())
        return it.value();
    lxw_format *f = workbook_add_format(workbook_);
    if (!f)
        throw Exception(QStringLiteral("Não foi possível criar a planilha \"%1\".").arg(fileName()));
    if (!format.numberFormat.isEmpty())
        format_set_num_format(f, format.numberFormat.toUtf8().constData());
    if (format.bold)
        format_set_bold(f);
    formats_.insert(key, f);
    return f;
}

void TXlsxWorkbook::doSetColumnWidth(int col, double characters)
{
    check(worksheet_set_column(sheet_, lxw_col_t(col), lxw_col_t(col), characters, nullptr),
          "largura de coluna");
}

void TXlsxWorkbook::doWriteString(int row, int col, const QString &text, const TCellFormat &format)
{
    // An empty text is no shared string: Excel keeps such a cell as a blank.
    if (text.isEmpty()) {
        doWriteBlank(row, col, format);
        return;
    }
    check(worksheet_write_string(sheet_, lxw_row_t(row), lxw_col_t(col),
                                 text.toUtf8().constData(), formatFor(format)),
          "texto");
}

void TXlsxWorkbook::doWriteNumber(int row, int col, double value, const TCellFormat &format)
{
    check(worksheet_write_number(sheet_, lxw_row_t(row), lxw_col_t(col), value, formatFor(format)),
          "número");
}

void TXlsxWorkbook::doWriteBlank(int row, int col, const TCellFormat &format)
{
    // libxlsxwriter ignores a blank without format; one with the empty format still replaces
    // whatever the cell held before.
    lxw_format *f = formatFor(format);
    if (!f) {
        if (!generalFormat_)
            generalFormat_ = workbook_add_format(workbook_);
        f = generalFormat_;
    }
    check(worksheet_write_blank(sheet_, lxw_row_t(row), lxw_col_t(col), f), "célula vazia");
}

void TXlsxWorkbook::doClose()
{
    lxw_workbook *wb = workbook_;
    workbook_ = nullptr;   // workbook_close frees it, whatever the outcome
    sheet_ = nullptr;
    const lxw_error err = workbook_close(wb);
    if (err != LXW_NO_ERROR) {
        discard();
        throw Exception(QStringLiteral("Erro ao gravar a planilha \"%1\": %2")
                            .arg(fileName(), QString::fromUtf8(lxw_strerror(err))));
    }
    // rename(2) replaces an existing file in one step.
    if (std::rename(QFile::encodeName(tempName_).constData(),
                    QFile::encodeName(fileName()).constData()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        discard();
        throw Exception(QStringLiteral("Não foi possível gravar a planilha \"%1\": %2")
                            .arg(fileName(), reason));
    }
    tempName_.clear();
    // The reserved name was private to the user; the spreadsheet gets a file's usual access.
    QFile::setPermissions(fileName(), previousPermissions_);
}
