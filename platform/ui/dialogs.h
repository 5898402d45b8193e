// Message boxes and file dialogs, through the application's services (so tests answer them).
#pragma once

#include "component.h"
#include "services.h"

// A typed dialog with the standard caption of its type ("Aviso", "Erro", "Informação",
// "Confirmação"); returns the modal result of the button chosen.
TModalResult MessageDlg(const QString &message, TMsgDlgType type, TMsgDlgButtons buttons,
                        int helpContext = 0);
// The same with captions of its own on some buttons (by their result).
TModalResult MessageDlg(const QString &message, TMsgDlgType type, TMsgDlgButtons buttons,
                        const std::map<TModalResult, QString> &buttonCaptions);

// Message box with the caller's caption and flags (button set, icon, default button); returns
// the button chosen (IDOK, IDYES ...).
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_ABORTRETRYIGNORE = 0x2;
constexpr unsigned MB_YESNOCANCEL = 0x3;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_RETRYCANCEL = 0x5;
constexpr unsigned MB_ICONERROR = 0x10;
constexpr unsigned MB_ICONHAND = 0x10;
constexpr unsigned MB_ICONSTOP = 0x10;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONWARNING = 0x30;
constexpr unsigned MB_ICONEXCLAMATION = 0x30;
constexpr unsigned MB_ICONINFORMATION = 0x40;
constexpr unsigned MB_ICONASTERISK = 0x40;
constexpr unsigned MB_DEFBUTTON1 = 0x000;
constexpr unsigned MB_DEFBUTTON2 = 0x100;
constexpr unsigned MB_DEFBUTTON3 = 0x200;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
// With details, the technical text waits behind a "Detalhes" button.
int MessageBox(const QString &text, const QString &caption, unsigned flags = MB_OK,
               const QString &details = QString());

// Plain message, OK button, no icon; the application's title as caption.
void ShowMessage(const QString &message);
// The standard beep.
void Beep();

// The captions MessageDlg gives each dialog type.
QString MessageDlgCaption(TMsgDlgType type);

// Save / open dialog as a component. Execute returns false when the user cancelled; FileName
// then keeps its previous text. A name chosen without an extension gets DefaultExt.
class TOpenDialog : public TComponent {
public:
    explicit TOpenDialog(TComponent *AOwner);
    QString Title;
    QString Filter;   // "Excel XLSX (*.xlsx)|*.XLSX|Excel XLS (*.xls)|*.XLS"
    int FilterIndex = 1;
    QString DefaultExt;
    QString InitialDir;
    QString FileName;
    virtual bool Execute();

protected:
    TFileDialogRequest::Mode mode_ = TFileDialogRequest::Open;
};

class TSaveDialog : public TOpenDialog {
public:
    explicit TSaveDialog(TComponent *AOwner);
};

// Folder chooser (starts at InitialDir; may create folders).
class TFolderDialog : public TOpenDialog {
public:
    explicit TFolderDialog(TComponent *AOwner);
};
