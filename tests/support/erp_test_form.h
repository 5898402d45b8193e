// A form read as a clerk reads it, at its present size: every control shown lies inside the
// containers around it (nothing ends below the window or under a neighbour's edge, except inside
// a scroll area, where it scrolls into view); captions of labels, check boxes, radio buttons,
// group boxes and buttons show whole; a label's text keeps a gap to the controls beside it; edits
// show their text whole; a value label shows its figure whole (a text may end in "…" in its own
// space). Header-only: only tests that link the screens include it.
#pragma once

#include "support/erp_test_grid.h"

#include <ui/dbctrls.h>
#include <ui/forms.h>
#include <ui/stdctrls.h>
#include <ui/testing.h>
#include <ui/textfit.h>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOption>

#include <string>
#include <vector>

namespace erptest {

// The gap a label's text keeps from the controls beside it.
constexpr int GapAfterLabel = 2;

inline std::string DescribeWidget(const QWidget *w)
{
    std::string name = w->objectName().toStdString();
    if (name.empty())
        name = w->metaObject()->className();
    for (const QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (!p->objectName().isEmpty()) {
            name = p->objectName().toStdString() + "/" + name;
            break;
        }
    return name;
}

// The viewport of a scroll area: what lies in it scrolls into view.
inline bool IsScrollViewport(const QWidget *w)
{
    auto *area = w->parentWidget() ? qobject_cast<const QAbstractScrollArea *>(w->parentWidget()) : nullptr;
    return area && area->viewport() == w;
}

// The controls of the screen layer shown under root, and the buttons a radio group makes;
// not the inner parts of grids, memos and other scrolling controls (a plain scroll area that
// scrolls a page of controls is looked into).
inline std::vector<QWidget *> ShownControls(QWidget *root)
{
    std::vector<QWidget *> out;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(root) || w->isWindow())
            continue;
        const bool layer = dynamic_cast<TControl *>(w) != nullptr;
        const bool radio = qobject_cast<QRadioButton *>(w) && dynamic_cast<TControl *>(w->parentWidget());
        if (!layer && !radio)
            continue;
        bool inner = false;
        for (QWidget *p = w->parentWidget(); p && p != root && !inner; p = p->parentWidget())
            inner = qobject_cast<QAbstractScrollArea *>(p) && !qobject_cast<QScrollArea *>(p);
        if (!inner)
            out.push_back(w);
    }
    return out;
}

// Where a label paints its text (one line box high), in root's coordinates.
inline QRect LabelTextRect(const QLabel *label, const QWidget *root)
{
    const QFontMetrics fm(label->font());
    const QRect cr = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    const int w = label->wordWrap() ? cr.width() : std::min(cr.width(), fm.horizontalAdvance(label->text()));
    const int h = label->wordWrap() ? cr.height() : std::min(cr.height(), fm.height());
    QRect text(cr.left(), cr.top(), w, h);
    const Qt::Alignment a = label->alignment();
    if (a & Qt::AlignRight)
        text.moveRight(cr.right());
    else if (a & Qt::AlignHCenter)
        text.moveLeft(cr.left() + (cr.width() - w) / 2);
    if (a & Qt::AlignBottom)
        text.moveBottom(cr.bottom());
    else if (a & Qt::AlignVCenter)
        text.moveTop(cr.top() + (cr.height() - h) / 2);
    return QRect(label->mapTo(root, text.topLeft()), text.size());
}

inline QRect RectIn(const QWidget *w, const QWidget *root)
{
    return QRect(w->mapTo(root, QPoint(0, 0)), w->size());
}

inline bool IsAncestor(const QWidget *a, const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (p == a)
            return true;
    return false;
}

inline std::string Describe(const QRect &r)
{
    return "[" + std::to_string(r.left()) + "," + std::to_string(r.top()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height()) + "]";
}

// Each shown control inside the containers around it, up to root or the scroll area it scrolls in.
inline void ExpectControlsInside(QWidget *root, const std::vector<QWidget *> &shown)
{
    for (QWidget *w : shown) {
        const QRect r = RectIn(w, root);
        for (QWidget *p = w->parentWidget(); p && !IsScrollViewport(p); p = p->parentWidget()) {
            const QRect pr = p == root ? root->rect() : RectIn(p, root);
            EXPECT_TRUE(pr.contains(r)) << DescribeWidget(w) << " " << Describe(r) << " outside "
                                        << DescribeWidget(p) << " " << Describe(pr);
            if (p == root || !pr.contains(r))
                break;
        }
    }
}

inline void ExpectLabelFits(TLabel *label, QWidget *root, const std::vector<QWidget *> &shown)
{
    const std::string name = DescribeWidget(label);
    const QString whole = QString(label->Caption()).remove(QLatin1Char('&'));
    const QString painted = label->ShownText();
    // A value label's text may end in "…" inside its own space; captions and figures show whole.
    if (dynamic_cast<TDBText *>(label) && !label->Figure() && painted != whole) {
        EXPECT_TRUE(painted.endsWith(QChar(0x2026))) << name;
    } else {
        EXPECT_EQ(painted.toStdString(), whole.toStdString()) << name << " shows its caption cut";
    }
    if (painted.isEmpty())
        return;
    // Its text keeps a gap to every other control beside it (and to other labels' text); lines
    // above and below may sit close.
    const QRect around = LabelTextRect(label, root).adjusted(-GapAfterLabel, 0, GapAfterLabel, 0);
    for (QWidget *o : shown) {
        if (o == label || IsAncestor(o, label) || IsAncestor(label, o) || dynamic_cast<TBevel *>(o))
            continue;
        QRect orect = RectIn(o, root);
        if (auto *other = qobject_cast<QLabel *>(o)) {
            if (other->text().isEmpty())
                continue;
            orect = LabelTextRect(other, root);
        }
        EXPECT_FALSE(around.intersects(orect))
            << name << " \"" << painted.toStdString() << "\" " << Describe(around) << " touches "
            << DescribeWidget(o) << " " << Describe(orect);
    }
}

inline void ExpectEditShowsItsText(QLineEdit *edit)
{
    QStyleOptionFrame opt;
    opt.initFrom(edit);
    opt.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit) : 0;
    const QRect room =
        edit->style()->subElementRect(QStyle::SE_LineEditContents, &opt, edit).marginsRemoved(edit->textMargins());
    const QString text = edit->displayText();
    // The line edit keeps 2 px of its own each side of the text.
    EXPECT_LE(QFontMetrics(edit->font()).horizontalAdvance(text), room.width() - 4)
        << DescribeWidget(edit) << " cuts \"" << text.toStdString() << "\"";
}

// Captions of check boxes, radio buttons and push buttons, titles of group boxes: whole.
inline void ExpectCaptionFits(QWidget *w)
{
    const std::string name = DescribeWidget(w);
    if (qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w)) {
        auto *b = qobject_cast<QAbstractButton *>(w);
        if (!b->text().isEmpty()) {
            EXPECT_GE(b->width(), b->sizeHint().width()) << name << " cuts \"" << b->text().toStdString() << "\"";
        }
    } else if (auto *b = qobject_cast<QPushButton *>(w); b && !b->text().isEmpty()) {
        const QString caption = QString(b->text()).remove(QLatin1Char('&'));
        const int margin = b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b);
        EXPECT_GE(b->width(), QFontMetrics(b->font()).horizontalAdvance(caption) + margin + 4)
            << name << " cuts \"" << caption.toStdString() << "\"";
    } else if (auto *box = qobject_cast<QGroupBox *>(w); box && !box->title().isEmpty()) {
        QStyleOptionGroupBox opt;
        opt.initFrom(box);
        opt.text = box->title();
        opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        if (box->isCheckable())
            opt.subControls |= QStyle::SC_GroupBoxCheckBox;
        const QRect title = box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, box);
        const QString caption = QString(box->title()).remove(QLatin1Char('&'));
        EXPECT_LE(title.left() + QFontMetrics(box->font()).horizontalAdvance(caption), box->width())
            << name << " cuts its title \"" << caption.toStdString() << "\"";
    }
}

// The whole check of a form (or one page of it) at its present size.
inline void ExpectControlsFit(QWidget *root)
{
    const std::vector<QWidget *> shown = ShownControls(root);
    ExpectControlsInside(root, shown);
    for (QWidget *w : shown) {
        if (auto *label = dynamic_cast<TLabel *>(w))
            ExpectLabelFits(label, root, shown);
        else if (auto *edit = qobject_cast<QLineEdit *>(w))
            ExpectEditShowsItsText(edit);
        else
            ExpectCaptionFits(w);
    }
}

// Every grid shown under root: titles and the first 20 rows' cells fit, and what is in view is
// whole or reachable (ExpectTitlesFit, ExpectCellsFit).
inline void ExpectGridsFit(QWidget *root)
{
    for (QWidget *w : root->findChildren<QWidget *>())
        if (auto *g = dynamic_cast<TCustomDBGrid *>(w); g && g->isVisibleTo(root)) {
            ExpectTitlesFit(g);
            ExpectCellsFit(g, std::min(g->RowCount(), 20));
        }
}

// A screen (or one page of it) at its present size: its controls and its grids.
inline void ExpectScreenFits(QWidget *root)
{
    ExpectControlsFit(root);
    ExpectGridsFit(root);
}

// Each page of a page control the user can open, in turn: the screen fits with it, and a picture
// of it is left in `dir` as <prefix>_<page name>.png. Pages are turned by code, so the focused
// field's exit checks do not run. The page shown before comes back.
inline void ExpectPagesFit(TForm *form, TPageControl *pages, const QString &dir, const QString &prefix)
{
    TTabSheet *before = pages->ActivePage();
    for (int i = 0; i < pages->PageCount(); ++i) {
        TTabSheet *page = pages->Pages(i);
        if (!page->TabVisible())
            continue;
        SCOPED_TRACE(page->Caption().toStdString());
        pages->SetActivePage(page);
        ExpectScreenFits(form);
        ui::testing::SaveScreenshot(form, dir, prefix + QLatin1Char('_') + page->Name());
    }
    if (before)
        pages->SetActivePage(before);
}

}  // namespace erptest
