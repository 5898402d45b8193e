// The paramdesk module's start procedure and the work behind its exports.
#pragma once

#include <QByteArray>

#include <cstdint>

namespace paramdesk {

// Creates the session form Global_Library, then the lookup dialog F_PesquisaGlobalXE, owned by
// the application object, and sets the short date format to "dd/mm/yyyy".
void InicializaModulo();
// Opens the module's own logon from the host's name=value text.
void DBSyncXE(const QByteArray &textoConexao);
// The database session works for this company from now on.
void SetEmpresa(double empresa);
// Opens the parameter list, modally or in a window of its own.
void Ex_F_ParametrosVenda(bool Modal);
// Frees the lookup dialog, then the session form (closing the logon); 0 when all went well.
int32_t LibExit();

}   // namespace paramdesk
