/*
 * While a guard lives, it filters every event the application dispatches: it swallows user input
 * and spontaneous window closes and records Escape. EscapePressed builds a short-lived guard,
 * processes pending events once and reports whether Escape came in among them.
 */
#include "controls/inputguard.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QThread>

TzoInputGuard::TzoInputGuard(std::function<void()> onEscape) : m_onEscape(std::move(onEscape))
{
    // With no application instance nothing is filtered, and EscapeSeen stays false.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

TzoInputGuard::~TzoInputGuard()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool TzoInputGuard::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            // Auto-repeat presses after the first Escape are eaten without calling the handler
            // again, so holding the key cancels once. A fresh press calls it again.
            if (!m_escape || !static_cast<QKeyEvent *>(event)->isAutoRepeat()) {
                m_escape = true;
                if (m_onEscape)
                    m_onEscape();
            }
        }
        return true;
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::Drop:
        return true;
    case QEvent::Close:
        // Close events the program sends itself are not spontaneous and pass, so code can still
        // close windows while input is held.
        if (event->spontaneous()) { // the user closing a window: not now
            event->ignore();
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool EscapePressed()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!qobject_cast<QGuiApplication *>(app) || QThread::currentThread() != app->thread())
        return false;
    TzoInputGuard guard;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return guard.EscapeSeen();
}
