// The two selection dialogs of an order line's reservations: "Detalhe - Seleção de Pallet" and
// "Detalhe - Seleção de Caixas". Each lists the stock of the line's product that can still be
// reserved; marks live only in the dialog's query; "&Reservar" writes the marked rows at once.
#pragma once

#include <C_DetailGrid5.h>
#include <db/datasource.h>
#include <db/query.h>
#include <ui/dbgrids.h>
#include <ui/stdctrls.h>

class TF_DigitacaoPedidoDetalheProduto;

class TF_DigitacaoPedidoDetalheReserva : public TF_DetailGrid5 {
public:
    TF_DigitacaoPedidoDetalheReserva(TF_DigitacaoPedidoDetalheProduto *editor, const QString &sql,
                                     const QString &chave, const QString &campoPesquisa);
    ~TF_DigitacaoPedidoDetalheReserva() override;

    TF_DigitacaoPedidoDetalheProduto *Editor;
    TEdit *Word_Search;
    TSpeedButton *B_Pesquisa;
    TSpeedButton *b_SelecionarTodos, *b_DesmarcarTodos;
    TDBGrid *grd_Selecao;
    TQuery *Q_Selecao;
    TUpdateSQL *UpdSelecao;
    TDataSource *DS_Selecao;

    // Opens the list for the product, narrowed by the search text when there is one.
    void Pesquisa(double sequencialProduto);
    void B_PesquisaClick();
    void FormKeyPress(TObject *Sender, QChar &Key) override;

protected:
    // Marks (1) or clears (0) every row the grid shows, after its own filtering.
    void MarcaTodos(int marca);
    QString SQL_Original;
    QString chave_;
    QString campoPesquisa_;
    double produto_ = 0;
};

class TF_DigitacaoPedidoDetalheReservaPallet : public TF_DigitacaoPedidoDetalheReserva {
public:
    explicit TF_DigitacaoPedidoDetalheReservaPallet(TF_DigitacaoPedidoDetalheProduto *editor);
    void B_GravaClick(TObject *Sender) override;
};

class TF_DigitacaoPedidoDetalheReservaCaixa : public TF_DigitacaoPedidoDetalheReserva {
public:
    explicit TF_DigitacaoPedidoDetalheReservaCaixa(TF_DigitacaoPedidoDetalheProduto *editor);
    void B_GravaClick(TObject *Sender) override;
};

extern TF_DigitacaoPedidoDetalheReservaPallet *F_DigitacaoPedidoDetalheReservaPallet;
extern TF_DigitacaoPedidoDetalheReservaCaixa *F_DigitacaoPedidoDetalheReservaCaixa;
