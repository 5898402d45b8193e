#include "print_test_support.h"

#include <QApplication>
#include <QProcess>

namespace ptest {

void ensureApp()
{
    if (QCoreApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "platform_print_test";
    static char *argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

OutputRecorder::OutputRecorder()
{
    SetRDprintOutput(this);
}

OutputRecorder::~OutputRecorder()
{
    SetRDprintOutput(nullptr);
}

void OutputRecorder::Preview(const TRDprint &job)
{
    jobs.push_back(Job{true, job.Titulo, rdText(job.Paginas()), job.QuantidadePaginas()});
}

void OutputRecorder::Print(const TRDprint &job)
{
    jobs.push_back(Job{false, job.Titulo, rdText(job.Paginas()), job.QuantidadePaginas()});
}

namespace {
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}
}  // namespace

QString pdfText(const QString &pdfFile)
{
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfFile, QStringLiteral("-")});
}

QString pdfInfo(const QString &pdfFile)
{
    return run(QStringLiteral("pdfinfo"), {pdfFile});
}

}  // namespace ptest
