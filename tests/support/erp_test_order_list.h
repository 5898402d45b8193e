// The order list on the demo data, as the screens reached from it find it. Header-only: only
// tests and benchmarks that link the order screens include it.
#pragma once

#include "support/erp_test_demo.h"

#include <U_DigitacaoPedido.h>

#include <QDate>

#include <string>

namespace erptest {

enum class Periodo { Inicial, EsteMes, UltimosSessentaDias };

// The order list of the company for the user of `logon`, shown and searched on the period it
// opens with, on "Este Mês" or on the demo's 60 days up to today (whatever the day of the
// month); owned by the environment's application.
inline TF_DigitacaoPedido *abreListaPedidos(ui::testing::Environment &ui, PGconn *logon, int empresa, Periodo periodo)
{
    exec(logon, "select mirvo.pkg_mirvo__set_empresa(" + std::to_string(empresa) + ")");
    auto *lista = TComponent::Create<TF_DigitacaoPedido>(&ui.app());
    F_DigitacaoPedido = lista;
    lista->Show();
    if (periodo == Periodo::EsteMes) {
        ui::testing::Idle();
        lista->ComboPeriodo->SetItemIndex(4);   // "Este Mês"
        lista->ComboPeriodoCloseUp(lista->ComboPeriodo);
    } else if (periodo == Periodo::UltimosSessentaDias) {
        ui::testing::Idle();
        lista->ComboPeriodo->SetItemIndex(6);   // "Periodo Personalizado"
        lista->ComboPeriodoCloseUp(lista->ComboPeriodo);
        lista->Data->SetDate(QDate::currentDate().addDays(-60));
        lista->DataFinal->SetDate(QDate::currentDate().addDays(5));
    }
    lista->B_LocalizaClick(lista->B_Localiza);
    return lista;
}

class OrderListDemoTest : public DemoScreenTest {
protected:
    using Periodo = erptest::Periodo;

    void TearDown() override
    {
        fechaLista();
        F_DigitacaoPedido = nullptr;
        DemoScreenTest::TearDown();
    }
    // Frees the list; a fixture calls it first in its tear-down when what it frees after the
    // list (search screens, hooks) may still be reached by the list.
    void fechaLista()
    {
        if (lista)
            lista->Free();
        lista = nullptr;
    }
    // The order list of the company for the user of `logon` (the fixture's ADMIN by default).
    void abreListaPedidos(int empresa, Periodo periodo, PGconn *logon = nullptr)
    {
        fechaLista();
        lista = erptest::abreListaPedidos(*ui, logon ? logon : conn, empresa, periodo);
    }

    TF_DigitacaoPedido *lista = nullptr;
};

}  // namespace erptest
