/*
 * Implements the standard screen controls on top of Qt widgets, from panels, labels and edits to
 * combo boxes, splitters and page controls. User input arrives as a Qt signal or event and passes
 * through TApplication::Dispatch to a step such as Click, Change or Toggle. Check boxes, radio
 * buttons and page controls hold their own state: a user's click is first undone in the Qt widget,
 * then applied through the layer's own setter. Flags such as settingText_ and switching_ keep the
 * Qt signals caused by the controls' own updates from being taken for user actions. Item and line
 * lists report changes through OnChange, which refreshes the widget.
 */
#include "stdctrls.h"

#include "application.h"
#include "dialogs.h"
#include "forms.h"
#include "textfit.h"

#include <core/formatting.h>

#include <QAbstractItemView>
#include <QBuffer>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>

namespace {

// Caption with accelerator marks as shown: "&Sair" -> "Sair", "&&" -> "&".
QString WithoutAccelerator(const QString &caption)
{
    QString out;
    out.reserve(caption.size());
    for (int i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&')) {
            // Skips the second mark of a pair so that it isn't read again as a mark of its own. A
            // single mark is dropped, also at the very end, where the bound check keeps the
            // look-ahead inside the text.
            if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&')) {
                out += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        out += caption[i];
    }
    return out;
}

Qt::Alignment ToQtAlignment(TAlignment a)
{
    switch (a) {
    case taRightJustify: return Qt::AlignRight | Qt::AlignVCenter;
    case taCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

}  // namespace

// ---- TPanel ---------------------------------------------------------------------------------

TPanel::TPanel(TComponent *AOwner, TWinControl *AParent) : TQtControl(AOwner, AParent, false)
{
    color_ = clBtnFace;
    SetBevelOuter(bvRaised);
    resize(185, 41);
}

// Maps the bevel to a Qt frame. The frame takes room from the inside of the panel, so the children
// are laid out again after each change.
void TPanel::SetBevelOuter(TBevelCut bevel)
{
    bevelOuter_ = bevel;
    switch (bevel) {
    case bvNone:
    case bvSpace: setFrameStyle(QFrame::NoFrame); break;
    case bvLowered: setFrameStyle(QFrame::Panel | QFrame::Sunken); break;
    case bvRaised: setFrameStyle(QFrame::Panel | QFrame::Raised); break;
    }
    AlignControls();
}

void TPanel::SetTextValue(const QString &text)
{
    TControl::SetTextValue(text);
    update();
}

void TPanel::paintEvent(QPaintEvent *event)
{
    // The frame is painted first and the caption over it, inside the frame with 4 pixels free on
    // the left and right.
    QFrame::paintEvent(event);
    const QString caption = WithoutAccelerator(TControl::GetText());
    if (caption.isEmpty())
        return;
    QPainter p(this);
    p.drawText(contentsRect().adjusted(4, 0, -4, 0), int(ToQtAlignment(alignment_)), caption);
}

// ---- TGroupBox, TScrollBox, TBevel ----------------------------------------------------------

TGroupBox::TGroupBox(TComponent *AOwner, TWinControl *AParent) : TQtControl(AOwner, AParent, false)
{
    color_ = clBtnFace;
    resize(185, 105);
}

TScrollBox::TScrollBox(TComponent *AOwner, TWinControl *AParent) : TQtControl(AOwner, AParent, false)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
}

TBevel::TBevel(TComponent *AOwner, TWinControl *AParent) : TQtControl(AOwner, AParent)
{
    setFrameStyle(QFrame::HLine | QFrame::Sunken);
    setFocusPolicy(Qt::NoFocus);
}

// ---- TLabel ---------------------------------------------------------------------------------

TLabel::TLabel(TComponent *AOwner, TWinControl *AParent) : TQtControl(AOwner, AParent)
{
    setFocusPolicy(Qt::NoFocus);
    setAlignment(ToQtAlignment(taLeftJustify));
    setTextFormat(Qt::PlainText);
}

// caption_ keeps the full text with its marks, because the QLabel text may be a shortened form.
// The whole caption is set before FitSize, since sizeHint measures the text the label holds at
// that moment.
void TLabel::SetTextValue(const QString &text)
{
    caption_ = text;
    setText(WithoutAccelerator(text));
    FitSize();
    ShowCaption();
}

void TLabel::SetFigure(bool figure)
{
    figure_ = figure;
    ShowCaption();
}

// Chooses the text QLabel shows: the whole caption when the label sizes itself or wraps, otherwise
// what FitText makes of it for the free width. It starts from caption_ each time, so a label that
// grows gets its full text back.
void TLabel::ShowCaption()
{
    const QString whole = WithoutAccelerator(caption_);
    if (autoSize_ || wordWrap()) {
        if (text() != whole)
            setText(whole);
        return;
    }
    // The room QLabel paints its text in: inside the frame and the margins, less the indent.
    int room = contentsRect().width() - 2 * margin();
    int pad = indent();
    // A negative indent tells QLabel to work one out when there is a frame: half the width of an
    // x, less the margin. With 100 pixels of contents, margin 2 and an x 8 wide, room is 96, pad
    // is 4 - 2 = 2, and 94 remain.
    if (pad < 0 && frameWidth() > 0)
        pad = fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - margin();
    // The indent applies at the edge the text is aligned to, so text centred horizontally loses no
    // room to it.
    if (pad > 0 && !(alignment() & Qt::AlignHCenter))
        room -= pad;
    const QString shown = FitText(whole, fontMetrics(), room, figure_);
    // Sets the text only when it differs, which spares a needless layout and repaint on each
    // resize.
    if (text() != shown)
        setText(shown);
}

void TLabel::resizeEvent(QResizeEvent *event)
{
    TQtControl::resizeEvent(event);
    ShowCaption();
}

void TLabel::changeEvent(QEvent *event)
{
    TQtControl::changeEvent(event);
    // Another font changes the width of the text, so the caption has to be fitted again.
    if (event->type() == QEvent::FontChange)
        ShowCaption();
}

void TLabel::SetAlignment(TAlignment alignment)
{
    alignment_ = alignment;
    setAlignment(ToQtAlignment(alignment));
}

void TLabel::SetAutoSize(bool autoSize)
{
    autoSize_ = autoSize;
    // ShowCaption comes first: it puts back a shortened caption in full, and FitSize then measures
    // the full text.
    ShowCaption();
    FitSize();
}

// Does nothing for a label that wraps, whose width is set from outside and decides where the lines
// break.
void TLabel::FitSize()
{
    if (autoSize_ && !wordWrap())
        resize(sizeHint());
}

void TLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // Counts as a click only when the left button is released inside the label, so the user can
    // drag off it to cancel.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        TApplication::Dispatch(this, [this] { Click(); });
}

// ---- TImage ---------------------------------------------------------------------------------

TImage::TImage(TComponent *AOwner, TWinControl *AParent) : TQtControl(AOwner, AParent)
{
    setFocusPolicy(Qt::NoFocus);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    resize(105, 105);
}

void TImage::SetPicture(const QImage &image)
{
    image_ = image;
    Render();
}

// A file that can't be read returns false and leaves the present picture as it was; LoadFromData
// does the same with bytes.
bool TImage::LoadFromFile(const QString &fileName)
{
    QImage image;
    if (!image.load(fileName))
        return false;
    SetPicture(image);
    return true;
}

bool TImage::LoadFromData(const QByteArray &bytes)
{
    QImage image;
    if (!image.loadFromData(bytes))
        return false;
    SetPicture(image);
    return true;
}

void TImage::SetStretch(bool stretch)
{
    stretch_ = stretch;
    Render();
}

void TImage::SetProportional(bool proportional)
{
    proportional_ = proportional;
    Render();
}

// Alignment places the picture inside the label, so it matters when the drawn picture and the
// label differ in size.
void TImage::SetCenter(bool center)
{
    center_ = center;
    setAlignment(center ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignTop));
    Render();
}

// Makes the pixmap from image_, which stays at its original size. Scaling the last pixmap instead
// would lose detail with each resize.
void TImage::Render()
{
    if (image_.isNull()) {
        setPixmap(QPixmap());
        return;
    }
    QImage shown = image_;
    const QSize box = size();
    // Stretch scales up and down. In a 100x100 box a 50x20 picture becomes 100x100, or 100x40 when
    // proportional_ is set too. The size checks keep a collapsed box from scaling the picture to
    // nothing.
    if (stretch_ && box.width() > 0 && box.height() > 0)
        shown = image_.scaled(box, proportional_ ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio,
                              Qt::SmoothTransformation);
    else if (proportional_ && (image_.width() > box.width() || image_.height() > box.height()) &&
             box.width() > 0 && box.height() > 0)
        shown = image_.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    setPixmap(QPixmap::fromImage(shown));
}

void TImage::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    Render();
}

void TImage::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        TApplication::Dispatch(this, [this] { Click(); });
}

TProgressBar::TProgressBar(TComponent *AOwner, TWinControl *AParent)
    : TQtControl(AOwner, AParent, false)
{
    setRange(0, 100);
    setValue(0);
    setTextVisible(false);
}

// ---- buttons --------------------------------------------------------------------------------

TButton::TButton(TComponent *AOwner, TWinControl *AParent) : TQtControl(AOwner, AParent)
{
    color_ = clBtnFace;
    setAutoDefault(false);
    resize(75, 25);
    QObject::connect(this, &QPushButton::clicked, this,
                     [this] { TApplication::Dispatch(this, [this] { Click(); }); });
}

// Sets the form's modal result before the inherited click step, so a click handler can still
// replace it, for example with mrNone to keep a modal form open. A button without a result sets
// mrNone.
void TButton::Click()
{
    if (TForm *form = ParentForm())
        form->SetModalResult(modalResult_);
    TControl::Click();
}

TBitBtn::TBitBtn(TComponent *AOwner, TWinControl *AParent) : TButton(AOwner, AParent) {}

void TBitBtn::SetKind(TBitBtnKind kind)
{
    kind_ = kind;
    struct K {
        TBitBtnKind kind;
        TModalResult result;
        const char *caption;
    };
    // The kinds with mrNone, bkClose and bkHelp, give the form no result by themselves. A kind
    // that isn't in the table leaves the button's result and caption alone.
    static const K kinds[] = {
        {bkOK, mrOk, "OK"},           {bkCancel, mrCancel, "Cancelar"}, {bkYes, mrYes, "&Sim"},
        {bkNo, mrNo, "&Não"},         {bkClose, mrNone, "&Fechar"},     {bkAbort, mrAbort, "Abortar"},
        {bkRetry, mrRetry, "&Repetir"}, {bkIgnore, mrIgnore, "&Ignorar"}, {bkAll, mrAll, "&Todos"},
        {bkHelp, mrNone, "&Ajuda"},
    };
    for (const K &k : kinds)
        if (k.kind == kind) {
            SetModalResult(k.result);
            // A caption set earlier is kept, while the modal result is replaced by that of the
            // kind.
            if (Caption().isEmpty())
                SetCaption(QString::fromUtf8(k.caption));
        }
}

TSpeedButton::TSpeedButton(TComponent *AOwner, TWinControl *AParent) : TQtControl(AOwner, AParent)
{
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setAutoRaise(true);
    resize(23, 22);
    QObject::connect(this, &QToolButton::clicked, this, [this] {
        TApplication::Dispatch(this, [this] {
            // Outside a group a button has no lasting down state, so one that was made checkable
            // is raised again before its click step runs.
            if (groupIndex_ == 0 && isCheckable())
                setChecked(false);
            Click();
        });
    });
}

void TSpeedButton::SetTextValue(const QString &text)
{
    caption_ = text;
    setText(text);   // '&' marks the accelerator, as in the original
    if (auto *bar = dynamic_cast<TToolBar *>(Parent()))
        bar->AlignControls();   // a longer caption widens its button
}

// Index 0 means no group. Any other index makes the button checkable, which SetDown needs to hold
// it down.
void TSpeedButton::SetGroupIndex(int index)
{
    groupIndex_ = index;
    setCheckable(index != 0);
}

// Presses or raises a button of a group. A group is the speed buttons on one parent with the same
// non-zero index, and pressing one raises the others. setChecked doesn't emit clicked, so no click
// step runs for any of them.
void TSpeedButton::SetDown(bool down)
{
    if (groupIndex_ == 0)
        return;
    setChecked(down);
    if (down && Parent()) {
        for (int i = 0; i < Parent()->ControlCount(); ++i) {
            auto *other = dynamic_cast<TSpeedButton *>(Parent()->Controls(i));
            if (other && other != this && other->groupIndex_ == groupIndex_)
                other->setChecked(false);
        }
    }
}

void TSpeedButton::Click()
{
    TControl::Click();
}

TToolButton::TToolButton(TComponent *AOwner, TWinControl *AParent) : TQtControl(AOwner, AParent)
{
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setAutoRaise(true);
    QObject::connect(this, &QToolButton::clicked, this,
                     [this] { TApplication::Dispatch(this, [this] { Click(); }); });
}

void TToolButton::SetStyle(TToolButtonStyle style)
{
    style_ = style;
    setCheckable(style == tbsCheck);
    // The style affects the width, as separators and dividers take 8 pixels, so the parent lays
    // out its controls again.
    if (Parent())
        Parent()->AlignControls();
}

void TToolButton::SetTextValue(const QString &text)
{
    caption_ = text;
    setText(text);
    if (auto *bar = dynamic_cast<TToolBar *>(Parent()))
        bar->AlignControls();   // a longer caption widens its button
}

TToolBar::TToolBar(TComponent *AOwner, TWinControl *AParent) : TQtControl(AOwner, AParent, false)
{
    color_ = clBtnFace;
    setFrameStyle(QFrame::NoFrame);
    resize(400, 29);
}

void TToolBar::SetButtonWidth(int w)
{
    buttonWidth_ = w;
    AlignControls();
}

void TToolBar::SetButtonHeight(int h)
{
    buttonHeight_ = h;
    AlignControls();
}

int TToolBar::ButtonCount() const
{
    return ControlCount();
}

TControl *TToolBar::Buttons(int index) const
{
    return Controls(index);
}

// Gives a new control its place in the row at once, after the controls already there.
void TToolBar::ControlInserted(TControl *)
{
    AlignControls();
}

void TToolBar::SetWrapable(bool wrapable)
{
    wrapable_ = wrapable;
    AlignControls();
}

// Works out the width of one control on the bar: 8 pixels for separators and dividers, its own
// width for a control that isn't a button, and otherwise buttonWidth_, widened to fit the caption
// when captions are shown.
int TToolBar::ButtonWidthFor(TControl *c) const
{
    int w = buttonWidth_;
    if (auto *tb = dynamic_cast<TToolButton *>(c); tb && (tb->Style() == tbsSeparator || tb->Style() == tbsDivider))
        w = 8;
    else if (!dynamic_cast<TToolButton *>(c) && !dynamic_cast<TSpeedButton *>(c))
        w = c->Width();
    else if (showCaptions_) {
        // Never narrower than its caption (without the accelerator mark) and its icon.
        auto *button = static_cast<QToolButton *>(c->Widget());
        QString caption = c->Caption();
        // Parks each double mark under a placeholder character while the single marks are removed,
        // then turns it into one &. Without this step "R&&D" would be measured as "RD".
        caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
        caption.remove(QLatin1Char('&'));
        caption.replace(QStringLiteral("\x01"), QStringLiteral("&"));
        // 16 pixels are added around the text. With a caption 40 wide and a 16 pixel icon beside
        // it, need is 40 + 16 + 16 + 4 = 76, which wins over a buttonWidth_ of 23.
        int need = button->fontMetrics().horizontalAdvance(caption) + 16;
        if (!button->icon().isNull() && button->toolButtonStyle() == Qt::ToolButtonTextBesideIcon)
            need += button->iconSize().width() + 4;
        w = std::max(w, need);
    }
    return w;
}

// Places the visible controls from left to right, each buttonHeight_ high, and, when wrapable_ is
// set, starts a new row where the next control would cross the right edge. It then fits the bar's
// height to the number of rows.
void TToolBar::AlignControls()
{
    int x = 0;
    int row = 0;
    for (int i = 0; i < ControlCount(); ++i) {
        TControl *c = Controls(i);
        if (!c->Visible())
            continue;
        int w = ButtonWidthFor(c);
        // The test on x keeps a control wider than the bar in a row of its own instead of leaving
        // an empty row before it.
        if (wrapable_ && x > 0 && x + w > Width()) {
            x = 0;
            ++row;
        }
        c->Widget()->setGeometry(x, row * buttonHeight_, w, buttonHeight_);
        x += w;
    }
    rows_ = row + 1;
    if (!wrapable_)
        return;
    // Grow or shrink to the rows in use; a bar that fills its parent resizes the parent.
    const int delta = (rows_ - std::max(1, Height() / buttonHeight_)) * buttonHeight_;
    // Stops once the height matches the rows, so a layout set off by the new height ends here.
    // With buttonHeight_ 22, height 29 and two rows, delta is (2 - 1) * 22 = 22; at the new height
    // of 51, 51 / 22 gives 2 and delta is 0.
    if (delta == 0)
        return;
    if (Align() == alClient && Parent())
        Parent()->SetHeight(Parent()->Height() + delta);
    else
        SetHeight(Height() + delta);
}

// ---- edits ----------------------------------------------------------------------------------

TCustomEdit::TCustomEdit(TComponent *AOwner, TWinControl *AParent) : TQtControl(AOwner, AParent)
{
    color_ = clWindow;
    resize(121, 21);
    // textChanged also fires when code sets the text, so Change runs for assignments as well as
    // for typing.
    QObject::connect(this, &QLineEdit::textChanged, this,
                     [this] { TApplication::Dispatch(this, [this] { Change(); }); });
}

void TCustomEdit::SetReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    SyncReadOnly();
}

// 0 or less means no limit of our own; QLineEdit then gets 32767, its default maximum.
void TCustomEdit::SetMaxLength(int length)
{
    maxLength_ = std::max(0, length);
    setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
}

void TCustomEdit::SetCharCase(TEditCharCase charCase)
{
    charCase_ = charCase;
    // Text already in the edit is converted too. ecNormal leaves it alone, as the original case
    // can't be recovered.
    if (charCase != ecNormal)
        setText(ApplyCharCase(QLineEdit::text()));
}

QString TCustomEdit::ApplyCharCase(const QString &text) const
{
    switch (charCase_) {
    case ecUpperCase: return text.toUpper();
    case ecLowerCase: return text.toLower();
    default: return text;
    }
}

// The character only switches hiding on or off; what is drawn in its place is Qt's choice. A null
// character shows the text again.
void TCustomEdit::SetPasswordChar(QChar c)
{
    passwordChar_ = c;
    setEchoMode(c.isNull() ? QLineEdit::Normal : QLineEdit::Password);
}

TAlignment TCustomEdit::Alignment() const
{
    const Qt::Alignment a = alignment();
    if (a & Qt::AlignRight)
        return taRightJustify;
    if (a & Qt::AlignHCenter)
        return taCenter;
    return taLeftJustify;
}

void TCustomEdit::SetAlignment(TAlignment alignment)
{
    setAlignment(ToQtAlignment(alignment));
}

// Without a selection this is the caret position, so SetSelLength can start from either.
int TCustomEdit::SelStart() const
{
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

void TCustomEdit::SetSelStart(int start)
{
    setCursorPosition(std::clamp(start, 0, int(QLineEdit::text().size())));
}

int TCustomEdit::SelLength() const
{
    return hasSelectedText() ? int(selectedText().size()) : 0;
}

void TCustomEdit::SetSelLength(int length)
{
    // Read first, because both calls below move the caret. A length of 0 or less drops the
    // selection and leaves the caret at its start.
    const int start = SelStart();
    if (length <= 0)
        setCursorPosition(start);
    else
        setSelection(start, length);
}

void TCustomEdit::SetSelText(const QString &text)
{
    // insert replaces the selected text, or adds at the caret when nothing is selected.
    insert(text);
}

void TCustomEdit::Change()
{
    if (OnChange)
        OnChange(this);
}

void TCustomEdit::KeyPress(QChar &Key)
{
    // The inherited step goes first and may clear or change Key; the case is then applied to what
    // is left. A cleared key or a control key such as Enter passes unchanged.
    TWinControl::KeyPress(Key);
    if (!Key.isNull() && Key.isPrint() && charCase_ != ecNormal)
        Key = charCase_ == ecUpperCase ? Key.toUpper() : Key.toLower();
}

void TCustomEdit::DoEnter()
{
    // Selects before the inherited enter step, so code that runs there can still set another
    // selection.
    if (autoSelect_)
        selectAll();
    TWinControl::DoEnter();
}

void TCustomEdit::SetTextValue(const QString &text)
{
    // The case is applied before the mask lays out the text; GetText goes the other way and takes
    // the stored value out of the masked text.
    if (IsMasked())
        setText(mask_.ShownText(ApplyCharCase(text)));
    else
        setText(ApplyCharCase(text));
}

QString TCustomEdit::GetText() const
{
    // With an input mask, QLineEdit::text() leaves out the blank positions. displayText() keeps
    // them, so the text still lines up with the mask.
    if (IsMasked())
        return mask_.StoredValue(QLineEdit::displayText());
    return QLineEdit::text();
}

void TCustomEdit::SetEditMask(const QString &mask)
{
    if (mask == editMask_)
        return;
    // The value must be read while the old mask is still in place: GetText decodes with mask_, and
    // setInputMask rewrites the text of the edit. It is then laid out again for the new mask.
    const QString value = GetText();
    editMask_ = mask;
    mask_ = TEditMask(mask);
    setInputMask(mask_.QtInputMask());
    if (IsMasked())
        setText(mask_.ShownText(value));
    else
        setText(value);
}

TEdit::TEdit(TComponent *AOwner, TWinControl *AParent) : TCustomEdit(AOwner, AParent) {}

TMaskEdit::TMaskEdit(TComponent *AOwner, TWinControl *AParent) : TCustomEdit(AOwner, AParent) {}

TDateEdit::TDateEdit(TComponent *AOwner, TWinControl *AParent) : TCustomEdit(AOwner, AParent)
{
    SetEditMask(ShortDateEditMask());
}

// Returns an invalid QDate when the text, trimmed of blanks, isn't a date, as in an empty or
// half-filled edit.
QDate TDateEdit::Date() const
{
    QDate d;
    if (TryStrToDate(GetText().trimmed(), d))
        return d;
    return QDate();
}

void TDateEdit::SetDate(const QDate &date)
{
    // An invalid date clears the edit, which Date() then reads back as invalid.
    SetText(date.isValid() ? DateToStr(date) : QString());
}

// ---- memo -----------------------------------------------------------------------------------

TCustomMemo::TCustomMemo(TComponent *AOwner, TWinControl *AParent) : TQtControl(AOwner, AParent)
{
    color_ = clWindow;
    resize(185, 89);
    setTabChangesFocus(false);
    // Copies the widget's text into lines_ just before the lines are read, so typing needn't
    // update the list. While lines_.OnChange is writing, the widget still holds the old text, and
    // reading it would undo the change being made.
    lines_.BeforeRead = [this] {
        if (settingText_)
            return;
        QString t = toPlainText();
        // An empty memo has no lines; split alone would return one empty line. SetSilently stores
        // the list without OnChange, which would write the text straight back.
        QStringList list = t.isEmpty() ? QStringList() : t.split(QLatin1Char('\n'));
        lines_.SetSilently(list);
    };
    lines_.OnChange = [this] {
        // The flag silences the textChanged connection below while the text is replaced, so one
        // change of the list runs Change once, by the explicit call.
        settingText_ = true;
        setPlainText(lines_.ToStringList().join(QLatin1Char('\n')));
        settingText_ = false;
        TApplication::Dispatch(this, [this] { Change(); });
    };
    QObject::connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!settingText_)
            TApplication::Dispatch(this, [this] { Change(); });
    });
}

void TCustomMemo::SetWordWrap(bool wrap)
{
    setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

// A bar asked for by the style stays visible; the other one still appears when the text needs it.
void TCustomMemo::SetScrollBars(TScrollStyle style)
{
    scrollBars_ = style;
    setVerticalScrollBarPolicy(style == ssVertical || style == ssBoth ? Qt::ScrollBarAlwaysOn
                                                                      : Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(style == ssHorizontal || style == ssBoth ? Qt::ScrollBarAlwaysOn
                                                                          : Qt::ScrollBarAsNeeded);
}

// Positions count a line break as one character, as toPlainText does, while GetText returns two.
// In "ab", break, "cd" the c is at position 3 here but at index 4 in GetText.
int TCustomMemo::SelStart() const
{
    return textCursor().selectionStart();
}

void TCustomMemo::SetSelStart(int start)
{
    QTextCursor c = textCursor();
    c.setPosition(std::clamp(start, 0, int(toPlainText().size())));
    setTextCursor(c);
}

int TCustomMemo::SelLength() const
{
    const QTextCursor c = textCursor();
    return c.selectionEnd() - c.selectionStart();
}

void TCustomMemo::SetSelLength(int length)
{
    QTextCursor c = textCursor();
    const int start = c.selectionStart();
    // Places the anchor at the start of the selection, then moves the caret with KeepAnchor. The
    // end is clamped to the text, as setPosition rejects a position outside the document.
    c.setPosition(start);
    c.setPosition(std::clamp(start + length, 0, int(toPlainText().size())),
                  QTextCursor::KeepAnchor);
    setTextCursor(c);
}

void TCustomMemo::Change()
{
    if (OnChange)
        OnChange(this);
}

void TCustomMemo::KeyPress(QChar &Key)
{
    // The inherited step may already have consumed the key; a null Key ends the handling.
    TWinControl::KeyPress(Key);
    if (Key.isNull())
        return;
    // When the memo doesn't want returns, Enter is swallowed here and adds no line.
    if (Key == QChar(KEY_ENTER) && !wantReturns_) {
        Key = QChar();
        return;
    }
    if (maxLength_ > 0 && (Key.isPrint() || Key == QChar(KEY_ENTER)) && !readOnly_) {
        // Selected text doesn't count, as the new character replaces it. With maxLength_ 10, a
        // text of 10 with 3 selected counts as 7 and takes the key; with nothing selected the key
        // is dropped. Keys such as Backspace skip this test.
        const int length = int(toPlainText().size()) - SelLength();
        if (length >= maxLength_)
            Key = QChar();
    }
}

QString TCustomMemo::GetText() const
{
    QString t = toPlainText();
    t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return t;
}

void TCustomMemo::SetTextValue(const QString &text)
{
    QString t = text;
    // Pairs go first: turning each lone return into a break before that would make two breaks of
    // every "\r\n".
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    setPlainText(t);
}

TMemo::TMemo(TComponent *AOwner, TWinControl *AParent) : TCustomMemo(AOwner, AParent) {}

TRichEdit::TRichEdit(TComponent *AOwner, TWinControl *AParent) : TCustomMemo(AOwner, AParent)
{
    QFont f(QStringLiteral("Lucida Console"));
    f.setStyleHint(QFont::Monospace);
    setFont(f);
}

void TRichEdit::AddLine(const QString &text, TColor color, TFontStyles style)
{
    // Escaping comes before the tags are added, so characters such as < in the text show as typed
    // while the markup around them still works.
    QString html = text.toHtmlEscaped();
    if (style & fsBold)
        html = QStringLiteral("<b>") + html + QStringLiteral("</b>");
    // The two-argument arg fills both places in one pass, so a %1 inside the text stays as it is.
    // white-space:pre keeps runs of blanks, which HTML would otherwise join.
    html = QStringLiteral("<span style=\"color:%1; white-space:pre\">%2</span>")
               .arg(ToQColor(color).name(), html);
    appendHtml(html);
}

// ---- check boxes and radio buttons -----------------------------------------------------------

namespace {

// QCheckBox that lets the layer decide what a user's click does to its state.
}  // namespace

TCheckBox::TCheckBox(TComponent *AOwner, TWinControl *AParent) : TQtControl(AOwner, AParent)
{
    color_ = clBtnFace;
    resize(97, 17);
    // The user's click: Qt has already flipped the box; the layer decides the state.
    QObject::connect(this, &QCheckBox::clicked, this, [this] {
        // Shows state_ again, so the box changes only when Toggle goes through SetState.
        ShowState();
        TApplication::Dispatch(this, [this] { Toggle(); });
    });
}

// Sets the state from code or from a click. A real change runs Click in both cases; setting the
// present state only refreshes the box. state_ is stored before Click, so a handler reads the new
// state.
void TCheckBox::SetState(TCheckBoxState state)
{
    if (state == cbGrayed && !allowGrayed_ && state_ != cbGrayed)
        setTristate(true);
    if (state == state_) {
        ShowState();
        return;
    }
    state_ = state;
    ShowState();
    Click();
}

void TCheckBox::SetAllowGrayed(bool allow)
{
    allowGrayed_ = allow;
    setTristate(allow);
}

// Moves to the next state: unchecked, grayed, checked and back to unchecked when allowGrayed_ is
// set, otherwise unchecked and checked in turn. A grayed box goes to checked either way.
void TCheckBox::Toggle()
{
    switch (state_) {
    case cbUnchecked: SetState(allowGrayed_ ? cbGrayed : cbChecked); break;
    case cbChecked: SetState(cbUnchecked); break;
    case cbGrayed: SetState(cbChecked); break;
    }
}

void TCheckBox::ShowState()
{
    const Qt::CheckState s = state_ == cbChecked   ? Qt::Checked
                             : state_ == cbGrayed ? Qt::PartiallyChecked
                                                  : Qt::Unchecked;
    if (s == Qt::PartiallyChecked)
        setTristate(true);
    setCheckState(s);
}

TToggleSwitch::TToggleSwitch(TComponent *AOwner, TWinControl *AParent) : TCheckBox(AOwner, AParent)
{
    resize(120, 20);
}

// A switch has two positions, so grayed counts as on. The inherited call runs Click first;
// OnChange follows only if the state is then different from before.
void TToggleSwitch::SetState(TCheckBoxState state)
{
    const TCheckBoxState before = state_;
    TCheckBox::SetState(state == cbGrayed ? cbChecked : state);
    if (state_ != before && OnChange)
        OnChange(this);
}

void TToggleSwitch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The track is twice as wide as high. At a height of 20, h is 18, the track covers x 1 to 36
    // and the knob is 14 wide: it starts at 3 when off and at 36 - 14 - 1 = 21 when on, 2 pixels
    // from either end.
    const int h = std::min(height() - 2, 18);
    const QRect track(1, (height() - h) / 2, h * 2, h);
    const bool on = Checked();
    p.setPen(Qt::NoPen);
    p.setBrush(on ? palette().color(QPalette::Highlight) : palette().color(QPalette::Mid));
    p.drawRoundedRect(track, h / 2.0, h / 2.0);
    p.setBrush(palette().color(QPalette::Base));
    const int knob = h - 4;
    const int x = on ? track.right() - knob - 1 : track.left() + 2;
    p.drawEllipse(QRect(x, track.top() + 2, knob, knob));
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(QRect(track.right() + 6, 0, width() - track.right() - 6, height()),
               Qt::AlignLeft | Qt::AlignVCenter, QCheckBox::text());
}

TSplitter::TSplitter(TComponent *AOwner, TWinControl *AParent) : TQtControl(AOwner, AParent)
{
    color_ = clBtnFace;
    SetAlign(alLeft);
    resize(3, 100);
    setCursor(Qt::SplitHCursor);
}

// Finds the control the splitter resizes: a visible sibling with the same alignment that touches
// it on the side it is docked to. Returns nullptr when there is none, and UserDrag then does
// nothing.
TControl *TSplitter::Target() const
{
    TWinControl *parent = Parent();
    if (!parent)
        return nullptr;
    const QRect me = Widget()->geometry();
    TControl *best = nullptr;
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl *c = parent->Controls(i);
        if (c == this || !c->Visible() || c->Align() != Align())
            continue;
        const QRect r = c->Widget()->geometry();
        bool next = false;
        switch (Align()) {
        // QRect::right() is the last pixel inside, so neighbours are one apart: a panel at 0 with
        // width 100 has right() 99, and the splitter after it starts at 100.
        case alLeft: next = r.right() + 1 == me.left(); break;
        case alRight: next = r.left() == me.right() + 1; break;
        case alTop: next = r.bottom() + 1 == me.top(); break;
        case alBottom: next = r.top() == me.bottom() + 1; break;
        default: break;
        }
        if (next)
            best = c;
    }
    return best;
}

void TSplitter::UserDrag(int delta)
{
    TControl *target = Target();
    if (!target || delta == 0)
        return;
    TApplication::Dispatch(this, [this, target, delta] {
        switch (Align()) {
        // A splitter docked left or top makes its target larger when dragged right or down; docked
        // right or bottom, the sign turns round. With minSize_ 30, a width of 40 dragged by -20
        // stops at 30.
        case alLeft: target->SetWidth(std::max(minSize_, target->Width() + delta)); break;
        case alRight: target->SetWidth(std::max(minSize_, target->Width() - delta)); break;
        case alTop: target->SetHeight(std::max(minSize_, target->Height() + delta)); break;
        case alBottom: target->SetHeight(std::max(minSize_, target->Height() - delta)); break;
        default: return;
        }
        // The target's new size moves the splitter and the other siblings, so the layout runs
        // before OnMoved reports the drag.
        if (Parent())
            Parent()->AlignControls();
        if (OnMoved)
            OnMoved(this);
    });
}

void TSplitter::mousePressEvent(QMouseEvent *event)
{
    const bool horizontal = Align() == alLeft || Align() == alRight;
    // Screen coordinates are used because the splitter moves along with the drag; positions
    // relative to it would shift with each step.
    dragFrom_ = horizontal ? int(event->globalPosition().x()) : int(event->globalPosition().y());
}

void TSplitter::mouseMoveEvent(QMouseEvent *event)
{
    if (dragFrom_ < 0)
        return;
    const bool horizontal = Align() == alLeft || Align() == alRight;
    const int pos = horizontal ? int(event->globalPosition().x()) : int(event->globalPosition().y());
    UserDrag(pos - dragFrom_);
    // Each move passes on only the distance since the last one, as UserDrag adds it to the
    // target's present size.
    dragFrom_ = pos;
}

void TSplitter::mouseReleaseEvent(QMouseEvent *)
{
    dragFrom_ = -1;
}

TRadioButton::TRadioButton(TComponent *AOwner, TWinControl *AParent) : TQtControl(AOwner, AParent)
{
    color_ = clBtnFace;
    // Qt's own exclusive handling would change sibling buttons without updating their checked_, so
    // SetChecked does that work instead.
    setAutoExclusive(false);
    resize(113, 17);
    QObject::connect(this, &QRadioButton::clicked, this, [this] {
        setChecked(checked_);   // the layer owns the state
        if (!checked_)
            TApplication::Dispatch(this, [this] { SetChecked(true); });
    });
}

// Checking a button unchecks the other radio buttons on the same parent and then runs Click.
// Unchecking runs no Click, neither here nor for the siblings, and an unchanged value only
// refreshes the Qt button.
void TRadioButton::SetChecked(bool checked)
{
    if (checked == checked_) {
        setChecked(checked);
        return;
    }
    checked_ = checked;
    setChecked(checked);
    if (!checked)
        return;
    if (Parent()) {
        for (int i = 0; i < Parent()->ControlCount(); ++i) {
            auto *other = dynamic_cast<TRadioButton *>(Parent()->Controls(i));
            if (other && other != this && other->checked_) {
                other->checked_ = false;
                other->setChecked(false);
            }
        }
    }
    Click();
}

TCustomRadioGroup::TCustomRadioGroup(TComponent *AOwner, TWinControl *AParent)
    : TQtControl(AOwner, AParent)
{
    color_ = clBtnFace;
    resize(185, 105);
    // Any change of the item list makes new buttons, so a pointer from Button holds only until the
    // next change.
    items_.OnChange = [this] { Rebuild(); };
}

QRadioButton *TCustomRadioGroup::Button(int index) const
{
    if (index < 0 || index >= int(buttons_.size()))
        return nullptr;
    return buttons_[size_t(index)];
}

// Replaces the buttons with one per item and puts the check mark back by position, not by text.
void TCustomRadioGroup::Rebuild()
{
    for (QRadioButton *b : buttons_)
        delete b;
    buttons_.clear();
    const QStringList items = items_.ToStringList();
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i], this);
        b->setAutoExclusive(false);
        b->setFocusPolicy(Qt::StrongFocus);
        b->installEventFilter(filter_ ? reinterpret_cast<QObject *>(filter_) : nullptr);
        QObject::connect(b, &QRadioButton::clicked, this, [this, i] {
            // Qt has already checked the clicked button. All buttons go back to itemIndex_ first,
            // and ItemChosen then decides whether the choice changes.
            for (size_t k = 0; k < buttons_.size(); ++k)
                buttons_[k]->setChecked(int(k) == itemIndex_);
            TApplication::Dispatch(this, [this, i] { ItemChosen(i); });
        });
        b->show();
        buttons_.push_back(b);
    }
    // When the list becomes shorter than the chosen position, the group ends with no choice.
    // itemIndex_ is set directly, so this runs no Click.
    if (itemIndex_ >= int(buttons_.size()))
        itemIndex_ = -1;
    for (size_t k = 0; k < buttons_.size(); ++k)
        buttons_[k]->setChecked(int(k) == itemIndex_);
    LayoutButtons();
}

void TCustomRadioGroup::LayoutButtons()
{
    if (buttons_.empty())
        return;
    const QRect r = contentsRect().adjusted(8, 16, -4, -4);
    const int cols = std::max(1, columns_);
    // Rounds up, and the buttons then fill the columns from top to bottom. Five buttons in two
    // columns give (5 + 2 - 1) / 2 = 3 rows, so the button at index 3 goes to column 1, row 0.
    const int rows = (int(buttons_.size()) + cols - 1) / cols;
    const int cw = r.width() / cols;
    // A row is at least 17 pixels high, so in a low group the last rows can reach past the bottom
    // rather than overlap.
    const int rh = rows > 0 ? std::max(17, r.height() / rows) : 17;
    for (size_t i = 0; i < buttons_.size(); ++i) {
        const int col = int(i) / rows;
        const int row = int(i) % rows;
        buttons_[i]->setGeometry(r.left() + col * cw, r.top() + row * rh, cw - 2,
                                 std::min(rh, 20));
    }
}

void TCustomRadioGroup::resizeEvent(QResizeEvent *event)
{
    TQtControl::resizeEvent(event);
    LayoutButtons();
}

void TCustomRadioGroup::SetColumns(int columns)
{
    columns_ = std::max(1, columns);
    LayoutButtons();
}

// Limits the index to the range from -1, no choice, to the last button; with no buttons it becomes
// -1. A real change runs Click, also when it comes from code.
void TCustomRadioGroup::SetItemIndex(int index)
{
    if (index < -1)
        index = -1;
    if (index >= int(buttons_.size()))
        index = int(buttons_.size()) - 1;
    if (index == itemIndex_)
        return;
    itemIndex_ = index;
    for (size_t k = 0; k < buttons_.size(); ++k)
        buttons_[k]->setChecked(int(k) == itemIndex_);
    Click();
}

void TCustomRadioGroup::ItemChosen(int index)
{
    SetItemIndex(index);
}

void TCustomRadioGroup::UserSelect(int index)
{
    TApplication::Dispatch(this, [this, index] {
        // Chooses as a user would: the focus moves here first, which runs the exit steps of the
        // control being left. If the group doesn't get the focus, the choice is dropped.
        if (TForm *form = ParentForm(); form && CanFocus() && form->FocusedControl() != this)
            if (!form->FocusControl(this))
                return;
        ItemChosen(index);
    });
}

void TCustomRadioGroup::Click()
{
    TControl::Click();
}

TRadioGroup::TRadioGroup(TComponent *AOwner, TWinControl *AParent)
    : TCustomRadioGroup(AOwner, AParent)
{
}

// ---- combo boxes ----------------------------------------------------------------------------

TCustomComboBox::TCustomComboBox(TComponent *AOwner, TWinControl *AParent)
    : TQtControl(AOwner, AParent)
{
    color_ = clWindow;
    resize(145, 21);
    setMaxVisibleItems(8);
    SetStyle(csDropDown);
    items_.OnChange = [this] { Refill(); };
    // Qt emits activated for a choice by the user, not for setCurrentIndex, so choosing an item
    // from code runs neither Select nor CloseUp.
    QObject::connect(this, QOverload<int>::of(&QComboBox::activated), this, [this](int) {
        TApplication::Dispatch(this, [this] {
            Select();
            CloseUp();
        });
    });
}

// Only csDropDownList has no text field. The text is carried over by hand when the combo becomes
// editable, because setEditable creates a new line edit. That is also why the signal is connected
// here and not in the constructor.
void TCustomComboBox::SetStyle(TComboBoxStyle style)
{
    style_ = style;
    const bool editable = style != csDropDownList;
    if (editable != isEditable()) {
        const QString keep = currentText();
        setEditable(editable);
        if (editable && lineEdit()) {
            lineEdit()->setText(keep);
            QObject::connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString &t) {
                // textEdited fires for the user's typing and not for setText, so correcting the
                // case here doesn't call this again.
                if (charCase_ != ecNormal) {
                    const QString c = charCase_ == ecUpperCase ? t.toUpper() : t.toLower();
                    if (c != t)
                        lineEdit()->setText(c);
                }
                TApplication::Dispatch(this, [this] { Change(); });
            });
        }
    }
}

// Loads the Qt list again from items_, sorted without regard to case if asked. The sorted order
// goes back into items_ silently, which keeps both lists on the same positions and avoids another
// Refill.
void TCustomComboBox::Refill()
{
    filling_ = true;
    const int previous = currentIndex();
    const QString text = isEditable() ? currentText() : QString();
    clear();
    QStringList items = items_.ToStringList();
    if (sorted_) {
        std::sort(items.begin(), items.end(), [](const QString &a, const QString &b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
        items_.SetSilently(items);
    }
    addItems(items);
    // Clearing the list leaves no item chosen; otherwise the chosen position stays.
    setCurrentIndex(previous >= 0 && previous < count() ? previous : -1);
    // clear() empties the text field as well, so typed text that belongs to no item is put back.
    if (isEditable() && currentIndex() < 0)
        setEditText(text);
    filling_ = false;
}

void TCustomComboBox::SetSorted(bool sorted)
{
    sorted_ = sorted;
    Refill();
}

void TCustomComboBox::SetItemIndex(int index)
{
    // An index outside the list means no choice, whereas the radio group moves a too large one to
    // its last item.
    if (index < -1 || index >= count())
        index = -1;
    setCurrentIndex(index);
}

QString TCustomComboBox::GetText() const
{
    return currentText();
}

void TCustomComboBox::SetTextValue(const QString &text)
{
    if (isEditable()) {
        // Choosing the item overwrites the text field, so the text is written afterwards. It keeps
        // the caller's spelling and also stands when no item matches.
        const int i = items_.IndexOf(text);
        setCurrentIndex(i);
        setEditText(text);
    } else {
        // Without a text field, only an item of the list can be shown. The search ignores case,
        // and a text that isn't found leaves no item chosen.
        setCurrentIndex(findText(text, Qt::MatchFixedString));
    }
}

void TCustomComboBox::Change()
{
    if (OnChange)
        OnChange(this);
}

// OnSelect takes the place of the change step: Change runs for a choice from the list only when
// OnSelect isn't set.
void TCustomComboBox::Select()
{
    if (OnSelect)
        OnSelect(this);
    else
        Change();
}

void TCustomComboBox::CloseUp()
{
    if (OnCloseUp)
        OnCloseUp(this);
}

void TCustomComboBox::UserSelect(int index)
{
    TApplication::Dispatch(this, [this, index] {
        // As in the radio group, the focus must arrive before the choice counts. After it the
        // steps run in the order of a real choice: item, Select, CloseUp.
        if (TForm *form = ParentForm(); form && CanFocus() && form->FocusedControl() != this)
            if (!form->FocusControl(this))
                return;
        SetItemIndex(index);
        Select();
        CloseUp();
    });
}

void TCustomComboBox::showPopup()
{
    droppedDown_ = true;
    // The handler runs before the list opens, so it can still fill the items.
    TApplication::Dispatch(this, [this] {
        if (OnDropDown)
            OnDropDown(this);
    });
    QComboBox::showPopup();
}

void TCustomComboBox::hidePopup()
{
    QComboBox::hidePopup();
    droppedDown_ = false;
}

TComboBox::TComboBox(TComponent *AOwner, TWinControl *AParent) : TCustomComboBox(AOwner, AParent) {}

// ---- page control ---------------------------------------------------------------------------

TTabSheet::TTabSheet(TComponent *AOwner, TWinControl *AParent)
    : TQtControl(AOwner, AParent, false)
{
    color_ = clBtnFace;
    // Set directly because the overridden SetVisible would try to make this the active page.
    // ShowPage sets the flag when the page is shown.
    TControl::visible_ = false;
    if (auto *pc = dynamic_cast<TPageControl *>(Parent()))
        SetPageControl(pc);
}

TTabSheet::~TTabSheet()
{
    // Without this, pages_ and active_ of the page control would keep pointing at the deleted
    // sheet.
    if (pageControl_)
        pageControl_->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl *pageControl)
{
    if (pageControl_ == pageControl)
        return;
    if (pageControl_)
        pageControl_->RemovePage(this);
    pageControl_ = pageControl;
    if (pageControl_) {
        if (Parent() != pageControl_)
            SetParent(pageControl_);
        pageControl_->InsertPage(this);
    }
}

int TTabSheet::PageIndex() const
{
    if (!pageControl_)
        return -1;
    const auto &pages = pageControl_->pages_;
    auto it = std::find(pages.begin(), pages.end(), this);
    return it == pages.end() ? -1 : int(it - pages.begin());
}

void TTabSheet::SetTabVisible(bool visible)
{
    tabVisible_ = visible;
    if (pageControl_)
        pageControl_->UpdateTabs();
}

void TTabSheet::SetVisible(bool visible)
{
    if (visible && pageControl_)
        pageControl_->SetActivePage(this);
    else if (!visible && pageControl_ && pageControl_->ActivePage() == this) {
        // Stays the page shown; only the flag is the caller's business.
    }
}

void TTabSheet::SetTextValue(const QString &text)
{
    caption_ = text;
    if (pageControl_)
        pageControl_->UpdateTabs();
}

namespace {

// A tab bar whose tabs wrap onto further rows when the page control is too narrow for one:
// each tab keeps the size its caption needs. The rows are laid out here; Qt's own single-row
// layout of the bar is not used for painting or clicks.
class TAbasEmLinhas : public QTabBar {
public:
    explicit TAbasEmLinhas(QWidget *parent) : QTabBar(parent)
    {
        setUsesScrollButtons(false);
        setElideMode(Qt::ElideNone);
        setExpanding(false);
    }

    // The rectangles of the tabs at a width, row by row (a hidden tab's is empty); the row of
    // the current tab is the last, next to the pages.
    std::vector<QRect> Retangulos(int largura) const
    {
        // Lays out the tabs in two passes: the first breaks them into rows by width, the second
        // gives each row its height. Hidden tabs keep an empty rectangle, so the result can be
        // indexed by tab number.
        std::vector<QRect> r(static_cast<size_t>(count()));
        std::vector<int> linha(static_cast<size_t>(count()), 0);
        int x = 0, linhas = 1, altura = 0;
        for (int i = 0; i < count(); ++i) {
            if (!isTabVisible(i))
                continue;
            const QSize t = tabSizeHint(i);
            // A tab at the start of a row stays there even if it is wider than the bar, which
            // avoids an empty row.
            if (x > 0 && x + t.width() > largura) {
                x = 0;
                ++linhas;
            }
            r[size_t(i)] = QRect(QPoint(x, 0), t);
            linha[size_t(i)] = linhas - 1;
            x += t.width();
            altura = std::max(altura, t.height());
        }
        const int atual = currentIndex() >= 0 && isTabVisible(currentIndex()) ? linha[size_t(currentIndex())] : linhas - 1;
        for (int i = 0; i < count(); ++i) {
            if (r[size_t(i)].isEmpty())
                continue;
            const int l = linha[size_t(i)];
            // Moves the current tab's row to the bottom and closes the gap it leaves. With three
            // rows and the current tab in row 0, row 0 goes to 2, row 1 to 0 and row 2 to 1.
            const int posicao = l == atual ? linhas - 1 : l > atual ? l - 1 : l;
            r[size_t(i)].moveTop(posicao * altura);
        }
        return r;
    }

    QSize sizeHint() const override
    {
        const int largura = Largura();
        int fundo = 0;
        // Adds one because QRect::bottom() is the last pixel inside, so the height covers the
        // lowest row in full.
        for (const QRect &r : Retangulos(largura))
            fundo = std::max(fundo, r.bottom() + 1);
        return QSize(largura, fundo);
    }
    // The bar can shrink to its widest tab, as the others wrap below it.
    QSize minimumSizeHint() const override
    {
        int largura = 0;
        for (int i = 0; i < count(); ++i)
            if (isTabVisible(i))
                largura = std::max(largura, tabSizeHint(i).width());
        return QSize(largura, sizeHint().height());
    }
    // Finds the visible tab at a point from the same rectangles the painting uses, so clicks match
    // what is seen; -1 when there is none.
    int TabEm(const QPoint &ponto) const
    {
        const auto r = Retangulos(width());
        for (int i = 0; i < count(); ++i)
            if (isTabVisible(i) && r[size_t(i)].contains(ponto))
                return i;
        return -1;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter p(this);
        const auto r = Retangulos(width());
        auto desenha = [&](int i) {
            QStyleOptionTab opt;
            initStyleOption(&opt, i);
            opt.rect = r[size_t(i)];
            const bool inicio = opt.rect.left() == 0;
            // A tab ends its row when the next one is on another row or hidden. Together with the
            // left edge this picks the shape the style draws.
            const bool fim = i + 1 >= count() || r[size_t(i + 1)].top() != opt.rect.top() || r[size_t(i + 1)].isEmpty();
            opt.position = inicio && fim ? QStyleOptionTab::OnlyOneTab
                           : inicio      ? QStyleOptionTab::Beginning
                           : fim         ? QStyleOptionTab::End
                                         : QStyleOptionTab::Middle;
            opt.selectedPosition = QStyleOptionTab::NotAdjacent;
            p.drawControl(QStyle::CE_TabBarTab, opt);
        };
        for (int i = 0; i < count(); ++i)
            if (isTabVisible(i) && i != currentIndex())
                desenha(i);
        // The current tab last: its raised shape overlaps its neighbours.
        if (currentIndex() >= 0 && isTabVisible(currentIndex()))
            desenha(currentIndex());
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        const int i = TabEm(event->position().toPoint());
        // Changing the index makes the page control's currentChanged handler run, where the change
        // can still be refused.
        if (i >= 0 && isTabEnabled(i))
            setCurrentIndex(i);
    }
    // The moves and releases are swallowed, since QTabBar would handle them by its own single-row
    // layout.
    void mouseMoveEvent(QMouseEvent *) override {}
    void mouseReleaseEvent(QMouseEvent *) override {}
    void resizeEvent(QResizeEvent *event) override
    {
        QTabBar::resizeEvent(event);
        update();
    }
    // Another current tab may bring another row next to the pages.
    void tabLayoutChange() override
    {
        QTabBar::tabLayoutChange();
        update();
    }

private:
    // The bar spans its page control.
    int Largura() const { return parentWidget() ? parentWidget()->width() : width(); }
};

}  // namespace

// Must be called before the first page is inserted to have an effect on the tabs; later it changes
// only the flag.
void TPageControl::SetMultiLine(bool multi)
{
    multiLine_ = multi;
    // Qt takes a tab bar only while it has no tabs.
    if (multi && count() == 0 && !dynamic_cast<TAbasEmLinhas *>(tabBar()))
        setTabBar(new TAbasEmLinhas(this));
}

QRect TPageControl::TabRect(TTabSheet *page) const
{
    const int i = indexOf(page);
    // A sheet of another control, or one whose tab is hidden, gives an empty rectangle.
    if (i < 0 || !isTabVisible(i))
        return QRect();
    if (auto *linhas = dynamic_cast<TAbasEmLinhas *>(tabBar()))
        return linhas->Retangulos(linhas->width())[size_t(i)];
    return tabBar()->tabRect(i);
}

TPageControl::TPageControl(TComponent *AOwner, TWinControl *AParent)
    : TQtControl(AOwner, AParent, true)
{
    color_ = clBtnFace;
    resize(289, 193);
    QObject::connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        if (switching_)
            return;
        auto *target = dynamic_cast<TTabSheet *>(widget(index));
        if (!target || target == active_)
            return;
        // The user clicked a tab: Qt switched already; ask and possibly switch back.
        TTabSheet *previous = active_;
        // Both switches made here would come back as currentChanged, so the flag silences them.
        // The old page returns before UserSelect asks OnChanging, which leaves nothing to undo
        // when the answer is no.
        switching_ = true;
        if (previous)
            setCurrentWidget(previous);
        switching_ = false;
        UserSelect(target);
    });
}

TTabSheet *TPageControl::Pages(int index) const
{
    if (index < 0 || index >= int(pages_.size()))
        throw EComponentError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return pages_[size_t(index)];
}

TTabSheet *TPageControl::ActivePage() const
{
    return active_;
}

int TPageControl::ActivePageIndex() const
{
    return active_ ? active_->PageIndex() : -1;
}

void TPageControl::SetActivePageIndex(int index)
{
    SetActivePage(index >= 0 && index < PageCount() ? pages_[size_t(index)] : nullptr);
}

// Ignores a sheet that belongs to another page control. Unlike UserSelect, it runs neither
// OnChanging nor OnChange.
void TPageControl::SetActivePage(TTabSheet *page)
{
    if (page && page->pageControl_ != this)
        return;
    ShowPage(page);
}

void TPageControl::ShowPage(TTabSheet *page)
{
    if (page == active_)
        return;
    TTabSheet *old = active_;
    if (old) {
        old->TControl::visible_ = false;
        // The control with the focus may be on the page that goes away, so the form drops it as
        // its active control.
        if (TForm *form = ParentForm())
            form->DefocusControl(old);
    }
    active_ = page;
    if (page)
        page->TControl::visible_ = true;
    switching_ = true;
    if (page)
        setCurrentWidget(page);
    switching_ = false;
}

void TPageControl::UserSelect(TTabSheet *page)
{
    TApplication::Dispatch(this, [this, page] {
        bool allow = true;
        if (OnChanging)
            OnChanging(this, allow);
        if (!allow)
            return;
        // Reached only if OnChanging left allow true. OnChange runs after the switch and finds the
        // new page in ActivePage.
        ShowPage(page);
        if (OnChange)
            OnChange(this);
    });
}

void TPageControl::InsertPage(TTabSheet *page)
{
    if (std::find(pages_.begin(), pages_.end(), page) != pages_.end())
        return;
    pages_.push_back(page);
    switching_ = true;
    addTab(page, WithoutAccelerator(page->caption_));
    switching_ = false;
    // The first sheet becomes the active page. For a later one, Qt is set back to the active page,
    // so adding a sheet doesn't change what is shown.
    if (!active_)
        ShowPage(page);
    else
        setCurrentWidget(active_);
    UpdateTabs();
}

void TPageControl::RemovePage(TTabSheet *page)
{
    auto it = std::find(pages_.begin(), pages_.end(), page);
    if (it == pages_.end())
        return;
    pages_.erase(it);
    // Removing the current tab makes Qt pick another; the flag keeps that pick from passing as a
    // user's click.
    switching_ = true;
    const int index = indexOf(page);
    if (index >= 0)
        removeTab(index);
    switching_ = false;
    page->pageControl_ = nullptr;
    if (active_ == page) {
        // Cleared before ShowPage, which would otherwise treat the removed sheet as the old page
        // and touch it. The first sheet with a visible tab takes over; without one, no page is
        // active.
        active_ = nullptr;
        for (TTabSheet *p : pages_)
            if (p->tabVisible_) {
                ShowPage(p);
                break;
            }
    }
}

void TPageControl::UpdateTabs()
{
    switching_ = true;
    for (TTabSheet *p : pages_) {
        const int index = indexOf(p);
        if (index < 0)
            continue;
        setTabText(index, WithoutAccelerator(p->caption_));
        setTabVisible(index, p->tabVisible_);
    }
    // Hiding the current tab makes Qt move to another one. This goes back to the active page, so a
    // page can stay shown while its tab is hidden.
    if (active_)
        setCurrentWidget(active_);
    switching_ = false;
}
