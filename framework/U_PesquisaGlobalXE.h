// The lookup dialog on a connection of its own (the parameters module's session): the same
// dialog and contract as TF_PesquisaGlobal5, its query on the database set with SetConnection
// (by default the one named "DBXConnection").
#pragma once

#include "U_PesquisaGlobal5.h"

class TF_PesquisaGlobalXE : public TF_PesquisaGlobal5 {
public:
    explicit TF_PesquisaGlobalXE(TComponent *AOwner);
    void SetConnection(TDatabase *connection) { Query->SetDatabase(connection); }
};

extern TF_PesquisaGlobalXE *F_PesquisaGlobalXE;
