#include "testing.h"

#include "menus.h"
#include "timer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace ui::testing {

void EnsureQApplication()
{
    if (QCoreApplication::instance())
        return;
    // A platform already chosen in the environment wins; offscreen is only the fallback, which
    // lets tests run without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps a reference to argc and uses argv for its whole life, so these have to be
    // static and not locals of this call.
    static int argc = 1;
    static char name[] = "erp-test";
    static char *argv[] = {name, nullptr};
    new QApplication(argc, argv);   // lives as long as the test process
}

namespace {

QString Describe(const TMessageRequest &r)
{
    return QStringLiteral("\"%1\" (caption \"%2\")").arg(r.Text, r.Caption);
}

// Counts by testing one bit at a time, doubling from 1 up to mbClose. A flag with a higher value
// than mbClose would not be counted, so a new button beyond it needs a new loop limit.
int ButtonCount(TMsgDlgButtons buttons)
{
    int n = 0;
    for (unsigned b = 1; b <= mbClose; b <<= 1)
        if (buttons & b)
            ++n;
    return n;
}

// Meant for a set that ButtonCount() puts at one or zero. An empty set falls through to mrOk; with
// several flags the first test that matches would win.
TModalResult ResultOfOnlyButton(TMsgDlgButtons buttons)
{
    if (buttons & mbOK)
        return mrOk;
    if (buttons & mbYes)
        return mrYes;
    if (buttons & mbNo)
        return mrNo;
    if (buttons & mbCancel)
        return mrCancel;
    if (buttons & mbClose)
        return mrClose;
    return mrOk;
}

}  // namespace

// ---- MessageRecorder ------------------------------------------------------------------------

MessageRecorder::MessageRecorder()
    : previous_(Application ? &Application->Messages() : nullptr)
{
    if (Application)
        Application->SetMessageService(this);
}

MessageRecorder::~MessageRecorder()
{
    // Another service may have been installed since construction, and that one must be left in
    // place.
    if (Application && &Application->Messages() == this)
        Application->SetMessageService(nullptr);
    for (const Scripted &s : answers_)
        ADD_FAILURE() << "Scripted answer " << s.result << " to a question containing \""
                      << s.textContains.toStdString() << "\" was never asked for";
}

void MessageRecorder::Answer(TModalResult result, const QString &textContains)
{
    answers_.push_back({result, textContains});
}

// Without messages the test fails but still gets a valid reference, to a static empty record.
// Otherwise the reference points into messages_ and must not be used after Clear().
const RecordedMessage &MessageRecorder::Last() const
{
    static const RecordedMessage none;
    if (messages_.empty()) {
        ADD_FAILURE() << "No message was shown";
        return none;
    }
    return messages_.back();
}

QStringList MessageRecorder::Texts() const
{
    QStringList texts;
    // Beeps share the list with messages to keep the order of events, but they carry no text and
    // would show up here as empty strings.
    for (const RecordedMessage &m : messages_)
        if (m.Kind != TMessageKind::Beep)
            texts << m.Text;
    return texts;
}

void MessageRecorder::Clear()
{
    messages_.clear();
    beeps_ = 0;
}

// Chooses the answer at once, without waiting for anyone. A message with at most one button
// answers itself and uses up no script; a real question takes the oldest entry in answers_. The
// record is stored last so that it includes the answer given.
TModalResult MessageRecorder::Show(const TMessageRequest &request)
{
    RecordedMessage m;
    m.Kind = request.Kind;
    m.Type = request.Type;
    m.Caption = request.Caption;
    m.Text = request.Text;
    m.Buttons = request.Buttons;
    m.ButtonCaptions = request.ButtonCaptions;
    m.Details = request.Details;
    if (ButtonCount(request.Buttons) <= 1) {
        m.Answer = ResultOfOnlyButton(request.Buttons);
    } else if (answers_.empty()) {
        ADD_FAILURE() << "Unscripted question " << Describe(request).toStdString();
        // Picks the most cautious button on offer so the calling code can go on: Yes/No/Cancel
        // gives mrCancel, Yes/No gives mrNo, and a set with neither Cancel nor No gives mrOk.
        m.Answer = (request.Buttons & mbCancel) ? mrCancel : (request.Buttons & mbNo) ? mrNo : mrOk;
    } else {
        const Scripted s = answers_.front();
        answers_.pop_front();
        // An empty textContains accepts any question. On a mismatch the entry is already consumed
        // and its result is still returned, so one surprise question shifts every later answer by
        // one.
        if (!s.textContains.isEmpty() && !request.Text.contains(s.textContains))
            ADD_FAILURE() << "Question " << Describe(request).toStdString()
                          << " answered by the script meant for a text containing \""
                          << s.textContains.toStdString() << "\"";
        m.Answer = s.result;
    }
    messages_.push_back(m);
    return m.Answer;
}

void MessageRecorder::Beep()
{
    ++beeps_;
    RecordedMessage m;
    m.Kind = TMessageKind::Beep;
    messages_.push_back(m);
}

// ---- ModalScript ----------------------------------------------------------------------------

ModalScript::ModalScript() : previous_(Application ? &Application->ModalRunner() : nullptr)
{
    if (Application)
        Application->SetModalRunner(this);
}

ModalScript::~ModalScript()
{
    if (Application && &Application->ModalRunner() == this)
        Application->SetModalRunner(nullptr);
    for (const Entry &e : entries_)
        if (!e.always)
            ADD_FAILURE() << "Script for modal screen " << e.className.toStdString()
                          << " never ran";
}

void ModalScript::Expect(const QString &className, Script script)
{
    entries_.push_back({className, std::move(script), false});
}

void ModalScript::Always(const QString &className, Script script)
{
    entries_.push_back({className, std::move(script), true});
}

// Leaves out the Always entries, since those may run any number of times, including zero, and are
// never owed.
int ModalScript::PendingScripts() const
{
    return int(std::count_if(entries_.begin(), entries_.end(), [](const Entry &e) { return !e.always; }));
}

// Takes the place of the modal loop: it runs queued work, picks a script by class name, runs it on
// the form, runs queued work again and then closes the form. The form may be closed or destroyed
// during any of these steps, hence the repeated checks.
void ModalScript::Run(TForm &form)
{
    const QString name = form.ClassName();
    runs_ << name;
    // The weak token tells whether the form still exists without touching it. The class name is
    // copied above for the same reason, as the failure texts must not depend on the form.
    std::weak_ptr<bool> alive = form.AliveToken();
    // What the loop does first: work queued while showing (a deferred close).
    Idle();
    if (alive.expired() || form.ModalClosed())
        return;
    // Single-use scripts go before Always ones, and the first match in queue order is taken. Two
    // Expect() calls for the same class therefore serve the first and second showing, and an
    // Always() entry serves the third.
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry &e) { return !e.always && e.className == name; });
    if (it == entries_.end())
        it = std::find_if(entries_.begin(), entries_.end(),
                          [&](const Entry &e) { return e.always && e.className == name; });
    if (it == entries_.end()) {
        ADD_FAILURE() << "Modal screen " << name.toStdString() << " shown without a script";
        form.SetModalResult(mrCancel);
        return;
    }
    // The script is copied because its entry is erased before it runs. Erasing first also means
    // that a nested modal screen of the same class, opened by the script, gets the next entry and
    // not this one again.
    Script script = it->script;
    if (!it->always)
        entries_.erase(it);
    script(form);
    if (alive.expired())
        return;
    Idle();
    if (alive.expired() || form.ModalClosed())
        return;
    // The script has to leave a modal result behind, for example by clicking a button that sets
    // one. Closing is then attempted here, and a form that refuses is reported.
    if (form.ModalResult() == mrNone)
        ADD_FAILURE() << "Modal screen " << name.toStdString() << " still open after its script";
    else if (!form.CloseModal())
        ADD_FAILURE() << "Modal screen " << name.toStdString()
                      << " refused to close at the end of its script";
}

// ---- FileDialogScript -----------------------------------------------------------------------

FileDialogScript::FileDialogScript()
    : previous_(Application ? &Application->FileDialogs() : nullptr)
{
    if (Application)
        Application->SetFileDialogService(this);
}

FileDialogScript::~FileDialogScript()
{
    if (Application && &Application->FileDialogs() == this)
        Application->SetFileDialogService(nullptr);
    for (const QString &a : answers_)
        ADD_FAILURE() << "File dialog answer \"" << a.toStdString() << "\" never used";
}

void FileDialogScript::Answer(const QString &fileName)
{
    answers_.push_back(fileName);
}

// Requests are recorded before the answer is looked up, so an unscripted dialog can be inspected
// too. It gets a null string back.
QString FileDialogScript::Execute(const TFileDialogRequest &request)
{
    requests_.push_back(request);
    if (answers_.empty()) {
        ADD_FAILURE() << "Unscripted file dialog \"" << request.Title.toStdString() << "\"";
        return QString();
    }
    const QString answer = answers_.front();
    answers_.pop_front();
    return answer;
}

// ---- FakeClock ------------------------------------------------------------------------------

FakeClock::FakeClock(const QDateTime &start)
    : previous_(Application ? &Application->Clock() : nullptr), now_(start)
{
    if (Application)
        Application->SetClock(this);
    // Restarting follows the clock change, so timers that already exist begin again with the new
    // clock in place. The destructor does the same in the other direction.
    for (TTimer *t : TTimer::AllTimers())
        t->Restart();
}

FakeClock::~FakeClock()
{
    if (Application && &Application->Clock() == this)
        Application->SetClock(nullptr);
    for (TTimer *t : TTimer::AllTimers())
        t->Restart();
}

// Moves time in jumps from one due timer to the next. With ms_ at 1000 and timers due at 1200 and
// 1400, Advance(500) steps to 1200 and ticks, steps to 1400 and ticks, then ends at 1500. A
// repeating timer can fire several times in one call.
void FakeClock::Advance(std::int64_t milliseconds)
{
    const std::int64_t target = ms_ + milliseconds;
    for (;;) {
        TTimer *next = nullptr;
        // The search starts afresh each round because a tick or the idle work may add, remove or
        // reschedule timers. Negative due times are skipped, and on a tie the timer listed first
        // goes first. The loop ends only once no enabled timer is due by the target, so Tick() has
        // to move or disable its timer.
        for (TTimer *t : TTimer::AllTimers())
            if (t->Enabled() && t->NextDue() >= 0 && t->NextDue() <= target &&
                (!next || t->NextDue() < next->NextDue()))
                next = t;
        if (!next)
            break;
        // Both forms of the time advance before the tick, so a handler that asks for the time sees
        // the moment its timer was due, not the target.
        now_ = now_.addMSecs(next->NextDue() - ms_);
        ms_ = next->NextDue();
        next->Tick();
        ui::testing::Idle();
    }
    now_ = now_.addMSecs(target - ms_);
    ms_ = target;
}

// ---- Environment ----------------------------------------------------------------------------

namespace {
TApplication *MakeApplication()
{
    EnsureQApplication();
    auto *app = new TApplication;
    app->SetTitle(QStringLiteral("ERP"));
    app->SetFollowsPlatformFocus(false);
    return app;
}
}  // namespace

Environment::Environment() : app_(MakeApplication()) {}

Environment::~Environment()
{
    // Screens go first, while the recorder still answers what their destroy handlers show.
    TApplication *app = app_.get();
    // Work already posted runs while the screens it may refer to still exist.
    app->RunPosted();
    // Takes the last component first and reads the count again each time, since freeing one may
    // take others with it. Free() must remove the object from the list or the loop would not end.
    while (app->ComponentCount() > 0)
        app->Components(app->ComponentCount() - 1)->Free();
    while (!app->Forms().empty())
        app->Forms().back()->Free();
    app_.reset();
}

// ---- the user -------------------------------------------------------------------------------

namespace {

// A control counts as enabled only if all its parents are: an enabled button on a disabled panel
// gives false.
bool EnabledChain(const TControl *c)
{
    for (; c; c = c->Parent())
        if (!c->Enabled())
            return false;
    return true;
}

// Common gate for the user actions: the control must exist, be showing and be enabled together
// with its parents. Action names the caller in the failure text. On false the caller returns
// without sending anything.
bool CanAct(const TControl *control, const char *action)
{
    if (!control) {
        ADD_FAILURE() << action << " on no control";
        return false;
    }
    if (!control->Showing()) {
        ADD_FAILURE() << action << " on " << control->Name().toStdString()
                      << ", which is not shown";
        return false;
    }
    if (!EnabledChain(control)) {
        ADD_FAILURE() << action << " on " << control->Name().toStdString()
                      << ", which is disabled";
        return false;
    }
    return true;
}

// Events are sent straight to a widget, bypassing Qt's focus routing, so the widget that would
// really receive the keys is found here: the line edit of an editable combo box, or else the end
// of the focus proxy chain.
QWidget *KeyTarget(TWinControl *control)
{
    QWidget *w = control->Widget();
    if (auto *combo = qobject_cast<QComboBox *>(w); combo && combo->isEditable() && combo->lineEdit())
        return combo->lineEdit();
    while (w->focusProxy())
        w = w->focusProxy();
    return w;
}

QPoint ClickPoint(QWidget *w)
{
    // Check boxes and radio buttons react only on the indicator and label, so the middle of a wide
    // one can miss. At 200 by 20 pixels the click goes to (6, 10) instead of (100, 10).
    if (qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w))
        return QPoint(6, w->height() / 2);
    return QPoint(w->width() / 2, w->height() / 2);
}

void SendMouse(QWidget *w, QEvent::Type type, const QPoint &pos)
{
    // Qt's buttons value is the state after the event, so a release reports none held, while the
    // button that caused the event is still the left one.
    const Qt::MouseButtons buttons =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

void SendKey(QWidget *target, int qtKey, Qt::KeyboardModifiers mods, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, qtKey, mods, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, mods, text);
    QCoreApplication::sendEvent(target, &release);
}

QString TextOfKey(int vk, TShiftState shift)
{
    // Ctrl and Alt combinations carry no text, so they act as shortcuts and do not insert a
    // character.
    if (shift & (ssCtrl | ssAlt))
        return QString();
    switch (vk) {
    case VK_RETURN: return QStringLiteral("\r");
    case VK_ESCAPE: return QString(QChar(27));
    case VK_BACK: return QString(QChar(8));
    case VK_TAB: return QStringLiteral("\t");
    case VK_SPACE: return QStringLiteral(" ");
    default: break;
    }
    // Letter key codes equal the capital letters, and adding 32 gives the small one: 65 'A'
    // becomes 97 'a'. Digits ignore Shift, and other keys yield no text; Type() is the way to
    // enter punctuation.
    if ((vk >= 'A' && vk <= 'Z'))
        return QString(QChar(shift & ssShift ? vk : vk + 32));
    if (vk >= '0' && vk <= '9')
        return QString(QChar(vk));
    return QString();
}

}  // namespace

void Idle()
{
    if (Application)
        Application->Idle();
}

void Click(TControl *control)
{
    if (!CanAct(control, "Click"))
        return;
    QWidget *w = control->Widget();
    const QPoint pos = ClickPoint(w);
    SendMouse(w, QEvent::MouseButtonPress, pos);
    SendMouse(w, QEvent::MouseButtonRelease, pos);
    Idle();
}

void DoubleClick(TControl *control)
{
    if (!CanAct(control, "DoubleClick"))
        return;
    QWidget *w = control->Widget();
    const QPoint pos = ClickPoint(w);
    // Qt delivers a double click as press, release, double click, release, with the double click
    // replacing the second press. Idle() waits until the end, so work queued by the first click
    // cannot come between the two.
    SendMouse(w, QEvent::MouseButtonPress, pos);
    SendMouse(w, QEvent::MouseButtonRelease, pos);
    SendMouse(w, QEvent::MouseButtonDblClick, pos);
    SendMouse(w, QEvent::MouseButtonRelease, pos);
    Idle();
}

void Focus(TWinControl *control)
{
    if (!CanAct(control, "Focus"))
        return;
    TForm *form = control->ParentForm();
    if (!form) {
        ADD_FAILURE() << "Focus on a control outside any form";
        return;
    }
    if (!control->CanFocus()) {
        ADD_FAILURE() << "Focus on " << control->Name().toStdString() << ", which cannot take it";
        return;
    }
    TApplication::Dispatch(control, [form, control] { form->FocusControl(control); });
    Idle();
}

// Moves the focus first, as a user would, then sends each character as its own key press and
// release, with idle work in between. A control without a form is typed into directly.
void Type(TWinControl *control, const QString &text)
{
    if (!CanAct(control, "Type"))
        return;
    TForm *form = control->ParentForm();
    if (form && form->FocusedControl() != control) {
        Focus(control);
        if (form->FocusedControl() != control)
            return;   // an exit step kept the focus elsewhere
    }
    QWidget *target = KeyTarget(control);
    for (QChar c : text) {
        // The key code is derived from the character: 'a' and 'A' both give the code of 'A', and
        // ';' gives its own code. Characters outside ASCII such as 'é' stay Key_unknown, but still
        // arrive through the event's text.
        int key = Qt::Key_unknown;
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            key = Qt::Key_Return;
        else if (c == QLatin1Char('\t'))
            key = Qt::Key_Tab;
        else if (c.toUpper().unicode() < 0x80 && c.toUpper().isLetterOrNumber())
            key = c.toUpper().unicode();
        else if (c == QLatin1Char(' '))
            key = Qt::Key_Space;
        else if (c.unicode() < 0x80)
            key = c.unicode();
        SendKey(target, key, Qt::NoModifier, QString(c));
        Idle();
    }
}

// Unlike Type(), this does not move the focus; the key goes to the given control even if another
// one has it.
void PressKey(TWinControl *control, int vk, TShiftState shift)
{
    if (!CanAct(control, "PressKey"))
        return;
    SendKey(KeyTarget(control), VKToQtKey(vk), QtFromShift(shift), TextOfKey(vk, shift));
    Idle();
}

void PressKey(TForm *form, int vk, TShiftState shift)
{
    if (!form) {
        ADD_FAILURE() << "PressKey on no form";
        return;
    }
    // The variable's type matters: as a TWinControl pointer it selects the other overload even
    // when the form itself is the target. Passing a TForm pointer would call this function again
    // without end.
    TWinControl *target = form->FocusedControl() ? form->FocusedControl() : form;
    PressKey(target, vk, shift);
}

void SelectItem(TCustomComboBox *combo, int index)
{
    if (!CanAct(combo, "SelectItem"))
        return;
    // The choice goes through the combo's UserSelect, with no popup or mouse events involved. The
    // index is passed on unchecked.
    combo->UserSelect(index);
    Idle();
}

void SelectItem(TCustomRadioGroup *group, int index)
{
    if (!CanAct(group, "SelectItem"))
        return;
    group->UserSelect(index);
    Idle();
}

void SelectPage(TPageControl *pages, TTabSheet *page)
{
    if (!CanAct(pages, "SelectPage"))
        return;
    // The order of the tests matters: the null check guards the other two. A page of another page
    // control or with a hidden tab is refused, as a user could not click it there.
    if (!page || page->PageControl() != pages || !page->TabVisible()) {
        ADD_FAILURE() << "SelectPage on a page that is not a visible tab of "
                      << pages->Name().toStdString();
        return;
    }
    pages->UserSelect(page);
    Idle();
}

void ClickCell(TCustomDBGrid *grid, int row, int column, bool ctrl)
{
    if (!CanAct(grid, "ClickCell"))
        return;
    grid->UserClickCell(row, column, ctrl);
    Idle();
}

void DoubleClickCell(TCustomDBGrid *grid, int row, int column)
{
    if (!CanAct(grid, "DoubleClickCell"))
        return;
    grid->UserDoubleClickCell(row, column);
    Idle();
}

void ClickTitle(TCustomDBGrid *grid, int column)
{
    if (!CanAct(grid, "ClickTitle"))
        return;
    grid->UserClickTitle(column);
    Idle();
}

void ToggleCheck(TCustomDBGrid *grid, int row, int column)
{
    if (!CanAct(grid, "ToggleCheck"))
        return;
    // A user reaches a cell by clicking it, so the click and its idle work finish before the check
    // is toggled. EditCell() follows the same order.
    ClickCell(grid, row, column);
    grid->UserToggleCheck(row, column);
    Idle();
}

void EditCell(TCustomDBGrid *grid, int row, int column, const QString &text)
{
    if (!CanAct(grid, "EditCell"))
        return;
    ClickCell(grid, row, column);
    grid->UserEditCell(row, column, text);
    Idle();
}

void ClickMenu(TMenuItem *item)
{
    if (!item || !item->Enabled()) {
        ADD_FAILURE() << "ClickMenu on a disabled or missing menu item";
        return;
    }
    TApplication::Dispatch(item, [item] { item->Click(); });
    Idle();
}

QString SaveScreenshot(TForm *form, const QString &outputDir, const QString &name)
{
    const QString path = QDir(outputDir).filePath(name + QStringLiteral(".png"));
    if (!form->SaveScreenshot(path))
        ADD_FAILURE() << "Could not write " << path.toStdString();
    // The path is returned even if writing failed; only the reported failure tells the two cases
    // apart.
    return path;
}

}  // namespace ui::testing
