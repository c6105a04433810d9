// The main window driven as a user would: its actions, database selector,
// task bar, workspace, status bar, layout and start-up.
#include "formtesthelpers.h"
#include "mainwindow_fakes.h"

#include "app/core/actionhandlers.h"
#include "app/core/commandline.h"
#include "app/core/folders.h"
#include "app/core/mainlayout.h"
#include "app/core/options.h"
#include "app/core/registry.h"
#include "app/core/workspace.h"
#include "app/helpwindows.h"
#include "app/mainwindow.h"
#include "app/shortcuts.h"
#include "app/workspacelist.h"
#include "controls/statusbar.h"
#include "controls/taskbar.h"
#include "controls/windowsize.h"
#include "sql/sqlhistory.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeView>
#include <gtest/gtest.h>
#include <memory>

namespace {
const char *const WindowActions[] = {"actViewSQL", "actViewScript", "actViewField", "actViewTemplate",
                                     "actViewComp", "actViewSQLCatch", "actViewSQLCRUD", "actToolIndexAdviser",
                                     "actAdminUser", "actAdminStorage", "actAdminSession", "actAdminLock",
                                     "actAdminDatabase", "actAdminBackup", "actAdminRestore"};

// Fixture that gives each test its own settings file and data folder inside a temporary directory.
// It also resets the global options, action shortcuts, start-up command line, logon dialog hook,
// SQL formatter and window action handlers, so state from one test cannot reach the next.
class MainWindow : public ::testing::Test
{
protected:
    // Owns the per-test folder and deletes it when the fixture is destroyed, after TearDown has
    // pointed the settings file back.
    QTemporaryDir dir;
    QString savedRegistry, savedDataDir;
    // Held by pointer so a test can destroy the window and build a new one against the same stored
    // settings, as the restart and layout tests do.
    std::unique_ptr<TfrmMain> main;

    void SetUp() override
    {
        // The settings file and data folder in use before the test are remembered so TearDown can
        // restore them for later suites.
        savedRegistry = Registry().Settings().fileName();
        savedDataDir = DataDir;
        SetRegistryFile(dir.filePath("zeph.ini"));
        DataDir = dir.filePath("data") + "/";
        QDir().mkpath(DataDir);
        // Option is a global; assigning a fresh TzoOption drops values an earlier test changed,
        // such as DefTopRecord or TempDir.
        Option = TzoOption();
        ResetActionShortcuts();
        SetStartupCommandLine(TzoCommandLine());
        SetLogonDialog(nullptr);
        SetSqlFormatter(nullptr);
        // With no handler registered, every window action starts disabled, which
        // WindowsNotYetProvidedStayDisabled relies on.
        for (const char *name : WindowActions)
            UnregisterActionHandler(name);
    }
    void TearDown() override
    {
        // The window is destroyed before the handlers, hooks and settings file it was built
        // against are reset, the reverse of the order SetUp set them.
        main.reset();
        for (const char *name : WindowActions)
            UnregisterActionHandler(name);
        SetLogonDialog(nullptr);
        SetSqlFormatter(nullptr);
        ResetActionShortcuts();
        SetRegistryFile(savedRegistry);
        DataDir = savedDataDir;
    }
    TfrmMain &Create()
    {
        // Assigning the unique_ptr builds the new window before the old one is destroyed, so tests
        // that need the old one gone first call main.reset() themselves.
        main = std::make_unique<TfrmMain>();
        return *main;
    }
    // Adds a fake connection window to the main window's MDI area as if a logon had succeeded. The
    // pointer is returned so the test can read the calls and counters the fake records. Most cases
    // use the default version; the enabling test passes others.
    FakeContext *Logon(const QString &user, const QString &db, int version = 970441)
    {
        auto *c = new FakeContext(user, db, version);
        main->AddChildWindow(c);
        return c;
    }
    // Closes the MDI frame that holds w, then flushes deferred deletes so the window is gone
    // before the next assertion counts windows or selector entries.
    void CloseWindow(QWidget *w)
    {
        for (QMdiSubWindow *sub : main->MdiArea()->subWindowList())
            if (sub->widget() == w)
                sub->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Registers a handler for every window action. When a list is given, each trigger appends the
    // action name and the connection text of the window it was passed, or "-" for none, e.g.
    // "actViewSQL DB2INST1 @ SAMPLE".
    void RegisterAllWindows(QStringList *opened = nullptr)
    {
        for (const char *name : WindowActions) {
            const QString n = name;
            // n is captured by value, so each lambda keeps its own action name after the loop
            // moves on.
            RegisterActionHandler(n, [opened, n](TzoContextWindow *c) {
                if (opened)
                    *opened << n + " " + (c ? c->ConnectText() : "-");
            });
        }
    }
};

// Checks the captions, icons and default keys of a sample of actions, then the menu bar, the five
// tool bars, the database selector and the editor pop-up.
TEST_F(MainWindow, ActionsCarryCaptionsImagesAndShortcuts)
{
    TfrmMain &w = Create();
    struct Case {
        const char *name, *caption, *shortcut;
        bool icon;
    } cases[] = {
        {"actDBCommit", "コミット(&C)", "", true},        {"actEditFind", "検索(&F)", "Ctrl+F", true},
        {"actEditComment", "コメント挿入/削除", "Ctrl+-", false}, {"actViewSQL", "SQL実行(&S)", "Ctrl+S", true},
        {"actViewField", "表・列", "Ctrl+T", true},       {"actEditMacroExec", "マクロ実行", "Ctrl+M", false},
        {"actEditOpen", "定義情報", "Ctrl+O", false},     {"actWindowTileV", "左右に並べて表示(&V)", "", true},
        {"actHelpSupport", "サポート情報(&S)...", "", false},
    };
    // Shortcuts are compared as PortableText so the expected strings do not depend on the
    // platform's key names; an empty string means the action has no default key.
    for (const auto &c : cases) {
        QAction *a = w.Action(c.name);
        ASSERT_NE(a, nullptr) << c.name;
        EXPECT_EQ(a->text(), QString::fromUtf8(c.caption)) << c.name;
        EXPECT_EQ(a->shortcut().toString(QKeySequence::PortableText), c.shortcut) << c.name;
        EXPECT_EQ(!a->icon().isNull(), c.icon) << c.name;
    }
    EXPECT_EQ(w.Action("actViewSQLCatch")->toolTip(), "SQLキャッチ");
    EXPECT_EQ(w.Action("mnuViewRefresh")->shortcut(), QKeySequence(Qt::Key_F5));

    QStringList menus;
    for (QAction *a : w.menuBar()->actions())
        menus << a->text();
    // The order of the top-level menus is checked, not just that they are present.
    EXPECT_EQ(menus, QStringList({"ファイル(&F)", "編集(&E)", "表示(&V)", "管理(&A)", "ツール(&T)", "ウィンドウ(&W)",
                                  "ヘルプ(&H)"}));
    QStringList bars;
    // Each bar is looked up by object name; its window title is the name the user sees in the tool
    // bar menu.
    for (const char *name : {"pnlDB", "pnlEdit", "pnlNewObj", "pnlTool", "pnlAdmin"}) {
        QToolBar *bar = w.ToolBar(name);
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(bar->isMovable() && bar->isFloatable());
        bars << bar->windowTitle();
    }
    EXPECT_EQ(bars, QStringList({"データベース", "編集", "新規オブジェクト", "ツール", "管理"}));
    EXPECT_EQ(w.ToolBar("pnlNewObj")->actions().size(), 11);
    EXPECT_EQ(w.DatabaseSelector()->toolTip(), "現行データベース");
    EXPECT_EQ(w.ExcelFilter(), "Excelファイル(*.xlsx)|*.xlsx");
    // Building the window also sets the Excel extension option, upper-cased, to match the filter
    // string.
    EXPECT_EQ(Option.ExcelExt, ".XLSX");
    EXPECT_TRUE(w.EditorPopupMenu()->actions().contains(w.Action("actViewTemplate")));
    // Every menu item with a key shows it, in the menu bar and in pop-ups.
    QList<QMenu *> pending{w.EditorPopupMenu()};
    for (QAction *a : w.menuBar()->actions())
        pending << a->menu();
    int withKeys = 0;
    while (!pending.isEmpty()) {
        QMenu *menu = pending.takeFirst();
        if (!menu)
            continue;
        for (QAction *a : menu->actions()) {
            pending << a->menu();
            if (a->shortcut().isEmpty())
                continue;
            ++withKeys;
            EXPECT_TRUE(a->isShortcutVisibleInContextMenu()) << a->text().toStdString();
        }
    }
    // This is a floor rather than an exact count, so adding keyed items keeps the test passing,
    // while a walk that finds no menus still fails.
    EXPECT_GT(withKeys, 10);
}

// Each case closes every connection, logs on once per listed version and selects one entry. "any"
// covers the common database actions, "admin" the admin actions and "newType" the type button. The
// 79999 and 80000 cases fall on either side of the version where btnNewType turns on. With two
// logons, the selected entry's version decides. The last case shows that with no entry selected
// the common actions stay on and the admin ones go off.
TEST_F(MainWindow, EnablingFollowsConnectionsAndServerVersion)
{
    RegisterAllWindows();
    TfrmMain &w = Create();
    struct Case {
        QVector<int> versions; // one logon per entry
        int current;           // selected entry, -1 none
        bool any, admin, newType;
    } cases[] = {
        {{}, -1, false, false, false},
        {{970441}, 0, true, true, true},
        {{79999}, 0, true, true, false},
        {{80000}, 0, true, true, true},
        {{970441, 79999}, 1, true, true, false},
        {{970441, 79999}, 0, true, true, true},
        {{970441}, -1, true, false, false},
    };
    // Closing goes through CloseWindow so deferred deletes run; the ASSERT then confirms the
    // selector is empty before the next case logs on.
    for (const auto &c : cases) {
        for (TzoContextWindow *ctx : w.ContextWindows())
            CloseWindow(ctx);
        ASSERT_EQ(w.DatabaseSelector()->count(), 0);
        int n = 0;
        // Users are numbered U0, U1, ... so each logon gets its own connection text and its own
        // selector entry.
        for (int v : c.versions)
            Logon(QString("U%1").arg(n++), "DB", v);
        w.DatabaseSelector()->setCurrentIndex(c.current);
        const std::string label = QString("%1 entries, current %2").arg(c.versions.size()).arg(c.current).toStdString();
        for (const char *name : {"actDBCommit", "actDBRollback", "actDBLogoff", "actViewSQL", "actViewScript",
                                 "actViewField", "actViewTemplate", "actViewComp", "actViewSQLCatch",
                                 "actViewSQLCRUD", "actToolIndexAdviser", "btnNewTable", "btnNewConst"})
            EXPECT_EQ(w.Action(name)->isEnabled(), c.any) << name << " " << label;
        for (const char *name : {"actAdminUser", "actAdminStorage", "actAdminSession", "actAdminLock",
                                 "actAdminDatabase", "actAdminBackup", "actAdminRestore"})
            EXPECT_EQ(w.Action(name)->isEnabled(), c.admin) << name << " " << label;
        EXPECT_EQ(w.Action("btnNewType")->isEnabled(), c.newType) << label;
    }
}

// Without registered handlers the window actions stay disabled even with a connection, while
// commit, which needs no handler, is enabled. Logon and options stay disabled as well.
TEST_F(MainWindow, WindowsNotYetProvidedStayDisabled)
{
    TfrmMain &w = Create();
    Logon("DB2INST1", "SAMPLE");
    EXPECT_TRUE(w.Action("actDBCommit")->isEnabled());
    EXPECT_FALSE(w.Action("actViewSQL")->isEnabled());
    EXPECT_FALSE(w.Action("actToolOption")->isEnabled());
    EXPECT_FALSE(w.Action("actDBLogon")->isEnabled());

    QStringList opened;
    RegisterAllWindows(&opened);
    // Enabling is worked out again here, after the handlers were registered.
    w.UpdateDatabaseActions();
    ASSERT_TRUE(w.Action("actViewSQL")->isEnabled());
    w.Action("actViewSQL")->trigger();
    // The handler receives the current connection window, so the recorded line carries its
    // connection text.
    EXPECT_EQ(opened, QStringList({"actViewSQL DB2INST1 @ SAMPLE"}));
}

TEST_F(MainWindow, SelectorListsLogonsAndFollowsActivation)
{
    TfrmMain &w = Create();
    FakeContext *a = Logon("DB2INST1", "SAMPLE");
    FakeChild *child = new FakeChild(a);
    w.AddChildWindow(child);
    FakeContext *b = Logon("APP", "PROD");
    // Names are listed in logon order as "user @ database", and the newest logon becomes the
    // current list window.
    EXPECT_EQ(w.DatabaseNames(), QStringList({"DB2INST1 @ SAMPLE", "APP @ PROD"}));
    EXPECT_EQ(w.CurrentListWindow(), b);
    // Lookup is by the exact connection text; an unknown one gives null.
    EXPECT_EQ(w.FindObjectList("DB2INST1 @ SAMPLE"), a);
    EXPECT_EQ(w.FindObjectList("X @ Y"), nullptr);
    // The new logon told every window that the database list changed.
    EXPECT_EQ(child->dbChanges, 1);
    EXPECT_EQ(a->dbChanges, 2);

    // Choosing an entry brings its window to the front; activating a window selects its entry.
    w.DatabaseSelector()->setCurrentIndex(0);
    EXPECT_EQ(w.ActiveChildWindow(), a);
    w.ShowChildWindow(b);
    EXPECT_EQ(w.DatabaseSelector()->currentIndex(), 1);
    // Only the active window's task button is checked.
    EXPECT_TRUE(w.TaskBar()->Button(b)->isChecked());
    EXPECT_FALSE(w.TaskBar()->Button(a)->isChecked());

    // Saved so the next check counts only the activation that FindChildWindow causes.
    const int activations = child->activations;
    // Finds a window by title and type; with true it also brings the window to the front, which
    // the next two checks confirm.
    EXPECT_EQ(w.FindChildWindow<FakeChild>("TABLE - A.B", true), child);
    EXPECT_EQ(w.ActiveChildWindow(), child);
    EXPECT_EQ(child->activations, activations + 1); // a definition window selects its database then

    // What a window tells the status bar reaches the main window's panels.
    child->ShowStatusText(2, "処理時間：0.1秒");
    EXPECT_EQ(w.StatusText(2), "処理時間：0.1秒");
    // A title no window has, and a right title asked for with the wrong type, both give null.
    EXPECT_EQ(w.FindChildWindow<FakeChild>("TABLE - A.C", false), nullptr);
    EXPECT_EQ(w.FindChildWindow<FakeContext>("TABLE - A.B", false), nullptr);

    // Logging off the first database closes the windows bound to it.
    w.DatabaseSelector()->setCurrentIndex(0);
    // Logoff acts on the selector's current entry, which was set to the first logon just above.
    w.Action("actDBLogoff")->trigger();
    // Closed windows are deleted later, so deferred deletes are flushed before the lists are
    // counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w.DatabaseNames(), QStringList({"APP @ PROD"}));
    EXPECT_EQ(w.CurrentListWindow(), b);
    // The child, bound to the first connection, went with it; only b is left.
    EXPECT_EQ(w.ChildWindows(), QList<TzoChildWindow *>({b}));
    EXPECT_EQ(b->dbChanges, 2);
}

// When a child's close fails, its error text is shown in a message box and the window stays among
// the child windows.
TEST_F(MainWindow, CloseThatFailsKeepsTheWindowAndSaysWhy)
{
    TfrmMain &w = Create();
    FakeContext *a = Logon("DB2INST1", "SAMPLE");
    auto *child = new FakeChild(a);
    w.AddChildWindow(child);
    child->closeFailure = "SQL30081N  A communication error has been detected.";
    QStringList shown;
    {
        BoxAnswerer boxes;
        child->close();
        // The texts are copied out inside the block, while boxes still exists.
        shown = boxes.texts;
    }
    EXPECT_EQ(shown, QStringList({"SQL30081N  A communication error has been detected."}));
    EXPECT_TRUE(w.ChildWindows().contains(child));
    // Cleared so the window can close when the fixture destroys the main window.
    child->closeFailure.clear();
}

TEST_F(MainWindow, WindowThatClosesItselfLeavesTheFrame)
{
    TfrmMain &w = Create();
    FakeContext *a = Logon("DB2INST1", "SAMPLE");
    auto *child = new FakeChild(a);
    w.AddChildWindow(child);
    // Two frames: the logon's object list and the child.
    ASSERT_EQ(w.MdiArea()->subWindowList().size(), 2);
    child->close(); // as a window whose database is gone does in DBChange
    // Pending events run first, then deferred deletes, before the frame and task button counts are
    // checked.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w.MdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(w.TaskBar()->Buttons().size(), 1);
}

// Logoff is abandoned while a window bound to the connection refuses to close; the connection
// stays listed until that window allows it.
TEST_F(MainWindow, BoundWindowThatRefusesKeepsItsDatabaseOpen)
{
    TfrmMain &w = Create();
    FakeContext *a = Logon("DB2INST1", "SAMPLE");
    auto *child = new FakeChild(a);
    child->allowClose = false;
    w.AddChildWindow(child);
    w.Action("actDBLogoff")->trigger();
    EXPECT_EQ(w.DatabaseNames(), QStringList({"DB2INST1 @ SAMPLE"}));
    child->allowClose = true;
    w.Action("actDBLogoff")->trigger();
    EXPECT_TRUE(w.DatabaseNames().isEmpty());
}

// On success, status panel 2 names the current connection and the command. On failure, the error
// text goes to a message box and the panel keeps the empty text set before the trigger.
TEST_F(MainWindow, CommitAndRollbackReportTheOutcome)
{
    TfrmMain &w = Create();
    FakeContext *c = Logon("DB2INST1", "SAMPLE");
    w.Action("actDBCommit")->trigger();
    EXPECT_EQ(w.StatusText(2), "現行データベース [ DB2INST1 @ SAMPLE ] のトランザクションを COMMIT しました。");
    w.Action("actDBRollback")->trigger();
    EXPECT_EQ(w.StatusText(2), "現行データベース [ DB2INST1 @ SAMPLE ] のトランザクションを ROLLBACK しました。");

    struct Case {
        const char *action;
    } cases[] = {{"actDBCommit"}, {"actDBRollback"}};
    for (const auto &k : cases) {
        c->failure = "SQL30081N  A communication error has been detected.  SQLSTATE=08001";
        // Cleared first so a leftover success message cannot pass the empty check that follows.
        w.SetStatusText(2, "");
        QString shown;
        // Arms the next message box to be answered, with its text stored in shown.
        AnswerMessage(&shown);
        w.Action(k.action)->trigger();
        EXPECT_EQ(shown, c->failure) << k.action;
        EXPECT_EQ(w.StatusText(2), "") << k.action;
    }
    // Failed attempts still reach the connection, in trigger order.
    EXPECT_EQ(c->calls, QStringList({"COMMIT", "ROLLBACK", "COMMIT", "ROLLBACK"}));
}

// Captions of up to twelve characters are kept whole. Longer ones keep their first ten characters
// and add "…", e.g. thirteen digits become "1234567890…". The Japanese case shows the count is in
// characters, not bytes: fourteen characters become ten plus "…".
TEST_F(MainWindow, TaskButtonsFollowTheirWindows)
{
    struct Case {
        const char *title, *caption;
    } cases[] = {{"", ""},
                 {"DB2INST1@SA", "DB2INST1@SA"},
                 {"123456789012", "123456789012"},
                 {"1234567890123", "1234567890…"},
                 {"テーブル定義ウィンドウの名前", "テーブル定義ウィンド…"}};
    for (const auto &c : cases)
        EXPECT_EQ(TaskButtonCaption(QString::fromUtf8(c.title)), QString::fromUtf8(c.caption)) << c.title;

    TfrmMain &w = Create();
    FakeContext *a = Logon("DB2INST1", "SAMPLEDATABASE");
    QAction *button = w.TaskBar()->Button(a);
    ASSERT_NE(button, nullptr);
    // The logon's caption is user@database without spaces, then cut: "DB2INST1@SAMPLEDATABASE"
    // keeps "DB2INST1@S" plus "…". The tool tip keeps the full window title, spaces included.
    EXPECT_EQ(button->text(), "DB2INST1@S…");
    EXPECT_EQ(button->toolTip(), "オブジェクトリスト - DB2INST1 @ SAMPLEDATABASE");
    EXPECT_FALSE(button->icon().isNull());
    auto *child = new FakeChild(a, "EMPLOYEE");
    w.AddChildWindow(child);
    EXPECT_EQ(w.TaskBar()->Button(child)->text(), "EMPLOYEE");
    // Changing the window title updates the tool tip at once, while the caption changes only
    // through SetTaskCaption.
    child->setWindowTitle("テーブル - DB2INST1.EMPLOYEE_HISTORY");
    EXPECT_EQ(w.TaskBar()->Button(child)->toolTip(), "テーブル - DB2INST1.EMPLOYEE_HISTORY");
    child->SetTaskCaption("EMPLOYEE_HISTORY");
    // "EMPLOYEE_HISTORY" has sixteen characters, so it is cut to ten plus "…".
    EXPECT_EQ(w.TaskBar()->Button(child)->text(), "EMPLOYEE_H…");

    // Clicking a button brings its window to the front; the pop-up closes the active one.
    QWidget *first = w.TaskBar()->ToolBar()->widgetForAction(button);
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_EQ(w.ActiveChildWindow(), a);
    EXPECT_TRUE(button->isChecked());
    // The pop-up's close item acts on the active window, so child is brought to the front first.
    w.ShowChildWindow(child);
    QAction *close = w.TaskBar()->PopupMenu()->findChild<QAction *>("mnuTaskClose");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), "閉じる");
    close->trigger();
    // Deferred deletes are flushed so the closed child's button and window are gone before they
    // are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w.TaskBar()->Buttons().size(), 1);
    EXPECT_EQ(w.ChildWindows().size(), 1);
}

TEST_F(MainWindow, WorkSpaceAddRenameDeleteAndOrderGoToTheStore)
{
    TfrmMain &w = Create();
    FakeContext *a = Logon("DB2INST1", "SAMPLE");
    TzoWorkSpaceList *list = w.WorkSpaceList();
    EXPECT_EQ(list->toolTip(), "頻繁に利用するオブジェクトを登録する事で、すばやくオブジェクト情報を参照できます。");

    // Data of another kind is refused.
    auto *foreign = new QMimeData;
    foreign->setText("EMPLOYEE");
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, foreign, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list->CurrentView()->viewport(), &drop);
    EXPECT_FALSE(drop.isAccepted());
    // QDropEvent does not take ownership of its mime data, so it is deleted here.
    delete foreign;

    // Each entry is a type number, schema and name. DropObjects returns true only when something
    // new was added.
    ASSERT_TRUE(list->DropObjects(a->ConnectText(), {{45, "DB2INST1", "STAFF"}, {47, "DB2INST1", "ACT_VIEW"}}));
    // A second drop of the same object adds nothing.
    EXPECT_FALSE(list->DropObjects(a->ConnectText(), {{45, "DB2INST1", "STAFF"}}));
    // An entry of a connection that is not open stays stored but is not shown.
    WorkSpaces.append({45, "OTHER (X)", "X", "OTHER", "U @ ELSEWHERE"});
    SaveWorkSpace();
    list->Refresh();

    auto titles = [list] {
        QStringList t;
        for (const auto &e : list->Items())
            t << e.Title;
        return t;
    };
    // Only entries of open connections are shown, titled "name (schema)" and ordered by title.
    EXPECT_EQ(titles(), QStringList({"ACT_VIEW (DB2INST1)", "STAFF (DB2INST1)"}));
    LoadWorkSpace();
    ASSERT_EQ(WorkSpaces.size(), 3);
    // The store keeps drop order and records the connection text of the window that received the
    // drop.
    EXPECT_EQ(WorkSpaces[0], (TzoWorkSpace{45, "STAFF (DB2INST1)", "DB2INST1", "STAFF", "DB2INST1 @ SAMPLE"}));

    // Rename in place: the stored title follows at once.
    list->Model()->item(1)->setText("職員");
    LoadWorkSpace();
    EXPECT_EQ(WorkSpaces[0].Title, "職員");
    list->Refresh();
    EXPECT_EQ(titles(), QStringList({"ACT_VIEW (DB2INST1)", "職員"}));

    // Opening goes to the object's connection with the chosen mode.
    list->SelectRows({0, 1});
    list->OpenSelected(1);
    // mid(0, 2) ignores any later calls the fake records.
    EXPECT_EQ(a->calls.mid(0, 2),
              QStringList({"OPEN 47 DB2INST1.ACT_VIEW mode 1 top 0", "OPEN 45 DB2INST1.STAFF mode 1 top 0"}));

    // The row count question, with "既定値にする".
    Option.DefTopRecord = 1000;
    list->SelectRows({1});
    // The callback answers the count dialog that OpenSelectedWithCount shows.
    WhenModal([](QWidget *dlg) {
        auto *edit = dlg->findChild<QLineEdit *>("txtValue");
        EXPECT_EQ(edit->text(), "1000");
        edit->setText("50");
        dlg->findChild<QCheckBox *>("Check0")->setChecked(true);
        ClickButton(dlg, "OK");
    });
    list->OpenSelectedWithCount();
    // Opening with a count uses mode 2 and passes the entered top.
    EXPECT_EQ(a->calls.last(), "OPEN 45 DB2INST1.STAFF mode 2 top 50");
    EXPECT_EQ(Option.DefTopRecord, 50);

    // Delete key on the list removes the selected entries from the store.
    list->SelectRows({0});
    // The key goes to the current view, so deletion is tested through the keyboard.
    QTest::keyClick(list->CurrentView(), Qt::Key_Delete);
    EXPECT_EQ(titles(), QStringList({"職員"}));
    LoadWorkSpace();
    ASSERT_EQ(WorkSpaces.size(), 2);
    // Deleting ACT_VIEW leaves STAFF first, and the unopened connection's entry, never shown,
    // stays untouched.
    EXPECT_EQ(WorkSpaces[0].ObjectName, "STAFF");
    EXPECT_EQ(WorkSpaces[1].Connect, "U @ ELSEWHERE");

    // Closing the connection hides its entries; they stay stored.
    CloseWindow(a);
    EXPECT_TRUE(list->Items().isEmpty());
    LoadWorkSpace();
    EXPECT_EQ(WorkSpaces.size(), 2);
}

// Each dock item moves the list within the splitter. Top and bottom make it vertical, left and
// right horizontal. The list is placed first for top or left and second for bottom or right.
TEST_F(MainWindow, WorkSpaceDocksAtEveryEdgeAndSwitchesStyle)
{
    TfrmMain &w = Create();
    w.show();
    auto *splitter = w.findChild<QSplitter *>("splWorkSpace");
    struct Case {
        const char *item;
        Qt::Orientation orientation;
        int index;
    } cases[] = {{"mnuWSAlignTop", Qt::Vertical, 0},
                 {"mnuWSAlignLeft", Qt::Horizontal, 0},
                 {"mnuWSAlignRight", Qt::Horizontal, 1},
                 {"mnuWSAlignBottom", Qt::Vertical, 1}};
    for (const auto &c : cases) {
        w.WorkSpaceList()->PopupMenu()->findChild<QAction *>(c.item)->trigger();
        EXPECT_EQ(splitter->orientation(), c.orientation) << c.item;
        EXPECT_EQ(splitter->indexOf(w.WorkSpaceList()), c.index) << c.item;
    }
    w.WorkSpaceList()->PopupMenu()->findChild<QAction *>("mnuWSReport")->trigger();
    // Style 3 shows the list in a tree view; the icon item switches it to a list view.
    EXPECT_EQ(w.WorkSpaceList()->Style(), 3);
    EXPECT_TRUE(qobject_cast<QTreeView *>(w.WorkSpaceList()->CurrentView()));
    w.WorkSpaceList()->PopupMenu()->findChild<QAction *>("mnuWSIcon")->trigger();
    EXPECT_TRUE(qobject_cast<QListView *>(w.WorkSpaceList()->CurrentView()));
}

// The stored work space size is clamped on restore. With a stored 800×600 window, 5000 at align 2
// comes back as 300, 900 at align 3 as 400, 150 at align 2 stays 150, and 0 at align 1 becomes 1.
TEST_F(MainWindow, LayoutIsRestoredWithTheWorkSpaceClamped)
{
    struct Case {
        int stored, align, expected;
    } cases[] = {{5000, 2, 300}, {0, 1, 1}, {150, 2, 150}, {900, 3, 400}};
    for (const auto &c : cases) {
        TzoRegistry &reg = Registry();
        reg.OpenKey("\\Software\\Halvex\\ZEPH");
        reg.WriteInteger("Version", 80004); // an older layout would be dropped
        // WindowKey("MAIN") names the main window's layout key, where position, size and work
        // space values are read from.
        reg.OpenKey(WindowKey("MAIN"));
        reg.WriteInteger("Left", 10);
        reg.WriteInteger("Top", 20);
        reg.WriteInteger("Width", 800);
        reg.WriteInteger("Height", 600);
        reg.WriteInteger("WorkSpaceSize", c.stored);
        reg.WriteInteger("WorkSpaceAlign", c.align);
        reg.CloseKey();
        TfrmMain &w = Create();
        EXPECT_EQ(w.WorkSpaceSize(), c.expected) << c.stored;
        EXPECT_EQ(int(w.WorkSpaceAlign()), c.align);
        // Destroyed each pass so the next case's window reads the values just written.
        main.reset();
    }
}

// A child sized before it is added keeps that size, and one set to start maximized opens in a
// maximized frame.
TEST_F(MainWindow, ChildWindowsOpenAtTheirStoredSizeOrMaximized)
{
    TfrmMain &w = Create();
    w.resize(1200, 900);
    w.show();
    FakeContext *a = Logon("DB2INST1", "SAMPLE");
    auto *sized = new FakeChild(a, "TABLE - A.SIZED");
    sized->resize(700, 420); // as a window restores its stored size before it is added
    w.AddChildWindow(sized);
    EXPECT_EQ(sized->size(), QSize(700, 420));
    auto *big = new FakeChild(a, "TABLE - A.BIG");
    big->SetStartsMaximized(true);
    w.AddChildWindow(big);
    // Finds the MDI frame that holds a widget, or null; the cast gives the lambda a single return
    // type.
    const auto frameOf = [&w](QWidget *child) {
        for (QMdiSubWindow *sub : w.MdiArea()->subWindowList())
            if (sub->widget() == child)
                return sub;
        return static_cast<QMdiSubWindow *>(nullptr);
    };
    ASSERT_NE(frameOf(big), nullptr);
    EXPECT_TRUE(frameOf(big)->isMaximized());
}

// With no stored size, the work space is sized for one row of icons: at least 32 pixels plus one
// line of text, and under 120.
TEST_F(MainWindow, WorkSpaceWithoutAStoredSizeTakesOneRowOfIcons)
{
    TfrmMain &w = Create();
    EXPECT_LT(w.WorkSpaceSize(), 120);
    EXPECT_GE(w.WorkSpaceSize(), 32 + QFontMetrics(w.font()).height());
}

// Help actions for home pages without an address are hidden; the top page uses a local
// documentation file.
TEST_F(MainWindow, HomePagesWithoutAnAddressAreLeftOut)
{
    // The tests run from build/, beside the checkout's README.
    ASSERT_FALSE(DocumentationFile().isEmpty());
    EXPECT_TRUE(HomePageUrl(TzoHomePage::Top).startsWith("file:///"));
    EXPECT_TRUE(HomePageUrl(TzoHomePage::Tech).isEmpty());
    TfrmMain &w = Create();
    EXPECT_TRUE(w.Action("actHelpHomePageTop")->isVisible());
    EXPECT_FALSE(w.Action("actHelpHomePageTech")->isVisible());
    EXPECT_FALSE(w.Action("actHelpHomePageFAQ")->isVisible());

    TzoRegistry &reg = Registry();
    // Addresses stored under this key are read when a window is built, so the FAQ item shows only
    // on the window created after them.
    reg.OpenKey("\\Software\\Halvex\\ZEPH\\HOMEPAGE");
    reg.WriteString("FAQ", "https://intra.example/db2/faq");
    reg.WriteString("Tech", "file:///bin/sh"); // a setting never starts a local file
    reg.CloseKey();
    EXPECT_EQ(HomePageUrl(TzoHomePage::FAQ), "https://intra.example/db2/faq");
    // OpenHomePage returns false for a file: address taken from the settings.
    EXPECT_FALSE(OpenHomePage(TzoHomePage::Tech));
    main.reset();
    TfrmMain &again = Create();
    EXPECT_TRUE(again.Action("actHelpHomePageFAQ")->isVisible());
}

// The first window changes its position, size, work space dock, size and style, and the visibility
// of the task bar and one tool bar, then closes. ReadMainLayout must then find those values, and a
// new window must come up with the same layout.
TEST_F(MainWindow, LayoutSurvivesARestart)
{
    {
        TfrmMain &w = Create();
        w.show();
        w.move(30, 40);
        w.resize(900, 650);
        w.SetWorkSpaceAlign(TzoDock::Left);
        w.SetWorkSpaceSize(180);
        w.WorkSpaceList()->SetStyle(3);
        w.Action("mnuViewTaskBar")->trigger();       // hides the task bar
        w.Action("mnuToolBarAdmin")->trigger();      // hides 管理
        ASSERT_TRUE(w.ToolBar("pnlAdmin")->isHidden());
        // The layout is read back only after the window has closed and been destroyed.
        ASSERT_TRUE(w.close());
        main.reset();
    }
    const TzoMainLayout stored = ReadMainLayout(Registry());
    EXPECT_EQ(stored.windowState, 0);
    EXPECT_EQ(stored.geometry.size(), QSize(900, 650));
    EXPECT_EQ(stored.workSpaceAlign, TzoDock::Left);
    EXPECT_EQ(stored.workSpaceSize, 180);
    EXPECT_EQ(stored.workSpaceStyle, 3);
    EXPECT_FALSE(stored.taskBar);
    EXPECT_TRUE(stored.statusBar);
    ASSERT_EQ(stored.toolBars.size(), 5);
    // Every bar is stored with a rectangle whether shown or hidden; only pnlAdmin is stored as
    // hidden.
    for (const auto &t : stored.toolBars) {
        EXPECT_EQ(t.visible, t.name != "pnlAdmin") << t.name.toStdString();
        EXPECT_TRUE(t.hasRect);
    }

    TfrmMain &w = Create();
    // As stored, within what the screen offers.
    EXPECT_EQ(w.size(), QSize(900, 650).boundedTo(AvailableScreenArea(&w).size()));
    EXPECT_EQ(w.WorkSpaceAlign(), TzoDock::Left);
    EXPECT_EQ(w.WorkSpaceList()->Style(), 3);
    EXPECT_TRUE(w.TaskBar()->isHidden());
    EXPECT_TRUE(w.ToolBar("pnlAdmin")->isHidden());
    EXPECT_FALSE(w.ToolBar("pnlDB")->isHidden());
}

// With the settings file unwritable, SaveOnClose returns the names of the parts that failed and
// still writes the SQL log index to the work folder.
TEST_F(MainWindow, OneFailedSaveDoesNotLoseTheOthers)
{
    Option.TempDir = dir.filePath("work") + "/";
    TfrmMain &w = Create();
    Option.TempDir = dir.filePath("work") + "/"; // LoadOptions gave the default
    SQLLogIndex() = QStringList({"SQLLOG1.SQL", "SQLLOG2.SQL"});
    // The settings file cannot be written: its folder is a plain file.
    QFile blocker(dir.filePath("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SetRegistryFile(dir.filePath("blocked/zeph.ini"));
    const QStringList failed = w.SaveOnClose();
    EXPECT_TRUE(failed.contains("GUI\\MAIN"));
    EXPECT_FALSE(failed.contains("SQLLOG.IDX"));
    SQLLogIndex().clear();
    // Reading the index back from the work folder shows it was written even though the settings
    // save failed.
    LoadSQLLogIndex(dir.filePath("work"));
    EXPECT_EQ(SQLLogIndex(), QStringList({"SQLLOG1.SQL", "SQLLOG2.SQL"}));
    // Pointed back to the writable file before TearDown and the window's destruction.
    SetRegistryFile(dir.filePath("zeph.ini"));
}

// With a total above zero, the progress text is "done / total". Otherwise it is "done件処理中...",
// except 0 with no total, which shows only the ESC hint. The hint is always appended.
TEST_F(MainWindow, StatusPanelsShowCountsAndProgress)
{
    struct Case {
        int done, total;
        const char *text;
    } progress[] = {{0, 0, " [ESC]キーを押すと処理を中断"},
                    {5, 0, "5件処理中... [ESC]キーを押すと処理を中断"},
                    {5, -1, "5件処理中... [ESC]キーを押すと処理を中断"},
                    {3, 10, "3 / 10 [ESC]キーを押すと処理を中断"}};
    TfrmMain &w = Create();
    for (const auto &c : progress) {
        w.ShowProgress(c.done, c.total);
        EXPECT_EQ(w.StatusText(2), QString::fromUtf8(c.text));
    }
    FakeContext *a = Logon("DB2INST1", "SAMPLE");
    // Object counts come from the current list window; a non-zero selection switches to the "m of
    // n selected" text.
    a->items = 12;
    w.ShowObjectCount();
    EXPECT_EQ(w.StatusText(2), "12個のオブジェクトがあります。");
    a->selected = 3;
    w.ShowObjectCount();
    EXPECT_EQ(w.StatusText(2), "12個中 3個のオブジェクトを選択中。");
    // Hints never replace the panels.
    QStatusTipEvent tip("ヒント");
    QCoreApplication::sendEvent(&w, &tip);
    EXPECT_EQ(w.StatusText(2), "12個中 3個のオブジェクトを選択中。");
    // Panel 0 keeps a fixed width of 100.
    EXPECT_EQ(w.StatusPanels()->Panel(0)->width(), 100);
}

TEST_F(MainWindow, ReloadAndViewMenu)
{
    TfrmMain &w = Create();
    auto *view = w.findChild<QMenu *>("mnuView");
    // Emitting aboutToShow by hand runs the menu's update as if the user had opened it; with no
    // window, refresh is disabled.
    QMetaObject::invokeMethod(view, "aboutToShow");
    EXPECT_FALSE(w.Action("mnuViewRefresh")->isEnabled());
    FakeContext *a = Logon("DB2INST1", "SAMPLE");
    auto *child = new FakeChild(a);
    w.AddChildWindow(child);
    // F5 works before the view menu was ever opened.
    ASSERT_TRUE(w.Action("mnuViewRefresh")->isEnabled());
    w.Action("mnuViewRefresh")->trigger();
    // Refresh reloads only the active child, not the connection window behind it.
    EXPECT_EQ(child->reloads, 1);
    EXPECT_EQ(a->reloads, 0);
    w.Action("mnuViewList")->trigger();
    EXPECT_FALSE(a->reportStyle);
    w.Action("mnuViewReport")->trigger();
    EXPECT_TRUE(a->reportStyle);
    // The new-object button reaches the current connection window, which records the number it was
    // given.
    w.Action("btnNewTrigger")->trigger();
    EXPECT_EQ(a->calls.last(), "NEW 57");
}

// Each case builds a window from a parsed command line and checks what the logon hook receives, as
// database|user|auto|password. The hook shows an empty database as "SAMPLE" and an empty user as
// "(dialog)", so the case with no arguments still records one call.
TEST_F(MainWindow, CommandLineStartsTheLogon)
{
    struct Case {
        QStringList args;
        const char *expected; // database|user|auto|password, "" = no call
    } cases[] = {
        {{"/U=db2inst1/secret@SAMPLE"}, "SAMPLE|db2inst1|1|secret"},
        {{"/u=db2inst1@SAMPLE"}, "SAMPLE|db2inst1|0|"},
        {{"/U=db2inst1@SAMPLE", "/PWENV=TALVANE_TEST_PW"}, "SAMPLE|db2inst1|1|from-env"},
        {{}, "SAMPLE|(dialog)|0|"},
    };
    // The variable is set only for this test and removed at its end.
    qputenv("TALVANE_TEST_PW", "from-env");
    for (const auto &c : cases) {
        QStringList calls;
        SetLogonDialog([&calls](const QString &db, const QString &user, bool autoConnect, const QString &pw) {
            calls << QString("%1|%2|%3|%4").arg(db.isEmpty() ? "SAMPLE" : db, user.isEmpty() ? "(dialog)" : user)
                         .arg(autoConnect ? 1 : 0)
                         .arg(pw);
            return false;
        });
        TzoCommandLine line = ParseCommandLine(c.args);
        // The lookup reads the process environment, so the /PWENV case gets "from-env".
        ResolvePassword(line, [](const QString &name) { return qEnvironmentVariable(qPrintable(name)); });
        SetStartupCommandLine(line);
        TfrmMain &w = Create();
        w.show();
        // The logon starts after show, from the event loop, so QTRY_COMPARE waits until the hook
        // has been called once.
        QTRY_COMPARE(calls.size(), 1);
        EXPECT_EQ(calls.first(), c.expected) << c.args.join(' ').toStdString();
        main.reset();
    }
    qunsetenv("TALVANE_TEST_PW");
}

TEST_F(MainWindow, ParsesTheCommandLine)
{
    // Option letters are matched in either case. The first "/" before "@" starts the password, so
    // "User/Pa/ss" gives "Pa/ss". A trailing "/" gives an empty password that still counts as
    // given. A non-numeric /V leaves version 0, and unknown options and bare words are ignored.
    struct Case {
        QStringList args;
        bool hasUser;
        const char *user, *password, *database;
        bool hasPassword, autoConnect;
        int version;
    } cases[] = {
        {{"/U=db2inst1/pass@SAMPLE"}, true, "db2inst1", "pass", "SAMPLE", true, true, 0},
        {{"/u=User/Pa/ss@Db"}, true, "User", "Pa/ss", "Db", true, true, 0},
        {{"/U=db2inst1@SAMPLE"}, true, "db2inst1", "", "SAMPLE", false, false, 0},
        {{"/U=db2inst1/pass"}, true, "db2inst1", "pass", "", true, true, 0},
        {{"/U=db2inst1"}, true, "db2inst1", "", "", false, false, 0},
        {{"/U=a/@DB"}, true, "a", "", "DB", true, true, 0},
        // A connection string may hold "/": only a "/" before the "@" starts a password.
        {{"/U=u@Driver=/usr/lib/x/psqlodbcw.so;Server=h"}, true, "u", "", "Driver=/usr/lib/x/psqlodbcw.so;Server=h",
         false, false, 0},
        {{"/U=u/p@Driver=/a/b.so"}, true, "u", "p", "Driver=/a/b.so", true, true, 0},
        // With /PWENV no password is read from /U.
        {{"/U=u/p@DB", "/PWENV=TVT_UNSET"}, true, "u/p", "", "DB", false, false, 0},
        {{"/PWENV=TVT_UNSET", "/U=u@Driver=/x.so"}, true, "u", "", "Driver=/x.so", false, false, 0},
        {{"/V=970441"}, false, "", "", "", false, false, 970441},
        {{"/v=abc"}, false, "", "", "", false, false, 0},
        {{"other", "/X=1"}, false, "", "", "", false, false, 0},
    };
    // AutoConnect is true exactly when a password was given, including the empty one of
    // "/U=a/@DB".
    for (const auto &c : cases) {
        const TzoCommandLine l = ParseCommandLine(c.args);
        const std::string label = c.args.join(' ').toStdString();
        EXPECT_EQ(l.hasUser, c.hasUser) << label;
        EXPECT_EQ(l.user, c.user) << label;
        EXPECT_EQ(l.password, c.password) << label;
        EXPECT_EQ(l.database, c.database) << label;
        EXPECT_EQ(l.hasPassword, c.hasPassword) << label;
        EXPECT_EQ(AutoConnect(l), c.autoConnect) << label;
        EXPECT_EQ(l.version, c.version) << label;
    }
    // SetStartupCommandLine copies the /V version into the global CommandLineServerVersion, and an
    // empty command line resets it to 0.
    SetStartupCommandLine(ParseCommandLine({"/V=90001"}));
    EXPECT_EQ(CommandLineServerVersion, 90001);
    SetStartupCommandLine(TzoCommandLine());
    EXPECT_EQ(CommandLineServerVersion, 0);
    EXPECT_TRUE(ParseCommandLine({"--help"}).help);
    EXPECT_TRUE(CommandLineHelp().contains("/PWENV="));

    // The password leaves the process's own argument memory.
    char prog[] = "talvane", logon[] = "/U=db2inst1/secret@SAMPLE", other[] = "/V=1";
    char *argv[] = {prog, logon, other};
    EXPECT_EQ(MaskPasswordArguments(3, argv), 1);
    EXPECT_STREQ(logon, "/U=db2inst1/******@SAMPLE");
    EXPECT_STREQ(other, "/V=1");
    // Nothing is masked when there is no "/" before "@", even if the connection string holds
    // "Pwd=", or when /PWENV is present, which matches the parser.
    char driver[] = "/U=u@Driver=/usr/lib/x.so;Pwd=", withEnv[] = "/U=u/p@DB", env[] = "/PWENV=X";
    char *argv2[] = {prog, driver};
    EXPECT_EQ(MaskPasswordArguments(2, argv2), 0);
    EXPECT_STREQ(driver, "/U=u@Driver=/usr/lib/x.so;Pwd=");
    char *argv3[] = {prog, withEnv, env};
    EXPECT_EQ(MaskPasswordArguments(3, argv3), 0);
    EXPECT_STREQ(withEnv, "/U=u/p@DB");
}
} // namespace
