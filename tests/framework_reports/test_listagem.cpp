// The page template and the grid listing: title, company, logo and footer on every page, the
// columns of the grid with their alignment, the landscape switch and the columns left out, an
// empty listing, and the listing written to PDF and PNG.
#include "reports_test_support.h"

#include <U_Listagem5.h>
#include <U_Preview.h>

#include <report/report_render.h>
#include <ui/dbgrids.h>

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace reportstest;

namespace {

// Adds to the screen environment a 120-row product query, long enough to spill over a page, so
// that repeated headers and rows around a page break can be checked.
class Listagem : public ReportScreenTest {
protected:
    void SetUp() override
    {
        ReportScreenTest::SetUp();
        // Row g is predictable: "Produto g", a price of g * 1.5 and a date g days after 1 March
        // 2024. Row 2 therefore costs 3,00, row 1 is dated 02/03/2024 and row 120 costs 180,00.
        superExec("create table public.t_prod (codigo integer primary key, nome varchar(40),"
                  " preco numeric(12,2), cadastro timestamp(0), unidade varchar(4));"
                  " grant all on public.t_prod to public;"
                  " insert into public.t_prod select g, 'Produto ' || g, g * 1.5,"
                  " timestamp '2024-03-01 00:00:00' + g * interval '1 day', 'KG'"
                  " from generate_series(1, 120) g");
        q = query("select codigo, nome, preco, cadastro, unidade from t_prod order by codigo");
        q->Open();
        // The formats sit on the dataset's fields, and the listing prints through them; the
        // expected "3,00" and "02/03/2024" depend on these two lines.
        q->FieldByName("PRECO")->SetDisplayFormat(",0.00");
        q->FieldByName("CADASTRO")->SetDisplayFormat("dd/mm/yyyy");
    }
    void TearDown() override
    {
        // Released ahead of the base, which drops the database the query works through.
        q.reset();
        ReportScreenTest::TearDown();
    }

    std::vector<TListagemColuna> gridColumns() const
    {
        // Widths are in pixels. In report units they become 159, 661, 238 and 238; with the start
        // at 3 and gaps of 26 the last column ends at 1377, well inside the 1900 of a portrait
        // page.
        return {{"Código", "CODIGO", 60, ftInteger},
                {"Descrição", "NOME", 250, ftString},
                {"Preço", "PRECO", 90, ftFloat},
                {"Cadastro", "CADASTRO", 90, ftDateTime}};
    }

    TF_Listagem5 *listagem(const std::vector<TListagemColuna> &cols, TDataSet *ds)
    {
        // The application environment owns the listing, yet the tests free it themselves once they
        // have read its result.
        auto *l = TComponent::Create<TF_Listagem5>(&ui->app());
        l->CriaRelatorio(ds, cols);
        l->SetTitulo("Listagem Produtos");
        // A fixed print time in place of the clock, set before the report is prepared, so the
        // header text can be compared exactly.
        l->DataHoraImpressao = QDateTime(QDate(2024, 3, 5), QTime(14, 30, 0));
        return l;
    }

    std::unique_ptr<TQuery> q;
};

// Texts of the detail band's item of that name, over every page.
QStringList columnTexts(const TReportDocument &doc, const QString &item)
{
    // Pages are taken in order, so with one item per row the index in the result is the row's
    // index in the dataset, counted from 0.
    QStringList out;
    for (const TReportPage &p : doc.pages)
        for (const TPageItem *i : p.itemsNamed(item))
            out << i->text;
    return out;
}

}  // namespace

TEST_F(Listagem, EveryPageCarriesTheTemplateAndTheRowsFollowTheGrid)
{
    // The PNG travels inside the SQL text as hex. It has to be stored before the listing is
    // prepared, and on company 1, which the fixture made the session's company.
    exec("update mirvo_fis.empresa set logotipo = decode('" + pngBytes(120, 60, Qt::red).toHex().toStdString()
         + "', 'hex') where codigo_empresa = 1");
    TF_Listagem5 *l = listagem(gridColumns(), q.get());
    const TReportDocument doc = l->Prepara();
    // With a single page the checks on repetition below would prove nothing.
    ASSERT_GE(doc.pageCount(), 2);
    EXPECT_FALSE(doc.pages[0].landscape());

    for (const TReportPage &p : doc.pages) {
        SCOPED_TRACE(p.number);
        EXPECT_TRUE(p.findText("Listagem Produtos"));
        EXPECT_TRUE(p.findText("FRIGORIFICO BOM CORTE LTDA"));
        EXPECT_TRUE(p.findText(" MIRVO - Sistemas Corporativos"));
        EXPECT_TRUE(p.findText("Emissão:"));
        EXPECT_TRUE(p.findText("05/03/2024 14:30:00"));
        EXPECT_TRUE(p.findText("Página:"));
        ASSERT_TRUE(p.itemNamed("QRSysData2"));
        EXPECT_EQ(p.itemNamed("QRSysData2")->text, QString::number(p.number));
        // Column titles on every page, the logo in the page header.
        EXPECT_TRUE(p.findText("Descrição"));
        const TPageItem *logo = p.itemNamed("QRImage1");
        // Stops the test on a missing logo, since the next lines dereference the pointer.
        ASSERT_TRUE(logo);
        EXPECT_EQ(logo->kind, TPageItem::Image);
        EXPECT_FALSE(logo->image.isNull());
    }

    // Every row once, in the dataset's order, as the grid shows it (display formats).
    const QStringList nomes = columnTexts(doc, "QRDBText2");
    // The exact count shows that no row is lost or printed twice where a page breaks.
    ASSERT_EQ(nomes.size(), 120);
    EXPECT_EQ(nomes.first(), "Produto 1");
    EXPECT_EQ(nomes.last(), "Produto 120");
    // Index 1 is the second row, 2 * 1.5.
    EXPECT_EQ(columnTexts(doc, "QRDBText3").at(1), "3,00");
    EXPECT_EQ(columnTexts(doc, "QRDBText4").at(0), "02/03/2024");

    // Numbers right-aligned, texts and dates left; each title aligned as its column.
    const TReportPage &p1 = doc.pages[0];
    EXPECT_EQ(p1.itemNamed("QRDBText1")->alignment, Qt::AlignRight);
    EXPECT_EQ(p1.itemNamed("QRDBText2")->alignment, Qt::AlignLeft);
    EXPECT_EQ(p1.itemNamed("QRDBText3")->alignment, Qt::AlignRight);
    EXPECT_EQ(p1.itemNamed("QRDBText4")->alignment, Qt::AlignLeft);
    EXPECT_EQ(p1.itemNamed("QRLabelTitulo3")->alignment, Qt::AlignRight);
    // Title and data share left edge and width; the columns are the grid's, a gap apart.
    for (int i = 1; i <= 4; ++i) {
        const QRect h = p1.itemNamed(QStringLiteral("QRLabelTitulo%1").arg(i))->rect;
        const QRect d = p1.itemNamed(QStringLiteral("QRDBText%1").arg(i))->rect;
        EXPECT_EQ(h.left(), d.left());
        EXPECT_EQ(h.width(), d.width());
    }
    // QRect::right() is left + width - 1, hence the extra 1. Measured from the band's edge, the
    // first column covers 3 to 161 and the second starts at 188: 188 - 161 - 1 = 26, the column
    // gap.
    EXPECT_EQ(p1.itemNamed("QRDBText2")->rect.left() - p1.itemNamed("QRDBText1")->rect.right() - 1, 26);

    // The grid's row stays where it was.
    EXPECT_EQ(q->RecNo(), 1);
    l->Free();
}

TEST_F(Listagem, WideGridTurnsLandscapeAndLeavesOutWhatDoesNotFit)
{
    // The four base columns end at 1377. The fifth, 794 wide, would end at 2197, past 1900, which
    // turns the page; the sixth ends at 2329. The seventh would reach 3413, beyond 2770, and is
    // dropped, and the eighth takes its place, ending at 2434.
    std::vector<TListagemColuna> cols = gridColumns();
    cols.push_back({"Observação", "NOME", 300, ftString});   // ends beyond the portrait width
    cols.push_back({"Unidade", "UNIDADE", 40, ftString});
    cols.push_back({"Descrição longa", "NOME", 400, ftString});   // beyond landscape too
    cols.push_back({"Un.", "UNIDADE", 30, ftString});              // still fits after it

    // The same listing without the extra columns stays portrait and gives the reference positions
    // for the header and footer checks below.
    TF_Listagem5 *portrait = listagem(gridColumns(), q.get());
    const TReportDocument before = portrait->Prepara();
    TF_Listagem5 *l = listagem(cols, q.get());
    const TReportDocument doc = l->Prepara();

    ASSERT_GE(doc.pageCount(), 1);
    const TReportPage &p = doc.pages[0];
    EXPECT_TRUE(p.landscape());
    EXPECT_EQ(p.size, QSize(2970, 2100));
    EXPECT_TRUE(p.findText("Observação"));
    EXPECT_TRUE(p.findText("Unidade"));
    EXPECT_FALSE(p.findText("Descrição longa"));
    EXPECT_TRUE(p.findText("Un."));
    // Items are numbered by position in the column list, so a column dropped for its width leaves
    // a hole in the numbering.
    EXPECT_FALSE(p.itemNamed("QRDBText7"));
    // The layout keeps an entry for the dropped column as well, marked as not included, so its
    // indexes still match those of the columns passed in.
    EXPECT_EQ(l->Layout().Colunas.size(), 8u);
    EXPECT_FALSE(l->Layout().Colunas[6].Incluida);

    // Every column kept ends inside the landscape band.
    for (const TPageItem &i : p.items) {
        if (i.band == "DetailBand1" || i.band == "ColumnHeaderBand1") {
            // The right edge is inclusive, hence the + 1; 2970 is the landscape page width and 100
            // its margin.
            EXPECT_LE(i.rect.right() + 1, 2970 - 100) << i.text.toStdString();
        }
    }
    // Date and page number moved right with the page's right edge; the lines span the page.
    const TReportPage &pp = before.pages[0];
    // 870 is the growth in page width, 2970 - 2100, so these items keep their distance from the
    // right edge.
    for (const char *name : {"QRLabel5", "QRSysData1", "QRLabel6", "QRSysData2"})
        EXPECT_EQ(p.itemNamed(name)->rect.left(), pp.itemNamed(name)->rect.left() + 870) << name;
    // Anchored on the left, so the page turn does not move it.
    EXPECT_EQ(p.itemNamed("QRLabel4")->rect.left(), pp.itemNamed("QRLabel4")->rect.left());
    EXPECT_EQ(p.itemNamed("ShapeRodape")->line.dx(), 2770);
    EXPECT_EQ(p.itemNamed("QRShape2")->line.dx(), 2770);
    portrait->Free();
    l->Free();
}

TEST_F(Listagem, GridWithoutDataSetPreviewsAnEmptyReport)
{
    // Impossible as a page count, so the check below also fails if the preview handler never ran.
    int pages = -1;
    QString status;
    // Registered before the call that opens the preview, because that call returns only after the
    // window is closed; the handler reads what it needs and then clicks the exit button itself.
    ui->modals.Expect<TF_Preview>([&](TF_Preview &f) {
        pages = f.ppViewer1->pageCount();
        status = f.L_Status->Caption();
        EXPECT_EQ(f.WindowState(), wsMaximized);
        EXPECT_EQ(f.ppViewer1->zoomMode(), TReportViewer::ZoomWholePage);
        ui::testing::Click(f.B_Sair);
    });
    ExibeListagem(nullptr, gridColumns(), "Listagem Vazia");
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(status, "Página 1 de 1");
    EXPECT_EQ(ui->modals.Runs(), QStringList({"TF_Preview"}));
    EXPECT_EQ(ui->messages.Count(), 0);

    // The same case without the preview, to look into the document: title and footer are still
    // printed, while the detail band and the column titles are absent.
    TF_Listagem5 *l = listagem(gridColumns(), nullptr);
    const TReportDocument doc = l->Prepara();
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_TRUE(doc.pages[0].findText("Listagem Produtos"));
    EXPECT_TRUE(doc.pages[0].findText("Página:"));
    EXPECT_TRUE(doc.pages[0].itemsOfBand("DetailBand1").empty());
    EXPECT_FALSE(doc.pages[0].findText("Código"));
    l->Free();
}

TEST_F(Listagem, LogoOrCompanyThatCannotBeReadLeavesThemEmpty)
{
    // Bytes that do not load as an image: the logo stays empty, but the company name read for the
    // same header must still be printed.
    exec("update mirvo_fis.empresa set logotipo = decode('00112233', 'hex') where codigo_empresa = 1");
    TF_Listagem5 *l = listagem(gridColumns(), q.get());
    TReportDocument doc = l->Prepara();
    EXPECT_TRUE(l->QRImage1->isEmpty());
    EXPECT_EQ(l->QRImage1->tag, 1);   // not read again for this report
    EXPECT_TRUE(doc.pages[0].findText("FRIGORIFICO BOM CORTE LTDA"));
    l->Free();

    // No company in the session: no name, no logo, still a report and no message.
    exec("select set_config('mirvo.empresa', '', false)");
    // A new listing is needed, since the previous one had already done its reading of the company
    // data.
    l = listagem(gridColumns(), q.get());
    doc = l->Prepara();
    EXPECT_EQ(l->QRLabelEmpresa->caption, QString());
    EXPECT_TRUE(l->QRImage1->isEmpty());
    EXPECT_TRUE(doc.pages[0].findText("Listagem Produtos"));
    EXPECT_EQ(ui->messages.Count(), 0);
    l->Free();
}

TEST_F(Listagem, WrittenToPdfAndPng)
{
    exec("update mirvo_fis.empresa set logotipo = decode('" + pngBytes(200, 80, Qt::darkBlue).toHex().toStdString()
         + "', 'hex') where codigo_empresa = 1");
    TF_Listagem5 *l = listagem(gridColumns(), q.get());
    const QString pdf = outputDir() + "/listagem_produtos.pdf";
    // Removes the file of an earlier run, so the text read below can only come from this one.
    QFile::remove(pdf);
    l->SalvaPDF(pdf);
    const QString text = pdfText(pdf);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(text.contains("Listagem Produtos"));
    EXPECT_TRUE(text.contains("FRIGORIFICO BOM CORTE LTDA"));
    // The trailing space matters: without it "Produto 10" would satisfy the check even if row 1
    // were absent.
    EXPECT_TRUE(text.contains("Produto 1 "));
    EXPECT_TRUE(text.contains("Produto 120"));
    // The label and the number are separate items, so the width of the space between them in the
    // extracted text is left open; the word boundary keeps page 1 from matching 10 or more.
    EXPECT_TRUE(text.contains(QRegularExpression("Página:\\s+1\\b")));
    EXPECT_TRUE(text.contains(QRegularExpression("Página:\\s+2\\b")));
    // The price of the last row, 120 * 1.5.
    EXPECT_TRUE(text.contains("180,00"));

    const TReportDocument doc = l->Prepara();
    const QString png = outputDir() + "/listagem_produtos_p1.png";
    saveReportPage(doc.pages[0], png, 100);
    EXPECT_TRUE(QFile::exists(png));
    l->Free();
}

TEST_F(Listagem, BrowseGridListedAsItShowsItsRows)
{
    // A browse screen with its grid: columns in the grid's order, titles, widths and texts as
    // the grid shows them; a hidden column is listed too.
    auto *form = ui->app().CreateForm<TForm>();
    form->SetCaption("Produtos");
    // Lives on the stack while the grid points to it, so the form and its grid are freed before
    // the test returns.
    TDataSource ds;
    ds.SetDataSet(q.get());
    auto *grid = new TDBGrid(form, form);
    grid->SetDataSource(&ds);
    grid->AddColumn("NOME", "Nome do produto", 200);
    TColumn *preco = grid->AddColumn("PRECO", "Preço", 80);
    // Differs from the format on the field, to show that the column's own format wins: the first
    // row prints "R$ 1,50" and not "1,50".
    preco->SetDisplayFormat("R$ ,0.00");
    TColumn *codigo = grid->AddColumn("CODIGO", "Cód.", 50);
    codigo->SetVisible(false);
    TColumn *un = grid->AddColumn("UNIDADE", "Un", 30);
    // The handler receives the text already formed and changes it in place. Adding the row number
    // shows which row the listing passes: the third one gives "kg2", so rows count from 0.
    un->OnGetDisplayText = [](TColumn *, int row, QString &text) { text = text.toLower() + QString::number(row); };

    TReportDocument doc;
    ui->modals.Expect<TF_Preview>([&](TF_Preview &f) {
        // Copied out while the preview exists, because the checks run after Escape has closed it.
        doc = f.ppViewer1->document();
        ui::testing::PressKey(&f, VK_ESCAPE);
    });
    ExibeListagem(grid, "Listagem " + form->Caption());
    ASSERT_GE(doc.pageCount(), 2);
    const TReportPage &p = doc.pages[0];
    EXPECT_TRUE(p.findText("Listagem Produtos"));
    EXPECT_TRUE(p.findText("FRIGORIFICO BOM CORTE LTDA"));
    const QStringList titles = [&] {
        QStringList t;
        for (const TPageItem *i : p.itemsOfBand("ColumnHeaderBand1"))
            t << i->text;
        return t;
    }();
    // "Cód." is in the list although its column is hidden: this way of listing a grid does not
    // look at visibility.
    EXPECT_EQ(titles, QStringList({"Nome do produto", "Preço", "Cód.", "Un"}));
    EXPECT_EQ(columnTexts(doc, "QRDBText2").at(0), "R$ 1,50");
    EXPECT_EQ(columnTexts(doc, "QRDBText3").at(4), "5");
    EXPECT_EQ(columnTexts(doc, "QRDBText4").at(2), "kg2");
    EXPECT_EQ(p.itemNamed("QRDBText2")->alignment, Qt::AlignRight);
    EXPECT_EQ(p.itemNamed("QRDBText1")->rect.width(), reportUnitsFromPixels(200));
    EXPECT_EQ(ui->app().ComponentCount(), 1);   // the listing was freed; the form remains

    // A grid whose dataset is gone lists nothing: one empty page.
    ds.SetDataSet(nullptr);
    ui->modals.Expect<TF_Preview>([&](TF_Preview &f) {
        doc = f.ppViewer1->document();
        ui::testing::PressKey(&f, VK_ESCAPE);
    });
    ExibeListagem(grid, "Listagem " + form->Caption());
    // A dataset removed from the data source is treated like a listing without one: the page is
    // still produced, with no detail rows.
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_TRUE(doc.pages[0].itemsOfBand("DetailBand1").empty());
    form->Free();
}

TEST_F(Listagem, GridViewListsEveryColumnAndABandedViewOnlyTheVisibleOnes)
{
    auto *form = ui->app().CreateForm<TForm>();
    TDataSource ds;
    ds.SetDataSet(q.get());
    auto *grid = new TcxGrid(form, form);
    auto *view = new TcxGridDBTableView(form, grid);
    view->SetDataSource(&ds);
    view->CreateColumn("cxCodigo", "CODIGO", "Código", 50);
    // The hidden column is what separates the two listings below: the one made from the view
    // prints it, the one made from the grid does not.
    view->CreateColumn("cxNome", "NOME", "Nome", 200)->SetVisible(false);
    view->CreateColumn("cxPreco", "PRECO", "Preço", 80);

    auto titles = [](const TReportDocument &doc) {
        QStringList t;
        for (const TPageItem *i : doc.pages[0].itemsOfBand("ColumnHeaderBand1"))
            t << i->text;
        return t;
    };
    view->CreateColumn("cxCadastro", "CADASTRO", "Cadastro", 80);
    TF_Listagem5 *l = TComponent::Create<TF_Listagem5>(&ui->app());
    l->CriaRelatorio(view);
    const TReportDocument todas = l->Prepara();
    EXPECT_EQ(titles(todas), QStringList({"Código", "Nome", "Preço", "Cadastro"}));
    // A grid view right-aligns its texts and dates as well as its numbers.
    for (const char *item : {"QRDBText1", "QRDBText2", "QRDBText3", "QRDBText4", "QRLabelTitulo2"})
        EXPECT_EQ(todas.pages[0].itemNamed(item)->alignment, Qt::AlignRight) << item;
    l->Free();

    l = TComponent::Create<TF_Listagem5>(&ui->app());
    // With true only visible columns are taken, so "Nome" is left out before the items are
    // numbered.
    l->CriaRelatorio(grid, true);
    const TReportDocument doc = l->Prepara();
    EXPECT_EQ(titles(doc), QStringList({"Código", "Preço", "Cadastro"}));
    // Item 2 is now the price, because a hidden column leaves no hole in the numbering, unlike one
    // dropped for its width.
    EXPECT_EQ(columnTexts(doc, "QRDBText2").at(0), "1,50");
    l->Free();
    form->Free();
}

TEST_F(Listagem, BandedGroupedViewPrintsItsBandsGroupsAndFootersInItsOrder)
{
    // The families are interleaved and out of alphabetical order, so the expected output appears
    // only if the listing groups and sorts the rows itself.
    superExec("create table public.t_corte (codigo integer primary key, familia varchar(20), nome varchar(30),"
              " peso numeric(12,3)); grant all on public.t_corte to public;"
              " insert into public.t_corte values (1, 'BOVINOS', 'ALCATRA', 10.5), (2, 'SUINOS', 'LOMBO', 12),"
              " (3, 'BOVINOS', 'PICANHA', 4.25), (4, 'AVES', 'PEITO', 8), (5, 'SUINOS', 'PERNIL', 20)");
    auto cortes = query("select codigo, familia, nome, peso from t_corte order by codigo");
    cortes->Open();
    auto *form = ui->app().CreateForm<TForm>();
    TDataSource ds;
    ds.SetDataSet(cortes.get());
    auto *grid = new TcxGrid(form, form);
    grid->SetDataSource(&ds);
    TGridBand *produto = grid->AddBand("Produto");
    // The line break in the caption has to come out as a space in the listing, "Peso Líquido".
    TGridBand *medidas = grid->AddBand("Peso\nLíquido");
    TColumn *codigo = grid->AddColumn("CODIGO", "Código", 60);
    TColumn *familia = grid->AddColumn("FAMILIA", "Família", 90);
    TColumn *nome = grid->AddColumn("NOME", "Nome", 150);
    TColumn *peso = grid->AddColumn("PESO", "Peso", 90);
    for (TColumn *c : {codigo, familia, nome})
        c->SetBand(produto);
    peso->SetBand(medidas);
    // The family is hidden as a column and used for grouping, so it appears in the group headings
    // only. The printed columns are then code, name and weight, which makes the name item 2 and
    // the weight item 3.
    familia->SetVisible(false);
    familia->SetGroupIndex(0);
    grid->AddGroupFooterItem(peso, skSum, ",0.000");
    grid->SetShowFooter(true);
    // The text in front of the pattern is printed as it stands, giving "Total: 34,750".
    grid->AddFooterItem(peso, skSum, "Total: ,0.000");
    grid->SetSortInView(true);
    // Descending by name inside each group: PICANHA comes before ALCATRA, against both the
    // alphabet and the dataset's order.
    grid->SortBy(nome, soDescending);
    // Takes PERNIL and its 20 out of the rows and also out of the sums.
    nome->SetFilterCondition(foNotEqual, "PERNIL");

    TF_Listagem5 *l = TComponent::Create<TF_Listagem5>(&ui->app());
    l->CriaRelatorio(grid, true);
    const TReportDocument doc = l->Prepara();
    ASSERT_EQ(doc.pageCount(), 1);
    const TReportPage &p = doc.pages[0];
    auto texts = [&](const QString &name) {
        QStringList out;
        for (const TPageItem *i : p.itemsNamed(name))
            out << i->text;
        return out;
    };
    // Band captions over their columns, the titles under them.
    EXPECT_EQ(texts("QRLabelBanda1"), QStringList{"Produto"});
    EXPECT_EQ(texts("QRLabelBanda2"), QStringList{"Peso Líquido"});
    EXPECT_LT(p.itemNamed("QRLabelBanda1")->rect.top(), p.itemNamed("QRLabelTitulo1")->rect.top());
    // The weight is the sole column of the second band, so the caption starts where that column
    // does.
    EXPECT_EQ(p.itemNamed("QRLabelBanda2")->rect.left(), p.itemNamed("QRLabelTitulo3")->rect.left());
    // The groups in order, the view's order inside them, the filtered row left out, each group
    // with its sum and the grid's total at the end.
    EXPECT_EQ(texts("QRLabelGrupo1"), QStringList({"Família : AVES", "Família : BOVINOS", "Família : SUINOS"}));
    EXPECT_EQ(texts("QRDBText2"), QStringList({"PEITO", "PICANHA", "ALCATRA", "LOMBO"}));
    // AVES has 8, BOVINOS 10.5 + 4.25 = 14.75, and SUINOS just the 12 of LOMBO since PERNIL is
    // filtered out.
    EXPECT_EQ(texts("QRCalcGrupo1_1"), QStringList({"8,000", "14,750", "12,000"}));
    // The total adds the rows that were printed: 8 + 14.75 + 12 = 34.75.
    EXPECT_EQ(texts("QRCalcRodape1"), QStringList{"Total: 34,750"});
    saveReportPage(p, outputDir() + "/listagem_agrupada_p1.png", 100);
    l->Free();

    // Without its shaping the same grid lists every row in the dataset's order.
    nome->ClearFilter();
    grid->ClearSorting();
    // A negative index takes the column out of the grouping. It stays hidden, so the name is still
    // item 2 in the check below.
    familia->SetGroupIndex(-1);
    l = TComponent::Create<TF_Listagem5>(&ui->app());
    l->CriaRelatorio(grid, true);
    const TReportDocument plain = l->Prepara();
    QStringList nomes;
    for (const TPageItem *i : plain.pages[0].itemsNamed("QRDBText2"))
        nomes << i->text;
    // Ordered by code again, with PERNIL back now that the filter is cleared.
    EXPECT_EQ(nomes, QStringList({"ALCATRA", "LOMBO", "PICANHA", "PEITO", "PERNIL"}));
    EXPECT_TRUE(plain.pages[0].itemsNamed("QRLabelGrupo1").empty());
    l->Free();
    form->Free();
}
