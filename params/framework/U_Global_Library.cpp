/*
 * Opens the module's database logon from the host's text and keeps a second database object on the
 * same handle. Conecta parses the text, closes what was open, sets the parameters and opens the
 * connection; the after-connect handler then prepares the session. The second object borrows the
 * connection's handle, so it is made after the open and removed before the connection closes.
 */
#include "U_Global_Library.h"

#include <RotinasBanco.h>

#include <core/exceptions.h>
#include <core/formatting.h>

#include <QProcessEnvironment>

TGlobal_Library *Global_Library = nullptr;

QString PapelAplicacao()
{
    const QString papel = QProcessEnvironment::systemEnvironment()
                              .value(QStringLiteral("ERP_APP_ROLE"), QStringLiteral("MIRVO_USER"))
                              .trimmed();
    // The role is pasted into the statement: only a plain name is accepted.
    if (!IdentificadorValido(papel) || papel.contains(QLatin1Char('.')))
        throw EDatabaseError(QStringLiteral("Nome de papel da aplicação inválido: %1").arg(papel));
    return papel;
}

TFDConnection *ConexaoModulo()
{
    if (!Global_Library)
        throw Exception(QStringLiteral("O módulo de parâmetros não foi iniciado."));
    return Global_Library->DBXConnection;
}

TGlobal_Library::TGlobal_Library(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("Global_Library"));
    DBXConnection = new TFDConnection(this);
    DBXConnection->setObjectName(QStringLiteral("DBXConnection"));
    DBXConnection->SetDatabaseName(QStringLiteral("DBXConnection"));
    DBXConnection->SetConnectionName(QStringLiteral("OracleConnection"));
    DBXConnection->SetDriverName(QStringLiteral("Ora"));
    // Attached at construction, before Conecta can open the logon, so that the first session is
    // prepared like later ones.
    DBXConnection->AfterConnect = [this](TDatabase *db) { DBXConnectionAfterConnect(db); };
}

TGlobal_Library::~TGlobal_Library()
{
    // The second object goes first, while the connection that lent it the handle is still open.
    FechaApelido();
    DBXConnection->CloseDataSets();
    DBXConnection->Close();
}

void TGlobal_Library::DBXConnectionAfterConnect(TDatabase *Connection)
{
    // On this server the role needs no password: the ERP users are its members.
    Connection->Execute(QStringLiteral("SET ROLE %1").arg(PapelAplicacao()));
    TQuery q;
    // The query is tied directly to the connection being opened, because the second object is not
    // made until Open has returned.
    q.SetDatabase(Connection);
    q.SetSQL({QStringLiteral("BEGIN PERFORM MIRVO.SET_NLS_PARAMETERS(); END;")});
    q.ExecSQL();
    q.SetSQL({QStringLiteral("BEGIN PERFORM MIRVO.PKG_MIRVO__SET_EMPRESA(:empresa); END;")});
    q.ParamByName(QStringLiteral("empresa"))
        ->SetAsFloat(StrToFloatDef(Connection->ParamValue(QStringLiteral("DEFAULT COMPANY")).trimmed(), 0));
    q.ExecSQL();
}

void TGlobal_Library::Conecta(const QByteArray &textoConexao)
{
    // Exact names, as the host writes them ("SERVER NAME" with a blank).
    QString servidor, usuario, senha, empresa;
    const QString texto = QString::fromLatin1(textoConexao);
    for (QString linha : texto.split(QLatin1Char('\n'))) {
        // Lines may end in CR LF; a CR left in place would become part of the value.
        if (linha.endsWith(QLatin1Char('\r')))
            linha.chop(1);
        // The split is at the first "=", so a value may contain more of them: "USER NAME=a=b"
        // gives a=b. Lines without one are skipped.
        const int igual = linha.indexOf(QLatin1Char('='));
        if (igual < 0)
            continue;
        const QString nome = linha.left(igual);
        const QString valor = linha.mid(igual + 1);
        if (nome == QLatin1String("SERVER NAME"))
            servidor = valor;
        else if (nome == QLatin1String("USER NAME"))
            usuario = valor;
        else if (nome == QLatin1String("PASSWORD"))
            senha = valor;
        else if (nome == QLatin1String("DEFAULT COMPANY"))
            empresa = valor;
    }
    FechaApelido();
    DBXConnection->CloseDataSets();
    DBXConnection->Close();
    // Clearing the parameters first keeps settings of the previous logon out of the new one.
    DBXConnection->SetParams({});
    DBXConnection->SetParamValue(QStringLiteral("SERVER NAME"), servidor);
    DBXConnection->SetParamValue(QStringLiteral("USER NAME"), usuario);
    DBXConnection->SetParamValue(QStringLiteral("PASSWORD"), senha);
    DBXConnection->SetParamValue(QStringLiteral("DEFAULT COMPANY"), empresa);
    DBXConnection->Open();
    // If Open throws, this is not reached, and no second object is left on a failed logon.
    AbreApelido();
}

void TGlobal_Library::AbreApelido()
{
    FechaApelido();
    dataBase_ = new TDatabase(this);
    dataBase_->setObjectName(QStringLiteral("Data_Base"));
    dataBase_->SetDatabaseName(NomeBancoDados);
    dataBase_->AdoptHandle(DBXConnection->Handle());
}

void TGlobal_Library::FechaApelido()
{
    if (!dataBase_)
        return;
    TDatabase *d = dataBase_;
    // The member is cleared before the closing starts, so a repeated call finds nothing left to
    // close.
    dataBase_ = nullptr;
    d->CloseDataSets();
    d->Close();
    delete d;
}
