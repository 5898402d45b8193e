// The lines of the demo's 300-line order (880001) on the benchmark database: opening the header
// editor, the item part of an opening alone (item query with its totals, minimum prices shown,
// the order's weight, first-row enabling), and saving one changed line without dialogs (checks,
// write, commit, reopen). Goals: the item part under 100 ms, a line's save under 50 ms. Round
// trips are reported per run.
#include "support/erp_bench_order_editor.h"

#include <ItensPedido.h>
#include <RotinasBanco.h>
#include <U_DigitacaoPedidoDetalhe.h>

#include <core/core.h>
#include <db/db.h>
#include <ui/testing.h>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <functional>

namespace {

using Env = erpbench::OrderListBench;

Env &env() { return erpbench::orderListBench({880001}); }

// Runs body inside the open header editor of order 880001.
void NoEditor(const std::function<void(TF_DigitacaoPedidoDetalhe &)> &body)
{
    erpbench::inOrderEditor(env(), 880001, body);
}

void AbreEditor(benchmark::State &state)
{
    Env &e = env();
    long long viagens = 0;
    for (auto _ : state) {
        e.database->ResetRoundTrips();
        NoEditor([&](TF_DigitacaoPedidoDetalhe &) { viagens = e.database->RoundTrips(); });
    }
    state.counters["round_trips"] = double(viagens);
}

void ParteItens(benchmark::State &state)
{
    Env &e = env();
    NoEditor([&](TF_DigitacaoPedidoDetalhe &ed) {
        TItensPedido *itens = TItensPedido::De(ed);
        ed.cxGridItensDBTableView1->ColumnByFieldName(QStringLiteral("PRECO_MINIMO"))->SetVisible(true);
        long long viagens = 0;
        for (auto _ : state) {
            e.database->ResetRoundTrips();
            itens->ReabreItens();
            itens->ReabrePeso();
            itens->Q_Item_PedidoAfterScroll();
            viagens = e.database->RoundTrips();
        }
        state.counters["round_trips"] = double(viagens);
        state.counters["rows"] = ed.Q_Item_Pedido->RecordCount();
    });
}

void GravaLinha(benchmark::State &state)
{
    Env &e = env();
    NoEditor([&](TF_DigitacaoPedidoDetalhe &ed) {
        TItensPedido *itens = TItensPedido::De(ed);
        TQuery *q = ed.Q_Item_Pedido;
        long long viagens = 0;
        int n = 0;
        for (auto _ : state) {
            q->First();
            const double qtd = 20 + (n++ % 10);
            e.database->ResetRoundTrips();
            TTransactionScope transacao(e.database.get(), TTransactionScope::Session);
            q->Edit();
            q->FieldByName(QStringLiteral("QUANTIDADE"))->SetValue(qtd);
            q->FieldByName(QStringLiteral("VALOR_TOTAL"))
                ->SetValue(qtd * q->FieldByName(QStringLiteral("VALOR_UNITARIO"))->AsFloat());
            q->Post();
            q->ApplyUpdates();
            transacao.Commit();
            q->CommitUpdates();
            itens->AtualizaItens();   // the saved line read back, as after the item editor
            viagens = e.database->RoundTrips();
        }
        state.counters["round_trips"] = double(viagens);
    });
}

// "&Calcular" on the whole order: one statement reprices every line, then the item query reopens.
// The header is left unsaved (browsing), so only the repricing and the reopen are timed.
void Calcular(benchmark::State &state)
{
    Env &e = env();
    NoEditor([&](TF_DigitacaoPedidoDetalhe &ed) {
        TItensPedido *itens = TItensPedido::De(ed);
        F_DigitacaoPedido->vExibirQtdeNegociadaMixProduto = true;
        ed.btnCalcular->SetEnabled(true);
        long long viagens = 0;
        for (auto _ : state) {
            // Browsing: the remaining quantity is the stored one and cannot be set; an order
            // short of its forecast would stop on the confirmation instead of repricing.
            state.PauseTiming();
            ed.MainTable->Cancel();
            const bool abaixoPrevisto = ed.MainTable->FieldByName(QStringLiteral("RESTANTE_MIX_PRODUTO"))->AsFloat() > 0;
            state.ResumeTiming();
            if (abaixoPrevisto) {
                state.SkipWithError("order 880001 is short of its forecast quantity");
                break;
            }
            e.database->ResetRoundTrips();
            itens->btnCalcularClick();
            viagens = e.database->RoundTrips();
        }
        F_DigitacaoPedido->vExibirQtdeNegociadaMixProduto = false;
        state.counters["round_trips"] = double(viagens);
        state.counters["rows"] = ed.Q_Item_Pedido->RecordCount();
    });
}

BENCHMARK(AbreEditor)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ParteItens)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(GravaLinha)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(Calcular)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
