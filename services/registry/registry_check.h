// The registry check of a load list's customers, the parts that need neither screen nor
// database: the report's fixed-width lines and what each lookup outcome does to a customer.
#pragma once

#include <QColor>
#include <QDate>
#include <QString>

namespace registry {

// Report colours (the classic VCL clBlack, clGreen, clRed).
inline QColor ReportBlack() { return QColor(0, 0, 0); }
inline QColor ReportGreen() { return QColor(0, 128, 0); }
inline QColor ReportRed() { return QColor(255, 0, 0); }

// Every line of the report is 73 characters wide.
QString ReportRule();      // "+--------+---...---+"
QString ReportHeading();   // "| PEDIDO | CLIENTE ... |  BLOQUEADO |"
// "|" order right-aligned in 8 "|" customer right-aligned in 8 "-" 22-char name "|".
QString ReportLineStart(const QString &order, const QString &customer, const QString &name22);

extern const char *const LineEndBlockedNotConsulted;   // " NAO CONSULTADO  |     SIM    |"
extern const char *const LineErrorText;                // "***ERRO NA CONSULTA A SEFAZ***"
extern const char *const NoOrdersText;                 // "NÃO EXISTEM PEDIDOS PARA CONSULTAR"
extern const char *const HistoryAnswered;              // "Consulta Automática Sefaz"
extern const char *const HistoryNotConsulted;          // connection problems at shipping
extern const char *const BlockReason;                  // "NEGATIVADO - INATIVO NA SEFAZ"

// Lookup outcomes beyond the lookup's own three results.
constexpr int ResultNoWebService = 2;    // the state has no registry web service
constexpr int ResultNotConsulted = 9;    // no answer could be obtained

// The lookup's result as the check acts on it: a -1 without any answer obtained (relay
// unreachable, time-out, no settings) means the customer was not consulted, never exempt.
int CheckOutcomeOf(int lookupResult, bool answerObtained);

// What one outcome does to the row.
struct OutcomeAction {
    QString history;          // HISTORICO of the occurrence record
    bool writeBlock = false;  // block-history record
    QChar situation;          // order situation: 'H' cleared, 'B' blocked, 'N' not consulted
    QString lineEnd;          // the report line's ending (31 characters)
    QColor colour;
    bool blocked = false;     // sets bloqueado and adds the customer to sMsg
    bool notConsulted = false;   // counts in qtdeNaoConsultado
};
OutcomeAction ActionFor(int outcome);

// Occurrence file name: the taxpayer number as read, the local date as DDMMYYYY, ".xml".
QString OccurrenceFileName(const QString &cnpj, const QDate &localDate);
// The answer as stored with the occurrence: CR LF line ends and a final line end.
QString OccurrenceFileText(const QString &answer);

}  // namespace registry
