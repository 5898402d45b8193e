/*
 * Shows a report's pages in a modal window and prints them, or prints a report directly without
 * the window. Execute stores a function that yields the pages and opens the window; FormShow
 * applies the zoom and gives the page box the focus, and only that focus makes ProduzPaginas call
 * the function and fill the viewer. From then on the page box, the buttons and the menu move the
 * viewer, whose signals write the page number and status back. The two free functions at the end
 * wrap the whole course for callers that need no settings of their own.
 */
#include "U_Preview.h"

#include <report/report_render.h>
#include <ui/application.h>

#include <QPrinter>

#include <algorithm>

TppViewer::TppViewer(TComponent *AOwner, TWinControl *AParent)
    : TQtControl<TReportViewer, TWinControl>(AOwner, AParent)
{
    // The page box keeps the focus and drives the viewer; the viewer is only looked at.
    SetTabStop(false);
}

namespace {

// Positions matter: AplicaZoom treats the first three by index and reads the others as
// percentages, and ZoomInicial counts from 0 in this list. A new percentage can be added at the
// end; inserting one before the third entry would shift the fixed cases.
const QStringList kZoomItems = {
    QStringLiteral("Largura da Página"), QStringLiteral("Página Inteira"), QStringLiteral("Tamanho Normal"),
    QStringLiteral("10%"), QStringLiteral("25%"), QStringLiteral("50%"), QStringLiteral("75%"),
    QStringLiteral("100%"), QStringLiteral("150%")};

// Steps scrolled by Page Up and Page Down are the viewer's own (ten steps).

TSpeedButton *navButton(TF_Preview *form, TWinControl *parent, const QString &name, const QString &caption,
                        const QString &hint, int left, int width)
{
    auto *b = new TSpeedButton(form, parent);
    b->SetName(name);
    b->SetCaption(caption);
    b->SetHint(hint);
    b->SetBounds(left, 4, width, 26);
    return b;
}

}  // namespace

TF_Preview::TF_Preview(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("F_Preview"));
    SetCaption(QStringLiteral("Visualização"));
    SetBounds(0, 0, 900, 680);
    SetPosition(poScreenCenter);

    Panel1 = new TPanel(this, this);
    Panel1->SetName(QStringLiteral("Panel1"));
    Panel1->SetCaption(QString());
    Panel1->SetHeight(34);
    Panel1->SetAlign(alTop);

    B_Imprime = navButton(this, Panel1, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                          QStringLiteral("Imprimir o relatório"), 4, 76);
    SpeedButton3 = navButton(this, Panel1, QStringLiteral("SpeedButton3"), QStringLiteral("|<"),
                             QStringLiteral("Primeira página"), 90, 28);
    SpeedButton4 = navButton(this, Panel1, QStringLiteral("SpeedButton4"), QStringLiteral("<"),
                             QStringLiteral("Página anterior"), 120, 28);
    NumEdit1 = new TNumEdit(this, Panel1);
    NumEdit1->SetName(QStringLiteral("NumEdit1"));
    // Page numbers are whole and shown plainly, without decimals or a thousands separator.
    NumEdit1->SetDecimals(0);
    NumEdit1->SetShowSeparator(false);
    NumEdit1->SetHint(QStringLiteral("Ir para a página ..."));
    NumEdit1->SetBounds(152, 6, 52, 22);
    SpeedButton5 = navButton(this, Panel1, QStringLiteral("SpeedButton5"), QStringLiteral(">"),
                             QStringLiteral("Próxima página"), 208, 28);
    SpeedButton6 = navButton(this, Panel1, QStringLiteral("SpeedButton6"), QStringLiteral(">|"),
                             QStringLiteral("Última página"), 238, 28);
    AdrockComboBox1 = new TComboBox(this, Panel1);
    AdrockComboBox1->SetName(QStringLiteral("AdrockComboBox1"));
    AdrockComboBox1->SetStyle(csDropDownList);
    AdrockComboBox1->Items()->Assign(kZoomItems);
    AdrockComboBox1->SetHint(QStringLiteral("Zoom"));
    AdrockComboBox1->SetBounds(280, 6, 150, 22);
    B_Sair = navButton(this, Panel1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                       QStringLiteral("Fechar a janela"), 440, 70);

    Panel2 = new TPanel(this, this);
    Panel2->SetName(QStringLiteral("Panel2"));
    Panel2->SetCaption(QString());
    Panel2->SetHeight(22);
    Panel2->SetAlign(alBottom);
    L_Status = new TLabel(this, Panel2);
    L_Status->SetName(QStringLiteral("L_Status"));
    L_Status->SetCaption(QString());
    L_Status->SetBounds(6, 3, 300, 16);

    ppViewer1 = new TppViewer(this, this);
    ppViewer1->SetName(QStringLiteral("ppViewer1"));
    ppViewer1->SetAlign(alClient);

    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    Imprime1 = PopupMenu1->AddItem(QStringLiteral("Imprime1"), QStringLiteral("Imprime"), QStringLiteral("Ctrl+P"));
    IrPagina1 = PopupMenu1->AddItem(QStringLiteral("IrPagina1"), QStringLiteral("Ir para página ..."),
                                    QStringLiteral("Ctrl+G"));
    Zoom1 = PopupMenu1->AddItem(QStringLiteral("Zoom1"), QStringLiteral("Zoom"), QStringLiteral("Ctrl+Z"));
    Sair1 = PopupMenu1->AddItem(QStringLiteral("Sair1"), QStringLiteral("Sair"), QStringLiteral("Esc"));
    SetPopupMenu(PopupMenu1);

    PrintDialog1 = new TPrintDialog(this);
    PrintDialog1->SetName(QStringLiteral("PrintDialog1"));

    OnShow = Handler(&TF_Preview::FormShow);
    NumEdit1->OnEnter = Handler(&TF_Preview::NumEdit1Enter);
    NumEdit1->OnExit = Handler(&TF_Preview::NumEdit1Exit);
    NumEdit1->OnKeyDown = Handler(&TF_Preview::NumEdit1KeyDown);
    AdrockComboBox1->OnChange = Handler(&TF_Preview::AdrockComboBox1Change);
    B_Imprime->OnClick = Handler(&TF_Preview::B_ImprimeClick);
    B_Sair->OnClick = Handler(&TF_Preview::B_SairClick);
    SpeedButton3->OnClick = Handler(&TF_Preview::SpeedButton3Click);
    SpeedButton4->OnClick = Handler(&TF_Preview::SpeedButton4Click);
    SpeedButton5->OnClick = Handler(&TF_Preview::SpeedButton5Click);
    SpeedButton6->OnClick = Handler(&TF_Preview::SpeedButton6Click);
    Imprime1->OnClick = Handler(&TF_Preview::Imprime1Click);
    IrPagina1->OnClick = Handler(&TF_Preview::IrPagina1Click);
    Zoom1->OnClick = Handler(&TF_Preview::Zoom1Click);
    Sair1->OnClick = Handler(&TF_Preview::Sair1Click);

    // The viewer's signals reach the handlers through the application's exception boundary.
    QObject::connect(ppViewer1, &TReportViewer::pageChanged, ppViewer1, [this](int) {
        // The page number sent by the signal is ignored: the handler asks the viewer for it, so it
        // can also be called directly, as ProduzPaginas does.
        TApplication::Dispatch(this, [this] { ppViewer1PageChange(ppViewer1); });
    });
    QObject::connect(ppViewer1, &TReportViewer::statusChanged, ppViewer1, [this](const QString &) {
        TApplication::Dispatch(this, [this] { ppViewer1StatusChange(ppViewer1); });
    });
}

TF_Preview::~TF_Preview() = default;

void TF_Preview::Execute(TReport &report)
{
    // Holds the report by reference, since the layout runs later, inside ShowModal. That works
    // because this call does not return before the window closes.
    Run([&report] { return report.prepare(); });
}

void TF_Preview::Execute(const TReportDocument &document)
{
    // Holds a copy of the document, so the producer does not depend on the caller's object.
    Run([document] { return document; });
}

void TF_Preview::Run(std::function<TReportDocument()> producer)
{
    producer_ = std::move(producer);
    // Drops the producer however ShowModal ends, so that no reference to the caller's report
    // outlives the call. Without a producer ProduzPaginas does nothing.
    struct Forget {
        TF_Preview *f;
        ~Forget() { f->producer_ = nullptr; }
    } forget{this};
    ShowModal();
}

void TF_Preview::FormShow(TObject *)
{
    // Reset at each show, so a window used for a second report produces that report's pages
    // instead of keeping the first ones.
    Executed = false;
    // An entry outside the list falls back to page width: with nine entries 0 to 8 are valid, and
    // 9 or -1 becomes 0.
    const int zoom = (ZoomInicial >= 0 && ZoomInicial < AdrockComboBox1->Items()->Count()) ? ZoomInicial : 0;
    AdrockComboBox1->SetItemIndex(zoom);
    // Applied before the pages are produced, so they first appear at this zoom.
    AplicaZoom(zoom);
    // The page box takes the focus when the window appears: that produces the pages.
    FocusControl(NumEdit1);
}

void TF_Preview::ProduzPaginas()
{
    // The page box gains focus many times, but the pages are produced once per showing.
    if (Executed || !producer_)
        return;
    THourGlass wait;
    TReportDocument doc = producer_();
    // Set only after the producer returned: if the layout throws, the next focus or print tries
    // again.
    Executed = true;
    ppViewer1->setDocument(std::move(doc));
    // Called directly, so the page box and the status are filled without relying on a signal from
    // the viewer.
    ppViewer1PageChange(ppViewer1);
    ppViewer1StatusChange(ppViewer1);
}

void TF_Preview::NumEdit1Enter(TObject *)
{
    ProduzPaginas();
}

void TF_Preview::NumEdit1Exit(TObject *)
{
    if (ppViewer1->pageCount() == 0)
        return;
    double page = 0;
    try {
        page = NumEdit1->Value();
    } catch (const EConvertError &) {
        // Text that is no number keeps the current page, and the last line of this method then
        // writes that page back into the box.
        page = ppViewer1->currentPage();
    }
    // Limited before the conversion, because a double outside the range of int has no defined int
    // value: 3000000000 becomes 1000000, and the viewer settles which page that is.
    ppViewer1->gotoPage(int(qBound(-1e6, page, 1e6)));
    // A number beyond the report shows the page the viewer went to.
    ppViewer1PageChange(ppViewer1);
}

void TF_Preview::NumEdit1KeyDown(TObject *Sender, int &Key, TShiftState Shift)
{
    const bool ctrl = Shift & ssCtrl;
    switch (Key) {
    case VK_RETURN:
        // Enter goes to the typed page without leaving the box.
        NumEdit1Exit(Sender);
        break;
    case VK_PRIOR:
        ppViewer1->pageUp();
        break;
    case VK_NEXT:
        ppViewer1->pageDown();
        break;
    case VK_HOME:
        if (ctrl)
            ppViewer1->firstPage();
        else
            ppViewer1->scrollToTop();
        break;
    case VK_END:
        if (ctrl)
            ppViewer1->lastPage();
        else
            ppViewer1->scrollToBottom();
        break;
    case VK_UP:
        ppViewer1->scrollSteps(-1);
        break;
    case VK_DOWN:
        ppViewer1->scrollSteps(1);
        break;
    case VK_LEFT:
        ppViewer1->scrollStepsHorizontally(-1);
        break;
    case VK_RIGHT:
        ppViewer1->scrollStepsHorizontally(1);
        break;
    default:
        // Returns before Key is cleared, so digits and other editing keys still reach the box.
        return;
    }
    // Zero marks the key as handled; otherwise the edit would also act on it, for instance by
    // moving its caret on Home or Left.
    Key = 0;
}

void TF_Preview::AplicaZoom(int index)
{
    switch (index) {
    case 0:
        ppViewer1->setZoomMode(TReportViewer::ZoomPageWidth);
        break;
    case 1:
        ppViewer1->setZoomMode(TReportViewer::ZoomWholePage);
        break;
    case 2:
        // Gives the same zoom as the list's "100%" entry.
        ppViewer1->setZoomPercent(100);
        break;
    default: {
        if (index < 0 || index >= AdrockComboBox1->Items()->Count())
            return;
        QString item = AdrockComboBox1->Items()->Strings(index);
        // "75%" becomes "75" and then 75. An entry that does not read as a number leaves the zoom
        // as it was.
        item.remove(QLatin1Char('%'));
        bool ok = false;
        const int percent = item.trimmed().toInt(&ok);
        if (ok)
            ppViewer1->setZoomPercent(percent);
        break;
    }
    }
}

void TF_Preview::AdrockComboBox1Change(TObject *)
{
    AplicaZoom(AdrockComboBox1->ItemIndex());
    // The focus returns to the page box because its key handler is what scrolls and turns the
    // pages.
    if (NumEdit1->CanFocus())
        FocusControl(NumEdit1);
}

void TF_Preview::ppViewer1PageChange(TObject *)
{
    NumEdit1->SetValue(ppViewer1->currentPage());
}

void TF_Preview::ppViewer1StatusChange(TObject *)
{
    L_Status->SetCaption(ppViewer1->statusText());
}

void TF_Preview::B_ImprimeClick(TObject *)
{
    // Makes sure there are pages even if none were produced yet; it does nothing when they are
    // already there.
    ProduzPaginas();
    if (ppViewer1->pageCount() == 0)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(ppViewer1->document().title);
    PrintDialog1->MinPage = 1;
    // The print range offered ends at the last page of this report.
    PrintDialog1->MaxPage = ppViewer1->pageCount();
    // A cancelled dialog leaves here, before anything is printed and before OnImpresso.
    if (!PrintDialog1->Execute(printer))
        return;
    {
        // The inner block ends the wait cursor before OnImpresso runs.
        THourGlass wait;
        if (ImprimePaginas)
            ImprimePaginas(ppViewer1->document(), printer);
        else
            ppViewer1->print(printer);
    }
    // Reached only when printing returned without an exception, so a failed print is not counted.
    if (OnImpresso)
        OnImpresso(*this);
}

void TF_Preview::B_SairClick(TObject *)
{
    Close();
}

void TF_Preview::SpeedButton3Click(TObject *)
{
    ppViewer1->firstPage();
}

void TF_Preview::SpeedButton4Click(TObject *)
{
    ppViewer1->priorPage();
}

void TF_Preview::SpeedButton5Click(TObject *)
{
    ppViewer1->nextPage();
}

void TF_Preview::SpeedButton6Click(TObject *)
{
    ppViewer1->lastPage();
}

void TF_Preview::Imprime1Click(TObject *)
{
    // Goes through the button, so the menu and the button share one course.
    B_Imprime->Click();
}

void TF_Preview::IrPagina1Click(TObject *)
{
    if (NumEdit1->CanFocus())
        FocusControl(NumEdit1);
}

void TF_Preview::Zoom1Click(TObject *)
{
    if (AdrockComboBox1->CanFocus())
        FocusControl(AdrockComboBox1);
}

void TF_Preview::Sair1Click(TObject *)
{
    B_Sair->Click();
}

void VisualizaRelatorio(TReport &report, TComponent *owner, bool maximizada, int zoomInicial)
{
    TF_Preview *preview = TComponent::Create<TF_Preview>(owner);
    try {
        if (maximizada)
            preview->SetWindowState(wsMaximized);
        // Must be set before Execute, because FormShow reads it while the window opens.
        preview->ZoomInicial = zoomInicial;
        preview->Execute(report);
    } catch (...) {
        // Freed here before the error goes on: owner may be null, and then no owner would free the
        // window.
        preview->Free();
        throw;
    }
    preview->Free();
}

bool ImprimeRelatorio(TReport &report)
{
    TReportDocument doc;
    {
        // The layout comes before the dialog, which needs the page count for its range; the block
        // ends the wait cursor before the dialog opens.
        THourGlass wait;
        doc = report.prepare();
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(doc.title);
    TPrintDialog dialog(nullptr);
    dialog.MinPage = 1;
    // At least 1, so that a report without pages does not give a range ending below its start.
    dialog.MaxPage = std::max(1, doc.pageCount());
    if (!dialog.Execute(printer))
        return false;
    THourGlass wait;
    printReport(doc, printer);
    return true;
}
