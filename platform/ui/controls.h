// Controls: TControl (a component shown on a form) and TWinControl (one that takes the focus,
// sees keys and holds other controls), paired with a Qt widget by TQtControl.
//
// The layer, not Qt, drives the focus: each form knows its focused control, runs the exit steps
// of the control that loses the focus (a data-bound control writes its text to its field, then
// OnExit runs) and the enter steps of the one that gains it. Keys go through one pipeline:
// popup-menu shortcuts of the control and its parents, the form's KeyDown (key preview), the
// control's KeyDown, Tab navigation, the form's KeyPress, the control's KeyPress, then the widget.
#pragma once

#include "component.h"

#include <QEvent>
#include <QFont>
#include <QPointer>
#include <QWidget>

#include <vector>

class TWinControl;
class TForm;
class TPopupMenu;
class TControl;
class QKeyEvent;
class ControlEventFilter;

class TFont {
public:
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    TFontStyles Style() const { return style_; }
    void SetStyle(TFontStyles style);
    QString Name() const { return name_; }
    void SetName(const QString &name);
    // Point size (0 = the platform's default).
    int Size() const { return size_; }
    void SetSize(int size);
    void Assign(const TFont &other);
    QFont ToQFont(const QFont &base) const;

private:
    friend class TControl;
    explicit TFont(TControl *control) : control_(control) {}
    TControl *control_;
    TColor color_ = clWindowText;
    TFontStyles style_ = 0;
    QString name_;
    int size_ = 0;
};

class TControl : public TComponent {
public:
    ~TControl() override;

    QWidget *Widget() const { return widget_; }
    TWinControl *Parent() const { return parent_; }
    virtual void SetParent(TWinControl *parent);
    // The form the control sits on (through its parents), nullptr when none.
    TForm *ParentForm() const;

    // The control's own visible and enabled flags (a control inside a hidden panel is Visible
    // but not Showing).
    bool Visible() const { return visible_; }
    virtual void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Showing() const;
    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool enabled);

    QString Hint() const { return hint_; }
    void SetHint(const QString &hint);
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool show);

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int left);
    void SetTop(int top);
    void SetWidth(int width);
    void SetHeight(int height);
    void SetBounds(int left, int top, int width, int height);
    int ClientWidth() const { return Width(); }
    int ClientHeight() const { return Height(); }
    void SetClientWidth(int w) { SetWidth(w); }
    void SetClientHeight(int h) { SetHeight(h); }
    TAlign Align() const { return align_; }
    void SetAlign(TAlign align);

    TColor Color() const { return color_; }
    void SetColor(TColor color);
    TFont *Font() { return &font_; }
    const TFont *Font() const { return &font_; }

    // Caption and Text are one property, as in the original.
    QString Caption() const { return GetText(); }
    void SetCaption(const QString &text) { SetText(text); }
    QString Text() const { return GetText(); }
    void SetText(const QString &text) { SetTextValue(text); }

    TPopupMenu *PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(TPopupMenu *menu);

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    // The control's size changed (after its children were aligned again).
    TNotifyEvent OnResize;
    // Runs the click as code does (Button.Click): the handler's exceptions reach the caller.
    virtual void Click();
    virtual void DblClick();

    void BringToFront();
    void SendToBack();
    void Invalidate();
    void Repaint();
    void Refresh() { Repaint(); }

    void SetName(const QString &name) override;

protected:
    TControl(TComponent *AOwner, QWidget *widget, bool topLevel = false);
    // Called by TQtControl's constructor once the widget exists: sets the parent (the owner
    // when it is a windowed control and no parent is given) and hooks the widget's events.
    void InitControl(TWinControl *parent);
    virtual QString GetText() const { return text_; }
    virtual void SetTextValue(const QString &text) { text_ = text; }
    // Pushes Color / Font into the widget's palette and font.
    virtual void ApplyColor();
    virtual void ApplyFont();
    void Notification(TComponent *component, TOperation operation) override;
    // Mouse events the layer sees first (before the widget); true swallows the event.
    virtual bool MousePressed(QEvent *event);
    void ApplyHint();

    friend class TFont;
    friend class TWinControl;
    friend class ControlEventFilter;
    QWidget *widget_;
    ControlEventFilter *filter_ = nullptr;
    bool topLevel_ = false;
    TWinControl *parent_ = nullptr;
    bool visible_ = true;
    bool enabled_ = true;
    QString hint_;
    bool showHint_ = true;
    TAlign align_ = alNone;
    TColor color_ = clDefault;
    TFont font_;
    QString text_;
    TPopupMenu *popupMenu_ = nullptr;
};

class TWinControl : public TControl {
public:
    ~TWinControl() override;

    // Child controls (those whose Parent is this), in the order they got this parent.
    int ControlCount() const { return int(controls_.size()); }
    TControl *Controls(int index) const;

    // Tab order among the windowed children of the same parent.
    int TabOrder() const;
    void SetTabOrder(int order);
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool tabStop) { tabStop_ = tabStop; }
    // Shown and enabled on a shown form, through every parent.
    virtual bool CanFocus() const;
    // The focused control of its form (and its form is the active one).
    bool Focused() const;
    // Throws EInvalidOperation when the control cannot take the focus.
    void SetFocus();
    bool ContainsControl(const TControl *control) const;
    // Windowed controls in tab order, depth first (the walk that Tab and Enter follow).
    void GetTabOrderList(std::vector<TWinControl *> &list) const;
    // The next control in tab order after current (wrapping), nullptr when none can take it.
    TWinControl *FindNextControl(TWinControl *current, bool goForward, bool checkTabStop,
                                 bool checkParent) const;
    void SelectNext(TWinControl *current, bool goForward, bool checkTabStop);
    void SelectFirst();

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    TKeyEvent OnKeyUp;

    // The steps the layer runs; an override does its part and calls the base (which runs the
    // assigned handler). Setting Key to 0 (or QChar()) consumes the key.
    virtual void DoEnter();
    virtual void DoExit();
    virtual void KeyDown(int &Key, TShiftState Shift);
    virtual void KeyPress(QChar &Key);
    virtual void KeyUp(int &Key, TShiftState Shift);
    // Tab is a character for this control (a memo that wants tabs) rather than navigation.
    virtual bool WantsTab() const { return false; }
    // The control's own KeyDown sees this key before the pop-up menus' shortcuts (an edit whose
    // handler acts on Enter); a key it leaves still reaches the menus.
    virtual bool KeyDownBeforeMenus(int /*Key*/) const { return false; }
    // A click on the control gives it the focus (edits, buttons, grids; not panels).
    virtual bool TakesFocusOnClick() const { return tabStopDefault_; }
    // How the base screens' Enter key treats this control when it has the focus.
    enum TEnterRole { erNextControl, erMemo, erDataGrid };
    virtual TEnterRole EnterRole() const { return erNextControl; }
    // Data grids: Enter selects the next column, from the last back to the first.
    virtual void EnterInGrid() {}

    // Lays out the children with Align set (top, bottom, left, right, then client).
    virtual void AlignControls();
    // A child control got this control as its parent / left it (containers that place their
    // children themselves: page controls, tool bars).
    virtual void ControlInserted(TControl *) {}
    virtual void ControlRemoved(TControl *) {}

protected:
    TWinControl(TComponent *AOwner, QWidget *widget, bool tabStop = true, bool topLevel = false);
    // Processes a key event from Qt; true when the key was consumed.
    bool HandleKeyEvent(QKeyEvent *event, QObject *target);

private:
    friend class TControl;
    friend class TForm;
    friend class ControlEventFilter;
    std::vector<TControl *> controls_;
    std::vector<TWinControl *> tabList_;
    bool tabStop_;
    bool tabStopDefault_;
    bool aligning_ = false;
};

// Pairs a Qt widget class with a layer class. Screens use the concrete controls (TEdit,
// TButton ...); this is how the layer makes them.
template <class QBase, class TBase = TWinControl>
class TQtControl : public QBase, public TBase {
public:
    explicit TQtControl(TComponent *AOwner, TWinControl *AParent = nullptr)
        : QBase(nullptr), TBase(AOwner, static_cast<QWidget *>(this))
    {
        this->InitControl(AParent);
    }
    // Marks the control as going away before any of its parts is destroyed, so that events Qt
    // sends while tearing the widget down reach no handler.
    ~TQtControl() override { this->MarkDestroying(); }

protected:
    template <class... A>
    TQtControl(TComponent *AOwner, TWinControl *AParent, A &&...baseArgs)
        : QBase(nullptr), TBase(AOwner, static_cast<QWidget *>(this), std::forward<A>(baseArgs)...)
    {
        this->InitControl(AParent);
    }
    void resizeEvent(QResizeEvent *event) override;
};

void AlignChildrenOf(TControl *control);

template <class QBase, class TBase>
void TQtControl<QBase, TBase>::resizeEvent(QResizeEvent *event)
{
    QBase::resizeEvent(event);
    AlignChildrenOf(this);
}

// Key conversions between Qt and the handlers' virtual-key codes and characters.
int QtKeyToVK(int qtKey);
int VKToQtKey(int vk);
TShiftState ShiftFromQt(Qt::KeyboardModifiers modifiers);
Qt::KeyboardModifiers QtFromShift(TShiftState shift);
// The character a key produces for KeyPress (Enter #13, Esc #27, Backspace #8, Ctrl+C #3 ...),
// QChar() for keys that produce none.
QChar KeyCharOf(const QKeyEvent &event);
