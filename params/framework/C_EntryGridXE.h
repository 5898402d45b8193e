// The list base of the parameters module: a tool bar (btnNovo, btnAltera, btnExclui,
// btnLocaliza, btnPesquisa, btnFiltro, btnImprime, btnSair), the list dataset MainTable on the
// module's connection with dsMainTable, the company list qryEmpresa (never opened here) and the
// popup menu with the list's shortcuts. Rights do not drive the buttons: New is always enabled,
// Altera / Exclui / Imprime follow whether MainTable has rows.
//
// A list screen derives from it, sets MainTable's SQL and update options, builds its grid, and
// binds the buttons it uses to its own handlers (the base binds only btnSair).
#pragma once

#include "C_Global_FormXE.h"
#include "FireDAC.h"

#include <db/datasource.h>
#include <ui/menus.h>

class TCF_EntryGridXE : public TCF_Global_FormXE {
public:
    explicit TCF_EntryGridXE(TComponent *AOwner);
    ~TCF_EntryGridXE() override;

    TSpeedButton *btnNovo;
    TSpeedButton *btnAltera;
    TSpeedButton *btnExclui;
    TSpeedButton *btnLocaliza;
    TSpeedButton *btnPesquisa;
    TSpeedButton *btnFiltro;
    TSpeedButton *btnImprime;
    TSpeedButton *btnSair;

    TFDQuery *MainTable;
    TDataSource *dsMainTable;
    TFDQuery *qryEmpresa;
    TDataSource *dsEmpresa;

    TPopupMenu *PopupMenu1;
    TMenuItem *Novo1;          // "&Novo" (Ins)
    TMenuItem *Altera1;        // "&Altera" (Alt+Enter)
    TMenuItem *Exclui1;        // "&Exclui" (Ctrl+Del)
    TMenuItem *Localizar1;     // "Localizar" (F9)
    TMenuItem *LimparFiltro1;  // "Limpar Filtro" (F10)
    TMenuItem *Imprime1;       // "&Imprime" (Ctrl+P)
    TMenuItem *Sair1;          // "&Sair" (Ctrl+F4)

    virtual void FormCreate(TObject *Sender);
    virtual void btnSairClick(TObject *Sender);
    virtual void MainTableAfterOpen(TDataSet *DataSet);
    virtual void MainTableAfterPost(TDataSet *DataSet);
    virtual void MainTableAfterDelete(TDataSet *DataSet);

    // Enables the buttons (and their menu items) by whether MainTable has rows.
    void AtualizaBotoes();

private:
    bool LocalizaFiltro();
};
