// The names the modules' statements use, against the ERP's data dictionary. The modules will run
// on the ERP's own database: every table, view, sequence, package function and column that a
// statement of the modules names and the stand-in database (erpdb/) defines must be one the
// dictionary documents (nomes_conhecidos.txt), or one the implementation leaves to itself with its
// reason given (nomes_implementacao.txt). The names found are written to the test output.
#include "support/erp_test_db.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTextStream>

#include <fstream>
#include <map>

namespace {

const QString Fontes = QStringLiteral(ERP_SOURCE_DIR);

// The folders whose code runs inside the modules (the host stands in for the ERP's own program).
const QStringList PastasDosModulos = {"framework", "orders", "release", "stock", "params", "printing", "services", "modules"};

// The contents of the string literals of C++ source text, plain and raw, comments skipped.
QStringList Literais(const QString &s)
{
    QStringList out;
    const int n = int(s.size());
    int i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c == '/' && i + 1 < n && s[i + 1] == '/') {
            while (i < n && s[i] != '\n')
                ++i;
        } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            const int e = int(s.indexOf(QStringLiteral("*/"), i + 2));
            i = e < 0 ? n : e + 2;
        } else if (c == '\'') {
            ++i;
            while (i < n && s[i] != '\'')
                i += s[i] == '\\' ? 2 : 1;
            ++i;
        } else if (c == 'R' && i + 1 < n && s[i + 1] == '"' && (i == 0 || !(s[i - 1].isLetterOrNumber() || s[i - 1] == '_'))) {
            const int abre = int(s.indexOf(QLatin1Char('('), i + 2));
            if (abre < 0)
                break;
            const QString fim = QLatin1Char(')') + s.mid(i + 2, abre - i - 2) + QLatin1Char('"');
            const int e = int(s.indexOf(fim, abre + 1));
            out << s.mid(abre + 1, (e < 0 ? n : e) - abre - 1);
            i = e < 0 ? n : e + int(fim.size());
        } else if (c == '"') {
            QString lit;
            ++i;
            while (i < n && s[i] != '"' && s[i] != '\n') {
                if (s[i] == '\\' && i + 1 < n) {
                    lit += s[i + 1] == 'n' ? QChar('\n') : s[i + 1];
                    i += 2;
                } else {
                    lit += s[i++];
                }
            }
            ++i;
            out << lit;
        } else {
            ++i;
        }
    }
    return out;
}

QSet<QString> Linhas(const std::string &texto)
{
    QSet<QString> out;
    for (const QString &l : QString::fromStdString(texto).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        out.insert(l.trimmed());
    return out;
}

// Names of a list file: the first word of every line that is not a comment; with reasons, the
// rest of the line is the name's reason.
std::map<QString, QString> LeLista(const QString &arquivo)
{
    std::map<QString, QString> out;
    QFile f(arquivo);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text)) << arquivo.toStdString();
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString l = in.readLine().trimmed();
        if (l.isEmpty() || l.startsWith(QLatin1Char('#')))
            continue;
        const int espaco = int(l.indexOf(QRegularExpression(QStringLiteral("\\s"))));
        out[espaco < 0 ? l : l.left(espaco)] = espaco < 0 ? QString() : l.mid(espaco).trimmed();
    }
    return out;
}

class NomesDoEsquema : public erptest::DbTest {
protected:
    // What the stand-in defines, by the names the ERP gives them (a package function
    // "schema.pkg__func" is SCHEMA.PKG.FUNC).
    void SetUp() override
    {
        DbTest::SetUp();
        const auto colunas = Linhas(scalar(
            "select string_agg(upper(table_schema || '.' || table_name || '.' || column_name), E'\\n')"
            "  from information_schema.columns where table_schema like 'mirvo%'"));
        for (const QString &c : colunas) {
            const QString tabela = c.section(QLatin1Char('.'), 0, 1);
            colunasDe[tabela].insert(c.section(QLatin1Char('.'), 2));
            objetos.insert(tabela);
        }
        objetos += Linhas(scalar("select string_agg(upper(sequence_schema || '.' || sequence_name), E'\\n')"
                                 "  from information_schema.sequences where sequence_schema like 'mirvo%'"));
        for (const QString &f : Linhas(scalar("select string_agg(distinct upper(n.nspname || '.' || p.proname), E'\\n')"
                                              "  from pg_proc p join pg_namespace n on n.oid = p.pronamespace"
                                              " where n.nspname like 'mirvo%'")))
            objetos.insert(QString(f).replace(QStringLiteral("__"), QStringLiteral(".")));
    }

    // Every name the modules' statements use that the stand-in defines.
    QSet<QString> NomesUsados() const
    {
        static const QRegularExpression objeto(QStringLiteral("\\b(MIRVO(?:_[A-Z]{2,3})?)\\.([A-Z][A-Z0-9_$]*)\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression palavra(QStringLiteral("\\b[A-Za-z_][A-Za-z0-9_]*\\b"));
        QSet<QString> usados;
        for (const QString &pasta : PastasDosModulos) {
            QDirIterator it(Fontes + QLatin1Char('/') + pasta, {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                            QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile f(it.next());
                if (!f.open(QIODevice::ReadOnly))
                    continue;
                const QString sql = Literais(QString::fromUtf8(f.readAll())).join(QLatin1Char('\n'));
                // The tables of the file's statements; a column counts for each of them that has it.
                QSet<QString> tabelas;
                for (auto m = objeto.globalMatch(sql); m.hasNext();) {
                    const auto r = m.next();
                    const QString nome = (r.captured(1) + QLatin1Char('.') + r.captured(2)).toUpper()
                                             .replace(QStringLiteral("__"), QStringLiteral("."));
                    if (!objetos.contains(nome))
                        continue;
                    usados.insert(nome);
                    if (colunasDe.contains(nome))
                        tabelas.insert(nome);
                }
                if (tabelas.isEmpty())
                    continue;
                QSet<QString> palavras;
                for (auto m = palavra.globalMatch(sql); m.hasNext();)
                    palavras.insert(m.next().captured(0).toUpper());
                for (const QString &t : tabelas)
                    for (const QString &c : colunasDe.value(t))
                        if (palavras.contains(c))
                            usados.insert(t + QLatin1Char('.') + c);
            }
        }
        return usados;
    }

    QHash<QString, QSet<QString>> colunasDe;
    QSet<QString> objetos;
};

TEST_F(NomesDoEsquema, EveryNameTheStatementsUseIsDocumentedOrHasItsReason)
{
    const QString pasta = Fontes + QStringLiteral("/tests/erpdb/");
    const auto conhecidos = LeLista(pasta + QStringLiteral("nomes_conhecidos.txt"));
    const auto implementacao = LeLista(pasta + QStringLiteral("nomes_implementacao.txt"));
    const QSet<QString> usados = NomesUsados();
    ASSERT_GT(usados.size(), 500) << "the sources were not found under " << Fontes.toStdString();

    QStringList lista = usados.values();
    lista.sort();
    std::ofstream(erptest::outputDir() + "/nomes_sql.txt") << lista.join(QLatin1Char('\n')).toStdString() << '\n';

    QStringList semDocumento;
    for (const QString &n : lista)
        if (!conhecidos.count(n) && !implementacao.count(n))
            semDocumento << n;
    EXPECT_TRUE(semDocumento.isEmpty())
        << "names the statements use that the dictionary does not document and no reason explains:\n  "
        << semDocumento.join(QStringLiteral("\n  ")).toStdString();

    // The implementation list gives a reason for each name, and only for names still in use that
    // the dictionary lacks.
    for (const auto &[nome, motivo] : implementacao) {
        EXPECT_FALSE(motivo.isEmpty()) << nome.toStdString() << ": no reason given";
        EXPECT_FALSE(conhecidos.count(nome)) << nome.toStdString() << ": documented, needs no reason";
        EXPECT_TRUE(usados.contains(nome)) << nome.toStdString() << ": no statement uses it any more";
    }
}

}   // namespace
