// The item editor's "Critério Expedição" page: the line's FIFO/FEFO shipping criteria with their
// dialog, and the line's pallet and box reservations with their selection dialogs. Each part is
// a child object of the item editor, built with it and refreshed by its show.
#pragma once

#include <db/datasource.h>
#include <db/query.h>
#include <ui/dbctrls.h>
#include <ui/dbgrids.h>
#include <ui/stdctrls.h>

#include <QObject>

class TF_DigitacaoPedidoDetalheProduto;

class TCriteriosExpedicao : public QObject {
public:
    explicit TCriteriosExpedicao(TF_DigitacaoPedidoDetalheProduto &editor);
    ~TCriteriosExpedicao() override;

    TF_DigitacaoPedidoDetalheProduto &F;
    TTabSheet *TabSheet2;
    TGroupBox *gbFifoFefo;
    TRadioButton *RBDataProducao, *RbDataValidade;
    TSpeedButton *B_Adiciona, *B_Altera, *B_Exclui;
    TDBGrid *DBGrid1;
    TQuery *Q_CriterioExpedicao;
    TUpdateSQL *Upd_CriterioExpedicao;
    TDataSource *DS_CriterioExpedicao;

    // The line's quantity in units for the criterion cap (composition counted), the quantity of
    // the criterion being changed, 0 adding / 1 changing, 1 once a dialog ran or a row went.
    double quantidade_pedido = 0;
    int peso_anterior = 0;
    int situacao_alteracao = 0;
    int criterio = 0;

    // At the editor's show: the page for users who may see it, the rows, the radios, the locks.
    void Mostra();
    void ReabreCriterios();
    void AjustaTipoCriterio();
    void AjustaColunasCriterio();
    double QuantidadePedidoUnidades();

    void B_AdicionaClick();
    void B_AlteraClick();
    void B_ExcluiClick();

private:
    void AntesDeGravar();
    void SalvaItem();
};

class TReservasItem : public QObject {
public:
    explicit TReservasItem(TF_DigitacaoPedidoDetalheProduto &editor, TWinControl *pagina);
    ~TReservasItem() override;

    TF_DigitacaoPedidoDetalheProduto &F;
    TGroupBox *gbReservas;
    TQuery *Q_ReservaPallet, *Q_ReservaCaixa, *Q_Reserva;
    TDataSource *DS_ReservaPallet, *DS_ReservaCaixa;
    TDBGrid *DBGridResrvaPallet, *DBGridReservaCaixas;
    TSpeedButton *btnReservaPallet, *btnExcluiReservaPallet, *btnReservaCaixa, *btnExcluiReservaCaixa;
    TLabel *lblTotalDoITemValor, *lblFaltamValor;

    void AtualizaDadosReserva();
    // What is still missing, whole units (half to even): quantity minus what is reserved.
    double Faltam() const;

    void btnReservaPalletClick();
    void btnReservaCaixaClick();
    void btnExcluiReservaPalletClick();
    void btnExcluiReservaCaixaClick();

private:
    void Abre(TQuery *q);
};
