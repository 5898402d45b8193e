/*
 * Turns calls for message boxes and file dialogs into request records and hands them to the
 * services held by the application object. The message functions fill a TMessageRequest and pass
 * it through showRequest, which also settles the answer when no application exists. File dialogs
 * go through Execute, which copies the component's properties into a TFileDialogRequest and takes
 * the chosen name back; the save and folder variants only change the mode it carries.
 */
#include "dialogs.h"

#include "application.h"

#include <QFileInfo>

QString MessageDlgCaption(TMsgDlgType type)
{
    switch (type) {
    case mtWarning: return QStringLiteral("Aviso");
    case mtError: return QStringLiteral("Erro");
    case mtInformation: return QStringLiteral("Informação");
    case mtConfirmation: return QStringLiteral("Confirmação");
    case mtCustom: break;
    }
    // Reached for mtCustom, which has no caption of its own; without an application the caption is
    // empty.
    return Application ? Application->Title() : QString();
}

namespace {

IMessageService *service()
{
    return Application ? &Application->Messages() : nullptr;
}

TModalResult showRequest(const TMessageRequest &request)
{
    if (IMessageService *s = service())
        return s->Show(request);
    // With no application there is nobody to ask, so callers get the same result as from a
    // cancelled box.
    return mrCancel;
}

}  // namespace

TModalResult MessageDlg(const QString &message, TMsgDlgType type, TMsgDlgButtons buttons, int)
{
    TMessageRequest r;
    r.Kind = TMessageKind::MessageDlg;
    r.Type = type;
    r.Caption = MessageDlgCaption(type);
    r.Text = message;
    // An empty button set becomes a lone OK, so the request names at least one button.
    r.Buttons = buttons ? buttons : TMsgDlgButtons(mbOK);
    return showRequest(r);
}

TModalResult MessageDlg(const QString &message, TMsgDlgType type, TMsgDlgButtons buttons,
                        const std::map<TModalResult, QString> &buttonCaptions)
{
    TMessageRequest r;
    r.Kind = TMessageKind::MessageDlg;
    r.Type = type;
    r.Caption = MessageDlgCaption(type);
    r.Text = message;
    r.Buttons = buttons ? buttons : TMsgDlgButtons(mbOK);
    r.ButtonCaptions = buttonCaptions;
    return showRequest(r);
}

int MessageBox(const QString &text, const QString &caption, unsigned flags, const QString &details)
{
    TMessageRequest r;
    r.Kind = TMessageKind::MessageBox;
    r.Caption = caption;
    r.Text = text;
    r.Details = details;
    // The icon bits are compared as one number, not bit by bit: MB_ICONWARNING is 0x30 and shares
    // bits with both MB_ICONERROR (0x10) and MB_ICONQUESTION (0x20).
    switch (flags & 0xF0) {
    case MB_ICONERROR: r.Type = mtError; break;
    case MB_ICONQUESTION: r.Type = mtConfirmation; break;
    case MB_ICONWARNING: r.Type = mtWarning; break;
    case MB_ICONINFORMATION: r.Type = mtInformation; break;
    default: r.Type = mtCustom; break;
    }
    // Results in button order, looked up by the default index below; slots without a button stay
    // mrNone.
    TModalResult defaults[3] = {mrNone, mrNone, mrNone};
    switch (flags & 0x0F) {
    case MB_OKCANCEL:
        r.Buttons = mbOK | mbCancel;
        defaults[0] = mrOk, defaults[1] = mrCancel;
        break;
    case MB_ABORTRETRYIGNORE:
        r.Buttons = mbAbort | mbRetry | mbIgnore;
        defaults[0] = mrAbort, defaults[1] = mrRetry, defaults[2] = mrIgnore;
        break;
    case MB_YESNOCANCEL:
        r.Buttons = mbYes | mbNo | mbCancel;
        defaults[0] = mrYes, defaults[1] = mrNo, defaults[2] = mrCancel;
        break;
    case MB_YESNO:
        r.Buttons = mbYes | mbNo;
        defaults[0] = mrYes, defaults[1] = mrNo;
        break;
    case MB_RETRYCANCEL:
        r.Buttons = mbRetry | mbCancel;
        defaults[0] = mrRetry, defaults[1] = mrCancel;
        break;
    default:
        r.Buttons = mbOK;
        defaults[0] = mrOk;
        break;
    }
    // For flags 0x124 the button set is 4 (MB_YESNO) and the index 1, so the default is mrNo.
    // Index 2 with two buttons gives mrNone, as does an index above 2.
    const int def = int((flags & 0xF00) >> 8);
    r.DefaultButton = def >= 0 && def < 3 ? defaults[def] : mrNone;
    return showRequest(r);   // IDOK .. IDNO have the modal results' values
}

void ShowMessage(const QString &message)
{
    TMessageRequest r;
    r.Kind = TMessageKind::ShowMessage;
    r.Type = mtCustom;
    r.Caption = Application ? Application->Title() : QString();
    r.Text = message;
    r.Buttons = mbOK;
    showRequest(r);
}

void Beep()
{
    if (IMessageService *s = service())
        s->Beep();
}

TOpenDialog::TOpenDialog(TComponent *AOwner) : TComponent(AOwner) {}

bool TOpenDialog::Execute()
{
    if (!Application)
        return false;
    TFileDialogRequest r;
    r.DialogMode = mode_;
    r.Title = Title;
    r.Filter = Filter;
    r.FilterIndex = FilterIndex;
    r.DefaultExt = DefaultExt;
    r.InitialDir = InitialDir;
    r.FileName = FileName;
    QString chosen = Application->FileDialogs().Execute(r);
    if (chosen.isEmpty())
        return false;
    // With DefaultExt "xlsx", both "report" and "report." become "report.xlsx", while "report.old"
    // stays as it is. DefaultExt must come without a dot, since one is added here. Folder names
    // are left alone.
    if (mode_ != TFileDialogRequest::Folder && !DefaultExt.isEmpty() &&
        QFileInfo(chosen).suffix().isEmpty()) {
        if (!chosen.endsWith(QLatin1Char('.')))
            chosen += QLatin1Char('.');
        chosen += DefaultExt;
    }
    FileName = chosen;
    return true;
}

TSaveDialog::TSaveDialog(TComponent *AOwner) : TOpenDialog(AOwner)
{
    mode_ = TFileDialogRequest::Save;
}

TFolderDialog::TFolderDialog(TComponent *AOwner) : TOpenDialog(AOwner)
{
    mode_ = TFileDialogRequest::Folder;
}
