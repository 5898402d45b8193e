/*
 * Fills in the Portuguese month and day names and holds the one settings object that the setters
 * change field by field.
 */
#include "formatsettings.h"

TFormatSettings::TFormatSettings()
{
    ShortMonthNames = {"jan", "fev", "mar", "abr", "mai", "jun",
                       "jul", "ago", "set", "out", "nov", "dez"};
    LongMonthNames = {"janeiro", "fevereiro", "março", "abril", "maio", "junho",
                      "julho", "agosto", "setembro", "outubro", "novembro", "dezembro"};
    // Sunday must stay at index 0: the date writer looks names up with dayOfWeek() % 7.
    ShortDayNames = {"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};
    LongDayNames = {"domingo", "segunda-feira", "terça-feira", "quarta-feira",
                    "quinta-feira", "sexta-feira", "sábado"};
}

TFormatSettings FormatSettings;

void SetShortDateFormat(const QString &format) { FormatSettings.ShortDateFormat = format; }
void SetLongTimeFormat(const QString &format) { FormatSettings.LongTimeFormat = format; }
void SetDecimalSeparator(QChar c) { FormatSettings.DecimalSeparator = c; }
void SetThousandSeparator(QChar c) { FormatSettings.ThousandSeparator = c; }
void SetDateSeparator(QChar c) { FormatSettings.DateSeparator = c; }
void SetTimeSeparator(QChar c) { FormatSettings.TimeSeparator = c; }
// Assigning a fresh object also restores fields that have no setter, such as the currency ones.
void ResetFormatSettings() { FormatSettings = TFormatSettings(); }
