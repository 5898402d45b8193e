// The order list of this month on the benchmark database and the header editor opened from it.
// Header-only: only the benchmarks that link the order screens include it.
#pragma once

#include "support/erp_bench.h"
#include "support/erp_test_order_list.h"

#include <CortesProdutos.h>
#include <DistribuicaoRede.h>
#include <ItensPedido.h>
#include <U_DigitacaoPedidoDetalhe.h>

#include <db/db.h>
#include <ui/testing.h>

#include <libpq-fe.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>

namespace erpbench {

struct OrderListBench {
    PGconn *conn = nullptr;
    std::unique_ptr<ui::testing::Environment> ui;
    std::unique_ptr<TDatabase> database;
    TF_DigitacaoPedido *lista = nullptr;
};

// Built by the first call, with the header and item editors registered, and checked to hold the
// orders the benchmark works on. Left alive to the end of the process: the screens must not
// outlive the Qt application.
inline OrderListBench &orderListBench(std::initializer_list<int> pedidos)
{
    static OrderListBench &e = *[&] {
        auto *p = new OrderListBench;
        OrderListBench &x = *p;
        x.conn = connectBenchDatabase();
        x.ui = std::make_unique<ui::testing::Environment>();
        x.database = erptest::adoptDataBase(x.conn);
        RegistraEditorCabecalhoPedido();
        DefinePartesEditorPedido({ParteItensPedido(), ParteCortesProdutos(), ParteDistribuicaoRede()});
        x.lista = erptest::abreListaPedidos(*x.ui, x.conn, 1, erptest::Periodo::EsteMes);
        for (int pedido : pedidos)
            if (!x.lista->MainTable->Locate(QStringLiteral("SEQUENCIAL_PEDIDO"), pedido))
                throw std::runtime_error("order " + std::to_string(pedido)
                                         + " is not in this month's list (rebuild the benchmark database)");
        return p;
    }();
    return e;
}

// Runs body inside the open header editor of the order, then leaves it unsaved.
inline void inOrderEditor(OrderListBench &e, int pedido, const std::function<void(TF_DigitacaoPedidoDetalhe &)> &body)
{
    e.lista->MainTable->Locate(QStringLiteral("SEQUENCIAL_PEDIDO"), pedido);
    e.ui->modals.Expect<TF_DigitacaoPedidoDetalhe>([&](TF_DigitacaoPedidoDetalhe &ed) {
        body(ed);
        ed.MainTable->Cancel();
        ed.MainTable->Edit();
        ui::testing::Click(ed.B_Sair);
    });
    ui::testing::Click(e.lista->B_Altera);
}

}  // namespace erpbench
