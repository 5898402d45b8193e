/*
 * Gives controls their behaviour on top of Qt widgets: parents, tab order, focus, alignment, looks
 * and keys. An event filter on the widget and its inner children sees Qt events first and passes
 * them to the control's methods. Keys that the handlers let through are sent on to the widget,
 * marked by g_passing so the filter does not take them again. Creation has two steps, the
 * constructors and then InitControl. The parent chain set by SetParent is what ParentForm,
 * CanFocus and key handling walk.
 */
#include "controls.h"

#include "application.h"
#include "forms.h"
#include "menus.h"

#include <QApplication>
#include <QChildEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>

#include <algorithm>

// ---------------------------------------------------------------------------------------------
// Event filter: every Qt event the layer must see first goes through here, for the control's
// widget and the widget's internal children (a combo box's line edit, a grid's viewport).

namespace {
// The event being handed on to its widget by the layer itself; filters let it pass.
const QEvent *g_passing = nullptr;
}

// Each filter serves one control, which creates it in InitControl and deletes it in its
// destructor; it has no QObject parent that would do so.
class ControlEventFilter : public QObject {
public:
    explicit ControlEventFilter(TControl *control) : QObject(nullptr), control_(control) {}

    // Goes down through the inner widgets but stops at those that are controls themselves, because
    // they have their own filter and would otherwise have their events handled for the wrong
    // control.
    void Watch(QWidget *widget)
    {
        widget->installEventFilter(this);
        const auto children = widget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (QWidget *child : children)
            if (!dynamic_cast<TControl *>(child))
                Watch(child);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Returning false lets the event go its normal way: for a key that Deliver is handing on,
        // and for a control whose members may no longer be fit for handlers.
        if (event == g_passing || control_->Destroying())
            return false;
        switch (event->type()) {
        // Inner widgets created later are picked up here. At this point the child is fully
        // constructed, so the cast can tell whether it is a control; when it is only just added,
        // it could not. Separate windows, such as popups, are left out.
        case QEvent::ChildPolished: {
            auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child());
            if (child && !dynamic_cast<TControl *>(child) && !child->isWindow())
                Watch(child);
            return false;
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto *win = dynamic_cast<TWinControl *>(control_);
            if (!win)
                return false;
            win->HandleKeyEvent(static_cast<QKeyEvent *>(event), watched);
            // Handled or handed on by the layer: Qt must not pass it on to the parents.
            event->accept();
            return true;
        }
        case QEvent::MouseButtonPress:
            return control_->MousePressed(event);
        case QEvent::MouseButtonDblClick: {
            TControl *c = control_;
            TApplication::Dispatch(c, [c] { c->DblClick(); });
            return false;
        }
        case QEvent::FocusIn: {
            // Mouse clicks move the focus in MousePressed, before the click itself.
            if (static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason)
                return false;
            auto *win = dynamic_cast<TWinControl *>(control_);
            if (!win || !Application || !Application->FollowsPlatformFocus())
                return false;
            TForm *form = win->ParentForm();
            // The form is told only when the focus is news to it: not if it already counts this
            // control as focused, and not while its syncingFocus_ flag is set. The widget receives
            // the event either way.
            if (!form || form == win || form->syncingFocus_ || form->FocusedControl() == win)
                return false;
            TApplication::Dispatch(win, [form, win] { form->FocusControl(win); });
            return false;
        }
        default:
            return false;
        }
    }

private:
    TControl *control_;
};

// ---------------------------------------------------------------------------------------------
// TFont

void TFont::SetColor(TColor color)
{
    // A font with no control just stores the value; one that belongs to a control is applied to
    // its widget at once. The other setters do the same.
    color_ = color;
    if (control_)
        control_->ApplyFont();
}

void TFont::SetStyle(TFontStyles style)
{
    style_ = style;
    if (control_)
        control_->ApplyFont();
}

void TFont::SetName(const QString &name)
{
    name_ = name;
    if (control_)
        control_->ApplyFont();
}

void TFont::SetSize(int size)
{
    size_ = size;
    if (control_)
        control_->ApplyFont();
}

void TFont::Assign(const TFont &other)
{
    // The link to the control is left out on purpose of the copy, so each font keeps serving its
    // own control. The widget is updated once, after all four values are in.
    color_ = other.color_;
    style_ = other.style_;
    name_ = other.name_;
    size_ = other.size_;
    if (control_)
        control_->ApplyFont();
}

QFont TFont::ToQFont(const QFont &base) const
{
    // An empty name or a size of 0 keeps what the base font has. The four style flags are always
    // written, so a bold base does not make the result bold.
    QFont f = base;
    if (!name_.isEmpty())
        f.setFamily(name_);
    if (size_ > 0)
        f.setPointSize(size_);
    f.setBold(style_ & fsBold);
    f.setItalic(style_ & fsItalic);
    f.setUnderline(style_ & fsUnderline);
    f.setStrikeOut(style_ & fsStrikeOut);
    return f;
}

// ---------------------------------------------------------------------------------------------
// TControl

TControl::TControl(TComponent *AOwner, QWidget *widget, bool topLevel)
    : TComponent(AOwner), widget_(widget), topLevel_(topLevel), font_(this)
{
}

TControl::~TControl()
{
    // The filter goes first, so that no event arriving during the rest of the destruction reaches
    // this object.
    if (filter_) {
        delete filter_;
        filter_ = nullptr;
    }
    if (TForm *form = ParentForm(); form && form != this)
        form->DefocusControl(this);
    // Children that outlive their parent skip this, because ~TWinControl has already set their
    // parent_ to null.
    if (parent_) {
        auto &list = parent_->controls_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        parent_ = nullptr;
    }
}

void TControl::InitControl(TWinControl *parent)
{
    // Needs the descendant's constructor to have got past TWinControl: SetParent casts this object
    // to TWinControl to enter it in the tab list, and during TControl's own constructor that cast
    // gives null.
    filter_ = new ControlEventFilter(this);
    filter_->Watch(widget_);
    if (topLevel_)
        return;
    // Without an explicit parent the owner takes that part if it is a TWinControl. With any other
    // owner, or none, the control stays without a parent until SetParent is called.
    if (!parent)
        parent = dynamic_cast<TWinControl *>(Owner());
    if (parent)
        SetParent(parent);
}

void TControl::SetParent(TWinControl *parent)
{
    if (parent == parent_)
        return;
    if (parent_) {
        // Has to run while parent_ is still set, because ParentForm finds the form by walking up
        // from it.
        if (TForm *form = ParentForm(); form && form != this)
            form->DefocusControl(this);
        auto &list = parent_->controls_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        if (auto *self = dynamic_cast<TWinControl *>(this)) {
            auto &tabs = parent_->tabList_;
            tabs.erase(std::remove(tabs.begin(), tabs.end(), self), tabs.end());
        }
        parent_->ControlRemoved(this);
    }
    parent_ = parent;
    if (parent_) {
        parent_->controls_.push_back(this);
        if (auto *self = dynamic_cast<TWinControl *>(this))
            parent_->tabList_.push_back(self);
        widget_->setParent(parent_->Widget());
        // QWidget::setParent hides the widget, so the wanted state is put back from visible_.
        widget_->setVisible(visible_);
        parent_->ControlInserted(this);
        if (align_ != alNone)
            parent_->AlignControls();
    } else {
        widget_->setParent(nullptr);
    }
}

TForm *TControl::ParentForm() const
{
    // A form yields itself, which is why callers test form != this. If the topmost control is not
    // a form, the result is null.
    const TControl *c = this;
    while (c->parent_)
        c = c->parent_;
    return dynamic_cast<TForm *>(const_cast<TControl *>(c));
}

void TControl::SetVisible(bool visible)
{
    if (visible == visible_)
        return;
    // Changed before the form is told, so anything that looks at this control's visibility during
    // DefocusControl sees the new state.
    visible_ = visible;
    if (!visible) {
        if (TForm *form = ParentForm(); form && form != this)
            form->DefocusControl(this);
    }
    // Showing a widget that has no parent would open it as a window of its own. In that case only
    // visible_ is kept, and SetParent applies it later.
    if (widget_->parentWidget() || !visible)
        widget_->setVisible(visible);
    if (parent_)
        parent_->AlignControls();
}

bool TControl::Showing() const
{
    // Every control up to the top must be visible, and the top must be a form. A visible control
    // on a panel that belongs to no form is therefore not showing.
    for (const TControl *c = this; c; c = c->parent_) {
        if (!c->visible_)
            return false;
        if (!c->parent_)
            return dynamic_cast<const TForm *>(c) != nullptr;
    }
    return false;
}

void TControl::SetEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    if (!enabled) {
        if (TForm *form = ParentForm(); form && form != this)
            form->DefocusControl(this);
    }
    widget_->setEnabled(enabled);
}

void TControl::SetHint(const QString &hint)
{
    hint_ = hint;
    ApplyHint();
}

void TControl::SetShowHint(bool show)
{
    showHint_ = show;
    ApplyHint();
}

void TControl::ApplyHint()
{
    widget_->setToolTip(showHint_ ? hint_ : QString());
}

int TControl::Left() const { return widget_->x(); }
int TControl::Top() const { return widget_->y(); }
int TControl::Width() const { return widget_->width(); }
int TControl::Height() const { return widget_->height(); }
void TControl::SetLeft(int left) { SetBounds(left, Top(), Width(), Height()); }
void TControl::SetTop(int top) { SetBounds(Left(), top, Width(), Height()); }
void TControl::SetWidth(int width) { SetBounds(Left(), Top(), width, Height()); }
void TControl::SetHeight(int height) { SetBounds(Left(), Top(), Width(), height); }

void TControl::SetBounds(int left, int top, int width, int height)
{
    // A window of fixed border keeps the size its code gives it, not the one it had when the
    // border was set.
    if (widget_->isWindow() && widget_->minimumSize() == widget_->maximumSize())
        widget_->setFixedSize(std::max(0, width), std::max(0, height));
    // Qt limits the geometry to the minimum and maximum size, so a fixed size has to be changed
    // before this call. Negative sizes become 0. For an aligned control the parent then overrules
    // most of it: an alTop control keeps just its height, an alLeft one its width.
    widget_->setGeometry(left, top, std::max(0, width), std::max(0, height));
    if (parent_)
        parent_->AlignControls();
}

void TControl::SetAlign(TAlign align)
{
    align_ = align;
    if (parent_)
        parent_->AlignControls();
}

void TControl::SetColor(TColor color)
{
    color_ = color;
    ApplyColor();
}

void TControl::ApplyColor()
{
    QPalette pal = widget_->palette();
    // Going back to the default clears the whole palette, and with it the text colour, so
    // ApplyFont has to follow.
    if (color_ == clDefault || color_ == clNone) {
        widget_->setAutoFillBackground(false);
        widget_->setPalette(QPalette());
        ApplyFont();
        return;
    }
    // Only background roles are written; the text roles set by ApplyFont are in the copied palette
    // and survive.
    const QColor c = ToQColor(color_);
    pal.setColor(QPalette::Window, c);
    pal.setColor(QPalette::Base, c);
    pal.setColor(QPalette::Button, c);
    widget_->setPalette(pal);
    widget_->setAutoFillBackground(true);
}

void TControl::ApplyFont()
{
    // Starts from the parent's font and not from the widget's current one, so a name or size that
    // has been cleared falls back to the inherited value.
    QFont base = widget_->parentWidget() ? widget_->parentWidget()->font() : QApplication::font();
    widget_->setFont(font_.ToQFont(base));
    QPalette pal = widget_->palette();
    const QColor c = ToQColor(font_.Color());
    pal.setColor(QPalette::WindowText, c);
    pal.setColor(QPalette::Text, c);
    pal.setColor(QPalette::ButtonText, c);
    widget_->setPalette(pal);
}

void TControl::SetPopupMenu(TPopupMenu *menu)
{
    // The link to the old menu is dissolved first; otherwise its destruction would still be
    // reported here.
    if (popupMenu_)
        RemoveFreeNotification(popupMenu_);
    popupMenu_ = menu;
    if (menu) {
        FreeNotification(menu);
        widget_->setContextMenuPolicy(Qt::CustomContextMenu);
        // A null receiver drops every connection of this signal. Without it a second call would
        // add a second lambda, and one click would open the menu twice.
        QObject::disconnect(widget_, &QWidget::customContextMenuRequested, nullptr, nullptr);
        QObject::connect(widget_, &QWidget::customContextMenuRequested, widget_,
                         [this](const QPoint &pos) {
                             // Read at the time of the click, so a replaced menu is used and a
                             // freed one, cleared by Notification, is skipped.
                             if (popupMenu_) {
                                 const QPoint global = widget_->mapToGlobal(pos);
                                 popupMenu_->Popup(global.x(), global.y());
                             }
                         });
    } else {
        widget_->setContextMenuPolicy(Qt::DefaultContextMenu);
    }
}

void TControl::Notification(TComponent *component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == popupMenu_)
        popupMenu_ = nullptr;
}

void TControl::Click()
{
    if (OnClick)
        OnClick(this);
}

void TControl::DblClick()
{
    if (OnDblClick)
        OnDblClick(this);
}

bool TControl::MousePressed(QEvent *event)
{
    // Runs before the widget sees the press, and returns true to withhold it. Presses that move no
    // focus, such as other buttons, disabled controls or controls outside a form, go through
    // untouched.
    auto *win = dynamic_cast<TWinControl *>(this);
    auto *me = static_cast<QMouseEvent *>(event);
    if (!win || me->button() != Qt::LeftButton || !win->TakesFocusOnClick() || !enabled_)
        return false;
    TForm *form = ParentForm();
    if (!form || form == this || !win->CanFocus())
        return false;
    // Stays true if FocusControl throws, since Dispatch handles the exception and the assignment
    // never happens. The form's FocusedControl is therefore checked as well.
    bool landed = true;
    TApplication::Dispatch(win, [&] { landed = form->FocusControl(win); });
    // An exit step that kept the focus elsewhere also keeps the click from happening.
    if (!landed || form->FocusedControl() != win) {
        form->SyncQtFocus();
        return true;
    }
    return false;
}

void TControl::BringToFront() { widget_->raise(); }
void TControl::SendToBack() { widget_->lower(); }
void TControl::Invalidate() { widget_->update(); }
void TControl::Repaint() { widget_->repaint(); }

void TControl::SetName(const QString &name)
{
    // Throws on a duplicate name, and then the widget keeps its old object name too.
    TComponent::SetName(name);
    widget_->setObjectName(name);
}

void AlignChildrenOf(TControl *control)
{
    // Children are placed before OnResize is called, so the handler finds them at their new
    // positions and can adjust them.
    if (auto *win = dynamic_cast<TWinControl *>(control))
        win->AlignControls();
    if (control->OnResize)
        TApplication::Dispatch(control, [control] { control->OnResize(control); });
}

// ---------------------------------------------------------------------------------------------
// TWinControl

TWinControl::TWinControl(TComponent *AOwner, QWidget *widget, bool tabStop, bool topLevel)
    : TControl(AOwner, widget, topLevel), tabStop_(tabStop), tabStopDefault_(tabStop)
{
    // StrongFocus takes focus by Tab and by click, NoFocus by neither. SetFocus on the widget
    // works under both.
    widget->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::NoFocus);
}

TWinControl::~TWinControl()
{
    // First step, while the parent links are whole and the form can still be found.
    if (TForm *form = ParentForm(); form && form != this)
        form->DefocusControl(this);
    // The widgets of the children go with this widget (Qt); their bookkeeping must not reach
    // back into this object.
    for (TControl *c : controls_)
        c->parent_ = nullptr;
    controls_.clear();
    tabList_.clear();
    // ~TControl removes the control from controls_ but not from the tab list, so this entry has to
    // go here.
    if (Parent()) {
        auto &tabs = Parent()->tabList_;
        tabs.erase(std::remove(tabs.begin(), tabs.end(), this), tabs.end());
    }
}

TControl *TWinControl::Controls(int index) const
{
    if (index < 0 || index >= int(controls_.size()))
        throw EComponentError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return controls_[size_t(index)];
}

int TWinControl::TabOrder() const
{
    if (!Parent())
        return -1;
    const auto &tabs = Parent()->tabList_;
    auto it = std::find(tabs.begin(), tabs.end(), this);
    return it == tabs.end() ? -1 : int(it - tabs.begin());
}

void TWinControl::SetTabOrder(int order)
{
    if (!Parent())
        return;
    auto &tabs = Parent()->tabList_;
    auto it = std::find(tabs.begin(), tabs.end(), this);
    if (it == tabs.end())
        return;
    // Removed before the position is limited, so order means the final place. In {A, B, C}, moving
    // A to 2 leaves {B, C} and inserts at 2, giving {B, C, A}; 9 is limited to 2 with the same
    // result.
    tabs.erase(it);
    order = std::clamp(order, 0, int(tabs.size()));
    tabs.insert(tabs.begin() + order, this);
}

bool TWinControl::CanFocus() const
{
    // A hidden or disabled container rules out everything inside it, so each level up to the form
    // is checked, besides the form itself.
    TForm *form = ParentForm();
    if (!form || !form->Visible() || !form->Enabled())
        return false;
    for (const TWinControl *w = this; w && w != form; w = w->Parent())
        if (!w->Visible() || !w->Enabled())
            return false;
    return true;
}

bool TWinControl::Focused() const
{
    TForm *form = ParentForm();
    // A form remembers its focused control while another form is active; the control does not
    // count as focused then.
    return form && form->Active() && form->FocusedControl() == this;
}

void TWinControl::SetFocus()
{
    // Three cases: outside any form Qt's own focus is used, a form is activated, and any other
    // control goes through its form. Only the last can throw, so callers that are not sure should
    // ask CanFocus first.
    TForm *form = ParentForm();
    if (!form) {
        Widget()->setFocus();
        return;
    }
    if (form == this) {
        form->Activate();
        return;
    }
    if (!CanFocus())
        throw EInvalidOperation(QStringLiteral("Cannot focus a disabled or invisible window"));
    form->FocusControl(this);
}

bool TWinControl::ContainsControl(const TControl *control) const
{
    for (const TControl *c = control; c; c = c->Parent())
        if (c == this)
            return true;
    return false;
}

void TWinControl::GetTabOrderList(std::vector<TWinControl *> &list) const
{
    // Depth first, each container ahead of its contents: with tab order A, Panel holding B and C,
    // then D, the list is A, Panel, B, C, D.
    for (TWinControl *w : tabList_) {
        list.push_back(w);
        w->GetTabOrderList(list);
    }
}

TWinControl *TWinControl::FindNextControl(TWinControl *current, bool goForward,
                                          bool checkTabStop, bool checkParent) const
{
    std::vector<TWinControl *> list;
    GetTabOrderList(list);
    if (list.empty())
        return nullptr;
    const int count = int(list.size());
    auto it = std::find(list.begin(), list.end(), current);
    // When current is not in the list, the start is chosen so that the first step lands on the
    // right end: with four entries, forward starts at 3 and wraps to 0, backward starts at 0 and
    // wraps to 3.
    int start = it == list.end() ? (goForward ? count - 1 : 0) : int(it - list.begin());
    int i = start;
    // The step comes before the test, so the start is tried last. A current control that is the
    // only candidate is returned again, and null means that no entry qualifies.
    do {
        if (goForward) {
            if (++i == count)
                i = 0;
        } else {
            if (i == 0)
                i = count;
            --i;
        }
        TWinControl *c = list[size_t(i)];
        if (c->CanFocus() && (!checkTabStop || c->TabStop()) && (!checkParent || c->Parent() == this))
            return c;
    } while (i != start);
    return nullptr;
}

void TWinControl::SelectNext(TWinControl *current, bool goForward, bool checkTabStop)
{
    // The candidate has passed CanFocus, so SetFocus does not refuse it. With no candidate the
    // focus stays where it is.
    if (TWinControl *next = FindNextControl(current, goForward, checkTabStop, false))
        next->SetFocus();
}

void TWinControl::SelectFirst()
{
    if (TWinControl *first = FindNextControl(nullptr, true, true, false))
        first->SetFocus();
}

void TWinControl::DoEnter()
{
    if (OnEnter)
        OnEnter(this);
}

void TWinControl::DoExit()
{
    if (OnExit)
        OnExit(this);
}

void TWinControl::KeyDown(int &Key, TShiftState Shift)
{
    // Key is a reference: a handler sets it to 0 to stop the key, and HandleKeyEvent checks that
    // after the call. KeyUp works the same way, KeyPress with a null character.
    if (OnKeyDown)
        OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyPress(QChar &Key)
{
    if (OnKeyPress)
        OnKeyPress(this, Key);
}

void TWinControl::KeyUp(int &Key, TShiftState Shift)
{
    if (OnKeyUp)
        OnKeyUp(this, Key, Shift);
}

namespace {

// The Qt key a changed KeyPress character stands for.
int QtKeyForChar(QChar c)
{
    switch (c.unicode()) {
    case KEY_ENTER: return Qt::Key_Return;
    case KEY_ESC: return Qt::Key_Escape;
    case KEY_BACKSPACE: return Qt::Key_Backspace;
    case KEY_TAB: return Qt::Key_Tab;
    default: break;
    }
    // Letters are raised to capitals because Qt's key codes use those, so 'a' gives Qt::Key_A. For
    // characters from 0x80 up only the event's text tells what was typed.
    const QChar u = c.toUpper();
    if (u.unicode() < 0x80)
        return u.unicode();
    return Qt::Key_unknown;
}

void Deliver(QObject *target, QEvent *event)
{
    // The former value is put back because deliveries can nest: the widget may react to a key by
    // causing another one to be sent.
    const QEvent *saved = g_passing;
    g_passing = event;
    QCoreApplication::sendEvent(target, event);
    g_passing = saved;
}

}  // namespace

// Decides the fate of one key. It offers the key to menus, form and control, and returns true if
// one of them used it up; otherwise it delivers the key to target, which may be an inner widget
// and not the control's own.
bool TWinControl::HandleKeyEvent(QKeyEvent *event, QObject *target)
{
    TForm *form = ParentForm();
    const bool preview = form && form != this && form->KeyPreview();
    int key = QtKeyToVK(event->key());
    TShiftState shift = ShiftFromQt(event->modifiers());
    // Qt reports Shift+Tab as a key of its own; handlers and the Tab step below expect VK_TAB with
    // ssShift.
    if (event->key() == Qt::Key_Backtab) {
        key = VK_TAB;
        shift |= ssShift;
    }

    if (event->type() == QEvent::KeyRelease) {
        // Starts as true and is cleared only at the very end of the steps. An early return, or an
        // exception that Dispatch has handled, thus keeps the key from the widget.
        bool consumed = true;
        TApplication::Dispatch(this, [&] {
            if (preview) {
                form->KeyUp(key, shift);
                if (!key)
                    return;
            }
            KeyUp(key, shift);
            if (!key)
                return;
            consumed = false;
        });
        if (!consumed)
            Deliver(target, event);
        return consumed;
    }

    // KeyPress: shortcuts, KeyDown, Tab, KeyPress, then the widget.
    bool consumed = true;
    QKeyEvent *changed = nullptr;
    TApplication::Dispatch(this, [&] {
        // Built from the key as pressed. A KeyDown handler that changes key does not change which
        // menu shortcut is looked for afterwards.
        const TShortCut sc = key ? ShortCut(key, shift) : 0;
        auto atalhoDeMenu = [&] {
            // Searches from the control outwards, and the nearest popup menu that accepts the
            // shortcut ends the search.
            for (TControl *c = this; c; c = c->Parent())
                if (c->PopupMenu() && c->PopupMenu()->IsShortCut(sc))
                    return true;
            return false;
        };
        // Menus normally come before KeyDown. For keys where KeyDownBeforeMenus says so, form and
        // control get the key first, and the menus see it only if neither set it to 0.
        const bool controleAntes = key && KeyDownBeforeMenus(key);
        if (key && !controleAntes && atalhoDeMenu())
            return;
        if (preview) {
            form->KeyDown(key, shift);
            if (!key)
                return;
        }
        if (key) {
            KeyDown(key, shift);
            if (!key)
                return;
        }
        if (controleAntes && atalhoDeMenu())
            return;
        // Tested after KeyDown, so a handler that turns Enter into VK_TAB moves the focus as well.
        // With Ctrl or Alt, or in a control that wants tabs, the key goes on.
        if (key == VK_TAB && !(shift & (ssCtrl | ssAlt)) && !WantsTab()) {
            if (form)
                form->SelectNext(form->FocusedControl() ? form->FocusedControl() : this,
                                 !(shift & ssShift), true);
            return;
        }
        // The character comes from the event, not from key, so changing key in KeyDown does not
        // change what is typed. Keys without a character, such as arrows, skip KeyPress and go
        // straight to the widget.
        QChar ch = KeyCharOf(*event);
        if (ch == QChar(KEY_TAB) && !WantsTab())
            ch = QChar();
        if (!ch.isNull()) {
            const QChar original = ch;
            if (preview) {
                form->KeyPress(ch);
                if (ch.isNull())
                    return;
            }
            KeyPress(ch);
            if (ch.isNull())
                return;
            // The widget must receive the new character, and the given event still holds the old
            // one. Ctrl is dropped so that the widget takes it as typing and not as a command.
            if (ch != original)
                changed = new QKeyEvent(QEvent::KeyPress, QtKeyForChar(ch),
                                        event->modifiers() & ~Qt::ControlModifier, QString(ch),
                                        event->isAutoRepeat(), ushort(event->count()));
        }
        consumed = false;
    });
    if (!consumed) {
        if (changed)
            Deliver(target, changed);
        else
            Deliver(target, event);
    }
    // Delivery is synchronous, so the replacement can be deleted here; for an unchanged key this
    // is null.
    delete changed;
    return consumed;
}

void TWinControl::AlignControls()
{
    // Placing a child can lead back here, for example when its OnResize handler calls SetBounds
    // and that realigns the parent. The inner call is ignored and the running pass finishes.
    if (aligning_)
        return;
    aligning_ = true;
    // The space still free; each placed control cuts its share off. In 100 x 80, an alTop of
    // height 20 leaves y from 20, an alBottom of height 10 goes to 79 - 10 + 1 = 70, and the
    // client gets 20 to 69, which is 50 high. The + 1 is needed because QRect's bottom and right
    // are the last pixels inside.
    QRect r = Widget()->contentsRect();
    auto place = [&](TAlign which) {
        for (TControl *c : controls_) {
            if (c->Align() != which || !c->Visible())
                continue;
            QWidget *w = c->Widget();
            switch (which) {
            case alTop:
                w->setGeometry(r.left(), r.top(), r.width(), w->height());
                r.setTop(r.top() + w->height());
                break;
            case alBottom:
                w->setGeometry(r.left(), r.bottom() - w->height() + 1, r.width(), w->height());
                r.setBottom(r.bottom() - w->height());
                break;
            case alLeft:
                w->setGeometry(r.left(), r.top(), w->width(), r.height());
                r.setLeft(r.left() + w->width());
                break;
            case alRight:
                w->setGeometry(r.right() - w->width() + 1, r.top(), w->width(), r.height());
                r.setRight(r.right() - w->width());
                break;
            case alClient:
                w->setGeometry(r);
                break;
            default:
                break;
            }
        }
    };
    // The order sets who gets the corners: top and bottom take the full width, left and right
    // share the height between them, and clients get the rest. Within one kind the order of
    // controls_ counts, and several clients cover the same area.
    place(alTop);
    place(alBottom);
    place(alLeft);
    place(alRight);
    place(alClient);
    aligning_ = false;
}

// ---------------------------------------------------------------------------------------------
// Keys

int QtKeyToVK(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Plus: return VK_ADD;
    case Qt::Key_Minus: return VK_SUBTRACT;
    default: break;
    }
    // Function keys keep their distance from F1, so F5 becomes VK_F1 + 4. Those above F12 end up
    // as 0.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return VK_F1 + (qtKey - Qt::Key_F1);
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey;   // same codes
    if (qtKey > 0 && qtKey < 0x80)
        return qtKey;
    return 0;
}

int VKToQtKey(int vk)
{
    // Not an exact inverse of QtKeyToVK, where two Qt keys can share one code: the keypad's Enter
    // comes back as Key_Return, and Key_Backtab as Key_Tab.
    switch (vk) {
    case VK_BACK: return Qt::Key_Backspace;
    case VK_TAB: return Qt::Key_Tab;
    case VK_RETURN: return Qt::Key_Return;
    case VK_SHIFT: return Qt::Key_Shift;
    case VK_CONTROL: return Qt::Key_Control;
    case VK_MENU: return Qt::Key_Alt;
    case VK_PAUSE: return Qt::Key_Pause;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_SPACE: return Qt::Key_Space;
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    case VK_END: return Qt::Key_End;
    case VK_HOME: return Qt::Key_Home;
    case VK_LEFT: return Qt::Key_Left;
    case VK_UP: return Qt::Key_Up;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_DOWN: return Qt::Key_Down;
    case VK_INSERT: return Qt::Key_Insert;
    case VK_DELETE: return Qt::Key_Delete;
    case VK_ADD: return Qt::Key_Plus;
    case VK_SUBTRACT: return Qt::Key_Minus;
    default: break;
    }
    if (vk >= VK_F1 && vk <= VK_F12)
        return Qt::Key_F1 + (vk - VK_F1);
    return vk;
}

TShiftState ShiftFromQt(Qt::KeyboardModifiers modifiers)
{
    // Only Shift, Ctrl and Alt are carried over; other modifiers, such as the keypad flag, are
    // dropped here and cannot be restored by QtFromShift.
    TShiftState s = 0;
    if (modifiers & Qt::ShiftModifier)
        s |= ssShift;
    if (modifiers & Qt::ControlModifier)
        s |= ssCtrl;
    if (modifiers & Qt::AltModifier)
        s |= ssAlt;
    return s;
}

Qt::KeyboardModifiers QtFromShift(TShiftState shift)
{
    Qt::KeyboardModifiers m;
    if (shift & ssShift)
        m |= Qt::ShiftModifier;
    if (shift & ssCtrl)
        m |= Qt::ControlModifier;
    if (shift & ssAlt)
        m |= Qt::AltModifier;
    return m;
}

QChar KeyCharOf(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers m = event.modifiers();
    // A null result means that the key types nothing, and HandleKeyEvent then leaves out KeyPress.
    // Alt combinations end here before their text is looked at.
    if (m & Qt::AltModifier)
        return QChar();
    const int k = event.key();
    switch (k) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return QChar(KEY_ENTER);
    case Qt::Key_Escape: return QChar(KEY_ESC);
    case Qt::Key_Backspace: return QChar(KEY_BACKSPACE);
    case Qt::Key_Tab: return QChar(KEY_TAB);
    default: break;
    }
    if (m & Qt::ControlModifier) {
        // Ctrl with a letter gives the control characters 1 to 26: Ctrl+C is 'C' - 'A' + 1 = 3.
        // Ctrl with any key not handled above gives none.
        if (k >= Qt::Key_A && k <= Qt::Key_Z)
            return QChar(char16_t(k - Qt::Key_A + 1));
        return QChar();
    }
    const QString text = event.text();
    if (text.isEmpty())
        return QChar();
    // KeyPress handles one character at a time, so only the first of the event's text is used, and
    // only if it is printable.
    const QChar c = text.at(0);
    if (c.isPrint())
        return c;
    return QChar();
}
