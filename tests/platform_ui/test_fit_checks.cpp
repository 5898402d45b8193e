// The checks the screen tests use to read a screen as a clerk does (tests/support): each finds
// the fault it is there for on a small form, and passes the same form laid out well.
#include "form_fixture.h"
#include "support/erp_test_form.h"
#include "support/erp_test_grid.h"

#include <core/core.h>
#include <db/db.h>
#include <ui/testing.h>
#include <ui/ui.h>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>

using namespace ui::testing;

namespace {

// The failures a check reports, without failing this test.
QStringList Falhas(const std::function<void()> &check)
{
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        // Runs while the fake reporter is installed. The closing brace destroys it and puts the
        // real one back, so expectations made after this call count against the test again.
        // Failures raised on another thread are not captured.
        check();
    }
    QStringList out;
    for (int i = 0; i < results.size(); ++i)
        out << QString::fromStdString(results.GetTestPartResult(i).message());
    return out;
}

// True as soon as one message contains the text, case included, so a test can name a fragment
// instead of the whole wording. An empty list gives false.
bool Contem(const QStringList &falhas, const QString &texto)
{
    for (const QString &f : falhas)
        if (f.contains(texto))
            return true;
    return false;
}

// Starts from a form that already has faults, chiefly a fixed band too wide for the window. Each
// test adds its own faults, checks that they are reported, then repairs the layout and expects no
// report.
class FitChecksTest : public FormOverQueryTest {
protected:
    void SetUp() override
    {
        FormOverQueryTest::SetUp();
        // The grant lets a role other than the creating one read the table. The single row carries
        // a 19-character region name, too long for the 60 pixel field set up below.
        superExec("create table public.t_pedido (numero numeric(8), emissao timestamp(0), regiao varchar(40),"
                  " peso numeric(15,3), valor numeric(15,2)); grant all on public.t_pedido to public;"
                  " insert into public.t_pedido values (600001, '2026-12-18', 'REGIAO CENTRO-OESTE', 8670, 7600)");
        CriaFormComConsulta(QStringLiteral("Pedido"), 420, 200,
                            QStringLiteral("select numero, emissao, regiao, peso, valor from t_pedido"));
        source = new TDataSource(form);
        source->SetDataSet(query);
        auto *painel = new TPanel(form, form);
        painel->SetName(QStringLiteral("painel"));
        painel->SetAlign(alTop);
        painel->SetHeight(60);
        rotulo = new TLabel(form, painel);
        rotulo->SetName(QStringLiteral("lblEmissao"));
        rotulo->SetCaption(QStringLiteral("Emissão:"));
        rotulo->SetLeft(4);
        rotulo->SetTop(4);
        emissao = new TDBText(form, painel);
        emissao->SetName(QStringLiteral("DATA_EMISSAO"));
        emissao->SetDataSource(source);
        emissao->SetDataField(QStringLiteral("EMISSAO"));
        // With automatic sizing off the field keeps the width a test gives it, so a date can be
        // made too narrow on purpose.
        emissao->SetAutoSize(false);
        regiao = new TDBText(form, painel);
        regiao->SetName(QStringLiteral("REGIAO"));
        regiao->SetDataSource(source);
        regiao->SetDataField(QStringLiteral("REGIAO"));
        regiao->SetAutoSize(false);
        // Stays 60 wide in both layouts, as dispoeBem() leaves it alone; the form check has to
        // accept a shortened name even in the good layout.
        regiao->SetBounds(4, 24, 60, 17);
        caixa = new TCheckBox(form, painel);
        caixa->SetName(QStringLiteral("ckbSubmeter"));
        caixa->SetCaption(QStringLiteral("Submeter Aprovação"));
        caixa->SetTop(24);
        caixa->SetLeft(200);
        // A fixed band wider than the window: what it cuts cannot be scrolled into view.
        grid = new TcxGrid(form, form);
        grid->SetName(QStringLiteral("grdBandas"));
        grid->SetAlign(alClient);
        auto *view = new TcxGridDBBandedTableView(form, grid);
        view->SetDataSource(source);
        TGridBand *fixa = view->CreateBand(QString(), fkLeft);
        TGridBand *resto = view->CreateBand(QStringLiteral("Valores"));
        view->CreateColumn(QStringLiteral("colNumero"), QStringLiteral("NUMERO"), QStringLiteral("Pedido"), 80, fixa);
        // The fixed band adds up to 80 + 400 = 480, more than the 420 given for the form, so the
        // end of this column is out of reach.
        view->CreateColumn(QStringLiteral("colRegiao"), QStringLiteral("REGIAO"), QStringLiteral("Região"), 400, fixa);
        view->CreateColumn(QStringLiteral("colPeso"), QStringLiteral("PESO"), QStringLiteral("Peso"), 90, resto)
            ->Column()->SetDisplayFormat(QStringLiteral(",0.000"));
        view->CreateColumn(QStringLiteral("colValor"), QStringLiteral("VALOR"), QStringLiteral("Valor"), 90, resto)
            ->Column()->SetDisplayFormat(QStringLiteral(",0.00"));
        query->Open();
        form->Show();
        // Lets pending events run, so that the tests measure a form whose layout has settled.
        Idle();
    }
    // The well laid out form: a gap after the label, room for the date and the caption.
    void dispoeBem()
    {
        emissao->SetBounds(rotulo->Left() + rotulo->Width() + 6, 4, 90, 17);
        // Qt's size hint covers the box and its caption in the current font, so the width holds
        // whatever font the test machine has.
        caixa->SetWidth(caixa->Widget()->sizeHint().width());
        form->resize(560, 200);
        Idle();
    }

    TDataSource *source = nullptr;
    TLabel *rotulo = nullptr;
    TDBText *emissao = nullptr, *regiao = nullptr;
    TCheckBox *caixa = nullptr;
    TcxGrid *grid = nullptr;
};

TEST_F(FitChecksTest, FormCheckFindsTouchingCutAndOutsideControls)
{
    // The date right behind its label, too narrow; the caption cut; a box below the window.
    emissao->SetBounds(rotulo->Left() + rotulo->Width() + 1, 4, 40, 17);
    caixa->SetWidth(60);
    auto *fora = new TEdit(form, form);
    fora->SetName(QStringLiteral("edtFora"));
    // Top 190 plus height 24 ends at 214, past a form 200 high.
    fora->SetBounds(10, 190, 80, 24);
    // A Qt child added to a parent that is already visible starts hidden, so it needs its own
    // show.
    fora->show();
    Idle();
    const QStringList falhas = Falhas([&] { erptest::ExpectControlsFit(form); });
    EXPECT_TRUE(Contem(falhas, "lblEmissao \"Emissão:\"")) << falhas.join('\n').toStdString();
    EXPECT_TRUE(Contem(falhas, "touches painel/DATA_EMISSAO")) << falhas.join('\n').toStdString();
    EXPECT_TRUE(Contem(falhas, "DATA_EMISSAO shows its caption cut")) << "a date shows \"###\"";
    EXPECT_TRUE(Contem(falhas, "ckbSubmeter cuts \"Submeter Aprovação\""));
    EXPECT_TRUE(Contem(falhas, "edtFora")) << "it ends below the window";
    EXPECT_FALSE(Contem(falhas, "REGIAO")) << "a name may end in \"…\" in its own space";

    // dispoeBem() does not move this box, so it has to go before the clean run or it would still
    // be reported.
    fora->Free();
    dispoeBem();
    // Joining the messages into one string makes a mismatch print the failures themselves.
    EXPECT_EQ(Falhas([&] { erptest::ExpectControlsFit(form); }).join(QLatin1Char('\n')).toStdString(), "");
}

TEST_F(FitChecksTest, GridCheckFindsColumnsThatCannotBeReached)
{
    QStringList falhas = Falhas([&] { erptest::ExpectCellsFit(grid, 1); });
    EXPECT_TRUE(Contem(falhas, "grdBandas.REGIAO cannot be scrolled into view")) << falhas.join('\n').toStdString();
    // At this size the value columns begin after the 480 wide fixed band, beyond the right edge.
    falhas = Falhas([&] { erptest::ExpectColumnsInView(grid, {"PESO", "VALOR"}); });
    EXPECT_TRUE(Contem(falhas, "grdBandas.PESO not wholly in view")) << falhas.join('\n').toStdString();

    // A narrower fixed band: the name is whole, the values scroll into view, and with room
    // they are wholly in view.
    grid->ColumnByFieldName(QStringLiteral("REGIAO"))->SetWidth(170);
    // The fixed band is now 80 + 170 = 250, leaving at most 170 of 420 for 180 of values: not both
    // at once, but each can be scrolled to.
    Idle();
    EXPECT_EQ(Falhas([&] { erptest::ExpectCellsFit(grid, 1); }).join(QLatin1Char('\n')).toStdString(), "");
    // At 560 wide about 310 remain beside the fixed band, enough for both value columns of 90
    // without scrolling.
    form->resize(560, 200);
    Idle();
    EXPECT_EQ(Falhas([&] { erptest::ExpectColumnsInView(grid, {"PESO", "VALOR"}); }).join(QLatin1Char('\n')).toStdString(), "");
}

}  // namespace
