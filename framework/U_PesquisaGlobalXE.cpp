/*
 * Builds the lookup dialog with its query on another named database.
 */
#include "U_PesquisaGlobalXE.h"

TF_PesquisaGlobalXE *F_PesquisaGlobalXE = nullptr;

TF_PesquisaGlobalXE::TF_PesquisaGlobalXE(TComponent *AOwner) : TF_PesquisaGlobal5(AOwner)
{
    Query->SetDatabaseName(QStringLiteral("DBXConnection"));
}
