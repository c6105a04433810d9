#pragma once
#include <QPointer>
#include <QWidget>

class QMenu;
class TzoContextWindow;

// The base of every MDI child of the main window. A child is bound to the
// object list window (connection context) that was current when it opened;
// the main window gives it a task-bar button, its icon and the two
// notifications below.
class TzoChildWindow : public QWidget
{
    Q_OBJECT
public:
    explicit TzoChildWindow(TzoContextWindow *context = nullptr, QWidget *parent = nullptr);

    // The connection context this window runs its SQL through (an object list
    // window returns itself). Null once that window is gone.
    virtual TzoContextWindow *Context() const;
    void SetContext(TzoContextWindow *context);

    // Object kind code (db/objectkind.h) or window image index: the window
    // icon and the image of the task button.
    int Kind() const { return m_kind; }
    void SetKind(int kind);

    // The short title on the task button; the full window title is its hint.
    QString TaskCaption() const { return m_taskCaption; }
    void SetTaskCaption(const QString &caption);

    // Windows without a task button (small tool windows) turn this off
    // before they are added to the main window.
    bool HasTaskButton() const { return m_hasTaskButton; }
    void SetHasTaskButton(bool on) { m_hasTaskButton = on; }

    // A window whose stored state was maximized opens maximized in the shell.
    bool StartsMaximized() const { return m_startsMaximized; }
    void SetStartsMaximized(bool on) { m_startsMaximized = on; }

    // The database list of the main window changed. A window whose database
    // is gone closes itself.
    virtual void DBChange() {}
    // "最新の情報に更新" (F5) on the active window.
    virtual void Reload() {}

    // Asked before the window closes; false keeps it open.
    virtual bool CanClose() { return true; }

    // The window's own menu, shown in the main window's menu bar while the
    // window is active (null: none).
    virtual QMenu *MergedMenu() const { return nullptr; }

    // The window became the active child of the shell.
    virtual void Activated() {}

    // The status bar, through whoever shows this window: a panel's text, a
    // progress count (total 0: rows so far), the object list's counts.
    void ShowStatusText(int panel, const QString &text) { Q_EMIT statusTextChanged(panel, text); }
    void ShowProgress(int done, int total) { Q_EMIT progressChanged(done, total); }
    void ShowObjectCount() { Q_EMIT objectCountChanged(); }
    // A frame of this window that reports progress and object counts the same
    // way passes them on through the window.
    template <class Frame> void PassOnStatus(Frame *frame)
    {
        connect(frame, &Frame::progressChanged, this, &TzoChildWindow::ShowProgress);
        connect(frame, &Frame::objectCountChanged, this, &TzoChildWindow::ShowObjectCount);
    }

Q_SIGNALS:
    void statusTextChanged(int panel, const QString &text);
    void progressChanged(int done, int total);
    void objectCountChanged();
    void taskCaptionChanged(const QString &caption);
    void kindChanged(int kind);
    // Sent once the window has agreed to close, while it is still whole.
    void closing(TzoChildWindow *window);

protected:
    // Subclasses that override this must call it: the main window relies on
    // closing to update its selector, task bar and workspace.
    void closeEvent(QCloseEvent *event) override;

private:
    QPointer<TzoContextWindow> m_context;
    int m_kind = -1;
    QString m_taskCaption;
    bool m_hasTaskButton = true;
    bool m_startsMaximized = false;
    bool m_closingSent = false;
};
