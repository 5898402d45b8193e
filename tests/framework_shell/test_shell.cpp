// The module's life cycle: start procedure, hand-over of the host's session, the order-list entry
// with its server-clock check, and LibExit.
#include "shell_fixture.h"

#include <C_DetailGrid5.h>
#include <DistribuicaoRede.h>
#include <ItensPedido.h>
#include <ModuleShell.h>
#include <U_DigitacaoPedidoDetalhe.h>
#include <U_PesquisaGlobal.h>
#include <U_PesquisaGlobal5.h>
#include <U_PesquisaGlobalXE.h>

#include <ui/dialogs.h>

#include <QPointer>

#include <functional>

namespace {

// Plays the host that loads the module: it starts it, hands over a session, opens the order list
// and ends it. SetUp leaves the module started but not connected; handOver writes parameter rows
// and calls DBSync, which takes over the connection, reads the rows and sets the language. The
// clock tests fix the computer's time and shift the server's through a session setting before
// opening the order list. A test that ends the module must either start it again or set exited,
// because TearDown otherwise calls LibExit itself.
TEST_F(ShellTest, StartCreatesTheModuleObjectsInOrderWithoutConnecting)
{
    const std::vector<TComponent *> expected{F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5,
                                             F_PesquisaGlobalXE, F_Erro, DataModule_Library};
    for (TComponent *c : expected)
        ASSERT_NE(c, nullptr);
    // Compares the order as well as the members. These six objects are the base for the component
    // counts in the order-list tests below.
    EXPECT_EQ(Application->ComponentList(), expected);
    TDatabase *database = DataModule_Library->Database1;
    EXPECT_FALSE(database->Connected());
    // Queries find their database by this name. Other tests write it as "Data_Base" or
    // "DATA_BASE", so the search must not depend on case.
    EXPECT_EQ(TDatabase::FindDatabase("data_base"), database);
    EXPECT_TRUE(database->Params().contains("DEFAULT COMPANY=1"));
    EXPECT_TRUE(database->Params().contains("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"));
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->ActiveLanguage(), 1);

    // After LibExit the entries refuse to work instead of touching freed objects.
    EXPECT_EQ(orderdesk::LibExit(), 0);
    // Wrapped in std::function because two lambdas have different types and could not share one
    // list.
    for (auto call : {std::function<void()>([this] { orderdesk::DBSync(conn); }),
                      std::function<void()>([] { orderdesk::Ex_F_DigitacaoPedido(false); })}) {
        try {
            call();
            ADD_FAILURE() << "accepted";
        } catch (const Exception &e) {
            // Caught by hand rather than with EXPECT_THROW, so that the text can be compared too.
            EXPECT_EQ(e.Message, "O módulo orderdesk não foi iniciado.");
        }
    }
    // The start sets the module's short date format.
    SetShortDateFormat("yyyy-mm-dd");
    // Also gives TearDown a running module to end, since exited is still false after the LibExit
    // above.
    orderdesk::InicializaModulo();
    EXPECT_EQ(FormatSettings.ShortDateFormat, "dd/mm/yyyy");
}

TEST_F(ShellTest, StartListsTheOrderEditorsPartsAndEveryEditorMakesItsOwn)
{
    EXPECT_EQ(NomesPartesEditorPedido(),
              (QStringList{"itens", "cortes", "distribuicao", "liberacao", "credito", "boletim"}));
    handOver();
    // Two editors open at once: each has its own parts, and they go with it.
    auto *a = TComponent::Create<TF_DigitacaoPedidoDetalhe>(Application);
    auto *b = TComponent::Create<TF_DigitacaoPedidoDetalhe>(nullptr);   // one name per owner
    for (TF_DigitacaoPedidoDetalhe *e : {a, b}) {
        // One part for each of the six names listed above.
        EXPECT_EQ(e->Partes.size(), 6u);
        ASSERT_NE(e->Parte<TItensPedido>(), nullptr);
        // De, which starts from the editor, must reach the same object as the look-up by type and
        // not make a second one.
        EXPECT_EQ(TItensPedido::De(*e), e->Parte<TItensPedido>());
        EXPECT_NE(e->Parte<TDistribuicaoRede>(), nullptr);
        EXPECT_NE(e->LiberacaoPreco, nullptr) << "the release part made the editor's release list";
    }
    EXPECT_NE(a->Parte<TItensPedido>(), b->Parte<TItensPedido>());
    // A QPointer turns null when its object is destroyed, so it can show that the part went with
    // its editor without touching freed memory.
    QPointer<TItensPedido> itensA = a->Parte<TItensPedido>();
    a->Free();
    EXPECT_TRUE(itensA.isNull());
    EXPECT_NE(b->Parte<TItensPedido>(), nullptr);
    // Made without an owner, so nothing else would free it.
    b->Free();
}

TEST_F(ShellTest, DBSyncAdoptsTheHostSessionAndImportsItsParameters)
{
    // A second session with a LANGUAGE row of its own, which the hand-over below must neither read
    // nor delete.
    PGconn *other = db->connect("VENDEDOR");
    erptest::exec(other, "insert into mirvo.mirvo_session (name, n_value, c_value)"
                         " values ('*BDE*LANGUAGE', 1, '2')");
    // The rows are inserted out of order on purpose: n_value decides the place in the parameter
    // list, so SERVER NAME (1) comes first and LANGUAGE (4) fourth. The '*BDE*' prefix is cut off,
    // and the password keeps the "=" inside it. OUTRA has no prefix, so it is neither imported nor
    // deleted.
    handOver("('*BDE*LANGUAGE', 4, '3'), ('*BDE*SERVER NAME', 1, 'host=127.0.0.1 dbname=x'),"
             " ('*BDE*USER NAME', 2, 'ADMIN'), ('*BDE*PASSWORD', 3, 's3cr=t'),"
             " ('*BDE*DEFAULT COMPANY', 5, '2'), ('OUTRA', 9, 'fica')");
    TDatabase *db1 = DataModule_Library->Database1;
    EXPECT_EQ(db1->Params(), QStringList({"SERVER NAME=host=127.0.0.1 dbname=x", "USER NAME=ADMIN",
                                          "PASSWORD=s3cr=t", "LANGUAGE=3", "DEFAULT COMPANY=2"}));
    // The host's very connection and not a copy made by a new logon. As it is not owned, closing
    // the module must leave it open.
    EXPECT_EQ(db1->Handle(), conn);
    EXPECT_FALSE(db1->OwnsHandle());
    EXPECT_EQ(scalar("select string_agg(name, ',') from mirvo.mirvo_session"), "OUTRA");
    EXPECT_EQ(erptest::scalar(other, "select count(*) from mirvo.mirvo_session"), "1");
    EXPECT_TRUE(bool(Application->OnException));
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->ActiveLanguage(), 3);

    // Queries of the module run in the host's session: they see its company.
    exec("select mirvo.pkg_mirvo__set_empresa(2)");
    TQuery q;
    q.SetDatabaseName("DATA_BASE");
    q.SetSQLText("select mirvo.pkg_mirvo__get_empresa() e");
    q.Open();
    EXPECT_EQ(q.Fields(0)->AsInteger(), 2);

    // Another DBSync closes the module's open datasets and takes the new rows.
    handOver("('*BDE*LANGUAGE', 1, '1')");
    EXPECT_FALSE(q.Active());
    EXPECT_EQ(db1->Params(), QStringList({"LANGUAGE=1"}));
    // No rows at all: an empty parameter list, and the session still works.
    orderdesk::DBSync(conn);
    EXPECT_TRUE(db1->Params().isEmpty());
    q.Open();
    // Still 2 although no parameter names a company now: the value lives in the host's session,
    // and DBSync did not reset it.
    EXPECT_EQ(q.Fields(0)->AsInteger(), 2);
}

TEST_F(ShellTest, LanguageFromTheHostSetsTheScreensTexts)
{
    struct Case {
        std::string row;   // "" = no LANGUAGE row
        int language;
        QString deleteQuestion;
    };
    // The value is trimmed, so ' 3 ' counts as 3. A missing row, a text that is no number and the
    // unknown language 7 all fall back to 1.
    const QList<Case> cases{
        {"'3'", 3, "Do you delete record?"},
        {"'2'", 2, "Desea borrar el registro?"},
        {"'1'", 1, "Deseja excluir registro?"},
        {"", 1, "Deseja excluir registro?"},
        {"'x'", 1, "Deseja excluir registro?"},
        {"'7'", 1, "Deseja excluir registro?"},
        {"' 3 '", 3, "Do you delete record?"},
    };
    // Made once, before the first case, so its text has to follow each language change while the
    // form exists.
    auto *editor = TComponent::Create<TF_DetailGrid5>(&env->app());
    for (const Case &c : cases) {
        if (c.row.empty())
            orderdesk::DBSync(conn);
        else
            handOver("('*BDE*LANGUAGE', 1, " + c.row + ")");
        EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->ActiveLanguage(), c.language) << c.row;
        // The record editor's delete question, answered No.
        env->messages.Answer(mrNo);
        editor->ExcluiRegistro(nullptr, true, mrNone);
        EXPECT_EQ(env->messages.Last().Text, c.deleteQuestion) << c.row;
    }
    editor->Free();
}

TEST(ShellClock, MoreThanThreeHoursApartInEitherDirection)
{
    const QDateTime local(QDate(2024, 1, 15), QTime(10, 0));
    // The limit itself is allowed: 3 * 3600 = 10800 seconds puts the clocks at 13:00:00 and
    // 10:00:00, which passes, while 10801 does not. The sign makes no difference.
    const QList<QPair<qint64, bool>> cases{
        {0, false},
        {3 * 3600, false},
        {-3 * 3600, false},
        {3 * 3600 + 1, true},
        {-3 * 3600 - 1, true},
        {24 * 3600, true},
    };
    for (const auto &[seconds, divergent] : cases)
        EXPECT_EQ(RelogiosDivergentes(local.addSecs(seconds), local), divergent) << seconds;
    // A millisecond over is over.
    EXPECT_TRUE(RelogiosDivergentes(local.addMSecs(3 * 3600 * 1000 + 1), local));
}

class ShellClockTest : public ShellTest {
protected:
    // The server's clock reads local + seconds (the server keeps whole seconds).
    void serverAhead(const QDateTime &base, qint64 seconds)
    {
        const QString target = base.addSecs(seconds).toString("yyyy-MM-dd HH:mm:ss");
        // Stores the distance from the database's real clock to the wanted time, for the whole
        // session. With a base of 10:00 and 10800 seconds the server then reads 13:00:00 and runs
        // on from there.
        exec("select set_config('mirvo.clock_offset', (timestamp '" + target.toStdString() +
             "' - clock_timestamp()::timestamp)::text, false)");
    }
    const QDateTime local{QDate(2024, 1, 15), QTime(10, 0)};
};

TEST_F(ShellClockTest, ModalOrderListOpensOnlyWithinThreeHoursAndIsFreed)
{
    handOver();
    ui::testing::FakeClock clock(local);
    const QString warning = "Data/hora do servidor é muito diferente do computador local.";
    struct Case {
        qint64 seconds;
        bool opens;
    };
    const QList<Case> cases{{3 * 3600, true}, {3 * 3600 + 1, false}, {-3 * 3600, true},
                            {-3 * 3600 - 1, false}, {0, true}};
    for (const Case &c : cases) {
        env->messages.Clear();
        bool shown = false;
        // Queued only where the list should open. In the other cases a list that opened anyway
        // would show up in the count of runs below.
        if (c.opens)
            env->modals.Expect<TF_DigitacaoPedido>([&](TF_DigitacaoPedido &f) {
                shown = true;
                EXPECT_TRUE(f.MainTable->Active());
                EXPECT_EQ(f.origem, "CA");
                ui::testing::Click(f.B_Sair);
            });
        // Set just before the call, because the shifted clock keeps running and would drift past
        // the limit during slower steps.
        serverAhead(local, c.seconds);
        // The list of runs grows over all cases, so only the difference tells what this one did.
        const int before = int(env->modals.Runs().size());
        orderdesk::Ex_F_DigitacaoPedido(true);
        EXPECT_EQ(shown, c.opens) << c.seconds;
        EXPECT_EQ(int(env->modals.Runs().size()) - before, c.opens ? 1 : 0) << c.seconds;
        if (c.opens) {
            EXPECT_EQ(env->messages.Count(), 0) << c.seconds;
        } else {
            ASSERT_EQ(env->messages.Count(), 1) << c.seconds;
            EXPECT_EQ(env->messages.Last().Text, warning);
            EXPECT_EQ(env->messages.Last().Type, mtWarning);
            EXPECT_EQ(env->messages.Last().Buttons, TMsgDlgButtons(mbOK));
        }
        // Freed before the call returned, in both cases.
        EXPECT_EQ(F_DigitacaoPedido, nullptr) << c.seconds;
        // Back to the six shared objects: no order list was left behind in the application.
        EXPECT_EQ(Application->ComponentCount(), 6) << c.seconds;
    }
}

TEST_F(ShellClockTest, ModelessOrderListIgnoresTheClockAndStaysUntilExit)
{
    handOver();
    ui::testing::FakeClock clock(local);
    serverAhead(local, 24 * 3600);
    // Set to zero here, so that the count below covers only the call that opens the list.
    DataModule_Library->Database1->ResetRoundTrips();
    orderdesk::Ex_F_DigitacaoPedido(false);
    EXPECT_GT(DataModule_Library->Database1->RoundTrips(), 0);   // the server was asked
    EXPECT_EQ(env->messages.Count(), 0);
    TF_DigitacaoPedido *first = F_DigitacaoPedido;
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->Visible());
    EXPECT_TRUE(first->MainTable->Active());

    // Closing hides it; it stays owned by the application. A later call makes a new one.
    ui::testing::Click(first->B_Sair);
    EXPECT_FALSE(first->Visible());
    orderdesk::Ex_F_DigitacaoPedido(false);
    TF_DigitacaoPedido *second = F_DigitacaoPedido;
    // The first form is only hidden and still allocated, so the different address really means a
    // new form.
    EXPECT_NE(second, first);
    // The six shared objects plus the two order lists, the hidden one included.
    EXPECT_EQ(Application->ComponentCount(), 8);

    // LibExit frees the screens before the shared objects, so their last steps still find them.
    bool databaseAtScreenExit = false;
    // Runs while LibExit destroys the form. The null test comes first, so a wrong order of freeing
    // gives false instead of a crash.
    second->AddDestroyHook([&] {
        databaseAtScreenExit = DataModule_Library && DataModule_Library->Database1->Connected();
    });
    EXPECT_EQ(orderdesk::LibExit(), 0);
    // Keeps TearDown from calling LibExit a second time.
    exited = true;
    EXPECT_TRUE(databaseAtScreenExit);
    EXPECT_EQ(F_DigitacaoPedido, nullptr);
    // The casts bring six different pointer types into one list.
    for (void *p : {(void *)F_PesquisaGlobal, (void *)F_PesquisaGlobal2, (void *)F_PesquisaGlobal5,
                    (void *)F_PesquisaGlobalXE, (void *)F_Erro, (void *)DataModule_Library})
        EXPECT_EQ(p, nullptr);
    EXPECT_EQ(env->app().ComponentCount(), 0);
    // The host's connection outlives the module.
    EXPECT_EQ(scalar("select 1"), "1");
}

}  // namespace
