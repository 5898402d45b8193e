// The stock screen on the demo data (scale 1), with the pictures a person looks at, and on the
// demo data scaled up.
#include "support/erp_test_form.h"
#include "support/erp_test_demo.h"
#include "support/erp_test_grid.h"
#include "support/erp_test_qstring.h"

#include <algorithm>

#include <RotinasBanco.h>
#include <U_ConsultaEstoqueVendas.h>
#include <U_PesquisaGlobal5.h>
#include <U_PesquisaGlobal5Report.h>

#include <core/core.h>
#include <db/db.h>
#include <ui/testing.h>

#include <QTableView>

using namespace ui::testing;

namespace {

// Opens the stock screen against the demo database and checks what it loads, how it fits the
// window and what it lists for two companies. The fixture picks company 1 and creates the two
// lookup forms; the tests create the screen themselves, because the session's company and the
// user's stock base have to be in place before it opens. From then on they read its datasets row
// by row, switch base through the radio group and save pictures. Walking a dataset moves the
// screen's own cursor, so a walk also changes which product the detail query shows.
class EstoqueDemo : public erptest::DemoScreenTest {
protected:
    void SetUp() override
    {
        // An ASSERT that fails inside the base SetUp only leaves that function; the wrapper makes
        // this one return too, before any SQL runs or a form is created on a half-built
        // environment.
        ASSERT_NO_FATAL_FAILURE(DemoScreenTest::SetUp());
        exec("select mirvo.pkg_mirvo__set_empresa(1)");
        F_PesquisaGlobal5 = TComponent::Create<TF_PesquisaGlobal5>(&ui->app());
        F_PesquisaGlobal5Report = TComponent::Create<TF_PesquisaGlobal5Report>(&ui->app());
    }
    void TearDown() override
    {
        // Still null when a test stopped before creating the screen. The screen is freed ahead of
        // the lookup forms, which were created before it.
        if (tela)
            tela->Free();
        F_PesquisaGlobal5Report->Free();
        // The globals outlive the test, so they are cleared together with the forms they pointed
        // to.
        F_PesquisaGlobal5Report = nullptr;
        F_PesquisaGlobal5->Free();
        F_PesquisaGlobal5 = nullptr;
        DemoScreenTest::TearDown();
    }
    TF_ConsultaEstoqueVendas *tela = nullptr;
};

TEST_F(EstoqueDemo, BothBasesShowData)
{
    tela = TComponent::Create<TF_ConsultaEstoqueVendas>(&ui->app());
    tela->Show();
    // A floor, not an exact count, so the demo data can grow without touching this line.
    EXPECT_GE(tela->Q_Consulta->RecordCount(), 20);
    {
        // The list opens with the current product under its family's title, the first line.
        TcxGrid *g = tela->grdFamiliaGrupo;
        // ActiveRow counts dataset rows and TopRowIndex counts lines on view, titles included, so
        // the two can't be compared directly: GroupRows gives the dataset rows under a title, and
        // ViewRowOf turns a dataset row into its line.
        const int atual = tela->Q_Consulta->ActiveRow();
        const int topo = g->TopRowIndex();
        EXPECT_EQ(g->ViewRowKind(topo), rkGroup);
        // Level 0 is the outermost grouping; a title nested inside a family would be level 1 and
        // fail here.
        EXPECT_EQ(g->GroupLevel(topo), 0);
        const std::vector<int> doGrupo = g->GroupRows(topo);
        EXPECT_NE(std::find(doGrupo.begin(), doGrupo.end(), atual), doGrupo.end()) << g->GroupCaption(topo).toStdString();
        QTableView *v = g->TCustomDBGrid::View();
        const int linha = g->ViewRowOf(atual);
        // The bottom edge of the current product's line must lie inside the viewport: a 20-pixel
        // line at 380 fits a height of 400, one at 381 would be cut off.
        EXPECT_LE(v->rowViewportPosition(linha) + v->rowHeight(linha), v->viewport()->height());
        erptest::ExpectTitlesFit(tela->grdFamiliaGrupo);
        // At most 20 rows are measured, fewer when the grid is shorter: 7 rows give 7, 300 give
        // 20.
        erptest::ExpectCellsFit(tela->grdFamiliaGrupo, std::min(tela->grdFamiliaGrupo->RowCount(), 20));
        erptest::ExpectTitlesFit(tela->grdPedidos);
        erptest::ExpectCellsFit(tela->grdPedidos, std::min(tela->grdPedidos->RowCount(), 20));
        erptest::ExpectScreenFits(tela);
        SaveScreenshot(tela, QString::fromStdString(erptest::outputDir()), "demo_stock_opened");
    }
    // Every product sits in a family and a line the grid can group it under.
    QStringList semGrupo;
    // Codes are collected instead of checked row by row, so a single failure names the products
    // concerned.
    for (tela->Q_Consulta->First(); !tela->Q_Consulta->Eof(); tela->Q_Consulta->Next())
        if (tela->Q_Consulta->FieldByName("DESCRICAO_FAMILIA")->AsString().isEmpty()
            || tela->Q_Consulta->FieldByName("DESCRICAO_LINHA")->AsString().isEmpty())
            semGrupo << tela->Q_Consulta->FieldByName("CODIGO_PRODUTO")->AsString();
    EXPECT_TRUE(semGrupo.isEmpty()) << semGrupo.join(",").toStdString();
    // Company 1's warehouses hold its own stock only: each product once.
    QStringList vistos, repetidos;
    for (tela->Q_Consulta->First(); !tela->Q_Consulta->Eof(); tela->Q_Consulta->Next()) {
        const QString produto = tela->Q_Consulta->FieldByName("CODIGO_PRODUTO")->AsString();
        // A code seen three times lands in repetidos twice, once for each sighting after the
        // first.
        if (vistos.contains(produto))
            repetidos << produto;
        vistos << produto;
    }
    EXPECT_TRUE(repetidos.isEmpty()) << repetidos.join(",").toStdString();
    EXPECT_FALSE(tela->lbl_ultimaAtualizacaoJob->Caption().isEmpty()) << "the demo's stock-update job";
    // A product with orders behind it.
    bool comPedidos = false;
    // The detail query has to follow the cursor: its count is read straight after each move, with
    // no refresh in between.
    for (tela->Q_Consulta->First(); !tela->Q_Consulta->Eof() && !comPedidos; tela->Q_Consulta->Next())
        comPedidos = tela->Q_ConsultaDetalhe->RecordCount() > 0;
    EXPECT_TRUE(comPedidos);
    erptest::ExpectScreenFits(tela);
    SaveScreenshot(tela, QString::fromStdString(erptest::outputDir()), "demo_stock_physical");
    // Switching the base must reload the data by itself, since the counts below are read without a
    // search click in between.
    SelectItem(tela->RG_BaseEstoque, 1);
    EXPECT_GE(tela->Q_Consulta->RecordCount(), 5);
    // The quota base shows the lines sold against the focused product's quota.
    EXPECT_GT(tela->Q_ConsultaDetalhe->RecordCount(), 0);
    erptest::ExpectTitlesFit(tela->grdFamiliaGrupo);
    erptest::ExpectCellsFit(tela->grdFamiliaGrupo, std::min(tela->grdFamiliaGrupo->RowCount(), 20));
    erptest::ExpectTitlesFit(tela->grdPedidos);
    erptest::ExpectCellsFit(tela->grdPedidos, std::min(tela->grdPedidos->RowCount(), 20));
    erptest::ExpectScreenFits(tela);
    SaveScreenshot(tela, QString::fromStdString(erptest::outputDir()), "demo_stock_quota");
}

TEST_F(EstoqueDemo, CompanyTwoListsItsOwnStore)
{
    // Replaces the company 1 that SetUp chose; this and the next statement have to run before the
    // screen is created.
    exec("select mirvo.pkg_mirvo__set_empresa(2)");
    // session_user limits the change to the employee row of the connected database user.
    exec("UPDATE mirvo_rh.funcionario SET base_estoque_comercial = 'F' WHERE username = session_user");
    // Products with open reservations show every allowed company's stock on any company's screen.
    const QStringList reservados = QString::fromStdString(
        scalar("SELECT string_agg(DISTINCT p.codigo_produto::text, ',') FROM mirvo_ven.estoque_reservado e"
               "  JOIN mirvo_ven.produto p ON p.sequencial_produto = e.sequencial_produto_principal")).split(',');
    tela = TComponent::Create<TF_ConsultaEstoqueVendas>(&ui->app());
    tela->Show();
    // CommaText joins the entries with commas, so a plain 20 also proves that there is just one.
    EXPECT_EQ(tela->Memo1->Lines()->CommaText().toStdString(), "20");
    erptest::ExpectScreenFits(tela);
    SaveScreenshot(tela, QString::fromStdString(erptest::outputDir()), "demo_stock_company2");
    QStringList vistos, repetidos, daEmpresa, alheios;
    for (tela->Q_Consulta->First(); !tela->Q_Consulta->Eof(); tela->Q_Consulta->Next()) {
        const QString produto = tela->Q_Consulta->FieldByName("CODIGO_PRODUTO")->AsString();
        if (vistos.contains(produto))
            repetidos << produto;
        vistos << produto;
        // Three outcomes: a row of company 2 counts as its own, another company's row with a
        // reserved product is accepted and noted nowhere, and the rest go to alheios and fail the
        // test.
        if (tela->Q_Consulta->FieldByName("CODIGO_EMPRESA")->AsInteger() == 2)
            daEmpresa << produto;
        else if (!reservados.contains(produto))
            alheios << produto;
        EXPECT_FALSE(tela->Q_Consulta->FieldByName("DESCRICAO_FAMILIA")->AsString().isEmpty()) << produto.toStdString();
        EXPECT_GT(tela->Q_Consulta->FieldByName("ESTOQUE_CAIXA")->AsFloat(), 0) << produto.toStdString();
    }
    // Sorted so the comparison does not depend on the order in which the grid lists the products;
    // sorting as text works because the five codes have the same length.
    daEmpresa.sort();
    EXPECT_EQ(daEmpresa.join(",").toStdString(), "1031,1032,1033,1034,1035") << "company 2's frozen cuts in its store";
    EXPECT_TRUE(repetidos.isEmpty()) << repetidos.join(",").toStdString();
    EXPECT_TRUE(alheios.isEmpty()) << "another company's stock that is not reserved: " << alheios.join(",").toStdString();
    // Parks the cursor on product 1031 so the second picture shows one of the company's own
    // products in focus. Breaking out skips the Next that would move past it.
    for (tela->Q_Consulta->First(); !tela->Q_Consulta->Eof(); tela->Q_Consulta->Next())
        if (tela->Q_Consulta->FieldByName("CODIGO_PRODUTO")->AsString() == QLatin1String("1031"))
            break;
    erptest::ExpectScreenFits(tela);
    SaveScreenshot(tela, QString::fromStdString(erptest::outputDir()), "demo_stock_company2_own");
}

// The scale belongs to the fixture class, so a test that needs more data takes a class of its own;
// set-up and release are inherited unchanged.
class EstoqueDemoEscalado : public EstoqueDemo {
protected:
    // The figures in the test rest on this value: (6 - 1) steps x 2 products = 10 generated ones,
    // five odd and five even.
    int demoScale() const override { return 6; }
};

TEST_F(EstoqueDemoEscalado, ScaledProductsShowInBothBases)
{
    // Two products per step of the scale beyond the first: ten here, 10,000 at scale 5000.
    tela = TComponent::Create<TF_ConsultaEstoqueVendas>(&ui->app());
    tela->Show();
    // Captures this and not the form, so the same lambda counts on whichever screen tela points
    // to, including the second one below. Codes above 100000 mark the generated products, so 1031,
    // for example, is left out. The walk leaves the cursor at the end.
    const auto gerados = [this] {
        int n = 0;
        for (tela->Q_Consulta->First(); !tela->Q_Consulta->Eof(); tela->Q_Consulta->Next())
            n += tela->Q_Consulta->FieldByName("CODIGO_PRODUTO")->AsInteger() > 100000 ? 1 : 0;
        return n;
    };
    EXPECT_EQ(gerados(), 5) << "the five odd ones, stocked in company 1's cold rooms";
    SelectItem(tela->RG_BaseEstoque, 1);
    EXPECT_EQ(gerados(), 10) << "each one's quota of today, as the first thirty show theirs";
    // The first screen goes before the company changes, and tela is then reused, so TearDown has
    // only the second one left to free.
    tela->Free();

    // Company 2's screen lists its own store: the five even ones, each once.
    exec("select mirvo.pkg_mirvo__set_empresa(2)");
    exec("UPDATE mirvo_rh.funcionario SET base_estoque_comercial = 'F' WHERE username = session_user");
    tela = TComponent::Create<TF_ConsultaEstoqueVendas>(&ui->app());
    tela->Show();
    EXPECT_EQ(tela->Memo1->Lines()->CommaText().toStdString(), "20");
    EXPECT_EQ(gerados(), 5);
    // The count alone would also be met by five products of company 1, so each generated row is
    // checked for its owner.
    for (tela->Q_Consulta->First(); !tela->Q_Consulta->Eof(); tela->Q_Consulta->Next()) {
        if (tela->Q_Consulta->FieldByName("CODIGO_PRODUTO")->AsInteger() > 100000) {
            EXPECT_EQ(tela->Q_Consulta->FieldByName("CODIGO_EMPRESA")->AsInteger(), 2);
        }
    }
}

}  // namespace
