#include "RotinasTexto.h"

#include <core/exceptions.h>
#include <core/formatsettings.h>
#include <core/variant.h>

#include <QStringList>
#include <QTime>

#include <cmath>

namespace {

const QChar Branco = QLatin1Char(' ');

bool isTrimmed(QChar c)
{
    return c.unicode() <= 0x20;
}

// Delphi's Trim: every character up to the space, control characters included.
QString trimControl(const QString &s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && isTrimmed(s.at(b)))
        ++b;
    while (e > b && isTrimmed(s.at(e - 1)))
        --e;
    return s.mid(b, e - b);
}

}  // namespace

QString SomenteNumeros(const QString &texto)
{
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            r.append(c);
    return r;
}

QString RetiraBrancosEsquerda(const QString &texto)
{
    qsizetype i = 0;
    while (i < texto.size() && texto.at(i) == Branco)
        ++i;
    return texto.mid(i);
}

QString RetiraBrancosDireita(const QString &texto)
{
    qsizetype n = texto.size();
    while (n > 0 && texto.at(n - 1) == Branco)
        --n;
    return texto.left(n);
}

QString RetiraBrancos(const QString &texto)
{
    return RetiraBrancosEsquerda(RetiraBrancosDireita(texto));
}

QString PreencheEsquerda(const QString &texto, int largura)
{
    // The count of blanks comes from the text as given, before its own blanks are removed.
    const qsizetype n = qsizetype(largura) - texto.size();
    return RepeteCaractere(Branco, n > 0 ? int(n) : 0) + RetiraBrancos(texto);
}

QString RepeteCaractere(QChar caractere, int quantidade)
{
    return quantidade > 0 ? QString(quantidade, caractere) : QString();
}

QString RepeteTexto(const QString &texto, int quantidade)
{
    return quantidade > 0 ? texto.repeated(quantidade) : QString();
}

QString NomeMes(int mes)
{
    static const char16_t *const nomes[12] = {
        u"Janeiro", u"Fevereiro", u"Março",    u"Abril",   u"Maio",     u"Junho",
        u"Julho",   u"Agosto",    u"Setembro", u"Outubro", u"Novembro", u"Dezembro"};
    if (mes < 1 || mes > 12)
        return QString();
    return QString::fromUtf16(nomes[mes - 1]);
}

TDataHoraDecodificada DecodificaDataHora(const QDateTime &dataHora)
{
    TDataHoraDecodificada r;
    if (!dataHora.isValid())
        return r;
    const QDate d = dataHora.date();
    const QTime t = dataHora.time();
    r.Ano = quint16(d.year());
    r.Mes = quint16(d.month());
    r.Dia = quint16(d.day());
    r.Hora = quint16(t.hour());
    r.Minuto = quint16(t.minute());
    r.Segundo = quint16(t.second());
    r.Milissegundo = quint16(t.msec());
    return r;
}

QString JustificaTexto(const QString &texto, int largura)
{
    const qsizetype L = texto.size();
    if (L >= largura)
        return texto.left(largura > 0 ? largura : 0);
    if (!texto.contains(Branco))
        return texto;
    // Positions below are 0-based; p is where the next search for a blank starts. The search
    // looks at L characters from p, as many as the text had at the start.
    QString r = texto;
    qsizetype p = 0;
    for (qsizetype falta = largura - L; falta > 0; --falta) {
        const qsizetype fim = std::min(r.size(), p + L);
        qsizetype b = -1;
        for (qsizetype i = p; i < fim; ++i) {
            if (r.at(i) == Branco) {
                b = i;
                break;
            }
        }
        if (b >= 0) {
            r.insert(b + 1, Branco);
            p = b + 2;
        } else {
            r.insert(p, Branco);
            p = p + 1;
        }
    }
    return r;
}

double TruncaDecimais(double valor, int decimais)
{
    if (!std::isfinite(valor))
        return valor;
    decimais = std::clamp(decimais, 0, 255);
    // The power is exact in extended precision up to 10^27 and the product is formed there;
    // rintl rounds halves to even in the default rounding mode.
    const long double f = std::pow(10.0L, decimais);
    const long double v = static_cast<long double>(valor) * f;
    return static_cast<double>(std::rint(v) / f);
}

double ArredondaDecimais(int decimais, double valor)
{
    return TruncaDecimais(valor, decimais);
}

QDate PrimeiroDiaMes(const QDate &data)
{
    if (!data.isValid())
        return QDate();
    return QDate(data.year(), data.month(), 1);
}

QDateTime PrimeiroDiaMes(const QDateTime &data)
{
    if (!data.isValid())
        return QDateTime();
    return QDateTime(PrimeiroDiaMes(data.date()), QTime(0, 0));
}

QString SubstituiTodos(const QString &texto, const QString &antigo, const QString &novo)
{
    if (antigo.isEmpty())
        return texto;
    QString r;
    r.reserve(texto.size());
    qsizetype de = 0;
    for (;;) {
        const qsizetype i = texto.indexOf(antigo, de);
        if (i < 0)
            break;
        r.append(QStringView(texto).mid(de, i - de));
        r.append(novo);
        de = i + antigo.size();
    }
    r.append(QStringView(texto).mid(de));
    return r;
}

QString JuntaLinhas(const QString &texto)
{
    // Lines end at CR LF, LF or CR; a break at the very end opens no further line.
    QString r;
    qsizetype i = 0;
    const qsizetype n = texto.size();
    while (i < n) {
        qsizetype j = i;
        while (j < n && texto.at(j) != QLatin1Char('\r') && texto.at(j) != QLatin1Char('\n'))
            ++j;
        r += trimControl(texto.mid(i, j - i));
        r += Branco;
        if (j < n && texto.at(j) == QLatin1Char('\r') && j + 1 < n && texto.at(j + 1) == QLatin1Char('\n'))
            ++j;
        i = j + 1;
    }
    return trimControl(r);
}

QVariant IIF(const QVariant &condicao, const QVariant &entao, const QVariant &senao)
{
    return VarToBool(condicao) ? entao : senao;
}

qint64 ArredondaMoeda(double valor)
{
    // The amount as currency: a whole number of ten-thousandths, the conversion rounding
    // halves to even.
    constexpr long double LimiteMoeda = 922337203685477.0L;
    if (!std::isfinite(valor) || std::fabs(static_cast<long double>(valor)) > LimiteMoeda)
        throw EConvertError(QStringLiteral("Valor fora da faixa monetária: %1").arg(valor));
    const qint64 dezMilesimos = static_cast<qint64>(std::rint(static_cast<long double>(valor) * 10000.0L));
    const qint64 inteiro = dezMilesimos / 10000;   // toward zero
    const qint64 fracao = dezMilesimos % 10000;    // the sign of the amount
    return fracao >= 5000 ? inteiro + 1 : inteiro;
}

double NumeroDoRotulo(QString texto)
{
    texto = texto.trimmed();
    texto.remove(FormatSettings.ThousandSeparator);
    texto.replace(FormatSettings.DecimalSeparator, QLatin1Char('.'));
    bool ok = false;
    const double d = texto.toDouble(&ok);
    return ok && std::isfinite(d) ? d : 0.0;
}
