// The module's application object: owner of the module-wide objects and of the screens created
// "through the application", its exception handler, pending work and the services through which
// screens show message boxes, run modal screens, ask for file names and read the clock. The
// host's QApplication stays the host's; each module has its own TApplication.
#pragma once

#include "component.h"
#include "services.h"

#include <QDateTime>
#include <QString>

#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

class TForm;
class TWinControl;

using TExceptionEvent = std::function<void(TObject *Sender, const Exception &E)>;

class TApplication : public TComponent {
public:
    // The first application created becomes the module's Application.
    TApplication();
    ~TApplication() override;

    // Creates a form or data module owned by the application. *reference is set before the
    // create handler runs (so that handler can use the global instance pointer) and is cleared
    // when the object is freed.
    template <class T>
    T *CreateForm(T **reference = nullptr)
    {
        T *object = new T(this);
        if (reference) {
            *reference = object;
            object->ClearOnDestroy(reference);
        }
        try {
            object->AfterConstruction();
        } catch (...) {
            if (reference)
                *reference = nullptr;
            object->Free();
            throw;
        }
        return object;
    }

    QString Title() const { return title_; }
    void SetTitle(const QString &title) { title_ = title; }

    // Exception handling. Every event that the platform delivers to a handler runs through
    // Dispatch: EAbort is dropped silently; any other exception goes to HandleException once and
    // never reaches Qt's event loop.
    TExceptionEvent OnException;
    void HandleException(TObject *sender, std::exception_ptr error);
    void HandleException(TObject *sender, const std::exception &error);
    // The platform's standard exception message (an error box with the text); used when no
    // OnException is set.
    void ShowException(const Exception &error);
    // The same box with the user's text, the exception's own message under "Detalhes".
    void ShowException(const Exception &error, const QString &userText);
    template <class F>
    static void Dispatch(TObject *sender, F &&f);

    // Work queued for "after the current event": Release of forms, posted closes. Runs when
    // the event loop comes back (production), on ProcessMessages, and in tests after each
    // simulated user action.
    void Post(std::function<void()> work);
    // Lets the platform process pending events, then runs the queued work.
    void ProcessMessages();
    // Runs queued work and the pending close of the top modal screen (what the message loop
    // does between two events).
    void Idle();
    bool HasPendingWork() const { return !posted_.empty(); }
    // Runs the queued work now.
    void RunPosted();

    // Services: the production ones by default; tests install recorders and scripts.
    IMessageService &Messages();
    void SetMessageService(IMessageService *service);   // nullptr = production
    IModalRunner &ModalRunner();
    void SetModalRunner(IModalRunner *runner);
    IFileDialogService &FileDialogs();
    void SetFileDialogService(IFileDialogService *service);
    IClock &Clock();
    void SetClock(IClock *clock);

    // Production follows the window system's window activation and focus changes (the user
    // clicking between windows); tests drive activation and focus through the layer only.
    bool FollowsPlatformFocus() const { return followPlatformFocus_; }
    void SetFollowsPlatformFocus(bool follow) { followPlatformFocus_ = follow; }

    // Forms and their activation (the original's Screen).
    TForm *ActiveForm() const { return activeForm_; }
    const std::vector<TForm *> &Forms() const { return forms_; }
    TForm *ModalForm() const { return modalStack_.empty() ? nullptr : modalStack_.back(); }
    int ModalLevel() const { return int(modalStack_.size()); }

    // Folder of temporary files, with a trailing separator.
    QString TempDirectory() const;
    void SetTempDirectory(const QString &folder) { tempDirectory_ = folder; }

private:
    friend class TForm;
    void RegisterForm(TForm *form);
    void UnregisterForm(TForm *form);
    void SetActiveForm(TForm *form) { activeForm_ = form; }
    void PushModal(TForm *form) { modalStack_.push_back(form); }
    void PopModal(TForm *form);
    void SchedulePostedWork();

    QString title_;
    std::deque<std::function<void()>> posted_;
    bool postScheduled_ = false;
    bool runningPosted_ = false;
    IMessageService *messages_ = nullptr;
    IModalRunner *modalRunner_ = nullptr;
    IFileDialogService *fileDialogs_ = nullptr;
    IClock *clock_ = nullptr;
    std::unique_ptr<IMessageService> qtMessages_;
    std::unique_ptr<IModalRunner> qtModal_;
    std::unique_ptr<IFileDialogService> qtFiles_;
    std::unique_ptr<IClock> systemClock_;
    bool followPlatformFocus_ = true;
    TForm *activeForm_ = nullptr;
    std::vector<TForm *> forms_;
    std::vector<TForm *> modalStack_;
    QString tempDirectory_;
    int focusCount_ = 0;   // bumped by every focus change, so a nested change can be seen
    std::shared_ptr<bool> alive_;
};

// The module's application object (nullptr before it is created).
extern TApplication *Application;

template <class F>
void TApplication::Dispatch(TObject *sender, F &&f)
{
    try {
        f();
    } catch (const EAbort &) {
        // The silent abort ends the action without a message.
    } catch (...) {
        if (Application)
            Application->HandleException(sender, std::current_exception());
    }
}

// Hourglass cursor for the life of the guard; the previous cursor comes back also when the
// guarded code fails.
class THourGlass {
public:
    THourGlass();
    ~THourGlass();
    THourGlass(const THourGlass &) = delete;
    THourGlass &operator=(const THourGlass &) = delete;
};

// The cursor the module shows (crDefault, crHourGlass ...).
TCursor ScreenCursor();
void SetScreenCursor(TCursor cursor);

// The clipboard's text.
QString ClipboardText();
void SetClipboardText(const QString &text);
