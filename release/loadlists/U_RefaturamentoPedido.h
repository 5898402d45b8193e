// Re-invoicing of an occurrence bulletin's order: the order gets the bulletin's load list (a new
// shipped one when the bulletin has none that may still take orders), is closed and linked to
// the bulletin; the undo removes the order again.
//
// The bulletin screens belong to the host; the procedures see them through TContextoBoletim.
#pragma once

#include <QString>
#include <QVariant>

#include <functional>

class TDataSet;

class TContextoBoletim {
public:
    virtual ~TContextoBoletim() = default;
    // The bulletin record on screen.
    virtual QVariant IdBoletim() const = 0;
    virtual bool BoletimEmEdicao() const = 0;
    virtual void GravaPendencia(const QVariant &pendente, const QVariant &descricao) = 0;
    // The order header (Codigo_Empresa, Data_Emissao, Sequencial_regiao_venda).
    virtual QVariant CampoPedido(const QString &campo) const = 0;
    // The transport row (uf_placa, codigo_veiculo, placa_veiculo, placa_carreta, placa_carreta2,
    // numero_lacre, sequencial_transportadora).
    virtual QVariant CampoTransporte(const QString &campo) const = 0;
    // Whether the bulletin editor shows its pending-flag control.
    virtual bool PendenteVisivel() const = 0;
};

// The list the bulletin's re-invoiced orders use while none of them is invoiced or has a
// cancelled exit note (the most recent such list); 0 when there is none.
double BuscaRomaneioBoletim(double boletim);
// Finds or creates the list, links the order to the bulletin, closes the order and puts it on
// the list, all in one transaction that locks the bulletin first. Raises on failure (nothing is
// left behind).
void GeraRomaneioRefaturamento(TContextoBoletim &contexto, double boletim, double pedido);
// Records the link bulletin - list - order once, and commits.
void RelacionaPedidoBoletim(double boletim, double pedido, double romaneio);
// Deletes the re-invoiced order with its items and link (and clears the bulletin's pending flag
// when the editor hides it), commits, then refreshes the bulletin record.
void DesfazRefaturamento(TContextoBoletim &contexto, double pedido);
// Reads the bulletin's pending flag and its display text into the bulletin record.
void PendenteRefaturamento(TContextoBoletim &contexto);

// A plate as the list keeps it: a 7-character plate (blanks around removed) as "ABC 1234";
// null stays null, any other plate unchanged.
QVariant FormataPlaca(const QVariant &placa);

// The bulletin on screen in the ERP host's bulletin screens, as the order editor's bulletin action
// reaches it; unset here, where no screen opens the order list for a bulletin.
extern std::function<TContextoBoletim *()> ContextoBoletimAtual;

// The order editor's bulletin action for an order in edit or insert (pedido: the header dataset):
// saves it with grava (a failed save ends the action without a message), puts it back in edit
// and re-invoices it on the bulletin's load list, the bulletin reading the order from pedido; on
// a failure undoes the order and shows "Não foi possível incluir o pedido. " with the error.
// True when the order was linked (the bulletin's products would be copied next).
bool IncluiPedidoBoletim(TContextoBoletim &boletim, TDataSet *pedido, const std::function<void()> &grava);
