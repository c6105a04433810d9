#pragma once
#include <QHash>
#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QKeyEvent;
class QMenu;
class QTreeWidgetItem;
class TfrmObject;

// The caption of one of the object list's actions ("actOpenData" ->
// "データを開く"); empty for other names.
QString ObjectActionCaption(const QString &name);

// The object list's menu "オブジェクトリスト(&O)" (merged into the main
// window's menu bar while the window is active, and the list's right-click
// menu), its enabling rules and the actions on the selected objects.
class TzoObjectActions : public QObject
{
    Q_OBJECT
public:
    explicit TzoObjectActions(TfrmObject *window);

    QMenu *Menu() const { return m_menu; }
    QAction *Action(const QString &name) const { return m_actions.value(name); }
    // The enabling of the items and the copied report and command items, as the menu opens.
    void UpdateActions();
    // The enabling alone: on every selection change and window activation.
    void UpdateEnabled();
    // The main window's shortcuts for the actions of the same names.
    void CopyActionShortcuts();
    // The list's copy and paste keys (the main window's edit copy and paste
    // shortcuts) run this window's copy and paste; the main window's own
    // actions keep those keys everywhere else, the filter box included.
    // Returns true when the key event was one of them (and was handled).
    bool HandleListKey(QKeyEvent *event, bool shortcutOverride);

    // The actions (also for tests and the main window's tool buttons).
    void Open(int page, int topCount = 0);
    void OpenDataTop();
    void NewObject(int kind);
    void NewOfSelectedNode();
    void Execute();
    void Synonym();
    void Cross();
    void Copy();
    void Paste();
    void Delete();
    void ScriptOutput();
    void AddToWorkSpace();
    void Grep();

    // The common frame of the actions on every selected item: in list order,
    // with progress and Escape, each item deselected after its work.
    void ForEachSelected(bool scrollIntoView, const std::function<void(QTreeWidgetItem *)> &work);
    // The same, stopping early when work returns false (that item stays selected).
    void ForEachSelectedWhile(bool scrollIntoView, const std::function<bool(QTreeWidgetItem *)> &work);

private:
    // The list's selected items, in list order.
    QList<QTreeWidgetItem *> SelectedItems() const;
    QAction *Make(const char *name, const QString &caption, int image = -1);
    void NotYet(const QString &caption);
    void RunHandlerOrNotYet(const char *name, const QString &caption);
    bool KindNodeSelected(int *kind = nullptr) const;

    TfrmObject *m_window;
    QMenu *m_menu = nullptr, *m_mnuNew = nullptr, *m_mnuReport = nullptr, *m_mnuCommand = nullptr;
    QHash<QString, QAction *> m_actions;
};
