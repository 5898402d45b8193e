/*
 * Drops user input application-wide while at least one guard object is alive. A shared counter
 * lets guards nest: the first installs a single event filter on the application object, and the
 * last one destroyed removes and deletes it.
 */
#include "registry_busy.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

class InputFilter : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
            return true;
        case QEvent::Close:
            // The user closing a window; closes made by the program itself still go through.
            return event->spontaneous();
        default:
            return QObject::eventFilter(watched, event);
        }
    }
};

int depth = 0;
InputFilter *filter = nullptr;

}  // namespace

TBloqueioEntrada::TBloqueioEntrada()
{
    // A guard built before the application object exists is counted but installs nothing, and
    // guards nested in it install nothing either, because the counter is no longer 0.
    if (depth++ == 0 && QCoreApplication::instance()) {
        filter = new InputFilter;
        QCoreApplication::instance()->installEventFilter(filter);
    }
}

TBloqueioEntrada::~TBloqueioEntrada()
{
    if (--depth == 0 && filter) {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeEventFilter(filter);
        delete filter;
        filter = nullptr;
    }
}

void TBloqueioEntrada::ProcessaMensagens()
{
    if (!QCoreApplication::instance())
        return;
    // Without a living guard, a temporary one covers this single pass, so input waiting in the
    // queue is dropped instead of handled.
    if (depth == 0) {
        TBloqueioEntrada bloqueio;
        QCoreApplication::processEvents();
        return;
    }
    QCoreApplication::processEvents();
}

bool TBloqueioEntrada::Ativo()
{
    return depth > 0;
}
