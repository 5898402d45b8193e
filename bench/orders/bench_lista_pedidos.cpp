// The order list at a real plant's volume, on the benchmark database that scripts/bench builds
// (the demo data at --scale 5000: 1,000,000 generated orders, 3,000,000 lines, 250,000
// customers): today's list (its first screenful with the totals of every listed order), the
// list again as after the header editor closed, the searches a clerk makes, and the same
// statements run bare through libpq, so each figure can be read beside the raw query's time.
// Goals: each list or search under 150 ms (searches under 50 ms), the list within 2x of its
// raw first-page statement, and the list under 60 MB of memory. Round trips and rows are
// reported per run.
#include "support/erp_bench.h"
#include "support/erp_test_module_db.h"

#include <RotinasBanco.h>
#include <U_DigitacaoPedido.h>
#include <U_PesquisaGlobal5.h>

#include <core/core.h>
#include <db/db.h>
#include <ui/testing.h>

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <libpq-fe.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

long rssKb()
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

struct Env {
    PGconn *conn = nullptr;
    std::unique_ptr<ui::testing::Environment> ui;
    std::unique_ptr<TDatabase> database;
    TF_DigitacaoPedido *lista = nullptr;
    long rssAntes = 0;
    QString numero, cliente;
};

Env &env()
{
    static Env e = [] {
        Env x;
        x.conn = erpbench::connectBenchDatabase();
        erptest::exec(x.conn, "select mirvo.pkg_mirvo__set_empresa(1)");
        x.rssAntes = rssKb();
        x.ui = std::make_unique<ui::testing::Environment>();
        x.database = erptest::adoptDataBase(x.conn);
        x.lista = TComponent::Create<TF_DigitacaoPedido>(&x.ui->app());
        // A recent order of the company the list shows (its number found by the search).
        x.numero = QString::fromStdString(erptest::scalar(
            x.conn, "select numero_pedido from mirvo_ven.pedido where codigo_empresa = 1"
                    " order by numero_pedido desc offset 7 limit 1"));
        x.cliente = QString::fromStdString(erptest::scalar(
            x.conn, "select codigo_cliente from mirvo_ven.pedido where codigo_empresa = 1"
                    " and data_emissao >= trunc(sysdate()) order by sequencial_pedido limit 1"));
        return x;
    }();
    return e;
}

// The rows listed (the statement's count), the rows read (the first page) and the round trips.
void contaLinhas(benchmark::State &state, long long viagens)
{
    Env &e = env();
    TQuery *t = e.lista->MainTable;
    state.counters["rows"] = t->IsEmpty() ? 0 : t->ValueAt(0, t->FieldByName(QStringLiteral("TOTAL_PEDIDO"))).toDouble();
    state.counters["rows_read"] = t->RecordCount();
    state.counters["round_trips"] = double(viagens);
    state.counters["rss_mb_above_host"] = double(rssKb() - e.rssAntes) / 1024.0;
}

void busca(int periodo, const char *campo, const char *operador, const QString &palavra)
{
    Env &e = env();
    e.lista->ComboPeriodo->SetItemIndex(periodo);
    e.lista->ComboCampo->SetItemIndex(e.lista->ComboCampo->Items()->IndexOf(QString::fromUtf8(campo)));
    e.lista->ComboOperador->SetItemIndex(e.lista->ComboOperador->Items()->IndexOf(QString::fromUtf8(operador)));
    e.lista->Word_Search->SetText(palavra);
}

void medeLista(benchmark::State &state, int periodo, const char *campo, const char *operador, QString palavra)
{
    Env &e = env();
    busca(periodo, campo, operador, palavra);
    // The first search of a session prepares the statement and plans it; the server then tries
    // a few plans before it keeps one. The figure is a clerk's search after those.
    QElapsedTimer primeira;
    primeira.start();
    e.lista->B_LocalizaClick(e.lista->B_Localiza);
    state.counters["first_run_ms"] = primeira.nsecsElapsed() / 1e6;
    for (int k = 0; k < 5; ++k)
        e.lista->B_LocalizaClick(e.lista->B_Localiza);
    long long viagens = 0;
    for (auto _ : state) {
        e.database->ResetRoundTrips();
        e.lista->B_LocalizaClick(e.lista->B_Localiza);
        viagens = e.database->RoundTrips();
    }
    contaLinhas(state, viagens);
}

// The list's own statement for its first page, as the screen built and bound it, run bare
// (no dataset, planned at every run).
void medeBruto(benchmark::State &state, int periodo, const char *campo, const char *operador, QString palavra)
{
    Env &e = env();
    busca(periodo, campo, operador, palavra);
    e.lista->B_LocalizaClick(e.lista->B_Localiza);
    const QString pagina = e.lista->MainTable->SQLText().replace(
        QStringLiteral("/*PAGINA*/"), QStringLiteral(" LIMIT %1").arg(e.lista->MainTable->RecordCount() + 1));
    int linhas = 0;
    for (auto _ : state) {
        PGresult *r = TQuery::Run(e.database.get(), pagina, e.lista->MainTable->Params(), nullptr);
        linhas = PQntuples(r);
        PQclear(r);
    }
    state.counters["rows_read"] = linhas;
}

// Closing the header editor: the list read again (first page and totals) and the order the
// editor showed found in it.
void FechaEditor(benchmark::State &state)
{
    Env &e = env();
    busca(0, "Número Pedido", "=", QString());
    e.lista->B_LocalizaClick(e.lista->B_Localiza);
    e.lista->MainTable->SetRecNo(std::min(5, e.lista->MainTable->RecordCount()));
    const QVariant pedido = e.lista->MainTable->FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->Value();
    for (int k = 0; k < 5; ++k)
        e.lista->AtualizaLocalizando(pedido);
    long long viagens = 0;
    for (auto _ : state) {
        e.database->ResetRoundTrips();
        e.lista->AtualizaLocalizando(pedido);
        viagens = e.database->RoundTrips();
        if (e.lista->MainTable->FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO"))->Value() != pedido) {
            state.SkipWithError("the order was not found again");
            break;
        }
    }
    contaLinhas(state, viagens);
}

void ListaHoje(benchmark::State &s) { medeLista(s, 0, "Número Pedido", "=", QString()); }
void ListaHojeBruta(benchmark::State &s) { medeBruto(s, 0, "Número Pedido", "=", QString()); }
void NumeroIgual(benchmark::State &s) { medeLista(s, 0, "Número Pedido", "=", env().numero); }
void NumeroContem(benchmark::State &s) { medeLista(s, 0, "Número Pedido", "Contendo", env().numero); }
void ClienteHoje(benchmark::State &s) { medeLista(s, 0, "Cliente", "=", env().cliente); }
void ClienteMes(benchmark::State &s) { medeLista(s, 4, "Cliente", "=", env().cliente); }
void ClienteMesBruto(benchmark::State &s) { medeBruto(s, 4, "Cliente", "=", env().cliente); }

// The list's customer lookup over every customer of the plant: the dialog shows its first page
// at once; the figure is the time from the click to the dialog on screen with its rows, and the
// rows it holds.
void PesquisaClientes(benchmark::State &state)
{
    Env &e = env();
    int linhas = 0;
    long long viagens = 0;
    for (auto _ : state) {
        e.ui->modals.Expect<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5 &d) {
            linhas = d.Query->RecordCount();
            d.SetModalResult(mrCancel);
        });
        e.database->ResetRoundTrips();
        e.lista->btnPesquisaClienteClick(e.lista->btnPesquisaCliente);
        viagens = e.database->RoundTrips();
    }
    state.counters["rows"] = linhas;
    state.counters["round_trips"] = double(viagens);
    state.counters["rss_mb_above_host"] = double(rssKb() - e.rssAntes) / 1024.0;
}

BENCHMARK(ListaHoje)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(ListaHojeBruta)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(FechaEditor)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(NumeroIgual)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(NumeroContem)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ClienteHoje)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(ClienteMes)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(ClienteMesBruto)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(PesquisaClientes)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
