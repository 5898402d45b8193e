// The order print dialog on 200 orders of 10 items each: "Venda" read and laid out into pages
// (goal: under 2 s), and "Venda (Matricial)" written on the dot-matrix job and marked printed
// (goal: under 0.5 s). Reports the pages and the round trips of a run.
#include "support/erp_test_db.h"
#include "support/erp_test_module_db.h"

#include <C_PrintDialog.h>
#include <RotinasBanco.h>
#include <U_DigitacaoPedidoParametroRelatorio.h>

#include <core/core.h>
#include <db/db.h>
#include <print/rdprint.h>
#include <ui/testing.h>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kPedidos = 200;
// Feeds only a counter; the seed SQL has its own literal 10, so both change together.
constexpr int kItens = 10;

// Swallows the dot-matrix jobs in place of the printer.
class SemImpressora : public IRDprintOutput {
public:
    // Both can stay empty because the page count is read from the dialog's RDprint1, not from the
    // output.
    void Preview(const TRDprint &) override {}
    void Print(const TRDprint &) override {}
};

struct Env {
    std::unique_ptr<erptest::TestDatabase> db;
    PGconn *conn = nullptr;
    std::unique_ptr<ui::testing::Environment> ui;
    std::unique_ptr<TDatabase> database;
    SemImpressora impressora;
};

Env &env()
{
    static Env e = [] {
        Env x;
        x.db = std::make_unique<erptest::TestDatabase>();
        x.conn = x.db->connect();
        // Order 7 gets customer 1 + 7 % 50 = 8 and item keys 701 to 710; its third item is product
        // 1 + 10 % 30 = 11, quantity 8, at 21.50. Keys of the form o * 100 + i stay unique while
        // an order has fewer than 100 items. The tax rows must agree: products carry group 1, SP
        // is paired with 2, and the rate row is for group 1, destino 2, category 1.
        erptest::exec(x.conn, R"SQL(
          UPDATE mirvo_rh.funcionario SET visualizar_pedidos = '1' WHERE username = 'ADMIN';
          INSERT INTO mirvo_fin.cliente (codigo_cliente, razao_social, nome_fantazia, cgc, uf, cidade, cep,
                 endereco, numero, bairro, fone)
            SELECT c, 'CLIENTE ' || c || ' LTDA', 'CLIENTE ' || c, lpad((11222333000100 + c)::text, 14, '0'), 'SP',
                   'SAO PAULO', '01001000', 'RUA ' || c, c::text, 'CENTRO', '(11) 3333-0000'
              FROM generate_series(1, 50) c;
          INSERT INTO mirvo_fin.representante (codigo_representante, nome_fantasia, razao_social)
            VALUES (1, 'AGENTE', 'AGENTE LTDA');
          INSERT INTO mirvo_ven.produto (sequencial_produto, codigo_produto, nome, peso_liquido, codigo_unidade_peso,
                 codigo_grupo_icms)
            SELECT p, 1000 + p, 'PRODUTO ' || p, 1, 'KG', 1 FROM generate_series(1, 30) p;
          INSERT INTO mirvo_mat.estado VALUES ('SP', 2);
          INSERT INTO mirvo_ven.item_grupo_icms (codigo_grupo_icms, destino, sequencial_categoria_pedido, aliquota)
            VALUES (1, 2, 1, 12);
          INSERT INTO mirvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente,
                 codigo_representante, sequencial_categoria_pedido, situacao, fechado, data_emissao, data_entrega,
                 observacao_pedido)
            SELECT o, o, 1, 1 + o % 50, 1, 1, 'A', 1, trunc(sysdate()), trunc(sysdate()) + 1, 'ENTREGA ' || o
              FROM generate_series(1, 200) o;
          INSERT INTO mirvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,
                 quantidade, tipo_unidade_medida, valor_unitario, expedido)
            SELECT o * 100 + i, o, 1 + (o + i) % 30, 5 + i, 'P', 20 + i * 0.5, 0
              FROM generate_series(1, 200) o, generate_series(1, 10) i;
          INSERT INTO mirvo.clausula_in (chave, numero) SELECT 2, o FROM generate_series(1, 200) o;
        )SQL");
        // Company 1 is the codigo_empresa of the seeded orders.
        erptest::exec(x.conn, "select mirvo.pkg_mirvo__set_empresa(1)");
        ui::testing::EnsureQApplication();
        x.ui = std::make_unique<ui::testing::Environment>();
        x.database = erptest::adoptDataBase(x.conn);
        SetRDprintOutput(&x.impressora);
        return x;
    }();
    return e;
}

// The dialog as the order list hands it over: its order query limited to the chosen orders.
TF_DigitacaoPedidoParametroRelatorio *dialogo(Env &e, int layout)
{
    auto *d = TComponent::Create<TF_DigitacaoPedidoParametroRelatorio>(&e.ui->app());
    SubstituiTextoSQL(d->Q_Pedidos, QStringLiteral("/*FILTRO*/"),
                      QStringLiteral(" AND EXISTS (SELECT 1 FROM MIRVO.CLAUSULA_IN WHERE CHAVE = 2"
                                     " AND NUMERO = PEDIDO.SEQUENCIAL_PEDIDO) "));
    d->RadioGroup1->SetItemIndex(layout);
    return d;
}

void BM_VendaPaginas(benchmark::State &state)
{
    Env &e = env();
    TPrintDialogScript cancela;   // every print dialog is cancelled: pages laid out, nothing printed
    int pages = 0;
    long long idas = 0;
    for (auto _ : state) {
        auto *d = dialogo(e, TF_DigitacaoPedidoParametroRelatorio::LayoutVenda);
        // Reset after the dialog exists, so the round trips cover the click alone, while the time
        // also includes creating and freeing the dialog.
        e.database->ResetRoundTrips();
        d->B_ImprimeClick(nullptr);
        idas = e.database->RoundTrips();
        // Assigned, not summed: the counters show the last run and need no division. The document
        // is read before Free() ends the dialog that supplies it.
        pages = d->UltimoDocumento().pageCount();
        // A run that read fewer orders is marked as an error, so its time does not pass for a
        // valid figure. Free() below still runs.
        if (d->Q_Pedidos->RecordCount() != kPedidos)
            state.SkipWithError("orders missing");
        d->Free();
    }
    state.counters["orders"] = kPedidos;
    state.counters["items_per_order"] = kItens;
    state.counters["pages"] = pages;
    state.counters["round_trips"] = double(idas);
}
// Wall time counts the waits on the server, which this process's CPU time would leave out.
BENCHMARK(BM_VendaPaginas)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VendaMatricial(benchmark::State &state)
{
    // Needed here too: with a benchmark filter this may be the first one to run, and env() does
    // the seeding.
    Env &e = env();
    int pages = 0;
    for (auto _ : state) {
        auto *d = dialogo(e, TF_DigitacaoPedidoParametroRelatorio::LayoutVendaMatricial);
        d->B_ImprimeClick(nullptr);
        pages = d->RDprint1->QuantidadePaginas();
        d->Free();
    }
    state.counters["orders"] = kPedidos;
    state.counters["pages"] = pages;
}
BENCHMARK(BM_VendaMatricial)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char **argv)
{
    // The platform is read when the QApplication is created, which happens in the first env()
    // call, so it is set before any benchmark runs.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Env is static and is destroyed after main returns, so the output is unregistered first.
    SetRDprintOutput(nullptr);
    return 0;
}
