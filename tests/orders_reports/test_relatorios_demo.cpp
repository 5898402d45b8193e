// The order print and the balance query on the demo database (scale 1), with the pictures a
// person looks at: today's orders of company 1 as "Venda" and on the dot-matrix printer, the
// balance of region 1, and company 2's print model 'B' with its sales-team balance.
#include "support/erp_test_order_list.h"
#include "support/erp_test_qstring.h"

#include <RelatoriosPedido.h>
#include <RotinasBanco.h>
#include <U_DigitacaoPedidoConsultaSaldo.h>
#include <U_DigitacaoPedidoParametroRelatorio.h>
#include <U_Preview.h>

#include <core/core.h>
#include <db/db.h>
#include <print/rdprint_render.h>
#include <report/report_render.h>
#include <ui/testing.h>

#include <memory>

using namespace ui::testing;

namespace {

QString saida(const QString &nome)
{
    return QString::fromStdString(erptest::outputDir()) + QLatin1Char('/') + nome;
}

// Each test opens the order list for one company, then calls visualiza or saldo. Both queue
// scripts for the modal windows before triggering the handler that opens them, so a script
// registered after the click would come too late.
class RelatoriosDemo : public erptest::OrderListDemoTest {
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp returns from that function alone. The macro makes this
        // one return as well, so nothing is registered on a half-built fixture.
        ASSERT_NO_FATAL_FAILURE(OrderListDemoTest::SetUp());
        RegistraRelatoriosPedido();
    }
    void TearDown() override
    {
        // The list closes before the hooks are cleared and before the base tears down what the
        // list was opened on. Clearing the hooks keeps this test's registrations from reaching the
        // next one.
        fechaLista();
        CriaDialogoImpressaoPedidos = nullptr;
        CriaConsultaSaldo = nullptr;
        ExecutaMoverPedido = nullptr;
        ExecutaCancelamentoPedido = nullptr;
        OrderListDemoTest::TearDown();
    }
    void abreLista(int empresa) { abreListaPedidos(empresa, Periodo::Inicial); }
    // Previews the listed orders in the dialog after `prepara` set it up; returns the pages.
    TReportDocument visualiza(std::function<void(TF_DigitacaoPedidoParametroRelatorio &)> prepara)
    {
        TReportDocument doc;
        lista->b_SelecionarTodos->Click();
        // Two previews of the same form type open during one print. The script for the order pages
        // is queued inside the dialog, after the listing's preview has used up the outer one, so
        // doc receives the orders and not the listing.
        ui->modals.Expect<TF_DigitacaoPedidoParametroRelatorio>([&](TF_DigitacaoPedidoParametroRelatorio &d) {
            prepara(d);
            ui->modals.Expect<TF_Preview>([&](TF_Preview &p) {
                // Taken before Close, so the pages are held in a local value when the form goes
                // away.
                doc = p.ppViewer1->document();
                p.Close();
            });
            Click(d.B_Visualiza);
            d.Close();
        });
        // The listing of the order grid comes first.
        ui->modals.Expect<TF_Preview>([](TF_Preview &p) { p.Close(); });
        lista->B_PrintClick(lista->B_Print);
        Idle();
        return doc;
    }
    // Searches the list by column index, text and today's date, and counts the rows of the balance
    // dialog that opens. The result stays -1 if the dialog's script never runs and is 0 for an
    // empty grid, so a caller testing for more than 0 catches both.
    int saldo(int coluna, const QString &texto, const QString &imagem)
    {
        lista->ComboCampo->SetItemIndex(coluna);
        lista->Word_Search->SetText(texto);
        lista->Data->SetDate(QDate::currentDate());
        int linhas = -1;
        ui->modals.Expect<TF_DigitacaoPedidoConsultaSaldo>([&](TF_DigitacaoPedidoConsultaSaldo &d) {
            linhas = d.DBGrid1->RowCount();
            SaveScreenshot(&d, QString::fromStdString(erptest::outputDir()), imagem);
            const TReportDocument doc = d.PreparaRelatorio();
            // An empty report has no pages[0] to save. The picture is skipped then, and the row
            // count is still returned.
            if (!doc.isEmpty())
                saveReportPage(doc.pages[0], saida(imagem + "_relatorio.png"), 100);
            d.Close();
        });
        lista->B_Pesquisa_PrincipalClick(nullptr);
        Idle();
        return linhas;
    }

};

}  // namespace

TEST_F(RelatoriosDemo, SalesReportDotMatrixAndRegionBalance)
{
    abreLista(1);
    ASSERT_GT(lista->MainTable->RecordCount(), 0) << "the demo has orders of today";
    // The empty script leaves the dialog's options as they open, so this covers the default
    // layout.
    const TReportDocument venda = visualiza([](TF_DigitacaoPedidoParametroRelatorio &) {});
    ASSERT_FALSE(venda.isEmpty());
    const TReportPage &p = venda.pages[0];
    saveReportPage(p, saida("demo_pedido_venda.png"), 100);
    // Fatal, because the next line dereferences the item.
    ASSERT_NE(p.itemNamed("ppImage1"), nullptr);
    EXPECT_FALSE(p.itemNamed("ppImage1")->image.isNull()) << "company 1's logo";
    // A CNPJ in its printed form, 00.000.000/0000-00, has a slash, while the bare digits have
    // none. The check therefore shows that the number was formatted.
    EXPECT_TRUE(p.itemNamed("dbCNPJ_EMPRESA")->text.contains('/'));
    EXPECT_FALSE(p.itemsNamed("dbCODIGO_PRODUTO").empty());

    const TReportDocument matricial = visualiza([](TF_DigitacaoPedidoParametroRelatorio &d) { SelectItem(d.RadioGroup1, 1); });
    ASSERT_FALSE(matricial.isEmpty());
    rdSavePageImage(matricial.pages[0], saida("demo_pedido_matricial.png"), 90);
    // Rounds up: 5 orders need at least (5 + 1) / 2 = 3 pages, and 4 need 2. It is a lower bound
    // because a long order continues on further pages.
    EXPECT_GE(matricial.pageCount(), (lista->MainTable->RecordCount() + 1) / 2) << "two orders a page";

    EXPECT_GT(saldo(6, "1", "demo_consulta_saldo_regiao"), 0);
}

TEST_F(RelatoriosDemo, ModelBAndSalesTeamBalanceOfCompanyTwo)
{
    abreLista(2);
    ASSERT_GT(lista->MainTable->RecordCount(), 0);
    // The load-list order whose customer has no district on file.
    lista->Word_Search->SetText(QStringLiteral("700021"));
    lista->B_LocalizaClick(lista->B_Localiza);
    // With a single order left in the list, pages[0] below can belong to no other order.
    ASSERT_EQ(lista->MainTable->RecordCount(), 1);
    // Read while the dialog is open and checked after visualiza returns. It starts false, so a
    // dialog script that never ran fails the check too.
    bool travado = false;
    const TReportDocument doc = visualiza([&](TF_DigitacaoPedidoParametroRelatorio &d) {
        travado = !d.RadioGroup1->Enabled() && d.RadioGroup2->ItemIndex() == 1;
    });
    EXPECT_TRUE(travado) << "company 2 prints model 'B'";
    ASSERT_FALSE(doc.isEmpty());
    saveReportPage(doc.pages[0], saida("demo_pedido_modelo_b.png"), 100);
    EXPECT_NE(doc.pages[0].findText("ICMS (%)"), nullptr);
    // Street and number still print without the district.
    const auto *endereco = doc.pages[0].itemNamed("dbENDERECO_CLIENTE");
    ASSERT_NE(endereco, nullptr);
    EXPECT_TRUE(endereco->text.startsWith("RUA 7 DE SETEMBRO - 170")) << endereco->text.toStdString();

    // Column 5 is searched by a name, unlike column 6 in the test above, which takes the region's
    // number.
    EXPECT_GT(saldo(5, "NORTE", "demo_consulta_saldo_equipe"), 0);
}
