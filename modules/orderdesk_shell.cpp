#include "orderdesk_shell.h"

#include "ModuleShell.h"
#include "U_DigitacaoPedido.h"

#include <U_DataModule_Library.h>
#include <U_Erro.h>
#include <U_PesquisaGlobal.h>
#include <U_PesquisaGlobal5.h>
#include <U_PesquisaGlobalXE.h>

#include <core/formatsettings.h>
#include <ui/application.h>

#include <cstdio>

namespace orderdesk {

namespace {
// The application object made by the start procedure (a test may bring its own).
TApplication *g_aplicacao = nullptr;
}

void InicializaModulo()
{
    // The grid pack needs no deferred initialisation here.
    if (!Application)
        g_aplicacao = new TApplication();
    Application->CreateForm(&F_PesquisaGlobal);
    Application->CreateForm(&F_PesquisaGlobal2);
    Application->CreateForm(&F_PesquisaGlobal5);
    Application->CreateForm(&F_PesquisaGlobalXE);
    Application->CreateForm(&F_Erro);
    Application->CreateForm(&DataModule_Library);
    SetShortDateFormat(QStringLiteral("dd/mm/yyyy"));
}

namespace {
void ExigeModuloIniciado()
{
    if (!Application || !DataModule_Library || !F_Erro)
        throw Exception(QStringLiteral("O módulo orderdesk não foi iniciado."));
}
}  // namespace

void DBSync(void *Handle)
{
    ExigeModuloIniciado();
    SincronizaSessaoHost(Handle);
}

void Ex_F_DigitacaoPedido(bool Modal)
{
    ExigeModuloIniciado();
    Application->CreateForm(&F_DigitacaoPedido);
    ExibeFormulario(F_DigitacaoPedido, Modal);
}

int32_t LibExit()
{
    int32_t falhas = 0;
    auto passo = [&](auto &&f) {
        try {
            f();
        } catch (const std::exception &e) {
            std::fprintf(stderr, "orderdesk: LibExit: %s\n", e.what());
            ++falhas;
        }
    };
    // Screens first, while everything they may use on their way out still exists.
    passo([] {
        LiberaTelasRestantes({F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5,
                              F_PesquisaGlobalXE, F_Erro, DataModule_Library});
    });
    passo([] { LiberaObjeto(F_PesquisaGlobal); });
    passo([] { LiberaObjeto(F_PesquisaGlobal2); });
    passo([] { LiberaObjeto(F_PesquisaGlobal5); });
    passo([] { LiberaObjeto(F_PesquisaGlobalXE); });
    passo([] { LiberaObjeto(F_Erro); });
    passo([] { LiberaObjeto(DataModule_Library); });
    // The grid pack needs no finalisation either.
    if (g_aplicacao) {
        passo([] {
            TApplication *app = g_aplicacao;
            g_aplicacao = nullptr;
            delete app;
        });
    }
    return falhas ? 1 : 0;
}

}  // namespace orderdesk

// The start procedure of the library (see module_loader.cpp).
void InicializaModulo()
{
    try {
        orderdesk::InicializaModulo();
    } catch (const std::exception &e) {
        // Nothing may escape while the library loads; DBSync and the screen entry report
        // the module unusable.
        std::fprintf(stderr, "orderdesk: start failed: %s\n", e.what());
    }
}
