// The standard controls. Class names are the ones behaviour keys on ("TSpeedButton", "TEdit"
// ...). Events that the user causes run through the application's exception boundary; the
// same events caused by code (Checked := true, Click()) run the handler directly.
#pragma once

#include "controls.h"
#include <core/editmask.h>
#include "tstrings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include <memory>
#include <vector>

// ---- containers -----------------------------------------------------------------------------

class TPanel : public TQtControl<QFrame, TWinControl> {
public:
    explicit TPanel(TComponent *AOwner, TWinControl *AParent = nullptr);
    TBevelCut BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TBevelCut bevel);
    TBevelCut BevelInner() const { return bevelInner_; }
    void SetBevelInner(TBevelCut bevel) { bevelInner_ = bevel; }
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a) { alignment_ = a; update(); }
    bool TakesFocusOnClick() const override { return false; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void SetTextValue(const QString &text) override;

private:
    TBevelCut bevelOuter_ = bvRaised;
    TBevelCut bevelInner_ = bvNone;
    TAlignment alignment_ = taCenter;
};

class TGroupBox : public TQtControl<QGroupBox, TWinControl> {
public:
    explicit TGroupBox(TComponent *AOwner, TWinControl *AParent = nullptr);
    bool TakesFocusOnClick() const override { return false; }

protected:
    QString GetText() const override { return title(); }
    void SetTextValue(const QString &text) override { setTitle(text); }
};

class TScrollBox : public TQtControl<QFrame, TWinControl> {
public:
    explicit TScrollBox(TComponent *AOwner, TWinControl *AParent = nullptr);
    bool TakesFocusOnClick() const override { return false; }
};

class TBevel : public TQtControl<QFrame, TControl> {
public:
    explicit TBevel(TComponent *AOwner, TWinControl *AParent = nullptr);
};

// ---- labels and pictures --------------------------------------------------------------------

class TLabel : public TQtControl<QLabel, TControl> {
public:
    explicit TLabel(TComponent *AOwner, TWinControl *AParent = nullptr);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment alignment);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);
    bool WordWrap() const { return wordWrap(); }
    void SetWordWrap(bool wrap)
    {
        setWordWrap(wrap);
        ShowCaption();
    }
    bool Transparent() const { return !autoFillBackground(); }
    void SetTransparent(bool transparent) { setAutoFillBackground(!transparent); }
    // The control that Alt+accelerator of the caption focuses.
    TWinControl *FocusControl() const { return focusControl_; }
    void SetFocusControl(TWinControl *control) { focusControl_ = control; }
    // A label of fixed width (AutoSize off, no word wrap) shows a caption wider than itself
    // through FitText: "###" for a figure (a number or date), "…" at the end of other text.
    bool Figure() const { return figure_; }
    void SetFigure(bool figure);
    // The text as painted.
    QString ShownText() const { return text(); }

protected:
    QString GetText() const override { return caption_; }
    void SetTextValue(const QString &text) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void FitSize();
    void ShowCaption();
    QString caption_;
    TAlignment alignment_ = taLeftJustify;
    bool autoSize_ = true;
    bool figure_ = false;
    TWinControl *focusControl_ = nullptr;
};

class TImage : public TQtControl<QLabel, TControl> {
public:
    explicit TImage(TComponent *AOwner, TWinControl *AParent = nullptr);
    QImage Picture() const { return image_; }
    // Replaces the picture (an empty image clears it).
    void SetPicture(const QImage &image);
    bool LoadFromFile(const QString &fileName);
    bool LoadFromData(const QByteArray &data);   // JPEG, PNG, BMP ...
    bool Stretch() const { return stretch_; }
    void SetStretch(bool stretch);
    bool Proportional() const { return proportional_; }
    void SetProportional(bool proportional);
    bool Center() const { return center_; }
    void SetCenter(bool center);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void Render();
    QImage image_;
    bool stretch_ = false;
    bool proportional_ = false;
    bool center_ = false;
};

class TProgressBar : public TQtControl<QProgressBar, TWinControl> {
public:
    explicit TProgressBar(TComponent *AOwner, TWinControl *AParent = nullptr);
    int Min() const { return minimum(); }
    int Max() const { return maximum(); }
    int Position() const { return value(); }
    void SetMin(int v) { setMinimum(v); }
    void SetMax(int v) { setMaximum(v); }
    void SetPosition(int v) { setValue(v); }
    int Step() const { return step_; }
    void SetStep(int step) { step_ = step; }
    void StepIt() { setValue(std::min(maximum(), value() + step_)); }
    void StepBy(int delta) { setValue(std::min(maximum(), value() + delta)); }
    bool TakesFocusOnClick() const override { return false; }

private:
    int step_ = 10;
};

// ---- buttons --------------------------------------------------------------------------------

class TButton : public TQtControl<QPushButton, TWinControl> {
public:
    explicit TButton(TComponent *AOwner, TWinControl *AParent = nullptr);
    // Clicking sets the form's ModalResult to this first (when not mrNone), then OnClick runs.
    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult result) { modalResult_ = result; }
    bool Default() const { return default_; }
    void SetDefault(bool d) { default_ = d; }
    bool Cancel() const { return cancel_; }
    void SetCancel(bool c) { cancel_ = c; }
    void Click() override;

protected:
    QString GetText() const override { return QPushButton::text(); }
    void SetTextValue(const QString &text) override { setText(text); }

private:
    TModalResult modalResult_ = mrNone;
    bool default_ = false;
    bool cancel_ = false;
};

enum TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll };

class TBitBtn : public TButton {
public:
    explicit TBitBtn(TComponent *AOwner, TWinControl *AParent = nullptr);
    TBitBtnKind Kind() const { return kind_; }
    void SetKind(TBitBtnKind kind);

private:
    TBitBtnKind kind_ = bkCustom;
};

// A flat button that never takes the focus (clicking it runs no exit step of the focused
// control).
class TSpeedButton : public TQtControl<QToolButton, TControl> {
public:
    explicit TSpeedButton(TComponent *AOwner, TWinControl *AParent = nullptr);
    bool Flat() const { return autoRaise(); }
    void SetFlat(bool flat) { setAutoRaise(flat); }
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int index);
    bool Down() const { return isChecked(); }
    void SetDown(bool down);
    bool AllowAllUp() const { return allowAllUp_; }
    void SetAllowAllUp(bool allow) { allowAllUp_ = allow; }
    void Click() override;

protected:
    QString GetText() const override { return caption_; }
    void SetTextValue(const QString &text) override;

private:
    QString caption_;
    int groupIndex_ = 0;
    bool allowAllUp_ = false;
};

enum TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };

class TToolButton : public TQtControl<QToolButton, TControl> {
public:
    explicit TToolButton(TComponent *AOwner, TWinControl *AParent = nullptr);
    TToolButtonStyle Style() const { return style_; }
    void SetStyle(TToolButtonStyle style);
    bool Down() const { return isChecked(); }
    void SetDown(bool down) { setChecked(down); }
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int index) { imageIndex_ = index; }

protected:
    QString GetText() const override { return caption_; }
    void SetTextValue(const QString &text) override;

private:
    QString caption_;
    TToolButtonStyle style_ = tbsButton;
    int imageIndex_ = -1;
};

// Lays its buttons out left to right in creation order, ButtonWidth x ButtonHeight each.
class TToolBar : public TQtControl<QFrame, TWinControl> {
public:
    explicit TToolBar(TComponent *AOwner, TWinControl *AParent = nullptr);
    int ButtonWidth() const { return buttonWidth_; }
    void SetButtonWidth(int w);
    int ButtonHeight() const { return buttonHeight_; }
    void SetButtonHeight(int h);
    bool ShowCaptions() const { return showCaptions_; }
    void SetShowCaptions(bool show) { showCaptions_ = show; }
    bool Flat() const { return flat_; }
    void SetFlat(bool flat) { flat_ = flat; }
    // Wrapable: buttons that do not fit the bar's width continue on a new row; the bar (or, when
    // it fills its parent, the parent) grows to show every row.
    bool Wrapable() const { return wrapable_; }
    void SetWrapable(bool wrapable);
    int RowCount() const { return rows_; }
    int ButtonCount() const;
    TControl *Buttons(int index) const;
    void AlignControls() override;
    void ControlInserted(TControl *control) override;
    bool TakesFocusOnClick() const override { return false; }

private:
    int buttonWidth_ = 70;
    int buttonHeight_ = 26;
    bool showCaptions_ = true;
    bool flat_ = true;
    bool wrapable_ = false;
    int rows_ = 1;
    int ButtonWidthFor(TControl *c) const;
};

// ---- edits ----------------------------------------------------------------------------------

// Single-line edit box (the base of TEdit, TDBEdit and the numeric edit).
class TCustomEdit : public TQtControl<QLineEdit, TWinControl> {
public:
    explicit TCustomEdit(TComponent *AOwner, TWinControl *AParent = nullptr);

    bool ReadOnly() const { return readOnly_; }
    virtual void SetReadOnly(bool readOnly);
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int length);
    TEditCharCase CharCase() const { return charCase_; }
    void SetCharCase(TEditCharCase charCase);
    QChar PasswordChar() const { return passwordChar_; }
    void SetPasswordChar(QChar c);
    bool AutoSelect() const { return autoSelect_; }
    void SetAutoSelect(bool autoSelect) { autoSelect_ = autoSelect; }
    TAlignment Alignment() const;
    void SetAlignment(TAlignment alignment);
    bool Modified() const { return isModified(); }
    void SetModified(bool modified) { setModified(modified); }
    // Edit mask ("mask;save;blank", see core/editmask.h): the box shows the literals and a blank
    // character per empty position; Text is the value to store (literals only when the mask
    // saves them, "" when no position is filled); EditText is what the box shows.
    QString EditMask() const { return editMask_; }
    virtual void SetEditMask(const QString &mask);
    bool IsMasked() const { return !mask_.IsEmpty(); }
    const TEditMask &Mask() const { return mask_; }
    QString EditText() const { return QLineEdit::displayText(); }
    void SetEditText(const QString &text) { setText(text); }

    int SelStart() const;
    void SetSelStart(int start);
    int SelLength() const;
    void SetSelLength(int length);
    QString SelText() const { return selectedText(); }
    void SetSelText(const QString &text);
    void SelectAll() { selectAll(); }
    void Clear() { SetText(QString()); }
    void ClearSelection() { del(); }
    void CopyToClipboard() { copy(); }
    void CutToClipboard() { cut(); }
    void PasteFromClipboard() { paste(); }

    TNotifyEvent OnChange;
    // Text changed (by the user or by code): runs OnChange.
    virtual void Change();

    void KeyPress(QChar &Key) override;
    void DoEnter() override;
    // Enter in an edit with a key handler of its own is the edit's first (a search word, say).
    bool KeyDownBeforeMenus(int Key) const override { return Key == VK_RETURN && bool(OnKeyDown); }

protected:
    QString GetText() const override;
    void SetTextValue(const QString &text) override;
    QString ApplyCharCase(const QString &text) const;
    // Pushes the read-only state into the widget (data-aware edits add the dataset's state).
    virtual void SyncReadOnly() { setReadOnly(readOnly_); }
    bool readOnly_ = false;

private:
    int maxLength_ = 0;
    TEditCharCase charCase_ = ecNormal;
    QChar passwordChar_;
    bool autoSelect_ = true;
    QString editMask_;
    TEditMask mask_;
};

class TEdit : public TCustomEdit {
public:
    explicit TEdit(TComponent *AOwner, TWinControl *AParent = nullptr);
};

// An edit box with an edit mask (SetEditMask).
class TMaskEdit : public TCustomEdit {
public:
    explicit TMaskEdit(TComponent *AOwner, TWinControl *AParent = nullptr);
};

// Date edit, typed through the mask of the module's short date format ("!99/99/9999;1;_" for
// "dd/mm/yyyy"); Date() is null (invalid) while the text holds no valid date, so an emptied
// edit reads null.
class TDateEdit : public TCustomEdit {
public:
    explicit TDateEdit(TComponent *AOwner, TWinControl *AParent = nullptr);
    QDate Date() const;
    void SetDate(const QDate &date);
    bool IsNull() const { return !Date().isValid(); }
    void Clear() { SetDate(QDate()); }
};

// Multi-line edit box. Text joins lines with CR LF; Lines gives them one by one.
class TCustomMemo : public TQtControl<QPlainTextEdit, TWinControl> {
public:
    explicit TCustomMemo(TComponent *AOwner, TWinControl *AParent = nullptr);
    TStrings *Lines() { return &lines_; }
    bool ReadOnly() const { return readOnly_; }
    virtual void SetReadOnly(bool readOnly)
    {
        readOnly_ = readOnly;
        SyncReadOnly();
    }
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int length) { maxLength_ = length; }
    bool WordWrap() const { return lineWrapMode() != QPlainTextEdit::NoWrap; }
    void SetWordWrap(bool wrap);
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle style);
    bool WantReturns() const { return wantReturns_; }
    void SetWantReturns(bool want) { wantReturns_ = want; }
    bool WantTabs() const { return wantTabs_; }
    void SetWantTabs(bool want) { wantTabs_ = want; }
    bool WantsTab() const override { return wantTabs_; }
    TEnterRole EnterRole() const override { return erMemo; }
    bool Modified() const { return document()->isModified(); }
    void SetModified(bool modified) { document()->setModified(modified); }
    void SelectAll() { selectAll(); }
    void Clear() { SetText(QString()); }
    int SelStart() const;
    void SetSelStart(int start);
    int SelLength() const;
    void SetSelLength(int length);
    void CopyToClipboard() { copy(); }

    TNotifyEvent OnChange;
    virtual void Change();
    void KeyPress(QChar &Key) override;

protected:
    QString GetText() const override;
    void SetTextValue(const QString &text) override;
    virtual void SyncReadOnly() { setReadOnly(readOnly_); }
    bool readOnly_ = false;

private:
    TStrings lines_;
    int maxLength_ = 0;
    TScrollStyle scrollBars_ = ssNone;
    bool wantReturns_ = true;
    bool wantTabs_ = false;
    bool settingText_ = false;
};

class TMemo : public TCustomMemo {
public:
    explicit TMemo(TComponent *AOwner, TWinControl *AParent = nullptr);
};

// Rich-text log (coloured lines in a fixed font).
class TRichEdit : public TCustomMemo {
public:
    explicit TRichEdit(TComponent *AOwner, TWinControl *AParent = nullptr);
    // Appends one line in the colour and style given.
    void AddLine(const QString &text, TColor color = clWindowText, TFontStyles style = 0);
};

// ---- check boxes and radio buttons -----------------------------------------------------------

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

class TCheckBox : public TQtControl<QCheckBox, TWinControl> {
public:
    explicit TCheckBox(TComponent *AOwner, TWinControl *AParent = nullptr);
    bool Checked() const { return state_ == cbChecked; }
    // A change runs the click handler, as the user's click would.
    void SetChecked(bool checked) { SetState(checked ? cbChecked : cbUnchecked); }
    TCheckBoxState State() const { return state_; }
    virtual void SetState(TCheckBoxState state);
    bool AllowGrayed() const { return allowGrayed_; }
    void SetAllowGrayed(bool allow);
    // The user's toggle (a click or the space bar).
    virtual void Toggle();

protected:
    QString GetText() const override { return QCheckBox::text(); }
    void SetTextValue(const QString &text) override { setText(text); }
    void ShowState();

    TCheckBoxState state_ = cbUnchecked;
    bool allowGrayed_ = false;
};

// An on/off switch: a check box drawn as a sliding toggle; OnChange runs on every change of
// state (the user's click or code), after OnClick.
class TToggleSwitch : public TCheckBox {
public:
    explicit TToggleSwitch(TComponent *AOwner, TWinControl *AParent = nullptr);
    void SetState(TCheckBoxState state) override;
    TNotifyEvent OnChange;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A bar between an aligned control and the rest: dragging it resizes the control that stands
// before it on the same side (never below MinSize), and the parent re-aligns.
class TSplitter : public TQtControl<QFrame, TControl> {
public:
    explicit TSplitter(TComponent *AOwner, TWinControl *AParent = nullptr);
    int MinSize() const { return minSize_; }
    void SetMinSize(int size) { minSize_ = std::max(0, size); }
    // The control it resizes (nullptr when none stands next to it).
    TControl *Target() const;
    // The user's drag by delta pixels (right / down positive).
    void UserDrag(int delta);
    TNotifyEvent OnMoved;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int minSize_ = 30;
    int dragFrom_ = -1;
};

class TRadioButton : public TQtControl<QRadioButton, TWinControl> {
public:
    explicit TRadioButton(TComponent *AOwner, TWinControl *AParent = nullptr);
    bool Checked() const { return checked_; }
    // Becoming checked unchecks the other radio buttons of the same parent and runs the click
    // handler.
    void SetChecked(bool checked);

protected:
    QString GetText() const override { return QRadioButton::text(); }
    void SetTextValue(const QString &text) override { setText(text); }

private:
    bool checked_ = false;
};

// A group of radio buttons built from Items; ItemIndex is the checked one (-1 none). A change
// of ItemIndex, by the user or by code, runs OnClick.
class TCustomRadioGroup : public TQtControl<QGroupBox, TWinControl> {
public:
    explicit TCustomRadioGroup(TComponent *AOwner, TWinControl *AParent = nullptr);
    TStrings *Items() { return &items_; }
    int ItemIndex() const { return itemIndex_; }
    virtual void SetItemIndex(int index);
    int Columns() const { return columns_; }
    void SetColumns(int columns);
    // The radio button of item index (for tests and painting).
    QRadioButton *Button(int index) const;
    // The user picking an item.
    void UserSelect(int index);
    void Click() override;

protected:
    QString GetText() const override { return title(); }
    void SetTextValue(const QString &text) override { setTitle(text); }
    void resizeEvent(QResizeEvent *event) override;
    void Rebuild();
    void LayoutButtons();
    virtual void ItemChosen(int index);

    TStrings items_;
    std::vector<QRadioButton *> buttons_;
    int itemIndex_ = -1;
    int columns_ = 1;
    bool updating_ = false;
};

class TRadioGroup : public TCustomRadioGroup {
public:
    explicit TRadioGroup(TComponent *AOwner, TWinControl *AParent = nullptr);
};

// ---- combo boxes ----------------------------------------------------------------------------

enum TComboBoxStyle { csDropDown, csDropDownList, csSimple };

class TCustomComboBox : public TQtControl<QComboBox, TWinControl> {
public:
    explicit TCustomComboBox(TComponent *AOwner, TWinControl *AParent = nullptr);
    TStrings *Items() { return &items_; }
    TComboBoxStyle Style() const { return style_; }
    void SetStyle(TComboBoxStyle style);
    // Setting ItemIndex from code runs no handler.
    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int index);
    int DropDownCount() const { return maxVisibleItems(); }
    void SetDropDownCount(int count) { setMaxVisibleItems(count); }
    bool Sorted() const { return sorted_; }
    void SetSorted(bool sorted);
    TEditCharCase CharCase() const { return charCase_; }
    void SetCharCase(TEditCharCase c) { charCase_ = c; }
    bool DroppedDown() const { return droppedDown_; }

    TNotifyEvent OnChange;
    TNotifyEvent OnSelect;
    TNotifyEvent OnCloseUp;
    TNotifyEvent OnDropDown;
    virtual void Change();
    virtual void Select();
    virtual void CloseUp();
    // The user choosing an item from the list: ItemIndex, then OnSelect (OnChange when no
    // OnSelect is set), then OnCloseUp.
    void UserSelect(int index);

protected:
    QString GetText() const override;
    void SetTextValue(const QString &text) override;
    void showPopup() override;
    void hidePopup() override;
    void Refill();

    TStrings items_;
    TComboBoxStyle style_ = csDropDown;
    bool sorted_ = false;
    TEditCharCase charCase_ = ecNormal;
    bool filling_ = false;
    bool droppedDown_ = false;
};

class TComboBox : public TCustomComboBox {
public:
    explicit TComboBox(TComponent *AOwner, TWinControl *AParent = nullptr);
};

// ---- page control ---------------------------------------------------------------------------

class TPageControl;

class TTabSheet : public TQtControl<QWidget, TWinControl> {
public:
    // The parent must be the page control the sheet belongs to.
    explicit TTabSheet(TComponent *AOwner, TWinControl *AParent = nullptr);
    ~TTabSheet() override;
    TPageControl *PageControl() const { return pageControl_; }
    void SetPageControl(TPageControl *pageControl);
    int PageIndex() const;
    bool TabVisible() const { return tabVisible_; }
    void SetTabVisible(bool visible);
    // A sheet is Visible while it is the active page; making it visible activates it.
    void SetVisible(bool visible) override;
    bool TakesFocusOnClick() const override { return false; }

protected:
    QString GetText() const override { return caption_; }
    void SetTextValue(const QString &text) override;

private:
    friend class TPageControl;
    TPageControl *pageControl_ = nullptr;
    QString caption_;
    bool tabVisible_ = true;
};

class TPageControl : public TQtControl<QTabWidget, TWinControl> {
public:
    explicit TPageControl(TComponent *AOwner, TWinControl *AParent = nullptr);
    int PageCount() const { return int(pages_.size()); }
    TTabSheet *Pages(int index) const;
    TTabSheet *ActivePage() const;
    // From code: no OnChanging / OnChange.
    void SetActivePage(TTabSheet *page);
    int ActivePageIndex() const;
    void SetActivePageIndex(int index);
    // The user clicking a tab: OnChanging may refuse, then OnChange.
    void UserSelect(TTabSheet *page);
    std::function<void(TObject *Sender, bool &AllowChange)> OnChanging;
    TNotifyEvent OnChange;
    bool TakesFocusOnClick() const override { return false; }
    // Multi-line tabs wrap onto as many rows as the control's width needs, so every caption
    // shows whole (instead of one row that scrolls). Set before the first page is added.
    bool MultiLine() const { return multiLine_; }
    void SetMultiLine(bool multi);
    // Where a page's tab is drawn, in the tab row's coordinates (empty when the tab is hidden).
    QRect TabRect(TTabSheet *page) const;

private:
    friend class TTabSheet;
    void InsertPage(TTabSheet *page);
    void RemovePage(TTabSheet *page);
    void UpdateTabs();
    void ShowPage(TTabSheet *page);
    std::vector<TTabSheet *> pages_;
    TTabSheet *active_ = nullptr;
    bool switching_ = false;
    bool multiLine_ = false;
};
