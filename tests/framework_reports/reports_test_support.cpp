#include "reports_test_support.h"

#include <QApplication>
#include <QDir>
#include <QProcess>

namespace reportstest {

void ensureApp()
{
    if (QCoreApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "framework_reports_test";
    static char *argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

QString pdfText(const QString &pdfFile)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfFile, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString outputDir()
{
    const QString dir = QString::fromStdString(erptest::outputDir());
    QDir().mkpath(dir);
    return dir;
}

}  // namespace reportstest
