// Entry points of the paramdesk module library. A failure of an entry goes back to the host as a
// C++ exception derived from std::exception.
#include "module_export.h"

// The module's shell (paramdesk_shell) brings paramdesk_shell.h; until the module is linked with
// it, the library keeps only its shut-down entry.
#if __has_include(<paramdesk_shell.h>)
#include <paramdesk_shell.h>
#define ERP_PARAMDESK_COMPLETO 1
#endif
// The parameter editor, which the list opens.
#if __has_include(<U_ParametrosVendaDetalhe.h>)
#include <U_ParametrosVendaDetalhe.h>
#define ERP_PARAMDESK_EDITOR 1
#endif


#include <cstdint>
#include <cstdio>
#include <cstring>

#ifdef ERP_PARAMDESK_COMPLETO
// Opens the module's own logon: the third argument is the host's 8-bit connection text
// ("SERVER NAME=...", "USER NAME=...", "PASSWORD=...", "DEFAULT COMPANY=..." lines).
ERP_EXPORT void DBSyncXE(void *, void *, const char *Conexao)
{
    paramdesk::DBSyncXE(Conexao ? QByteArray(Conexao, int(std::strlen(Conexao))) : QByteArray());
}

// The database session works for this company from now on.
ERP_EXPORT void SetEmpresa(double Empresa)
{
    paramdesk::SetEmpresa(Empresa);
}

// Opens the parameter list, modally or in a window of its own.
ERP_EXPORT void Ex_F_ParametrosVenda(void *, bool Modal)
{
    paramdesk::Ex_F_ParametrosVenda(Modal);
}

// Shut-down: releases the module-wide objects; 0 when all went well.
ERP_EXPORT int32_t LibExit()
{
    return paramdesk::LibExit();
}

// The start procedure of the library (see module_loader.cpp).
void InicializaModulo()
{
    try {
        paramdesk::InicializaModulo();
#ifdef ERP_PARAMDESK_EDITOR
        RegistraEditorParametros();
#endif
    } catch (const std::exception &e) {
        // Nothing may escape while the library loads; the entries report the module unusable.
        std::fprintf(stderr, "paramdesk: start failed: %s\n", e.what());
    }
}
#else
ERP_EXPORT int32_t LibExit()
{
    return 0;
}
#endif
