// The module's formatting settings: one instance per module (each module links its own copy of
// this library), changed at start-up and read by every conversion of text to and from numbers
// and dates. Values bound to SQL never go through these settings.
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

struct TFormatSettings {
    QString ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString LongDateFormat = QStringLiteral("dddd, d 'de' mmmm 'de' yyyy");
    QString ShortTimeFormat = QStringLiteral("hh:nn");
    QString LongTimeFormat = QStringLiteral("hh:nn:ss");
    QChar DateSeparator = QLatin1Char('/');
    QChar TimeSeparator = QLatin1Char(':');
    QChar DecimalSeparator = QLatin1Char(',');
    QChar ThousandSeparator = QLatin1Char('.');
    // Currency text: the symbol, where it stands (0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"), where
    // it stands with the minus (0 "($1)" ... 9 "-$ 1" ... 15 "(1 $)") and the default decimals.
    QString CurrencyString = QStringLiteral("R$");
    int CurrencyFormat = 2;
    int NegCurrFormat = 9;
    int CurrencyDecimals = 2;
    QString TimeAMString = QStringLiteral("AM");
    QString TimePMString = QStringLiteral("PM");
    QStringList ShortMonthNames;
    QStringList LongMonthNames;
    QStringList ShortDayNames;   // Sunday first
    QStringList LongDayNames;    // Sunday first
    // Two-digit years: within this many years ahead of or behind the current year (the window
    // starts TwoDigitYearCenturyWindow years before now).
    int TwoDigitYearCenturyWindow = 50;

    TFormatSettings();
};

// The module-wide instance.
extern TFormatSettings FormatSettings;

void SetShortDateFormat(const QString &format);
void SetLongTimeFormat(const QString &format);
void SetDecimalSeparator(QChar c);
void SetThousandSeparator(QChar c);
void SetDateSeparator(QChar c);
void SetTimeSeparator(QChar c);
// Back to the defaults above (tests).
void ResetFormatSettings();
