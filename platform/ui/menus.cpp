/*
 * Keeps a tree of menu items, runs them by shortcut and shows them as a Qt menu. Parent and child
 * items point at each other without owning, and Insert, Remove and the destructor keep the two
 * links in step. A shortcut and a click in the shown menu both end in Click inside
 * TApplication::Dispatch. The Qt menu is built afresh at each Popup, so changes to the items show
 * the next time it opens.
 */
#include "menus.h"

#include "application.h"

#include <QAction>
#include <QMenu>
#include <QPoint>

#include <algorithm>
#include <functional>

TMenuItem::TMenuItem(TComponent *AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem()
{
    // The children are only detached: their own destructors call parent_->Remove, which must not
    // reach this item once it is gone.
    for (TMenuItem *item : items_)
        item->parent_ = nullptr;
    if (parent_)
        parent_->Remove(this);
}

TMenuItem *TMenuItem::Items(int index) const
{
    if (index < 0 || index >= int(items_.size()))
        throw EComponentError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return items_[size_t(index)];
}

void TMenuItem::Add(TMenuItem *item)
{
    Insert(Count(), item);
}

void TMenuItem::Insert(int index, TMenuItem *item)
{
    if (!item)
        return;
    // Leaves the old parent before the clamp, since a move within one parent shortens items_. With
    // three items, Insert(3, first) finds Count() 2 and puts the item at 2, the end.
    if (item->parent_)
        item->parent_->Remove(item);
    index = std::clamp(index, 0, Count());
    items_.insert(items_.begin() + index, item);
    item->parent_ = this;
}

void TMenuItem::Remove(TMenuItem *item)
{
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it == items_.end())
        return;
    items_.erase(it);
    item->parent_ = nullptr;
}

TMenuItem *TMenuItem::FindShortCut(TShortCut shortCut)
{
    for (TMenuItem *item : items_) {
        if (item->shortCut_ == shortCut)
            return item;
        if (TMenuItem *found = item->FindShortCut(shortCut))
            return found;
    }
    return nullptr;
}

void TMenuItem::Click()
{
    if (enabled_ && OnClick)
        OnClick(this);
}

TPopupMenu::TPopupMenu(TComponent *AOwner) : TComponent(AOwner), root_(nullptr) {}

TPopupMenu::~TPopupMenu() = default;

TMenuItem *TPopupMenu::AddItem(const QString &name, const QString &caption,
                               const QString &shortCut)
{
    auto *item = new TMenuItem(Owner() ? Owner() : this);
    item->SetName(name);
    item->SetCaption(caption);
    if (!shortCut.isEmpty())
        item->SetShortCut(TextToShortCut(shortCut));
    root_.Add(item);
    return item;
}

bool TPopupMenu::IsShortCut(TShortCut shortCut)
{
    // 0 is the value of an item without a shortcut, so a search for it would match the first such
    // item.
    if (!shortCut)
        return false;
    TMenuItem *item = root_.FindShortCut(shortCut);
    if (!item)
        return false;
    // The item and every item above it must be enabled.
    for (TMenuItem *p = item; p && p != &root_; p = p->Parent())
        if (!p->Enabled())
            return false;
    TApplication::Dispatch(item, [item] { item->Click(); });
    return true;
}

void TPopupMenu::Popup(int x, int y)
{
    // Runs before the items are read, so the handler can still enable, hide or add items for this
    // showing.
    TApplication::Dispatch(this, [this] {
        if (OnPopup)
            OnPopup(this);
    });
    QMenu menu;
    std::function<void(QMenu *, TMenuItem *)> build = [&](QMenu *into, TMenuItem *parent) {
        for (int i = 0; i < parent->Count(); ++i) {
            TMenuItem *item = parent->Items(i);
            if (!item->Visible())
                continue;
            if (item->Caption() == QLatin1String("-")) {
                into->addSeparator();
                continue;
            }
            if (item->Count() > 0) {
                QMenu *sub = into->addMenu(item->Caption());
                sub->setEnabled(item->Enabled());
                build(sub, item);
                continue;
            }
            QString text = item->Caption();
            // QMenu shows the text after a tab in its shortcut column. No key is bound to the
            // action; keys go through IsShortCut.
            if (item->ShortCut())
                text += QLatin1Char('\t') + ShortCutToText(item->ShortCut());
            QAction *action = into->addAction(text);
            action->setEnabled(item->Enabled());
            action->setCheckable(item->Checked());
            action->setChecked(item->Checked());
            QObject::connect(action, &QAction::triggered, [item] {
                TApplication::Dispatch(item, [item] { item->Click(); });
            });
        }
    };
    build(&menu, &root_);
    menu.exec(QPoint(x, y));
}
