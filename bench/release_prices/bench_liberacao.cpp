// Find plus locate in the hidden release list of a company with ERP_BENCH_RELEASES releases
// (default 100,000), as the order line's "Liberar Preço" runs them; and the release sheet: a load
// with 2,000 default products and the save of one row.
#include "support/erp_test_db.h"

#include <RotinasBanco.h>
#include <U_LiberacaoPreco.h>
#include <U_LiberacaoPrecoProduto.h>

#include <core/core.h>
#include <db/db.h>
#include <ui/testing.h>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Times the price release screens against a seeded test database: finding one release in a long
// list, loading the product sheet, and saving a row of it. The shared environment is created by
// the first benchmark that asks for it, and the sheet adds its own rows on top of that data when
// first needed. Both setups run before the timed loops. The benchmarks call the forms' handlers
// and datasets directly, and a missing row or a refused save is reported as a benchmark error.
struct Env {
    std::unique_ptr<erptest::TestDatabase> db;
    PGconn *conn = nullptr;
    std::unique_ptr<ui::testing::Environment> ui;
    std::unique_ptr<TDatabase> database;
    TF_LiberacaoPreco *lista = nullptr;
    // Releases per company; twice as many are inserted, shared between two companies.
    int quantas = 100000;
};

// The static is initialised once, so every later call returns the same environment with whatever
// changes earlier benchmarks made to it.
Env &env()
{
    static Env e = [] {
        Env x;
        // Unset or empty keeps the default; text that is not a number becomes 0, which inserts no
        // releases.
        const QByteArray n = qgetenv("ERP_BENCH_RELEASES");
        if (!n.isEmpty())
            x.quantas = n.toInt();
        x.db = std::make_unique<erptest::TestDatabase>();
        // Entities 1 to 500 become customers and 501 to 600 representatives. The releases inserted
        // next take their keys by modulo from exactly these ranges, so a change to a count here
        // needs the matching change there.
        x.db->superExec(R"SQL(
          INSERT INTO mirvo.empresas_permitidas VALUES ('ADMIN', 1);
          INSERT INTO mirvo_ven.parametros (codigo_empresa) VALUES (1) ON CONFLICT DO NOTHING;
          INSERT INTO mirvo_ven.entidade (id_entidade, codigo_entidade, nome, fantasia, ativa)
            SELECT i, i, 'ENTIDADE ' || i, 'FANTASIA ' || i, 'S' FROM generate_series(1, 600) i;
          INSERT INTO mirvo_fin.cliente (codigo_cliente, id_entidade, razao_social) SELECT i, i, 'CLIENTE ' || i
            FROM generate_series(1, 500) i;
          INSERT INTO mirvo_fin.representante (codigo_representante, id_entidade) SELECT i, i FROM generate_series(501, 600) i;
          INSERT INTO mirvo_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, descricao, codigo_empresa, tipo_preco)
            SELECT i, i, 'TABELA ' || i, 1, 'UN' FROM generate_series(1, 10) i;
          INSERT INTO mirvo_ven.produto (sequencial_produto, codigo_produto, descricao)
            SELECT i, 1000 + i, 'PRODUTO ' || i FROM generate_series(1, 300) i;
        )SQL");
        // Even ids go to company 1 and odd ids to company 2. Release 100000 gets company 1,
        // customer 1, representative 501, price table 1, product 101 and a due date 355 days ago.
        x.db->superExec("INSERT INTO mirvo_ven.liberacao_preco (id_liberacao_preco, codigo_cliente, codigo_empresa,"
                        " codigo_representante, sequencial_tabela_preco, sequencial_produto, preco_anterior, preco_liberado,"
                        " data_vencimento, venda_liberada, liberado_preco_fora_alcada)"
                        " SELECT i, 1 + i % 500, 1 + i % 2, 501 + i % 100, 1 + i % 10, 1 + i % 300, 10, 9,"
                        " current_date - (i % 365), 0, 0 FROM generate_series(1, "
                        + std::to_string(x.quantas * 2) + ") i; analyze");
        x.conn = x.db->connect();
        // Run on the very connection that the database object adopts below, not through superExec.
        erptest::exec(x.conn, "select mirvo.pkg_mirvo__set_empresa(1)");
        ui::testing::EnsureQApplication();
        x.ui = std::make_unique<ui::testing::Environment>();
        x.database = std::make_unique<TDatabase>();
        x.database->SetDatabaseName(NomeBancoDados);
        x.database->AdoptHandle(x.conn);
        x.lista = TComponent::Create<TF_LiberacaoPreco>(&x.ui->app());
        return x;
    }();
    return e;
}

void FindELocaliza(benchmark::State &state)
{
    Env &e = env();
    // The id equals the count per company, so the count has to be even for it to belong to company
    // 1.
    const double alvo = e.quantas;   // an old release of company 1, far down the list
    for (auto _ : state) {
        e.lista->EscolheEmpresa(1);
        e.lista->B_LocalizaClick(e.lista->B_Localiza);
        if (!e.lista->MainTable->Locate(QStringLiteral("ID_LIBERACAO_PRECO"), alvo))
            state.SkipWithError("release not found");
    }
    state.counters["linhas"] = e.lista->MainTable->RecordCount();
}
BENCHMARK(FindELocaliza)->Unit(benchmark::kMillisecond)->Iterations(5);

// The sheet of customer 1, representative 501, table 11 (flat, a price for every product) with
// 2,000 default products, a tenth of them already released.
TF_LiberacaoPrecoProduto &planilha()
{
    // Runs once, since its inserts use fixed keys and a second run would add the same rows again.
    // It calls env() first because products 1 to 300, customer 1 and representative 501 come from
    // there.
    static TF_LiberacaoPrecoProduto *s = [] {
        Env &e = env();
        // Prices run from 10 to 16, so product 500 costs 10 + 500 % 7 = 13. The seeded releases
        // cover products 1, 11, 21 up to 1991, 200 in all, with ids from 900000001 to stay clear
        // of the bulk rows. The setval moves the sequence past the highest of these ids, so newly
        // drawn ids do not collide with them.
        e.db->superExec(R"SQL(
          INSERT INTO mirvo_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'EMPRESA UM') ON CONFLICT DO NOTHING;
          INSERT INTO mirvo_ven.produto (sequencial_produto, codigo_produto, descricao)
            SELECT i, 1000 + i, 'PRODUTO ' || i FROM generate_series(301, 2100) i;
          INSERT INTO mirvo_ven.tabela_preco (sequencial_tabela_preco, numero_tabela, descricao, codigo_empresa, tipo_preco,
              variacao_unidade_vendida, cancelado) VALUES (11, 11, 'TABELA PLANILHA', 1, 'CA', 0, 0);
          INSERT INTO mirvo_ven.item_preco (sequencial_tabela_preco, sequencial_produto, valor)
            SELECT 11, i, 10 + i % 7 FROM generate_series(1, 2100) i;
          INSERT INTO mirvo_fin.cliente_representante (codigo_cliente, codigo_representante) VALUES (1, 501);
          INSERT INTO mirvo_ven.tabela_preco_representante VALUES (11, 501);
          INSERT INTO mirvo_ven.liberacao_preco_produto SELECT i, i FROM generate_series(1, 2000) i;
          INSERT INTO mirvo_ven.faixa_liberacao_preco VALUES (1, 0, 50, 'P');
          INSERT INTO mirvo_ven.faixa_liberacao_preco_user VALUES (1, 1, 'ADMIN');
          INSERT INTO mirvo_ven.liberacao_preco (id_liberacao_preco, codigo_cliente, codigo_empresa, codigo_representante,
              sequencial_tabela_preco, sequencial_produto, preco_anterior, preco_liberado, data_vencimento,
              data_vencimento_final, venda_liberada, liberado_preco_fora_alcada)
            SELECT 900000000 + i, 1, 1, 501, 11, i, 10, 9, current_date - 30, current_date + 30, 0, 0
              FROM generate_series(1, 2000, 10) i;
          SELECT setval('mirvo_ven.sq_liberacao_preco', (SELECT max(id_liberacao_preco) FROM mirvo_ven.liberacao_preco)::bigint);
          analyze;
        )SQL");
        auto *f = TComponent::Create<TF_LiberacaoPrecoProduto>(&e.ui->app());
        f->Show();
        ui::testing::Idle();
        // Assigned after the form has been shown and its pending events handled, so these are the
        // values in place when a benchmark runs the load. They match the customer, representative
        // and table linked in the inserts above.
        f->v_codigo_cliente = 1;
        f->v_codigo_representante = 501;
        f->v_sequencial_tabela_preco = 11;
        return f;
    }();
    return *s;
}

void CarregaPlanilha(benchmark::State &state)
{
    TF_LiberacaoPrecoProduto &s = planilha();
    for (auto _ : state)
        s.b_executeClick(nullptr);
    state.counters["linhas"] = s.Q_Produtos->RecordCount();
    // Checked after the loop, because the count describes the sheet only once a load has run;
    // fewer rows would make the time meaningless.
    if (s.Q_Produtos->RecordCount() < 2000)
        state.SkipWithError("the default products are missing");
}
BENCHMARK(CarregaPlanilha)->Unit(benchmark::kMillisecond)->Iterations(5);

void GravaLinhaPlanilha(benchmark::State &state)
{
    TF_LiberacaoPrecoProduto &s = planilha();
    // Loads the sheet again so that this benchmark also works when it is selected alone.
    s.b_executeClick(nullptr);
    // Product 500 is not among the seeded releases of table 11. An error set before the loop makes
    // the loop run no passes.
    if (!s.Q_Produtos->Locate(QStringLiteral("SEQUENCIAL_PRODUTO"), 500))
        state.SkipWithError("product not on the sheet");
    double preco = 9;
    for (auto _ : state) {
        s.Q_Produtos->Edit();
        s.Q_Produtos->FieldByName(QStringLiteral("PRECO_LIBERADO"))->SetValue(preco);
        try {
            s.Q_Produtos->Post();
        } catch (const std::exception &erro) {
            // Static, so the text outlives the handler; it joins the exception's message with
            // those the UI environment has collected.
            static std::string motivo;
            motivo = std::string("the row's save was refused: ") + erro.what() + " "
                     + env().ui->messages.Texts().join("|").toStdString();
            state.SkipWithError(motivo.c_str());
            // SkipWithError does not leave a range-based loop by itself.
            break;
        }
        // Alternates 9 and 9.5, so each save writes a price different from the previous one.
        preco = preco == 9 ? 9.5 : 9;
    }
}
BENCHMARK(GravaLinhaPlanilha)->Unit(benchmark::kMillisecond)->Iterations(20);

}   // namespace

BENCHMARK_MAIN();
