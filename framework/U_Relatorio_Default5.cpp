/*
 * Builds a report page template and puts it out as a preview, a print or a PDF. The constructor
 * places the header and footer items on a TReport that the object owns and ties two beforePrint
 * handlers to it, and all three outputs work on that same report. The handlers set the printed
 * time and fetch the logo and company name, which are loaded once and kept for later runs. Turning
 * the page landscape shifts the items already placed, so it relies on the constructor's layout.
 */
#include "U_Relatorio_Default5.h"

#include "RotinasBanco.h"
#include "U_Preview.h"

#include <report/report_render.h>
#include <ui/services.h>

namespace {

TReportFont fonte(double size, bool bold = false)
{
    TReportFont f;
    f.size = size;
    f.bold = bold;
    return f;
}

// Page header: the logo on the left, title and company name beside it, a line below.
constexpr int kLogoWidth = 420;
// The logo ends at 420, so the texts start after a gap of 20 units.
constexpr int kTextLeft = 440;
constexpr int kHeaderHeight = 200;
// Page footer: from the right edge, "Emissão:" and the date and time, "Página:" and the number.
constexpr int kFooterHeight = 60;
// Each value is a distance back from the right edge: 760 to 620 leaves 140 units for "Emissão:",
// 620 to 220 leaves 400 for the date and time.
constexpr int kEmissaoFromRight = 760;
constexpr int kDataFromRight = 620;
constexpr int kPaginaFromRight = 220;
constexpr int kNumeroFromRight = 110;

}  // namespace

TF_Relatorio_Default5::TF_Relatorio_Default5(TComponent *AOwner)
    : TComponent(AOwner), report_(std::make_unique<TReport>())
{
    TReport &r = *report_;
    r.title = QStringLiteral("Visualização");
    r.setMargins(10, 10, 10, 10);
    r.printIfEmpty = true;
    r.printFirstPageHeader = true;
    r.printLastPageFooter = true;
    // Read after the margins are set, because the lines, the title and the right-hand footer items
    // are all measured from this width.
    const int w = r.contentWidth();

    QRBand2 = r.pageHeader();
    QRBand2->name = QStringLiteral("QRBand2");
    QRBand2->height = kHeaderHeight;
    QRImage1 = QRBand2->addImage(QStringLiteral("QRImage1"), 0, 0, kLogoWidth, 170);
    QRImage1->stretch = true;
    QRImage1->keepAspect = true;
    QRLabel1 = QRBand2->addLabel(QStringLiteral("QRLabel1"), kTextLeft, 10, w - kTextLeft, 80,
                                 QStringLiteral("Título do Relatório"));
    QRLabel1->font = fonte(14, true);
    QRLabelEmpresa = QRBand2->addLabel(QStringLiteral("QRLabelEmpresa"), kTextLeft, 100, w - kTextLeft, 55, QString());
    QRLabelEmpresa->font = fonte(9);
    // The logo ends at 170 and this line takes 175 to 195, so both stay inside the header height
    // of 200.
    QRShape2 = QRBand2->addShape(QStringLiteral("QRShape2"), 0, 175, w, 20, TReportShape::HorizontalLine);

    QRBand4 = r.pageFooter();
    QRBand4->name = QStringLiteral("QRBand4");
    QRBand4->height = kFooterHeight;
    ShapeRodape = QRBand4->addShape(QStringLiteral("ShapeRodape"), 0, 0, w, 10, TReportShape::HorizontalLine);
    QRLabel4 = QRBand4->addLabel(QStringLiteral("QRLabel4"), 0, 15, 0, 40,
                                 QStringLiteral(" MIRVO - Sistemas Corporativos"));
    QRLabel5 = QRBand4->addLabel(QStringLiteral("QRLabel5"), w - kEmissaoFromRight, 15, 0, 40,
                                 QStringLiteral("Emissão:"));
    QRSysData1 = QRBand4->addSysData(QStringLiteral("QRSysData1"), w - kDataFromRight, 15, 0, 40,
                                     TReportSysData::DateTime);
    // Here mm is the month and nn the minutes.
    QRSysData1->displayFormat = QStringLiteral("dd/mm/yyyy hh:nn:ss");
    QRLabel6 = QRBand4->addLabel(QStringLiteral("QRLabel6"), w - kPaginaFromRight, 15, 0, 40,
                                 QStringLiteral("Página:"));
    QRSysData2 = QRBand4->addSysData(QStringLiteral("QRSysData2"), w - kNumeroFromRight, 15, kNumeroFromRight, 40,
                                     TReportSysData::PageNumber);
    // The casts give the list a single element type; without them the loop would not compile, as
    // labels and system fields are different classes.
    for (TReportTextItem *t : {static_cast<TReportTextItem *>(QRLabel4), static_cast<TReportTextItem *>(QRLabel5),
                               static_cast<TReportTextItem *>(QRSysData1), static_cast<TReportTextItem *>(QRLabel6),
                               static_cast<TReportTextItem *>(QRSysData2)})
        t->font = fonte(8);

    // The lambdas call virtual methods at print time, so a derived report's override is the one
    // that runs.
    r.beforePrint = [this](TReport &report) { QuickRepBeforePrint(report); };
    QRBand2->beforePrint = [this](TReportBand &band) { return QRBand2BeforePrint(band); };
}

TF_Relatorio_Default5::~TF_Relatorio_Default5() = default;

// Widens by the difference in content width: A4 with 10 mm margins goes from 190 to 277 mm, so
// items move or grow by the equivalent of 87 mm. Bands added by a derived report are not adjusted
// here.
void TF_Relatorio_Default5::MudaParaPaisagem()
{
    TReport &r = *report_;
    if (r.orientation() == TReport::Landscape)
        return;
    // Must be taken before the orientation changes, or the difference would be zero.
    const int before = r.contentWidth();
    r.setOrientation(TReport::Landscape);
    const int delta = r.contentWidth() - before;
    for (TReportItem *i : {static_cast<TReportItem *>(QRLabel5), static_cast<TReportItem *>(QRSysData1),
                           static_cast<TReportItem *>(QRLabel6), static_cast<TReportItem *>(QRSysData2)})
        i->left += delta;
    QRShape2->width += delta;
    ShapeRodape->width += delta;
    QRLabel1->width += delta;
    QRLabelEmpresa->width += delta;
}

void TF_Relatorio_Default5::CarregaCabecalho()
{
    // The logo once for this report; a logo that cannot be read leaves the picture empty.
    if (QRImage1->visible && QRImage1->tag == 0) {
        // Marked before the attempt, so a failed load is not repeated for each page. A hidden logo
        // leaves the tag at 0 and can still load once it is made visible.
        QRImage1->tag = 1;
        try {
            QRImage1->setPicture(LogotipoEmpresa());
        } catch (...) {
            QRImage1->clear();
        }
    }
    // The company's name likewise: a report prints without it rather than not at all.
    if (!empresaCarregada_) {
        empresaCarregada_ = true;
        try {
            const QVariant empresa = EmpresaAtual();
            if (!empresa.isNull())
                QRLabelEmpresa->caption = NomeEmpresa(empresa.toDouble());
        } catch (...) {
            QRLabelEmpresa->caption.clear();
        }
    }
}

void TF_Relatorio_Default5::QuickRepBeforePrint(TReport &report)
{
    report.printDateTime = DataHoraImpressao.isValid() ? DataHoraImpressao : Now();
    CarregaCabecalho();
}

bool TF_Relatorio_Default5::QRBand2BeforePrint(TReportBand &)
{
    // Repeated here so that the header is filled even if a derived class replaces
    // QuickRepBeforePrint without calling it; the flags make the second call do nothing.
    CarregaCabecalho();
    return true;
}

TReportDocument TF_Relatorio_Default5::Prepara()
{
    return report_->prepare();
}

void TF_Relatorio_Default5::Preview()
{
    VisualizaRelatorio(*report_, nullptr, true, 1);
}

bool TF_Relatorio_Default5::Imprime()
{
    return ImprimeRelatorio(*report_);
}

void TF_Relatorio_Default5::SalvaPDF(const QString &arquivo)
{
    // Lays the pages out afresh, so without a fixed DataHoraImpressao the file carries the time of
    // saving, not that of an earlier preview.
    writeReportPdf(Prepara(), arquivo);
}
