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

// One exported entry per layout line.
#define ERP_LAYOUT_CERTIFICADO(exportacao, procedimento, descricao, impressora)                  \
    ERP_EXPORT int32_t exportacao(TF_CertificadoInspecao *&F) { return Imprime(procedimento, F); }
#define ERP_LAYOUT_AVULSO(exportacao, procedimento, descricao, impressora)                       \
    ERP_EXPORT int32_t exportacao(TF_CertificadoInspecaoAvulsa *&F) { return Imprime(procedimento, F); }
#include <LayoutsImpressao.def>
#undef ERP_LAYOUT_CERTIFICADO
#undef ERP_LAYOUT_AVULSO
