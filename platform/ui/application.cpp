/*
 * Runs a module's shared machinery: it keeps the list of forms and the stack of modal ones, runs
 * work queued for later, turns exceptions into messages and hands out services for message boxes,
 * modal loops, file names and time. A service set from outside wins over the built-in one, which
 * is created on first use. Post fills a queue that RunPosted empties, called from a zero timer,
 * ProcessMessages, Idle and the destructor. The cursor and clipboard functions work without the
 * application object.
 */
#include "application.h"

#include "dialogs.h"
#include "forms.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>

TApplication *Application = nullptr;

namespace {

// ---- production services -------------------------------------------------------------------

class QtMessageService : public IMessageService {
public:
    // The button table below serves both directions: its flags choose which Qt buttons are added,
    // and after exec its rows turn Qt's answer back into a TModalResult.
    TModalResult Show(const TMessageRequest &request) override
    {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        switch (request.Type) {
        case mtWarning: icon = QMessageBox::Warning; break;
        case mtError: icon = QMessageBox::Critical; break;
        case mtInformation: icon = QMessageBox::Information; break;
        case mtConfirmation: icon = QMessageBox::Question; break;
        case mtCustom: break;
        }
        if (request.Kind == TMessageKind::ShowMessage)
            icon = QMessageBox::NoIcon;
        QMessageBox box(icon, request.Caption, request.Text);
        if (!request.Details.isEmpty()) {
            box.setDetailedText(request.Details);
            // Qt names the button in English; it toggles the technical text.
            for (QAbstractButton *b : box.buttons())
                if (box.buttonRole(b) == QMessageBox::ActionRole)
                    b->setText(QStringLiteral("Detalhes"));
        }
        struct Btn {
            unsigned flag;
            QMessageBox::StandardButton qt;
            TModalResult result;
            const char *caption;
        };
        static const Btn buttons[] = {
            {mbYes, QMessageBox::Yes, mrYes, "&Sim"},
            {mbNo, QMessageBox::No, mrNo, "&Não"},
            {mbOK, QMessageBox::Ok, mrOk, "OK"},
            {mbCancel, QMessageBox::Cancel, mrCancel, "Cancelar"},
            {mbAbort, QMessageBox::Abort, mrAbort, "&Abortar"},
            {mbRetry, QMessageBox::Retry, mrRetry, "&Repetir"},
            {mbIgnore, QMessageBox::Ignore, mrIgnore, "&Ignorar"},
            {mbAll, QMessageBox::YesToAll, mrAll, "&Todos"},
            {mbNoToAll, QMessageBox::NoToAll, mrNoToAll, "N&ão para Todos"},
            {mbYesToAll, QMessageBox::YesToAll, mrYesToAll, "Sim para &Todos"},
            {mbClose, QMessageBox::Close, mrClose, "&Fechar"},
        };
        for (const Btn &b : buttons) {
            if (!(request.Buttons & b.flag))
                continue;
            box.addButton(b.qt);
            if (QAbstractButton *button = box.button(b.qt)) {
                const auto own = request.ButtonCaptions.find(b.result);
                // A caption given in the request, looked up by result and not by flag, wins over
                // the table's own. The table's texts are UTF-8, so "&Não" needs fromUtf8 to keep
                // its accent.
                button->setText(own != request.ButtonCaptions.end() ? own->second : QString::fromUtf8(b.caption));
            }
            if (request.DefaultButton == b.result)
                box.setDefaultButton(b.qt);
        }
        const int chosen = box.exec();
        for (const Btn &b : buttons)
            if (chosen == b.qt)
                return b.result;
        // Reached when exec returns a value that no row has. The answer then depends on what was
        // offered: Cancel first, then No, then OK, so a box with Yes and No gives mrNo.
        return (request.Buttons & mbCancel) ? mrCancel : (request.Buttons & mbNo) ? mrNo : mrOk;
    }

    void Beep() override { QApplication::beep(); }
};

class QtModalRunner : public IModalRunner {
public:
    void Run(TForm &form) override
    {
        // An event handled in the loop can free the form. The token can be tested without touching
        // the form, so that test has to stay first in the loop condition and directly after
        // processEvents.
        std::weak_ptr<bool> alive = form.AliveToken();
        QEventLoop loop;
        while (!alive.expired() && !form.ModalClosed() && form.Visible()) {
            loop.processEvents(QEventLoop::WaitForMoreEvents);
            if (alive.expired())
                return;
            // A handler ends the screen by setting ModalResult, but that alone does not stop the
            // loop. CloseModal is called, and the loop goes on until the form reports ModalClosed,
            // is hidden or is gone.
            if (form.ModalResult() != mrNone && !form.ModalClosed())
                form.CloseModal();
        }
    }
};

class QtFileDialogService : public IFileDialogService {
public:
    QString Execute(const TFileDialogRequest &request) override
    {
        // "Text|*.a;*.b|Text|*.c" -> "Text (*.a *.b);;Text (*.c)"
        QStringList filters;
        // Parts are read in pairs, and a last text without patterns is dropped: "A|*.a|B" has
        // three parts, so only i = 0 passes the test and the result is "A (*.a)".
        const QStringList parts = request.Filter.split(QLatin1Char('|'));
        for (int i = 0; i + 1 < parts.size(); i += 2) {
            QString patterns = parts[i + 1];
            patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
            filters << QStringLiteral("%1 (%2)").arg(parts[i], patterns);
        }
        const QString filter = filters.join(QLatin1String(";;"));
        // FilterIndex counts from 1, so 1 selects filters[0]; 0 is raised to the first filter as
        // well. An index past the end gives an empty string from value(), not an error.
        QString selected = filters.value(std::max(0, request.FilterIndex - 1));
        // An absolute FileName is used as it stands, because filePath joins only relative names to
        // the folder.
        QString start = request.FileName.isEmpty() ? request.InitialDir
                                                   : QDir(request.InitialDir).filePath(request.FileName);
        switch (request.DialogMode) {
        case TFileDialogRequest::Save:
            // The dialog does not ask before an existing file is chosen. Like the two other modes
            // it returns an empty string when the user cancels.
            return QFileDialog::getSaveFileName(nullptr, request.Title, start, filter, &selected,
                                                QFileDialog::DontConfirmOverwrite);
        case TFileDialogRequest::Open:
            return QFileDialog::getOpenFileName(nullptr, request.Title, start, filter, &selected);
        case TFileDialogRequest::Folder:
            return QFileDialog::getExistingDirectory(nullptr, request.Title, request.InitialDir);
        }
        return QString();
    }
};

class SystemClock : public IClock {
public:
    // MilliSeconds counts from this moment, so its values are good for differences only. Now
    // follows the system's date and time and can jump when they are changed.
    SystemClock() { timer_.start(); }
    QDateTime Now() override { return QDateTime::currentDateTime(); }
    std::int64_t MilliSeconds() override { return timer_.elapsed(); }

private:
    QElapsedTimer timer_;
};

// The cursor last asked for. It is kept up to date even when there is no GUI application to show
// it.
TCursor g_cursor = crDefault;

}  // namespace

// ---- TApplication ---------------------------------------------------------------------------

TApplication::TApplication() : TComponent(nullptr), alive_(std::make_shared<bool>(true))
{
    if (!Application)
        Application = this;
    title_ = QCoreApplication::applicationName();
}

TApplication::~TApplication()
{
    // Work queued for later (released forms) is done now, then everything owned goes.
    RunPosted();
    // Both loops end only because each Free shortens the list it reads: ~TComponent leaves its
    // owner through RemoveComponent, and a form has to leave forms_ through UnregisterForm.
    while (ComponentCount() > 0)
        Components(ComponentCount() - 1)->Free();
    // Forms without an owner are freed too, so nothing outlives the module.
    while (!forms_.empty())
        forms_.back()->Free();
    // Work posted while the objects were being freed is dropped without running, since it may
    // refer to them.
    posted_.clear();
    // Expires the token held by a timer from SchedulePostedWork, so that it does not touch this
    // object when it fires later. Application is cleared last, which lets destroy handlers still
    // use it.
    alive_.reset();
    if (Application == this)
        Application = nullptr;
}

void TApplication::RegisterForm(TForm *form)
{
    // Registering a form again moves it to the end of the list and leaves no duplicate.
    forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
    forms_.push_back(form);
}

void TApplication::UnregisterForm(TForm *form)
{
    // The form is taken out of all three places that hold its pointer, including every modal
    // level, so none of them is left dangling.
    forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
    modalStack_.erase(std::remove(modalStack_.begin(), modalStack_.end(), form), modalStack_.end());
    if (activeForm_ == form)
        activeForm_ = nullptr;
}

void TApplication::PopModal(TForm *form)
{
    // The search runs from the top, so only the innermost entry of the form goes. A reverse
    // iterator's base() lies one element further on, hence next: for {A, B, C} and B, next(it) is
    // at A and its base() is B.
    auto it = std::find(modalStack_.rbegin(), modalStack_.rend(), form);
    if (it != modalStack_.rend())
        modalStack_.erase(std::next(it).base());
}

void TApplication::HandleException(TObject *sender, std::exception_ptr error)
{
    if (!error)
        return;
    // Rethrowing is the way to get the type back out of an exception_ptr.
    try {
        std::rethrow_exception(error);
    } catch (const EAbort &) {
        return;
    } catch (const std::exception &e) {
        HandleException(sender, e);
    } catch (...) {
        HandleException(sender, Exception(QStringLiteral("Erro desconhecido")));
    }
}

void TApplication::HandleException(TObject *sender, const std::exception &error)
{
    if (dynamic_cast<const EAbort *>(&error))
        return;
    const auto *e = dynamic_cast<const Exception *>(&error);
    // Handlers take an Exception, so any other std::exception is wrapped with its what() text. An
    // Exception is passed on as the original object and keeps its own class.
    const Exception wrapped(e ? QString() : QString::fromLocal8Bit(error.what()));
    const Exception &ex = e ? *e : wrapped;
    // A handler that is set replaces the standard box altogether; it has to call ShowException
    // itself if the user is to see one.
    if (OnException) {
        try {
            OnException(sender, ex);
            return;
        } catch (const EAbort &) {
            return;
        } catch (const std::exception &inner) {
            // The handler itself failed: the standard message shows that failure.
            const auto *ie = dynamic_cast<const Exception *>(&inner);
            ShowException(ie ? *ie : Exception(QString::fromLocal8Bit(inner.what())));
            return;
        } catch (...) {
            ShowException(Exception(QStringLiteral("Erro desconhecido")));
            return;
        }
    }
    ShowException(ex);
}

void TApplication::ShowException(const Exception &error)
{
    QString text = error.Message;
    // The comparison is by character code. "Falha" gets a full stop, a text ending in '.', '!' or
    // ')' stays as it is because those codes are not above '.', and one ending in '?' does get it.
    if (!text.isEmpty() && text.back() > QLatin1Char('.'))
        text += QLatin1Char('.');
    MessageBox(text, Title(), MB_OK | MB_ICONSTOP);
}

void TApplication::ShowException(const Exception &error, const QString &userText)
{
    MessageBox(userText, Title(), MB_OK | MB_ICONSTOP, error.Message);
}

void TApplication::Post(std::function<void()> work)
{
    posted_.push_back(std::move(work));
    SchedulePostedWork();
}

void TApplication::SchedulePostedWork()
{
    // One timer serves any number of Post calls. Without a Qt application nothing is scheduled,
    // and the work waits for a direct RunPosted, ProcessMessages, Idle or the destructor.
    if (postScheduled_ || !QCoreApplication::instance())
        return;
    postScheduled_ = true;
    std::weak_ptr<bool> alive = alive_;
    QTimer::singleShot(0, QCoreApplication::instance(), [this, alive] {
        if (alive.expired())
            return;
        // Cleared before the work runs, so that a Post made from inside it can set a new timer.
        postScheduled_ = false;
        RunPosted();
    });
}

void TApplication::RunPosted()
{
    // A nested call, for instance from work that calls ProcessMessages, returns at once. What was
    // queued meanwhile is run by the outer loop, in the order it was posted.
    if (runningPosted_)
        return;
    runningPosted_ = true;
    while (!posted_.empty()) {
        // Taken off the queue before it runs, so it cannot run twice. Dispatch handles its
        // exception here, and the items behind it still get their turn.
        std::function<void()> work = std::move(posted_.front());
        posted_.pop_front();
        Dispatch(this, work);
    }
    runningPosted_ = false;
}

void TApplication::ProcessMessages()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    RunPosted();
}

void TApplication::Idle()
{
    // Queued work may set the modal result, so it runs before the check; closing the screen may
    // queue more, so it runs again afterwards.
    RunPosted();
    if (TForm *modal = ModalForm(); modal && modal->ModalResult() != mrNone && !modal->ModalClosed())
        modal->CloseModal();
    RunPosted();
}

IMessageService &TApplication::Messages()
{
    // The pointer from SetMessageService is not owned and has to stay valid while it is set. The
    // built-in service is kept once made, so setting nullptr returns to the same object. The other
    // three services follow this pattern.
    if (messages_)
        return *messages_;
    if (!qtMessages_)
        qtMessages_ = std::make_unique<QtMessageService>();
    return *qtMessages_;
}

void TApplication::SetMessageService(IMessageService *service)
{
    messages_ = service;
}

IModalRunner &TApplication::ModalRunner()
{
    if (modalRunner_)
        return *modalRunner_;
    if (!qtModal_)
        qtModal_ = std::make_unique<QtModalRunner>();
    return *qtModal_;
}

void TApplication::SetModalRunner(IModalRunner *runner)
{
    modalRunner_ = runner;
}

IFileDialogService &TApplication::FileDialogs()
{
    if (fileDialogs_)
        return *fileDialogs_;
    if (!qtFiles_)
        qtFiles_ = std::make_unique<QtFileDialogService>();
    return *qtFiles_;
}

void TApplication::SetFileDialogService(IFileDialogService *service)
{
    fileDialogs_ = service;
}

IClock &TApplication::Clock()
{
    if (clock_)
        return *clock_;
    if (!systemClock_)
        systemClock_ = std::make_unique<SystemClock>();
    return *systemClock_;
}

void TApplication::SetClock(IClock *clock)
{
    clock_ = clock;
}

QString TApplication::TempDirectory() const
{
    QString folder = tempDirectory_.isEmpty() ? QDir::tempPath() : tempDirectory_;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// ---- cursor, clipboard, clock ---------------------------------------------------------------

TCursor ScreenCursor()
{
    return g_cursor;
}

void SetScreenCursor(TCursor cursor)
{
    if (cursor == g_cursor)
        return;
    const TCursor previous = g_cursor;
    g_cursor = cursor;
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    auto shape = [](TCursor c) {
        switch (c) {
        case crHourGlass:
        case crSQLWait: return Qt::WaitCursor;
        case crHandPoint: return Qt::PointingHandCursor;
        default: return Qt::ArrowCursor;
        }
    };
    // Qt keeps a stack of override cursors, and this code holds at most one entry on it. Going
    // from crDefault to crHourGlass pushes it, crHourGlass to crSQLWait changes it, and the return
    // to crDefault pops it.
    if (previous == crDefault)
        QGuiApplication::setOverrideCursor(QCursor(shape(cursor)));
    else if (cursor == crDefault)
        QGuiApplication::restoreOverrideCursor();
    else
        QGuiApplication::changeOverrideCursor(QCursor(shape(cursor)));
}

namespace {
thread_local std::vector<TCursor> g_cursorStack;
}

THourGlass::THourGlass()
{
    // The saved cursor makes guards nest: an inner guard saves crHourGlass and puts it back, and
    // only the outer one brings back crDefault.
    g_cursorStack.push_back(ScreenCursor());
    SetScreenCursor(crHourGlass);
}

THourGlass::~THourGlass()
{
    const TCursor previous = g_cursorStack.empty() ? crDefault : g_cursorStack.back();
    if (!g_cursorStack.empty())
        g_cursorStack.pop_back();
    SetScreenCursor(previous);
}

QString ClipboardText()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QString();
    return QGuiApplication::clipboard()->text();
}

void SetClipboardText(const QString &text)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    QGuiApplication::clipboard()->setText(text);
}

QDateTime Now()
{
    return Application ? Application->Clock().Now() : QDateTime::currentDateTime();
}
