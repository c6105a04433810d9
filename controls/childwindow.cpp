/*
 * Stores an MDI child's context window, kind and task caption, and runs its close handshake.
 * Setting the kind always updates the icon and notifies; setting the caption notifies only on a
 * real change. CanClose is asked only until closing has been sent once, and the window then
 * accepts and sends closing, so later close events go through unasked. An exception in the handler
 * is shown and keeps the window open.
 */
#include "controls/childwindow.h"
#include "controls/contextwindow.h"
#include "controls/guard.h"
#include "controls/images.h"

#include <QCloseEvent>
#include <QMdiSubWindow>

TzoChildWindow::TzoChildWindow(TzoContextWindow *context, QWidget *parent) : QWidget(parent), m_context(context) {}

TzoContextWindow *TzoChildWindow::Context() const { return m_context; }

void TzoChildWindow::SetContext(TzoContextWindow *context) { m_context = context; }

void TzoChildWindow::SetKind(int kind)
{
    m_kind = kind;
    setWindowIcon(MainImage(kind));
    Q_EMIT kindChanged(kind);
}

void TzoChildWindow::SetTaskCaption(const QString &caption)
{
    if (caption == m_taskCaption)
        return;
    m_taskCaption = caption;
    Q_EMIT taskCaptionChanged(caption);
}

void TzoChildWindow::closeEvent(QCloseEvent *event)
{
    Guard([&] {
        const IgnoreEventOnThrow keepOpen(event);
        if (!m_closingSent && !CanClose()) {
            event->ignore();
            return;
        }
        event->accept();
        if (!m_closingSent) {
            m_closingSent = true;
            Q_EMIT closing(this);
        }
        // A window that closes itself takes its MDI frame along; when the frame
        // started the close it is already hidden by then.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
            // The frame is closed later through the event loop. The QPointer lets that queued call
            // skip a frame deleted by then, and a hidden frame is left alone.
            QPointer<QMdiSubWindow> frame(sub);
            QMetaObject::invokeMethod(
                sub,
                [frame] {
                    if (frame && !frame->isHidden())
                        frame->close();
                },
                Qt::QueuedConnection);
        }
    });
}
