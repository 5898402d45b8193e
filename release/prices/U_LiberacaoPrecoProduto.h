// The release sheet: one company, customer, representative, table, condition and period; one row
// per product with its table price; each row posted is written at once as a price release after
// the condition test and the range check. Default products always appear; the small screen
// TF_LiberacaoPrecoProdutoPadrao keeps that list.
#pragma once

#include <C_NumEdit.h>
#include <C_Single_Form5.h>
#include <db/datasource.h>
#include <db/query.h>
#include <ui/dbctrls.h>
#include <ui/dbgrids.h>
#include <ui/menus.h>

namespace liberacao {
// The row's save, in one transaction: the lock of the row's release key (company, customer,
// representative, table, condition, product), then the update of the releases whose validity
// holds both days of the sheet, else the insert.
extern const QString SqlTravaLiberacaoPlanilha;
extern const QString SqlAlteraLiberacaoPlanilha;
extern const QString SqlInsereLiberacaoPlanilha;
}   // namespace liberacao

class TF_LiberacaoPrecoProduto : public TF_Single_Form5 {
public:
    explicit TF_LiberacaoPrecoProduto(TComponent *AOwner);
    ~TF_LiberacaoPrecoProduto() override;

    TQuery *QEmpresa, *Q_Parametros, *Q_PermissaoUsuario, *Q_Produtos;
    TUpdateSQL *UpdQ_Produtos;
    TDataSource *DS_Empresa, *DS_Produtos;
    TDBLookupComboBox *dblEmpresa;
    TNumEdit *NumEdit2, *NumEdit1;
    TEdit *NumEdit3, *NumEdit4;
    TLabel *Label5, *Label2, *Label6, *Label9;
    TCheckBox *CheckBox1;
    TDateEdit *AdrockDateTimeEdit1, *AdrockDateTimeEdit2;
    TSpeedButton *SpeedButton8, *SpeedButton2, *SpeedButton3, *SpeedButton4;
    TSpeedButton *b_execute, *B_Adiciona, *B_Exclui, *b_produtos;
    TGroupBox *GroupBoxProdutos;
    TcxGrid *cxGrid3;
    TcxGridDBTableView *DTVProduto;
    TPanel *Panel1;
    // The grid's menu (add, delete, default products) and the form's Execute (F9).
    TPopupMenu *PopupMenu1, *PopupMenuExecuta;

    double v_codigo_empresa = 0, v_codigo_cliente = 0, v_codigo_representante = 0, v_sequencial_tabela_preco = 0,
           v_sequencial_condicao_pagamento = 0, v_variacao_unidade_vendida = 0;

    void FormShow(TObject *Sender) override;
    void B_SairClick(TObject *Sender) override;
    void NumEdit2Exit(TObject *Sender);
    void NumEdit1Exit(TObject *Sender);
    void NumEdit3Exit(TObject *Sender);
    void NumEdit4Exit(TObject *Sender);
    void b_executeClick(TObject *Sender);
    void B_AdicionaClick(TObject *Sender);
    void B_ExcluiClick(TObject *Sender);
    void b_produtosClick(TObject *Sender);
    void Q_ProdutosBeforePost(TDataSet *DataSet);
    void Q_ProdutosAfterInsert(TDataSet *DataSet);
    void CarregaProdutosLiberacao();
    void SpeedButton8Click(TObject *Sender);
    void SpeedButton2Click(TObject *Sender);
    void SpeedButton3Click(TObject *Sender);
    void SpeedButton4Click(TObject *Sender);
    void DTVProdutoCODIGO_PRODUTOPropertiesButtonClick(TObject *Sender);
    // The planned quantity typed in a table that prices by quantity band: the band's price.
    void DTVProdutoPESO_MINIMOPropertiesValidate(const QString &texto);
    void CheckBox1Click(TObject *Sender);
    void FormKeyDown(TObject *Sender, int &Key, TShiftState Shift);
    void FormKeyUp(TObject *Sender, int &Key, TShiftState Shift);
    // The "Forçar Venda Liberada" text while that column has the focus.
    void AtualizaPanel1();

    // The company of the box; 0 for "<Todas>".
    double Empresa() const;
    bool ChavesCompletas() const;

private:
    // The representative exit; false when it stopped (an inactive agent), which ends the
    // customer's chain there.
    bool SaiRepresentante();
    void PostaLinha();
    void Carrega();
    bool PeriodoValido();
    bool ParametroAcordo() const;
    TcxGridDBColumn *Coluna(const char *campo) const;
    void Pesquisa(TWinControl *edit, const QString &sql, int resultado, int coluna, int operador,
                  void (TF_LiberacaoPrecoProduto::*saida)(TObject *));
    // Tab or Enter pressed in "Comissão" of a row being inserted: its release starts the next row.
    int teclaEntradaRapida_ = 0;
};

extern const QString TextoForcarVendaLiberada;

class TF_LiberacaoPrecoProdutoPadrao : public TF_Single_Form5 {
public:
    explicit TF_LiberacaoPrecoProdutoPadrao(TComponent *AOwner);
    TQuery *Q_ProdutosPadrao;
    TDataSource *DS_ProdutosPadrao;
    TDBGrid *DBGrid1;
    TSpeedButton *B_Adiciona, *B_Exclui;
    void FormShow(TObject *Sender) override;
    void B_AdicionaClick(TObject *Sender);
    void B_ExcluiClick(TObject *Sender);
    void Reabre();
};

extern const QString SqlProdutosLiberacao;
