// The report-parameters base: its buttons, the guard against a second click while a view or
// print runs, the guard released after a failure, the focused editor's exit step first.
#include "reports_test_support.h"

#include <C_Print_Form5.h>
#include <U_Preview.h>

#include <gtest/gtest.h>

using namespace reportstest;
using namespace ui::testing;

namespace {

// A descendant as the report dialogs are: it overrides the two handlers.
class TF_TestePrint : public TF_Print_Form5 {
public:
    explicit TF_TestePrint(TComponent *AOwner) : TF_Print_Form5(AOwner)
    {
        Edit1 = new TEdit(this, this);
        Edit1->SetName("Edit1");
        Edit1->SetBounds(10, 40, 120, 22);
        Edit2 = new TEdit(this, this);
        Edit2->SetName("Edit2");
        Edit2->SetBounds(10, 70, 120, 22);
        Edit1->OnExit = [this](TObject *) { log << "Edit1Exit"; };
    }
    void B_VisualizaClick(TObject *Sender) override
    {
        TF_Print_Form5::B_VisualizaClick(Sender);
        log << "Visualiza";
        ++visualiza;
        if (during)
            during();
        if (falha)
            throw Exception("Falha ao gerar o relatório");
    }
    void B_ImprimeClick(TObject *) override
    {
        log << "Imprime";
        ++imprime;
        if (during)
            during();
    }
    TEdit *Edit1;
    TEdit *Edit2;
    QStringList log;
    int visualiza = 0;
    int imprime = 0;
    bool falha = false;
    std::function<void()> during;
};

// A descendant that binds its own handler to both buttons, as the order print dialog does.
class TF_TesteAmbos : public TF_Print_Form5 {
public:
    explicit TF_TesteAmbos(TComponent *AOwner) : TF_Print_Form5(AOwner)
    {
        B_Visualiza->OnClick = Handler(&TF_TesteAmbos::Gera);
        B_Imprime->OnClick = Handler(&TF_TesteAmbos::Gera);
    }
    void Gera(TObject *Sender)
    {
        senders << Sender;
        if (during)
            during();
    }
    QList<TObject *> senders;
    std::function<void()> during;
};

class PrintForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApp();
        env = std::make_unique<Environment>();
    }
    void TearDown() override { env.reset(); }
    std::unique_ptr<Environment> env;
};

}  // namespace

TEST_F(PrintForm, ButtonsAsTheBaseDefinesThem)
{
    auto *f = env->app().CreateForm<TF_TestePrint>();
    EXPECT_EQ(f->Caption(), "Relatorio");
    EXPECT_TRUE(f->KeyPreview());
    EXPECT_EQ(f->B_Visualiza->Caption(), "&Visualiza");
    EXPECT_EQ(f->B_Visualiza->Hint(), "Exibir o relatório em vídeo");
    EXPECT_EQ(f->B_Imprime->Caption(), "&Imprime");
    EXPECT_EQ(f->B_Imprime->Hint(), "Imprimir o relatório");
    EXPECT_FALSE(f->B_Exportar->Visible());
    EXPECT_FALSE(f->B_Envia->Visible());
    EXPECT_EQ(f->B_Sair->Hint(), "Fechar a janela");
    EXPECT_TRUE(f->EventoVisualizaFilho);
    EXPECT_TRUE(f->EventoImprimeFilho);
    EXPECT_FALSE(f->BotaoClicado);

    f->Show();
    // Enter moves to the next control; Sair closes.
    Focus(f->Edit1);
    PressKey(f->Edit1, VK_RETURN);
    EXPECT_EQ(f->FocusedControl(), f->Edit2);
    Click(f->B_Sair);
    EXPECT_FALSE(f->Visible());
    f->Free();
}

TEST_F(PrintForm, SecondClickWhileARunIsGoingOnIsDropped)
{
    auto *f = env->app().CreateForm<TF_TestePrint>();
    f->Show();
    bool guardedDuringRun = false;
    f->during = [&] {
        guardedDuringRun = f->BotaoClicado;
        f->during = nullptr;   // the clicks below would otherwise recurse
        // The user clicks again, on either button, while the report is produced.
        Click(f->B_Visualiza);
        Click(f->B_Imprime);
    };
    Click(f->B_Visualiza);
    EXPECT_TRUE(guardedDuringRun);
    EXPECT_EQ(f->visualiza, 1);
    EXPECT_EQ(f->imprime, 0);
    EXPECT_FALSE(f->BotaoClicado);
    EXPECT_EQ(env->messages.Count(), 0);   // dropped without a message

    // Once the run is over, both buttons work again.
    Click(f->B_Imprime);
    Click(f->B_Visualiza);
    EXPECT_EQ(f->imprime, 1);
    EXPECT_EQ(f->visualiza, 2);
    f->Free();
}

TEST_F(PrintForm, FailureReachesTheErrorHandlerAndReleasesTheGuard)
{
    auto *f = env->app().CreateForm<TF_TestePrint>();
    f->Show();
    f->falha = true;
    Click(f->B_Visualiza);
    EXPECT_FALSE(f->BotaoClicado);
    ASSERT_EQ(env->messages.Count(), 1);
    EXPECT_TRUE(env->messages.Last().Text.startsWith("Falha ao gerar o relatório"));

    f->falha = false;
    Click(f->B_Visualiza);
    EXPECT_EQ(f->visualiza, 2);
    EXPECT_EQ(env->messages.Count(), 1);
    f->Free();
}

TEST_F(PrintForm, FocusedEditorsExitStepRunsFirst)
{
    auto *f = env->app().CreateForm<TF_TestePrint>();
    f->Show();
    Focus(f->Edit1);
    Click(f->B_Imprime);
    EXPECT_EQ(f->log, QStringList({"Edit1Exit", "Imprime"}));
    EXPECT_EQ(f->FocusedControl(), nullptr);

    // An exit step that keeps the focus stops the click.
    f->log.clear();
    Focus(f->Edit1);
    f->Edit1->OnExit = [f](TObject *) {
        f->log << "Edit1Exit";
        f->FocusControl(f->Edit1);
    };
    Click(f->B_Visualiza);
    EXPECT_EQ(f->log, QStringList({"Edit1Exit"}));
    EXPECT_EQ(f->visualiza, 0);
    EXPECT_FALSE(f->BotaoClicado);
    f->Free();
}

TEST_F(PrintForm, OwnHandlerBoundToBothButtonsIsGuardedToo)
{
    auto *f = env->app().CreateForm<TF_TesteAmbos>();
    f->Show();
    int runs = 0;
    f->during = [&] {
        ++runs;
        Click(f->B_Visualiza);   // the preview is being produced: dropped
    };
    Click(f->B_Imprime);
    Click(f->B_Visualiza);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(f->senders, QList<TObject *>({f->B_Imprime, f->B_Visualiza}));
    f->Free();
}

TEST_F(PrintForm, ViewRunsThePreviewOnce)
{
    auto *f = env->app().CreateForm<TF_TestePrint>();
    f->Show();
    TReportMemorySource rows(QStringList{"A"}, {{1}, {2}});
    TReport report;
    report.setDataSource(&rows);
    report.detail()->addDBText("DA", 0, 0, 200, 50, "A");
    int prepared = 0;
    report.beforePrint = [&](TReport &) { ++prepared; };
    f->during = [&] { VisualizaRelatorio(report, f); };
    env->modals.Expect<TF_Preview>([&](TF_Preview &p) {
        EXPECT_TRUE(f->BotaoClicado);
        Click(p.B_Sair);
    });
    Click(f->B_Visualiza);
    EXPECT_EQ(prepared, 1);
    EXPECT_EQ(f->visualiza, 1);
    EXPECT_EQ(env->modals.Runs(), QStringList({"TF_Preview"}));
    f->Free();
}
