// The browse base: a grid over MainTable with the tool bar New / Change / Delete / Find /
// Filter / Print / Exit, the user's rights read on show, title-click sorting and the criteria
// filter whose rows it remembers while it stays open.
//
// A browse screen derives from TF_EntryGrid5, sets MainTable's SQL (with the marker lines
// "/* Clausula WHERE */" and "/* Clausula ORDER BY */" where filter and sort go), its update
// statements in UPD_MainTable, the grid it shows in Grid, and binds B_Novo->OnClick to its own
// handler. Handlers are virtual: an override calls the base version as the inherited step.
#pragma once

#include <db/query.h>
#include <db/datasource.h>
#include <i18n/silang.h>
#include <ui/forms.h>
#include <ui/menus.h>
#include <ui/stdctrls.h>

#include <functional>
#include <memory>

#include "SqlClausulas.h"

class TF_FiltroGlobal2;
class TDBGrid;
class TColumn;
class TcxGridDBTableView;
class TcxGridDBColumn;

// The statement that reads the user's rights for the screen being run.
extern const QString SqlDireitosUsuario;
// Reads the three rights (1 = denied, anything else, null included, allowed) on a query of its
// own on "Data_Base".
void LeDireitosUsuario(bool &NO_Insert, bool &NO_Update, bool &NO_Delete);

class TF_EntryGrid5 : public TForm {
public:
    explicit TF_EntryGrid5(TComponent *AOwner);
    ~TF_EntryGrid5() override;

    TQuery *MainTable;
    TUpdateSQL *UPD_MainTable;
    TDataSource *DS_MainTable;
    TQuery *Q_Criterio_Filtro2;
    TUpdateSQL *Upd_Criterio;

    TPanel *Panel_ToolBar;
    TToolBar *ToolBar1;
    TSpeedButton *B_Novo;
    TSpeedButton *B_Altera;
    TSpeedButton *B_Exclui;
    TSpeedButton *B_Localiza;
    TSpeedButton *B_Pesquisa_Principal;
    TSpeedButton *B_Filtro;
    TSpeedButton *B_Print;
    TSpeedButton *B_Sair;
    TPopupMenu *PopupMenu1;
    TMenuItem *Novo1;
    TMenuItem *Altera1;
    TMenuItem *Exclui1;
    TMenuItem *Filtro1;
    TMenuItem *Imprime1;
    TMenuItem *Sair1;

    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;

    // The grid that Imprime lists: the first one set is used.
    TDBGrid *Grid = nullptr;
    TcxGridDBTableView *cxGridTV = nullptr;
    TcxGridDBTableView *cxGridBandTV = nullptr;   // a banded grid table view

    TF_FiltroGlobal2 *F_FiltroGlobal2 = nullptr;
    std::unique_ptr<TsiLang> siLang_F_EntryGrid5;
    // Audit text that descendants may collect.
    QString Log_Mirvo;

    // Handlers.
    virtual void FormCreate(TObject *Sender);
    virtual void FormShow(TObject *Sender);
    virtual void FormClose(TObject *Sender, TCloseAction &Action);
    virtual void FormDestroy(TObject *Sender);
    virtual void FormKeyPress(TObject *Sender, QChar &Key);
    virtual void B_SairClick(TObject *Sender);
    virtual void B_LocalizaClick(TObject *Sender);
    virtual void B_AlteraClick(TObject *Sender);
    virtual void B_ExcluiClick(TObject *Sender);
    virtual void B_FiltroClick(TObject *Sender);
    virtual void B_PrintClick(TObject *Sender);
    virtual void Novo1Click(TObject *Sender);
    virtual void Altera1Click(TObject *Sender);
    virtual void Exclui1Click(TObject *Sender);
    virtual void Filtro1Click(TObject *Sender);
    virtual void Imprime1Click(TObject *Sender);
    virtual void Sair1Click(TObject *Sender);
    virtual void MainTableAfterOpen(TDataSet *DataSet);
    virtual void MainTableAfterPost(TDataSet *DataSet);
    virtual void MainTableAfterDelete(TDataSet *DataSet);

    void Ativa_Desativa_Botoes();
    // Sorts the query behind the column's grid by the column's field.
    void CliqueTitulo(TColumn *Column);
    // The same for a grid table view, ascending or descending as the column is sorted.
    void CliqueTituloCxGrid(TcxGridDBTableView *View, TcxGridDBColumn *Column);
};

// Title-click sorting of the query behind a grid column (nothing when the grid shows no query):
// rewrites its SQL lines and reopens it, with the hourglass cursor. A non-empty direction
// ("ASC"/"DESC") follows the field name.
void OrdenaQueryPorCampo(TDataSet *dataSet, const QString &fieldName,
                         SqlClausulas::ModoOrdenacao modo, const QString &direcao = QString());
void OrdenaGridPorColuna(TColumn *Column, SqlClausulas::ModoOrdenacao modo);

// Copies the rows of the source criteria query into the target (emptied first), field by
// position.
void CopiaCriterios(TQuery *&Target, TQuery *Source);

// The statement of an empty criteria query (CONECTOR, CAMPO, OPERADOR, VALOR1, VALOR2).
extern const QString SqlCriteriosVazios;
// Makes a cached criteria query whose rows live in the cache only (comment statements).
void PreparaQueryCriterios(TQuery *query, TUpdateSQL *update);
