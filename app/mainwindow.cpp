/*
 * Builds and runs the main window: a multiple-document area and a workspace list share a splitter,
 * with a task bar, a status bar, tool bars and menus around them. All of these are driven by named
 * QActions kept in m_actions. Construction order matters: actions come first because tool bars,
 * menus and connections fetch them by name; stored options, shortcuts, layout and the user command
 * and report menus follow. Child windows enter through AddChildWindow, and object list windows
 * among them also become entries of the database selector. The selector's current entry decides
 * which actions are enabled and which window the database commands act on. Closing asks every
 * child first, then saves layout, options and the SQL log index.
 */
#include "app/mainwindow.h"
#include "controls/windowsize.h"
#include "app/core/actionhandlers.h"
#include "app/core/commandline.h"
#include "app/core/folders.h"
#include "app/core/options.h"
#include "app/core/optionstore.h"
#include "app/core/registry.h"
#include "app/core/windowarrange.h"
#include "app/helpwindows.h"
#include "app/shortcuts.h"
#include "app/usermenus.h"
#include "app/workspacelist.h"
#include "controls/childwindow.h"
#include "controls/commandwidgets.h"
#include "controls/contextwindow.h"
#include "controls/editorcommands.h"
#include "controls/guard.h"
#include "controls/images.h"
#include "controls/messagebox.h"
#include "controls/statusbar.h"
#include "controls/taskbar.h"
#include "sql/sqlhistory.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

namespace {
// Set by the constructor and read through MainWindow(); the destructor clears it only while it
// still points at that window.
TfrmMain *TheMainWindow = nullptr;

// The bars' colour ($FFD8B0 as a BGR colour number).
const char BarColor[] = "#B0D8FF";

// Handlers of the window-opening actions that change what the main window shows.
bool RebuildsUserCommands(const QString &name) { return name == QLatin1String("actToolCommandSetup"); }
// RunHandler asks these after a handler ran, to decide whether the user command or report menu
// must be rebuilt from the data folder.
bool RebuildsReports(const QString &name) { return name == QLatin1String("actToolReportSetup"); }
} // namespace

TfrmMain *MainWindow() { return TheMainWindow; }

TfrmMain::TfrmMain(QWidget *parent) : QMainWindow(parent)
{
    // Registered before anything else, so code run from the construction steps below can already
    // reach this window.
    TheMainWindow = this;
    SetAppShell(this);
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(AppTitle());
    setWindowIcon(MainImage(0));
    setIconSize(QSize(20, 20));
    resize(1024, 720);

    // Actions must exist before CreateToolBars, CreateMenus and ConnectActions, which fetch them
    // by name through Action. Many of those calls dereference the result unchecked, so a missing
    // name would crash here.
    CreateActions();
    CreateCentral();
    CreateToolBars();
    CreateMenus();
    ConnectActions();

    LoadOptions();
    // Spreadsheets are written by the program's own .xlsx engine.
    Option.ExcelExt = QStringLiteral(".XLSX");
    m_excelFilter = QStringLiteral("Excelファイル(*.xlsx)|*.xlsx");
    // Shortcut clashes found here are only collected; Startup shows them once the window is up.
    // BuildUserCommandMenu below calls ApplyShortcuts again so the user commands' keys join the
    // claims.
    ApplyShortcuts();
    LoadSQLLogIndex(WorkDir());
    // Needs the tool bars and the workspace list built, since restoreState and ToolBar look them
    // up by object name.
    ApplyLayout(ReadMainLayout(Registry()));
    BuildUserCommandMenu();
    BuildReportMenu();
    // The selector is still empty here, so every database action starts disabled.
    UpdateDatabaseActions();
    connect(qApp, &QApplication::focusChanged, this, Guarded([this](QWidget *, QWidget *now) {
        // m_lastEditor keeps the last editor inside this window; focus moving to another window or
        // a non-editor widget leaves it unchanged.
        if (now && now->window() == this && EditorCommandsOf(now))
            m_lastEditor = now;
        UpdateEditActions();
    }));
}

TfrmMain::~TfrmMain()
{
    // Focus changes while the window is torn down must not reach the
    // actions, which may already be gone.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    // Children go first, while the selector and task bar still exist.
    m_cmbDBName->blockSignals(true);
    // Deleting the frames explicitly runs each child's teardown while this window's members are
    // still intact.
    qDeleteAll(m_mdi->subWindowList());
    if (TheMainWindow == this) {
        TheMainWindow = nullptr;
        SetAppShell(nullptr);
    }
}

QAction *TfrmMain::MakeAction(const QString &name, const QString &caption, const QString &hint, int image)
{
    // An empty hint makes the tool tip the plain caption.
    QAction *a = ::MakeAction(this, name, caption, image, hint.isEmpty() ? PlainCaption(caption) : hint);
    // Hints belong in tool tips only: the status bar keeps its panels.
    a->setStatusTip(QString());
    // A repeated name replaces the earlier entry in m_actions, and Action then returns only the
    // newer one.
    m_actions.insert(name, a);
    addAction(a); // shortcuts work while any part of the window has the focus
    return a;
}

void TfrmMain::CreateActions()
{
    // Actions are made in table order. The new-object buttons use their hint as both caption and
    // tool tip.
    for (const auto &info : MainActionTable())
        MakeAction(QLatin1String(info.name), QString::fromUtf8(info.caption), ActionHint(info), info.image);
    for (const auto &b : NewObjectButtons())
        MakeAction(QLatin1String(b.name), QString::fromUtf8(b.hint), QString::fromUtf8(b.hint), b.kind);
    Action("actEditSelectMode")->setCheckable(true);

    // The view menu's own items are not in the action table, so only mnuViewRefresh takes part in
    // shortcut claims, through RefreshOwner.
    MakeAction("mnuViewList", QStringLiteral("一覧(&L)"))->setCheckable(true);
    MakeAction("mnuViewReport", QStringLiteral("詳細(&D)"))->setCheckable(true);
    MakeAction("mnuViewRefresh", RefreshCaption);
    MakeAction("mnuViewWorkSpace", QStringLiteral("ワークスペース"))->setCheckable(true);
    MakeAction("mnuViewTaskBar", QStringLiteral("タスクバー"))->setCheckable(true);
    MakeAction("mnuViewStatusBar", QStringLiteral("ステータスバー"))->setCheckable(true);
}

void TfrmMain::CreateCentral()
{
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_splWorkSpace = new QSplitter(Qt::Vertical, central);
    m_splWorkSpace->setObjectName(QStringLiteral("splWorkSpace"));
    // Neither the document area nor the workspace list can be dragged to zero size.
    m_splWorkSpace->setChildrenCollapsible(false);
    m_mdi = new QMdiArea(m_splWorkSpace);
    m_mdi->setObjectName(QStringLiteral("mdiMain"));
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_workSpace = new TzoWorkSpaceList(m_splWorkSpace);
    // The list reads the selector's windows when it needs them, instead of keeping its own copy.
    m_workSpace->Contexts = [this] { return ContextWindows(); };
    m_splWorkSpace->addWidget(m_mdi);
    m_splWorkSpace->addWidget(m_workSpace);
    m_splWorkSpace->setStretchFactor(0, 1);
    m_splWorkSpace->setStretchFactor(1, 0);
    layout->addWidget(m_splWorkSpace, 1);
    m_task = new TzoTaskBar(central);
    m_task->setStyleSheet(QStringLiteral("QScrollArea, QToolBar { background: %1; border: none; }").arg(BarColor));
    layout->addWidget(m_task);
    setCentralWidget(central);
    m_status = new TzoStatusBar(this);
    setStatusBar(m_status);

    connect(m_mdi, &QMdiArea::subWindowActivated, this, Guarded(this, &TfrmMain::ChildActivated));
    connect(m_task, &TzoTaskBar::windowClicked, this, Guarded([this](QWidget *w) {
        if (auto *child = qobject_cast<TzoChildWindow *>(w))
            ShowChildWindow(child);
    }));
    // The task bar's close request goes through actWindowClose, so it closes the active frame just
    // like the menu item.
    connect(m_task, &TzoTaskBar::closeActiveRequested, this, Guarded([this] { Action("actWindowClose")->trigger(); }));
    connect(m_workSpace, &TzoWorkSpaceList::dockRequested, this, Guarded([this](int align) {
        // The list is refreshed only when there are child windows to show.
        SetWorkSpaceAlign(TzoDock(align));
        if (!ChildWindows().isEmpty())
            RefreshWorkSpaceList();
    }));
}

void TfrmMain::CreateToolBars()
{
    auto bar = [this](const char *name, const QString &title) {
        auto *t = new QToolBar(title, this);
        t->setObjectName(QLatin1String(name));
        t->setMovable(true);
        t->setFloatable(true);
        t->setStyleSheet(QStringLiteral("QToolBar { background: %1; }").arg(BarColor));
        addToolBar(Qt::TopToolBarArea, t);
        m_toolBars.insert(QLatin1String(name), t);
        return t;
    };
    QToolBar *db = bar("pnlDB", QStringLiteral("データベース"));
    db->addAction(Action("actDBLogon"));
    db->addAction(Action("actDBLogoff"));
    m_cmbDBName = new QComboBox(db);
    m_cmbDBName->setObjectName(QStringLiteral("cmbDBName"));
    m_cmbDBName->setToolTip(QStringLiteral("現行データベース"));
    m_cmbDBName->setMinimumContentsLength(22);
    m_cmbDBName->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    db->addWidget(m_cmbDBName);
    db->addAction(Action("actDBCommit"));
    db->addAction(Action("actDBRollback"));
    // Code that sets the index itself blocks this signal and calls UpdateDatabaseActions on its
    // own, so the update runs once.
    connect(m_cmbDBName, &QComboBox::currentIndexChanged, this, Guarded([this] { UpdateDatabaseActions(); }));

    QToolBar *edit = bar("pnlEdit", QStringLiteral("編集"));
    for (const char *name : {"actEditUndo", "actEditCut", "actEditCopy", "actEditPaste"})
        edit->addAction(Action(name));

    QToolBar *newObj = bar("pnlNewObj", QStringLiteral("新規オブジェクト"));
    for (const auto &b : NewObjectButtons()) {
        newObj->addAction(Action(b.name));
        // Gives each tool button the button's name, so it can be found by that name.
        if (QWidget *button = newObj->widgetForAction(Action(b.name)))
            button->setObjectName(QLatin1String(b.name));
    }

    // Starts a second row of tool bars for the tool and administration bars.
    addToolBarBreak(Qt::TopToolBarArea);
    QToolBar *tool = bar("pnlTool", QStringLiteral("ツール"));
    for (const char *name : {"actViewSQL", "actViewScript", "actViewField", "actViewSQLCatch", "actViewSQLCRUD"})
        tool->addAction(Action(name));

    QToolBar *admin = bar("pnlAdmin", QStringLiteral("管理"));
    for (const char *name : {"actAdminUser", "actAdminStorage", "actAdminSession", "actAdminLock", "actAdminDatabase"})
        admin->addAction(Action(name));
}

void TfrmMain::CreateMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("mnuMain"));
    auto menu = [](QMenu *parent, const char *name, const QString &title) {
        QMenu *m = parent->addMenu(title);
        m->setObjectName(QLatin1String(name));
        return m;
    };
    auto top = [bar](const char *name, const QString &title) {
        QMenu *m = bar->addMenu(title);
        m->setObjectName(QLatin1String(name));
        return m;
    };
    // A null name adds a separator, so menus can be written as one list.
    auto add = [this](QMenu *m, std::initializer_list<const char *> names) {
        for (const char *n : names)
            if (n)
                m->addAction(Action(n));
            else
                m->addSeparator();
    };

    QMenu *file = top("mnuFile", QStringLiteral("ファイル(&F)"));
    add(file, {"actDBCommit", "actDBRollback", "actDBLogon", "actDBLogoff", nullptr, "actFileExit"});

    QMenu *edit = top("mnuEdit", QStringLiteral("編集(&E)"));
    add(edit, {"actEditUndo", "actEditRedo", nullptr, "actEditCut", "actEditCopy", "actEditPaste", "actEditDelete",
               "actEditSelectAll", "actEditSelectMode", nullptr, "actEditFind", "actEditFindNext", "actEditFindPrev",
               "actEditReplace", "actEditJump", nullptr, "actEditFormat", "actEditComment", nullptr,
               "actEditUpperCase", "actEditLowerCase", nullptr, "actEditIndentF", "actEditIndentR", nullptr,
               "actEditMacroSave", "actEditMacroExec", nullptr, "actEditOpen"});

    m_mnuView = top("mnuView", QStringLiteral("表示(&V)"));
    add(m_mnuView, {"actViewSQL", "actViewScript", "actViewField", "actViewTemplate", "actViewSQLCatch",
                    "actViewSQLCRUD", nullptr});
    m_mnuToolBars = menu(m_mnuView, "mnuToolBar", QStringLiteral("ツールバー"));
    const struct {
        // Each item name is "mnuToolBar" plus the bar's suffix after "pnl"; UpdateViewMenu relies
        // on that pattern to find the bar.
        const char *name, *caption, *bar;
    } barItems[] = {{"mnuToolBarDB", "標準", "pnlDB"},
                    {"mnuToolBarEdit", "編集", "pnlEdit"},
                    {"mnuToolBarTool", "ツール", "pnlTool"},
                    {"mnuToolBarAdmin", "管理", "pnlAdmin"},
                    {"mnuToolBarNewObj", "新規作成", "pnlNewObj"}};
    for (const auto &item : barItems) {
        QAction *a = MakeAction(QLatin1String(item.name), QString::fromUtf8(item.caption));
        a->setCheckable(true);
        QToolBar *t = ToolBar(QLatin1String(item.bar));
        // The checked state becomes the bar's visibility.
        connect(a, &QAction::triggered, t, &QToolBar::setVisible);
        // Keeps the check mark in step when a bar is hidden some other way, for example through
        // the tool bar pop-up.
        connect(t, &QToolBar::visibilityChanged, a, Guarded([a, t] { a->setChecked(!t->isHidden()); }));
        m_mnuToolBars->addAction(a);
    }
    connect(m_mnuToolBars, &QMenu::aboutToShow, this, Guarded(this, &TfrmMain::UpdateViewMenu));
    add(m_mnuView, {"mnuViewWorkSpace", "mnuViewTaskBar", "mnuViewStatusBar", nullptr, "mnuViewList",
                    "mnuViewReport", nullptr, "mnuViewRefresh"});
    connect(m_mnuView, &QMenu::aboutToShow, this, Guarded(this, &TfrmMain::UpdateViewMenu));

    QMenu *admin = top("mnuAdmin", QStringLiteral("管理(&A)"));
    add(admin, {"actAdminUser", "actAdminStorage", "actAdminSession", "actAdminLock", "actAdminDatabase", nullptr,
                "actAdminBackup", "actAdminRestore"});

    m_mnuTool = top("mnuTool", QStringLiteral("ツール(&T)"));
    m_mnuUserCommand = menu(m_mnuTool, "mnuCommandMenu", QStringLiteral("ユーザー定義コマンド"));
    // The separator marks the end of the user command items. BuildUserCommandMenu inserts before
    // it and removes only what comes before it, so the setup item stays last.
    m_userCommandSeparator = m_mnuUserCommand->addSeparator();
    m_userCommandSeparator->setObjectName(QStringLiteral("mnuTB1"));
    m_mnuUserCommand->addAction(Action("actToolCommandSetup"));
    m_mnuReport = menu(m_mnuTool, "mnuReportMenu", QStringLiteral("レポート出力"));
    m_reportSeparator = m_mnuReport->addSeparator();
    m_reportSeparator->setObjectName(QStringLiteral("mnuTB2"));
    m_mnuReport->addAction(Action("actToolReportSetup"));
    // Report items depend on the selection, so they are re-evaluated whenever either menu opens.
    connect(m_mnuReport, &QMenu::aboutToShow, this, Guarded(this, &TfrmMain::UpdateReportItems));
    connect(m_mnuTool, &QMenu::aboutToShow, this, Guarded(this, &TfrmMain::UpdateReportItems));
    add(m_mnuTool, {"actViewComp", "actToolIndexAdviser", nullptr, "actToolOption", "actToolEditorOption",
                    "actToolScriptOption"});

    m_mnuWindow = top("mnuWindow", QStringLiteral("ウィンドウ(&W)"));
    add(m_mnuWindow, {"actWindowCascade", "actWindowTileH", "actWindowTileV", "actWindowArrange",
                      "actWindowMinimizeAll", "actWindowClose", nullptr});
    connect(m_mnuWindow, &QMenu::aboutToShow, this, Guarded(this, &TfrmMain::UpdateWindowMenu));

    QMenu *help = top("mnuHelp", QStringLiteral("ヘルプ(&H)"));
    add(help, {"actHelp"});
    m_mnuHomePage = menu(help, "mnuHomePage", QStringLiteral("ホームページを開く"));
    add(m_mnuHomePage, {"actHelpHomePageTop", "actHelpHomePageTech", "actHelpHomePageFAQ"});
    add(help, {nullptr, "actHelpAbout", "actHelpSupport"});
    // Pages without an address are left out (the settings may give them one).
    const auto showHomePages = [this] {
        bool any = false;
        for (const auto &[name, page] : {std::pair{"actHelpHomePageTop", TzoHomePage::Top},
                                         std::pair{"actHelpHomePageTech", TzoHomePage::Tech},
                                         std::pair{"actHelpHomePageFAQ", TzoHomePage::FAQ}}) {
            const bool has = !HomePageUrl(page).isEmpty();
            Action(QLatin1String(name))->setVisible(has);
            any = any || has;
        }
        m_mnuHomePage->menuAction()->setVisible(any);
    };
    // Run once now so the hidden state is right from the start, and again each time the help menu
    // opens.
    showHomePages();
    connect(help, &QMenu::aboutToShow, this, Guarded(showHomePages));

    // The editor pop-up shares the edit menu's actions, so enabling and shortcuts apply to both.
    m_popEditor = new QMenu(this);
    m_popEditor->setObjectName(QStringLiteral("popEditor"));
    add(m_popEditor, {"actEditUndo", "actEditRedo", nullptr, "actEditCut", "actEditCopy", "actEditPaste",
                      "actEditDelete", "actEditSelectAll", "actEditSelectMode", nullptr, "actEditFind",
                      "actEditFindNext", "actEditFindPrev", "actEditReplace", "actEditJump", nullptr, "actEditFormat",
                      "actEditComment", nullptr, "actEditUpperCase", "actEditLowerCase", nullptr, "actEditIndentF",
                      "actEditIndentR", nullptr, "actEditMacroSave", "actEditMacroExec", nullptr, "actEditOpen",
                      "actViewField", "actViewTemplate"});
    connect(m_popEditor, &QMenu::aboutToShow, this, Guarded(this, &TfrmMain::UpdateEditActions));
    connect(edit, &QMenu::aboutToShow, this, Guarded(this, &TfrmMain::UpdateEditActions));
}

void TfrmMain::ConnectActions()
{
    // Every connection goes through this helper, so a slot reacts to the action's triggered signal
    // wherever the action is placed.
    auto on = [this](const char *name, auto slot) { connect(Action(name), &QAction::triggered, this, slot); };
    on("actDBCommit", [this] { CommitOrRollback(true); });
    on("actDBRollback", [this] { CommitOrRollback(false); });
    on("actDBLogon", [] { ShowLogonDialog(); });
    on("actDBLogoff", [this] { Logoff(); });
    on("actFileExit", [this] { close(); });
    for (const auto &b : NewObjectButtons()) {
        // The kind is copied out so the lambda does not hold a reference into the loop.
        const int kind = b.kind;
        on(b.name, [this, kind] { RunNewObject(kind); });
    }
    // Windows provided by other parts of the program.
    for (const char *name :
         {"actViewSQL", "actViewScript", "actViewField", "actViewTemplate", "actViewComp", "actViewSQLCatch",
          "actViewSQLCRUD", "actToolIndexAdviser", "actAdminUser", "actAdminStorage", "actAdminSession",
          "actAdminLock", "actAdminDatabase", "actAdminBackup", "actAdminRestore", "actToolCommandSetup",
          "actToolReportSetup", "actToolOption", "actToolEditorOption", "actToolScriptOption", "actHelp"}) {
        const QString n = QLatin1String(name);
        // These actions all go through RunHandler, which looks up the handler by the action's name
        // each time it is triggered.
        on(name, [this, n] { RunHandler(n); });
    }
    on("actWindowCascade", [this] { m_mdi->cascadeSubWindows(); });
    on("actWindowTileH", [this] { Tile(true); });
    on("actWindowTileV", [this] { Tile(false); });
    on("actWindowArrange", [this] { ArrangeIcons(); });
    on("actWindowMinimizeAll", [this] {
        for (QMdiSubWindow *sub : m_mdi->subWindowList())
            sub->showMinimized();
    });
    on("actWindowClose", [this] {
        if (QMdiSubWindow *sub = m_mdi->currentSubWindow())
            sub->close();
    });
    on("actHelpHomePageTop", [] { OpenHomePage(TzoHomePage::Top); });
    on("actHelpHomePageTech", [] { OpenHomePage(TzoHomePage::Tech); });
    on("actHelpHomePageFAQ", [] { OpenHomePage(TzoHomePage::FAQ); });
    on("actHelpAbout", [this] {
        TfrmAbout about(this);
        about.exec();
    });
    on("actHelpSupport", [this] {
        TfrmSupport support(this);
        support.exec();
    });

    on("mnuViewList", [this] { SetListReportStyle(false); });
    on("mnuViewReport", [this] { SetListReportStyle(true); });
    on("mnuViewRefresh", [this] {
        if (TzoChildWindow *child = ActiveChildWindow())
            child->Reload();
    });
    // Checkable actions pass their new checked state, so showing and hiding follow the check mark.
    on("mnuViewWorkSpace", [this](bool on) {
        m_workSpace->setVisible(on);
        if (on)
            RefreshWorkSpaceList();
    });
    on("mnuViewTaskBar", [this](bool on) { m_task->setVisible(on); });
    on("mnuViewStatusBar", [this](bool on) { m_status->setVisible(on); });
    // Connected after the slots above, so the check marks are reread once visibility has changed.
    for (const char *name : {"mnuViewWorkSpace", "mnuViewTaskBar", "mnuViewStatusBar"})
        connect(Action(name), &QAction::triggered, this, Guarded(this, &TfrmMain::UpdateViewMenu));

    ConnectEditActions();
}

// Returns null for an unknown name.
QAction *TfrmMain::Action(const QString &name) const { return m_actions.value(name); }

QToolBar *TfrmMain::ToolBar(const QString &name) const { return m_toolBars.value(name); }

void TfrmMain::RunHandler(const QString &name)
{
    // An action without a registered handler does nothing when triggered; UpdateDatabaseActions
    // also keeps such actions disabled.
    const TzoActionHandler *handler = FindActionHandler(name);
    if (!handler)
        return;
    TzoContextWindow *context = CurrentListWindow();
    // Database-bound windows need a selected object list; other handlers run with a null context
    // when none is selected.
    if (NeedsCurrentDatabase(name) && !context)
        return;
    // A handler's exception is reported, and the menu rebuilding below still runs.
    try {
        (*handler)(context);
    } catch (const std::exception &e) {
        ShowUnhandledError(e);
    }
    // Snapshot taken before anything can call ApplyShortcuts. If the list was [A] and becomes [A,
    // B], only B is shown.
    const QStringList before = m_shortcutWarnings;
    // BuildUserCommandMenu itself calls ApplyShortcuts, so new user command keys are checked for
    // clashes too.
    if (RebuildsUserCommands(name))
        BuildUserCommandMenu();
    if (RebuildsReports(name))
        BuildReportMenu();
    if (name == QLatin1String("actToolOption"))
        ApplyShortcuts(); // the dialog may have changed them
    // A clash the user just made is told at once.
    for (const QString &warning : m_shortcutWarnings)
        if (!before.contains(warning))
            ShowMessageBox(warning, MB::IconWarning);
}

// --- Child windows ---

void TfrmMain::AddChildWindow(TzoChildWindow *window)
{
    // The size the window gave itself (its stored one), not the frame's default.
    const QSize wanted = window->testAttribute(Qt::WA_Resized) ? window->size() : QSize();
    // The frame takes ownership of the child, and WA_DeleteOnClose makes closing the frame delete
    // both. The event filter lets eventFilter intercept an object list's close.
    QMdiSubWindow *sub = m_mdi->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(window->windowIcon());
    window->installEventFilter(this);
    if (window->HasTaskButton()) {
        // The task button shows the task caption when there is one, else the title; the title is
        // always its hint.
        const QString caption = window->TaskCaption().isEmpty() ? window->windowTitle() : window->TaskCaption();
        m_task->AddButton(window, MainImage(window->Kind()), caption, window->windowTitle());
    }
    connect(window, &TzoChildWindow::taskCaptionChanged, this,
            Guarded([this, window](const QString &caption) { m_task->SetTitle(window, caption); }));
    connect(window, &QWidget::windowTitleChanged, this, Guarded([this, window](const QString &title) {
        m_task->SetHint(window, title);
        // The button follows title changes only while no task caption overrides it.
        if (window->TaskCaption().isEmpty())
            m_task->SetTitle(window, title);
    }));
    connect(window, &TzoChildWindow::kindChanged, this, Guarded([this, window, sub](int kind) {
        m_task->SetIcon(window, MainImage(kind));
        sub->setWindowIcon(MainImage(kind));
    }));
    connect(window, &TzoChildWindow::closing, this, Guarded(this, &TfrmMain::ChildClosing));
    connect(window, &TzoChildWindow::statusTextChanged, this, Guarded(this, &TfrmMain::SetStatusText));
    connect(window, &TzoChildWindow::progressChanged, this, Guarded(this, &TfrmMain::ShowProgress));
    connect(window, &TzoChildWindow::objectCountChanged, this, Guarded(this, &TfrmMain::ShowObjectCount));

    if (auto *context = qobject_cast<TzoContextWindow *>(window)) {
        // The entry stores the window itself as data; every later lookup in the selector goes
        // through findData on that pointer.
        m_cmbDBName->addItem(MainImage(1), context->ConnectText(), QVariant::fromValue<QObject *>(context));
        m_cmbDBName->setItemData(m_cmbDBName->count() - 1, context->ConnectToolTip(), Qt::ToolTipRole);
        // Only the entry whose data is the destroyed object is removed; a window already removed
        // by ChildClosing is not found and nothing happens.
        connect(context, &QObject::destroyed, this, Guarded([this](QObject *gone) {
            // A window deleted without closing still leaves the selector.
            const int i = m_cmbDBName->findData(QVariant::fromValue(gone));
            if (i >= 0)
                m_cmbDBName->removeItem(i);
        }));
        // A new list takes the style chosen in the view menu.
        context->SetReportStyle(m_reportStyle);
        window->show();
        sub->show();
        {
            // The new entry becomes current with signals blocked, so UpdateDatabaseActions runs
            // once, explicitly, after the window is shown.
            const QSignalBlocker block(m_cmbDBName);
            m_cmbDBName->setCurrentIndex(m_cmbDBName->count() - 1);
        }
        UpdateDatabaseActions();
        // Every child, including the new list, is told that the set of databases changed, and then
        // the workspace list is rebuilt.
        NotifyDBChange();
        RefreshWorkSpaceList();
    } else {
        window->show();
        sub->show();
    }
    // The difference between frame and child is the frame's border. A wanted 600x400 with a frame
    // 8x30 larger becomes a frame of 608x430.
    if (wanted.isValid() && !sub->isMaximized())
        sub->resize(wanted + (sub->size() - window->size()));
    // Maximizing comes after the resize, so the restored size is still the wanted one.
    if (window->StartsMaximized())
        sub->showMaximized();
    m_mdi->setActiveSubWindow(sub);
    m_task->Press(window);
}

QList<TzoChildWindow *> TfrmMain::ChildWindows() const
{
    QList<TzoChildWindow *> list;
    // Frames whose widget is not a TzoChildWindow are skipped; the order is that of the area's
    // list.
    for (QMdiSubWindow *sub : m_mdi->subWindowList())
        if (auto *child = qobject_cast<TzoChildWindow *>(sub->widget()))
            list.append(child);
    return list;
}

TzoChildWindow *TfrmMain::ActiveChildWindow() const
{
    QMdiSubWindow *sub = m_mdi->currentSubWindow();
    return sub ? qobject_cast<TzoChildWindow *>(sub->widget()) : nullptr;
}

void TfrmMain::ShowChildWindow(TzoChildWindow *window)
{
    for (QMdiSubWindow *sub : m_mdi->subWindowList()) {
        if (sub->widget() != window)
            continue;
        // A minimized window is restored before it is activated. A window that is not in the area
        // is ignored.
        if (sub->isMinimized())
            sub->showNormal();
        m_mdi->setActiveSubWindow(sub);
        sub->raise();
        m_task->Press(window);
        return;
    }
}

TzoChildWindow *TfrmMain::FindChildWindow(const QMetaObject &cls, const QString &caption, bool show)
{
    for (TzoChildWindow *child : ChildWindows()) {
        // The class name must match exactly, so a subclass of cls does not count, and the title
        // must match too. The first match wins.
        if (qstrcmp(child->metaObject()->className(), cls.className()) != 0 || child->windowTitle() != caption)
            continue;
        if (show)
            ShowChildWindow(child);
        return child;
    }
    return nullptr;
}

void TfrmMain::ChildActivated(QMdiSubWindow *sub)
{
    // sub is null when no frame is active, and the task bar is then told to press nothing.
    auto *child = sub ? qobject_cast<TzoChildWindow *>(sub->widget()) : nullptr;
    m_task->Press(child);
    MergeChildMenu(child);
    if (auto *context = qobject_cast<TzoContextWindow *>(child)) {
        const int i = m_cmbDBName->findData(QVariant::fromValue<QObject *>(context));
        // The selector follows the activated list with signals blocked, so UpdateDatabaseActions
        // does not try to activate the window again.
        if (i >= 0 && i != m_cmbDBName->currentIndex()) {
            const QSignalBlocker block(m_cmbDBName);
            m_cmbDBName->setCurrentIndex(i);
            UpdateDatabaseActions();
        }
        // The status text is refreshed only when an object list becomes active.
        ShowObjectCount();
    }
    UpdateEditActions();
    if (child)
        child->Activated();
}

bool TfrmMain::CloseBoundWindows(TzoContextWindow *context)
{
    // The list window itself is skipped, and only its bound windows are closed.
    for (TzoChildWindow *child : ChildWindows()) {
        if (child == context || child->Context() != context)
            continue;
        // A copy of the frame list, because a successful close deletes the frame.
        const QList<QMdiSubWindow *> subs = m_mdi->subWindowList();
        for (QMdiSubWindow *sub : subs)
            if (sub->widget() == child && !sub->close())
                return false;
    }
    return true;
}

void TfrmMain::MergeChildMenu(TzoChildWindow *child)
{
    QMenu *menu = child ? child->MergedMenu() : nullptr;
    // Switching between children that share one menu leaves the menu bar as it is.
    if (menu == m_mergedMenu)
        return;
    // The old menu is only taken off the bar, not deleted.
    if (m_mergedMenu)
        menuBar()->removeAction(m_mergedMenu->menuAction());
    m_mergedMenu = menu;
    if (menu) { // before the administration menu, as the child's menu merges
        QMenu *admin = findChild<QMenu *>(QStringLiteral("mnuAdmin"));
        // If the administration menu is not found, the null anchor makes insertMenu append at the
        // end.
        menuBar()->insertMenu(admin ? admin->menuAction() : nullptr, menu);
    }
}

void TfrmMain::ChildClosing(TzoChildWindow *window)
{
    // The merged menu is removed only when it belongs to the closing window.
    if (m_mergedMenu && window && window->MergedMenu() == m_mergedMenu)
        MergeChildMenu(nullptr);
    auto *context = qobject_cast<TzoContextWindow *>(window);
    if (!context)
        return;
    SetStatusText(2, QString());
    // The closing list is still alive, so it is excluded from the workspace list explicitly.
    RefreshWorkSpaceList(context);
    const int i = m_cmbDBName->findData(QVariant::fromValue<QObject *>(context));
    if (i >= 0) {
        const QSignalBlocker block(m_cmbDBName);
        m_cmbDBName->removeItem(i);
        // The last remaining entry becomes current. For [A, B, C], closing A leaves [B, C] with C
        // selected; with no entries left the index is -1.
        m_cmbDBName->setCurrentIndex(m_cmbDBName->count() - 1);
    }
    UpdateDatabaseActions();
    NotifyDBChange();
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    // An object list window closes the windows bound to it first; one refusal
    // keeps it open.
    if (event->type() == QEvent::Close) {
        if (auto *context = qobject_cast<TzoContextWindow *>(watched))
            if (!CloseBoundWindows(context)) {
                event->ignore();
                return true;
            }
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- Database selector ---

QList<TzoContextWindow *> TfrmMain::ContextWindows() const
{
    // In selector order, which is the order in which the lists were added.
    QList<TzoContextWindow *> list;
    for (int i = 0; i < m_cmbDBName->count(); ++i)
        if (auto *c = qobject_cast<TzoContextWindow *>(m_cmbDBName->itemData(i).value<QObject *>()))
            list.append(c);
    return list;
}

QStringList TfrmMain::DatabaseNames() const
{
    QStringList names;
    for (int i = 0; i < m_cmbDBName->count(); ++i)
        names.append(m_cmbDBName->itemText(i));
    return names;
}

TzoContextWindow *TfrmMain::CurrentListWindow() const
{
    const int i = m_cmbDBName->currentIndex();
    // Null when the selector is empty, since its index is then -1.
    return i < 0 ? nullptr : qobject_cast<TzoContextWindow *>(m_cmbDBName->itemData(i).value<QObject *>());
}

TzoContextWindow *TfrmMain::FindObjectList(const QString &connect) const
{
    TzoContextWindow *current = CurrentListWindow();
    // The current list is preferred when more than one list matches the connect string.
    if (current && current->IsConnect(connect))
        return current;
    for (TzoContextWindow *c : ContextWindows())
        if (c->IsConnect(connect))
            return c;
    return nullptr;
}

void TfrmMain::SelectContext(TzoContextWindow *context)
{
    const int i = m_cmbDBName->findData(QVariant::fromValue<QObject *>(context));
    // Signals are not blocked here, so the index change runs UpdateDatabaseActions and brings the
    // list's window forward.
    if (i >= 0)
        m_cmbDBName->setCurrentIndex(i); // runs UpdateDatabaseActions
}

void TfrmMain::UpdateDatabaseActions()
{
    TzoContextWindow *current = CurrentListWindow();
    TzoDatabaseState state;
    // With 3 entries and a current list at version 90000, every database action comes out on,
    // unless it is excluded below.
    state.entries = m_cmbDBName->count();
    state.hasCurrent = current != nullptr;
    state.serverVersion = current ? current->ServerVersion() : 0;
    const QHash<QString, bool> on = DatabaseActionStates(state);
    for (auto it = on.begin(); it != on.end(); ++it) {
        bool enabled = it.value();
        // A window that is not part of the program yet cannot be opened.
        if (enabled && NeedsCurrentDatabase(it.key()) && !FindActionHandler(it.key()))
            enabled = false;
        if (QAction *a = Action(it.key()))
            a->setEnabled(enabled);
    }
    // These actions do not depend on a database and are enabled only when their handler exists.
    for (const char *name : {"actToolCommandSetup", "actToolReportSetup", "actToolOption", "actToolEditorOption",
                             "actToolScriptOption", "actHelp"})
        Action(name)->setEnabled(FindActionHandler(QLatin1String(name)) != nullptr);
    Action("actDBLogon")->setEnabled(HasLogonDialog());
    // The view menu's items carry shortcuts (F5): keep them in step with the
    // databases, not only when the menu is opened.
    UpdateViewMenu();
    UpdateReportItems();
    // Choosing a database in the selector brings its list window forward. ChildActivated then
    // finds the index already matching and makes no change.
    if (current)
        for (QMdiSubWindow *sub : m_mdi->subWindowList())
            if (sub->widget() == current && m_mdi->currentSubWindow() != sub) {
                m_mdi->setActiveSubWindow(sub);
                break;
            }
}

void TfrmMain::NotifyDBChange()
{
    for (TzoChildWindow *child : ChildWindows()) {
        QPointer<TzoChildWindow> guard(child);
        // One child's exception is reported and the remaining children are still notified.
        try {
            child->DBChange();
        } catch (const std::exception &e) {
            ShowUnhandledError(e);
        }
    }
}

void TfrmMain::CommitOrRollback(bool commit)
{
    TzoContextWindow *context = CurrentListWindow();
    if (!context)
        return;
    try {
        // An unknown exception type gets a fixed failure message instead of the error dialog.
        // Either failure clears the status text first, so the stale message does not stay.
        if (commit)
            context->Commit();
        else
            context->Rollback();
    } catch (const std::exception &e) {
        SetStatusText(2, QString());
        ShowUnhandledError(e);
        return;
    } catch (...) {
        SetStatusText(2, QString());
        ShowMessageBox(commit ? QStringLiteral("COMMIT に失敗しました。") : QStringLiteral("ROLLBACK に失敗しました。"),
                       MB::IconError);
        return;
    }
    // Reached only on success; the message names the database by its connect text.
    SetStatusText(2, QStringLiteral("現行データベース [ ") + context->ConnectText() +
                         (commit ? QStringLiteral(" ] のトランザクションを COMMIT しました。")
                                 : QStringLiteral(" ] のトランザクションを ROLLBACK しました。")));
}

void TfrmMain::Logoff()
{
    TzoContextWindow *context = CurrentListWindow();
    if (!context)
        return;
    try {
        // The window is brought forward and its frame closed, so the close passes through
        // eventFilter and any bound window may still refuse it.
        ShowChildWindow(context);
        for (QMdiSubWindow *sub : m_mdi->subWindowList())
            if (sub->widget() == context) {
                sub->close();
                break;
            }
    } catch (...) {
        // Logging off ignores errors: the window reports its own.
    }
}

void TfrmMain::RunNewObject(int kind)
{
    TzoContextWindow *context = CurrentListWindow();
    if (!context)
        return;
    try {
        // Errors from the list are swallowed here, so a failed creation shows nothing from this
        // window.
        context->RunNewObject(kind);
    } catch (...) {
        // As the object list's own new action: errors are ignored here.
    }
}

// --- Status bar ---

void TfrmMain::SetStatusText(int panel, const QString &text) { m_status->SetPanelText(panel, text); }

QString TfrmMain::StatusText(int panel) const { return m_status->PanelText(panel); }

void TfrmMain::ShowObjectCount()
{
    TzoContextWindow *context = CurrentListWindow();
    if (!context)
        return;
    // Always shows the current list's counts, whichever child sent objectCountChanged.
    SetStatusText(2, ObjectCountText(context->ItemCount(), context->SelectedCount()));
}

void TfrmMain::ShowProgress(int done, int total) { m_status->ShowNow(2, ProgressText(done, total)); }

// --- Workspace ---

void TfrmMain::RefreshWorkSpaceList(TzoContextWindow *excluded) { m_workSpace->Refresh(excluded); }

void TfrmMain::SetWorkSpaceAlign(TzoDock align)
{
    if (m_workSpace->isVisible() || !m_workSpace->isHidden())
        m_workSpaceSize = WorkSpaceSize();
    m_workSpaceAlign = align;
    ApplyWorkSpaceDock();
}

void TfrmMain::ApplyWorkSpaceDock()
{
    // Left puts the list first in a horizontal splitter; Bottom puts it second in a vertical one.
    const bool horizontal = m_workSpaceAlign == TzoDock::Left || m_workSpaceAlign == TzoDock::Right;
    const bool first = m_workSpaceAlign == TzoDock::Top || m_workSpaceAlign == TzoDock::Left;
    m_splWorkSpace->setOrientation(horizontal ? Qt::Horizontal : Qt::Vertical);
    // insertWidget moves the existing list, so the indexes swap; the stretch factors are set again
    // by index for that reason.
    m_splWorkSpace->insertWidget(first ? 0 : 1, m_workSpace);
    m_splWorkSpace->setStretchFactor(m_splWorkSpace->indexOf(m_mdi), 1);
    m_splWorkSpace->setStretchFactor(m_splWorkSpace->indexOf(m_workSpace), 0);
    SetWorkSpaceSize(m_workSpaceSize);
}

int TfrmMain::WorkSpaceSize() const
{
    // While hidden, or before the splitter is shown, the stored value is returned, since the
    // splitter would report zero sizes.
    if (m_workSpace->isHidden() || !m_splWorkSpace->isVisible())
        return m_workSpaceSize;
    const QList<int> sizes = m_splWorkSpace->sizes();
    return sizes.value(m_splWorkSpace->indexOf(m_workSpace), m_workSpaceSize);
}

void TfrmMain::SetWorkSpaceSize(int size)
{
    m_workSpaceSize = size;
    const bool horizontal = m_splWorkSpace->orientation() == Qt::Horizontal;
    // The total is never below size + 100. A splitter 500 high with size 120 gives 120 and 380; an
    // unshown splitter of height 0 gives 120 and 100.
    const int total = std::max(horizontal ? m_splWorkSpace->width() : m_splWorkSpace->height(), size + 100);
    // Two slots, because the splitter holds exactly the list and the document area.
    QList<int> sizes(2);
    sizes[m_splWorkSpace->indexOf(m_workSpace)] = size;
    sizes[m_splWorkSpace->indexOf(m_mdi)] = std::max(1, total - size);
    m_splWorkSpace->setSizes(sizes);
}

void TfrmMain::SetListReportStyle(bool report)
{
    // Stored so lists opened later get the same style.
    m_reportStyle = report;
    for (TzoContextWindow *c : ContextWindows())
        c->SetReportStyle(report);
}

// --- Menus ---

void TfrmMain::UpdateViewMenu()
{
    // List, detail and refresh are disabled when the selector is empty, which also turns off F5.
    const bool any = m_cmbDBName->count() > 0;
    for (const char *name : {"mnuViewList", "mnuViewReport", "mnuViewRefresh"})
        Action(name)->setEnabled(any);
    Action("mnuViewList")->setChecked(!m_reportStyle);
    Action("mnuViewReport")->setChecked(m_reportStyle);
    Action("mnuViewWorkSpace")->setChecked(!m_workSpace->isHidden());
    Action("mnuViewTaskBar")->setChecked(!m_task->isHidden());
    Action("mnuViewStatusBar")->setChecked(!m_status->isHidden());
    for (const char *item : {"mnuToolBarDB", "mnuToolBarEdit", "mnuToolBarTool", "mnuToolBarAdmin", "mnuToolBarNewObj"}) {
        // "mnuToolBarNewObj".mid(10) is "NewObj", giving "pnlNewObj".
        const QString bar = QStringLiteral("pnl") + QString::fromLatin1(item).mid(10);
        Action(item)->setChecked(!ToolBar(bar)->isHidden());
    }
}

QMenu *TfrmMain::createPopupMenu()
{
    // The control bar's pop-up is the "ツールバー" submenu.
    UpdateViewMenu();
    auto *menu = new QMenu(this);
    menu->addActions(m_mnuToolBars->actions());
    return menu;
}

void TfrmMain::UpdateWindowMenu()
{
    // The previous window list items are removed and deleted later, then rebuilt from the current
    // frames each time the menu opens.
    for (QAction *a : m_windowListItems) {
        m_mnuWindow->removeAction(a);
        a->deleteLater();
    }
    m_windowListItems.clear();
    const bool any = !m_mdi->subWindowList().isEmpty();
    for (const char *name : {"actWindowCascade", "actWindowTileH", "actWindowTileV", "actWindowArrange",
                             "actWindowMinimizeAll", "actWindowClose"})
        Action(name)->setEnabled(any);
    int n = 0;
    for (QMdiSubWindow *sub : m_mdi->subWindowList()) {
        ++n;
        const QString title = sub->widget()->windowTitle();
        // The first nine items get &1 to &9 accelerators; the tenth and later show the title
        // alone.
        auto *a = new QAction(n < 10 ? QStringLiteral("&%1 %2").arg(n).arg(title) : title, m_mnuWindow);
        a->setObjectName(QStringLiteral("mnuWindowItem"));
        a->setCheckable(true);
        a->setChecked(sub == m_mdi->currentSubWindow());
        // The guard makes a click on a stale item do nothing when its frame has gone.
        QPointer<QMdiSubWindow> target(sub);
        connect(a, &QAction::triggered, this, Guarded([this, target] {
            if (target)
                if (auto *child = qobject_cast<TzoChildWindow *>(target->widget()))
                    ShowChildWindow(child);
        }));
        m_mnuWindow->addAction(a);
        m_windowListItems.append(a);
    }
}

void TfrmMain::Tile(bool horizontal)
{
    // Minimized and hidden frames keep their place and get no tile.
    QList<QMdiSubWindow *> windows;
    for (QMdiSubWindow *sub : m_mdi->subWindowList())
        if (!sub->isMinimized() && !sub->isHidden())
            windows.append(sub);
    // The whole client area: scroll bars left by the old arrangement go away
    // (with them on, the tiles would exactly fill the smaller viewport and
    // keep them needed).
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QVector<QRect> rects = TileRects(int(windows.size()), m_mdi->viewport()->rect(), horizontal);
    for (int i = 0; i < windows.size(); ++i) {
        // A maximized frame is restored first, or setGeometry would not take effect.
        if (windows[i]->isMaximized())
            windows[i]->showNormal();
        windows[i]->setGeometry(rects[i]);
    }
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void TfrmMain::ArrangeIcons()
{
    QList<QMdiSubWindow *> icons;
    for (QMdiSubWindow *sub : m_mdi->subWindowList())
        if (sub->isMinimized())
            icons.append(sub);
    if (icons.isEmpty())
        return;
    // All icons are placed using the first icon's size.
    const QVector<QRect> rects = IconRects(int(icons.size()), m_mdi->viewport()->rect(), icons.first()->size());
    for (int i = 0; i < icons.size(); ++i)
        icons[i]->move(rects[i].topLeft());
}

void TfrmMain::UpdateReportItems()
{
    TzoContextWindow *context = CurrentListWindow();
    // Report items need at least one selected object in the current list.
    const bool selected = context && context->SelectedCount() > 0;
    for (QAction *a : m_mnuReport->actions()) {
        // Only the items before the separator are touched, so the setup item stays enabled.
        if (a == m_reportSeparator)
            break;
        a->setEnabled(selected);
    }
}

void TfrmMain::BuildUserCommandMenu()
{
    // Every item before the separator is removed and deleted later, while the setup item after it
    // stays.
    for (QAction *a : m_mnuUserCommand->actions()) {
        if (a == m_userCommandSeparator)
            break;
        m_mnuUserCommand->removeAction(a);
        a->deleteLater();
    }
    for (const TzoMenuFile &f : ReadUserCommandFiles(DataDir)) {
        auto *a = new QAction(f.name, m_mnuUserCommand);
        a->setObjectName(QStringLiteral("mnuUserCommand"));
        a->setData(f.tag);
        // The stored code is what ApplyShortcuts turns into the item's key.
        a->setProperty("shortcutCode", f.shortcut);
        const QString name = f.name;
        connect(a, &QAction::triggered, this, Guarded([this, name] {
            // The command runs on whichever list is current when it is triggered, not the one
            // current at build time.
            if (TzoContextWindow *context = CurrentListWindow()) {
                try {
                    context->RunUserCommand(name);
                } catch (...) {
                    // The command reports its own errors.
                }
            }
        }));
        m_mnuUserCommand->insertAction(m_userCommandSeparator, a);
    }
    // Keys are reapplied after the items exist, so user command shortcuts and their clashes are
    // current. Then each list rebuilds its own copy of the menu.
    ApplyShortcuts();
    for (TzoContextWindow *c : ContextWindows())
        c->RefreshUserCommandMenu();
}

void TfrmMain::BuildReportMenu()
{
    for (QAction *a : m_mnuReport->actions()) {
        if (a == m_reportSeparator)
            break;
        m_mnuReport->removeAction(a);
        a->deleteLater();
    }
    for (const TzoMenuFile &f : ReadReportFiles(DataDir)) {
        auto *a = new QAction(f.name, m_mnuReport);
        a->setObjectName(QStringLiteral("mnuReport"));
        a->setData(f.tag);
        const QString name = f.name;
        // The file's tag serves both as the item's data and as the mode passed to RunReport.
        const int mode = f.tag;
        connect(a, &QAction::triggered, this, Guarded([this, name, mode] {
            if (TzoContextWindow *context = CurrentListWindow()) {
                try {
                    context->RunReport(name, mode);
                } catch (const std::exception &e) {
                    ShowUnhandledError(e);
                }
            }
        }));
        m_mnuReport->insertAction(m_reportSeparator, a);
    }
    UpdateReportItems();
    for (TzoContextWindow *c : ContextWindows())
        c->RefreshReportMenu();
}

void TfrmMain::ApplyShortcuts()
{
    QList<QAction *> commands;
    QVector<TzoCommandKey> commandKeys;
    for (QAction *a : m_mnuUserCommand->actions()) {
        if (a == m_userCommandSeparator)
            break;
        commands.append(a);
        // User commands are named by their menu text, so two commands with the same text share one
        // owner in the resolved keys.
        commandKeys.append({a->text(), ShortcutFromCode(a->property("shortcutCode").toInt())});
    }
    const std::vector<TzoShortcutClaim> claims = MainShortcutClaims(ActionShortcuts(), commandKeys);
    QVector<TzoShortcutConflict> conflicts;
    m_effectiveKeys = ResolveShortcuts(claims, &conflicts);
    // Pop-up menus show the keys too, whatever the desktop's style says.
    for (auto it = m_actions.constBegin(); it != m_actions.constEnd(); ++it) {
        // Only named actions that made a claim get a key here; the other actions keep whatever
        // shortcut they had.
        if (m_effectiveKeys.contains(it.key()))
            it.value()->setShortcut(m_effectiveKeys.value(it.key()));
        it.value()->setShortcutVisibleInContextMenu(true);
    }
    for (QAction *a : commands) {
        a->setShortcut(m_effectiveKeys.value(UserCommandOwner(a->text())));
        a->setShortcutVisibleInContextMenu(true);
        // Added to the window as well, so a user command's key works anywhere in it, like the main
        // actions.
        addAction(a);
    }
    // The warnings are replaced on every call; RunHandler and Startup compare or show this list.
    m_shortcutWarnings.clear();
    for (const auto &c : conflicts) {
        m_shortcutWarnings.append(ConflictMessage(c));
        qWarning("%s", qPrintable(m_shortcutWarnings.last()));
    }
}

// --- Layout ---

TzoMainLayout TfrmMain::CurrentLayout() const
{
    TzoMainLayout l;
    // 2 stands for maximized. The geometry is saved only for a normal window, so a maximized one
    // keeps its last normal rectangle.
    l.windowState = isMaximized() ? 2 : 0;
    l.hasGeometry = !isMaximized() && !isMinimized();
    l.geometry = QRect(pos(), size());
    l.workSpace = !m_workSpace->isHidden();
    l.workSpaceStyle = m_workSpace->Style();
    l.workSpaceAlign = m_workSpaceAlign;
    l.workSpaceSize = std::max(1, WorkSpaceSize());
    l.taskBar = !m_task->isHidden();
    l.statusBar = !m_status->isHidden();
    for (const QString &name : ToolBarNames()) {
        const QToolBar *t = ToolBar(name);
        TzoToolBarLayout tl;
        tl.name = name;
        tl.hasRect = true;
        tl.floating = t->isFloating();
        // A floating bar is recorded with its frame, a docked one with its place in the window.
        tl.rect = tl.floating ? t->frameGeometry() : t->geometry();
        tl.visible = !t->isHidden();
        l.toolBars.append(tl);
    }
    // The tool bar positions are also saved as Qt's own state, which ApplyLayout restores first.
    l.toolBarState = saveState();
    return l;
}

void TfrmMain::ApplyLayout(const TzoMainLayout &l)
{
    if (l.hasGeometry) {
        const QRect available = AvailableScreenArea(this);
        // The stored position is used only when UsableWindowPlace accepts it. The size always goes
        // through UsableWindowSize, with 1024x720 as its fallback.
        if (UsableWindowPlace(l.geometry.x(), l.geometry.y(), available))
            move(l.geometry.topLeft());
        resize(UsableWindowSize(l.geometry.width(), l.geometry.height(), QSize(1024, 720), available));
    }
    if (!l.toolBarState.isEmpty())
        restoreState(l.toolBarState);
    // The saved visibility overrides what restoreState set.
    for (const auto &t : l.toolBars)
        if (QToolBar *bar = ToolBar(t.name))
            bar->setVisible(t.visible);
    m_workSpace->SetStyle(l.workSpaceStyle);
    m_workSpace->setVisible(l.workSpace);
    m_task->setVisible(l.taskBar);
    m_status->setVisible(l.statusBar);
    m_workSpaceAlign = l.workSpaceAlign;
    // The client area is the window less its menu, bars and task bar.
    // Without a stored size the list takes one row of icons with their
    // captions (docked at a side: twenty characters), not a fixed 120 pixels.
    const bool side = l.workSpaceAlign == TzoDock::Left || l.workSpaceAlign == TzoDock::Right;
    const QFontMetrics metrics(m_workSpace->font());
    // Docked at a side with an average character width of 7, the size is 140. At the top or bottom
    // with a font height of 16, it is 32 + 32 + 12 = 76.
    const int contentSize = side ? metrics.averageCharWidth() * 20 : 32 + 2 * metrics.height() + 12;
    const int size = l.workSpaceSize > 0 ? l.workSpaceSize : contentSize;
    // A stored size greater than 0 wins, and either value is clamped to fit the window.
    m_workSpaceSize = ClampWorkSpaceSize(size, l.workSpaceAlign, width(), height());
    ApplyWorkSpaceDock();
    // Maximizing comes last, after the normal size has been set.
    if (l.windowState == 2)
        setWindowState(windowState() | Qt::WindowMaximized);
    UpdateViewMenu();
}

// --- Start and close ---

void TfrmMain::showEvent(QShowEvent *event)
{
    Guard([&] {
        QMainWindow::showEvent(event);
        // Only the first show does this; later shows after minimizing skip it.
        if (m_started)
            return;
        m_started = true;
        // Applied again now that the splitter has a real size, because before showing its height
        // or width is 0.
        SetWorkSpaceSize(m_workSpaceSize);
        // A zero timer defers Startup until the event loop runs, after the window has appeared.
        QTimer::singleShot(0, this, &TfrmMain::Startup);
    });
}

void TfrmMain::Startup()
{
    // Clashes found while the constructor applied shortcuts are shown here, once the window
    // exists.
    for (const QString &warning : m_shortcutWarnings)
        ShowMessageBox(warning, MB::IconWarning);
    const TzoCommandLine &line = StartupCommandLine();
    if (line.hasUser) {
        // Lets the window finish painting before the command line's logon dialog opens.
        QCoreApplication::processEvents();
        ShowLogonDialog(line.database, line.user, AutoConnect(line), line.password);
    } else if (Action("actDBLogon")->isEnabled()) {
        Action("actDBLogon")->trigger();
    }
}

bool TfrmMain::event(QEvent *event)
{
    // The status bar shows the program's own panels, never hints.
    if (event->type() == QEvent::StatusTip)
        return true;
    return QMainWindow::event(event);
}

QStringList TfrmMain::SaveOnClose()
{
    QStringList failed;
    // Each step runs even if an earlier one failed; a throw or a false result records the step's
    // name.
    auto step = [&failed](const QString &name, const std::function<bool()> &run) {
        bool ok = false;
        try {
            ok = run();
        } catch (...) {
            ok = false;
        }
        if (!ok) {
            failed.append(name);
            qWarning("Could not save %s", qPrintable(name));
        }
    };
    const TzoMainLayout layout = CurrentLayout();
    step(QStringLiteral("GUI\\MAIN"), [&layout] {
        WriteMainLayout(Registry(), layout);
        // Writing is judged by the settings' status after the write, not by a return value.
        return Registry().Settings().status() == QSettings::NoError;
    });
    step(QStringLiteral("options"), [] {
        SaveOptions();
        return Registry().Settings().status() == QSettings::NoError;
    });
    step(QStringLiteral("SQLLOG.IDX"), [] { return SaveSQLLogIndex(WorkDir()); });
    return failed;
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    Guard([&] {
        const IgnoreEventOnThrow keepOpen(event);
        // Every object list first (each asks its own windows), then the rest.
        for (TzoContextWindow *context : ContextWindows())
            for (QMdiSubWindow *sub : m_mdi->subWindowList())
                if (sub->widget() == context && !sub->close()) {
                    event->ignore();
                    return;
                }
        // Then every visible frame left; hidden frames are not asked.
        for (QMdiSubWindow *sub : m_mdi->subWindowList())
            if (!sub->isHidden() && !sub->close()) {
                event->ignore();
                return;
            }
        if (m_findDialog)
            m_findDialog->close();
        if (m_replaceDialog)
            m_replaceDialog->close();
        // Saving happens only once every window has agreed to close.
        SaveOnClose();
        event->accept();
    });
}
