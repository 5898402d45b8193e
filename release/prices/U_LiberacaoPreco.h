// The price-release list of one company: owns the release dataset, fills a new release's
// defaults and runs the ordered save checks. The order header editor creates it hidden and
// drives it from an order line (Find, then the record editor on the release found or a new one).
#pragma once

#include <C_EntryGrid5.h>
#include <C_PartesEditorPedido.h>
#include <C_RegrasGravacao.h>
#include <db/datasource.h>
#include <ui/dbctrls.h>
#include <ui/dbgrids.h>

class TF_LiberacaoPrecoDetalhe;

class TF_LiberacaoPreco : public TF_EntryGrid5 {
public:
    explicit TF_LiberacaoPreco(TComponent *AOwner);
    ~TF_LiberacaoPreco() override;

    TQuery *Q_Empresa;
    TDataSource *DS_Empresa;
    TQuery *Q_Parametros;
    TQuery *Q_PermissaoUsuario;
    TPanel *Panel1;
    TDBLookupComboBox *DBLookupComboBox1;
    TDBGrid *DBGrid1;
    TPanel *Panel2;
    TSpeedButton *SpeedButton1;

    // The company the list works in (the current row of Q_Empresa).
    QVariant EmpresaAtualLista() const;
    // Puts the company box and Q_Empresa on the company; the parameters follow a change.
    void EscolheEmpresa(const QVariant &empresa);
    bool TabelaPrecoDescentralizada() const;

    void FormCreate(TObject *Sender) override;
    void FormShow(TObject *Sender) override;
    void FormDestroy(TObject *Sender) override;
    void B_LocalizaClick(TObject *Sender) override;
    void B_AlteraClick(TObject *Sender) override;
    void B_ExcluiClick(TObject *Sender) override;
    void MainTableAfterOpen(TDataSet *DataSet) override;
    void B_NovoClick(TObject *Sender);
    void DBLookupComboBox1CloseUp(TObject *Sender);
    void SpeedButton1Click(TObject *Sender);
    void MainTableAfterInsert(TDataSet *DataSet);
    void MainTableBeforePost(TDataSet *DataSet);

    // The save checks in their order.
    TListaRegras RegrasGravacao();

private:
    void ReabreParametros();
    QVariant empresaParametros_;
};

extern TF_LiberacaoPreco *F_LiberacaoPreco;

// The statements of the list.
extern const QString SqlLiberacaoPreco;
extern const QString SqlInsereLiberacaoPreco;
extern const QString SqlAlteraLiberacaoPreco;
extern const QString SqlExcluiLiberacaoPreco;

// The price-release part of the order editor: the release list it owns and the line's action.
TTipoParteEditorPedido ParteLiberacaoPreco();
