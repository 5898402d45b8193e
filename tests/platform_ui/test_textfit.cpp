// A value is never shown cut: where a number, date or time has less room than it needs it shows
// "###", and other text ends in "…". The rule itself, then each place that shows values: grid
// cells (a pane's edge and a fixed band hide part of a column), footers, the vertical grid and labels of fixed width.
#include "form_fixture.h"

#include <core/core.h>
#include <db/db.h>
#include <ui/testing.h>
#include <ui/textfit.h>
#include <ui/ui.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QTableView>
#include <QTreeView>

using namespace ui::testing;

namespace {

const QChar Reticencias(0x2026);

TEST(FitText, WholeMarkedOrEndedWithAnEllipsis)
{
    EnsureQApplication();
    const QFontMetrics fm(QApplication::font());
    const QString peso = QStringLiteral("8.670,000");
    const QString nome = QStringLiteral("REGIAO CENTRO-OESTE");
    const int larguraPeso = fm.horizontalAdvance(peso);
    const int marcas = fm.horizontalAdvance(QStringLiteral("###"));
    struct Caso {
        const char *nome;
        QString texto;
        int largura;
        bool figura;
        QString esperado;   // null: text ending in "…" no wider than the room
    };
    const std::vector<Caso> casos = {
        {"figure that fits", peso, larguraPeso, true, peso},
        {"figure one pixel short", peso, larguraPeso - 1, true, QStringLiteral("###")},
        {"figure in half its width", peso, larguraPeso / 2, true, QStringLiteral("###")},
        {"negative figure short", QStringLiteral("-1.234,56"), fm.horizontalAdvance(QStringLiteral("-1.234,5")), true,
         QStringLiteral("###")},
        {"room for fewer marks", peso, marcas - 1, true, QStringLiteral("##")},
        {"no room at all", peso, 0, true, QString("")},
        {"text that fits", nome, fm.horizontalAdvance(nome), false, nome},
        {"text short", nome, fm.horizontalAdvance(nome) / 2, false, QString()},
        {"empty", QString(), 0, true, QString("")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const QString mostrado = FitText(c.texto, fm, c.largura, c.figura);
        if (c.esperado.isNull()) {
            EXPECT_TRUE(mostrado.endsWith(Reticencias)) << mostrado.toStdString();
            EXPECT_TRUE(c.texto.startsWith(mostrado.chopped(1))) << mostrado.toStdString();
            EXPECT_LE(fm.horizontalAdvance(mostrado), c.largura);
        } else {
            EXPECT_EQ(mostrado, c.esperado);
        }
        EXPECT_EQ(IsFitMark(mostrado), mostrado != c.texto && !mostrado.isEmpty());
    }
}

// A banded grid: a fixed band at the left, scrolling weights and names, a fixed mark at the
// right, with a footer sum under the weight.
class FitInGridTest : public FormOverQueryTest {
protected:
    void SetUp() override
    {
        FormOverQueryTest::SetUp();
        superExec(
            "create table public.t_peso (id numeric(4) primary key, nome varchar(40), peso numeric(15,3),"
            " total numeric(15,3), data timestamp(0), marca numeric(1));"
            " grant all on public.t_peso to public;"
            " insert into public.t_peso values (1, 'SUPERMERCADO CENTRO-OESTE LTDA', 8670, 300, '2026-12-18', 0),"
            " (2, 'ACOUGUE', 300, 8670, '2026-12-19', 1)");
        CriaFormComConsulta(QStringLiteral("Pesos"), 470, 240,
                            QStringLiteral("select id, nome, peso, total, data, marca from t_peso order by id"));
        source = new TDataSource(form);
        source->SetDataSet(query);
        grid = new TcxGrid(form, form);
        grid->SetAlign(alClient);
        view = new TcxGridDBBandedTableView(form, grid);
        view->SetDataSource(source);
        TGridBand *fixa = view->CreateBand(QString(), fkLeft);
        TGridBand *meio = view->CreateBand(QStringLiteral("Pedido"));
        TGridBand *direita = view->CreateBand(QString(), fkRight);
        id = view->CreateColumn(QStringLiteral("colId"), QStringLiteral("ID"), QStringLiteral("Nº"), 40, fixa)->Column();
        data = view->CreateColumn(QStringLiteral("colData"), QStringLiteral("DATA"), QStringLiteral("Data"), 40, fixa)->Column();
        nome = view->CreateColumn(QStringLiteral("colNome"), QStringLiteral("NOME"), QStringLiteral("Cliente"), 150, meio)->Column();
        peso = view->CreateColumn(QStringLiteral("colPeso"), QStringLiteral("PESO"), QStringLiteral("Peso"), 110, meio)->Column();
        total = view->CreateColumn(QStringLiteral("colTotal"), QStringLiteral("TOTAL"), QStringLiteral("Peso Total"), 110, meio)->Column();
        marca = view->CreateColumn(QStringLiteral("colMarca"), QStringLiteral("MARCA"), QStringLiteral("Imprime"), 60, direita)->Column();
        marca->SetCheckBox(true);
        for (TColumn *c : {peso, total})
            c->SetDisplayFormat(QStringLiteral(",0.000"));
        data->SetDisplayFormat(QStringLiteral("dd/mm/yyyy"));
        view->SetFooter(true);
        view->AddFooterSummary(view->ColumnByFieldName(QStringLiteral("TOTAL")), skSum, QStringLiteral(",0.000"));
        // A record of values in a vertical grid and in labels.
        vgrid = new TcxDBVerticalGrid(form, form);
        vgrid->SetAlign(alBottom);
        vgrid->SetHeight(120);
        vgrid->SetDataSource(source);
        vgrid->SetRowHeaderWidth(120);
        vPeso = vgrid->AddRow(QStringLiteral("PESO"), QStringLiteral("Peso"), veNumber);
        vPeso->SetDisplayFormat(QStringLiteral(",0.000"));
        vNome = vgrid->AddRow(QStringLiteral("NOME"), QStringLiteral("Cliente"), veText);
        vData = vgrid->AddRow(QStringLiteral("DATA"), QStringLiteral("Data"), veDate);

        rotuloPeso = new TDBText(form, form);
        rotuloPeso->SetDataSource(source);
        rotuloPeso->SetDataField(QStringLiteral("PESO"));
        rotuloPeso->SetAutoSize(false);
        rotuloPeso->SetBounds(0, 0, 30, 17);
        rotuloNome = new TDBText(form, form);
        rotuloNome->SetDataSource(source);
        rotuloNome->SetDataField(QStringLiteral("NOME"));
        rotuloNome->SetAutoSize(false);
        rotuloNome->SetBounds(0, 20, 60, 17);
        solto = new TLabel(form, form);
        solto->SetCaption(QStringLiteral("REGIAO CENTRO-OESTE"));   // sizes itself to its caption
        debito = new TLabel(form, form);
        debito->SetAutoSize(false);
        debito->SetFigure(true);
        debito->SetBounds(0, 40, 40, 17);
        debito->SetCaption(QStringLiteral("-1.234,56"));
        query->Open();
        form->Show();
        Idle();
    }
    // The text a cell of a row shows, and its display text.
    QString mostra(int row, TColumn *c) { return grid->ShownCellText(grid->ViewRowOf(row), c); }
    QString inteiro(int row, TColumn *c) { return c->DisplayText(row); }

    TDataSource *source = nullptr;
    TcxGrid *grid = nullptr;
    TcxGridDBBandedTableView *view = nullptr;
    TColumn *id, *data, *nome, *peso, *total, *marca;
    TcxDBVerticalGrid *vgrid = nullptr;
    TVerticalGridRow *vPeso, *vNome, *vData;
    TDBText *rotuloPeso, *rotuloNome;
    TLabel *solto, *debito;
};

TEST_F(FitInGridTest, CellsShowWholeOrMarkedInTheirPartInView)
{
    ASSERT_EQ(inteiro(0, total), QStringLiteral("300,000"));
    ASSERT_EQ(inteiro(1, total), QStringLiteral("8.670,000"));
    // The last scrolling column partly in view: 40 pixels of it.
    form->resize(form->width() + 40 - grid->ColumnRect(total).width(), form->height());
    Idle();
    ASSERT_EQ(grid->ColumnRect(total).width(), 40);
    ASSERT_LT(grid->ColumnRect(total).width(), grid->FullColumnRect(total).width()) << "and cut by the pane's edge";
    struct Caso {
        const char *nome;
        int row;
        TColumn *coluna;
        QString esperado;   // null: the display text with "…" in place of its end
    };
    const std::vector<Caso> casos = {
        {"number in a fixed band, whole", 0, id, QStringLiteral("1")},
        {"date too narrow in a fixed band", 0, data, QStringLiteral("###")},
        {"long name in its column", 0, nome, QString()},
        {"short name", 1, nome, QStringLiteral("ACOUGUE")},
        {"weight wholly in view", 1, peso, QStringLiteral("300,000")},
        {"weight cut by the pane's edge", 0, total, QStringLiteral("###")},
        {"greater weight cut by the pane's edge", 1, total, QStringLiteral("###")},
        {"check box cell", 0, marca, QString("")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const QString mostrado = mostra(c.row, c.coluna);
        if (c.esperado.isNull()) {
            EXPECT_TRUE(mostrado.endsWith(Reticencias)) << mostrado.toStdString();
            EXPECT_TRUE(inteiro(c.row, c.coluna).startsWith(mostrado.chopped(1))) << mostrado.toStdString();
        } else {
            EXPECT_EQ(mostrado, c.esperado);
        }
    }
    // The footer sum under the cut column is marked too, never "8.970,0".
    EXPECT_EQ(grid->FooterText(total), QStringLiteral("8.970,000"));
    EXPECT_EQ(grid->ShownFooterText(total), QStringLiteral("###"));

    // Scrolled to the far right the weight is whole, its sum too; the name went out of view.
    grid->SetHorizontalScroll(5000);
    Idle();
    EXPECT_EQ(mostra(1, total), QStringLiteral("8.670,000"));
    EXPECT_EQ(grid->ShownFooterText(total), QStringLiteral("8.970,000"));
    EXPECT_EQ(mostra(0, data), QStringLiteral("###")) << "the fixed band does not scroll";
    grid->SetHorizontalScroll(0);
    // Wider, everything fits: the same cells show whole.
    form->resize(1000, 240);
    data->SetWidth(90);
    nome->SetWidth(320);
    Idle();
    for (TColumn *c : {data, nome, peso, total})
        for (int row : {0, 1})
            EXPECT_EQ(mostra(row, c), inteiro(row, c)) << c->FieldName().toStdString();
    EXPECT_EQ(grid->ShownFooterText(total), QStringLiteral("8.970,000"));
}

TEST_F(FitInGridTest, VerticalGridAndLabelsOfFixedWidth)
{
    query->First();
    Idle();

    // The value column is wide enough: the figures show whole.
    EXPECT_EQ(vgrid->ShownValueText(vPeso), QStringLiteral("8.670,000"));
    EXPECT_EQ(vgrid->ShownValueText(vData), QStringLiteral("18/12/2026"));
    const QFontMetrics fm(vgrid->View()->font());
    EXPECT_EQ(vgrid->ShownValueText(vPeso, fm, 40), QStringLiteral("###"));
    EXPECT_EQ(vgrid->ShownValueText(vData, fm, 40), QStringLiteral("###"));
    EXPECT_TRUE(vgrid->ShownValueText(vNome, fm, 60).endsWith(Reticencias));

    EXPECT_EQ(rotuloPeso->ShownText(), QStringLiteral("###"));
    EXPECT_EQ(rotuloPeso->Caption(), QStringLiteral("8670")) << "the caption keeps the value";
    EXPECT_TRUE(rotuloNome->ShownText().endsWith(Reticencias)) << rotuloNome->ShownText().toStdString();
    EXPECT_EQ(solto->ShownText(), QStringLiteral("REGIAO CENTRO-OESTE"));
    EXPECT_EQ(debito->ShownText(), QStringLiteral("###"));
    // Given the room, each shows its whole value again.
    rotuloPeso->SetWidth(200);
    rotuloNome->SetWidth(400);
    debito->SetWidth(200);
    EXPECT_EQ(rotuloPeso->ShownText(), QStringLiteral("8670"));
    EXPECT_EQ(rotuloNome->ShownText(), QStringLiteral("SUPERMERCADO CENTRO-OESTE LTDA"));
    EXPECT_EQ(debito->ShownText(), QStringLiteral("-1.234,56"));
    // The next record's shorter name fits the narrow label.
    rotuloNome->SetWidth(80);
    query->Next();
    EXPECT_EQ(rotuloNome->ShownText(), QStringLiteral("ACOUGUE"));
}

}  // namespace
