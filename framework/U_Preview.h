// The preview window: one window for every report of the module. It lays the report out the
// first time its page box takes the focus, then shows it page by page with navigation, zoom and
// printing through the print dialog.
//
//     TF_Preview *p = TComponent::Create<TF_Preview>(this);
//     try { p->Execute(*report); } catch (...) { p->Free(); throw; }
//     p->Free();
// or simply VisualizaRelatorio(*report, this).
#pragma once

#include "C_NumEdit.h"
#include "C_PrintDialog.h"

#include <report/report_model.h>
#include <report/report_viewer.h>
#include <ui/forms.h>
#include <ui/menus.h>
#include <ui/stdctrls.h>

#include <functional>

// The page viewer as a control of a screen.
class TppViewer : public TQtControl<TReportViewer, TWinControl> {
public:
    explicit TppViewer(TComponent *AOwner, TWinControl *AParent = nullptr);
};

class TF_Preview : public TForm {
public:
    explicit TF_Preview(TComponent *AOwner);
    ~TF_Preview() override;

    TPanel *Panel1;              // tool bar
    TSpeedButton *B_Imprime;
    TSpeedButton *SpeedButton3;  // first page
    TSpeedButton *SpeedButton4;  // previous page
    TNumEdit *NumEdit1;          // the page number
    TSpeedButton *SpeedButton5;  // next page
    TSpeedButton *SpeedButton6;  // last page
    TComboBox *AdrockComboBox1;  // zoom
    TSpeedButton *B_Sair;
    TppViewer *ppViewer1;
    TPanel *Panel2;              // status bar
    TLabel *L_Status;
    TPopupMenu *PopupMenu1;
    TMenuItem *Imprime1;
    TMenuItem *IrPagina1;
    TMenuItem *Zoom1;
    TMenuItem *Sair1;
    TPrintDialog *PrintDialog1;

    // The report's pages have been produced.
    bool Executed = false;
    // Zoom list entry shown when the window opens (0 = page width; the page template asks for
    // the whole page).
    int ZoomInicial = 0;
    // Runs after the user printed from the window (the pages went to the printer), so that the
    // screen that opened it can count the print; a cancelled print dialog does not run it.
    std::function<void(TF_Preview &preview)> OnImpresso;
    // Puts the pages on the printer; unset = on A4 paper. Pages of another paper (dot-matrix
    // pages) set their own.
    std::function<void(const TReportDocument &document, QPrinter &printer)> ImprimePaginas;

    // Shows the report in the window, modally. The report is laid out when the page box first
    // takes the focus; the caller keeps it alive until Execute returns.
    void Execute(TReport &report);
    // Shows pages laid out before.
    void Execute(const TReportDocument &document);

    // Handlers.
    virtual void FormShow(TObject *Sender);
    virtual void NumEdit1Enter(TObject *Sender);
    virtual void NumEdit1Exit(TObject *Sender);
    virtual void NumEdit1KeyDown(TObject *Sender, int &Key, TShiftState Shift);
    virtual void AdrockComboBox1Change(TObject *Sender);
    virtual void ppViewer1PageChange(TObject *Sender);
    virtual void ppViewer1StatusChange(TObject *Sender);
    virtual void B_ImprimeClick(TObject *Sender);
    virtual void B_SairClick(TObject *Sender);
    virtual void SpeedButton3Click(TObject *Sender);
    virtual void SpeedButton4Click(TObject *Sender);
    virtual void SpeedButton5Click(TObject *Sender);
    virtual void SpeedButton6Click(TObject *Sender);
    virtual void Imprime1Click(TObject *Sender);
    virtual void IrPagina1Click(TObject *Sender);
    virtual void Zoom1Click(TObject *Sender);
    virtual void Sair1Click(TObject *Sender);

    // Produces the pages now when not done yet.
    void ProduzPaginas();
    // Applies the zoom of a zoom list entry.
    void AplicaZoom(int index);

private:
    void Run(std::function<TReportDocument()> producer);
    std::function<TReportDocument()> producer_;
};

// Creates the preview window, shows the report in it modally and frees the window, also when
// something fails. `maximizada` opens it maximised; `zoomInicial` is the zoom list's entry.
void VisualizaRelatorio(TReport &report, TComponent *owner = nullptr, bool maximizada = false,
                        int zoomInicial = 0);
// Lays the report out and prints it through the print dialog, without a preview; false when
// the user cancelled the dialog.
bool ImprimeRelatorio(TReport &report);
