// Class-less routines on texts, numbers and dates. None touches the database or keeps state.
// The dot-matrix print procedures count every character position of their pages, so the
// results here are exact to the character.
//
// "Blank" is the space character alone (never a tab or other white space), except in
// JuntaLinhas, whose trimming also drops control characters at the ends of each line.
#pragma once

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <cstdint>

// The parts of a date and time, in this order.
struct TDataHoraDecodificada {
    quint16 Ano = 0;
    quint16 Mes = 0;
    quint16 Dia = 0;
    quint16 Hora = 0;
    quint16 Minuto = 0;
    quint16 Segundo = 0;
    quint16 Milissegundo = 0;

    bool operator==(const TDataHoraDecodificada &) const = default;
};

// The digits "0" to "9" of the text, in their order.
QString SomenteNumeros(const QString &texto);

// A number as the user reads it on the screen (a label's caption): thousands separators and the
// local decimal separator of the session's format settings; blanks around it allowed. Anything
// that is not a finite number gives 0.
double NumeroDoRotulo(QString texto);

QString RetiraBrancosEsquerda(const QString &texto);
QString RetiraBrancosDireita(const QString &texto);
QString RetiraBrancos(const QString &texto);

// Right-justifies: (largura - length of texto as given) blanks, none when that is not positive,
// followed by RetiraBrancos(texto). Never cuts a longer text.
QString PreencheEsquerda(const QString &texto, int largura);

// quantidade copies; empty for 0 or less.
QString RepeteCaractere(QChar caractere, int quantidade);
QString RepeteTexto(const QString &texto, int quantidade);

// "Janeiro" ... "Dezembro"; an empty text for a number outside 1 to 12.
QString NomeMes(int mes);

// An invalid (null) date-time decodes to all zeros.
TDataHoraDecodificada DecodificaDataHora(const QDateTime &dataHora);

// Widens the text to the width by inserting blanks after its existing blanks, left to right;
// a text as long as the width or longer is cut to the width; a text without a blank comes back
// unchanged.
QString JustificaTexto(const QString &texto, int largura);

// The value at that many decimals, rounded to nearest with halves to the even neighbour:
// 0.125 at 2 gives 0.12, 0.375 gives 0.38. Decimals outside 0 to 255 are taken as the
// nearest of the two.
double TruncaDecimais(double valor, int decimais);
// The same rule, with the arguments the other way round.
double ArredondaDecimais(int decimais, double valor);

// The first day of the date's month (no time of day). Invalid stays invalid.
QDate PrimeiroDiaMes(const QDate &data);
QDateTime PrimeiroDiaMes(const QDateTime &data);

// Replaces every occurrence of antigo, left to right; the search resumes after the inserted
// text, which is never searched again. An empty antigo leaves the text as it is.
QString SubstituiTodos(const QString &texto, const QString &antigo, const QString &novo);

// Each line trimmed and followed by one blank, all joined, the whole trimmed: the lines of a
// memo as one line (an empty line adds one blank).
QString JuntaLinhas(const QString &texto);

// entao when the condition converts to true (VarToBool), else senao. A condition that does not
// convert (null, a text that is no Boolean nor number) raises EConvertError.
QVariant IIF(const QVariant &condicao, const QVariant &entao, const QVariant &senao);

// A currency amount (four decimals) to an integer: the integer part plus 1 when the fraction is
// at least half; a negative amount is cut toward zero, never rounded away from it
// (2.5 gives 3, -2.5 gives -2).
qint64 ArredondaMoeda(double valor);
