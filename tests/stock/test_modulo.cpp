// stockdesk's shell in the test's process: the start procedure, the hand-over of the session, the
// stock screen with the server-clock check, and LibExit.
#include "support/erp_test_db.h"
#include "support/erp_test_qstring.h"

#include <ModuleShell.h>
#include <U_ConsultaEstoqueVendas.h>
#include <U_DigitacaoPedidoDetalhe.h>
#include <U_DataModule_Library.h>
#include <U_Erro.h>
#include <U_PesquisaGlobal5.h>
#include <U_PesquisaGlobal5Report.h>
#include <stockdesk_shell.h>

#include <core/core.h>
#include <db/db.h>
#include <ui/dialogs.h>
#include <ui/testing.h>

#include <memory>

namespace {

// Runs the life of the stockdesk module in the test's own process: start, session hand-over,
// opening the stock screen modally or not, and LibExit. SetUp prepares the company's rows, creates
// the environment and starts the module; TearDown ends it with LibExit unless the test has already
// done so and set exited. The tests that expect a screen to open call handOver first. Module
// objects and screens are reached through globals, which the tests compare with what the
// application still owns.
class StockdeskShell : public erptest::DbTest {
protected:
    void SetUp() override
    {
        ui::testing::EnsureQApplication();
        DbTest::SetUp();
        // Format settings are shared by the whole process, so they are reset before the start and
        // again at the end; a date format left by one test does not reach the next.
        ResetFormatSettings();
        exec("insert into mirvo.empresas_permitidas values ('ADMIN', 1);"
             "insert into mirvo_ven.parametros (codigo_empresa) values (1);"
             "select mirvo.pkg_mirvo__set_empresa(1)");
        env = std::make_unique<ui::testing::Environment>();
        // Needs the environment created just above, as the module's objects are added to its
        // application.
        stockdesk::InicializaModulo();
    }
    void TearDown() override
    {
        if (!exited) {
            // Must run while the environment exists, since LibExit frees components of its
            // application.
            EXPECT_EQ(stockdesk::LibExit(), 0);
        }
        env.reset();
        ResetFormatSettings();
        DbTest::TearDown();
    }
    void handOver()
    {
        exec("insert into mirvo.mirvo_session (name, n_value, c_value) values ('*BDE*LANGUAGE', 1, '1')");
        stockdesk::DBSync(conn);
    }
    // The server's clock reads local + seconds.
    void serverAhead(const QDateTime &base, qint64 seconds)
    {
        const QString target = base.addSecs(seconds).toString("yyyy-MM-dd HH:mm:ss");
        // The offset is the target minus the database's real time, so real time plus offset gives
        // the target. With base 10:00:00 and 10800 seconds the target is 13:00:00. The false
        // argument of set_config keeps the value for the session, not just the transaction.
        exec("select set_config('mirvo.clock_offset', (timestamp '" + target.toStdString()
             + "' - clock_timestamp()::timestamp)::text, false)");
    }

    std::unique_ptr<ui::testing::Environment> env;
    bool exited = false;
    // The same instant feeds FakeClock and serverAhead, so the clocks differ by the seconds of the
    // case.
    const QDateTime local{QDate(2024, 1, 15), QTime(10, 0)};
};

TEST_F(StockdeskShell, StartCreatesTheFourObjectsInOrder)
{
    const std::vector<TComponent *> expected{F_PesquisaGlobal5, F_PesquisaGlobal5Report, F_Erro, DataModule_Library};
    for (TComponent *c : expected)
        ASSERT_NE(c, nullptr);
    // Comparing the whole list checks the order and also that nothing else was created.
    EXPECT_EQ(Application->ComponentList(), expected);
    EXPECT_EQ(FormatSettings.ShortDateFormat, "dd/mm/yyyy");
    // The order drill-down's header editor carries the order lines.
    EXPECT_EQ(NomesPartesEditorPedido(), (QStringList{"itens", "cortes", "distribuicao", "boletim"}));
    EXPECT_EQ(stockdesk::LibExit(), 0);
    // Keeps TearDown from calling LibExit a second time.
    exited = true;
    for (void *p : {(void *)F_PesquisaGlobal5, (void *)F_PesquisaGlobal5Report, (void *)F_Erro,
                    (void *)DataModule_Library})
        EXPECT_EQ(p, nullptr);
    try {
        stockdesk::Ex_F_ConsultaEstoqueVendas(false);
        // Reached only when the call did not throw, which counts as a failure.
        ADD_FAILURE() << "accepted after LibExit";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message, "O módulo stockdesk não foi iniciado.");
    }
}

TEST_F(StockdeskShell, ModalScreenOpensOnlyWithinThreeHours)
{
    handOver();
    ui::testing::FakeClock clock(local);
    // The limit itself still opens: 3 x 3600 = 10800 seconds passes, 10801 does not, and -10801
    // shows that a server running behind is refused as well.
    struct Caso {
        qint64 seconds;
        bool opens;
    } casos[] = {{3 * 3600, true}, {3 * 3600 + 1, false}, {-3 * 3600 - 1, false}};
    for (const Caso &c : casos) {
        // Cleared so the count below belongs to this case alone.
        env->messages.Clear();
        // The handler is registered only where a screen is expected; it closes the screen so that
        // the modal call can return.
        if (c.opens)
            env->modals.Expect<TF_ConsultaEstoqueVendas>([](TF_ConsultaEstoqueVendas &f) {
                EXPECT_TRUE(f.Q_Consulta->Active());
                ui::testing::Click(f.B_Sair);
            });
        serverAhead(local, c.seconds);
        stockdesk::Ex_F_ConsultaEstoqueVendas(true);
        if (c.opens) {
            EXPECT_EQ(env->messages.Count(), 0) << c.seconds;
        } else {
            ASSERT_EQ(env->messages.Count(), 1) << c.seconds;
            EXPECT_EQ(env->messages.Last().Text, "Data/hora do servidor é muito diferente do computador local.");
        }
        EXPECT_EQ(F_ConsultaEstoqueVendas, nullptr) << "freed before returning";
        // Just the four objects of the start are left, so the screen was freed and not merely
        // hidden.
        EXPECT_EQ(Application->ComponentCount(), 4);
    }
}

TEST_F(StockdeskShell, TwoModelessScreensAndLibExitFreesThemFirst)
{
    handOver();
    stockdesk::Ex_F_ConsultaEstoqueVendas(false);
    // The global holds the latest screen only, so the first has to be kept before the second call
    // overwrites it.
    TF_ConsultaEstoqueVendas *primeira = F_ConsultaEstoqueVendas;
    stockdesk::Ex_F_ConsultaEstoqueVendas(false);
    TF_ConsultaEstoqueVendas *segunda = F_ConsultaEstoqueVendas;
    ASSERT_NE(primeira, nullptr);
    EXPECT_NE(primeira, segunda);
    // Four module objects plus two screens.
    EXPECT_EQ(Application->ComponentCount(), 6);
    bool moduloVivo = false;
    // The hook runs while the screen is being destroyed and records whether the module's objects
    // were still there; after LibExit returns it would be too late to tell.
    segunda->AddDestroyHook([&] { moduloVivo = DataModule_Library != nullptr && F_Erro != nullptr; });
    EXPECT_EQ(stockdesk::LibExit(), 0);
    exited = true;
    EXPECT_TRUE(moduloVivo) << "screens go before the module's objects";
    EXPECT_EQ(env->app().ComponentCount(), 0);
}

}  // namespace
