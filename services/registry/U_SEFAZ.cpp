/*
 * Finds out whether a CNPJ is active, from a recent cached answer or from the relay, and reduces
 * the answer to 0, 1 or -1. ConsultaCNPJ is the entry: ConsultaCadastroEDoc reads the settings,
 * tries the cache, sends the request if needed and parses the text, after which the status code
 * picks the deciding function in registry. XMLCadastro and respostaObtida_ describe the latest
 * lookup and are overwritten by the next, so callers read them in between.
 */
#include "U_SEFAZ.h"

#include "registry_busy.h"

#include <RotinasBanco.h>
#include <db/query.h>

#include <memory>

TF_SEFAZ::TF_SEFAZ(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("F_SEFAZ"));
    SetCaption(QStringLiteral("Consulta Cadastro"));
    SetVisible(false);
}

// Status 111 is decided from the record just fetched, and 112 by going through several
// registrations with the help of the one stored for the customer. Any other status, or none, gives
// -1, which is why callers pair the result with RespostaObtida.
int TF_SEFAZ::ConsultaCNPJ(double CodigoEmpresa, const QString &CNPJ, const QString &UF)
{
    (void)CodigoEmpresa;
    // No input reaches any screen until the lookup is over; paints still happen.
    TBloqueioEntrada bloqueio;

    // The previous customer's answer is wiped before anything can fail, so an error cannot leave
    // it standing as this customer's.
    XMLCadastro.Clear();
    _Resultado = -1;
    _TipoDocumento = tdCNPJ;
    _Documento = CNPJ;
    respostaObtida_ = false;
    TBloqueioEntrada::ProcessaMensagens();

    // Declared outside the try because DecideSingle still needs it below.
    TXMLCadastro lido;
    try {
        lido = ConsultaCadastroEDoc(CNPJ, UF);
        XMLCadastro.XML = lido.XML;
        XMLCadastro.SituacaoRetorno = lido.SituacaoRetorno;
        XMLCadastro.MotivoRetorno = lido.MotivoRetorno;
    } catch (const std::exception &e) {
        // Settings or cache could not be read: nothing was consulted.
        respostaObtida_ = false;
        XMLCadastro.SituacaoRetorno.clear();
        // The library's Exception carries its text as a QString; for other standard exceptions
        // what() is read as UTF-8. The empty status set above leads to the final -1.
        if (const auto *ex = dynamic_cast<const Exception *>(&e))
            XMLCadastro.MotivoRetorno = ex->Message;
        else
            XMLCadastro.MotivoRetorno = QString::fromUtf8(e.what());
    }
    TBloqueioEntrada::ProcessaMensagens();

    if (XMLCadastro.SituacaoRetorno == QLatin1String("111"))
        return registry::DecideSingle(lido, XMLCadastro);
    if (XMLCadastro.SituacaoRetorno == QLatin1String("112")) {
        // A failure here is the caller's to handle.
        const QString ie = InscricaoEstadualCadastrada(CNPJ);
        return registry::DecideSeveral(XMLCadastro, ie);
    }
    return -1;
}

// Returns false and leaves s untouched when the current company has no parameter row. The
// company's own CGC is read as well, because the request names the asking company besides the CNPJ
// looked up.
bool TF_SEFAZ::LeParametros(registry::RelaySettings &s)
{
    auto q = NovaConsulta(
        "SELECT P.EDOC_HOST, P.EDOC_PORTA, P.EDOC_GRUPO, P.EDOC_USUARIO, P.EDOC_SENHA, E.CGC\n"
        "  FROM MIRVO_NFE.PARAMETROS P\n"
        "  JOIN MIRVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = P.CODIGO_EMPRESA\n"
        " WHERE P.CODIGO_EMPRESA = MIRVO.PKG_MIRVO__GET_EMPRESA()");
    q->Open();
    if (q->IsEmpty())
        return false;
    s.host = q->FieldByName(QStringLiteral("EDOC_HOST"))->AsString();
    s.port = q->FieldByName(QStringLiteral("EDOC_PORTA"))->AsString();
    s.group = q->FieldByName(QStringLiteral("EDOC_GRUPO"))->AsString();
    s.user = q->FieldByName(QStringLiteral("EDOC_USUARIO"))->AsString();
    s.password = q->FieldByName(QStringLiteral("EDOC_SENHA"))->AsString();
    s.companyCnpj = q->FieldByName(QStringLiteral("CGC"))->AsString();
    return true;
}

// Takes the newest row of the last day, counted back from the present moment. An empty string
// means there is nothing usable.
QString TF_SEFAZ::LeCache(const QString &cnpj, const QString &uf)
{
    auto q = NovaConsulta(
        "SELECT XML FROM MIRVO.CACHE_CADASTRO\n"
        " WHERE CNPJ = :CNPJ AND UF = :UF AND DATA >= SYSDATE() - INTERVAL '1 day'\n"
        " ORDER BY DATA DESC");
    q->ParamByName(QStringLiteral("CNPJ"))->SetAsString(cnpj);
    q->ParamByName(QStringLiteral("UF"))->SetAsString(uf);
    q->Open();
    return q->IsEmpty() ? QString() : q->Fields(0)->AsString();
}

// Replaces the pair's row in one block, deleting before inserting. The purge cuts at midnight two
// days back, further than LeCache reaches: on the 10th at 09:00 it removes rows up to the 8th at
// 00:00, while LeCache accepts them from the 9th at 09:00. DATA is not in the INSERT, so the table
// has to supply it.
void TF_SEFAZ::GravaCache(const QString &cnpj, const QString &uf, const QString &xml)
{
    auto q = NovaConsulta(
        "BEGIN\n"
        "  DELETE FROM MIRVO.CACHE_CADASTRO WHERE DATA <= DATE_TRUNC('day', SYSDATE()) - INTERVAL '2 days';\n"
        "  DELETE FROM MIRVO.CACHE_CADASTRO WHERE CNPJ = :CNPJ AND UF = :UF;\n"
        "  INSERT INTO MIRVO.CACHE_CADASTRO (CNPJ, UF, XML) VALUES (:CNPJ, :UF, :XML);\n"
        "END;");
    q->ParamByName(QStringLiteral("CNPJ"))->SetAsString(cnpj);
    q->ParamByName(QStringLiteral("UF"))->SetAsString(uf);
    q->ParamByName(QStringLiteral("XML"))->SetAsMemo(xml);
    q->ExecSQL();
}

// Completes the parsed record with the city's name when the answer gave only its code; an unknown
// code leaves the city empty. r is assigned last, so a failing query leaves it unchanged.
void TF_SEFAZ::PreencheCadastro(TXMLCadastro &r, const QString &answer)
{
    registry::ParsedAnswer p = registry::ParseAnswer(answer);
    if (p.needsCityLookup) {
        auto q = NovaConsulta(
            "SELECT DESCRICAO FROM MIRVO_FIN.CIDADE\n"
            " WHERE CODIGO_MUNICIPIO_IBGE = :CODIGO_MUNICIPIO AND UF = :UF");
        q->ParamByName(QStringLiteral("CODIGO_MUNICIPIO"))->SetAsString(p.cityCode);
        q->ParamByName(QStringLiteral("UF"))->SetAsString(p.cityUf);
        q->Open();
        p.record.Cidade = q->IsEmpty() ? QString() : q->Fields(0)->AsString();
    }
    r = p.record;
}

// Failures inside the try come back as a record with a reason. The settings and cache reads stand
// outside it, so their exceptions go up to ConsultaCNPJ, which turns them into a reason there.
TXMLCadastro TF_SEFAZ::ConsultaCadastroEDoc(const QString &cnpj, const QString &uf)
{
    TXMLCadastro r;
    registry::RelaySettings settings;
    if (!LeParametros(settings)) {
        r.MotivoRetorno = QStringLiteral("Parametros NFE não configurado para a empresa");
        return r;
    }

    QString cached = LeCache(cnpj, uf);
    // A cached text without a status code is treated as no cache entry, so the relay is asked
    // again.
    if (GetValueTag(QStringLiteral("cStat"), cached).isEmpty())
        cached.clear();

    try {
        QString answer = cached;
        if (answer.isEmpty()) {
            const registry::RelayReply reply = registry::SendLookup(
                registry::BuildLookupRequest(settings, cnpj, uf, Timeouts));
            if (!reply.obtained) {
                r.MotivoRetorno = reply.error;
                return r;
            }
            answer = reply.body;
            if (registry::IsCacheable(answer))
                GravaCache(cnpj, uf, answer);
        }

        if (!registry::IsServerException(answer)) {
            PreencheCadastro(r, answer);
            respostaObtida_ = !r.SituacaoRetorno.isEmpty();
        } else {
            // The relay's own exception report counts as an answer, but SituacaoRetorno stays
            // empty, so ConsultaCNPJ returns -1 with RespostaObtida true.
            r.XML = answer;
            r.MotivoRetorno = registry::CleanServerException(answer);
            respostaObtida_ = true;
        }
    } catch (const Exception &e) {
        // Starts from an empty record again, so half-filled data does not travel with the error
        // text.
        r = TXMLCadastro();
        r.MotivoRetorno = e.Message;
        respostaObtida_ = false;
    }
    return r;
}

// Digits are compared with digits, so punctuation in either CNPJ does not matter. If several
// customers share the CNPJ, the lowest customer code decides; no match gives an empty string.
QString TF_SEFAZ::InscricaoEstadualCadastrada(const QString &cnpj)
{
    auto q = NovaConsulta(
        "SELECT MIRVO.SO_NUMERO(INSCRICAO_ESTADUAL) INSCRICAO_ESTADUAL\n"
        "  FROM MIRVO_FIN.CLIENTE\n"
        " WHERE MIRVO.SO_NUMERO(CGC) = MIRVO.SO_NUMERO(:CNPJ)\n"
        " ORDER BY CODIGO_CLIENTE\n"
        " LIMIT 1");
    q->ParamByName(QStringLiteral("CNPJ"))->SetAsString(cnpj);
    q->Open();
    return q->IsEmpty() ? QString() : q->Fields(0)->AsString();
}
