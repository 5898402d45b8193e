// Popup menus and their items. An item's shortcut works while the menu is the popup menu of the
// focused control or of one of its parents (the form included); a disabled item (or one under
// a disabled parent item) leaves the key to the control.
#pragma once

#include "component.h"

#include <vector>

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent *AOwner);
    ~TMenuItem() override;

    QString Caption() const { return caption_; }
    void SetCaption(const QString &caption) { caption_ = caption; }
    TShortCut ShortCut() const { return shortCut_; }
    void SetShortCut(TShortCut shortCut) { shortCut_ = shortCut; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool Visible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }
    bool Checked() const { return checked_; }
    void SetChecked(bool checked) { checked_ = checked; }
    QString Hint() const { return hint_; }
    void SetHint(const QString &hint) { hint_ = hint; }

    // Sub-items.
    int Count() const { return int(items_.size()); }
    TMenuItem *Items(int index) const;
    void Add(TMenuItem *item);
    void Insert(int index, TMenuItem *item);
    void Remove(TMenuItem *item);
    TMenuItem *Parent() const { return parent_; }
    // The first item (depth first) with the shortcut, enabled or not.
    TMenuItem *FindShortCut(TShortCut shortCut);

    TNotifyEvent OnClick;
    // Runs OnClick when the item is enabled; exceptions reach the caller.
    virtual void Click();

private:
    QString caption_;
    QString hint_;
    TShortCut shortCut_ = 0;
    bool enabled_ = true;
    bool visible_ = true;
    bool checked_ = false;
    TMenuItem *parent_ = nullptr;
    std::vector<TMenuItem *> items_;
};

class TPopupMenu : public TComponent {
public:
    explicit TPopupMenu(TComponent *AOwner);
    ~TPopupMenu() override;

    TMenuItem *Items() { return &root_; }
    // Creates an item owned by the menu's owner, named, with caption and shortcut text
    // ("Ctrl+S", "Ins", "Esc"), appended to the menu.
    TMenuItem *AddItem(const QString &name, const QString &caption,
                       const QString &shortCut = QString());

    // Runs the item that has the shortcut when it is enabled (exceptions of its handler go to
    // the application's handler); true when a shortcut ran.
    bool IsShortCut(TShortCut shortCut);

    TNotifyEvent OnPopup;
    // Shows the menu at screen position (production: a Qt menu and its own event loop).
    void Popup(int x, int y);

private:
    TMenuItem root_;
};
