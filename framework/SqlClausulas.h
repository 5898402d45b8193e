// Rewriting of the screens' SQL lines around the marker lines "/* Clausula WHERE */" and
// "/* Clausula ORDER BY */": title-click sorting, the lookup's wrapping statement, its search
// condition and sort, and the criteria filter's WHERE part.
//
// Text work on QStringList, no database round trip: the screens hand the lines over (and the
// open dataset whose fields name the columns, campos), get the new lines and the parameters to
// bind back. Only the program's own names (field names of an open query)
// are pasted into the SQL text; every word a user types becomes a bound parameter.
#pragma once

#include <core/exceptions.h>
#include <db/types.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace SqlClausulas {

inline const QString MarcaWhere = QStringLiteral("/* Clausula WHERE */");
inline const QString MarcaOrderBy = QStringLiteral("/* Clausula ORDER BY */");

// The quoted form of a field name that PostgreSQL resolves. A field of campos is named as the
// server reported its column (TField::ServerName), so a quoted alias such as "Razão Social"
// keeps its letter case; any other name is the program's upper-case name of an unquoted column,
// which folds to lower case. Blanks around the name are removed and double quotes inside it
// doubled.
QString NomeCampoSQL(const QString &fieldName, const TDataSet *campos = nullptr);

// Index of the last line that contains marker, -1 when none.
int UltimaLinhaCom(const QStringList &lines, const QString &marker);

// A value to bind under a name (":NAME" in the lines).
struct ParametroSQL {
    QString nome;
    QVariant valor;
    bool operator==(const ParametroSQL &) const = default;
};

// --- title-click sorting -------------------------------------------------------------------

// Where the WHERE marker is added when missing: the browse screen looks at the whole text, the
// consultation screen and the record editor add it when no ORDER BY marker line was found.
enum class ModoOrdenacao { Browse, ConsultaDetalhe };

// Drops the last ORDER BY marker line (unless it is the first line) and all after it, adds the
// WHERE marker as the mode says, then the ORDER BY marker and "ORDER BY "<field>"". A non-empty
// direcao ("ASC"/"DESC") is appended after one blank.
QStringList OrdenaPorCampo(QStringList lines, const QString &fieldName, ModoOrdenacao modo,
                           const QString &direcao = QString(), const TDataSet *campos = nullptr);

// --- lookup dialog -------------------------------------------------------------------------

// Operators of the lookup, numbered from 1 as the dialog lists them.
enum OperadorPesquisa {
    opIniciado = 1,
    opFinalizado,
    opContendo,
    opIgual,
    opMenor,
    opMenorIgual,
    opMaior,
    opMaiorIgual,
    opDiferente,
};
QStringList OperadoresPesquisa();   // "Iniciado", "Finalizado", "Contendo", "=", ...

enum class CaixaPesquisa { Maiusculas, Minusculas, Identico };

// Name of the parameter that carries the typed word.
inline const QString ParametroPalavra = QStringLiteral("PALAVRA_PESQUISA");

// The wrapping statement: "SELECT * FROM (", the statement as one item, ") PESQUISA", the two
// markers and, for a non-blank orderField, "ORDER BY "<orderField>"".
QStringList MontaPesquisa(const QString &sql, const QString &orderField);

// Replaces the previous search condition (the lines from the last WHERE marker up to the last
// ORDER BY marker) with the WHERE marker and one condition line on fieldName; the word, without
// surrounding blanks, cased by caixa and wrapped in "%" by the LIKE operators (its own "%", "_"
// and "\" escaped, so it matches literally), is returned in *parametro.
QStringList CondicaoPesquisa(QStringList lines, const QString &fieldName, CaixaPesquisa caixa,
                             int operador, const QString &word, ParametroSQL *parametro,
                             const TDataSet *campos = nullptr);

// Title click of the lookup: replaces the last ORDER BY marker and what follows it.
QStringList OrdenaPesquisa(QStringList lines, const QString &fieldName,
                           const TDataSet *campos = nullptr);

// A typed word for a LIKE pattern: its own "%", "_" and "\" escaped (backslash is PostgreSQL's
// default LIKE escape), so the pattern matches what the user typed.
QString EscapaLike(QString word);

// --- search box of a list ------------------------------------------------------------------

// One condition of a list's search box on a column expression of the program's own (never typed
// text), the word bound under parametro: "Iniciado", "Finalizado" and "Contendo" compare the
// column as text with LIKE, the word matching literally; a comparison ("=", "<", "<=", ">", ">=",
// "<>"; anything else counts as "=") compares a numeric column with the word as a number (a
// word that is no finite number in the local format throws ECriterioInvalido "Valor numérico
// inválido"), and any other column as text.
struct CondicaoBusca {
    QString sql;     // "CAST(col AS varchar) LIKE :P ESCAPE '\'", "col >= CAST(:P AS numeric)", ...
    QVariant valor;  // the value bound to parametro
    bool operator==(const CondicaoBusca &) const = default;
};
CondicaoBusca CondicaoDeBusca(const QString &coluna, bool numerica, const QString &operador,
                              const QString &palavra, const QString &parametro);

// --- criteria filter -----------------------------------------------------------------------

struct CriterioFiltro {
    QString conector;   // "E", "OU"
    QString campo;
    QString operador;   // "IGUAL", "CONTENDO", ... "NULO"
    QString valor1;
    QString valor2;
};

// How a value is bound: by the type of the filtered query's field.
enum class TipoCampo { Texto, Data, Numero };

// The criteria's operators, sorted as the dialog lists them.
QStringList OperadoresFiltro();

// A value that is not a date of the short date format.
class EDataInvalida : public Exception {
public:
    EDataInvalida();
    QString ClassName() const override { return QStringLiteral("EDataInvalida"); }
};
// A criterion that cannot make a valid statement (a value that is not a number for a number
// field, an unknown operator): the filter treats it as a failed test.
class ECriterioInvalido : public Exception {
public:
    using Exception::Exception;
    QString ClassName() const override { return QStringLiteral("ECriterioInvalido"); }
};

struct FiltroMontado {
    QStringList linhas;           // statement without the ORDER BY part
    QStringList ordem;            // the ORDER BY part (marker line and what followed it)
    QList<ParametroSQL> parametros;
    bool temCriterios = false;
    // The statement that runs: linhas followed by ordem.
    QStringList Sql() const { return linhas + ordem; }
    // The statement that checks the criteria without fetching a row.
    QStringList SqlTeste() const;
};

// Prefix of the criteria's parameter names (PREFIX1, PREFIX2 ...).
inline const QString PrefixoParametroFiltro = QStringLiteral("CRITERIO_FILTRO_");

// Builds the filtered statement from the query's lines and the criteria rows. tipoDe gives the
// type of a field by its name (as typed in CAMPO, trimmed). Throws EDataInvalida or
// ECriterioInvalido.
FiltroMontado MontaFiltro(const QStringList &lines, const QList<CriterioFiltro> &criterios,
                          const std::function<TipoCampo(const QString &)> &tipoDe,
                          const TDataSet *campos = nullptr);

}   // namespace SqlClausulas
