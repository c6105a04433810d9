#pragma once
#include "app/core/mainlayout.h"
#include "app/finddialog.h"
#include "app/mainactions.h"
#include "controls/shell.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <functional>

class QComboBox;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QSplitter;
class QToolBar;
class TzoChildWindow;
class TzoContextWindow;
class TzoEditorCommands;
class TzoRegistry;
class TzoStatusBar;
class TzoTaskBar;
class TzoWorkSpaceList;

// The program's main window: the MDI frame of every child window, the shared
// actions, menus and tool bars, the database selector, the task bar, the
// workspace list and the status bar.
class TfrmMain : public QMainWindow, public Shell
{
    Q_OBJECT
public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    // --- Child windows ---
    QMdiArea *MdiArea() const { return m_mdi; }
    // Shows a child in the MDI area with its task button; an object list
    // window also becomes an entry of the database selector.
    void AddChildWindow(TzoChildWindow *window) override;
    QWidget *DialogParent() const override { return const_cast<TfrmMain *>(this); }
    QList<TzoChildWindow *> ChildWindows() const override;
    TzoChildWindow *ActiveChildWindow() const override;
    void ShowChildWindow(TzoChildWindow *window) override; // restores and activates
    // An open child of exactly that class with exactly that caption,
    // optionally brought to the front; null when none.
    TzoChildWindow *FindChildWindow(const QMetaObject &cls, const QString &caption, bool show) override;
    using Shell::FindChildWindow;

    // --- Database selector (cmbDBName) ---
    QComboBox *DatabaseSelector() const { return m_cmbDBName; }
    QList<TzoContextWindow *> ContextWindows() const override; // in selector order
    QStringList DatabaseNames() const;                // their connect texts
    TzoContextWindow *CurrentListWindow() const;
    TzoContextWindow *FindObjectList(const QString &connect) const override;
    void SelectContext(TzoContextWindow *context) override;
    void UpdateDatabaseActions();
    void NotifyDBChange(); // DBChange on every child

    // --- Status bar ---
    TzoStatusBar *StatusPanels() const { return m_status; }
    void SetStatusText(int panel, const QString &text);
    QString StatusText(int panel) const;
    void ShowObjectCount();
    void ShowProgress(int done, int total);

    // --- Task bar and workspace ---
    TzoTaskBar *TaskBar() const { return m_task; }
    TzoWorkSpaceList *WorkSpaceList() const { return m_workSpace; }
    void RefreshWorkSpaceList(TzoContextWindow *excluded = nullptr) override;
    TzoDock WorkSpaceAlign() const { return m_workSpaceAlign; }
    void SetWorkSpaceAlign(TzoDock align);
    int WorkSpaceSize() const;
    void SetWorkSpaceSize(int size);

    // --- Actions and menus ---
    QAction *Action(const QString &name) const override;
    QToolBar *ToolBar(const QString &name) const override;
    QMenu *EditorPopupMenu() const { return m_popEditor; }
    QMenu *UserCommandMenu() const override { return m_mnuUserCommand; }
    QMenu *ReportMenu() const override { return m_mnuReport; }
    void BuildUserCommandMenu();
    void BuildReportMenu();
    bool ListReportStyle() const { return m_reportStyle; }
    void SetListReportStyle(bool report);
    // "Excelファイル(*.xlsx)|*.xlsx"
    QString ExcelFilter() const { return m_excelFilter; }
    // Binds the current shortcuts (settings store, menus, user commands); a
    // key claimed twice stays with the first claimant.
    void ApplyShortcuts();
    QKeySequence EffectiveShortcut(const QString &name) const override { return m_effectiveKeys.value(name); }
    QStringList ShortcutWarnings() const { return m_shortcutWarnings; }

    // --- Layout (GUI\MAIN) ---
    TzoMainLayout CurrentLayout() const;
    void ApplyLayout(const TzoMainLayout &layout);

    // The saves of the close handler, each on its own; returns the names of
    // the steps that failed.
    QStringList SaveOnClose();

    // Edit commands, also for tests and other windows.
    void FindNext(bool forward);
    void ReplaceOne();
    void ReplaceAll();
    TzoSearchState &SearchState() { return m_search; }
    TzoEditorCommands *TargetEditor() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    QMenu *createPopupMenu() override;

private:
    void CreateActions();
    void CreateToolBars();
    void CreateMenus();
    void CreateCentral();
    void ConnectActions();
    QAction *MakeAction(const QString &name, const QString &caption, const QString &hint = QString(), int image = -1);
    void RunHandler(const QString &name);
    void Startup();
    void CommitOrRollback(bool commit);
    void Logoff();
    void RunNewObject(int kind);
    void ChildActivated(QMdiSubWindow *sub);
    void ChildClosing(TzoChildWindow *window);
    bool CloseBoundWindows(TzoContextWindow *context);
    void UpdateViewMenu();
    void UpdateWindowMenu();
    void UpdateEditActions();
    void UpdateReportItems();
    void Tile(bool horizontal);
    void ArrangeIcons();
    void ApplyWorkSpaceDock();

    // edit actions (mainwindowedit.cpp)
    void ConnectEditActions();
    void EditFind(bool replace);
    void EditJump();
    void EditFormat();
    void EditOpen();
    void EditMacroRecord();
    bool EditorAction(const std::function<void(TzoEditorCommands *)> &run, bool needsWritable);

    QMdiArea *m_mdi = nullptr;
    QSplitter *m_splWorkSpace = nullptr;
    TzoWorkSpaceList *m_workSpace = nullptr;
    TzoTaskBar *m_task = nullptr;
    TzoStatusBar *m_status = nullptr;
    QComboBox *m_cmbDBName = nullptr;
    QMenu *m_popEditor = nullptr;
    QMenu *m_mnuView = nullptr, *m_mnuWindow = nullptr, *m_mnuToolBars = nullptr, *m_mnuTool = nullptr;
    QMenu *m_mnuUserCommand = nullptr, *m_mnuReport = nullptr, *m_mnuHomePage = nullptr;
    QAction *m_userCommandSeparator = nullptr, *m_reportSeparator = nullptr;
    QHash<QString, QAction *> m_actions;
    QHash<QString, QToolBar *> m_toolBars;
    QList<QAction *> m_windowListItems;
    QHash<QString, QKeySequence> m_effectiveKeys;
    QStringList m_shortcutWarnings;
    TzoDock m_workSpaceAlign = TzoDock::Bottom;
    int m_workSpaceSize = 120;
    bool m_reportStyle = true;
    bool m_started = false;
    QString m_excelFilter;
    TzoSearchState m_search;
    QPointer<TfrmFind> m_findDialog;
    QPointer<TfrmReplace> m_replaceDialog;
    QPointer<QWidget> m_lastEditor;
    QPointer<QMenu> m_mergedMenu; // the active child's own menu in the menu bar
    void MergeChildMenu(TzoChildWindow *child);
};

// The one main window of the program (null before it exists).
TfrmMain *MainWindow();
