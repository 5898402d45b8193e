// "Lista de Cortes de Produtos": the pending cuts of the order's customer (or of the order
// alone), to restore into the order being edited or to discard, and the discarded ones.
#pragma once

#include <C_Single_Form5.h>
#include <db/datasource.h>
#include <db/query.h>
#include <ui/dbgrids.h>
#include <ui/menus.h>
#include <ui/stdctrls.h>

#include <map>
#include <utility>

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
    static const QString SqlTravaCortes;
    static const QString SqlDescarta;
    static const QString SqlRecupera;

private:
    enum class Marca { Todos, Nenhum, Inverte };
    void MarcaLinhas(Marca marca);
    // Writes the keys of the checked lines (with stock only, for a restore) under key 19.
    struct TMarcados {
        int marcados = 0;   // lines checked
        double valor = 0;   // VALOR_TOTAL_ITEM of the keys written
        // The keys written and the pending cut the list showed for each (kilograms, units).
        std::map<double, std::pair<QVariant, QVariant>> pendentes;
    };
    TMarcados GravaMarcados(bool soComEstoque);
    // Locks the lines under key 19 (inside the caller's transaction) and words, line by line,
    // what another user changed in them since the list was read; empty when nothing did.
    QStringList CortesAlterados(const TMarcados &marcados);
    // Tells the user what changed (nothing was written) and reads the lists again.
    void AvisaCortesAlterados(const QStringList &alterados, const QString &acao);
    void BindFiltros(TDataSet *DataSet);
    void Reabre();
    TF_DigitacaoPedidoDetalhe &E;
};

extern TF_DigitacaoPedidoListaCortesProdutos *F_DigitacaoPedidoListaCortesProdutos;
