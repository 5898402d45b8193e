// The preview window: pages produced when the page box first takes the focus, the page box,
// the zoom list, the keys of the page box, printing through the print dialog, closing.
#include "reports_test_support.h"

#include <U_Preview.h>

#include <QFile>
#include <QScrollBar>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace reportstest;
using namespace ui::testing;

namespace {

// Drives the report preview window with scripted keys and clicks, then checks the page, zoom,
// scroll position and focus it ends up with. SetUp builds a report of 200 rows. The helper run()
// queues a script for the next preview window and opens that window through VisualizaRelatorio;
// the script has to close the window so that the call can return. Print dialogs are answered ahead
// of time, in order, through a TPrintDialogScript. The report reads its rows through a raw
// pointer, so the fixture keeps them alive as long as the report.
class Preview : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApp();
        env = std::make_unique<Environment>();
        rows = std::make_unique<TReportMemorySource>(QStringList{"CODIGO", "DESCRICAO"});
        for (int i = 1; i <= 200; ++i)
            rows->appendRow({i, QStringLiteral("Linha %1").arg(i)});
        report.setDataSource(rows.get());
        report.title = "Relatório de teste";
        report.pageHeader()->addLabel("Titulo", 0, 0, 1500, 60, "Relatório de teste");
        // 200 rows of height 50 make 10000 units of detail, enough to fill the four or more pages
        // that the navigation test asks for.
        report.detail()->height = 50;
        report.detail()->addDBText("D1", 0, 0, 200, 50, "CODIGO")->alignment = Qt::AlignRight;
        report.detail()->addDBText("D2", 250, 0, 900, 50, "DESCRICAO");
        report.pageFooter()->addSysData("Pagina", 1600, 0, 300, 50, TReportSysData::PageNumberOfCount);
    }
    void TearDown() override { env.reset(); }

    // Runs the preview on the report; the script acts on the shown window.
    void run(std::function<void(TF_Preview &)> script)
    {
        // The script's checks sit in a callback, so a window that did not open would skip them
        // silently; this flag turns that into a failure.
        bool ran = false;
        // Queued before VisualizaRelatorio, because the window runs and closes inside that call.
        env->modals.Expect<TF_Preview>([&](TF_Preview &f) {
            ran = true;
            script(f);
        });
        VisualizaRelatorio(report);
        EXPECT_TRUE(ran);
    }

    // Members are destroyed in reverse order, so report goes before the rows it points to.
    // TearDown has released env before either of them.
    std::unique_ptr<Environment> env;
    std::unique_ptr<TReportMemorySource> rows;
    TReport report;
};

}  // namespace

// Creates the window by hand instead of through run(), so that its state can be read before
// Execute as well as during and after it.
TEST_F(Preview, PagesAreProducedWhenThePageBoxTakesTheFocus)
{
    // No owner is given, so the test itself frees the window at the end.
    TF_Preview *f = TComponent::Create<TF_Preview>(nullptr);
    EXPECT_FALSE(f->Executed);
    EXPECT_EQ(f->Caption(), "Visualização");
    EXPECT_EQ(f->AdrockComboBox1->Items()->Count(), 9);
    EXPECT_EQ(f->AdrockComboBox1->Items()->Strings(0), "Largura da Página");
    EXPECT_EQ(f->AdrockComboBox1->Items()->Strings(8), "150%");
    EXPECT_EQ(f->NumEdit1->Decimals(), 0);
    EXPECT_EQ(f->NumEdit1->Hint(), "Ir para a página ...");
    // Stays -1 if the script does not run, and the check for at least 3 pages then fails.
    int pagesAtShow = -1;
    env->modals.Expect<TF_Preview>([&](TF_Preview &p) {
        EXPECT_TRUE(p.Executed);
        EXPECT_EQ(p.FocusedControl(), p.NumEdit1);
        pagesAtShow = p.ppViewer1->pageCount();
        EXPECT_EQ(p.NumEdit1->Value(), 1);
        EXPECT_EQ(p.L_Status->Caption(), QStringLiteral("Página 1 de %1").arg(pagesAtShow));
        EXPECT_EQ(p.AdrockComboBox1->ItemIndex(), 0);
        EXPECT_EQ(p.ppViewer1->zoomMode(), TReportViewer::ZoomPageWidth);
        EXPECT_FALSE(SaveScreenshot(&p, outputDir(), "preview_window").isEmpty());
        PressKey(&p, VK_ESCAPE);
    });
    // Returns once the script has pressed Escape, so pagesAtShow is set by the next line.
    f->Execute(report);
    EXPECT_GE(pagesAtShow, 3);
    EXPECT_TRUE(f->ModalClosed());
    f->Free();
}

TEST_F(Preview, PageBoxAndNavigationButtons)
{
    run([&](TF_Preview &f) {
        const int n = f.ppViewer1->pageCount();
        // Four pages keep the cases below apart: page 3 is not the last one, and n - 1 is at least
        // 3, so it cannot be mistaken for page 2.
        ASSERT_GE(n, 4);
        Type(f.NumEdit1, "3");
        PressKey(f.NumEdit1, VK_RETURN);
        EXPECT_EQ(f.ppViewer1->currentPage(), 3);
        EXPECT_EQ(f.L_Status->Caption(), QStringLiteral("Página 3 de %1").arg(n));
        // A page beyond the report: the viewer goes to the last, the box shows it.
        Type(f.NumEdit1, "99");
        PressKey(f.NumEdit1, VK_RETURN);
        EXPECT_EQ(f.ppViewer1->currentPage(), n);
        EXPECT_EQ(f.NumEdit1->Value(), n);
        // Leaving the box goes to the typed page too.
        Type(f.NumEdit1, "2");
        // No Enter is pressed here: moving the focus away is what makes the viewer take the typed
        // 2.
        Focus(f.AdrockComboBox1);
        EXPECT_EQ(f.ppViewer1->currentPage(), 2);

        // From page 2 the four buttons give 1 (first), 2 (next), n (last) and n - 1 (previous), so
        // each click starts from the page the one before it left.
        Click(f.SpeedButton3);
        EXPECT_EQ(f.ppViewer1->currentPage(), 1);
        EXPECT_EQ(f.NumEdit1->Value(), 1);
        Click(f.SpeedButton5);
        EXPECT_EQ(f.ppViewer1->currentPage(), 2);
        Click(f.SpeedButton6);
        EXPECT_EQ(f.ppViewer1->currentPage(), n);
        Click(f.SpeedButton4);
        EXPECT_EQ(f.ppViewer1->currentPage(), n - 1);
        EXPECT_EQ(f.NumEdit1->Value(), n - 1);
        Click(f.B_Sair);
    });
}

TEST_F(Preview, ZoomListEntries)
{
    run([&](TF_Preview &f) {
        struct Case {
            int index;
            TReportViewer::ZoomMode mode;
            int percent;
        };
        // A percent of -1 means the mode fixes the scale and no percentage is checked. Entry 1
        // comes before entry 0 because the window opens at page width, where choosing 0 first
        // would change nothing. Entries 2 and 7 both give 100 percent.
        const std::vector<Case> cases = {
            {1, TReportViewer::ZoomWholePage, -1}, {0, TReportViewer::ZoomPageWidth, -1},
            {2, TReportViewer::ZoomPercent, 100},  {3, TReportViewer::ZoomPercent, 10},
            {4, TReportViewer::ZoomPercent, 25},   {5, TReportViewer::ZoomPercent, 50},
            {6, TReportViewer::ZoomPercent, 75},   {7, TReportViewer::ZoomPercent, 100},
            {8, TReportViewer::ZoomPercent, 150},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.index);
            // Each selection sends the focus back to the page box, so the list must take it again;
            // otherwise the focus check below would hold without any move.
            Focus(f.AdrockComboBox1);
            SelectItem(f.AdrockComboBox1, c.index);
            EXPECT_EQ(f.ppViewer1->zoomMode(), c.mode);
            if (c.percent > 0) {
                EXPECT_EQ(f.ppViewer1->zoomPercent(), c.percent);
            }
            EXPECT_EQ(f.FocusedControl(), f.NumEdit1);   // back to the page box
        }
        // The menu's Zoom and Go to page items move the focus.
        PressKey(&f, 'Z', ssCtrl);
        EXPECT_EQ(f.FocusedControl(), f.AdrockComboBox1);
        PressKey(&f, 'G', ssCtrl);
        EXPECT_EQ(f.FocusedControl(), f.NumEdit1);
        PressKey(&f, VK_ESCAPE);
    });
}

TEST_F(Preview, PageBoxKeys)
{
    run([&](TF_Preview &f) {
        TReportViewer &v = *f.ppViewer1;
        // A fixed size keeps the scroll ranges independent of the size the window opens with.
        f.SetBounds(0, 0, 800, 600);
        SelectItem(f.AdrockComboBox1, 8);   // 150%: a page is taller than the window
        const int n = v.pageCount();
        // The scrolling checks need a page that starts at its top and does not fit, so the test
        // stops here if either fails.
        ASSERT_TRUE(v.atTop());
        ASSERT_FALSE(v.atBottom());

        // With Ctrl, End and Home change the page; without it they scroll inside the current page.
        PressKey(f.NumEdit1, VK_END, ssCtrl);
        EXPECT_EQ(v.currentPage(), n);
        EXPECT_EQ(f.NumEdit1->Value(), n);
        PressKey(f.NumEdit1, VK_END);
        EXPECT_TRUE(v.atBottom());
        // Page Down at the bottom of the last page moves nothing.
        const int pos = v.verticalPosition();
        PressKey(f.NumEdit1, VK_NEXT);
        EXPECT_EQ(v.currentPage(), n);
        EXPECT_EQ(v.verticalPosition(), pos);

        PressKey(f.NumEdit1, VK_HOME, ssCtrl);
        EXPECT_EQ(v.currentPage(), 1);
        PressKey(f.NumEdit1, VK_HOME);
        EXPECT_TRUE(v.atTop());
        PressKey(f.NumEdit1, VK_DOWN);
        // The position was 0 after Home, so one Down leaves it at exactly one scroll step, and Up
        // brings it back to 0.
        EXPECT_EQ(v.verticalPosition(), v.scrollStep());
        PressKey(f.NumEdit1, VK_UP);
        EXPECT_EQ(v.verticalPosition(), 0);
        PressKey(f.NumEdit1, VK_RIGHT);
        EXPECT_EQ(v.horizontalPosition(), v.scrollStep());
        PressKey(f.NumEdit1, VK_LEFT);
        EXPECT_EQ(v.horizontalPosition(), 0);

        // Page Down scrolls ten steps, then at the bottom goes to the next page from its top.
        PressKey(f.NumEdit1, VK_NEXT);
        EXPECT_EQ(v.currentPage(), 1);
        // The scroll bar stops at its maximum, so ten steps are expected only where the page has
        // that much left to scroll.
        EXPECT_EQ(v.verticalPosition(), std::min(10 * v.scrollStep(), v.verticalScrollBar()->maximum()));
        // The number of presses to the bottom depends on the window, so the loop ends at the page
        // change; the limit of 100 keeps a stuck page from hanging the test.
        for (int i = 0; i < 100 && v.currentPage() == 1; ++i)
            PressKey(f.NumEdit1, VK_NEXT);
        EXPECT_EQ(v.currentPage(), 2);
        EXPECT_TRUE(v.atTop());
        EXPECT_EQ(f.NumEdit1->Value(), 2);
        // Page Up at the top: the previous page, shown from its bottom.
        PressKey(f.NumEdit1, VK_PRIOR);
        EXPECT_EQ(v.currentPage(), 1);
        EXPECT_TRUE(v.atBottom());
        PressKey(f.NumEdit1, VK_ESCAPE);
    });
}

TEST_F(Preview, PrintsThroughThePrintDialog)
{
    TPrintDialogScript dialogs;
    const QString pdf = outputDir() + "/preview_print.pdf";
    // A file left by an earlier run would spoil the check that the cancelled print writes nothing.
    QFile::remove(pdf);
    // Answers are used in the order given: an empty file name cancels, a path prints to that PDF.
    dialogs.Answer(QString());   // the first print is cancelled
    dialogs.Answer(pdf);
    int impressoes = 0;
    run([&](TF_Preview &f) {
        f.OnImpresso = [&](TF_Preview &) { ++impressoes; };
        Click(f.B_Imprime);
        EXPECT_EQ(dialogs.Count(), 1);
        EXPECT_FALSE(QFile::exists(pdf));
        EXPECT_EQ(impressoes, 0) << "a cancelled print is no print";
        PressKey(&f, 'P', ssCtrl);
        EXPECT_EQ(dialogs.Count(), 2);
        EXPECT_EQ(impressoes, 1) << "the screen that opened the preview hears of the print";
        EXPECT_EQ(dialogs.LastMinPage(), 1);
        EXPECT_EQ(dialogs.LastMaxPage(), f.ppViewer1->pageCount());
        Click(f.B_Sair);
    });
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains("Relatório de teste"));
    EXPECT_TRUE(text.contains("Linha 1"));
    // Row 200 is the last one, so finding it shows that the print reaches the end of the data.
    EXPECT_TRUE(text.contains("Linha 200"));
    // The footer prints page number and page count; the word boundary keeps "11 de 12" from
    // passing as page 1.
    EXPECT_TRUE(text.contains(QRegularExpression("\\b1 de \\d+")));

    // Printing without a preview goes through the same dialog.
    QFile::remove(pdf);
    dialogs.Answer(pdf);
    EXPECT_TRUE(ImprimeRelatorio(report));
    EXPECT_TRUE(pdfText(pdf).contains("Linha 150"));
    EXPECT_FALSE(ImprimeRelatorio(report));   // no answer left: cancelled
}

// With ImprimePaginas set, the print button hands the document and printer to that callback. The
// count starts at -1, so a callback that is not called fails the comparison.
TEST_F(Preview, PagesOfTheirOwnPaperPrintThroughTheirOwnRoutine)
{
    TPrintDialogScript dialogs;
    dialogs.Answer(outputDir() + "/preview_own_paper.pdf");
    int paginas = -1;
    run([&](TF_Preview &f) {
        f.ImprimePaginas = [&](const TReportDocument &doc, QPrinter &) { paginas = doc.pageCount(); };
        Click(f.B_Imprime);
        EXPECT_EQ(paginas, f.ppViewer1->pageCount());
        Click(f.B_Sair);
    });
}

// The window still opens when building the report throws, which run() confirms through its flag.
TEST_F(Preview, ReportThatFailsShowsTheErrorAndAnEmptyWindow)
{
    report.beforePrint = [](TReport &) { throw Exception("Falha ao montar o relatório"); };
    run([&](TF_Preview &f) {
        EXPECT_FALSE(f.Executed);
        EXPECT_EQ(f.ppViewer1->pageCount(), 0);
        // Printing tries once more and fails the same way.
        Click(f.B_Imprime);
        Click(f.B_Sair);
    });
    // One message comes from opening the preview and one from the print click.
    ASSERT_EQ(env->messages.Count(), 2);
    EXPECT_TRUE(env->messages.Last().Text.startsWith("Falha ao montar o relatório"));
}
