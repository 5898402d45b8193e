// Print entries of the orderdesk module: one per document and customer plant. Each hands the
// host's reference to its certificate form, unchanged, to the print procedure of its layout.
//
// No exception leaves the library: a silent abort (EAbort) ends the print without a message, any
// other failure goes to the module's exception handler (the error dialog once DBSync installed
// it); the result tells the host which of the three happened, so that it outputs or drops the job.
#include "module_export.h"
#include "print_export.h"

#include <U_CertificadoInspecao.h>
#include <certificates/CertificadoAvulso.h>
#include <certificates/CertificadoCompacto.h>
#include <certificates/CertificadoCompleto.h>
#include <certificates/CertificadoEmoldurado.h>
#include <guides/GuiaCompacta.h>
#include <guides/GuiaCompleta.h>
#include <guides/GuiaEmoldurada.h>
#include <core/exceptions.h>
#include <ui/application.h>

#include <cstdio>
#include <exception>

namespace {

void MostraFalha(std::exception_ptr erro)
{
    try {
        if (Application) {
            Application->HandleException(nullptr, erro);
            return;
        }
        std::rethrow_exception(erro);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "orderdesk: print failed: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "orderdesk: print failed\n");
    }
}

template <class Form>
int32_t Imprime(void (*procedimento)(Form *&), Form *&F)
{
    try {
        // The layouts read the form throughout: without one there is nothing to print from.
        if (!F)
            throw Exception(QStringLiteral("Formulário de impressão não informado."));
        procedimento(F);
        return ImpressaoConcluida;
    } catch (const EAbort &) {
        return ImpressaoInterrompida;
    } catch (...) {
        MostraFalha(std::current_exception());
        return ImpressaoFalhou;
    }
}

}  // namespace

#define ORDERDESK_CERTIFICADO(exportacao, procedimento)                                        \
    ERP_EXPORT int32_t exportacao(TF_CertificadoInspecao *&F) { return Imprime(procedimento, F); }
#define ORDERDESK_AVULSO(exportacao, procedimento)                                             \
    ERP_EXPORT int32_t exportacao(TF_CertificadoInspecaoAvulsa *&F) { return Imprime(procedimento, F); }

// Sanitary certificates.
ORDERDESK_AVULSO(ex_impressao_certificado_sanitario_avulso_solvaro, ImprimeCertificadoSanitarioAvulsoSolvaro)
ORDERDESK_CERTIFICADO(ex_impressao_certificado_sanitario_nimbrel, ImprimeCertificadoSanitarioNimbrel)
ORDERDESK_CERTIFICADO(ex_impressao_certificado_sanitario_nimbrelnorte, ImprimeCertificadoSanitarioNimbrelNorte)
ORDERDESK_CERTIFICADO(ex_impressao_certificado_sanitario_solvaro, ImprimeCertificadoSanitarioSolvaro)
ORDERDESK_CERTIFICADO(ex_impressao_certificado_sanitario_kelbrin, ImprimeCertificadoSanitarioKelbrin)
ORDERDESK_CERTIFICADO(ex_impressao_certificado_sanitario_quenari, ImprimeCertificadoSanitarioQuenari)
ORDERDESK_CERTIFICADO(ex_impressao_certificado_sanitario_quenari_ostreva, ImprimeCertificadoSanitarioQuenariOstreva)
ORDERDESK_CERTIFICADO(ex_impressao_certificado_sanitario_quenari_balquim, ImprimeCertificadoSanitarioQuenariBalquim)
ORDERDESK_CERTIFICADO(ex_ImpressaoCertificadoSanitarioQuenariCaldeo, ImprimeCertificadoSanitarioQuenariCaldeo)
ORDERDESK_CERTIFICADO(ex_impressao_certificado_sanitario_dorvani, ImprimeCertificadoSanitarioDorvani)
ORDERDESK_CERTIFICADO(ex_impressao_certificado_sanitario_dorvani_para, ImprimeCertificadoSanitarioDorvaniPara)
ORDERDESK_CERTIFICADO(ex_impressao_certificado_sanitario_trelbo, ImprimeCertificadoSanitarioTrelbo)
ORDERDESK_CERTIFICADO(ex_impressao_certificado_sanitario_sirmeta, ImprimeCertificadoSanitarioSirmeta)
ORDERDESK_CERTIFICADO(ex_impressao_certificado_sanitario_marobi, ImprimeCertificadoSanitarioMarobi)
ORDERDESK_CERTIFICADO(ex_impressao_certificado_sanitario_olvenca, ImprimeCertificadoSanitarioOlvenca)
ORDERDESK_CERTIFICADO(ex_impressao_certificado_sanitario_fenzolo, ImprimeCertificadoSanitarioFenzolo)
ORDERDESK_CERTIFICADO(ex_impressao_certificado_sanitario_orquim, ImprimeCertificadoSanitarioOrquim)
ORDERDESK_CERTIFICADO(ex_impressao_certificado_sanitario_xovra_alimentos, ImprimeCertificadoSanitarioXovraAlimentos)

// Transit guides.
ORDERDESK_AVULSO(ex_impressao_guia_transito_avulso_solvaro, ImprimeGuiaTransitoAvulsoSolvaro)
ORDERDESK_CERTIFICADO(ex_impressao_guia_transito_nimbrel, ImprimeGuiaTransitoNimbrel)
ORDERDESK_CERTIFICADO(ex_impressao_guia_transito_nimbrelnorte, ImprimeGuiaTransitoNimbrelNorte)
ORDERDESK_CERTIFICADO(ex_impressao_guia_transito_pelgato, ImprimeGuiaTransitoPelgato)
ORDERDESK_CERTIFICADO(ex_impressao_guia_transito_solvarobeef, ImprimeGuiaTransitoSolvaroBeef)
ORDERDESK_CERTIFICADO(ex_ImpressaoGuiaTransitoKelbrin, ImprimeGuiaTransitoKelbrin)
ORDERDESK_CERTIFICADO(ex_impressao_guia_transito_ulvedra, ImprimeGuiaTransitoUlvedra)
ORDERDESK_CERTIFICADO(ex_impressao_guia_transito_quenari, ImprimeGuiaTransitoQuenari)
ORDERDESK_CERTIFICADO(ex_impressao_guia_transito_quenari_ostreva, ImprimeGuiaTransitoQuenariOstreva)
ORDERDESK_CERTIFICADO(ex_ImpressaoGuiaTransitoQuenariCaldeo, ImprimeGuiaTransitoQuenariCaldeo)
ORDERDESK_CERTIFICADO(ex_impressao_guia_transito_telmuro, ImprimeGuiaTransitoTelmuro)
ORDERDESK_CERTIFICADO(ex_impressao_guia_transito_dorvani, ImprimeGuiaTransitoDorvani)
ORDERDESK_CERTIFICADO(ex_impressao_guia_transito_dorvani_para, ImprimeGuiaTransitoDorvaniPara)
ORDERDESK_CERTIFICADO(ex_ImpressaoGuiaTransitoVarusi, ImprimeGuiaTransitoVarusi)
ORDERDESK_CERTIFICADO(ex_impressao_guia_transito_varusi_torvena, ImprimeGuiaTransitoVarusiTorvena)
ORDERDESK_CERTIFICADO(ex_impressao_guia_transito_caldeo, ImprimeGuiaTransitoCaldeo)
ORDERDESK_CERTIFICADO(ex_impressao_guia_transito_marobi, ImprimeGuiaTransitoMarobi)
ORDERDESK_CERTIFICADO(ex_impressao_guia_transito_fenzolo, ImprimeGuiaTransitoFenzolo)
ORDERDESK_CERTIFICADO(ex_impressao_guia_transito_orquim, ImprimeGuiaTransitoOrquim)
ORDERDESK_CERTIFICADO(ex_impressao_guia_transito_xovra_alimentos, ImprimeGuiaTransitoXovraAlimentos)
