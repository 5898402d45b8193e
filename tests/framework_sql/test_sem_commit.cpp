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

TEST(FeatureSql, NoCommitInsideTheSqlTextOfTheseFeatureFolders)
{
    for (const char *pasta : {"framework", "orders", "services", "printing", "stock", "modules", "release"}) {
        SCOPED_TRACE(pasta);
        const QStringList achados = CommitsNoTexto(QString::fromLatin1(pasta));
        EXPECT_TRUE(achados.isEmpty()) << achados.join(QLatin1Char('\n')).toStdString();
    }
}

}  // namespace
