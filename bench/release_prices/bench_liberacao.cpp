// Find plus locate in the hidden release list of a company with ERP_BENCH_RELEASES releases
// (default 100,000), as the order line's "Liberar Preço" runs them.
#include "support/erp_test_db.h"

#include <RotinasBanco.h>
#include <U_LiberacaoPreco.h>

#include <core/core.h>
#include <db/db.h>
#include <ui/testing.h>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Env {
    std::unique_ptr<erptest::TestDatabase> db;
    PGconn *conn = nullptr;
    std::unique_ptr<ui::testing::Environment> ui;
    std::unique_ptr<TDatabase> database;
    TF_LiberacaoPreco *lista = nullptr;
    int quantas = 100000;
};

Env &env()
{
    static Env e = [] {
        Env x;
        const QByteArray n = qgetenv("ERP_BENCH_RELEASES");
        if (!n.isEmpty())
            x.quantas = n.toInt();
        x.db = std::make_unique<erptest::TestDatabase>();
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
        x.db->superExec("INSERT INTO mirvo_ven.liberacao_preco (id_liberacao_preco, codigo_cliente, codigo_empresa,"
                        " codigo_representante, sequencial_tabela_preco, sequencial_produto, preco_anterior, preco_liberado,"
                        " data_vencimento, venda_liberada, liberado_preco_fora_alcada)"
                        " SELECT i, 1 + i % 500, 1 + i % 2, 501 + i % 100, 1 + i % 10, 1 + i % 300, 10, 9,"
                        " current_date - (i % 365), 0, 0 FROM generate_series(1, "
                        + std::to_string(x.quantas * 2) + ") i; analyze");
        x.conn = x.db->connect();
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

}   // namespace

BENCHMARK_MAIN();
