#include "paramdesk_shell.h"

#include "U_ParametrosVenda.h"

#include <ModuleShell.h>
#include <U_Erro.h>
#include <U_Global_Library.h>
#include <U_PesquisaGlobalXE.h>

#include <core/formatsettings.h>
#include <db/query.h>
#include <ui/application.h>


namespace paramdesk {

namespace {
// The application object made by the start procedure (a test or the host may bring its own).
TApplication *g_aplicacao = nullptr;

void ExigeModuloIniciado()
{
    if (!Application || !Global_Library || !F_PesquisaGlobalXE)
        throw Exception(QStringLiteral("O módulo paramdesk não foi iniciado."));
}
}   // namespace

void InicializaModulo()
{
    // The grid pack needs no deferred initialisation here.
    if (!Application)
        g_aplicacao = new TApplication();
    // No error dialog here: database failures reach the standard message in the user's words.
    Application->OnException = MostraExcecaoPadrao;
    Application->CreateForm(&Global_Library);
    Application->CreateForm(&F_PesquisaGlobalXE);
    F_PesquisaGlobalXE->SetConnection(Global_Library->DBXConnection);
    SetShortDateFormat(QStringLiteral("dd/mm/yyyy"));
}

void DBSyncXE(const QByteArray &textoConexao)
{
    ExigeModuloIniciado();
    Global_Library->Conecta(textoConexao);
}

void SetEmpresa(double empresa)
{
    ExigeModuloIniciado();
    TFDQuery q;
    q.SetConnection(Global_Library->DBXConnection);
    q.SetSQL({QStringLiteral("BEGIN PERFORM MIRVO.PKG_MIRVO__SET_EMPRESA(:empresa); END;")});
    q.ParamByName(QStringLiteral("empresa"))->SetAsFloat(empresa);
    q.ExecSQL();
}

void Ex_F_ParametrosVenda(bool Modal)
{
    ExigeModuloIniciado();
    Application->CreateForm(&F_ParametrosVenda);
    ExibeFormulario(F_ParametrosVenda, Modal);
}

int32_t LibExit()
{
    SaidaModulo saida("paramdesk");
    // Screens first, while the session they use still exists; then the reverse of creation.
    saida.Passo([] { LiberaTelasRestantes({Global_Library, F_PesquisaGlobalXE}); });
    saida.Passo([] { LiberaObjeto(F_PesquisaGlobalXE); });
    saida.Passo([] { LiberaObjeto(Global_Library); });
    saida.LiberaAplicacao(g_aplicacao);
    return saida.Resultado();
}

}   // namespace paramdesk
