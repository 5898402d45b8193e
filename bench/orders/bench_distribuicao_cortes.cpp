// Store distribution and cuts on the benchmark database: showing the distribution tab of the
// 300-line order spread over 50 stores (880010: rows made, stores copied, 300 rows x 56 columns
// read and captioned), confirming the store chooser with 10 changes (one transaction), and
// restoring 20 checked cuts (one block). Round trips are reported per run; the tests pin them.
#include "support/erp_bench_order_editor.h"

#include <DistribuicaoRede.h>
#include <ItensPedido.h>
#include <RotinasBanco.h>
#include <U_DigitacaoPedidoDetalhe.h>
#include <U_DigitacaoPedidoDetalhesRedeLojas.h>
#include <U_DigitacaoPedidoListaCortesProdutos.h>

#include <core/core.h>
#include <db/db.h>
#include <ui/testing.h>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <functional>

namespace {

using Env = erpbench::OrderListBench;

Env &env() { return erpbench::orderListBench({880010, 880001}); }

void NoEditor(int pedido, const std::function<void(TF_DigitacaoPedidoDetalhe &)> &body)
{
    erpbench::inOrderEditor(env(), pedido, body);
}

void AbaDistribuicao(benchmark::State &state)
{
    Env &e = env();
    NoEditor(880010, [&](TF_DigitacaoPedidoDetalhe &ed) {
        TDistribuicaoRede *d = TDistribuicaoRede::De(ed);
        long long viagens = 0;
        for (auto _ : state) {
            e.database->ResetRoundTrips();
            d->ConfiguraColunasDistribuicaoRede();
            viagens = e.database->RoundTrips();
        }
        state.counters["round_trips"] = double(viagens);
        state.counters["rows"] = ed.Q_ItemDistribuicaoRede->RecordCount();
    });
}

// Ten stores off, then the same ten on again (they take the freed slots back): every
// confirmation carries ten changes.
void ConfirmaLojas(benchmark::State &state)
{
    Env &e = env();
    NoEditor(880010, [&](TF_DigitacaoPedidoDetalhe &ed) {
        long long viagens = 0;
        for (auto _ : state) {
            state.PauseTiming();
            auto *c = new TF_DigitacaoPedidoDetalhesRedeLojas(&ed);
            c->FormShow(c);
            const int coluna = c->cxGridRedesLojas->ColumnByFieldName(QStringLiteral("SELECIONADO"))->Index();
            for (int loja = 9141; loja <= 9150; ++loja)
                if (c->Q_RedesLojas->Locate(QStringLiteral("CODIGO_CLIENTE"), loja))
                    c->cxGridRedesLojas->UserToggleCheck(c->Q_RedesLojas->RecNo() - 1, coluna);
            state.ResumeTiming();
            e.database->ResetRoundTrips();
            c->B_AdicionarClick(c->B_Adicionar);
            viagens = e.database->RoundTrips();
            state.PauseTiming();
            c->Free();
            state.ResumeTiming();
        }
        state.counters["round_trips"] = double(viagens);
    });
}

// Twenty cut lines of the 300-line order restored into order 880011, inside a transaction that
// is rolled back after each run (the block's own commit waits for the transaction).
void RecuperaCortes(benchmark::State &state)
{
    Env &e = env();
    long long viagens = 0;
    for (auto _ : state) {
        state.PauseTiming();
        e.database->StartTransaction();
        erptest::exec(e.conn, "UPDATE mirvo_ven.item_pedido SET quantidade_corte = 4, quantidade_resgatada = 0,"
                              " peso_medio_estoque = 2, data_corte = now()::timestamp(0)"
                              " WHERE sequencial_pedido = 880001 AND sequencial_item_pedido <= 88000020");
        LimpaClausulaIn(19);
        QList<double> chaves;
        for (int i = 1; i <= 20; ++i)
            chaves << 88000000 + i;
        GravaClausulaIn(19, chaves);
        state.ResumeTiming();
        e.database->ResetRoundTrips();
        auto q = NovaConsulta(TF_DigitacaoPedidoListaCortesProdutos::SqlRecupera);
        q->ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->SetValue(880011.0);
        q->ExecSQL();
        viagens = e.database->RoundTrips();
        state.PauseTiming();
        e.database->Rollback();
        state.ResumeTiming();
    }
    state.counters["round_trips"] = double(viagens);
}

BENCHMARK(AbaDistribuicao)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ConfirmaLojas)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(RecuperaCortes)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
