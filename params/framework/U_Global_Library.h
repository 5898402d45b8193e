// The parameters module's session form: a container (never shown) owning the module's own
// database logon DBXConnection. DBSyncXE fills it from the host's connection text and opens it;
// after the logon the session enables the application role, sets the national settings and the
// default company.
//
// The shared base screens and database routines of the other modules name their database
// "Data_Base"; here that name is a second handle on the same logon (same session, same
// transaction), so they work on DBXConnection unchanged.
#pragma once

#include "FireDAC.h"

#include <ui/forms.h>

#include <QByteArray>

class TGlobal_Library : public TForm {
public:
    explicit TGlobal_Library(TComponent *AOwner);
    ~TGlobal_Library() override;

    TFDConnection *DBXConnection;

    // The after-connect steps, one statement each: enable the application role, the national
    // settings, the default company (the parameter "DEFAULT COMPANY" read as a number with the
    // module's decimal separator; 0 when missing or not a number).
    void DBXConnectionAfterConnect(TDatabase *Connection);

    // DBSyncXE: reads "SERVER NAME", "USER NAME", "PASSWORD" and "DEFAULT COMPANY" from the
    // name=value lines of the 8-bit text and opens the logon (closing a previous one first).
    // Errors (a refused logon included) go to the caller; the connection is then closed.
    void Conecta(const QByteArray &textoConexao);

private:
    TDatabase *dataBase_ = nullptr;   // "Data_Base" on the same logon
    void AbreApelido();
    void FechaApelido();
};

extern TGlobal_Library *Global_Library;

// The module's connection; throws when the session form does not exist.
TFDConnection *ConexaoModulo();

// The application role that every logon of the module enables, and its password: configuration
// values (environment ERP_APP_ROLE / ERP_APP_ROLE_PASSWORD), never written in the program.
QString PapelAplicacao();
