// Column layout of the grid listing: positions, the gap, the landscape switch and the columns
// left out, with the band widths of a real A4 report.
#include <C_LayoutListagem.h>

#include <report/report_model.h>

#include <gtest/gtest.h>

namespace {

struct Widths {
    int retrato;
    int paisagem;
};

Widths a4Widths()
{
    TReport r;   // margins of 10 mm, as the page template
    const int retrato = r.contentWidth();
    r.setOrientation(TReport::Landscape);
    return {retrato, r.contentWidth()};
}

std::vector<TListagemColuna> columns(const std::vector<int> &pixels)
{
    std::vector<TListagemColuna> out;
    for (size_t i = 0; i < pixels.size(); ++i)
        out.push_back({QStringLiteral("C%1").arg(i), QStringLiteral("F%1").arg(i), pixels[i], ftString});
    return out;
}

std::vector<bool> included(const TLayoutListagem &l)
{
    std::vector<bool> out;
    for (const TListagemPosicao &p : l.Colunas)
        out.push_back(p.Incluida);
    return out;
}

}  // namespace

TEST(LayoutListagem, A4WidthsAndGapInReportUnits)
{
    const Widths w = a4Widths();
    EXPECT_EQ(w.retrato, 1900);
    EXPECT_EQ(w.paisagem, 2770);
    EXPECT_EQ(ListagemEspacoColunas(), 26);   // 10 pixels
    EXPECT_EQ(ListagemInicioPrimeira(), 3);   // 1 pixel
}

TEST(LayoutListagem, ColumnsFollowEachOtherAGapApart)
{
    const Widths w = a4Widths();
    const TLayoutListagem l = CalculaLayoutListagem(columns({100, 40, 100}), w.retrato, w.paisagem);
    EXPECT_FALSE(l.Paisagem);
    ASSERT_EQ(l.Colunas.size(), 3u);
    EXPECT_EQ(l.Colunas[0].Left, 3);
    EXPECT_EQ(l.Colunas[0].Width, 265);
    EXPECT_EQ(l.Colunas[1].Left, 3 + 265 + 26);
    EXPECT_EQ(l.Colunas[1].Width, 106);
    EXPECT_EQ(l.Colunas[2].Left, 3 + 265 + 26 + 106 + 26);
    EXPECT_EQ(included(l), std::vector<bool>({true, true, true}));
}

TEST(LayoutListagem, LandscapeSwitchAndColumnsLeftOut)
{
    const Widths w = a4Widths();
    struct Case {
        const char *name;
        std::vector<int> pixels;
        bool paisagem;
        std::vector<bool> incluidas;
    };
    const std::vector<Case> cases = {
        {"nothing to list", {}, false, {}},
        // 3 + 1897 ends exactly on the portrait edge; one unit more turns the page.
        {"ends on the portrait edge", {717}, false, {true}},
        {"one unit beyond the portrait edge", {718}, true, {true}},
        // Columns of 100 px take 265 + 26: the 7th ends at 2014 (landscape), the 9th at 2596,
        // the 10th would end at 2887.
        {"six fit portrait", {100, 100, 100, 100, 100, 100}, false, std::vector<bool>(6, true)},
        {"the seventh turns the page", std::vector<int>(7, 100), true, std::vector<bool>(7, true)},
        {"twelve: the last three left out", std::vector<int>(12, 100), true,
         {true, true, true, true, true, true, true, true, true, false, false, false}},
        // A wide column that does not fit is left out; a narrow one after it still fits in
        // the room that remains.
        {"a narrow column after a dropped one", {100, 100, 100, 100, 100, 100, 100, 100, 100, 300, 20},
         true, {true, true, true, true, true, true, true, true, true, false, true}},
        {"one column wider than landscape", {1100}, true, {false}},
        {"wider than landscape, then narrow", {1100, 50}, true, {false, true}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TLayoutListagem l = CalculaLayoutListagem(columns(c.pixels), w.retrato, w.paisagem);
        EXPECT_EQ(l.Paisagem, c.paisagem);
        EXPECT_EQ(included(l), c.incluidas);
        int right = 0;
        for (const TListagemPosicao &p : l.Colunas)
            if (p.Incluida) {
                EXPECT_GE(p.Left, right);
                right = p.Left + p.Width;
                EXPECT_LE(right, l.Paisagem ? w.paisagem : w.retrato);
            }
    }
    // The column placed after a dropped one starts a gap after the last column kept.
    const TLayoutListagem l = CalculaLayoutListagem(columns({1100, 50}), w.retrato, w.paisagem);
    EXPECT_EQ(l.Colunas[1].Left, 3);
}

TEST(LayoutListagem, NumericFieldsAreRightAlignedAndInAGridViewTextsAndDatesToo)
{
    // Field type, right-aligned from a data grid, right-aligned from a grid-pack view.
    struct Caso {
        TFieldType tipo;
        bool grade;
        bool visao;
    };
    const std::vector<Caso> cases = {
        {ftSmallint, true, true}, {ftInteger, true, true},  {ftLargeint, true, true},
        {ftFloat, true, true},    {ftCurrency, true, true}, {ftString, false, true},
        {ftDate, false, true},    {ftTime, false, true},    {ftDateTime, false, true},
        {ftMemo, false, false},   {ftBoolean, false, false}, {ftBlob, false, false},
        {ftUnknown, false, false},
    };
    for (const bool deVisao : {false, true}) {
        std::vector<TListagemColuna> cols;
        for (const Caso &c : cases) {
            cols.push_back({"T", "F", 10, c.tipo});
            cols.back().DeVisao = deVisao;
        }
        const TLayoutListagem l = CalculaLayoutListagem(cols, 1900, 2770);
        for (size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "type " << int(cases[i].tipo) << (deVisao ? " view" : " grid"));
            EXPECT_EQ(CampoNumerico(cases[i].tipo), cases[i].grade);
            EXPECT_EQ(l.Colunas[i].Direita, deVisao ? cases[i].visao : cases[i].grade);
        }
    }
}
