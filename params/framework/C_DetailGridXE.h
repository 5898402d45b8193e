// The record-editor base of the parameters module: the subsystem's record editor (adopted
// cached-updates query, NovoRegistro / AlteraRegistro / ExcluiRegistro, the save protocol
// Grava, the close question, ExecutaOnExit, the read-only freeze under the no-update right) with
// no commit hook, its rights read on the module's connection, and the module's menu shortcuts.
//
// Save protocol (Grava): start a transaction when none is active; post; apply the cached
// updates; commit; on any error roll back, put the record back into edit and re-raise; after
// success clear the change log.
#pragma once

#include "C_Global_FormXE.h"
#include "FireDAC.h"

#include <C_DetailGrid5.h>

class TCF_DetailGridXE : public TF_DetailGrid5 {
public:
    explicit TCF_DetailGridXE(TComponent *AOwner);

    // The list query the editor works on (the same object as MainTable, typed).
    TFDQuery *MainTableXE() const { return dynamic_cast<TFDQuery *>(MainTable); }

    // Sorting by a clicked grid column: the last "/* Clausula ORDER BY */" line and all after it
    // go, the WHERE marker is added only when there was none, then
    // ORDER BY "<field>" (embedded double quotes doubled), and the query reopens.
    void CliqueTitulo(TColumn *Column);

    // The base's create keeps the commit hook empty and takes FirstTabField from the form.
    void FormCreate(TObject *Sender) override;

protected:
    // The bar over a list the form keeps: "+" (btnAdicionarProduto) adds a row and "-"
    // (btnExcluirProduto) removes the current one, with the hints given; the form binds the clicks.
    void CriaBarraIncluiExclui(const QString &dicaInclui, const QString &dicaExclui, TSpeedButton *&inclui,
                               TSpeedButton *&exclui);
};
