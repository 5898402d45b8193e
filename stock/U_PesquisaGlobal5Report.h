// The multi-select lookup: wraps the caller's SELECT, lets the user search it by a word (always
// a bound parameter), filter active / inactive rows and tick rows, and returns the chosen values
// as texts. The caller sets the parameters before every Open; they are reset after each use.
#pragma once

#include <db/datasource.h>
#include <db/query.h>
#include <ui/dbgrids.h>
#include <ui/forms.h>
#include <ui/menus.h>
#include <ui/stdctrls.h>

#include <QStringList>
#include <QVariant>

#include <memory>

struct TParametrosPesquisa {
    // With multiple selection the first column must be a flag named SEL holding 0.
    QString Sql;
    QVariant ResultField = 1;
    QVariant DefaultField = 2;
    QVariant DefaultOperator = 3;
    QString nomeCampoAtivo;
    int Style = 1;
    bool utilizaMultiplasSelecao = false;
};

class TF_PesquisaGlobal5Report : public TForm {
public:
    explicit TF_PesquisaGlobal5Report(TComponent *AOwner);

    TParametrosPesquisa parametrosPesquisa;

    // The chosen values (an empty list when none was ticked), or no list when the user cancelled
    // or the statement failed (the failure goes to the module's error dialog).
    std::unique_ptr<QStringList> Open();
    void LimpaParametros();

    TPanel *Panel_ToolBar;
    TToolBar *ToolBar1;
    TSpeedButton *B_OK, *B_Cancela, *B_Localiza;
    TPanel *Panel1;
    TRadioButton *RadioMaiuscula, *RadioMinuscula, *RadioIdentico;
    TComboBox *ComboBox1;   // column
    TComboBox *ComboBox2;   // operator
    TEdit *Word_Search;
    TPanel *Pnl_Ativo;
    TCheckBox *ckAtivos, *ckInativos;
    TPanel *Pnl_MultiplaSelecao;
    TButton *B_SelecionarTodos, *B_DesmarcarTodos, *B_InverterSelecao;
    TDBGrid *DBGrid1;
    TQuery *Query;
    TDataSource *DataSource1;
    TPopupMenu *PopupMenu1;
    TMenuItem *Localizar1, *OK1, *Cancela1;

    virtual void FormShow(TObject *Sender);
    virtual void B_LocalizaClick(TObject *Sender);
    virtual void B_OKClick(TObject *Sender);
    virtual void B_CancelaClick(TObject *Sender);
    virtual void DBGrid1DblClick(TObject *Sender);
    // "Selecionar Todos" (1), "Desmarcar Todos" (0), "Inverter Seleção" (-1).
    void MarcaTodos(int valor);

private:
    void AbreConsulta(const QString &where = QString());
    QString ColunaPesquisa() const;
    QStringList colunas_;
    bool abrindo_ = false;
};

extern TF_PesquisaGlobal5Report *F_PesquisaGlobal5Report;
