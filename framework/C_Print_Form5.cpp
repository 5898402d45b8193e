/*
 * Base form for report screens, with buttons to preview, print and close. The constructor binds
 * empty default handlers; FormCreate later takes whatever handlers the two report buttons hold by
 * then and puts a guard in front of them. From then on a click passes through ExecutaGuardado,
 * which lets the focused editor finish, refuses a click while another is running, and then calls
 * the stored handler.
 */
#include "C_Print_Form5.h"

#include <ui/application.h>

namespace {

TSpeedButton *toolButton(TForm *form, TWinControl *parent, const QString &name, const QString &caption,
                         const QString &hint, int left)
{
    auto *b = new TSpeedButton(form, parent);
    b->SetName(name);
    b->SetCaption(caption);
    b->SetHint(hint);
    b->SetBounds(left, 2, 70, 26);
    return b;
}

}  // namespace

TF_Print_Form5::TF_Print_Form5(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("F_Print_Form5"));
    SetCaption(QStringLiteral("Relatorio"));
    SetKeyPreview(true);
    SetPosition(poScreenCenter);
    SetBounds(0, 0, 480, 300);

    Panel_ToolBar = new TPanel(this, this);
    Panel_ToolBar->SetName(QStringLiteral("Panel_ToolBar"));
    Panel_ToolBar->SetCaption(QString());
    Panel_ToolBar->SetHeight(30);
    Panel_ToolBar->SetAlign(alTop);
    B_Visualiza = toolButton(this, Panel_ToolBar, QStringLiteral("B_Visualiza"), QStringLiteral("&Visualiza"),
                             QStringLiteral("Exibir o relatório em vídeo"), 2);
    B_Imprime = toolButton(this, Panel_ToolBar, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                           QStringLiteral("Imprimir o relatório"), 72);
    B_Exportar = toolButton(this, Panel_ToolBar, QStringLiteral("B_Exportar"), QStringLiteral("E&xportar"),
                            QStringLiteral("Exportar"), 142);
    B_Exportar->SetVisible(false);
    B_Envia = toolButton(this, Panel_ToolBar, QStringLiteral("B_Envia"), QStringLiteral("&Envia"),
                         QStringLiteral("Enviar E-mail"), 212);
    B_Envia->SetVisible(false);
    // Shares the left position 142 with B_Exportar, which is hidden; showing that button means
    // moving this one.
    B_Sair = toolButton(this, Panel_ToolBar, QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                        QStringLiteral("Fechar a janela"), 142);

    PrintDialog1 = new TPrintDialog(this);
    PrintDialog1->SetName(QStringLiteral("PrintDialog1"));

    OnCreate = Handler(&TF_Print_Form5::FormCreate);
    OnShow = Handler(&TF_Print_Form5::FormShow);
    OnKeyPress = Handler(&TF_Print_Form5::FormKeyPress);
    B_Visualiza->OnClick = Handler(&TF_Print_Form5::B_VisualizaClick);
    B_Imprime->OnClick = Handler(&TF_Print_Form5::B_ImprimeClick);
    B_Sair->OnClick = Handler(&TF_Print_Form5::B_SairClick);
}

TF_Print_Form5::~TF_Print_Form5() = default;

void TF_Print_Form5::FormCreate(TObject *)
{
    if (Application)
        Application->ProcessMessages();
    // Whatever the descendant bound to the two buttons runs behind the guard.
    EventoVisualizaFilho = B_Visualiza->OnClick;
    // Must run once, after descendants have bound their handlers. A second run would store the
    // guard as its own handler, and each click would then abort on the flag it had just set.
    EventoImprimeFilho = B_Imprime->OnClick;
    B_Visualiza->OnClick = [this](TObject *Sender) { ExecutaEventoVisualiza(Sender); };
    B_Imprime->OnClick = [this](TObject *Sender) { ExecutaEventoImprime(Sender); };
    BotaoClicado = false;
}

void TF_Print_Form5::FormShow(TObject *) {}

void TF_Print_Form5::FormKeyPress(TObject *, QChar &Key)
{
    if (Key == QChar(KEY_ENTER))
        EnterAsTab(Key, true);
}

// Empty on purpose of binding: a descendant overrides it or assigns its own OnClick before
// FormCreate runs.
void TF_Print_Form5::B_VisualizaClick(TObject *) {}

void TF_Print_Form5::B_ImprimeClick(TObject *) {}

void TF_Print_Form5::B_SairClick(TObject *)
{
    Close();
}

void TF_Print_Form5::ExecutaEventoVisualiza(TObject *Sender)
{
    ExecutaGuardado(EventoVisualizaFilho, Sender);
}

void TF_Print_Form5::ExecutaEventoImprime(TObject *Sender)
{
    ExecutaGuardado(EventoImprimeFilho, Sender);
}

// Both buttons share one flag, so a print click is also refused while a preview handler is still
// running, for example when that handler processes messages.
void TF_Print_Form5::ExecutaGuardado(const TNotifyEvent &evento, TObject *Sender)
{
    // The focused editor's exit checks run first; one that keeps the focus stops the click.
    if (!FocusControl(nullptr) && FocusedControl())
        Abort();
    // Leaves before the release object exists, so the refused click does not clear the flag of the
    // one still running.
    if (BotaoClicado)
        Abort();
    BotaoClicado = true;
    // Clears the flag on every way out, including an exception from the handler; otherwise both
    // buttons would stay blocked.
    struct Release {
        bool &flag;
        ~Release() { flag = false; }
    } release{BotaoClicado};
    if (evento)
        evento(Sender);
}
