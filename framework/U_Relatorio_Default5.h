// The page template of the module's reports: A4 portrait, margins of 10 mm, a page header with
// the title, the company's name and logo and a line, a page footer with the product line, the
// date and time of printing and the page number. Reports built on it add their own bands.
#pragma once

#include <report/report_model.h>
#include <ui/component.h>

#include <QDateTime>

#include <memory>

class TF_Relatorio_Default5 : public TComponent {
public:
    explicit TF_Relatorio_Default5(TComponent *AOwner);
    ~TF_Relatorio_Default5() override;

    // The report ("Visualização", printed even when empty).
    TReport *QuickRep() const { return report_.get(); }

    TReportBand *QRBand2;            // page header
    TReportLabel *QRLabel1;          // the title
    TReportLabel *QRLabelEmpresa;    // the current company's name
    TReportImage *QRImage1;          // the company's logo
    TReportShape *QRShape2;
    TReportBand *QRBand4;            // page footer
    TReportShape *ShapeRodape;
    TReportLabel *QRLabel4;          // " MIRVO - Sistemas Corporativos"
    TReportLabel *QRLabel5;          // "Emissão:"
    TReportSysData *QRSysData1;      // date and time of printing
    TReportLabel *QRLabel6;          // "Página:"
    TReportSysData *QRSysData2;      // page number

    // The date and time printed; invalid = the module's clock when the pages are laid out.
    QDateTime DataHoraImpressao;

    void SetTitulo(const QString &titulo) { QRLabel1->caption = titulo; }
    QString Titulo() const { return QRLabel1->caption; }

    // Turns the page landscape: the header and footer lines and the title widen to the new
    // width and the date and page number move right with the page's right edge.
    void MudaParaPaisagem();

    // Handlers: both load the logo and the company's name the first time the report prints.
    virtual void QuickRepBeforePrint(TReport &report);
    virtual bool QRBand2BeforePrint(TReportBand &band);

    // Lays the pages out.
    TReportDocument Prepara();
    // Shows the report in the preview window: maximised, the whole page in view.
    void Preview();
    // Prints through the print dialog without a preview; false when the user cancelled.
    bool Imprime();
    // Writes the report to a PDF file.
    void SalvaPDF(const QString &arquivo);

private:
    void CarregaCabecalho();
    std::unique_ptr<TReport> report_;
    bool empresaCarregada_ = false;
};
