/*
 * Implements the SQL window: an editor for statements, a hidden bind-variable grid, and a stack
 * that shows either the result frame or the execution plan frame. It also has a toolbar of
 * actions, a database selector and separator, terminator and encoding boxes. The constructor
 * builds the widgets, binds its context window's connection entry and then restores the layout
 * settings. BindDatabase later switches the context, connection, code-assist catalog and frames
 * together whenever another database is chosen. Files dropped on the editor are loaded, and the
 * window size, designer state and editor height are saved under "EXECSQL" when a close is
 * accepted.
 */
#include "sql/ui/sqlwindow.h"
#include "controls/commandwidgets.h"
#include "controls/guard.h"

#include "app/core/options.h"
#include "app/core/registry.h"
#include "controls/contextwindow.h"
#include "controls/images.h"
#include "controls/shell.h"
#include "controls/windowsize.h"
#include "db/dbcontext.h"
#include "editor/ui/codeassist.h"
#include "editor/ui/codeassistcatalogs.h"
#include "editor/ui/memo.h"
#include "editor/ui/memoprop.h"
#include "sql/sqltext.h"
#include "sql/ui/dbselector.h"
#include "sql/ui/encodingbox.h"
#include "sql/ui/explainframe.h"
#include "sql/ui/fradata.h"

#include <QAction>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

// The same settings name is used both by LoadWindowSettings and by SaveWindowSettings.
static const QString SqlSettingsName = QStringLiteral("EXECSQL");

// A key the main window's actions (stored shortcuts, user commands) hold already.
static bool ShortcutTaken(const QKeySequence &key)
{
    // Without a main window no key counts as taken.
    QWidget *main = ShellDialogParent();
    if (!main)
        return false;
    // Any action named actExecCaret, such as that of an SQL window already open, is ignored, so
    // another SQL window's own caret action never makes these keys count as taken.
    for (const QAction *a : main->findChildren<QAction *>())
        if (a->objectName() != QLatin1String("actExecCaret") && a->shortcuts().contains(key))
            return true;
    return false;
}

TfrmSQL::TfrmSQL(TzoContextWindow *context, QWidget *parent) : TzoChildWindow(context, parent)
{
    setObjectName(QStringLiteral("frmSQL"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAcceptDrops(true);
    SetKind(10);
    CreateWidgets();
    // Without a context the entry is empty. The title is still set, and BindDatabase changes
    // nothing when ContextOfEntry finds no window for the entry.
    const QString entry = context ? context->ConnectText() : QString();
    ReloadDatabaseCombo(cmbDBName, entry, context);
    setWindowTitle(QStringLiteral("SQL実行 - ") + entry);
    // Runs after CreateWidgets because it closes and rebinds fraData and fraExplan.
    BindDatabase(entry);
    // An empty Separator option shows ";".
    txtSeparater->setText(Option.Separator.isEmpty() ? QStringLiteral(";") : Option.Separator);
    // The settings are loaded once the widgets exist, because they set btnShowDesign and the
    // splitter sizes. UpdateActions then sets the first enabled states from the editor's text.
    LoadWindowSettings();
    UpdateActions();
    txtSQL->setFocus();
}

TfrmSQL::~TfrmSQL() = default;

void TfrmSQL::CreateWidgets()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    const auto action = [this](const char *name, const QString &caption, const QString &hint, int image) {
        return MakeAction(this, QLatin1String(name), caption, image, hint);
    };
    actExec = action("actExec", QStringLiteral("実行(&E)"),
                     QStringLiteral("入力したSQL文を実行します。|入力したSQL文を実行します。"
                                    "複数のSQLを実行する場合は/(スラッシュ)行で区切ります。"),
                     28);
    actExecCaret = action("actExecCaret", QStringLiteral("カーソル位置の文を実行(&T)"),
                          QStringLiteral("カーソル位置のSQL文だけを実行します。|カーソル位置のSQL文(前後の区切り行の間)だけを実行します。"),
                          -1);
    actPrev = action("actPrev", QStringLiteral("前(&P)"), QStringLiteral("前の履歴を表示します。|前の履歴を表示します。"), 35);
    actNext = action("actNext", QStringLiteral("次(&N)"), QStringLiteral("次の履歴を表示します。|次の履歴を表示します。"), 36);
    actLog = action("actLog", QStringLiteral("履歴(&L)"),
                    QStringLiteral("過去に実行したSQL文を一覧表示します。|過去に実行したSQL文を一覧表示します。"), 30);
    actOpen = action("actOpen", QStringLiteral("開く(&O)"), QStringLiteral("開く|SQLスクリプトファイルを開きます。"), 12);
    actSave = action("actSave", QStringLiteral("保存(&S)"),
                     QStringLiteral("保存|入力したSQL文をスクリプトファイルとして保存します。"), 13);
    actExit = action("actExit", QStringLiteral("終了(&X)"), QStringLiteral("画面を閉じます。|画面を閉じます。"), 42);
    if (!AppShell()) { // with the main window F5 comes through its refresh action
        actExec->setShortcut(QKeySequence(Qt::Key_F5));
        actExec->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(actExec);
    } else {
        // F5 reaches this action through the main window's refresh: the menu still names it.
        actExec->setText(actExec->text() + QStringLiteral("\tF5"));
        actExec->setIconText(QStringLiteral("実行"));
    }
    // Ctrl+Enter, as in other SQL tools, unless a stored shortcut holds that key.
    QList<QKeySequence> caretKeys;
    // Each of the two keys is added only when it is free. If both are taken, the action has no
    // shortcut but still appears in the menu.
    for (const QKeySequence &key : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)})
        if (!ShortcutTaken(key))
            caretKeys << key;
    actExecCaret->setShortcuts(caretKeys);
    actExecCaret->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The action is added to the window because a Qt action's shortcut only works on a widget it
    // has been added to. With WidgetWithChildrenShortcut it fires only while focus is inside this
    // window.
    addAction(actExecCaret);
    mnuSQL = new QMenu(QStringLiteral("SQL実行(&O)"), this);
    mnuSQL->addActions({actExec, actExecCaret, actPrev, actNext, actLog, actOpen, actSave});

    QToolBar *tolCmd = AddCommandBar(this, layout, mnuSQL);
    tolCmd->addActions({actExec, actPrev, actNext, actLog, actExit});
    tolCmd->addSeparator();
    tolCmd->addActions({actOpen, actSave});
    // Creates a checkable tool button on the command bar; only its toggled signal is connected
    // below.
    const auto check = [tolCmd](const char *name, const QString &caption, const QString &hint) {
        auto *b = new QToolButton(tolCmd);
        b->setObjectName(QLatin1String(name));
        b->setText(caption);
        b->setToolTip(hint);
        b->setCheckable(true);
        tolCmd->addWidget(b);
        return b;
    };
    btnShowDesign = check("btnShowDesign", QStringLiteral("SQLビルダ"), QStringLiteral("SQLビルダを表示します。"));
    btnExplan = check("btnExplan", QStringLiteral("実行計画"), QStringLiteral("実行計画を表示します。"));
    tolCmd->addSeparator();
    const TzoDatabaseBoxes boxes = AddDatabaseBoxes(tolCmd, QStringLiteral(" データベース "));
    cmbDBName = boxes.database;
    txtSeparater = boxes.separator;
    chkTerminator = boxes.terminator;
    cmbEncoding = AddEncodingBox(tolCmd);

    m_splSQL = new QSplitter(Qt::Vertical, this);
    m_splSQL->setObjectName(QStringLiteral("splSQL"));
    auto *pnlSQL = new QWidget(m_splSQL);
    pnlSQL->setObjectName(QStringLiteral("pnlSQL"));
    // This minimum matches the lower bound that LoadWindowSettings puts on the stored editor
    // height.
    pnlSQL->setMinimumHeight(90);
    auto *sqlLayout = new QVBoxLayout(pnlSQL);
    sqlLayout->setContentsMargins(0, 0, 0, 0);
    // The visual query designer is not part of this window yet; its panel
    // keeps the place and the button the layout settings refer to.
    pnlBuild = new QWidget(pnlSQL);
    pnlBuild->setObjectName(QStringLiteral("pnlBuild"));
    pnlBuild->hide();
    sqlLayout->addWidget(pnlBuild);
    m_splParam = new QSplitter(Qt::Horizontal, pnlSQL);
    txtSQL = new TzoMemo(m_splParam);
    txtSQL->setObjectName(QStringLiteral("txtSQL"));
    ApplyControlSettings(txtSQL);
    // The filter sits on the viewport because drag and drop events reach a scroll-area editor
    // there.
    txtSQL->viewport()->installEventFilter(this);
    // Column 0 holds the name and column 1 the value. The grid starts hidden.
    grdParam = new QTableWidget(0, 2, m_splParam);
    grdParam->setObjectName(QStringLiteral("grdParam"));
    grdParam->setHorizontalHeaderLabels({QStringLiteral("バインド変数名"), QStringLiteral("値")});
    grdParam->horizontalHeader()->setStretchLastSection(true);
    grdParam->verticalHeader()->hide();
    grdParam->hide();
    sqlLayout->addWidget(m_splParam, 1);

    m_resultStack = new QStackedWidget(m_splSQL);
    pagData = new QTabWidget(m_resultStack);
    pagData->setObjectName(QStringLiteral("pagData"));
    fraData = new TfraData(pagData);
    fraData->setObjectName(QStringLiteral("fraData"));
    // ExportToExcel builds its proposed file name from Title, so exports from this frame default
    // to "SQL" plus the extension.
    fraData->Title = QStringLiteral("SQL");
    pagData->addTab(fraData, QStringLiteral("結果"));
    pagExplan = new QTabWidget(m_resultStack);
    pagExplan->setObjectName(QStringLiteral("pagExplan"));
    fraExplan = new TfraExplan(pagExplan);
    PassOnStatus(fraExplan);
    PassOnStatus(fraData);
    pagExplan->addTab(fraExplan, QStringLiteral("実行計画"));
    // pagData is added first, so the result page shows until the plan button is checked.
    m_resultStack->addWidget(pagData);
    m_resultStack->addWidget(pagExplan);
    // Neither the editor panel nor the results can be dragged shut.
    m_splSQL->setChildrenCollapsible(false);
    layout->addWidget(m_splSQL, 1);

    connect(actExec, &QAction::triggered, this, Guarded(this, &TfrmSQL::Run));
    connect(actExecCaret, &QAction::triggered, this, Guarded(this, &TfrmSQL::RunAtCaret));
    connect(actPrev, &QAction::triggered, this, Guarded(this, &TfrmSQL::HistoryPrev));
    connect(actNext, &QAction::triggered, this, Guarded(this, &TfrmSQL::HistoryNext));
    connect(actLog, &QAction::triggered, this, Guarded(this, &TfrmSQL::ShowHistory));
    connect(actOpen, &QAction::triggered, this, Guarded(this, &TfrmSQL::OpenFiles));
    connect(actSave, &QAction::triggered, this, Guarded(this, &TfrmSQL::SaveFile));
    connect(actExit, &QAction::triggered, this, &QWidget::close);
    connect(btnExplan, &QToolButton::toggled, this, Guarded(this, &TfrmSQL::SetExplainMode));
    connect(btnShowDesign, &QToolButton::toggled, this, Guarded(this, &TfrmSQL::ShowDesigner));
    // textActivated passes the chosen combo text on as the entry to bind.
    connect(cmbDBName, &QComboBox::textActivated, this, Guarded(this, &TfrmSQL::BindDatabase));
    connect(txtSQL, &QsciScintilla::textChanged, this, Guarded(this, &TfrmSQL::UpdateActions));
    // Every change to the text sets m_unsaved, including the setText in SetEditorText, which
    // therefore clears the flag afterwards.
    connect(txtSQL, &QsciScintilla::textChanged, this, [this] { m_unsaved = true; });
    connect(txtSeparater, &QLineEdit::textEdited, this, Guarded([this](const QString &text) {
        const int pos = txtSeparater->cursorPosition();
        txtSeparater->setText(AsciiUpper(text));
        txtSeparater->setCursorPosition(pos);
    }));
    // Entering column 0 moves the current cell to column 1 of the same row, so the cursor never
    // rests on a name.
    connect(grdParam, &QTableWidget::currentCellChanged, this, Guarded([this](int, int column) {
        if (column == 0) // the names are not for editing
            grdParam->setCurrentCell(grdParam->currentRow(), 1);
    }));
}

void TfrmSQL::BindDatabase(const QString &entry)
{
    // An entry with no context window leaves the current binding untouched.
    TzoContextWindow *context = ContextOfEntry(entry, Context());
    if (!context)
        return;
    SetContext(context);
    m_database = entry;
    m_db = DbOf(context);
    // The catalog is rebuilt for the new connection, or set to null when there is none, so code
    // assist never uses the previous connection's catalog.
    m_catalog.reset(m_db ? new TzoDBContextCatalog(*m_db) : nullptr);
    // Every result frame is closed before it is rebound, because its data came from the old
    // connection.
    for (TfraData *frame : m_frames)
        frame->CloseData();
    fraData->CloseData();
    fraData->SetContext(m_db);
    // Without a connection the plan frame gets a null connection and an empty user name.
    fraExplan->SetConnection(m_db ? &m_db->Connection() : nullptr, m_db ? m_db->Connection().UserName : QString());
    setWindowTitle(QStringLiteral("SQL 実行 - ") + entry);
    SetTaskCaption(entry);
}

void TfrmSQL::DBChange()
{
    // When ReloadDatabaseCombo returns false for the current entry, the window closes.
    if (!ReloadDatabaseCombo(cmbDBName, m_database, Context()))
        close();
}

TzoCodeAssistCatalog *TfrmSQL::CodeAssistCatalog() { return m_catalog.get(); }

QString TfrmSQL::CodeAssistSchema() const { return m_db ? m_db->Connection().CurrentSchema : QString(); }

void TfrmSQL::UpdateActions()
{
    const QString text = txtSQL->text();
    // A lone "\n" or "\r\n" counts as empty for execution, but Save stays enabled for any text at
    // all.
    actExec->setEnabled(!text.isEmpty() && text != QLatin1String("\n") && text != QLatin1String("\r\n"));
    actSave->setEnabled(!text.isEmpty());
}

void TfrmSQL::ShowStatus(const QString &text)
{
    m_status = text;
    ShowStatusText(2, text);
}

void TfrmSQL::SetExplainMode(bool on) { m_resultStack->setCurrentWidget(on ? pagExplan : pagData); }

void TfrmSQL::ShowDesigner(bool on)
{
    pnlBuild->setVisible(on);
    CloseCodeAssist(txtSQL);
}

void TfrmSQL::SetEditorText(const QString &text)
{
    // Order matters: setText fires textChanged and sets m_unsaved, so the modified state and the
    // flag are cleared afterwards. The undo buffer is emptied so undo cannot return to the text
    // that was there before, and the caret goes to the start.
    txtSQL->setText(text);
    txtSQL->setModified(false);
    m_unsaved = false;
    txtSQL->SendScintilla(QsciScintilla::SCI_EMPTYUNDOBUFFER);
    txtSQL->SetCaret(0, 0);
    txtSQL->ensureLineVisible(0);
}

bool TfrmSQL::eventFilter(QObject *watched, QEvent *event)
{
    return Guard([&]() -> bool {
        // Files dropped on the editor replace its text; other drops are the editor's.
        if (watched == txtSQL->viewport() && (event->type() == QEvent::DragEnter || event->type() == QEvent::Drop)) {
            auto *drop = static_cast<QDropEvent *>(event);
            if (drop->mimeData()->hasUrls()) {
                drop->acceptProposedAction();
                if (event->type() == QEvent::Drop) {
                    QStringList paths;
                    for (const QUrl &url : drop->mimeData()->urls())
                        if (url.isLocalFile())
                            paths << url.toLocalFile();
                    LoadFiles(paths);
                }
                return true;
            }
        }
        return TzoChildWindow::eventFilter(watched, event);
    });
}

void TfrmSQL::LoadWindowSettings()
{
    TzoRegistry reg;
    RestoreWindowSize(reg, this, SqlSettingsName);
    reg.OpenKey(WindowKey(SqlSettingsName));
    btnShowDesign->setChecked(reg.ReadBoolDef(QStringLiteral("ShowBuild"), false));
    // h is the height minus 40, but at least 200. The default editor height is three quarters of
    // h, and any stored value is clamped to 90..h; the results get the rest, at least 30. For a
    // height of 440, h is 400, the default is 400/4*3 = 300 and the results get 100.
    const int h = qMax(200, height() - 40);
    const int sql = qBound(90, reg.ReadIntDef(QStringLiteral("SQLHeight"), h / 4 * 3), h);
    m_splSQL->setSizes({sql, qMax(30, h - sql)});
}

void TfrmSQL::SaveWindowSettings()
{
    TzoRegistry reg;
    StoreWindowSize(reg, this, SqlSettingsName);
    reg.OpenKey(WindowKey(SqlSettingsName));
    reg.WriteBool(QStringLiteral("ShowBuild"), btnShowDesign->isChecked());
    // value(0) gives 0 if the splitter reports no sizes.
    reg.WriteInteger(QStringLiteral("SQLHeight"), m_splSQL->sizes().value(0));
}

void TfrmSQL::closeEvent(QCloseEvent *event)
{
    Guard([&] {
        const IgnoreEventOnThrow keepOpen(event);
        TzoChildWindow::closeEvent(event);
        // If the base closeEvent leaves the event ignored, the window stays open and nothing is
        // saved or cleared.
        if (!event->isAccepted())
            return;
        SaveWindowSettings();
        // The settings are saved first, while the splitter and buttons still hold their state, and
        // then results and data are released.
        ResetResults();
        fraData->CloseData();
        ShowStatus(QString());
    });
}
