// The lookup dialog shared by every screen: wraps a SELECT so that it can be searched by a typed
// word (a bound parameter) and sorted by a clicked column, shows it modally and returns one
// column of the chosen row.
//
//     QVariant code = F_PesquisaGlobal5->Open(
//         "SELECT CODIGO, NOME FROM MIRVO_VEN.CLIENTE", 1, 2, 1, pgWordSearch, "NOME");
//     if (!code.isNull()) ...
#pragma once

#include <functional>

#include <db/datasource.h>
#include <db/query.h>
#include <ui/dbgrids.h>
#include <ui/forms.h>
#include <ui/menus.h>
#include <ui/stdctrls.h>

#include "SqlClausulas.h"

enum pgStyle { pgSingle = 0, pgWordSearch = 1 };

class TF_PesquisaGlobal5 : public TForm {
public:
    // Rows the lookup reads at a time.
    static constexpr int PaginaPesquisa = 200;

    explicit TF_PesquisaGlobal5(TComponent *AOwner);

    // SQL: a complete SELECT without the markers. ResultField: the 1-based column returned;
    // DefaultField: the 1-based column preselected for the word search; DefaultOperator: the
    // 1-based operator ("Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>");
    // OrderField: a column to sort by at start, or empty. Returns the column's value of the row
    // confirmed, null when the user cancels. A statement the database refuses fails here,
    // before the dialog shows.
    QVariant Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator,
                  pgStyle Style, const QString &OrderField);
    // The same with the statement's values bound (":NAME" in SQL, values in Params): callers
    // pass their values here instead of pasting them into the text.
    QVariant Open(const QString &SQL, const TParams &Params, int ResultField, int DefaultField,
                  int DefaultOperator, pgStyle Style, const QString &OrderField);

    TQuery *Query;
    TDataSource *DataSource1;
    TDBGrid *DBGrid1;
    TPanel *Panel_ToolBar;
    TToolBar *ToolBar1;
    TSpeedButton *B_OK;
    TSpeedButton *B_Cancela;
    TSpeedButton *B_Localiza;
    TSpeedButton *B_Tabela;
    TPanel *Panel1;
    TEdit *Word_Search;
    TComboBox *ComboBox1;
    TComboBox *ComboBox2;
    TRadioButton *RadioMaiuscula;
    TRadioButton *RadioMinuscula;
    TRadioButton *RadioIdentico;
    TPopupMenu *PopupMenu1;
    TMenuItem *Pesquisar1;
    TMenuItem *OK1;
    TMenuItem *Cancela1;
    TPopupMenu *PopupMenu2;
    TMenuItem *Localizar1;

    virtual void FormShow(TObject *Sender);
    virtual void B_OKClick(TObject *Sender);
    virtual void B_CancelaClick(TObject *Sender);
    virtual void B_LocalizaClick(TObject *Sender);
    virtual void DBGrid1DblClick(TObject *Sender);
    virtual void DBGrid1TitleClick(TColumn *Column);
    virtual void Word_SearchChange(TObject *Sender);
    virtual void Word_SearchKeyDown(TObject *Sender, int &Key, TShiftState Shift);
    virtual void Pesquisar1Click(TObject *Sender);
    virtual void Localizar1Click(TObject *Sender);
    virtual void OK1Click(TObject *Sender);
    virtual void Cancela1Click(TObject *Sender);
    virtual void QueryAfterOpen(TDataSet *DataSet);

protected:
    // The condition of the word search on the chosen column and operator.
    QStringList Predicado(const QStringList &lines, SqlClausulas::ParametroSQL *parametro);
    // Reopens the list with lines (parametros binds their values); on failure the previous
    // statement is restored and reopened and the error goes on.
    void ReabreCom(const QStringList &lines, const std::function<void()> &parametros = {});
    bool wordSearch_ = false;
    // The caller's values, bound again whenever the statement is rebuilt.
    TParams bound_;
    void BindCallerValues();
};

// The shared instance, created by the module at load.
extern TF_PesquisaGlobal5 *F_PesquisaGlobal5;
