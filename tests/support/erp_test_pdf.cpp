/*
 * Each reader starts one command-line tool, waits for it to end and decodes its standard output as
 * UTF-8.
 */
#include "erp_test_pdf.h"

#include <QProcess>
#include <QStringList>

namespace erptest {

namespace {

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    // A tool that cannot start fails the wait too, like one still running after 60 s.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

QString pdfText(const QString &pdfFile)
{
    // The final "-" sends the text to standard output, where run() reads it, instead of a .txt
    // file.
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfFile, QStringLiteral("-")});
}

QString pdfInfo(const QString &pdfFile)
{
    return run(QStringLiteral("pdfinfo"), {pdfFile});
}

}  // namespace erptest
