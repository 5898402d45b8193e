// The order grid (footers, colours, captions, the items of the focused order), the "Imprime"
// marks and what the list hands to the print dialog and to the load-list screen.
#include "pedido_fixture.h"

#include <RotinasBanco.h>

#include <QFile>
#include <QTableView>

using namespace ui::testing;

namespace {

// Three orders of today, one incomplete, one cancelled and one invoiced, with the list already
// open on them. They are listed with the highest number first, so order 3 is row 0, order 2 row 1
// and order 1 row 2.
class ListGrid : public PedidoTest {
protected:
    void SetUp() override
    {
        PedidoTest::SetUp();
        // Order 1 is worth 2 x 10 + 1.5 x 20 = 50 and order 3 is worth 4 x 10 = 40; order 2 has no
        // items. With products of weight 1 the weights are 3.5 and 4, together 7.5.
        exec("insert into mirvo_ven.produto (sequencial_produto, codigo_produto, nome, peso_liquido) values"
             "   (1, 11, 'PICANHA', 1), (2, 12, 'ALCATRA', 1);"
             " insert into mirvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente,"
             "   situacao, fechado, sequencial_regiao_venda, data_emissao, desconto_especial) values"
             "   (1, 1, 1, 100, 'A', 0, 7, trunc(sysdate()), 1.5),"
             "   (2, 2, 1, 100, 'C', 1, 7, trunc(sysdate()), 0),"
             "   (3, 3, 1, 100, 'F', 1, 7, trunc(sysdate()), 0);"
             " insert into mirvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,"
             "   quantidade, tipo_unidade_medida, valor_unitario, quantidade_original) values"
             "   (10, 1, 1, 2, 'P', 10, 3), (11, 1, 2, 1.5, 'P', 20, 1.5), (12, 3, 1, 4, 'P', 10, 4)");
        // Runs after the inserts. A test that changes rows later has to call abreLista again to
        // see them.
        abreLista();
    }
    // The rows of MIRVO.CLAUSULA_IN key 2 of this session, in order.
    std::string chave2()
    {
        // Without rows string_agg gives null, which coalesce turns into an empty string, so a test
        // can compare with "" when no order was written.
        return scalar("select coalesce(string_agg(numero::text, ',' order by numero), '')"
                      " from mirvo.clausula_in where chave = 2");
    }
    // Returns the row among the grid's records, which is not the row on screen once details are
    // expanded; ViewRowOf converts it. The number is compared as displayed text.
    int linhaDe(int numero)
    {
        for (int r = 0; r < lista->grd_Pedido->RowCount(); ++r)
            if (lista->view_Pedido->ColumnByFieldName("NUMERO_PEDIDO")->Column()->DisplayText(r) == QString::number(numero))
                return r;
        // Reached when the order is not among the rows the grid holds, for example because it was
        // filtered out by the period or has not been read yet.
        return -1;
    }
};

TEST_F(ListGrid, FootersColoursAndCaptions)
{
    TcxGrid *g = lista->grd_Pedido;
    // An ASSERT, as the footers and row numbers below make sense with exactly three rows.
    ASSERT_EQ(g->RowCount(), 3);
    EXPECT_EQ(g->FooterItems(0)->Text(), "Quantidade->");
    EXPECT_EQ(g->FooterText(lista->view_Pedido->ColumnByFieldName("NUMERO_PEDIDO")->Column()), "3 Pedidos");
    // 50 for order 1 plus 40 for order 3; the weight below is 3.5 + 4.
    EXPECT_EQ(g->FooterText(lista->view_Pedido->ColumnByFieldName("VALOR_TOTAL_GRID")->Column()), "90,00");
    EXPECT_EQ(g->FooterText(lista->view_Pedido->ColumnByFieldName("PESO")->Column()), "7,500");
    EXPECT_EQ(lista->view_Pedido->ColumnByFieldName("NOME_CLIENTE")->Caption(), "Nome Fantasia");
    // The current row is order 3, whose special discount is 0; the 1.5 belongs to order 1.
    EXPECT_EQ(campo("DESCONTO_ESPECIAL")->DisplayText(), "0,00");

    // Row colours: the focused row white on dark blue, the others in their status colour,
    // odd rows on light gray.
    TCellStyle focada, cancelada, faturada;
    // Row 0 has the focus, and the focus colours replace the status colour, so the order on it
    // cannot be used to check its own status.
    ASSERT_EQ(g->FocusedRow(), 0);
    lista->EstiloCelulaPedido(0, focada);
    EXPECT_EQ(focada.FontColor, clWhite);
    EXPECT_EQ(focada.Color, RGBColor(10, 36, 106));
    // Order 2 stands on row 1, an odd row, so it shows the gray background together with the
    // colour for cancelled.
    lista->EstiloCelulaPedido(linhaDe(2), cancelada);
    EXPECT_EQ(cancelada.FontColor, RGBColor(140, 0, 140));
    EXPECT_EQ(cancelada.Color, RGBColor(244, 244, 244));
    // Order 1 has fechado = 0 and is not the focused row, so it gets its status colour, red.
    lista->EstiloCelulaPedido(linhaDe(1), faturada);
    EXPECT_EQ(faturada.FontColor, clRed) << "order 1 has no items closed: incomplete";
    // Asked of the function directly: the one invoiced order is on the focused row, and no order
    // here is in dispatch.
    EXPECT_EQ(CorSituacaoPedido("Faturado"), clGray);
    EXPECT_EQ(CorSituacaoPedido("Em Expedição"), RGBColor(0, 255, 128));

    // An empty list: no count text, items closed, cancel disabled.
    lista->ComboPeriodo->SetItemIndex(1);
    abreLista();
    // All orders were issued today, so yesterday's period lists none, and the footer is blank
    // instead of saying 0 Pedidos.
    EXPECT_EQ(g->FooterText(lista->view_Pedido->ColumnByFieldName("NUMERO_PEDIDO")->Column()), "");
    EXPECT_FALSE(lista->Q_ItemPedido->Active());
    EXPECT_FALSE(lista->B_Cancela->Enabled());
}

// The screen draws the focused row itself: white on dark blue, whether the grid has the focus or
// another control has it, in place of the grid's selection colours.
TEST_F(ListGrid, TheFocusedRowIsWhiteOnDarkBlueWithOrWithoutTheFocus)
{
    TcxGrid *g = lista->grd_Pedido;
    lista->Show();
    // A fixed size and a shown window are needed, because the checks below read pixels from the
    // painted grid.
    lista->SetBounds(0, 0, 1024, 680);
    Idle();
    QTableView *v = g->TCustomDBGrid::View();
    TColumn *nome = lista->view_Pedido->ColumnByFieldName("NOME_CLIENTE")->Column();
    // Takes the pixel three in from the cell's right edge at half height, close to the border to
    // hit the background and not a letter.
    const auto fundo = [&](int row) {
        const QRect r = v->visualRect(v->model()->index(g->ViewRowOf(row), nome->Index()));
        return QColor(v->viewport()->grab().toImage().pixel(r.right() - 3, r.center().y()));
    };
    const QColor marinho = ToQColor(RGBColor(10, 36, 106));
    // The current cell too (the company, first cell of the fixed part).
    TColumn *empresa = lista->view_Pedido->ColumnByFieldName("CODIGO_EMPRESA")->Column();
    // The fixed columns are painted by a table view of their own, so this looks for the visible
    // view that does not hide the company column. If there is none it returns an invalid colour,
    // which fails the comparison.
    const auto fundoEmpresa = [&](int row) {
        for (QTableView *t : g->Widget()->findChildren<QTableView *>()) {
            if (!t->isVisible() || t->isColumnHidden(empresa->Index()))
                continue;
            const QRect r = t->visualRect(t->model()->index(g->ViewRowOf(row), empresa->Index()));
            return QColor(t->viewport()->grab().toImage().pixel(r.left() + 3, r.center().y()));
        }
        return QColor();
    };
    ASSERT_EQ(g->FocusedRow(), 0);
    // The same checks run with the focus on the grid and then on the search box, since a table
    // view normally paints its selection differently in the two states.
    for (TWinControl *foco : std::initializer_list<TWinControl *>{g, lista->Word_Search}) {
        Focus(foco);
        Idle();
        SCOPED_TRACE(foco->Name().toStdString());
        EXPECT_EQ(fundo(0), marinho);
        EXPECT_EQ(fundoEmpresa(0), marinho);
        // The text colour is read from the model; a sampled pixel could fall between the letters.
        EXPECT_EQ(v->model()->index(g->ViewRowOf(0), nome->Index()).data(Qt::ForegroundRole).value<QColor>(),
                  ToQColor(clWhite));
        EXPECT_NE(fundo(1), marinho);
    }
    // Moves the dataset and not the grid: the dark row must follow the cursor, and the row it left
    // must lose the colour.
    lista->MainTable->Next();
    Idle();
    EXPECT_EQ(fundo(1), marinho);
    EXPECT_NE(fundo(0), marinho);
}

// Far down a long list the fixed and the scrolling parts show the same rows: the order found
// stands beside its own customer.
TEST_F(ListGrid, FixedPartsScrollWithTheRestToAnOrderFoundFarDown)
{
    // Adds orders 101 to 180. With the highest numbers first, order 1 becomes the last of 83 rows,
    // far outside the window.
    exec("insert into mirvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, situacao,"
         "   fechado, sequencial_regiao_venda, data_emissao)"
         " select 100 + n, 100 + n, 1, 100, 'A', 0, 7, trunc(sysdate()) from generate_series(1, 80) n");
    lista->Show();
    lista->SetBounds(0, 0, 1024, 680);
    Idle();
    abreLista();
    // Reads all pages first, because order 1 is not within the first one and Locate is meant to
    // find it among the rows held.
    lista->MainTable->FetchAll();
    ASSERT_TRUE(lista->MainTable->Locate("SEQUENCIAL_PEDIDO", 1));
    Idle();
    TcxGrid *g = lista->grd_Pedido;
    const int linha = g->ViewRowOf(g->FocusedRow());
    // One column from each part of the grid: the left fixed band, the scrolling middle and the
    // right fixed band.
    for (const char *campo : {"NUMERO_PEDIDO", "NOME_CLIENTE", "SELECIONA"}) {
        TColumn *c = lista->view_Pedido->ColumnByFieldName(campo)->Column();
        QTableView *v = nullptr;
        // Each part is a separate table view over the same columns, with the foreign ones hidden.
        // The view wanted is the visible one that shows this column.
        for (QTableView *t : g->Widget()->findChildren<QTableView *>())
            if (t->isVisible() && t->visualRect(t->model()->index(linha, c->Index())).isValid()
                && !t->isColumnHidden(c->Index()))
                v = t;
        ASSERT_TRUE(v) << campo;
        const QRect r = v->visualRect(v->model()->index(linha, c->Index()));
        // The centre of the cell must lie inside that view's visible area; a part that did not
        // scroll along would have the row far below it.
        EXPECT_TRUE(v->viewport()->rect().contains(r.center())) << campo << " at " << r.y();
    }
}

TEST_F(ListGrid, BandsKeepTheNumberAndTheMarkInView)
{
    TcxGrid *g = lista->grd_Pedido;
    // The bands in screen order. The two without a caption are the fixed ones at the ends, which
    // keep the order number and the mark in view.
    const std::vector<std::pair<QString, TBandFixedKind>> esperadas = {
        {"", fkLeft},        {"Pedido", fkNone},   {"Condições Comerciais", fkNone}, {"Cliente", fkNone},
        {"Faturamento", fkNone}, {"Criação", fkNone}, {"Alteração", fkNone},         {"Cancelamento", fkNone},
        {"", fkRight}};
    ASSERT_EQ(g->BandCount(), int(esperadas.size()));
    for (int i = 0; i < g->BandCount(); ++i) {
        EXPECT_EQ(g->Bands(i)->Caption(), esperadas[size_t(i)].first) << i;
        EXPECT_EQ(g->Bands(i)->FixedKind(), esperadas[size_t(i)].second) << i;
    }
    // Joins a band's field names so that one comparison checks both which columns it has and their
    // order.
    auto campos = [](TGridBand *b) {
        QStringList l;
        for (TColumn *c : b->Columns())
            l << c->FieldName();
        return l.join(',');
    };
    EXPECT_EQ(campos(g->Bands(0)), "CODIGO_EMPRESA,NUMERO_PEDIDO,SITUACAO_PED");
    EXPECT_EQ(campos(g->Bands(5)), "USUARIO_CRIACAO,DATA_CRIACAO");
    EXPECT_EQ(campos(g->Bands(8)), "SELECIONA");
    EXPECT_EQ(campos(g->Bands(3)), "TIPO_PESSOA,CGC_CLIENTE,CLIENTE_CEP,CLIENTE_CIDADE,UF,REGIAO_VENDA");
    const std::vector<TColumn *> mostradas = g->ShownColumns();
    // Guards front() and back(), which are undefined on an empty vector.
    ASSERT_GE(mostradas.size(), 4u);
    EXPECT_EQ(mostradas.front()->FieldName(), "CODIGO_EMPRESA");
    EXPECT_EQ(mostradas.back()->FieldName(), "SELECIONA");

    // Scrolled to the far right the number and the mark stay where they were.
    lista->SetBounds(0, 0, 1024, 680);
    Idle();
    // Taken before scrolling, as the position the fixed column must still have afterwards.
    const QRect numero = g->ColumnRect(lista->view_Pedido->ColumnByFieldName("NUMERO_PEDIDO")->Column());
    g->SetHorizontalScroll(5000);
    // Shows that the grid really moved; otherwise the unchanged rectangle on the next line would
    // prove nothing.
    EXPECT_GT(g->HorizontalScroll(), 0);
    EXPECT_EQ(g->ColumnRect(lista->view_Pedido->ColumnByFieldName("NUMERO_PEDIDO")->Column()), numero);
    EXPECT_FALSE(g->ColumnRect(lista->view_Pedido->ColumnByFieldName("SELECIONA")->Column()).isEmpty());
    EXPECT_TRUE(g->ColumnRect(lista->view_Pedido->ColumnByFieldName("DESCRICAO_CATEGORIA")->Column()).isEmpty())
        << "the first scrolling column went out of view";
    g->SetHorizontalScroll(0);
    SaveScreenshot(lista, QString::fromStdString(erptest::outputDir()), "order_list_bands");

    // Footer sums never cover each other: a column cut by its pane's edge keeps its figure to its
    // visible part; a whole column's figure has the room it needs. Checked at several scrolls.
    for (int rolagem : {0, 150, 400, 5000}) {
        // The two middle positions are likely to cut columns at a pane's edge, while 0 and 5000
        // are the two ends.
        SCOPED_TRACE(rolagem);
        g->SetHorizontalScroll(rolagem);
        std::vector<std::pair<TColumn *, QRect>> somas;
        for (TColumn *c : g->ShownColumns()) {
            const QRect area = g->FooterTextRect(c);
            // Columns without a sum, or scrolled out of view, have no text area to compare.
            if (g->FooterText(c).isEmpty() || area.isEmpty())
                continue;
            // A column counts as whole when its visible width equals its full width. Whole columns
            // must have room for the figure, cut ones must keep it within the visible part.
            const bool inteira = g->FullColumnRect(c).width() == g->ColumnRect(c).width();
            if (inteira) {
                // Six pixels of tolerance between the text area and the measured width of the
                // figure.
                EXPECT_GE(area.width() + 6, QFontMetrics(g->font()).horizontalAdvance(g->FooterText(c)))
                    << c->FieldName().toStdString();
            } else {
                EXPECT_TRUE(g->ColumnRect(c).contains(area)) << c->FieldName().toStdString();
            }
            // Each figure is compared with the ones already collected, so every pair is checked
            // once for each scroll position.
            for (const auto &[outra, rect] : somas)
                EXPECT_FALSE(rect.intersects(area))
                    << c->FieldName().toStdString() << " over " << outra->FieldName().toStdString();
            somas.emplace_back(c, area);
        }
    }
    g->SetHorizontalScroll(0);
}

// Each order's items are detail rows under it, read in one statement when first shown.
TEST_F(ListGrid, ItemsUnderEachOrderAndButtonsOfTheRow)
{
    TcxGrid *g = lista->grd_Pedido;
    TGridLevel *itens = lista->ItensPedido;
    // SetUp has already run a search, so a closed item query here shows that listing orders does
    // not read their items.
    EXPECT_FALSE(lista->Q_ItemPedido->Active()) << "a search reads no item";
    EXPECT_EQ(g->ViewRowCount(), 3);

    // The counter is set to zero right before the click, so it measures the expansion alone.
    database->ResetRoundTrips();
    lista->b_Expandir->Click();
    const long long leitura = database->RoundTrips();
    // The limit does not grow with the number of orders. A query for each order would still be
    // cheap with three of them, but not with a long list.
    EXPECT_LE(leitura, 4) << "the listed orders' items in a fixed number of statements";
    ASSERT_TRUE(lista->Q_ItemPedido->Active());
    const int l1 = linhaDe(1), l2 = linhaDe(2), l3 = linhaDe(3);
    // An ASSERT, because the rows are indexed below; order 2 has no items and must give an empty
    // list, not an error.
    ASSERT_EQ(itens->DetailRows(l1).size(), 2u);
    EXPECT_EQ(itens->DetailRows(l2).size(), 0u);
    ASSERT_EQ(itens->DetailRows(l3).size(), 1u);
    EXPECT_EQ(itens->FooterText(l1, 6), "50,00");
    // This column adds up quantidade_original: 3 + 1.5 = 4.5. The current quantities, 2 and 1.5,
    // would give 3.5.
    EXPECT_EQ(itens->FooterText(l1, 7), "4,500");
    EXPECT_EQ(itens->CellText(itens->DetailRows(l3)[0], 1), "PICANHA");
    // The unit stored as P is shown as a word.
    EXPECT_EQ(itens->CellText(itens->DetailRows(l1)[0], 4), "Peso");
    EXPECT_GT(g->ViewRowCount(), 3);
    const int linhaPedido1 = g->ViewRowOf(l1);
    // Expanded, an order's own row is followed by a header row and then by its items, all counted
    // as view rows.
    EXPECT_EQ(g->ViewRowKind(linhaPedido1 + 1), rkDetailHeader);
    EXPECT_EQ(g->ViewRowKind(linhaPedido1 + 2), rkDetail);

    // Collapsed and expanded again: nothing is read a second time.
    lista->b_Retrair->Click();
    EXPECT_EQ(g->ViewRowCount(), 3);
    // The items stay in memory after collapsing, so opening order 3 again must cost no statement
    // at all.
    database->ResetRoundTrips();
    g->UserToggleMaster(l3);
    EXPECT_EQ(database->RoundTrips(), 0);
    EXPECT_TRUE(itens->Expanded(l3));
    EXPECT_FALSE(itens->Expanded(l1));

    // A new search drops the items; one order opened by hand reads them again.
    abreLista();
    EXPECT_FALSE(lista->Q_ItemPedido->Active());
    EXPECT_EQ(g->ViewRowCount(), 3);
    // The row is looked up again, since positions from before the search need not hold.
    g->UserToggleMaster(linhaDe(1));
    EXPECT_TRUE(lista->Q_ItemPedido->Active());
    EXPECT_EQ(itens->DetailRows(linhaDe(1)).size(), 2u);
    lista->b_Expandir->Click();
    SaveScreenshot(lista, QString::fromStdString(erptest::outputDir()), "order_list_items");

    ASSERT_TRUE(lista->MainTable->Locate("SEQUENCIAL_PEDIDO", 1));
    // The handler is called by hand after moving the dataset, so the buttons are known to match
    // the order just located.
    lista->view_PedidoFocusedRecordChanged(g);
    EXPECT_TRUE(lista->B_Cancela->Enabled());
    ASSERT_TRUE(lista->MainTable->Locate("SEQUENCIAL_PEDIDO", 2));
    lista->view_PedidoFocusedRecordChanged(g);
    EXPECT_FALSE(lista->B_Cancela->Enabled()) << "cancelled";
    // A cancelled order closes the load list as well, not just a second cancellation.
    EXPECT_FALSE(lista->B_Carregamento->Enabled());
}

TEST_F(ListGrid, MarksStayInTheScreenAndChooseWhatPrints)
{
    QString sqlDialogo;
    std::string impressos;
    TQuery *pedidos = nullptr;
    // Stands in for the print dialog. The lambda keeps references to this test's local variables,
    // so the global must be emptied before the test returns, as its last line does.
    CriaDialogoImpressaoPedidos = [&] {
        auto *f = TComponent::Create<TForm>(&ui->app());
        pedidos = new TQuery(f);
        // The comment mark in the text is where the list puts its condition; the check on
        // sqlDialogo below looks for the EXISTS that replaces it.
        pedidos->SetSQLText("SELECT PEDIDO.SEQUENCIAL_PEDIDO FROM MIRVO_VEN.PEDIDO PEDIDO WHERE 1 = 1\n/*FILTRO*/");
        return TDialogoImpressaoPedidos{f, pedidos};
    };
    // Both values are read while the dialog is open, which is when its query would use the keys.
    ui->modals.Expect<TForm>([&](TForm &f) {
        sqlDialogo = pedidos->SQLText();
        impressos = chave2();
        f.SetModalResult(mrOk);
    });
    // Nothing is marked yet, so the order located here is the one expected to print.
    ASSERT_TRUE(lista->MainTable->Locate("SEQUENCIAL_PEDIDO", 3));
    fechaListagemDaGrade();
    lista->B_PrintClick(lista->B_Print);
    EXPECT_EQ(impressos, "3") << "no marks: the current order";
    EXPECT_NE(sqlDialogo.indexOf("EXISTS (SELECT 1 FROM MIRVO.CLAUSULA_IN WHERE CHAVE = 2"), -1);

    lista->b_SelecionarTodos->Click();
    lista->MainTable->Locate("SEQUENCIAL_PEDIDO", 2);
    // Everything was marked, so this toggle takes the mark off order 2 and leaves 1 and 3.
    lista->grd_Pedido->UserToggleCheck(lista->grd_Pedido->FocusedRow(),
                                       lista->view_Pedido->ColumnByFieldName("SELECIONA")->Column()->Index());
    Idle();
    // The flag must be off again once a mark has been handled.
    EXPECT_FALSE(lista->vSelecao);
    EXPECT_EQ(ui->messages.Count(), 0) << "the header checks stay out of a mark's post";
    ui->modals.Expect<TForm>([&](TForm &f) {
        impressos = chave2();
        f.SetModalResult(mrOk);
    });
    // The current row is the one unmarked order, so the result 1,3 cannot have come from the
    // cursor. Printing must also leave the cursor there.
    ASSERT_TRUE(lista->MainTable->Locate("SEQUENCIAL_PEDIDO", 2));
    fechaListagemDaGrade();
    lista->B_PrintClick(lista->B_Print);
    EXPECT_EQ(impressos, "1,3") << "the marked orders, whatever the current row";
    EXPECT_EQ(campo("SEQUENCIAL_PEDIDO")->AsInteger(), 2);

    // Inverting turns the marks on 1 and 3 into a single one on order 2.
    lista->b_InverterSelecao->Click();
    int marcados = 0;
    for (lista->MainTable->First(); !lista->MainTable->Eof(); lista->MainTable->Next())
        marcados += campo("SELECIONA")->AsInteger();
    EXPECT_EQ(marcados, 1);
    // The marks are written into the dataset's rows, yet they must not count as edits waiting to
    // be saved.
    EXPECT_FALSE(lista->MainTable->UpdatesPending()) << "marks are no changes of the orders";
    lista->b_DesmarcarTodos->Click();
    for (lista->MainTable->First(); !lista->MainTable->Eof(); lista->MainTable->Next())
        EXPECT_EQ(campo("SELECIONA")->AsInteger(), 0);
    CriaDialogoImpressaoPedidos = nullptr;
}

// A column filter of the grid narrows what the marks, print and the load list see to the rows
// the grid shows; the list itself keeps every order afterwards.
TEST_F(ListGrid, ColumnFilterLimitsMarksPrintAndLoadList)
{
    TColumn *situacao = lista->view_Pedido->ColumnByFieldName("SITUACAO_PED")->Column();
    // Order 3 is Faturado and order 2 Cancelado, so order 1, still incomplete, disappears from the
    // grid while staying in the dataset.
    situacao->SetFilterValues({"Faturado", "Cancelado"});
    ASSERT_EQ(lista->grd_Pedido->ShownRows().size(), 2u);

    lista->b_SelecionarTodos->Click();
    QStringList marcados;
    // Walks the dataset and not the grid, so a mark set by mistake on the hidden order 1 would
    // show up here.
    for (lista->MainTable->First(); !lista->MainTable->Eof(); lista->MainTable->Next())
        if (campo("SELECIONA")->AsInteger() == 1)
            marcados << campo("SEQUENCIAL_PEDIDO")->AsString();
    marcados.sort();
    EXPECT_EQ(marcados.join(','), "2,3") << "order 1 is filtered out of the grid";
    EXPECT_EQ(lista->MainTable->RecordCount(), 3) << "the dataset is whole again";

    std::string impressos;
    CriaDialogoImpressaoPedidos = [&] {
        auto *f = TComponent::Create<TForm>(&ui->app());
        // No query is handed over this time: the test looks at the keys written, not at a changed
        // statement.
        return TDialogoImpressaoPedidos{f, nullptr};
    };
    ui->modals.Expect<TForm>([&](TForm &f) {
        impressos = chave2();
        f.SetModalResult(mrOk);
    });
    fechaListagemDaGrade();
    lista->B_PrintClick(lista->B_Print);
    // Zero scripts left means that the dialog was really shown.
    EXPECT_EQ(ui->modals.PendingScripts(), 0);
    EXPECT_EQ(impressos, "2,3");
    CriaDialogoImpressaoPedidos = nullptr;

    exec("update mirvo_rh.funcionario set permite_gerar_rom_tela_pedido = '1' where username = 'ADMIN'");
    // With no marks left, the order handed to the load list can come from the column filter alone.
    lista->b_DesmarcarTodos->Click();
    // The filter now shows the incomplete status, which leaves order 1 as the one visible row.
    situacao->SetFilterValues({"Incompleto"});
    std::string listados;
    CriaTelaRomaneio = [&](bool) {
        auto *f = TComponent::Create<TForm>(&ui->app());
        return TTelaRomaneio{f, nullptr, nullptr, nullptr};
    };
    ui->modals.Expect<TForm>([&](TForm &f) {
        listados = chave2();
        f.SetModalResult(mrOk);
    });
    lista->B_Carregamento->Click();
    EXPECT_EQ(listados, "1");
    CriaTelaRomaneio = nullptr;
}

TEST_F(ListGrid, LoadListStart)
{
    bool criada = false;
    QString sqlRegiao, filtro;
    std::string listados;
    TQuery *regiao = nullptr;
    CriaTelaRomaneio = [&](bool ordem) {
        criada = true;
        // From this button the factory is called with false; the flag is checked inside because
        // the call happens during the click.
        EXPECT_FALSE(ordem);
        auto *f = TComponent::Create<TForm>(&ui->app());
        regiao = new TQuery(f);
        regiao->SetSQLText("SELECT 1 FROM MIRVO_VEN.PEDIDO PEDIDO WHERE 1 = 1\n/*FILTRO_PEDIDOS*/");
        // The last member points to a string here, and the list writes the filter letter through
        // it, which is read after the window closes.
        return TTelaRomaneio{f, regiao, nullptr, &filtro};
    };
    // The user has no permission yet, so the click must end in the message before any window is
    // created.
    lista->B_Carregamento->Click();
    EXPECT_FALSE(criada);
    EXPECT_EQ(ultimaMensagem(), "Atenção! Usuário sem permissão para gerar romaneio! Verifique!");

    exec("update mirvo_rh.funcionario set permite_gerar_rom_tela_pedido = '1' where username = 'ADMIN'");
    ui->modals.Expect<TForm>([&](TForm &f) {
        sqlRegiao = regiao->SQLText();
        listados = chave2();
        f.SetModalResult(mrOk);
    });
    // Inserted after the list was opened: order 4 must be missing from the keys, which follow what
    // the screen showed, and appear in the refresh after the window closes.
    exec("insert into mirvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, situacao, fechado,"
         " sequencial_regiao_venda, data_emissao) values (4, 4, 1, 'A', 0, 7, trunc(sysdate()))");
    lista->B_Carregamento->Click();
    EXPECT_TRUE(criada);
    EXPECT_EQ(listados, "1,2,3") << "the orders the list showed";
    EXPECT_EQ(filtro, "R");
    EXPECT_NE(sqlRegiao.indexOf("AND NUMERO = PEDIDO.SEQUENCIAL_PEDIDO"), -1);
    EXPECT_EQ(lista->MainTable->RecordCount(), 4) << "refreshed afterwards";
    // The flag must be down again after the window closes.
    EXPECT_FALSE(lista->ChamadaTelaDetalhe);

    // A column filter that leaves the grid without rows writes no order: the screen's queries
    // then keep their own choice of orders instead of finding none.
    lista->view_Pedido->ColumnByFieldName("SITUACAO_PED")->Column()->SetFilterValues({"Reprovado"});
    ASSERT_TRUE(lista->grd_Pedido->ShownRows().empty());
    // Enabled by hand so that the click reaches the handler even with no row in the grid.
    lista->B_Carregamento->SetEnabled(true);
    ui->modals.Expect<TForm>([&](TForm &f) {
        sqlRegiao = regiao->SQLText();
        listados = chave2();
        f.SetModalResult(mrOk);
    });
    lista->B_Carregamento->Click();
    EXPECT_EQ(ui->modals.PendingScripts(), 0);
    // The variable still held 1,2,3 from the first window, so an empty value shows that the script
    // ran and found no key.
    EXPECT_EQ(listados, "");
    // With no key written, a condition on CLAUSULA_IN would exclude every order, so it must not be
    // added.
    EXPECT_EQ(sqlRegiao.indexOf("CLAUSULA_IN"), -1) << sqlRegiao.toStdString();

    lista->B_Carregamento->SetEnabled(false);
    criada = false;
    // Calls the handler directly, as a menu or shortcut could; the handler has to check the
    // button's state itself.
    lista->B_CarregamentoClick(lista->B_Carregamento);
    EXPECT_FALSE(criada) << "a disabled button does nothing";
    CriaTelaRomaneio = nullptr;
}

// A long list shows its first screenful at once with the footers of every listed order; what
// stands on every order (marks, the load list's keys, sorting by a title, export, finding the
// order again after the editor) reads the rest first, and scrolling reads on.
TEST_F(ListGrid, ALongListComesAScreenfulFirstAndActionsStandOnEveryOrder)
{
    // Orders 101 to 250, each with one item of quantity n at price 2 and a discount of 0.25. With
    // the three from SetUp that makes 153, more than two pages of 60.
    exec("insert into mirvo_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente, situacao,"
         "   fechado, sequencial_regiao_venda, data_emissao, desconto_especial)"
         " select 100 + n, 100 + n, 1, 100, 'A', 1, 7, trunc(sysdate()), 0.25 from generate_series(1, 150) n;"
         " insert into mirvo_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,"
         "   quantidade, tipo_unidade_medida, valor_unitario)"
         " select 1000 + n, 100 + n, 1, n, 'P', 2 from generate_series(1, 150) n;"
         " update mirvo_rh.funcionario set permite_gerar_rom_tela_pedido = '1' where username = 'ADMIN'");
    TcxGrid *g = lista->grd_Pedido;
    auto rodape = [&](const char *campo) {
        return g->FooterText(lista->view_Pedido->ColumnByFieldName(campo)->Column()).toStdString();
    };
    // Brings the list back to its first page before each action. The two ASSERTs are the
    // precondition: if all rows were already read, the action would prove nothing.
    auto reabre = [&] {
        abreLista();
        ASSERT_EQ(lista->MainTable->RecordCount(), 60);
        ASSERT_TRUE(lista->MainTable->CanFetchMore());
    };
    reabre();
    lista->Show();
    Idle();
    SaveScreenshot(lista, QString::fromStdString(erptest::outputDir()), QStringLiteral("lista_pedidos_primeira_pagina"));
    // Just 60 rows are held at this point, so the figure cannot be a count of the rows in memory.
    EXPECT_EQ(rodape("NUMERO_PEDIDO"), "153 Pedidos");
    EXPECT_EQ(rodape("VALOR_TOTAL_GRID"), "22.740,00") << "90 of the three orders and 2 x 1..150 x 2";
    // The added quantities 1 to 150 sum to 11,325, plus the 7.5 of the first three orders. The
    // discounts are 150 x 0.25 + 1.5 = 39.
    EXPECT_EQ(rodape("PESO"), "11.332,500");
    EXPECT_EQ(rodape("TOTAL_DESCONTOS"), "39,00");
    // Read whole, the footers are the grid's own sums: the same figures.
    lista->MainTable->FetchAll();
    EXPECT_EQ(rodape("NUMERO_PEDIDO"), "153 Pedidos");
    EXPECT_EQ(rodape("VALOR_TOTAL_GRID"), "22.740,00");

    reabre();
    lista->b_SelecionarTodos->Click();
    int marcados = 0;
    // Reads the values by row number, so the cursor stays where it is and the loop itself does not
    // fetch further rows by moving.
    for (int r = 0; r < lista->MainTable->RecordCount(); ++r)
        marcados += lista->MainTable->ValueAt(r, campo("SELECIONA")).toInt();
    EXPECT_EQ(marcados, 153);

    reabre();
    std::string listados;
    CriaTelaRomaneio = [&](bool) {
        auto *f = TComponent::Create<TForm>(&ui->app());
        return TTelaRomaneio{f, nullptr, nullptr, nullptr};
    };
    ui->modals.Expect<TForm>([&](TForm &f) {
        // Counts the keys instead of listing them, as 153 numbers would be unreadable in a
        // failure.
        listados = scalar("select count(*) from mirvo.clausula_in where chave = 2");
        f.SetModalResult(mrOk);
    });
    lista->B_Carregamento->Click();
    CriaTelaRomaneio = nullptr;
    EXPECT_EQ(listados, "153");

    reabre();
    TColumn *cliente = lista->view_Pedido->ColumnByFieldName("NUMERO_PEDIDO")->Column();
    // Order 1 is the last of the list and not on the first page, so a sort of just the rows held
    // would put another number on top.
    g->SortBy(cliente, soAscending);
    EXPECT_EQ(lista->MainTable->RecordCount(), 153);
    EXPECT_EQ(cliente->DisplayText(g->ShownRows().front()), "1") << "the smallest number of all, not of the page";
    // Removed so that the next reopening starts from the list's own order.
    g->ClearSorting();

    reabre();
    const QString arquivo = QString::fromStdString(erptest::outputDir()) + "/lista_pedidos_longa.xlsx";
    QFile::remove(arquivo);
    ui->files.Answer(arquivo);
    lista->btnExportaExcel->Click();
    EXPECT_EQ(lista->MainTable->RecordCount(), 153) << "every order exported";
    EXPECT_EQ(ultimaMensagem(), "Exportação do grid concluída.");

    // The editor closed on an order far down finds it again.
    reabre();
    // With the highest numbers first, order 101 is row 150, well past the 60 rows held, so the
    // search for it must read on.
    lista->AtualizaLocalizando(101);
    EXPECT_EQ(campo("SEQUENCIAL_PEDIDO")->AsInteger(), 101);

    // Scrolling to the end of the rows read reads the next page.
    reabre();
    lista->Show();
    Idle();
    // Puts the last row held at the top, which is as far as a user can scroll before more rows are
    // needed.
    g->SetTopRowIndex(g->ViewRowCount() - 1);
    EXPECT_GT(lista->MainTable->RecordCount(), 60);
}

// Customer address columns and the creation date with its time.
TEST_F(ListGrid, AddressColumnsAndCreationDate)
{
    exec("update mirvo_ven.pedido set data_criacao = '2026-03-04 09:05:00' where sequencial_pedido = 1;"
         " update mirvo_fin.cliente set cidade = 'SAO PAULO' where codigo_cliente = 100");
    // The list was opened in SetUp with the old values, so it has to run again after the update.
    abreLista();
    lista->MainTable->FetchAll();
    ASSERT_TRUE(lista->MainTable->Locate("SEQUENCIAL_PEDIDO", 1));
    const int r = linhaDe(1);
    ASSERT_GE(r, 0);
    auto texto = [&](const char *campo) {
        // Returns the text as the grid shows it, which may differ from the field's value; the
        // postal code is therefore checked both ways.
        return lista->view_Pedido->ColumnByFieldName(campo)->Column()->DisplayText(r);
    };
    EXPECT_EQ(campo("CLIENTE_CEP")->AsString(), "01001000");
    // The leading zero must survive, so the code is handled as text and not as a number.
    EXPECT_EQ(texto("CLIENTE_CEP"), "01001000");
    EXPECT_EQ(texto("CLIENTE_CIDADE"), "SAO PAULO");
    // Stored with seconds, shown as day, month and year with hours and minutes.
    EXPECT_EQ(texto("DATA_CRIACAO"), "04/03/2026 09:05");
    EXPECT_GE(lista->view_Pedido->ColumnByFieldName("SITUACAO_PED")->Width(), 95);
}

// The buttons of screens that other units register say so while none is registered; a
// registered one gets what it needs.
TEST_F(ListGrid, ButtonsOfScreensNotRegisteredSaySo)
{
    lista->Show();
    Idle();
    EXPECT_TRUE(lista->B_Pesquisa_Principal->Visible());
    EXPECT_EQ(lista->B_Pesquisa_Principal->Caption(), "Est&oque");
    // The same function is offered by a button and a menu item, and both are tried in the table
    // below.
    TMenuItem *estoque = dynamic_cast<TMenuItem *>(lista->FindComponent("Estoque1"));
    ASSERT_NE(estoque, nullptr);
    EXPECT_EQ(estoque->Caption(), "Estoque");
    // Without this permission the load list button stops earlier with another message, as
    // LoadListStart shows.
    exec("update mirvo_rh.funcionario set permite_gerar_rom_tela_pedido = '1' where username = 'ADMIN'");
    // The order is closed and the list reopened, so that the actions below work on a closed order
    // and not an incomplete one.
    exec("update mirvo_ven.pedido set fechado = 1 where sequencial_pedido = 1");
    abreLista();
    lista->MainTable->FetchAll();
    ASSERT_TRUE(lista->MainTable->Locate("SEQUENCIAL_PEDIDO", 1));
    struct Caso {
        const char *nome;
        std::function<void()> clica;
        QString mensagem;
    };
    // Each row presses one control and gives the whole message. The lambdas refer to the local
    // variable estoque and to the fixture, so they must run within this test.
    const Caso casos[] = {
        {"stock", [&] { Click(lista->B_Pesquisa_Principal); }, "A consulta de saldo de estoque ainda não está disponível."},
        {"stock menu", [&] { estoque->Click(); }, "A consulta de saldo de estoque ainda não está disponível."},
        {"load list", [&] { lista->B_Carregamento->Click(); }, "A geração de romaneio ainda não está disponível."},
        {"print",
         [&] {
             fechaListagemDaGrade();
             lista->B_PrintClick(lista->B_Print);
         },
         "A impressão de pedidos ainda não está disponível."},
        {"move", [&] { lista->B_MoverPedidoClick(lista->B_MoverPedido); }, "A movimentação de pedidos ainda não está disponível."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Cleared for each case, so the last message cannot be one left by the case before.
        ui->messages.Clear();
        c.clica();
        ASSERT_GT(ui->messages.Count(), 0);
        EXPECT_EQ(ui->messages.Last().Text, c.mensagem);
        EXPECT_EQ(ui->messages.Last().Type, mtInformation);
    }

    // Registered, the stock screen is shown modally and released.
    bool mostrada = false;
    // The factory receives the list itself, which becomes the owner of the window created here.
    CriaConsultaSaldo = [&](TF_DigitacaoPedido *l) {
        EXPECT_EQ(l, lista);
        return TComponent::Create<TForm>(l);
    };
    ui->modals.Expect<TForm>([&](TForm &f) {
        mostrada = true;
        f.SetModalResult(mrOk);
    });
    Click(lista->B_Pesquisa_Principal);
    EXPECT_TRUE(mostrada);
    // Emptied because the global outlives this test, and the cases above depend on it being unset.
    CriaConsultaSaldo = nullptr;
}

} // namespace

// With every button shown the tool bar wraps into a second row at the list's designed width:
// each caption whole inside the bar, the bar's panel grown above the filters, back to one row
// when the window is wide enough.
TEST_F(ListGrid, ToolBarShowsEveryCaptionWhole)
{
    // This button is made visible by hand to get the widest set of buttons, which is what forces
    // the second row.
    lista->B_Carregamento->SetVisible(true);
    lista->Show();
    lista->SetWidth(1024);
    TToolBar *bar = lista->ToolBar1;
    // Returns the name of the first visible button that is cut, or an empty string when all fit,
    // so a failed comparison prints the culprit.
    auto todosInteiros = [&] {
        for (int i = 0; i < bar->ButtonCount(); ++i) {
            TControl *b = bar->Buttons(i);
            if (!b->Visible())
                continue;
            const QRect r = b->Widget()->geometry();
            QString texto = b->Caption();
            // The ampersand marks the shortcut letter and is not drawn, so it must not count in
            // the width.
            texto.remove(QLatin1Char('&'));
            // Three ways to be cut: past the right edge, past the bottom edge, or narrower than
            // its own caption.
            if (r.right() >= bar->Width() || r.bottom() >= bar->Height() ||
                r.width() < b->Widget()->fontMetrics().horizontalAdvance(texto))
                return b->Name().toStdString();
        }
        return std::string();
    };
    EXPECT_EQ(bar->RowCount(), 2);
    EXPECT_EQ(todosInteiros(), "");
    // 32 is the panel's height with one row, as the last checks confirm; the second row adds the
    // height of one button.
    EXPECT_EQ(lista->Panel_ToolBar->Height(), 32 + bar->ButtonHeight());
    // The combo's position is converted to the list's coordinates, since it may sit in another
    // panel. The taller tool bar must end at or above it.
    EXPECT_LE(lista->Panel_ToolBar->Top() + lista->Panel_ToolBar->Height(),
              lista->ComboEmpresa->Widget()->mapTo(lista->Widget(), QPoint(0, 0)).y());
    SaveScreenshot(lista, QString::fromStdString(erptest::outputDir()), "order_list_toolbar");

    // Widening must undo the wrap, so the height is checked in both directions on the same window.
    lista->SetWidth(2400);
    EXPECT_EQ(bar->RowCount(), 1);
    EXPECT_EQ(lista->Panel_ToolBar->Height(), 32);
    EXPECT_EQ(todosInteiros(), "");
}
