// "Lista de Cortes de Produtos": the pending cuts of the order's customer (or of the order
// alone), to restore into the order being edited or to discard, and the discarded ones.
#pragma once

#include <C_Single_Form5.h>
#include <db/datasource.h>
#include <db/query.h>
#include <ui/dbgrids.h>
#include <ui/menus.h>
#include <ui/stdctrls.h>

class TF_DigitacaoPedidoDetalhe;

class TF_DigitacaoPedidoListaCortesProdutos : public TF_Single_Form5 {
public:
    TF_DigitacaoPedidoListaCortesProdutos(TComponent *AOwner, TF_DigitacaoPedidoDetalhe &editor);
    ~TF_DigitacaoPedidoListaCortesProdutos() override;

    TSpeedButton *btnRecuperar, *btnDescartar;
    TMenuItem *Recuperar1, *Descartar1;
    TRadioGroup *rdgTipoFiltro;
    TPageControl *pgCtlListaCortesProdutos;
    TTabSheet *tabPendentes, *tabDescartados;
    TcxGrid *cxGridPendentes, *cxGridDescartes;
    TcxGridDBBandedTableView *cxGridPendentesDBBandedTableView1, *cxGridDescartesDBBandedTableView1;
    TPanel *pnlBotoes;
    TSpeedButton *btnSelecionarTodos, *btnDesmarcarTodos, *btnInverterSelecao;
    TQuery *Q_Pendentes, *Q_Descartados;
    TDataSource *DS_Pendentes, *DS_Descartados;

    void FormShow(TObject *Sender) override;
    virtual void Q_PendentesBeforeOpen(TDataSet *DataSet);
    virtual void Q_DescartadosBeforeOpen(TDataSet *DataSet);
    virtual void Q_PendentesAfterOpen(TDataSet *DataSet);
    virtual void Q_DescartadosAfterOpen(TDataSet *DataSet);
    virtual void rdgTipoFiltroClick(TObject *Sender);
    virtual void btnSelecionarTodosClick(TObject *Sender);
    virtual void btnDesmarcarTodosClick(TObject *Sender);
    virtual void btnInverterSelecaoClick(TObject *Sender);
    virtual void btnDescartarClick(TObject *Sender);
    virtual void btnRecuperarClick(TObject *Sender);

    static const QString SqlPendentes;
    static const QString SqlDescartados;
    static const QString SqlDescarta;
    static const QString SqlRecupera;

private:
    enum class Marca { Todos, Nenhum, Inverte };
    void MarcaLinhas(Marca marca);
    // Writes the keys of the checked lines (with stock only, for a restore) under key 19.
    struct TMarcados {
        int marcados;   // lines checked
        int gravados;   // keys written
        double valor;   // their VALOR_TOTAL_ITEM
    };
    TMarcados GravaMarcados(bool soComEstoque);
    void BindFiltros(TDataSet *DataSet);
    void Reabre();
    TF_DigitacaoPedidoDetalhe &E;
};

extern TF_DigitacaoPedidoListaCortesProdutos *F_DigitacaoPedidoListaCortesProdutos;
