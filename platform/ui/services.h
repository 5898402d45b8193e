// Services through which screens talk to the person in front of them: message boxes, modal
// screens, file dialogs, and the clock. Production implementations use Qt; tests install the
// recorders and scripts of <ui/testing.h>.
#pragma once

#include <map>

#include "uitypes.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>

class TForm;

// Message kinds: the dialog types of MessageDlg, the icons of MessageBox.
enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn : unsigned {
    mbYes = 1,
    mbNo = 2,
    mbOK = 4,
    mbCancel = 8,
    mbAbort = 16,
    mbRetry = 32,
    mbIgnore = 64,
    mbAll = 128,
    mbNoToAll = 256,
    mbYesToAll = 512,
    mbHelp = 1024,
    mbClose = 2048,
};
using TMsgDlgButtons = unsigned;
constexpr TMsgDlgButtons mbYesNo = mbYes | mbNo;
constexpr TMsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;
constexpr TMsgDlgButtons mbOKCancel = mbOK | mbCancel;

// How a message was asked for.
enum class TMessageKind {
    MessageDlg,    // MessageDlg: a typed dialog with a standard caption
    MessageBox,    // MessageBox: caller's caption and icon flags
    ShowMessage,   // ShowMessage: plain text, OK, no icon
    Beep,          // the standard beep (no text)
};

struct TMessageRequest {
    TMessageKind Kind = TMessageKind::MessageDlg;
    TMsgDlgType Type = mtCustom;   // the dialog type, or the MessageBox icon as a type
    QString Caption;               // window title as shown
    QString Text;
    TMsgDlgButtons Buttons = mbOK;
    TModalResult DefaultButton = mrNone;
    // Captions that replace the standard ones, by the button's result (same results as ever).
    std::map<TModalResult, QString> ButtonCaptions;
    // Technical text behind a "Detalhes" button (empty: no button).
    QString Details;
};

class IMessageService {
public:
    virtual ~IMessageService() = default;
    // Shows the message and returns the modal result of the button chosen (mrOk, mrYes ...).
    virtual TModalResult Show(const TMessageRequest &request) = 0;
    virtual void Beep() = 0;
};

// Runs a modal screen after it was shown and activated, until its modal result closes it.
class IModalRunner {
public:
    virtual ~IModalRunner() = default;
    virtual void Run(TForm &form) = 0;
};

struct TFileDialogRequest {
    enum Mode { Save, Open, Folder } DialogMode = Save;
    QString Title;
    QString Filter;         // "Description|*.ext|Description|*.ext"
    int FilterIndex = 1;    // 1-based
    QString DefaultExt;
    QString InitialDir;
    QString FileName;
};

class IFileDialogService {
public:
    virtual ~IFileDialogService() = default;
    // The chosen path, or an empty text when the user cancelled.
    virtual QString Execute(const TFileDialogRequest &request) = 0;
};

// The local clock: wall time (Now) and a monotonic millisecond count for timers.
class IClock {
public:
    virtual ~IClock() = default;
    virtual QDateTime Now() = 0;
    virtual std::int64_t MilliSeconds() = 0;
    // True when the clock fires the timers itself (a test clock advanced by hand); otherwise
    // each enabled timer runs on a Qt timer.
    virtual bool DrivesTimers() const { return false; }
};

// Local date and time through the module's clock.
QDateTime Now();
