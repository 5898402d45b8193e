// Both spreadsheet writers, read back with real readers: xlrd for .xls, openpyxl for .xlsx
// (Debian's python3-xlrd and python3-openpyxl).
#include <xls/biffworkbook.h>
#include <xls/spreadsheet.h>

#include <core/exceptions.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Kind = TSpreadsheetWriter::Kind;

// Writes workbooks through TSpreadsheetWriter in both formats, has an outside Python reader turn
// each file into JSON, and compares that with lists of expected cells. A test creates a writer,
// fills cells in any order, calls close(), which is when the file appears, and then passes the
// path to readBack and the result to expectCells. Parameterised tests run once for .xls and once
// for .xlsx; the plain ones cover date serials, early dates and record or container sizes
// particular to .xls.
QString extensionOf(Kind k) { return k == Kind::Xls ? QStringLiteral(".xls") : QStringLiteral(".xlsx"); }

// The reader's view of the file (see read_sheet.py).
QJsonObject readBack(const QString &path, bool summary = false)
{
    QProcess p;
    // READ_SHEET_SCRIPT is a macro that must expand to a string literal, the script's path fixed
    // at build time.
    QStringList args{QStringLiteral(READ_SHEET_SCRIPT), path};
    if (summary)
        args << QStringLiteral("--summary");
    p.start(QStringLiteral("/usr/bin/python3"), args);
    // The limit is five minutes, in milliseconds, which leaves time for a full sheet. A reader
    // that timed out, crashed or returned an error code is reported alike, with its error output.
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << "reader failed on " << path.toStdString() << ": "
                      << p.readAllStandardError().toStdString();
        // ASSERT macros need a void function, so the failure is recorded and an empty object
        // returned; the caller's checks then fail on the absent keys.
        return {};
    }
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(p.readAllStandardOutput(), &err);
    EXPECT_EQ(err.error, QJsonParseError::NoError) << err.errorString().toStdString();
    return doc.object();
}

// One cell as the reader should report it, with row and column counted from 0. The order of the
// fields follows the reader's arrays: row, column, kind, value, format, bold.
struct Expected {
    int row;
    int col;
    QString kind;        // text, number, date, blank
    QVariant value;      // QString, double or QDateTime
    QString format;      // number format as the reader reports it
    bool bold = false;
};

// Gives the first match, or an empty array when the reader reported no such cell. Callers test for
// that before reading the elements.
QJsonArray findCell(const QJsonArray &cells, int row, int col)
{
    for (const QJsonValue &v : cells) {
        const QJsonArray c = v.toArray();
        if (c.at(0).toInt() == row && c.at(1).toInt() == col)
            return c;
    }
    return {};
}

// Checks the listed cells one by one, then compares the number of non-blank cells on both sides,
// so a stray value that no entry names still fails the test. Additional blank cells are not
// counted and pass.
void expectCells(const QJsonObject &sheet, const QList<Expected> &expected)
{
    const QJsonArray cells = sheet.value(QStringLiteral("cells")).toArray();
    int valued = 0;
    for (const QJsonValue &v : cells)
        if (v.toArray().at(2).toString() != QStringLiteral("blank"))
            ++valued;
    int expectedValued = 0;
    for (const Expected &e : expected) {
        SCOPED_TRACE(QStringLiteral("cell row %1 col %2").arg(e.row).arg(e.col).toStdString());
        const QJsonArray c = findCell(cells, e.row, e.col);
        if (e.kind == QStringLiteral("blank") && e.format == QStringLiteral("General") && !e.bold) {
            // A blank without format may be left out by the format: it must hold nothing.
            EXPECT_TRUE(c.isEmpty() || c.at(2).toString() == QStringLiteral("blank"));
            continue;
        }
        if (e.kind != QStringLiteral("blank"))
            ++expectedValued;
        // This leaves the whole function, not just the iteration: after a missing cell neither the
        // remaining entries nor the final count is checked.
        ASSERT_FALSE(c.isEmpty()) << "cell missing";
        EXPECT_EQ(c.at(2).toString(), e.kind);
        if (e.kind == QStringLiteral("text")) {
            EXPECT_EQ(c.at(3).toString(), e.value.toString());
        } else if (e.kind == QStringLiteral("number")) {
            EXPECT_NEAR(c.at(3).toDouble(), e.value.toDouble(), 1e-9);
        } else if (e.kind == QStringLiteral("date")) {
            const QDateTime got = QDateTime::fromString(c.at(3).toString(), Qt::ISODateWithMs);
            EXPECT_LE(std::abs(got.msecsTo(e.value.toDateTime())), 1)
                << c.at(3).toString().toStdString();
        }
        EXPECT_EQ(c.at(4).toString(), e.format);
        EXPECT_EQ(c.at(5).toBool(), e.bold);
    }
    EXPECT_EQ(valued, expectedValued) << "cells beyond those written";
    // A file that the reader opens with complaints counts as a failure too, even if its cells are
    // right.
    EXPECT_EQ(sheet.value(QStringLiteral("log")).toString(), QString()) << "reader warnings";
}

// The fixture gives each test, in each format, its own temporary directory, which QTemporaryDir
// removes at the end. This lets tests count the files in it.
class SpreadsheetTest : public ::testing::TestWithParam<Kind> {
protected:
    QString path(const QString &base) const { return dir.filePath(base + extensionOf(GetParam())); }
    QTemporaryDir dir;
};

// A grid as the export lays it out: a bold header row, then each master row followed by its
// detail rows (which start one column to the right and have their own header), with numbers,
// dates and texts in Portuguese.
TEST_P(SpreadsheetTest, GridWithMasterAndDetailRowsReadsBack)
{
    const QString file = path(QStringLiteral("Pedidos de venda"));
    // An empty number format stands for the default, which the readers report as "General".
    const TCellFormat header{QString(), true};
    const TCellFormat money{QStringLiteral("#,##0.00"), false};
    const TCellFormat weight{QStringLiteral("#,##0.000"), false};
    const QDateTime emission(QDate(2024, 12, 31), QTime(0, 0));
    const QDateTime loaded(QDate(2025, 1, 2), QTime(13, 45, 30));

    auto w = TSpreadsheetWriter::create(GetParam(), file, QStringLiteral("Pedidos"));
    w->setColumnWidth(0, 10);
    w->setColumnWidth(1, 35.5);
    const QStringList titles{"Pedido", "Cliente", "Emissão", "Valor", "Observação"};
    for (int c = 0; c < titles.size(); ++c)
        w->writeString(0, c, titles[c], header);
    // Master 1, written through writeValue as the export does with field values.
    w->writeValue(1, 0, QVariant(1001));
    w->writeValue(1, 1, QVariant(QStringLiteral("Açougue São João Ltda")));
    // The default date format follows the value: a QDate gets dd/mm/yyyy, and a date with a time
    // of day, as in the detail row below, also gets hh:mm:ss.
    w->writeValue(1, 2, QVariant(emission.date()));
    w->writeValue(1, 3, QVariant(1234.5), money);
    w->writeValue(1, 4, QVariant(QStringLiteral("Entrega às 7h — não atrasar")));
    // Its details.
    w->writeString(2, 1, QStringLiteral("Produto"), header);
    w->writeString(2, 2, QStringLiteral("Carregado em"), header);
    w->writeString(2, 3, QStringLiteral("Peso"), header);
    w->writeValue(3, 1, QVariant(QStringLiteral("Picanha bovina resfriada")));
    w->writeValue(3, 2, QVariant(loaded));
    w->writeValue(3, 3, QVariant(12.345), weight);
    w->writeValue(4, 1, QVariant(QStringLiteral("Coxão mole € 3,50 — 牛肉")));   // beyond Latin-1
    w->writeDate(4, 2, QDateTime());                                              // null date
    w->writeValue(4, 0, QVariant());                                              // null value
    w->writeValue(4, 3, QVariant(-0.5), weight);
    // Master 2: a negative amount, a Boolean and an empty text; a cell written twice.
    w->writeValue(5, 0, QVariant(qlonglong(1002)));
    w->writeValue(5, 1, QVariant(QStringLiteral("Açougue São João Ltda")));   // shared again
    // A QDateTime at midnight is formatted as a plain date, so the time part decides the format
    // and not the variant's type.
    w->writeValue(5, 2, QVariant(QDateTime(QDate(2025, 2, 28), QTime(0, 0))));
    w->writeValue(5, 3, QVariant(-99.99), money);
    // A Boolean becomes the text "True", not a number or a logical cell.
    w->writeValue(5, 4, QVariant(true));
    w->writeString(5, 5, QString());
    // A memo's text, with its line breaks and a tab, under a currency format with a symbol.
    w->writeString(5, 6, QStringLiteral("Linha 1\r\nLinha 2\tfim\x01"));
    w->writeNumber(5, 7, 1500.75, TCellFormat{QStringLiteral("\"R$\" #,##0.00"), true});
    w->writeString(6, 0, QStringLiteral("será substituído"));
    // The second write replaces the first, text by number; the expected list has just the 7 for
    // this cell.
    w->writeNumber(6, 0, 7, money);
    EXPECT_FALSE(QFile::exists(file)) << "nothing reaches the disk before close";
    w->close();
    EXPECT_TRUE(w->isClosed());
    // Once closed, the writer refuses further cells, since the file has already been written.
    EXPECT_THROW(w->writeNumber(7, 0, 1), Exception);

    const QJsonObject sheet = readBack(file);
    EXPECT_EQ(sheet.value(QStringLiteral("sheet")).toString(), QStringLiteral("Pedidos"));
    const QString G = QStringLiteral("General");
    const QString D = QStringLiteral("dd/mm/yyyy");
    const QString DT = QStringLiteral("dd/mm/yyyy hh:mm:ss");
    QList<Expected> expected;
    for (int c = 0; c < titles.size(); ++c)
        expected.append({0, c, "text", titles[c], G, true});
    // The null value and the empty text are expected as blanks without format. The null date is
    // left out of this list because its blank keeps a format, and it is checked on its own below.
    // In .xlsx the carriage return and the character U+0001 need escaping to come back: XML folds
    // the first into a line feed and forbids the second.
    expected += QList<Expected>{
        {1, 0, "number", 1001.0, G},
        {1, 1, "text", QStringLiteral("Açougue São João Ltda"), G},
        {1, 2, "date", emission, D},
        {1, 3, "number", 1234.5, money.numberFormat},
        {1, 4, "text", QStringLiteral("Entrega às 7h — não atrasar"), G},
        {2, 1, "text", QStringLiteral("Produto"), G, true},
        {2, 2, "text", QStringLiteral("Carregado em"), G, true},
        {2, 3, "text", QStringLiteral("Peso"), G, true},
        {3, 1, "text", QStringLiteral("Picanha bovina resfriada"), G},
        {3, 2, "date", loaded, DT},
        {3, 3, "number", 12.345, weight.numberFormat},
        {4, 1, "text", QStringLiteral("Coxão mole € 3,50 — 牛肉"), G},
        {4, 3, "number", -0.5, weight.numberFormat},
        {4, 0, "blank", QVariant(), G},
        {5, 0, "number", 1002.0, G},
        {5, 1, "text", QStringLiteral("Açougue São João Ltda"), G},
        {5, 2, "date", QDateTime(QDate(2025, 2, 28), QTime(0, 0)), D},
        {5, 3, "number", -99.99, money.numberFormat},
        {5, 4, "text", QStringLiteral("True"), G},
        {5, 5, "blank", QVariant(), G},
        {5, 6, "text", QStringLiteral("Linha 1\r\nLinha 2\tfim\x01"), G},
        {5, 7, "number", 1500.75, QStringLiteral("\"R$\" #,##0.00"), true},
        {6, 0, "number", 7.0, money.numberFormat},
    };
    expectCells(sheet, expected);
    // The null date is a blank cell that keeps the date format.
    const QJsonArray nullDate = findCell(sheet.value(QStringLiteral("cells")).toArray(), 4, 2);
    ASSERT_FALSE(nullDate.isEmpty());
    EXPECT_EQ(nullDate.at(2).toString(), QStringLiteral("blank"));
    EXPECT_EQ(nullDate.at(4).toString(), D);

    // XLSX stores the width with the padding Excel adds to the characters.
    const QJsonObject widths = sheet.value(QStringLiteral("widths")).toObject();
    // The tolerance of one character takes in the padding: a width of 10 may come back as anything
    // from 9 to 11.
    EXPECT_NEAR(widths.value(QStringLiteral("0")).toDouble(), 10, 1.0);
    EXPECT_NEAR(widths.value(QStringLiteral("1")).toDouble(), 35.5, 1.0);
}

TEST_P(SpreadsheetTest, SheetLimitsAndTextLengthAreRefused)
{
    auto w = TSpreadsheetWriter::create(GetParam(), path(QStringLiteral("limites")));
    // The sheet sizes are powers of two: 2^16 rows by 2^8 columns for .xls, 2^20 by 2^14 for
    // .xlsx.
    const int rows = GetParam() == Kind::Xls ? 65536 : 1048576;
    const int cols = GetParam() == Kind::Xls ? 256 : 16384;
    EXPECT_EQ(w->maxRows(), rows);
    EXPECT_EQ(w->maxColumns(), cols);
    // Indexes start at 0, so the last cell is rows - 1 and cols - 1; the index equal to the size
    // is already outside.
    EXPECT_NO_THROW(w->writeNumber(rows - 1, cols - 1, 1));
    EXPECT_THROW(w->writeNumber(rows, 0, 1), Exception);
    EXPECT_THROW(w->writeString(0, cols, QStringLiteral("x")), Exception);
    EXPECT_THROW(w->writeBlank(-1, 0), Exception);
    // Neither NaN nor infinity can be stored as a cell number, so both are refused when written
    // and not at close().
    EXPECT_THROW(w->writeNumber(1, 0, std::nan("")), Exception);
    EXPECT_THROW(w->writeNumber(1, 0, HUGE_VAL), Exception);
    EXPECT_NO_THROW(w->writeString(1, 0, QString(TSpreadsheetWriter::MaxTextLength, QLatin1Char('x'))));
    // Written with try and catch so that the message can be examined: it has to name the limit of
    // 32767 characters.
    try {
        w->writeString(2, 0, QString(TSpreadsheetWriter::MaxTextLength + 1, QLatin1Char('x')));
        ADD_FAILURE() << "a text beyond the cell limit was accepted";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message.contains(QStringLiteral("32767"))) << e.Message.toStdString();
    }
    w->close();
    const QJsonObject sheet = readBack(w->fileName());
    // The refused writes left nothing behind: the file holds just the corner number and the
    // longest text, and the writer stayed usable after each exception.
    expectCells(sheet, {{rows - 1, cols - 1, "number", 1.0, "General"},
                        {1, 0, "text", QString(TSpreadsheetWriter::MaxTextLength, QLatin1Char('x')), "General"}});
}

TEST_P(SpreadsheetTest, DroppedWriterLeavesNoFileAndFailedWriteRaises)
{
    {
        // The writer goes out of scope without close(), which must discard its cells.
        auto w = TSpreadsheetWriter::create(GetParam(), path(QStringLiteral("abandonada")));
        w->writeString(0, 0, QStringLiteral("nunca gravado"));
    }
    // Hidden files are listed too, so that a forgotten temporary file would be noticed.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty())
        << QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString();

    const QString missingFolder = dir.filePath(QStringLiteral("não existe/planilha")) + extensionOf(GetParam());
    try {
        // Creation, writing and closing all stand inside the try, as the test does not fix which
        // of them raises, only that the message names the path.
        auto w = TSpreadsheetWriter::create(GetParam(), missingFolder);
        w->writeNumber(0, 0, 1);
        w->close();
        ADD_FAILURE() << "writing into a missing folder succeeded";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.Message.contains(missingFolder)) << e.Message.toStdString();
    }
    EXPECT_FALSE(QFile::exists(missingFolder));
    // A file name made only of blanks is refused at creation.
    EXPECT_THROW(TSpreadsheetWriter::create(GetParam(), QStringLiteral("  ")), Exception);
}

TEST_P(SpreadsheetTest, ReplacesAnExistingFileAndCleansTheSheetName)
{
    const QString file = path(QStringLiteral("existente"));
    {
        // The inner scope closes the old file before the writer replaces it.
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("conteúdo antigo que não é planilha");
    }
    auto w = TSpreadsheetWriter::create(GetParam(), file,
                                        QStringLiteral("'Vendas [2024]/Jan: ação*?\\ de um nome bem comprido'"));
    w->writeString(0, 0, QStringLiteral("novo"));
    w->close();
    const QJsonObject sheet = readBack(file);
    EXPECT_EQ(sheet.value(QStringLiteral("sheet")).toString(),
              QStringLiteral("Vendas _2024__Jan_ ação___ de u"));
    expectCells(sheet, {{0, 0, "text", QStringLiteral("novo"), "General"}});
    // One file remains: the new workbook under the old name, with no temporary beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    // A blank sheet name falls back to the default one.
    auto unnamed = TSpreadsheetWriter::create(GetParam(), path(QStringLiteral("sem nome")), QStringLiteral("  "));
    EXPECT_EQ(unnamed->sheetName(), QStringLiteral("Planilha1"));
}

// The generator names the two runs Xls and Xlsx in the test output instead of numbering them.
INSTANTIATE_TEST_SUITE_P(BothFormats, SpreadsheetTest, ::testing::Values(Kind::Xls, Kind::Xlsx),
                         [](const auto &caso) {
                             return std::string(caso.param == Kind::Xls ? "Xls" : "Xlsx");
                         });

TEST(SpreadsheetDateSerial, CountsAsTheSpreadsheetProgramsDo)
{
    struct Case {
        QDateTime value;
        bool ok;
        double serial;
    };
    // Serial 1 is 1 January 1900. In the last but three case 23:59:58.250 is 86398.25 seconds, a
    // fraction of the 86400 in a day added to serial 45657; noon adds 0.5. A day before 1900 and a
    // null date have no serial.
    const QList<Case> cases{
        {QDateTime(QDate(1900, 1, 1), QTime(0, 0)), true, 1},
        {QDateTime(QDate(1900, 2, 28), QTime(0, 0)), true, 59},
        {QDateTime(QDate(1900, 3, 1), QTime(0, 0)), true, 61},   // 60 is the 29 Feb that never was
        {QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58, 250)), true, 45657 + 86398.25 / 86400},
        {QDateTime(QDate(2000, 1, 1), QTime(12, 0)), true, 36526.5},
        {QDateTime(QDate(1899, 12, 31), QTime(0, 0)), false, 0},
        {QDateTime(), false, 0},
    };
    for (const Case &c : cases) {
        // The result comes back through the second argument. Starting at -1 exposes a call that
        // reports success without setting it, and on failure its content is not examined.
        double serial = -1;
        EXPECT_EQ(TSpreadsheetWriter::dateSerial(c.value, serial), c.ok) << c.value.toString().toStdString();
        if (c.ok) {
            EXPECT_NEAR(serial, c.serial, 1e-9) << c.value.toString().toStdString();
        }
    }
}

TEST(SpreadsheetDates, DateBefore1900IsWrittenAsText)
{
    QTemporaryDir dir;
    for (Kind k : {Kind::Xls, Kind::Xlsx}) {
        const QString file = dir.filePath(QStringLiteral("antiga") + extensionOf(k));
        auto w = TSpreadsheetWriter::create(k, file);
        w->writeDate(0, 0, QDate(1899, 5, 13));
        w->close();
        // Such a date has no serial number, so the cell holds its day/month/year text and no date
        // format.
        expectCells(readBack(file), {{0, 0, "text", QStringLiteral("13/05/1899"), "General"}});
    }
}

// Shared strings beyond one record: the table goes on in CONTINUE records, with texts split
// mid-way in both encodings and headers that must not split.
TEST(XlsWriter, LongTextsAcrossContinueRecords)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("textos.xls"));
    auto w = TSpreadsheetWriter::create(Kind::Xls, file);
    QList<Expected> expected;
    QString latin, wide;
    // Nine letters that exist in Latin-1, stored at one byte each: 9000 bytes, already more than
    // the 8224 a single record can carry.
    for (int i = 0; i < 9000; ++i)
        latin += QChar(u"aeiouçãéô"[i % 9]);
    // The euro sign lies outside Latin-1, so this text takes two bytes a character: 12000 bytes,
    // which also have to be split.
    for (int i = 0; i < 6000; ++i)
        wide += QChar(i % 2 ? u'ß' : u'€');
    int row = 0;
    // Each text goes to the next row of column 0 and into the expected list at once, so the two
    // cannot drift apart.
    auto add = [&](const QString &t) {
        w->writeString(row, 0, t);
        expected.append({row, 0, "text", t, "General"});
        ++row;
    };
    // Short texts of growing size, so that record ends fall at every kind of place.
    for (int i = 0; i < 400; ++i)
        add(QStringLiteral("Cliente %1 – São Paulo %2").arg(i).arg(QString(i % 37, QLatin1Char('x'))));
    add(latin);
    add(wide);
    // The longest text allowed, in both encodings: 32767 bytes need at least four records, and
    // 65534 bytes at least eight.
    add(QString(TSpreadsheetWriter::MaxTextLength, QChar(u'ç')));
    add(QString(TSpreadsheetWriter::MaxTextLength, QChar(u'中')));
    for (int i = 0; i < 300; ++i)
        add(QStringLiteral("Produto %1 — 冷冻 %2").arg(i).arg(QString(i % 53, QChar(u'é'))));
    w->close();
    expectCells(readBack(file), expected);

    // The stream really needed continuations.
    const QByteArray stream = static_cast<TBiffWorkbook *>(w.get())->workbookStream();
    // The record number of CONTINUE, 0x003C, is stored low byte first. The length is given because
    // the literal contains a zero byte, at which the text would otherwise end.
    EXPECT_TRUE(stream.contains(QByteArray("\x3C\x00", 2)));
}

// A full XLS sheet: 65536 rows make a stream far beyond what the container header's FAT list
// addresses (about 7 MB), so the container needs DIFAT sectors; the shared string table holds
// a distinct text per row.
TEST(XlsWriter, FullSheetBeyondTheHeaderFatList)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("cheia.xls"));
    auto w = TSpreadsheetWriter::create(Kind::Xls, file);
    double sum = 0;
    for (int r = 0; r < w->maxRows(); ++r) {
        w->writeString(r, 0, QStringLiteral("Linha %1 ação").arg(r));
        for (int c = 1; c < 9; ++c) {
            // Multiples of a quarter are exact in binary, so adding them up loses nothing: the
            // total is 4297261056.
            const double v = r * 0.25 + c;
            w->writeNumber(r, c, v);
            sum += v;
        }
    }
    w->close();
    // The header lists 109 FAT sectors, each with 128 entries for sectors of 512 bytes: 7143424
    // bytes. A larger file proves that the case was reached.
    EXPECT_GT(QFileInfo(file).size(), 109LL * 128 * 512);
    // The summary asks for totals in place of 589824 separate cells, which would make a huge JSON
    // text and a slow search.
    const QJsonObject s = readBack(file, true);
    EXPECT_EQ(s.value(QStringLiteral("log")).toString(), QString());
    EXPECT_EQ(s.value(QStringLiteral("rows")).toInt(), 65536);
    EXPECT_EQ(s.value(QStringLiteral("cols")).toInt(), 9);
    const QJsonObject counts = s.value(QStringLiteral("counts")).toObject();
    EXPECT_EQ(counts.value(QStringLiteral("text")).toInt(), 65536);
    EXPECT_EQ(counts.value(QStringLiteral("number")).toInt(), 65536 * 8);
    EXPECT_NEAR(s.value(QStringLiteral("sum")).toDouble(), sum, 1e-3);
    const QJsonArray last = s.value(QStringLiteral("last")).toArray();
    // Counted from 0, the last cell is row 65535, column 8, so the end of the sheet was not lost.
    EXPECT_EQ(last.at(0).toInt(), 65535);
    EXPECT_EQ(last.at(1).toInt(), 8);
}

}  // namespace
