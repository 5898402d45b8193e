/*
 * Runs the life of a form, from creation through showing, activation, focus and modal runs to its
 * release, and raises the matching handler at each stage. Show and Hide both go through
 * SetVisible, which also moves the activation between forms. Focus is the form's own state, in
 * focused_ and activeControl_, and Qt's focus is set from it last. Handlers may hide the form,
 * move the focus or free the form, so state is changed before they run and checked again in
 * several places afterwards. The data module at the end has only the creation and destruction
 * handlers.
 */
#include "forms.h"

#include "application.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

TForm::TForm(TComponent *AOwner) : TQtControl<QWidget, TWinControl>(AOwner, nullptr, false, true)
{
    setWindowFlag(Qt::Window, true);
    // Closing the Qt window must not delete the object; the form is freed through Free or Release.
    setAttribute(Qt::WA_DeleteOnClose, false);
    TControl::visible_ = false;
    setFocusPolicy(Qt::StrongFocus);
    if (Application)
        Application->RegisterForm(this);
}

TForm::~TForm()
{
    if (Application)
        Application->UnregisterForm(this);
}

void TForm::AfterConstruction()
{
    // BeforeDestruction raises OnDestroy only when this is set. DoCreate is called directly, so an
    // exception from OnCreate reaches the caller.
    created_ = true;
    DoCreate();
}

void TForm::BeforeDestruction()
{
    if (modal_ && !modalClosed_) {
        // Freed while its modal run is going on: end the run.
        modalClosed_ = true;
        if (modalResult_ == mrNone)
            modalResult_ = mrCancel;
    }
    if (active_) {
        active_ = false;
        // The application must not keep a pointer to a form on its way out. OnDeactivate is not
        // raised on this path.
        if (Application && Application->ActiveForm() == this)
            Application->SetActiveForm(nullptr);
    }
    if (created_)
        TApplication::Dispatch(this, [this] { DoDestroy(); });
    if (visible_) {
        // Hidden directly and not through SetVisible, so neither OnHide runs nor another form is
        // activated.
        visible_ = false;
        hide();
    }
    focused_ = nullptr;
    activeControl_ = nullptr;
}

void TForm::DoCreate()
{
    if (OnCreate)
        OnCreate(this);
}

void TForm::DoShow()
{
    if (OnShow)
        OnShow(this);
}

void TForm::DoHide()
{
    if (OnHide)
        OnHide(this);
}

void TForm::DoActivate()
{
    if (OnActivate)
        OnActivate(this);
}

void TForm::DoDeactivate()
{
    if (OnDeactivate)
        OnDeactivate(this);
}

bool TForm::CloseQuery()
{
    bool canClose = true;
    if (OnCloseQuery)
        OnCloseQuery(this, canClose);
    return canClose;
}

void TForm::DoClose(TCloseAction &action)
{
    if (OnClose)
        OnClose(this, action);
}

void TForm::DoDestroy()
{
    if (OnDestroy)
        OnDestroy(this);
}

QString TForm::GetText() const
{
    return windowTitle();
}

void TForm::SetTextValue(const QString &text)
{
    setWindowTitle(text);
}

void TForm::ApplyColor()
{
    TControl::ApplyColor();
}

void TForm::SetBorderStyle(TFormBorderStyle style)
{
    borderStyle_ = style;
    const bool frameless = style == bsNone;
    setWindowFlag(Qt::FramelessWindowHint, frameless);
    // A fixed style locks the window at its present size, once it has one. setFixedSize sets both
    // the minimum and the maximum, so any other style has to lift both limits again.
    const bool fixed = style == bsSingle || style == bsDialog || style == bsToolWindow;
    setWindowFlag(Qt::WindowMaximizeButtonHint, !fixed && !frameless);
    if (fixed && width() > 0 && height() > 0)
        setFixedSize(size());
    else
        setMinimumSize(0, 0), setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void TForm::SetWindowState(TWindowState state)
{
    windowState_ = state;
    // While hidden the state is only remembered; ShowWindow applies it at the next show.
    if (!visible_)
        return;
    switch (state) {
    case wsNormal: showNormal(); break;
    case wsMinimized: showMinimized(); break;
    case wsMaximized: showMaximized(); break;
    }
}

bool TForm::CanFocus() const
{
    return visible_ && Enabled();
}

void TForm::PlaceWindow()
{
    // Placement happens at the first show only, so a form shown again stays where it was last.
    if (placed_)
        return;
    placed_ = true;
    if (position_ == poScreenCenter || position_ == poDesktopCenter ||
        position_ == poMainFormCenter || position_ == poOwnerFormCenter) {
        QScreen *screen = QGuiApplication::primaryScreen();
        QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
        if (position_ == poOwnerFormCenter || position_ == poMainFormCenter) {
            // Both owner and main form centring use the owner's frame, and fall back to the screen
            // area when the owner is not a visible form.
            if (auto *owner = dynamic_cast<TForm *>(Owner()); owner && owner->visible_)
                area = owner->frameGeometry();
        }
        // In an area of 1024 x 768 at the origin the centre is (511, 383), so a 400 x 300 form
        // goes to (311, 233).
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

void TForm::ShowWindow()
{
    PlaceWindow();
    // Must come before the window is shown: Qt ignores a change of modality on a visible window.
    if (modal_)
        setWindowModality(Qt::ApplicationModal);
    switch (windowState_) {
    case wsMaximized: showMaximized(); break;
    case wsMinimized: showMinimized(); break;
    default: QWidget::show(); break;
    }
    AlignControls();
}

void TForm::SetVisible(bool visible)
{
    if (visible) {
        // Showing a visible form only brings it to the front and activates it; OnShow is not
        // raised again.
        if (visible_) {
            raise();
            Activate();
            return;
        }
        visible_ = true;
        // While OnShow runs, FocusControl only records its control, because the window is not up
        // yet; the Activate below then applies it.
        showing_ = true;
        try {
            DoShow();
        } catch (...) {
            // Without this reset the next Show would take the form for visible and never open its
            // window.
            visible_ = false;
            showing_ = false;
            throw;
        }
        showing_ = false;
        if (!visible_)   // the show handler hid the form again
            return;
        ShowWindow();
        Activate();
        return;
    }
    if (!visible_)
        return;
    visible_ = false;
    // Read before Deactivate clears active_, as the hand-over below depends on it.
    const bool wasActive = active_;
    if (wasActive)
        Deactivate();
    TApplication::Dispatch(this, [this] { DoHide(); });
    QWidget::hide();
    setWindowModality(Qt::NonModal);
    if (wasActive && Application) {
        // The form used before this one becomes active again.
        const auto &forms = Application->Forms();
        // Goes backwards because Activate registers a form as the last one. With A, B, C in the
        // list and C hiding, B is tried first, then A. The walk stops right after Activate, which
        // registers its form again.
        for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
            TForm *f = *it;
            if (f != this && f->visible_ && !f->released_) {
                // While another modal form is visible, all others are passed over until the walk
                // reaches that one.
                if (TForm *modal = Application->ModalForm(); modal && modal != f && modal->visible_)
                    continue;
                f->Activate();
                break;
            }
        }
    }
}

void TForm::Show()
{
    SetVisible(true);
}

void TForm::Hide()
{
    SetVisible(false);
}

void TForm::Close()
{
    // A modal form only gets a result here; its OnCloseQuery and OnClose run in CloseModal.
    if (modal_) {
        SetModalResult(mrCancel);
        return;
    }
    if (!CloseQuery())
        return;
    // Hiding is the default, which OnClose may replace; caNone keeps the form open.
    TCloseAction action = caHide;
    DoClose(action);
    switch (action) {
    case caNone: break;
    case caHide: Hide(); break;
    case caMinimize: SetWindowState(wsMinimized); break;
    case caFree: Release(); break;
    }
}

void TForm::SetModalResult(TModalResult result)
{
    modalResult_ = result;
    if (modal_ && result != mrNone)
        QTimer::singleShot(0, [] {});   // wakes a waiting modal loop
}

// Decides whether a modal run may end. True ends it; false clears the result to mrNone, so the
// form stays open for another choice. OnCloseQuery can refuse, and so can OnClose by setting
// caNone.
bool TForm::CloseModal()
{
    try {
        TCloseAction action = caNone;
        if (CloseQuery()) {
            action = caHide;
            DoClose(action);
        }
        if (action == caNone) {
            modalResult_ = mrNone;
            return false;
        }
        // The free is queued, and if it comes up while modal_ is still set it is put off until
        // ShowModal is done.
        if (action == caFree)
            Release();
        modalClosed_ = true;
        return true;
    } catch (...) {
        // A failing close handler counts as a refusal. The exception is raised again inside
        // Dispatch, so it takes the same route as those from other handlers.
        modalResult_ = mrNone;
        const std::exception_ptr error = std::current_exception();
        TApplication::Dispatch(this, [error] { std::rethrow_exception(error); });
        return false;
    }
}

TModalResult TForm::ShowModal()
{
    if (visible_ || modal_ || !Enabled())
        throw EInvalidOperation(QStringLiteral("Cannot make a visible window modal"));
    TForm *previous = Application ? Application->ActiveForm() : nullptr;
    // The earlier form may be freed during the run, so its token is checked before the pointer is
    // used.
    std::weak_ptr<bool> previousAlive = previous ? previous->aliveToken_ : std::weak_ptr<bool>();
    std::weak_ptr<bool> alive = aliveToken_;
    modal_ = true;
    modalClosed_ = false;
    modalResult_ = mrNone;
    // Must precede Show, whose Activate asks for the current modal form and would give way to an
    // outer one that is still visible.
    if (Application)
        Application->PushModal(this);
    // Undoes the modal state on both the normal and the exception path.
    auto finish = [&] {
        if (alive.expired()) {
            // Freed during its own modal run: only the bookkeeping is left to undo.
            if (Application)
                Application->PopModal(this);
        } else {
            if (visible_)
                Hide();
            modal_ = false;
            setWindowModality(Qt::NonModal);
            if (Application)
                Application->PopModal(this);
            // Freed from the queue, since ShowModal is still using the object here; the token
            // guards against someone else freeing it first.
            if (freeAfterModal_) {
                freeAfterModal_ = false;
                Application->Post([this, alive] {
                    if (!alive.expired())
                        Free();
                });
            }
        }
        // Covers the case where hiding did not already bring the earlier form back. It stays
        // inactive if another modal form is now in charge.
        if (Application && previous && !previousAlive.expired() && previous->visible_ &&
            !previous->active_ &&
            (!Application->ModalForm() || Application->ModalForm() == previous))
            previous->Activate();
    };
    try {
        Show();
        // A modal result set while showing does not end the run (as in the original).
        modalResult_ = mrNone;
        // If OnShow hid the form again there is no run, and the result is mrNone.
        if (visible_ && !modalClosed_ && Application)
            Application->ModalRunner().Run(*this);
    } catch (...) {
        finish();
        throw;
    }
    // Taken before finish, whose handlers could change the result. A form freed during its run
    // answers mrCancel, without its member being read.
    const TModalResult result = alive.expired() ? mrCancel : modalResult_;
    finish();
    return result;
}

void TForm::Release()
{
    if (released_)
        return;
    // Set at once, so a second Release queues nothing and SetVisible no longer picks this form as
    // the next active one.
    released_ = true;
    if (!Application) {
        Free();
        return;
    }
    // Tokens outlive the form: the queued free does nothing once someone else freed it.
    std::weak_ptr<bool> alive = aliveToken_;
    Application->Post([this, alive] {
        if (alive.expired())
            return;
        if (modal_)
            freeAfterModal_ = true;   // still inside its ShowModal: freed once that returns
        else
            Free();
    });
}

void TForm::Activate()
{
    if (!visible_ || !Application)
        return;
    if (Application->ActiveForm() == this && active_)
        return;
    if (TForm *modal = Application->ModalForm(); modal && modal != this && modal->visible_ &&
                                                 !ContainsControl(modal))
        return;   // a modal screen keeps the activation
    // The old form is deactivated first, so its OnDeactivate comes before this form's OnActivate.
    if (TForm *old = Application->ActiveForm(); old && old != this)
        old->Deactivate();
    active_ = true;
    Application->SetActiveForm(this);
    Application->RegisterForm(this);   // most recently used last
    // Preference goes to the remembered control if it can take the focus, then to the one still
    // focused, and with neither to the one FindNextControl finds.
    TWinControl *target = nullptr;
    if (activeControl_ && activeControl_->CanFocus())
        target = activeControl_;
    else if (!focused_)
        target = FindNextControl(nullptr, true, true, false);
    else
        target = focused_;
    SetFocusedControl(target);
    // What paints by the activation (a grid's current row) follows it.
    update();
    TApplication::Dispatch(this, [this] { DoActivate(); });
    if (Application->FollowsPlatformFocus() && isVisible())
        activateWindow();
}

void TForm::Deactivate()
{
    if (!active_)
        return;
    // focused_ is kept and no exit steps run, so the form returns to the same control when
    // activated again.
    active_ = false;
    if (Application && Application->ActiveForm() == this)
        Application->SetActiveForm(nullptr);
    update();
    TApplication::Dispatch(this, [this] { DoDeactivate(); });
}

void TForm::SetActiveControl(TWinControl *control)
{
    if (control == this)
        control = nullptr;
    // Checked even while the form is inactive, so a control that cannot take the focus is refused
    // now and not at the next activation.
    if (control && !control->CanFocus())
        throw EInvalidOperation(QStringLiteral("Cannot focus a disabled or invisible window"));
    if (active_)
        SetFocusedControl(control);
    else
        activeControl_ = control;
}

bool TForm::FocusControl(TWinControl *control)
{
    if (control == this)
        control = nullptr;
    // An inactive form stores the control and lets Activate move the focus there. During OnShow,
    // or while hidden, it is only stored, and the result tells whether it already had the focus.
    if (!active_) {
        activeControl_ = control;
        if (visible_ && !showing_)
            Activate();
        return focused_ == control;
    }
    return SetFocusedControl(control);
}

// Moves the focus one level at a time. From edit A in panel P to edit B in panel Q, A and P exit,
// then Q and B enter; if both edits sit in P, only A exits and B enters. The form itself is
// represented by null in focused_. Returns false when the form is inactive, having just remembered
// the control.
bool TForm::SetFocusedControl(TWinControl *control)
{
    if (control == this)
        control = nullptr;
    activeControl_ = control;
    if (!active_ || !Application)
        return false;
    // Detects focus moves made by the handlers. If this call takes 5 and an exit handler moves the
    // focus, the inner call takes 6; this one then sees the difference and stops, reporting only
    // whether the focus ended up on its control. The counter belongs to the application, so moves
    // in other forms count too.
    const int count = ++Application->focusCount_;
    // Exit steps of the controls being left, innermost first.
    while (focused_ && !(control && focused_->ContainsControl(control))) {
        TWinControl *leaving = focused_;
        TWinControl *up = leaving->Parent();
        // Updated before DoExit, so a handler that moves the focus starts from the parent and does
        // not exit the same control twice.
        focused_ = (up == this) ? nullptr : up;
        TApplication::Dispatch(leaving, [leaving] { leaving->DoExit(); });
        if (Application->focusCount_ != count)
            return focused_ == control;
    }
    // Enter steps of the controls being entered, outermost first.
    while (focused_ != control) {
        // Climbs from the target to the ancestor just below the focused control, or just below the
        // form, so that each pass enters one level.
        TWinControl *next = control;
        while (next->Parent() && next->Parent() != focused_ && next->Parent() != this)
            next = next->Parent();
        focused_ = next;
        TApplication::Dispatch(next, [next] { next->DoEnter(); });
        if (Application->focusCount_ != count)
            return focused_ == control;
    }
    SyncQtFocus();
    return true;
}

void TForm::DefocusControl(TControl *control)
{
    if (!control)
        return;
    auto *win = dynamic_cast<TWinControl *>(control);
    // True for the control itself and for anything inside it, since hiding or freeing a panel also
    // takes the focus from its children.
    auto contains = [control, win](TWinControl *c) {
        if (!c)
            return false;
        if (static_cast<TControl *>(c) == control)
            return true;
        return win && win->ContainsControl(c);
    };
    if (control->Destroying() || Destroying()) {
        // Being freed: forget it without running its exit steps.
        if (contains(focused_)) {
            TWinControl *up = control->Parent();
            focused_ = (up == this) ? nullptr : up;
        }
        if (contains(activeControl_))
            activeControl_ = nullptr;
        return;
    }
    if (contains(activeControl_) || contains(focused_)) {
        // A control that lives on gets its normal exit steps, by moving the focus to nothing.
        if (active_)
            TApplication::Dispatch(this, [this] { SetFocusedControl(nullptr); });
        else
            activeControl_ = nullptr;
    }
}

void TForm::SyncQtFocus()
{
    // Set around setFocus because Qt can deliver focus events before that call returns.
    syncingFocus_ = true;
    QWidget *w = focused_ ? focused_->Widget() : static_cast<QWidget *>(this);
    // A hidden or disabled widget is skipped; the form's own focus state stands regardless.
    if (w->isVisible() && w->isEnabled())
        w->setFocus(Qt::OtherFocusReason);
    syncingFocus_ = false;
}

// Makes Enter move to the next control. Clearing Key marks it as used; where it is left alone, the
// control still gets it, as a memo does when memoKeepsEnter is set. With no active control the
// move starts from the form.
void TForm::EnterAsTab(QChar &Key, bool memoKeepsEnter)
{
    if (Key != QChar(KEY_ENTER))
        return;
    TWinControl *c = ActiveControl();
    const TEnterRole role = c ? c->EnterRole() : erNextControl;
    if (role == erDataGrid) {
        c->EnterInGrid();
        return;   // the key stays with the grid
    }
    if (role == erMemo && memoKeepsEnter)
        return;
    Key = QChar();
    SelectNext(c ? c : this, true, true);
}

QObject *TForm::FindObject(const QString &name) const
{
    // Unnamed objects have an empty name, so an empty search would match the first of them.
    if (name.isEmpty())
        return nullptr;
    const auto objects = findChildren<QObject *>();
    for (QObject *o : objects)
        if (o->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return o;
    return nullptr;
}

bool TForm::SaveScreenshot(const QString &fileName)
{
    // Lays the controls out first, so that the picture is right even if the form was not shown.
    AlignControls();
    const QPixmap pixmap = grab();
    // Saving does not create folders, so the path is made first; a failed save returns false.
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    return pixmap.save(fileName, "PNG");
}

bool TForm::event(QEvent *event)
{
    // The active_ test keeps this from answering the activateWindow call that Activate itself
    // makes.
    if (event->type() == QEvent::WindowActivate && Application &&
        Application->FollowsPlatformFocus() && visible_ && !active_) {
        TApplication::Dispatch(this, [this] { Activate(); });
    }
    return QWidget::event(event);
}

void TForm::closeEvent(QCloseEvent *event)
{
    // The window system's close (title bar, Alt+F4) is the form's Close.
    event->ignore();
    // With the event ignored Qt leaves the window open, and Close alone decides: a modal form gets
    // mrCancel, another one may be hidden, minimised, freed or kept.
    TApplication::Dispatch(this, [this] { Close(); });
}

// ---------------------------------------------------------------------------------------------

TDataModule::TDataModule(TComponent *AOwner) : TComponent(AOwner) {}

TDataModule::~TDataModule() = default;

void TDataModule::AfterConstruction()
{
    // Called without Dispatch, so an exception from OnCreate reaches whoever is creating the
    // module, while OnDestroy below goes through Dispatch.
    if (OnCreate)
        OnCreate(this);
}

void TDataModule::BeforeDestruction()
{
    TApplication::Dispatch(this, [this] {
        if (OnDestroy)
            OnDestroy(this);
    });
}
