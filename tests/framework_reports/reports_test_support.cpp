/*
 * Prepares what the report tests run on: a QApplication, an output folder, PNG bytes made in
 * memory, and for each test a screen environment with an adopted database. SetUp builds on the
 * connection opened by DbTest, and TearDown releases its parts in front of the base.
 */
#include "reports_test_support.h"

#include <core/core.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QImage>

namespace reportstest {

void ensureApp()
{
    ui::testing::EnsureQApplication();
}

QString outputDir()
{
    const QString dir = QString::fromStdString(erptest::outputDir());
    QDir().mkpath(dir);
    return dir;
}

QByteArray pngBytes(int width, int height, Qt::GlobalColor color)
{
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(color);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

void ReportScreenTest::SetUp()
{
    DbTest::SetUp();
    ensureApp();
    ResetFormatSettings();
    ui = std::make_unique<ui::testing::Environment>();
    database = erptest::adoptDataBase(conn);
    exec("select mirvo.pkg_mirvo__set_empresa(1)");
}

void ReportScreenTest::TearDown()
{
    // Screens can still refer to queries, so they go before the database, and both before the
    // connection it adopted.
    ui.reset();
    database.reset();
    ResetFormatSettings();
    DbTest::TearDown();
}

std::unique_ptr<TQuery> ReportScreenTest::query(const QString &sql)
{
    return erptest::queryOn("Data_Base", sql);
}

}  // namespace reportstest
