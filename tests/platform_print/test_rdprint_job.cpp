// The printer object's job: cells on the character grid, the refusal rule and its error event,
// pages and the new-page event, the job's opening, closing and discarding.
#include "print_test_support.h"

#include <gtest/gtest.h>

using namespace ptest;

namespace {

struct Write {
    int row;
    int col;
    QString text;
    TFonte font = {};
};

// A small page: `cols` columns, `lines` lines, the cells written in order.
QStringList pageOf(const std::vector<Write> &writes, int cols = 20, int lines = 3)
{
    TRDprint p;
    p.TamanhoQteColunas = cols;
    p.TamanhoQteLinhas = lines;
    p.Abrir();
    for (const Write &w : writes)
        p.ImpF(w.row, w.col, w.text, w.font, clNone);
    return rdTextPage(p.Pagina(1));
}

struct GridCase {
    const char *name;
    std::vector<Write> writes;
    QStringList expected;
};

}  // namespace

TEST(RDprintGrid, CellsResolveOnTheCharacterGrid)
{
    const std::vector<GridCase> cases = {
        {"cells in any order",
         {{3, 5, "TOTAL"}, {1, 1, "ABC"}, {2, 3, "x"}},
         {"ABC", "  x", "    TOTAL"}},
        {"a later character replaces an earlier one",
         {{1, 1, "ABCDEF"}, {1, 3, "xy"}},
         {"ABxyEF", "", ""}},
        {"blanks of a later cell keep what is there",
         {{1, 1, "OBS:"}, {1, 1, "      texto"}},
         {"OBS:  texto", "", ""}},
        {"blanks over nothing stay blank and trailing blanks are dropped",
         {{1, 4, "  A  "}},
         {"     A", "", ""}},
        {"accents count one column each (UTF-16, not bytes)",
         {{1, 1, "Março"}, {1, 6, "|"}, {2, 1, "Trânsito"}, {2, 9, "|"}},
         {"Março|", "Trânsito|", ""}},
        {"text runs on past the last column",
         {{1, 18, "123456"}},
         {"                 123456", "", ""}},
        {"control characters print as blanks and erase nothing",
         {{1, 1, "ABCDE"}, {1, 1, "\r\n\tx"}},
         {"ABCxE", "", ""}},
        {"font sets do not change the grid",
         {{1, 1, "a", {comp17}}, {1, 2, "b", {normal}}, {1, 3, "c", {expandido}}, {1, 4, "d", {comp20}}},
         {"abcd", "", ""}},
        {"rows below the page length are kept and lengthen the page",
         {{5, 2, "fim"}},
         {"", "", "", "", " fim"}},
    };
    for (const GridCase &c : cases)
        EXPECT_EQ(pageOf(c.writes), c.expected) << c.name;
}

TEST(RDprintGrid, ImpUsesTheEmptyFontSetAndImpDEndsAtItsColumn)
{
    TRDprint p;
    p.TamanhoQteColunas = 20;
    p.TamanhoQteLinhas = 2;
    p.Abrir();
    EXPECT_TRUE(p.Imp(1, 1, "PEDIDO 12"));
    EXPECT_TRUE(p.ImpD(1, 20, "DATA 01/03/25", {normal}));
    EXPECT_TRUE(p.ImpD(2, 20, "Trânsito"));
    EXPECT_TRUE(p.ImpLinhaHorizontal(2, 1, 5));
    EXPECT_EQ(rdTextPage(p.Pagina(1)), QStringList({"PEDIDO DATA 01/03/25", "-----       Trânsito"}));

    const auto &cells = p.Pagina(1).Celulas;
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_TRUE(cells[0].Fonte.Empty());
    EXPECT_EQ(cells[1].Coluna, 8);
    EXPECT_EQ(cells[2].Coluna, 13);
    EXPECT_TRUE(cells[3].Regua);
    EXPECT_FALSE(cells[2].Regua);
}

TEST(RDprintGrid, CellLogKeepsEveryWriteInOrder)
{
    TRDprint p;
    p.TamanhoQteColunas = 136;
    p.Abrir();
    p.ImpF(10, 5, "B", {comp17}, clNone);
    p.ImpF(2, 130, "A", {normal}, clRed);
    p.Novapagina();
    p.Imp(1, 1, "C");
    const auto &pages = p.Paginas();
    ASSERT_EQ(pages.size(), 2u);
    ASSERT_EQ(pages[0].Celulas.size(), 2u);
    const TRDCelula &b = pages[0].Celulas[0];
    EXPECT_EQ(b.Linha, 10);
    EXPECT_EQ(b.Coluna, 5);
    EXPECT_EQ(b.Texto, "B");
    EXPECT_EQ(b.Fonte, TFonte(comp17));
    EXPECT_EQ(b.Sequencia, 1);
    EXPECT_EQ(pages[0].Celulas[1].Cor, clRed);
    EXPECT_EQ(pages[0].Celulas[1].Sequencia, 2);
    EXPECT_EQ(pages[1].Celulas[0].Sequencia, 3);
    EXPECT_EQ(pages[0].MaiorLinha(), 10);
}

TEST(RDprintFonts, SetBitsAndPitches)
{
    // The bit numbers are those of the 16-bit set the print procedures pass.
    EXPECT_EQ(TFonte({negrito}).Bits(), 0x0001);
    EXPECT_EQ(TFonte({expandido}).Bits(), 0x0008);
    EXPECT_EQ(TFonte({normal}).Bits(), 0x0010);
    EXPECT_EQ(TFonte({comp12}).Bits(), 0x0020);
    EXPECT_EQ(TFonte({comp17}).Bits(), 0x0040);
    EXPECT_EQ(TFonte({comp20}).Bits(), 0x0080);
    EXPECT_EQ(TFonte({comp15}).Bits(), 0x0100);
    EXPECT_EQ(TFonte({negrito, comp17}).ToString(), "[negrito,comp17]");
    EXPECT_EQ(TFonte().ToString(), "[]");

    EXPECT_EQ(CaracteresPorPolegada(TFonte(), S17cpp), 17);
    EXPECT_EQ(CaracteresPorPolegada(TFonte(negrito), S20cpp), 20);
    EXPECT_EQ(CaracteresPorPolegada(TFonte(normal), S17cpp), 10);
    EXPECT_EQ(CaracteresPorPolegada(TFonte(comp20), S10cpp), 20);
    EXPECT_EQ(CaracteresPorPolegada(TFonte(expandido), S10cpp), 5);
    EXPECT_EQ(CaracteresPorPolegada(TFonte({expandido, comp17}), S10cpp), 8.5);
}

TEST(RDprintRefusal, PositionsOutsideTheGridAreDroppedWithTheErrorText)
{
    struct Case {
        int row, col;
        bool kept;
    };
    const std::vector<Case> cases = {
        {1, 1, true},       {999, 1, true},    {0, 5, false},    {-1, 5, false}, {1000, 5, false},
        {5, 0, false},      {5, -3, false},    {5, 136, true},   {5, 137, false}, {60, 10, true},
    };
    TRDprint p;
    p.TamanhoQteColunas = 136;
    p.TamanhoQteLinhas = 44;
    QStringList errors;
    p.OnErro = [&](TRDprint *sender, const QString &msg, int row, int col) {
        EXPECT_EQ(sender, &p);
        errors << QStringLiteral("%1|%2|%3").arg(msg).arg(row).arg(col);
    };
    p.Abrir();
    QStringList expected;
    for (const Case &c : cases) {
        EXPECT_EQ(p.ImpF(c.row, c.col, "x", {comp17}, clNone), c.kept) << c.row << "," << c.col;
        if (!c.kept)
            expected << QStringLiteral("Erro #09 - (POSIÇÃO INVÁLIDA) Linha %1, Coluna %2|%1|%2").arg(c.row).arg(c.col);
    }
    EXPECT_EQ(errors, expected);
    // Processing went on: every accepted cell is on the page, row 60 of a 44-line page included.
    EXPECT_EQ(p.Pagina(1).Celulas.size(), 4u);
    EXPECT_EQ(p.Pagina(1).Altura(), 999);

    // Columns of 1000 or more are refused even on a page that wide.
    p.TamanhoQteColunas = 1200;
    errors.clear();
    EXPECT_FALSE(p.ImpF(1, 1000, "x", {}, clNone));
    EXPECT_TRUE(p.ImpF(1, 999, "x", {}, clNone));
    EXPECT_EQ(errors, QStringList({"Erro #09 - (POSIÇÃO INVÁLIDA) Linha 1, Coluna 1000|1|1000"}));
}

TEST(RDprintRefusal, SilentWithoutHandlerAndTheOtherWritesFollowTheSameRule)
{
    TRDprint p;
    p.TamanhoQteColunas = 80;
    p.Abrir();
    EXPECT_FALSE(p.Imp(0, 1, "x"));
    EXPECT_FALSE(p.ImpF(1, 81, "x", {}, clNone));
    EXPECT_TRUE(p.Pagina(1).Celulas.empty());

    QStringList errors;
    p.OnErro = [&](TRDprint *, const QString &msg, int, int) { errors << msg; };
    EXPECT_FALSE(p.ImpD(1, 81, "DATA"));         // end column beyond the page
    EXPECT_FALSE(p.ImpD(2, 3, "CONTINUA"));      // would start at column -4
    EXPECT_FALSE(p.ImpLinhaHorizontal(3, 0, 80));
    EXPECT_EQ(errors, QStringList({MensagemPosicaoInvalida(1, 81), MensagemPosicaoInvalida(2, -4),
                                   MensagemPosicaoInvalida(3, 0)}));
    EXPECT_TRUE(p.Pagina(1).Celulas.empty());
}

TEST(RDprintPages, PageCountNewPageEventAndGeometryPerPage)
{
    TRDprint p;
    p.TamanhoQteColunas = 40;
    p.TamanhoQteLinhas = 4;
    std::vector<int> events;
    p.OnNovaPagina = [&](TRDprint *sender, int page) {
        events.push_back(page);
        sender->ImpF(1, 1, QStringLiteral("CABEÇALHO %1").arg(page), {normal}, clNone);
        sender->Novapagina();   // not run again for the page it makes
    };
    p.Abrir();
    EXPECT_EQ(p.QuantidadePaginas(), 1);
    p.Imp(2, 1, "um");
    p.Novapagina();
    EXPECT_EQ(p.QuantidadePaginas(), 3);
    p.TamanhoQteLPP = Oito;
    p.FonteTamanhoPadrao = S20cpp;
    p.TamanhoQteLinhas = 6;
    p.Imp(2, 1, "tres");
    EXPECT_EQ(events, std::vector<int>({2}));

    const auto &pages = p.Paginas();
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(rdTextPage(pages[0]), QStringList({"", "um", "", ""}));
    EXPECT_EQ(rdTextPage(pages[1]), QStringList({"CABEÇALHO 2", "", "", ""}));
    EXPECT_EQ(rdTextPage(pages[2]), QStringList({"", "tres", "", "", "", ""}));
    EXPECT_EQ(pages[1].Geometria.LPP, Seis);
    EXPECT_EQ(pages[1].Geometria.FontePadrao, S10cpp);
    EXPECT_EQ(pages[2].Geometria.LPP, Oito);
    EXPECT_EQ(pages[2].Geometria.FontePadrao, S20cpp);
    EXPECT_EQ(pages[2].Numero, 3);
    EXPECT_EQ(rdText(pages), "\num\n\n\fCABEÇALHO 2\n\n\n\f\ntres\n\n\n\n");
}

TEST(RDprintJob, CloseSendsToPreviewOrPrinterAndAbortDiscards)
{
    OutputRecorder out;
    TRDprint p;
    p.TamanhoQteColunas = 80;

    p.Abrir(QStringLiteral("Impressão de Pedidos"), true, 33);
    EXPECT_TRUE(p.Aberto());
    EXPECT_EQ(p.TamanhoQteLinhas, 33);
    p.Imp(1, 2, "PEDIDO 1");
    p.Novapagina();
    p.Imp(1, 2, "PEDIDO 2");
    p.Fechar();
    EXPECT_FALSE(p.Aberto());
    ASSERT_EQ(out.jobs.size(), 1u);
    EXPECT_TRUE(out.jobs[0].preview);
    EXPECT_EQ(out.jobs[0].title, "Impressão de Pedidos");
    EXPECT_EQ(out.jobs[0].pages, 2);
    EXPECT_TRUE(out.jobs[0].text.startsWith(" PEDIDO 1\n"));
    // The closed job stays readable.
    EXPECT_EQ(p.QuantidadePaginas(), 2);

    // A second close outputs nothing more.
    p.Fechar();
    EXPECT_EQ(out.jobs.size(), 1u);

    // A new job starts empty; Abortar outputs nothing and drops the pages.
    p.Abrir(QStringLiteral("Outro"), false, 66);
    EXPECT_EQ(p.QuantidadePaginas(), 1);
    EXPECT_TRUE(p.Pagina(1).Celulas.empty());
    p.Imp(1, 1, "descartado");
    p.Abortar();
    p.Fechar();
    EXPECT_EQ(out.jobs.size(), 1u);
    EXPECT_EQ(p.QuantidadePaginas(), 0);
    EXPECT_THROW(p.Pagina(1), ERDprintError);

    // Writing without an open job opens one; closing it prints.
    p.Imp(3, 1, "avulso");
    EXPECT_TRUE(p.Aberto());
    p.Fechar();
    ASSERT_EQ(out.jobs.size(), 2u);
    EXPECT_FALSE(out.jobs[1].preview);
    EXPECT_EQ(out.jobs[1].text.split('\n').value(2), "avulso");
}

TEST(RDprintJob, IsAComponentOfItsOwner)
{
    auto *owner = new TComponent(nullptr);
    auto *p = new TRDprint(owner);
    p->SetName(QStringLiteral("RDprint1"));
    EXPECT_EQ(owner->Find<TRDprint>(QStringLiteral("RDprint1")), p);
    owner->Free();
}
