#include "orderdesk_shell.h"

#include "ModuleShell.h"

#include <U_DigitacaoPedido.h>
#include <U_DigitacaoPedidoDetalhe.h>
#include <CortesProdutos.h>
#include <DistribuicaoRede.h>
#include <ItensPedido.h>
#include <RelatoriosPedido.h>
#include <U_AdicionaPedidoRomaneio.h>
#include <U_LiberacaoPreco.h>
#include <U_Solicita_Alteracao_Limite_Credito.h>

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
    RegistraEditorCabecalhoPedido();
    // Every order editor's parts, in the order they are made and told of the editor's events:
    // the distribution reads the item statement the lines set up.
    DefinePartesEditorPedido({
        ParteItensPedido(),
        ParteCortesProdutos(),
        ParteDistribuicaoRede(),
        ParteLiberacaoPreco(),
        ParteSolicitacaoLimiteCredito(),
        ParteBoletimPedido(),
    });
    RegistraRelatoriosPedido();
    RegistraRomaneio();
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
    SaidaModulo saida("orderdesk");
    // Screens first, while everything they may use on their way out still exists.
    saida.Passo([] {
        LiberaTelasRestantes({F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5,
                              F_PesquisaGlobalXE, F_Erro, DataModule_Library});
    });
    saida.Passo([] { LiberaObjeto(F_PesquisaGlobal); });
    saida.Passo([] { LiberaObjeto(F_PesquisaGlobal2); });
    saida.Passo([] { LiberaObjeto(F_PesquisaGlobal5); });
    saida.Passo([] { LiberaObjeto(F_PesquisaGlobalXE); });
    saida.Passo([] { LiberaObjeto(F_Erro); });
    saida.Passo([] { LiberaObjeto(DataModule_Library); });
    // The grid pack needs no finalisation either.
    saida.LiberaAplicacao(g_aplicacao);
    return saida.Resultado();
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
