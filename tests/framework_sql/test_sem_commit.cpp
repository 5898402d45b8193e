// Feature code never commits the session from inside its SQL text: a unit of work is committed
// by its TTransactionScope, so a block cannot end the caller's transaction behind its back.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace {

// The lines of the folder's sources that name COMMIT outside a comment line.
QStringList CommitsNoTexto(const QString &pasta)
{
    static const QRegularExpression commit(QStringLiteral("\\bCOMMIT\\b"));
    QStringList achados;
    QDirIterator it(QStringLiteral(ERP_SOURCE_DIR "/") + pasta, {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        int n = 0;
        while (!f.atEnd()) {
            const QString linha = QString::fromUtf8(f.readLine());
            ++n;
            if (!linha.trimmed().startsWith(QLatin1String("//")) && commit.match(linha).hasMatch())
                achados << f.fileName() + QLatin1Char(':') + QString::number(n) + QStringLiteral(": ") + linha.trimmed();
        }
    }
    return achados;
}

// Texts that are no statement of the module: a database job's action, stored in the job queue
// as the queue's own text and run by the queue in a session of its own. Counted, so that no
// block of the module's hides among them.
struct Permitido {
    const char *arquivo;
    int linhas;
};
const Permitido AcoesDeJobs[] = {{"params/U_ParametrosVenda_Jobs.cpp", 4}};

TEST(FeatureSql, NoCommitInsideTheSqlTextOfTheseFeatureFolders)
{
    for (const char *pasta : {"framework", "orders", "services", "printing", "stock", "modules", "release", "params"}) {
        SCOPED_TRACE(pasta);
        QStringList achados = CommitsNoTexto(QString::fromLatin1(pasta));
        for (const Permitido &p : AcoesDeJobs) {
            const QString arquivo = QStringLiteral(ERP_SOURCE_DIR "/") + QString::fromLatin1(p.arquivo) + QLatin1Char(':');
            QStringList doArquivo;
            for (const QString &a : achados)
                if (a.startsWith(arquivo))
                    doArquivo << a;
            if (doArquivo.isEmpty())
                continue;
            EXPECT_EQ(doArquivo.size(), p.linhas) << doArquivo.join(QLatin1Char('\n')).toStdString();
            for (const QString &a : doArquivo)
                achados.removeAll(a);
        }
        EXPECT_TRUE(achados.isEmpty()) << achados.join(QLatin1Char('\n')).toStdString();
    }
}

}  // namespace
