// The criteria filter dialog ("Filtro") of the browse screens. The user writes criteria rows
// (connector, column, operator, one or two values); on OK they become the WHERE part after the
// query's "/* Clausula WHERE */" line, the ORDER BY part is kept, the new statement is checked
// against the database without fetching rows and the screen's query is reopened with it. Every
// typed value is a bound parameter.
//
//     TF_FiltroGlobal2 *f = TComponent::Create<TF_FiltroGlobal2>(screen);
//     CopiaCriterios(f->Q_Criterio, remembered);   // optional: the last criteria
//     f->Filtro(screen->MainTable);                 // modal; afterwards f->OK
#pragma once

#include <db/datasource.h>
#include <db/params.h>
#include <db/query.h>
#include <ui/dbctrls.h>
#include <ui/dbgrids.h>
#include <ui/forms.h>
#include <ui/stdctrls.h>

#include "SqlClausulas.h"

class TF_FiltroGlobal2 : public TForm {
public:
    explicit TF_FiltroGlobal2(TComponent *AOwner);

    // The criteria rows, in the cache only.
    TQuery *Q_Criterio;
    TUpdateSQL *Upd_Criterio;
    TDataSource *DS_Criterio;
    // The rows (8 visible) and the editors of the current row.
    TDBGrid *DBCtrlGrid1;
    TPanel *Panel_Criterio;
    TDBComboBox *DBComboBox3;   // CONECTOR
    TDBComboBox *DBComboBox1;   // CAMPO
    TDBComboBox *DBComboBox2;   // OPERADOR
    TDBEdit *DBEdit1;           // VALOR1
    TDBEdit *DBEdit2;           // VALOR2
    // Adds and removes rows (no confirmation).
    TPanel *DBNavigator1;
    TSpeedButton *B_Insere;
    TSpeedButton *B_Remove;
    TLabel *Label_Criterio;
    TLabel *Label_Campo;
    TLabel *Label_Operador;
    TLabel *Label_Valor;
    TQuery *QryTeste;
    TBitBtn *B_OK;
    TBitBtn *B_Cancela;

    // The last Filtro applied the criteria.
    bool OK = false;
    // The first column of the filtered query: a new row's column.
    QString CampoDefault;
    // The filtered query's parameters, kept across the rewrite.
    TParams ParametersValues;

    // Runs the dialog on the screen's query; afterwards OK tells whether it was changed.
    void Filtro(TQuery *&MTable);

    virtual void B_OK1Click(TObject *Sender);
    virtual void B_Cancela1Click(TObject *Sender);
    virtual void Q_CriterioAfterInsert(TDataSet *DataSet);
    virtual void DBEdit1Click(TObject *Sender);
    virtual void DBEdit2Click(TObject *Sender);
    virtual void DBComboBox2Change(TObject *Sender);

private:
    bool TestaCriterio(const SqlClausulas::FiltroMontado &filtro);
    void AplicaParametros(TQuery *query, const SqlClausulas::FiltroMontado &filtro);
    // VALOR1 read-only while the operator is NULO; VALOR2 editable only while it is ENTRE.
    void AjustaValores();
    QList<SqlClausulas::CriterioFiltro> Criterios();
    QStringList sql_;
};
