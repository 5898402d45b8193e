// The store distribution of a chain order inside the header editor: the switch, the tab with its
// banded grid of up to 50 store columns, the creation of the missing rows with the order's
// stores, the quantity checks and the immediate write of each row, and the "Destinos" button
// that opens the store chooser. One TDistribuicaoRede lives beside each header editor.
#pragma once

#include <C_DadosPedido.h>
#include <C_PartesEditorPedido.h>
#include <C_RegrasGravacao.h>
#include <db/query.h>
#include <ui/dbgrids.h>

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

class TF_DigitacaoPedidoDetalhe;
class TPanel;
class TSpeedButton;

namespace distribuicao_rede {
constexpr int MaximoLojas = 50;
// The order's items with their distribution row, product and the 50 stores' names
// (:SEQUENCIAL_PEDIDO).
extern const QString SqlItemDistribuicaoRede;
// The write of the grid's row: the quantities of the given slots (1..50) only, each while it holds
// what was read, and while the row's total stays within the item's quantity.
QString SqlAlteraDistribuicao(const QList<int> &colunas);
// A block's first statement: the order's row (:SEQUENCIAL_PEDIDO) locked, so that the stores of
// one order are set by one session at a time.
QString SqlTravaPedido();
// Missing rows, then (unless :SITUACAO is 'C') every slot in use copied into every row.
extern const QString SqlGeraDistribuicaoRede;
// Slot (COLUNA) and store (CODIGO_CLIENTE) of every slot in use in the order (:SEQUENCIAL_PEDIDO):
// the store of the slot's first row that names one.
QString SqlLocalizaColuna();
// The error text of a total above the item's quantity.
extern const QString TextoTotalExcedido;
// A store's quantity below zero.
extern const QString TextoQuantidadeNegativa;
// What the user is told when another user's change kept a typed quantity from being written.
extern const QString TextoDistribuicaoAlterada;
}   // namespace distribuicao_rede

class TDistribuicaoRede : public TParteEditorPedido {
public:
    explicit TDistribuicaoRede(TF_DigitacaoPedidoDetalhe &editor);
    static TDistribuicaoRede *De(TF_DigitacaoPedidoDetalhe &editor);
    void ConfiguraColunasDistribuicaoRede() override;

    TF_DigitacaoPedidoDetalhe &E;
    TDadosPedido &D;
    TcxGridDBBandedTableView *View;
    TGridBand *Banda0, *Banda1;
    TcxGridDBColumn *ColunasLojas[distribuicao_rede::MaximoLojas];
    TPanel *pnlDestinos;
    TSpeedButton *btnDestinos;
    TUpdateSQL *UPD_ItemDistribuicaoRede;

    void ckbDistribuicaoRedeClick();
    void GeraDistribuicaoRede();
    void btnDestinosClick();
    void Q_ItemDistribuicaoRedeAfterOpen();
    void Q_ItemDistribuicaoRedeBeforePost();
    // The row's save checks, by name: the stores take no more than the item.
    TListaRegras RegrasGravacao();
    long long SomaDistribuida() const;
    void Q_ItemDistribuicaoRedeAfterPost();
    // The validate event of store column n (1..50).
    void ValidaQuantidade(int n, QString &texto, bool &erro, QString &textoErro);
    // The current row's total with slot k taken from the new value (an empty text is 0).
    double calculaTotalDistribuido(const QVariant &valor, int k) const;
    void cxGridDistribuicaoRedeExit();

private:
    void AbreDistribuicao();
};

// The store-distribution part of the order editor (listed after the lines: it reads the items
// statement they set up).
TTipoParteEditorPedido ParteDistribuicaoRede();
