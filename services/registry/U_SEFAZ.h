// The taxpayer-registry lookup: asks the company's electronic-invoice manager server, which
// relays the state registry's "consulta cadastro", whether a CNPJ is active. Answers are
// cached one day in MIRVO.CACHE_CADASTRO. Each screen that needs lookups owns one hidden
// TF_SEFAZ, created and freed with it; it is never shown.
#pragma once

#include "registry_answer.h"
#include "registry_relay.h"

#include <ui/forms.h>

class TF_SEFAZ : public TForm {
public:
    explicit TF_SEFAZ(TComponent *AOwner);

    // 0 active, 1 not active, -1 any other answer or no answer at all. CodigoEmpresa is not
    // used: the relay settings are always the session's current company's. Afterwards
    // XMLCadastro holds the answer (XML empty when none was obtained) and the reason.
    int ConsultaCNPJ(double CodigoEmpresa, const QString &CNPJ, const QString &UF);

    // Whether the last lookup obtained a readable answer (from the relay or the cache): one
    // carrying a cStat value, or the relay's own exception report. False when there were no
    // settings, the relay could not be reached, timed out or failed, or the answer was
    // unreadable: the customer was then not consulted, whatever -1 otherwise means.
    bool RespostaObtida() const { return respostaObtida_; }

    TXMLCadastro XMLCadastro;

    static QString GetValueTag(const QString &sTag, const QString &sXML)
    {
        return registry::GetValueTag(sTag, sXML);
    }
    static bool FindString(const QString &sSubString, const QString &sString)
    {
        return registry::FindString(sSubString, sString);
    }

    // Time-outs of the GET (read 12,000 ms as the relay has always been given).
    registry::RelayTimeouts Timeouts;

private:
    TXMLCadastro ConsultaCadastroEDoc(const QString &cnpj, const QString &uf);
    bool LeParametros(registry::RelaySettings &settings);
    QString LeCache(const QString &cnpj, const QString &uf);
    void GravaCache(const QString &cnpj, const QString &uf, const QString &xml);
    void PreencheCadastro(TXMLCadastro &r, const QString &answer);
    QString InscricaoEstadualCadastrada(const QString &cnpj);

    QString _Documento;
    TTipoDocumentoConsulta _TipoDocumento = tdCNPJ;
    int _Resultado = -1;
    bool respostaObtida_ = false;
};
