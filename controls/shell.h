#pragma once
#include <QKeySequence>
#include <QList>
#include <QString>

class QAction;
class QMenu;
class QToolBar;
class QWidget;
class TzoChildWindow;
class TzoContextWindow;

// What a window may ask of the program's shell: the main window implements
// it, tests give a small fake. A window finds it through AppShell(); with
// none (a window on its own, a tool, a test) the window works by itself.
class Shell
{
public:
    virtual ~Shell() = default;

    // The parent for dialogs that belong to the program as a whole.
    virtual QWidget *DialogParent() const = 0;

    // Child windows: shown with their task button, listed, found by class and
    // caption (optionally brought to the front).
    virtual void AddChildWindow(TzoChildWindow *window) = 0;
    virtual QList<TzoChildWindow *> ChildWindows() const = 0;
    virtual TzoChildWindow *ActiveChildWindow() const = 0;
    virtual void ShowChildWindow(TzoChildWindow *window) = 0;
    virtual TzoChildWindow *FindChildWindow(const QMetaObject &cls, const QString &caption, bool show) = 0;
    template <class T> T *FindChildWindow(const QString &caption, bool show)
    {
        return static_cast<T *>(FindChildWindow(T::staticMetaObject, caption, show));
    }

    // The databases: the object list windows in selector order, one by its
    // connect text, and the selector's choice.
    virtual QList<TzoContextWindow *> ContextWindows() const = 0;
    virtual TzoContextWindow *FindObjectList(const QString &connect) const = 0;
    virtual void SelectContext(TzoContextWindow *context) = 0;

    // Shared actions, tool bars and menus, and the keys bound to them.
    virtual QAction *Action(const QString &name) const = 0;
    virtual QToolBar *ToolBar(const QString &name) const = 0;
    virtual QMenu *ReportMenu() const = 0;
    virtual QMenu *UserCommandMenu() const = 0;
    virtual QKeySequence EffectiveShortcut(const QString &name) const = 0;

    // The workspace list shows the open windows again.
    virtual void RefreshWorkSpaceList(TzoContextWindow *excluded = nullptr) = 0;
};

// The shell of this program; null when there is none.
Shell *AppShell();
// The shell registers itself (and clears itself, passing null, when it goes).
void SetAppShell(Shell *shell);
// The shell's dialog parent, null without a shell.
QWidget *ShellDialogParent();
