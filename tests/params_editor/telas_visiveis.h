// What the parameter editor's pages ask beyond erptest::ExpectControlsFit (which reads a page at
// its present size and lets what lies in a scroll area scroll into view): each control shown on
// the page, scrolled into view as the user would, shows whole (it is not taller or wider than the
// area, nor cut by what holds it); a page scrolls in one area only; shown controls never overlap;
// a check box has a caption; a tool button's caption fits; every tab of a page control shows its
// caption whole. Header-only: only tests that link the screens include it.
#pragma once

#include <ui/controls.h>
#include <ui/forms.h>
#include <ui/stdctrls.h>

#include <QAbstractButton>
#include <QToolButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

namespace telas {

inline QString NomeDe(QWidget *w)
{
    if (auto *c = dynamic_cast<TControl *>(w); c && !c->Name().isEmpty())
        return c->Name();
    QString nome = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        nome += QStringLiteral(" \"") + b->text() + QLatin1Char('"');
    if (QWidget *p = w->parentWidget())
        return NomeDe(p) + QLatin1Char('/') + nome;
    return nome;
}

// The part of the widget that shows through every widget around it, in window coordinates.
inline QRect ParteVisivel(QWidget *w)
{
    QWidget *janela = w->window();
    QRect visivel(w->mapTo(janela, QPoint(0, 0)), w->size());
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        QRect r = p == janela ? p->rect() : QRect(p->mapTo(janela, QPoint(0, 0)), p->size());
        if (auto *area = qobject_cast<QAbstractScrollArea *>(p))
            r = QRect(area->viewport()->mapTo(janela, QPoint(0, 0)), area->viewport()->size());
        visivel &= r;
        if (p == janela)
            break;
    }
    return visivel;
}

inline QRect Inteiro(QWidget *w)
{
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

// A tool button paints its caption centred, a few pixels in from its frame.
inline int LarguraDaLegenda(QWidget *w)
{
    auto *b = qobject_cast<QToolButton *>(w);
    if (!b || b->text().isEmpty())
        return 0;
    return b->fontMetrics().horizontalAdvance(QString(b->text()).remove(QLatin1Char('&'))) + 6;
}

// The problems of one page (brought forward first) or window; each a control's name and what is
// wrong. The controls are those inside `pagina` that are not on a page inside it.
inline QStringList ProblemasDaPagina(QWidget *pagina)
{
    QStringList problemas;
    auto paginaDe = [pagina](QWidget *w) -> QWidget * {
        for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
            if (p == pagina || dynamic_cast<TTabSheet *>(p))
                return p;
        return nullptr;
    };
    std::vector<QWidget *> controles;
    for (QWidget *w : pagina->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(pagina) || paginaDe(w) != pagina)
            continue;
        // The inner parts of a composite control (a grid's viewport, a combo's list) are its own.
        bool interno = false;
        for (QWidget *p = w->parentWidget(); p && p != pagina && !interno; p = p->parentWidget())
            interno = (qobject_cast<QAbstractScrollArea *>(p) && p->objectName() != QLatin1String("rolagem"))
                      || (dynamic_cast<TControl *>(p) && !dynamic_cast<TWinControl *>(p))
                      || p->inherits("QComboBox") || p->inherits("QAbstractSpinBox") || p->inherits("QLineEdit");
        if (interno)
            continue;
        if (qobject_cast<QScrollBar *>(w) || w->objectName() == QLatin1String("rolagem")
            || w->objectName() == QLatin1String("conteudo") || w->objectName() == QLatin1String("qt_scrollarea_viewport"))
            continue;
        if ((!dynamic_cast<TControl *>(w) && !qobject_cast<QRadioButton *>(w)) || dynamic_cast<TTabSheet *>(w))
            continue;
        // A tab row without pages (a page control used for its tabs) has an empty page area.
        if (w->width() == 0 || w->height() == 0)
            continue;
        controles.push_back(w);
    }
    for (QWidget *w : controles) {
        int rolagens = 0;
        QScrollArea *area = nullptr;
        for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
            if (auto *a = qobject_cast<QScrollArea *>(p)) {
                ++rolagens;
                if (!area)
                    area = a;
            }
        if (rolagens > 1)
            problemas << NomeDe(w) + QStringLiteral(": rolagem dentro de rolagem");
        if (area) {
            // The whole control into view (an edit's own request would show only its caret).
            const QPoint canto = w->mapTo(area->widget(), QPoint(0, 0));
            area->ensureVisible(canto.x() + w->width() / 2, canto.y() + w->height() / 2, w->width() / 2, w->height() / 2);
        }
        const QRect inteiro = Inteiro(w);
        const QRect visivel = ParteVisivel(w);
        // A container (a page control, a group of controls) may be taller than the window: what
        // it holds is measured control by control.
        bool contem = false;
        for (QObject *f : w->children())
            contem = contem || dynamic_cast<TControl *>(f) != nullptr || qobject_cast<QTabWidget *>(w);
        if (visivel != inteiro && !contem)
            problemas << NomeDe(w) + QStringLiteral(": visível %1x%2+%3+%4 de %5x%6+%7+%8")
                                         .arg(visivel.width()).arg(visivel.height()).arg(visivel.x()).arg(visivel.y())
                                         .arg(inteiro.width()).arg(inteiro.height()).arg(inteiro.x()).arg(inteiro.y());
        if (auto *cb = qobject_cast<QCheckBox *>(w); cb && cb->text().isEmpty())
            problemas << NomeDe(w) + QStringLiteral(": caixa de marcação sem legenda");
        if (const int precisa = LarguraDaLegenda(w); precisa > w->width())
                problemas << NomeDe(w) + QStringLiteral(": legenda precisa de %1 px, tem %2").arg(precisa).arg(w->width());
    }
    // Shown siblings never overlap (a control inside a group is the group's, not its sibling).
    for (size_t i = 0; i < controles.size(); ++i)
        for (size_t j = i + 1; j < controles.size(); ++j) {
            QWidget *a = controles[i], *b = controles[j];
            if (a->parentWidget() != b->parentWidget())
                continue;
            if (a->geometry().intersects(b->geometry()))
                problemas << NomeDe(a) + QStringLiteral(" sobrepõe ") + NomeDe(b);
        }
    return problemas;
}

// The tabs of a page control each show their caption whole inside the tab row.
inline QStringList AbasCortadas(TPageControl *paginas)
{
    QStringList problemas;
    auto *abas = dynamic_cast<QTabWidget *>(paginas->Widget());
    QTabBar *barra = abas->tabBar();
    for (QWidget *p = barra->parentWidget(); p; p = p->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(p)) {
            const QPoint canto = barra->mapTo(area->widget(), QPoint(0, 0));
            area->ensureVisible(canto.x() + barra->width() / 2, canto.y() + barra->height() / 2, barra->width() / 2,
                                barra->height() / 2);
        }
    const QRect visivel = barra->visibleRegion().boundingRect();
    for (int i = 0; i < paginas->PageCount(); ++i) {
        TTabSheet *p = paginas->Pages(i);
        if (!p->TabVisible())
            continue;
        const QRect r = paginas->TabRect(p);
        if (!visivel.contains(r) || r.width() < barra->fontMetrics().horizontalAdvance(p->Caption()))
            problemas << paginas->Name() + QStringLiteral(": aba \"") + p->Caption() + QStringLiteral("\" cortada");
    }
    return problemas;
}

}  // namespace telas
