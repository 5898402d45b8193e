/*
 * Edits SQL held as a list of lines by finding marker comment lines; the SQL itself is not parsed.
 * For the lookup, MontaPesquisa lays out a wrapped statement with both markers, CondicaoPesquisa
 * swaps the lines between them and OrdenaPesquisa swaps the tail, so condition and sort can change
 * in either order. MontaFiltro rebuilds what follows the WHERE marker and returns the ORDER BY
 * tail apart. Field names enter the text through NomeCampoSQL, while typed words leave as values
 * that the caller must bind together with the returned lines. Nothing is remembered between calls:
 * the lines carry the state from one edit to the next.
 */
#include "SqlClausulas.h"

#include <cmath>

#include <core/formatting.h>
#include <db/dataset.h>

#include <QDate>
#include <QRegularExpression>

namespace SqlClausulas {

// A null campos, a name that FindField does not find and a field with an empty ServerName share
// one fallback, so CODIGO becomes "codigo". Quotes are doubled after that choice, which covers
// both sources: a"b comes out as "a""b".
QString NomeCampoSQL(const QString &fieldName, const TDataSet *campos)
{
    const TField *field = campos ? campos->FindField(fieldName) : nullptr;
    QString name = field && !field->ServerName().isEmpty() ? field->ServerName()
                                                           : fieldName.trimmed().toLower();
    name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// Searches from the end because a wrapped statement may hold markers of its own; the outer ones
// come later and must win. The marker may share its line with other text, and callers that cut
// there remove the whole line.
int UltimaLinhaCom(const QStringList &lines, const QString &marker)
{
    for (int i = int(lines.size()) - 1; i >= 0; --i)
        if (lines[i].contains(marker))
            return i;
    return -1;
}

QStringList OrdenaPorCampo(QStringList lines, const QString &fieldName, ModoOrdenacao modo,
                           const QString &direcao, const TDataSet *campos)
{
    const int order = UltimaLinhaCom(lines, MarcaOrderBy);
    // Index 0 counts as not found, since cutting there would leave no statement at all.
    const bool removed = order > 0;
    if (removed)
        lines.erase(lines.begin() + order, lines.end());
    // Browse tests the text that is left after the cut, so a WHERE marker that stood only in the
    // removed tail is added again. The other mode takes a removed ORDER BY part as the sign that
    // the WHERE marker is already in place: a lone SELECT line gets both markers on the first
    // call, and the second call cuts from index 2 and appends only the sort.
    const bool addWhere = modo == ModoOrdenacao::Browse
                              ? !lines.join(QLatin1Char('\n')).contains(MarcaWhere)
                              : !removed;
    if (addWhere)
        lines.append(MarcaWhere);
    lines.append(MarcaOrderBy);
    QString orderBy = QStringLiteral("ORDER BY ") + NomeCampoSQL(fieldName, campos);
    if (!direcao.isEmpty())
        orderBy += QLatin1Char(' ') + direcao;
    lines.append(orderBy);
    return lines;
}

QStringList OperadoresPesquisa()
{
    // Must keep step with OperadorPesquisa: the item at index i stands for operator i + 1, so "="
    // at index 3 is opIgual, 4.
    return {QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
            QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
            QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};
}

// The inner statement stays one item at index 1, with the outer markers at 3 and 4, so a search
// for the last marker finds these even if sql contains markers itself.
QStringList MontaPesquisa(const QString &sql, const QString &orderField)
{
    // PostgreSQL wants an alias on a sub-query in FROM.
    QStringList lines{QStringLiteral("SELECT * FROM ("), sql, QStringLiteral(") PESQUISA"),
                      MarcaWhere, MarcaOrderBy};
    // Without a sort field the ORDER BY marker still closes the list, which gives CondicaoPesquisa
    // the end of its range and OrdenaPesquisa its starting point.
    if (!orderField.trimmed().isEmpty())
        lines.append(QStringLiteral("ORDER BY ") + NomeCampoSQL(orderField));
    return lines;
}

namespace {

}   // namespace

QString EscapaLike(QString word)
{
    word.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    word.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    word.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return word;
}

CondicaoBusca CondicaoDeBusca(const QString &coluna, bool numerica, const QString &operador,
                              const QString &palavra, const QString &parametro)
{
    CondicaoBusca c;
    const QString p = QLatin1Char(':') + parametro;
    // These three ignore numerica: a number column is searched by its digits as text, so
    // "Contendo" with 12 also finds 3120.
    if (operador == QStringLiteral("Contendo") || operador == QStringLiteral("Iniciado")
        || operador == QStringLiteral("Finalizado")) {
        const QString w = EscapaLike(palavra);
        c.valor = operador == QStringLiteral("Contendo") ? QStringLiteral("%") + w + QStringLiteral("%")
                : operador == QStringLiteral("Iniciado") ? w + QStringLiteral("%")
                                                          : QStringLiteral("%") + w;
        // The two-argument arg fills both places in one pass, so a "%2" inside coluna would not be
        // taken for a placeholder.
        c.sql = QStringLiteral("CAST(%1 AS varchar) LIKE %2 ESCAPE '\\'").arg(coluna, p);
        return c;
    }
    static const QStringList comparacoes = {QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="),
                                            QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("<>")};
    // Only a text from the list reaches the SQL; "=>" for instance is replaced by "=".
    const QString o = comparacoes.contains(operador) ? operador : QStringLiteral("=");
    if (numerica) {
        // Only a finite number in the local format: a text compared with a number column would
        // order as text ("10" < "9") and "nan" or "inf" cannot be bound.
        double d = 0;
        if (!TryStrToFloat(palavra, d))
            throw ECriterioInvalido(QStringLiteral("Valor numérico inválido: %1").arg(palavra));
        c.valor = d;
        c.sql = QStringLiteral("%1 %2 CAST(%3 AS numeric)").arg(coluna, o, p);
    } else {
        c.valor = palavra;
        // Both sides are cast, so the comparison is between texts whatever the column's type, and
        // the order is that of texts.
        c.sql = QStringLiteral("CAST(%1 AS varchar) %2 CAST(%3 AS varchar)").arg(coluna, o, p);
    }
    return c;
}

QStringList CondicaoPesquisa(QStringList lines, const QString &fieldName, CaixaPesquisa caixa,
                             int operador, const QString &word, ParametroSQL *parametro,
                             const TDataSet *campos)
{
    static const QStringList comparisons{QStringLiteral("="),  QStringLiteral("<"),
                                         QStringLiteral("<="), QStringLiteral(">"),
                                         QStringLiteral(">="), QStringLiteral("<>")};
    // Relies on the enum values being contiguous: 1 to 3 are the LIKE operators, 4 to 9 the
    // comparisons. The check that follows also guards the index into comparisons further down.
    const bool like = operador >= opIniciado && operador <= opContendo;
    if (!like && (operador < opIgual || operador > opDiferente))
        throw ECriterioInvalido(QStringLiteral("Operador de pesquisa inválido: %1").arg(operador));

    // The case functions and LIKE work on text: the column is read as text there, as the
    // original's server converted it implicitly (a number column searched by "Iniciado").
    const QString column = NomeCampoSQL(fieldName, campos);
    const QString asText = QStringLiteral("CAST(%1 AS TEXT)").arg(column);
    QString expression;
    // An empty word is accepted: with a LIKE operator it becomes "%" or "%%", which matches any
    // column value that is not null.
    QString value = word.trimmed();
    switch (caixa) {
    case CaixaPesquisa::Maiusculas:
        // The server changes the case of the column and the program that of the word, so both
        // sides meet in the same case.
        expression = QStringLiteral("UPPER(%1)").arg(asText);
        value = value.toUpper();
        break;
    case CaixaPesquisa::Minusculas:
        expression = QStringLiteral("LOWER(%1)").arg(asText);
        value = value.toLower();
        break;
    case CaixaPesquisa::Identico:
        // A comparison leaves the column bare, so it is compared in its own type and not as text;
        // LIKE needs the cast.
        expression = like ? asText : column;
        break;
    }

    // A number column compared as a number takes only a finite number, in the local format,
    // refused as the list's own search refuses it: "NaN" or "Infinity" are no quantity.
    const TField *campo = campos ? campos->FindField(fieldName) : nullptr;
    // Without campos, or when the field is not found there, the type is unknown and the word goes
    // on as typed.
    if (!like && caixa == CaixaPesquisa::Identico && campo && campo->IsNumeric()) {
        double d = 0;
        if (!TryStrToFloat(value, d))
            throw ECriterioInvalido(QStringLiteral("Valor numérico inválido: %1").arg(value));
        // Seventeen significant digits are enough to restore the same double, and QString::number
        // writes a point whatever the locale: "1,5" typed under a decimal comma is bound as "1.5".
        value = QString::number(d, 'g', 17);
    }

    QString predicate;
    if (like) {
        // Escaping comes after the change of case and before the wrapping, so the "%" signs added
        // below stay wildcards.
        const QString escaped = EscapaLike(value);
        if (operador == opIniciado)
            value = escaped + QLatin1Char('%');
        else if (operador == opFinalizado)
            value = QLatin1Char('%') + escaped;
        else
            value = QLatin1Char('%') + escaped + QLatin1Char('%');
        predicate = QStringLiteral("LIKE :") + ParametroPalavra;
    } else {
        // opMenorIgual is 6, minus opIgual 4 gives index 2, "<=".
        predicate = comparisons[operador - opIgual] + QStringLiteral(" :") + ParametroPalavra;
    }

    int where = UltimaLinhaCom(lines, MarcaWhere);
    const int order = UltimaLinhaCom(lines, MarcaOrderBy);
    if (where >= 0) {
        const int end = order > where ? order : int(lines.size());
        lines.erase(lines.begin() + where, lines.begin() + end);
    } else {
        where = order >= 0 ? order : int(lines.size());
    }
    lines.insert(where, MarcaWhere);
    lines.insert(where + 1, QStringLiteral("WHERE ") + expression + QLatin1Char(' ') + predicate);
    // parametro may be null; the returned lines still name the placeholder.
    if (parametro)
        *parametro = ParametroSQL{ParametroPalavra, value};
    return lines;
}

QStringList OrdenaPesquisa(QStringList lines, const QString &fieldName, const TDataSet *campos)
{
    // Unlike in OrdenaPorCampo, a marker at index 0 counts here, and no WHERE marker is added.
    const int order = UltimaLinhaCom(lines, MarcaOrderBy);
    if (order >= 0)
        lines.erase(lines.begin() + order, lines.end());
    lines.append(MarcaOrderBy);
    lines.append(QStringLiteral("ORDER BY ") + NomeCampoSQL(fieldName, campos));
    return lines;
}

QStringList OperadoresFiltro()
{
    // MontaFiltro compares with these exact texts after trimming and upper-casing; a new entry
    // needs a branch there or it is refused as an invalid operator.
    return {QStringLiteral("CONTENDO"),   QStringLiteral("DENTRO"),     QStringLiteral("DIFERENTE"),
            QStringLiteral("ENTRE"),      QStringLiteral("FINALIZADO"), QStringLiteral("IGUAL"),
            QStringLiteral("INICIADO"),   QStringLiteral("MAIOR"),      QStringLiteral("MAIOR IGUAL"),
            QStringLiteral("MENOR"),      QStringLiteral("MENOR IGUAL"), QStringLiteral("NULO")};
}

EDataInvalida::EDataInvalida()
    : Exception(QStringLiteral("Data Inválida!\n\rFormato válido : DD/MM/AAAA"))
{
}

QStringList FiltroMontado::SqlTeste() const
{
    QStringList lines = linhas;
    lines.append(temCriterios ? QStringLiteral("AND 1 = 0") : QStringLiteral("WHERE 1 = 0"));
    return lines;
}

namespace {

// Collects the values of one MontaFiltro call. Names are numbered from the size of the list,
// starting at CRITERIO_FILTRO_1, so they stay unique as long as entries are only appended. A value
// that fails its type test throws before it is added.
class Montador {
public:
    // One bound value: its placeholder in the statement.
    QString valor(const QString &text, TipoCampo tipo)
    {
        QVariant value;
        const QString name = PrefixoParametroFiltro + QString::number(parametros.size() + 1);
        QString placeholder = QLatin1Char(':') + name;
        switch (tipo) {
        case TipoCampo::Texto:
            value = text;
            break;
        case TipoCampo::Data: {
            QDate date;
            if (!TryStrToDate(text, date))
                throw EDataInvalida();
            value = date;
            break;
        }
        case TipoCampo::Numero: {
            // Digits, an optional leading minus and a point as the decimal mark.
            static const QRegularExpression number(
                QStringLiteral("^-?(\\d+(\\.\\d*)?|\\.\\d+)$"));
            // Accepts "5.", ".5" and "-3.20"; refuses an empty text, "1,5", "+5" and "1e3". The
            // text itself is bound, not a double, so no digits are lost to rounding.
            if (!number.match(text).hasMatch())
                throw ECriterioInvalido(
                    QStringLiteral("Valor numérico inválido: %1").arg(text));
            value = text;
            // A typed number compares with integer and numeric columns alike.
            placeholder = QStringLiteral("CAST(%1 AS NUMERIC)").arg(placeholder);
            break;
        }
        }
        parametros.append(ParametroSQL{name, value});
        return placeholder;
    }

    QList<ParametroSQL> parametros;
};

QString SemAspasSimples(QString item)
{
    item = item.trimmed();
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    // One pair is removed, and blanks inside it stay.
    if (item.size() >= 2 && item.startsWith(QLatin1Char('\'')) && item.endsWith(QLatin1Char('\'')))
        item = item.mid(1, item.size() - 2);
    return item;
}

}   // namespace

// Works on a copy, so a criterion that throws leaves the caller's lines untouched and no partial
// result.
FiltroMontado MontaFiltro(const QStringList &lines, const QList<CriterioFiltro> &criterios,
                          const std::function<TipoCampo(const QString &)> &tipoDe,
                          const TDataSet *campos)
{
    FiltroMontado result;
    QStringList work = lines;
    // A marker on the very first line counts as absent.
    int order = UltimaLinhaCom(work, MarcaOrderBy);
    if (order > 0) {
        result.ordem = work.mid(order);
        work.erase(work.begin() + order, work.end());
    }
    // Searched after the tail is cut off, so only a marker before the ORDER BY part counts.
    // Dropping what follows it makes a new filter replace the old one, and an empty criterios
    // simply removes it.
    const int where = UltimaLinhaCom(work, MarcaWhere);
    if (where > 0)
        work.erase(work.begin() + where, work.end());

    Montador montador;
    bool first = true;
    for (const CriterioFiltro &c : criterios) {
        QString connector;
        // The first criterion's connector is not read, so whatever it holds cannot fail.
        if (!first) {
            const QString conn = c.conector.trimmed().toUpper();
            if (conn == QLatin1String("OU"))
                connector = QStringLiteral("OR");
            else if (conn == QLatin1String("E"))
                connector = QStringLiteral("AND");
            else
                throw ECriterioInvalido(QStringLiteral("Conector inválido: %1").arg(c.conector));
        }
        const QString field = c.campo.trimmed();
        const TipoCampo tipo = tipoDe ? tipoDe(field) : TipoCampo::Texto;
        const QString op = c.operador.trimmed().toUpper();
        const QString v1 = c.valor1.trimmed();
        const QString v2 = c.valor2.trimmed();
        // LIKE patterns: the typed text matches literally; a date or number with "%" is no date
        // or number and fails below, as it should.
        auto pattern = [&](const QString &before, const QString &after) {
            const QString text = tipo == TipoCampo::Texto ? EscapaLike(v1) : v1;
            return montador.valor(before + text + after, tipo);
        };
        QString sqlOp, part;
        if (op == QLatin1String("IGUAL")) {
            sqlOp = QStringLiteral("=");
            part = montador.valor(v1, tipo);
        } else if (op == QLatin1String("DIFERENTE")) {
            sqlOp = QStringLiteral("<>");
            part = montador.valor(v1, tipo);
        } else if (op == QLatin1String("MAIOR")) {
            sqlOp = QStringLiteral(">");
            part = montador.valor(v1, tipo);
        } else if (op == QLatin1String("MAIOR IGUAL")) {
            sqlOp = QStringLiteral(">=");
            part = montador.valor(v1, tipo);
        } else if (op == QLatin1String("MENOR")) {
            sqlOp = QStringLiteral("<");
            part = montador.valor(v1, tipo);
        } else if (op == QLatin1String("MENOR IGUAL")) {
            sqlOp = QStringLiteral("<=");
            part = montador.valor(v1, tipo);
        } else if (op == QLatin1String("INICIADO")) {
            sqlOp = QStringLiteral("LIKE");
            part = pattern(QString(), QStringLiteral("%"));
        } else if (op == QLatin1String("FINALIZADO")) {
            sqlOp = QStringLiteral("LIKE");
            part = pattern(QStringLiteral("%"), QString());
        } else if (op == QLatin1String("CONTENDO")) {
            sqlOp = QStringLiteral("LIKE");
            part = pattern(QStringLiteral("%"), QStringLiteral("%"));
        } else if (op == QLatin1String("ENTRE")) {
            sqlOp = QStringLiteral("BETWEEN");
            // Bound in a statement of its own because C++ does not fix the order in which operands
            // of + are evaluated; valor1 thus gets the lower parameter number.
            const QString low = montador.valor(v1, tipo);
            part = low + QStringLiteral(" AND ") + montador.valor(v2, tipo);
        } else if (op == QLatin1String("DENTRO")) {
            sqlOp = QStringLiteral("IN");
            QStringList items;
            // Splits at each comma, even between quotes, and binds one parameter per item: 'A',
            // 'B' gives (:CRITERIO_FILTRO_1, :CRITERIO_FILTRO_2). An empty text still gives one
            // item.
            for (const QString &item : v1.split(QLatin1Char(',')))
                items.append(montador.valor(SemAspasSimples(item), tipo));
            part = QLatin1Char('(') + items.join(QStringLiteral(", ")) + QLatin1Char(')');
        } else if (op == QLatin1String("NULO")) {
            // part stays empty and both typed values are ignored.
            sqlOp = QStringLiteral("IS NULL");
        } else {
            throw ECriterioInvalido(QStringLiteral("Operador inválido: %1").arg(c.operador));
        }
        if (first) {
            work.append(MarcaWhere);
            work.append(QStringLiteral("WHERE "));
        }
        // Rows are joined without parentheses, so SQL precedence applies: A OU B E C reads as A OR
        // (B AND C).
        QString line = connector + QStringLiteral("  ") + NomeCampoSQL(field, campos) +
                       QLatin1Char(' ') + sqlOp;
        if (!part.isEmpty())
            line += QLatin1Char(' ') + part;
        work.append(line);
        first = false;
    }
    result.linhas = work;
    result.parametros = montador.parametros;
    result.temCriterios = !criterios.isEmpty();
    return result;
}

}   // namespace SqlClausulas
