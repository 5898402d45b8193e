/*
 * Runs the stock module's life cycle around global form variables. The start procedure fills them,
 * DBSync and the screen entry refuse to work until it has, and LibExit empties them again. Each
 * shut-down step is guarded on its own, so one failure still lets the others run and turns the
 * result into 1.
 */
#include "stockdesk_shell.h"

#include "ModuleShell.h"

#include <CortesProdutos.h>
#include <DistribuicaoRede.h>
#include <ItensPedido.h>
#include <RelatoriosPedido.h>
#include <U_AdicionaPedidoRomaneio.h>
#include <U_ConsultaEstoqueVendas.h>
#include <U_DigitacaoPedidoDetalhe.h>
#include <U_PesquisaGlobal5Report.h>

#include <U_DataModule_Library.h>
#include <U_Erro.h>
#include <U_PesquisaGlobal5.h>

#include <core/formatsettings.h>
#include <ui/application.h>

#include <cstdio>

namespace stockdesk {

namespace {
// Stays null when an application already existed at start; LibExit then leaves that one alone.
TApplication *g_aplicacao = nullptr;

// F_Erro and DataModule_Library are created last, so a start that threw on an earlier form is
// noticed here, as is a call after LibExit.
void ExigeModuloIniciado()
{
    if (!Application || !DataModule_Library || !F_Erro)
        throw Exception(QStringLiteral("O módulo stockdesk não foi iniciado."));
}
}  // namespace

void InicializaModulo()
{
    if (!Application)
        g_aplicacao = new TApplication();
    Application->CreateForm(&F_PesquisaGlobal5);
    Application->CreateForm(&F_PesquisaGlobal5Report);
    Application->CreateForm(&F_Erro);
    Application->CreateForm(&DataModule_Library);
    SetShortDateFormat(QStringLiteral("dd/mm/yyyy"));
    RegistraEditorCabecalhoPedido();
    // The order drill-down's editor: its lines and bulletin, without the price release.
    DefinePartesEditorPedido({
        ParteItensPedido(),
        ParteCortesProdutos(),
        ParteDistribuicaoRede(),
        ParteBoletimPedido(),
    });
    RegistraRelatoriosPedido();
    RegistraRomaneio();
}

void DBSync(void *Handle)
{
    ExigeModuloIniciado();
    SincronizaSessaoHost(Handle);
}

void Ex_F_ConsultaEstoqueVendas(bool Modal)
{
    ExigeModuloIniciado();
    Application->CreateForm(&F_ConsultaEstoqueVendas);
    ExibeFormulario(F_ConsultaEstoqueVendas, Modal);
}

int32_t LibExit()
{
    SaidaModulo saida("stockdesk");
    // A form created at start but left out of this list would be freed here while its variable
    // still pointed to it.
    saida.Passo([] {
        LiberaTelasRestantes({F_PesquisaGlobal5, F_PesquisaGlobal5Report, F_Erro, DataModule_Library});
    });
    saida.Passo([] { LiberaObjeto(F_PesquisaGlobal5); });
    saida.Passo([] { LiberaObjeto(F_PesquisaGlobal5Report); });
    saida.Passo([] { LiberaObjeto(F_Erro); });
    saida.Passo([] { LiberaObjeto(DataModule_Library); });
    saida.LiberaAplicacao(g_aplicacao);
    return saida.Resultado();
}

}  // namespace stockdesk
