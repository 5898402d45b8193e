/*
 * Reads registry answers by plain text search and turns them into a customer record and a verdict;
 * it also builds the address parts of the request. ParseAnswer fills a record from the first
 * infCad block, then DecideSingle or DecideSeveral judges it by its cSit value, while
 * IsServerException and IsCacheable sort the raw text beforehand. A missing tag reads as an empty
 * string throughout, so absent and empty look the same. The functions keep no state between calls
 * apart from constant tables.
 */
#include "registry_answer.h"

#include <QHash>
#include <QUrl>

namespace registry {

// Takes the text between the first opening and the first closing tag. In "<cStat>111</cStat>" the
// value starts at 7 and the closing tag at 10, giving "111". An opening tag with attributes is not
// matched, and a closing tag found ahead of the opening one gives an empty result.
QString GetValueTag(const QString &sTag, const QString &sXML)
{
    const QString open = QLatin1Char('<') + sTag + QLatin1Char('>');
    const QString close = QStringLiteral("</") + sTag + QLatin1Char('>');
    const qsizetype start = sXML.indexOf(open);
    const qsizetype end = sXML.indexOf(close);
    if (start < 0 || end < 0)
        return QString();
    const qsizetype from = start + open.size();
    if (end < from)
        return QString();
    return sXML.mid(from, end - from);
}

bool FindString(const QString &sSubString, const QString &sString)
{
    return sString.contains(sSubString);
}

namespace {

// Built once, on first use. Names are case-sensitive, as they must be to keep "Agrave" and
// "agrave" apart.
const QHash<QString, char32_t> &namedEntities()
{
    static const QHash<QString, char32_t> table = [] {
        QHash<QString, char32_t> t{
            {QStringLiteral("amp"), U'&'}, {QStringLiteral("lt"), U'<'},
            {QStringLiteral("gt"), U'>'}, {QStringLiteral("quot"), U'"'},
            {QStringLiteral("apos"), U'\''},
        };
        // Latin-1 names, code points 160 to 255 in order.
        static const char *const latin1[] = {
            "nbsp", "iexcl", "cent", "pound", "curren", "yen", "brvbar", "sect", "uml", "copy",
            "ordf", "laquo", "not", "shy", "reg", "macr", "deg", "plusmn", "sup2", "sup3",
            "acute", "micro", "para", "middot", "cedil", "sup1", "ordm", "raquo", "frac14",
            "frac12", "frac34", "iquest", "Agrave", "Aacute", "Acirc", "Atilde", "Auml",
            "Aring", "AElig", "Ccedil", "Egrave", "Eacute", "Ecirc", "Euml", "Igrave",
            "Iacute", "Icirc", "Iuml", "ETH", "Ntilde", "Ograve", "Oacute", "Ocirc", "Otilde",
            "Ouml", "times", "Oslash", "Ugrave", "Uacute", "Ucirc", "Uuml", "Yacute", "THORN",
            "szlig", "agrave", "aacute", "acirc", "atilde", "auml", "aring", "aelig", "ccedil",
            "egrave", "eacute", "ecirc", "euml", "igrave", "iacute", "icirc", "iuml", "eth",
            "ntilde", "ograve", "oacute", "ocirc", "otilde", "ouml", "divide", "oslash",
            "ugrave", "uacute", "ucirc", "uuml", "yacute", "thorn", "yuml"};
        // Position alone fixes each code point: "nbsp" is 160 and "Agrave", 32 places later, is
        // 192. Adding, dropping or moving a name would shift all those after it.
        char32_t cp = 160;
        for (const char *name : latin1)
            t.insert(QString::fromLatin1(name), cp++);
        return t;
    }();
    return table;
}

// Accepts decimal and hexadecimal numbers as well as names: "#233" and "#xE9" both give 233. cp is
// written only on success.
bool decodeEntity(const QString &name, char32_t &cp)
{
    if (name.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        uint v = 0;
        if (name.size() > 2 && (name[1] == QLatin1Char('x') || name[1] == QLatin1Char('X')))
            v = name.mid(2).toUInt(&ok, 16);
        else if (name.size() > 1)
            v = name.mid(1).toUInt(&ok, 10);
        // Zero, values beyond Unicode's last code point and surrogate halves are not characters,
        // so such an entity stays in the text as written.
        if (!ok || v == 0 || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF))
            return false;
        cp = v;
        return true;
    }
    const auto it = namedEntities().constFind(name);
    if (it == namedEntities().constEnd())
        return false;
    cp = *it;
    return true;
}

}  // namespace

// Makes a single pass and does not read its own output again: "&amp;lt;" becomes "&lt;", not "<".
// Whatever cannot be decoded is copied unchanged.
QString DecodeEntities(const QString &text)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == QLatin1Char('&')) {
            // Entity names are short: the ";" is looked for in the next few characters only, so
            // a long text full of "&" is read in linear time.
            qsizetype semi = -1;
            // Leaves room for 9 characters before the semicolon. The longest names in the table
            // have 6, and "#x10FFFF" has 8.
            const qsizetype last = qMin(text.size() - 1, i + 10);
            for (qsizetype j = i + 1; j <= last; ++j)
                if (text[j] == QLatin1Char(';')) {
                    semi = j;
                    break;
                }
            // Requires at least one character between the two signs, so "&;" stays plain text.
            if (semi > i + 1) {
                char32_t cp = 0;
                if (decodeEntity(text.mid(i + 1, semi - i - 1), cp)) {
                    out += QString::fromUcs4(&cp, 1);
                    i = semi + 1;
                    continue;
                }
            }
        }
        out += c;
        ++i;
    }
    return out;
}

// Keeps ASCII digits only, so "12.345-678" gives "12345678"; digits of other scripts are dropped,
// which QChar::isDigit would let through.
QString SomenteNumeros(const QString &text)
{
    QString out;
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            out += c;
    return out;
}

// Returns the contents of the blocks in the order of the answer. An unterminated block ends the
// search, but the complete ones before it are kept.
QStringList InfCadBlocks(const QString &xml)
{
    static const QString open = QStringLiteral("<infCad>");
    static const QString close = QStringLiteral("</infCad>");
    QStringList blocks;
    qsizetype pos = 0;
    for (;;) {
        const qsizetype start = xml.indexOf(open, pos);
        if (start < 0)
            break;
        const qsizetype from = start + open.size();
        const qsizetype end = xml.indexOf(close, from);
        if (end < 0)
            break;   // an unterminated block is not a block
        blocks << xml.mid(from, end - from);
        // Continuing behind the closing tag moves the search forward on every turn, so the loop
        // ends.
        pos = end + close.size();
    }
    return blocks;
}

// Turns "01310100" into "01310-100". The position is capped at the length because QString::insert
// would pad a shorter text with spaces; "123" becomes "123-".
QString InsertCepHyphen(const QString &cep)
{
    if (cep.isEmpty())
        return cep;
    QString out = cep;
    out.insert(qMin<qsizetype>(5, out.size()), QLatin1Char('-'));
    return out;
}

// Looks for the words anywhere in the answer with exact case. Both tests are needed, since
// "EspdManNFeException" does not contain the capitalised "EXCEPTION".
bool IsServerException(const QString &answer)
{
    return FindString(QStringLiteral("EXCEPTION"), answer)
        || FindString(QStringLiteral("EspdManNFeException"), answer);
}

// Strips the marker words and separators to leave a readable reason:
// "EXCEPTION|EspdManNFeException;timeout" becomes "timeout". Upper and lower case are treated
// alike here, unlike in IsServerException.
QString CleanServerException(const QString &answer)
{
    QString s = answer;
    // The longer word first: removing "EXCEPTION" first would leave "EspdManNFe" behind.
    s.remove(QStringLiteral("EspdManNFeException"), Qt::CaseInsensitive);
    s.remove(QStringLiteral("EXCEPTION"), Qt::CaseInsensitive);
    s.remove(QLatin1Char('|'));
    s.remove(QLatin1Char(';'));
    return s;
}

// Other status codes are kept even without a block; the block is demanded only of the codes that
// announce registrations. Answers above MaxCachedAnswer are used but not stored.
bool IsCacheable(const QString &answer)
{
    if (answer.size() > MaxCachedAnswer)
        return false;
    const QString stat = GetValueTag(QStringLiteral("cStat"), answer);
    if (stat.isEmpty())
        return false;
    // A registration answer without its block (truncated, malformed) said nothing about the
    // customer: it is never kept for the day.
    return !(HasRegistrations(stat) && InfCadBlocks(answer).isEmpty());
}

// These are the two codes that ConsultaCNPJ goes on to judge; the others end there with -1.
bool HasRegistrations(const QString &situacaoRetorno)
{
    return situacaoRetorno == QLatin1String("111") || situacaoRetorno == QLatin1String("112");
}

QString BaseAddress(const QString &host, const QString &port)
{
    const QString h = host.trimmed();
    // The prefix test also matches https, so a scheme given in the settings is kept and only the
    // port is appended.
    if (h.startsWith(QLatin1String("http")))
        return h + QLatin1Char(':') + port.trimmed();
    return QStringLiteral("http://") + h + QLatin1Char(':') + port.trimmed();
}

// Each value is percent-encoded, so an "&" in the group or a "/" in a formatted CNPJ cannot split
// the query. cnpj carries the asking company, CNPJConsCad the customer looked up.
QString LookupPath(const QString &group, const QString &companyCnpj, const QString &cnpj,
                   const QString &uf)
{
    auto enc = [](const QString &v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); };
    return QStringLiteral("/ManagerAPIWeb/nfe/conscad?grupo=") + enc(group)
         + QStringLiteral("&cnpj=") + enc(companyCnpj)
         + QStringLiteral("&CNPJConsCad=") + enc(cnpj)
         + QStringLiteral("&UF=") + enc(uf);
}

namespace {

QString tag(const char *name, const QString &xml)
{
    return GetValueTag(QString::fromLatin1(name), xml);
}

// Decodes after the value has been cut out: decoding the whole answer first could turn an "&lt;"
// in a name into something that looks like a tag.
QString decodedTag(const char *name, const QString &xml)
{
    return DecodeEntities(tag(name, xml));
}

// Joins street and complement, so "Rua A" and "Sala 2" become "Rua A, Sala 2"; without a
// complement no comma is added.
QString address(const QString &block)
{
    QString endereco = decodedTag("xLgr", block);
    const QString complemento = decodedTag("xCpl", block);
    if (!complemento.isEmpty())
        endereco += QStringLiteral(", ") + complemento;
    return endereco;
}

// Overwrites all of these fields, setting those missing from the block to empty, so nothing from a
// previously read block remains in them.
void fillIdentity(TXMLCadastro &r, const QString &block)
{
    r.SituacaoCadastro = tag("cSit", block);
    r.Nome = decodedTag("xNome", block);
    r.Fantasia = decodedTag("xFant", block);
    r.CNPJ = tag("CNPJ", block);
    r.IE = tag("IE", block);
    r.RegimeApuracao = tag("xRegApur", block);
    r.CNAE = tag("CNAE", block);
    r.UF = tag("UF", block);
}

}  // namespace

// The status and its reason come from the whole answer, the customer's data from the first block.
// Without a block those fields are empty, and the deciding functions handle that case.
ParsedAnswer ParseAnswer(const QString &answer)
{
    ParsedAnswer p;
    TXMLCadastro &r = p.record;
    r.XML = answer;
    r.SituacaoRetorno = tag("cStat", answer);
    r.MotivoRetorno = tag("xMotivo", answer);
    const QStringList blocks = InfCadBlocks(answer);
    const QString block = blocks.isEmpty() ? QString() : blocks.first();
    fillIdentity(r, block);
    r.Endereco = address(block);
    r.Numero = tag("nro", block);
    r.Bairro = decodedTag("xBairro", block);
    // Reduced to digits here; DecideSingle puts the hyphen in later.
    r.CEP = SomenteNumeros(tag("CEP", block));
    if (FindString(QStringLiteral("<xMun>"), block))
        r.Cidade = decodedTag("xMun", block);
    // A missing name or a bare "-" asks for the city by its code. This function has no database
    // access, so it hands code and state back for PreencheCadastro to resolve.
    if ((r.Cidade.isEmpty() || r.Cidade == QLatin1String("-"))
        && FindString(QStringLiteral("<cMun>"), block)) {
        p.needsCityLookup = true;
        p.cityCode = tag("cMun", block);
        p.cityUf = r.UF;
    }
    return p;
}

// Moves the record on to another registration. The address fields change only if the block has an
// address part; otherwise they keep their values.
void FillFromBlock(TXMLCadastro &r, const QString &block)
{
    fillIdentity(r, block);
    if (FindString(QStringLiteral("<ender>"), block)) {
        r.Endereco = address(block);
        r.Numero = tag("nro", block);
        r.Bairro = decodedTag("xBairro", block);
        r.Cidade = decodedTag("xMun", block);
        r.CEP = InsertCepHyphen(tag("CEP", block));
    }
}

// Copies the record to out before judging, so the caller has the raw answer and reason even when
// the result is -1. A cSit of "1" gives 0, other values give 1.
int DecideSingle(const TXMLCadastro &fetched, TXMLCadastro &out)
{
    out = fetched;
    // No block: nothing was read about the customer, the same as no answer.
    if (!fetched.XML.isEmpty() && InfCadBlocks(fetched.XML).isEmpty())
        return -1;
    out.CEP = InsertCepHyphen(out.CEP);
    return out.SituacaoCadastro == QLatin1String("1") ? 0 : 1;
}

// Stops at the first block that is active or carries the registered IE. With an inactive IE 10
// followed by an active IE 20, a registered 10 gives 1 at the first block, while a registered 30
// goes on to the second and gives 0. If no block stops the loop the result is 1, and with no
// blocks at all it is -1. out keeps the data of the last block read.
int DecideSeveral(TXMLCadastro &out, const QString &registeredIe)
{
    const QStringList blocks = InfCadBlocks(out.XML);
    for (const QString &block : blocks) {
        FillFromBlock(out, block);
        const int result = out.SituacaoCadastro == QLatin1String("1") ? 0 : 1;
        if (result == 0 || out.IE == registeredIe)
            return result;
    }
    return blocks.isEmpty() ? -1 : 1;
}

}  // namespace registry
