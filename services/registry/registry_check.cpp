/*
 * Turns the result of a registry lookup into what the check prints and records for one customer.
 * CheckOutcomeOf first separates "no answer" from "exempt", then ActionFor maps that outcome to
 * the order situation, history text, colour and line ending. The remaining functions format the
 * report lines and the stored answer.
 */
#include "registry_check.h"

#include <QDate>

namespace registry {

const char *const LineEndBlockedNotConsulted = " NAO CONSULTADO  |     SIM    |";
const char *const LineErrorText = "***ERRO NA CONSULTA A SEFAZ***";
const char *const NoOrdersText = "NÃO EXISTEM PEDIDOS PARA CONSULTAR";
const char *const HistoryAnswered = "Consulta Automática Sefaz";
const char *const HistoryNotConsulted =
    "Não foi possível efetuar a consulta na Sefaz no momento da Expedição por problemas com "
    "conexão na Internet.";
const char *const BlockReason = "NEGATIVADO - INATIVO NA SEFAZ";

QString ReportRule()
{
    return QStringLiteral("+--------+-------------------------------+-----------------+------------+");
}

QString ReportHeading()
{
    return QStringLiteral("| PEDIDO | CLIENTE                       | SITUAÇÃO SEFAZ  |  BLOQUEADO |");
}

QString ReportLineStart(const QString &order, const QString &customer, const QString &name22)
{
    // The start is 1 + 8 + 1 + 8 + 1 + 22 + 1 = 42 characters, which with a 31-character ending
    // makes 73. Justifying pads but does not cut, so a number longer than 8 digits widens the
    // line.
    return QLatin1Char('|') + order.rightJustified(8, QLatin1Char(' ')) + QLatin1Char('|')
         + customer.rightJustified(8, QLatin1Char(' ')) + QLatin1Char('-') + name22
         + QLatin1Char('|');
}

int CheckOutcomeOf(int lookupResult, bool answerObtained)
{
    // A -1 with an answer stays -1, which ActionFor reports as exempt; a -1 without one becomes 9.
    if (lookupResult == -1 && !answerObtained)
        return ResultNotConsulted;
    return lookupResult;
}

OutcomeAction ActionFor(int outcome)
{
    OutcomeAction a;
    a.history = QString::fromUtf8(HistoryAnswered);
    switch (outcome) {
    case 0:
        a.situation = QLatin1Char('H');
        a.lineEnd = QStringLiteral(" HABILITADO      |     NÃO    |");
        a.colour = ReportGreen();
        break;
    case 1:
        a.writeBlock = true;
        a.situation = QLatin1Char('B');
        a.lineEnd = QStringLiteral(" BLOQUEADO       |     SIM    |");
        a.colour = ReportRed();
        a.blocked = true;
        break;
    case -1:
        a.situation = QLatin1Char('H');
        a.lineEnd = QStringLiteral(" ISENTO          |     NÃO    |");
        a.colour = ReportGreen();
        break;
    case ResultNoWebService:
        a.situation = QLatin1Char('H');
        a.lineEnd = QStringLiteral("UF sem Webservice|     NÃO    |");
        a.colour = ReportGreen();
        break;
    // Catches 9 and every unlisted value: the order is marked 'N' but the customer is not blocked.
    default:
        a.history = QString::fromUtf8(HistoryNotConsulted);
        a.situation = QLatin1Char('N');
        a.lineEnd = QStringLiteral(" NAO CONSULTADO  |     NÃO    |");
        a.colour = ReportBlack();
        a.notConsulted = true;
        break;
    }
    return a;
}

QString OccurrenceFileName(const QString &cnpj, const QDate &localDate)
{
    return cnpj + localDate.toString(QStringLiteral("ddMMyyyy")) + QStringLiteral(".xml");
}

QString OccurrenceFileText(const QString &answer)
{
    QString text = answer;
    // CR LF must shrink to LF before lone CRs are converted, or each pair would become two line
    // ends. "a\r\nb" ends up as "a\r\nb\r\n", and an empty answer as a single CR LF.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (!text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

}  // namespace registry
