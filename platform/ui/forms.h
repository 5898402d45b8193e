// Forms (screens) and data modules.
//
// A screen class derives from TForm (or a base screen), builds its controls in its constructor
// and binds their events to its handler methods with Handler(&TF_X::Method). Handlers are virtual:
// a descendant overrides them and calls the base version where it runs the inherited step.
// Create screens in two phases through TComponent::Create<T>(owner) or
// Application->CreateForm<T>(&F_X): the constructor builds, then OnCreate runs.
//
// Life cycle, driven by the layer in this order:
//   Create     -> OnCreate
//   Show       -> OnShow, the window appears, focus to ActiveControl (or the first control),
//                 OnActivate
//   ShowModal  -> as Show, then ModalResult = 0 and the modal runner; a non-zero ModalResult
//                 asks OnCloseQuery and OnClose (caNone keeps the screen open, caFree releases
//                 it); then OnHide, and the previous form activates again
//   Close      -> modal: ModalResult = mrCancel; modeless: OnCloseQuery, OnClose with caHide
//                 (hide), caFree (release), caNone (stay)
//   Release    -> freed once the current event is over; Free -> OnDestroy, then deleted
#pragma once

#include "controls.h"

#include <QWidget>

#include <memory>

class TForm : public TQtControl<QWidget, TWinControl> {
public:
    explicit TForm(TComponent *AOwner);
    ~TForm() override;

    void AfterConstruction() override;
    void BeforeDestruction() override;

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TNotifyEvent OnHide;
    TCloseQueryEvent OnCloseQuery;
    TCloseEvent OnClose;
    TNotifyEvent OnDestroy;

    // The steps behind the events; overrides call the base.
    virtual void DoCreate();
    virtual void DoShow();
    virtual void DoHide();
    virtual void DoActivate();
    virtual void DoDeactivate();
    virtual bool CloseQuery();
    virtual void DoClose(TCloseAction &action);
    virtual void DoDestroy();

    void SetVisible(bool visible) override;
    void Show();    // OnShow, visible, activated
    void Hide();    // OnHide, invisible
    void Close();
    // Shows the form modally through the application's modal runner and returns its modal result.
    TModalResult ShowModal();
    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult result);
    bool IsModal() const { return modal_; }
    // The modal run of this form has ended (its close was accepted).
    bool ModalClosed() const { return modalClosed_; }
    // Asks the close query and close handlers for a modal form whose modal result is set (what
    // the modal loop does after each event); true when the run ended. Exceptions of the
    // handlers go to the application's handler and keep the form open.
    bool CloseModal();
    // Frees the form once the current event is over (idempotent).
    void Release();
    // Expires when the form is destroyed.
    std::weak_ptr<bool> AliveToken() const { return aliveToken_; }
    bool Released() const { return released_; }

    // Activation: the form the user works in. Show activates; the layer reactivates the
    // previous form after a modal one closes.
    void Activate();
    void Deactivate();
    bool Active() const { return active_; }

    // The control that has the focus on this form (or gets it when the form activates).
    TWinControl *ActiveControl() const { return activeControl_; }
    void SetActiveControl(TWinControl *control);
    // The control whose enter steps ran last (nullptr: the form itself).
    TWinControl *FocusedControl() const { return focused_; }
    // Moves the focus as the user would: exit steps of the controls left (OnExit of a data-bound
    // control after its text went to the field), enter steps of the controls entered. Exceptions
    // of those steps go to the application's handler; a step that moves the focus itself wins.
    // nullptr removes the focus from every control. Returns whether control ended focused.
    bool FocusControl(TWinControl *control);
    // The same without activating the form.
    bool SetFocusedControl(TWinControl *control);
    // Clears ActiveControl when it is (inside) control (a control being hidden or freed).
    void DefocusControl(TControl *control);

    bool KeyPreview() const { return keyPreview_; }
    void SetKeyPreview(bool preview) { keyPreview_ = preview; }
    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle style);
    TPosition Position() const { return position_; }
    void SetPosition(TPosition position) { position_ = position; }
    TWindowState WindowState() const { return windowState_; }
    void SetWindowState(TWindowState state);
    // A form's window is only a Qt window; its own Click/ClassName still apply.
    bool CanFocus() const override;

    // The Enter key as the base screens treat it (call from a FormKeyPress handler):
    // on a data grid the selected column moves right (wrapping) and the key stays with the grid;
    // in a memo the key stays with the memo when memoKeepsEnter; elsewhere the key is consumed
    // and the focus moves to the next control in tab order.
    void EnterAsTab(QChar &Key, bool memoKeepsEnter = true);

    // A Qt object the form owns (queries, data sources and other objects made with the form as
    // their QObject owner), by object name ignoring letter case; nullptr when none.
    QObject *FindObject(const QString &name) const;

    // Grabs the form's window into an image file (PNG), for people to look at.
    bool SaveScreenshot(const QString &fileName);

protected:
    QString GetText() const override;
    void SetTextValue(const QString &text) override;
    void ApplyColor() override;
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    friend class TApplication;
    friend class TControl;
    friend class TWinControl;
    friend class ControlEventFilter;
    void PlaceWindow();
    void SyncQtFocus();
    void ShowWindow();

    bool created_ = false;
    bool active_ = false;
    bool modal_ = false;
    bool modalClosed_ = false;
    bool released_ = false;
    bool freeAfterModal_ = false;
    bool showing_ = false;
    bool placed_ = false;
    TModalResult modalResult_ = mrNone;
    TWinControl *activeControl_ = nullptr;
    TWinControl *focused_ = nullptr;
    bool keyPreview_ = false;
    TFormBorderStyle borderStyle_ = bsSizeable;
    TPosition position_ = poDesigned;
    TWindowState windowState_ = wsNormal;
    bool syncingFocus_ = false;
    std::shared_ptr<bool> aliveToken_ = std::make_shared<bool>(true);
};

// A container of non-visual components (databases, queries, translators) with create and
// destroy handlers, owned by the application.
class TDataModule : public TComponent {
public:
    explicit TDataModule(TComponent *AOwner);
    ~TDataModule() override;
    void AfterConstruction() override;
    void BeforeDestruction() override;
    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
};
