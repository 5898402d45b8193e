// The load-list builder of companies that keep a loading order: every order that joins gets its
// place in the same update, a list takes only orders whose category has the list's cost
// object, every non-cancelled order of the period is a candidate, both boxes sort by a title
// click, and the screen closes only once the list is sent or emptied.
#pragma once

#include "U_AdicionaPedidoRomaneio.h"

class TF_AdicionaPedidoRomaneioCarregamento : public TF_MontagemRomaneio {
public:
    explicit TF_AdicionaPedidoRomaneioCarregamento(TComponent *AOwner);

    void FormShow(TObject *Sender) override;
    void b_AdicionaClick(TObject *Sender) override;
    void b_Adiciona_TodosClick(TObject *Sender) override;
    void b_Remove_TodosClick(TObject *Sender) override;
    void b_RomaneioClick(TObject *Sender) override;
    bool PodeFechar() override;

protected:
    // The cost-object check first: the whole step stops at the first order whose category's
    // cost object is not the list's (an add-all into a list on screen keeps the orders before it).
    std::vector<double> IncluiPedidoRomaneio(const std::vector<double> &pedidos, bool renumera) override;
    bool InverteOrdemNoEnvio() const override { return false; }
    QString SqlDissolveRomaneio() const override;

private:
    // The first of the orders (in their order) whose category's cost object is not the list's;
    // 0 when all match.
    double ValidaObjetoCustoRomaneio(const QString &lista, const std::vector<double> &pedidos);
    void Adiciona(const std::vector<int> &linhas, int linhaReferencia, bool todos);
    // Add-all to a list on screen keeps the orders met before a cost-object mismatch.
    bool inclusaoParcial_ = false;
};

extern TF_AdicionaPedidoRomaneioCarregamento *F_AdicionaPedidoRomaneioCarregamento;
