// Reading the registry relay's "consulta cadastro" answer and the decisions taken on it.
// The answer is XML, but it is read the way the relay has always been read: the first
// occurrence of a tag, exact and case-sensitive, and the <infCad> blocks in order. No parser:
// a malformed answer simply yields empty values.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

enum TTipoDocumentoConsulta { tdCNPJ, tdIE, tdCPF };

// The parsed answer of one lookup.
struct TXMLCadastro {
    QString XML;               // the whole answer text
    QString SituacaoRetorno;   // cStat: "111" one registration, "112" several
    QString MotivoRetorno;     // xMotivo, or the failure text
    QString SituacaoCadastro;  // cSit: "1" active
    QString Nome;
    QString Fantasia;
    QString CNPJ;
    QString IE;
    QString Endereco;
    QString Numero;
    QString Bairro;
    QString Cidade;
    QString CEP;
    QString UF;
    QString RegimeApuracao;
    QString CNAE;

    void Clear() { *this = TXMLCadastro(); }
};

namespace registry {

// Text between the first "<tag>" and the first "</tag>"; empty when either is missing or the
// closing tag comes first.
QString GetValueTag(const QString &sTag, const QString &sXML);
bool FindString(const QString &sSubString, const QString &sString);

// "&amp;" -> "&", "&#231;" / "&#xE7;" -> "ç", the named entities of Latin-1; unknown
// entities stay as they are. One pass: "&amp;lt;" gives "&lt;".
QString DecodeEntities(const QString &text);

QString SomenteNumeros(const QString &text);

// The <infCad> ... </infCad> blocks in order (inner text).
QStringList InfCadBlocks(const QString &xml);

// "-" after the fifth character of a non-empty CEP.
QString InsertCepHyphen(const QString &cep);

// The relay reported an exception of its own ("EXCEPTION", "EspdManNFeException").
bool IsServerException(const QString &answer);
// The exception answer made readable: those two words (any case), "|" and ";" removed.
QString CleanServerException(const QString &answer);

// Whether an answer may be cached: it carries a cStat value and fits the cache column, and a
// registration answer ("111", "112") carries its infCad block.
bool IsCacheable(const QString &answer);
// Whether cStat announces registrations ("111" one, "112" several).
bool HasRegistrations(const QString &situacaoRetorno);
constexpr int MaxCachedAnswer = 4000;

// Base address of the relay: "http://" + host + ":" + port unless the trimmed host already
// starts with "http".
QString BaseAddress(const QString &host, const QString &port);
// Path and query of the lookup, each value percent-encoded.
QString LookupPath(const QString &group, const QString &companyCnpj, const QString &cnpj,
                   const QString &uf);

// The record an answer gives before the decision: cStat and xMotivo of the whole answer, the
// rest from its first <infCad> block; CEP reduced to its digits. When the city must come from
// the city table (xMun missing, empty or "-" while cMun is there), cityCode/cityUf say which.
struct ParsedAnswer {
    TXMLCadastro record;
    bool needsCityLookup = false;
    QString cityCode;
    QString cityUf;
};
ParsedAnswer ParseAnswer(const QString &answer);

// Fills the record from one <infCad> block as the several-registrations walk does.
void FillFromBlock(TXMLCadastro &record, const QString &block);

// Decision for cStat "111" on the fetched record: copies every field into `out`, puts the
// hyphen into the CEP; 0 when cSit is "1", else 1; -1 (not consulted) when the answer in
// fetched.XML has no infCad block.
int DecideSingle(const TXMLCadastro &fetched, TXMLCadastro &out);

// Decision for cStat "112": walks the blocks of out.XML, filling `out` from each, and stops at
// the first active block or the first whose IE equals the registered state registration.
// An answer without any block yields -1: nothing was read that could clear the customer.
int DecideSeveral(TXMLCadastro &out, const QString &registeredIe);

}  // namespace registry
