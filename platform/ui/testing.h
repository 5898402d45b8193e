// Test side of the screen layer: the services that answer message boxes, run modal screens and
// file dialogs by script, a clock that tests advance by hand, and a driver that acts as the user
// (clicks, keys, typing) through the same Qt events a person's input produces. Everything runs
// synchronously: no event loop, no sleeps.
//
//     ui::testing::Environment ui;                 // application, recorder, modal scripts
//     ui.modals.Expect<TF_Pedido>([&](TF_Pedido &f) {
//         ui::testing::Type(f.DBEdit1, "ACME");
//         ui::testing::Click(f.B_OK);               // closes it with mrOk
//     });
//     ui.messages.Answer(mrYes, "Deseja gravar");  // the next question must contain the text
//     ui::testing::Click(screen->B_Novo);
//     EXPECT_EQ(ui.messages.Last().Text, "...");
#pragma once

#include "application.h"
#include "forms.h"
#include "menus.h"
#include "services.h"
#include "dbgrids.h"
#include "stdctrls.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace ui::testing {

// Creates the process's QApplication (offscreen unless QT_QPA_PLATFORM says otherwise) once.
void EnsureQApplication();

struct RecordedMessage {
    TMessageKind Kind = TMessageKind::MessageDlg;
    TMsgDlgType Type = mtCustom;
    QString Caption;
    QString Text;
    TMsgDlgButtons Buttons = mbOK;
    TModalResult Answer = mrNone;
    std::map<TModalResult, QString> ButtonCaptions;
    QString Details;
};

// Keeps every message and beep. A message with one button is answered with that button; a
// question (several buttons) takes the next scripted answer, and fails the test when none is
// scripted. Answers left unused when the recorder goes fail the test too.
class MessageRecorder : public IMessageService {
public:
    MessageRecorder();
    ~MessageRecorder() override;
    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;

    // The answer to the next question; with textContains, that question's text must contain it.
    void Answer(TModalResult result, const QString &textContains = QString());
    int PendingAnswers() const { return int(answers_.size()); }

    const std::vector<RecordedMessage> &Messages() const { return messages_; }
    int Count() const { return int(messages_.size()); }
    const RecordedMessage &Last() const;
    QStringList Texts() const;
    int Beeps() const { return beeps_; }
    void Clear();

    TModalResult Show(const TMessageRequest &request) override;
    void Beep() override;

private:
    struct Scripted {
        TModalResult result;
        QString textContains;
    };
    IMessageService *previous_;
    std::deque<Scripted> answers_;
    std::vector<RecordedMessage> messages_;
    int beeps_ = 0;
};

// Runs modal screens by script, keyed by the screen's class name. Each Expect serves one run
// (in order, per class); Always serves every run of its class. A script acts on the shown,
// activated screen and must end it (a click on a button with a modal result, Close ...); a
// modal screen without a script, or one still open after its script, fails the test.
class ModalScript : public IModalRunner {
public:
    using Script = std::function<void(TForm &)>;
    ModalScript();
    ~ModalScript() override;
    ModalScript(const ModalScript &) = delete;
    ModalScript &operator=(const ModalScript &) = delete;

    void Expect(const QString &className, Script script);
    void Always(const QString &className, Script script);
    template <class T>
    void Expect(std::function<void(T &)> script)
    {
        Expect(ClassNameOf<T>(), [script](TForm &f) { script(dynamic_cast<T &>(f)); });
    }
    template <class T>
    void Always(std::function<void(T &)> script)
    {
        Always(ClassNameOf<T>(), [script](TForm &f) { script(dynamic_cast<T &>(f)); });
    }
    int PendingScripts() const;
    // Class names of the modal screens run, in order.
    const QStringList &Runs() const { return runs_; }

    void Run(TForm &form) override;

private:
    struct Entry {
        QString className;
        Script script;
        bool always;
    };
    IModalRunner *previous_;
    std::vector<Entry> entries_;
    QStringList runs_;
};

// Answers file dialogs: each Answer serves one dialog (an empty name cancels it). An unscripted
// dialog fails the test and counts as cancelled.
class FileDialogScript : public IFileDialogService {
public:
    FileDialogScript();
    ~FileDialogScript() override;
    void Answer(const QString &fileName);
    const std::vector<TFileDialogRequest> &Requests() const { return requests_; }
    QString Execute(const TFileDialogRequest &request) override;

private:
    IFileDialogService *previous_;
    std::deque<QString> answers_;
    std::vector<TFileDialogRequest> requests_;
};

// A clock that stands still until advanced; Advance fires the timers that fall due, in order.
class FakeClock : public IClock {
public:
    explicit FakeClock(const QDateTime &start = QDateTime(QDate(2024, 1, 15), QTime(10, 0)));
    ~FakeClock() override;
    QDateTime Now() override { return now_; }
    std::int64_t MilliSeconds() override { return ms_; }
    bool DrivesTimers() const override { return true; }
    void SetNow(const QDateTime &now) { now_ = now; }
    void Advance(std::int64_t milliseconds);

private:
    IClock *previous_;
    QDateTime now_;
    std::int64_t ms_ = 0;
};

// What most screen tests need: the module application (driven by the layer, not by window
// activation), a message recorder and modal scripts; a temporary folder of its own.
class Environment {
public:
    Environment();
    ~Environment();
    TApplication &app() { return *app_; }

    std::unique_ptr<TApplication> app_;
    MessageRecorder messages;
    ModalScript modals;
    FileDialogScript files;
};

// ---- the user -------------------------------------------------------------------------------
// Each action is one event of the user's; afterwards the layer does what the message loop does
// between events (queued work, a modal screen's close). Acting on a control that is not shown
// or not enabled fails the test, since a person could not do it.

void Click(TControl *control);
void DoubleClick(TControl *control);
// Focus as the user moving into the control (exit steps of the control left first).
void Focus(TWinControl *control);
// Focuses the control and types the text key by key (through KeyDown/KeyPress and the widget).
void Type(TWinControl *control, const QString &text);
// One key press and release to the control (Enter, Tab, F3, Esc, Ins ...).
void PressKey(TWinControl *control, int vk, TShiftState shift = 0);
// A key to whichever control of the form has the focus (the form itself when none).
void PressKey(TForm *form, int vk, TShiftState shift = 0);
void SelectItem(TCustomComboBox *combo, int index);
void SelectItem(TCustomRadioGroup *group, int index);
void SelectPage(TPageControl *pages, TTabSheet *page);
// Grids: a click on a cell (moves the current row and the selected column; ctrl toggles the
// row's selection in a multi-select grid), a double click, a click on a column title, a click on a
// check-box cell, and typing a value into a cell. Columns are indexes into the grid's Columns.
void ClickCell(TCustomDBGrid *grid, int row, int column, bool ctrl = false);
void DoubleClickCell(TCustomDBGrid *grid, int row, int column);
void ClickTitle(TCustomDBGrid *grid, int column);
void ToggleCheck(TCustomDBGrid *grid, int row, int column);
void EditCell(TCustomDBGrid *grid, int row, int column, const QString &text);
// A menu item clicked (enabled items only).
void ClickMenu(TMenuItem *item);
// The layer's between-events work, for tests that call handlers directly.
void Idle();

// A PNG of the form in the test output folder; returns its path.
QString SaveScreenshot(TForm *form, const QString &outputDir, const QString &name);

}  // namespace ui::testing
