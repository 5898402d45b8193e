// Throughput of the report engine: a 10,000-row listing laid out and written to PDF.
#include "report.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

namespace {

// Builds a synthetic listing in memory and times the report engine on it twice, once through to a
// PDF file and once for the page layout alone, so the gap between the two shows what writing
// costs. Source and report are made before the timed loop and reused by every pass. The report is
// given a bare pointer to its rows, so both benchmarks declare the source first and it is
// destroyed last.
std::unique_ptr<TReportMemorySource> rows(int count)
{
    auto src = std::make_unique<TReportMemorySource>(
        QStringList{"CODIGO", "DESCRICAO", "UNIDADE", "QUANTIDADE", "VALOR", "DATA"});
    // Values derive from the row number alone, so every run lays out the same data: row 100 has
    // quantity 100 % 97 * 1.25 = 3.75, value 375 and date 10 April 2024.
    for (int i = 1; i <= count; ++i)
        src->appendRow({i, QStringLiteral("Produto de teste número %1").arg(i), "KG", i % 97 * 1.25,
                        i * 3.75, QDate(2024, 1, 1).addDays(i % 365)});
    return src;
}

std::unique_ptr<TReport> listing(TReportRowSource *src)
{
    auto r = std::make_unique<TReport>();
    r->setDataSource(src);
    TReportBand *ph = r->pageHeader();
    ph->height = 150;
    ph->addLabel("QRLabel1", 0, 20, 1500, 80, "Listagem Produtos")->font.size = 14;
    ph->addShape("QRShape2", 0, 120, ph->width(), 20, TReportShape::HorizontalLine);
    TReportBand *pf = r->pageFooter();
    pf->height = 80;
    pf->addShape("ShapeRodape", 0, 0, pf->width(), 10, TReportShape::HorizontalLine);
    pf->addLabel("QRLabel4", 0, 20, 0, 50, " MIRVO - Sistemas Corporativos");
    pf->addLabel("QRLabel5", 1000, 20, 0, 50, "Emissão:");
    pf->addSysData("QRSysData1", 1180, 20, 0, 50, TReportSysData::DateTime);
    pf->addLabel("QRLabel6", 1600, 20, 0, 50, "Página:");
    pf->addSysData("QRSysData2", 1760, 20, 0, 50, TReportSysData::PageNumber);
    const QStringList fields = {"CODIGO", "DESCRICAO", "UNIDADE", "QUANTIDADE", "VALOR", "DATA"};
    const int widths[] = {180, 700, 120, 280, 280, 260};
    int left = 0;
    // Each column starts 26 units after the previous one ends: 0, 206, 932, 1078, 1384 and 1690,
    // the last ending at 1950.
    for (int i = 0; i < fields.size(); ++i) {
        auto *h = r->columnHeader()->addLabel("H" + fields[i], left, 0, widths[i], 50, fields[i]);
        h->font.bold = true;
        auto *d = r->detail()->addDBText("D" + fields[i], left, 0, widths[i], 45, fields[i]);
        // The positions of CODIGO, QUANTIDADE and VALOR; reordering the fields means changing
        // these too.
        if (i == 0 || i == 3 || i == 4)
            d->alignment = h->alignment = Qt::AlignRight;
        left += widths[i] + 26;
    }
    r->columnHeader()->height = 60;
    r->detail()->height = 45;
    return r;
}

void BM_Listing10kToPdf(benchmark::State &state)
{
    auto src = rows(10000);
    auto report = listing(src.get());
    QTemporaryDir dir;
    int pages = 0;
    for (auto _ : state) {
        TReportDocument doc = report->prepare();
        writeReportPdf(doc, dir.filePath("listing.pdf"));
        pages += doc.pageCount();
    }
    // The total covers all passes, so 750 pages in 3 passes report 250.
    state.counters["pages"] = benchmark::Counter(pages / double(state.iterations()));
    state.counters["pages_per_second"] = benchmark::Counter(pages, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Listing10kToPdf)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Listing10kLayoutOnly(benchmark::State &state)
{
    auto src = rows(10000);
    auto report = listing(src.get());
    int pages = 0;
    for (auto _ : state)
        pages += report->prepare().pageCount();
    state.counters["pages_per_second"] = benchmark::Counter(pages, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Listing10kLayoutOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while the application object is constructed, so this has to
    // come first; a value already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
