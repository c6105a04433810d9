/*
 * Builds the script-run window: a run list of script paths on the left, a folder browser on the
 * right, and a read-only log below, all bound to the database of a chosen object list window.
 * Files reach the run list from the browser (≪, double-click, Enter) or by drag and drop. Execute
 * asks about the two run options; RunScripts then hands the list to TzoScriptRunner, whose query
 * callback executes each statement on qryExec. Log lines are buffered by AppendLog and written in
 * batches by FlushLog, with error lines marked in the margin. Run options, separator and last
 * folder live in the program-wide Option; splitter sizes go to the registry on close.
 */
#include "sql/ui/execscriptwindow.h"
#include "controls/commandwidgets.h"
#include "controls/guard.h"

#include "app/core/options.h"
#include "app/core/registry.h"
#include "controls/contextwindow.h"
#include "controls/images.h"
#include "controls/inputguard.h"
#include "controls/messagebox.h"
#include "controls/shell.h"
#include "controls/windowsize.h"
#include "db/dbcontext.h"
#include "db/sqlwait.h"
#include "editor/ui/memo.h"
#include "editor/ui/memoprop.h"
#include "sql/sqltext.h"
#include "sql/ui/dbselector.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

// Registry name for the window size and splitter sizes; LoadWindowSettings and SaveWindowSettings
// must use the same one.
static const QString ScriptSettingsName = QStringLiteral("EXECSCRIPT");
// Scintilla marker number for log lines that report an error; the log margin's mask admits only
// this marker.
static constexpr int ErrorMarker = 2;

TfrmExecScript::TfrmExecScript(TzoContextWindow *context, QWidget *parent) : TzoChildWindow(context, parent)
{
    setObjectName(QStringLiteral("frmExecScript"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAcceptDrops(true);
    SetKind(11);
    CreateWidgets();
    // Widgets are built first because binding fills qryExec and the reload fills cmbDBName; with
    // no context an empty entry is passed, and BindDatabase returns early if no window is found
    // for it.
    BindDatabase(context ? context->ConnectText() : QString());
    ReloadDatabaseCombo(cmbDBName, m_database, context);
    // An empty stored separator falls back to a semicolon, so the box never starts blank.
    txtSeparater->setText(Option.Separator.isEmpty() ? QStringLiteral(";") : Option.Separator);
    // The browser starts in the folder of the last run, else the home folder.
    SetFolder(Option.ScrExecDir.isEmpty() ? QDir::homePath() : Option.ScrExecDir);
    // RestoreWindowSize inside needs the splitters CreateWidgets made; UpdateActions comes last so
    // the buttons match the still empty run list.
    LoadWindowSettings();
    UpdateActions();
}

TfrmExecScript::~TfrmExecScript() = default;

void TfrmExecScript::CreateWidgets()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    const auto action = [this](const char *name, const QString &caption, const QString &hint, int image) {
        return MakeAction(this, QLatin1String(name), caption, image, hint);
    };
    actExec = action("actExec", QStringLiteral("実行(&E)"),
                     QStringLiteral("選択したスクリプトファイルを実行します。|選択したスクリプトファイルを実行します。"), 28);
    actExit = action("actExit", QStringLiteral("終了(&X)"), QStringLiteral("画面を閉じます。|画面を閉じます。"), 42);
    actUp = action("actUp", QStringLiteral("上に移動"),
                   QStringLiteral("上に移動|選択したスクリプトファイルを上に移動します。"), 35);
    actDown = action("actDown", QStringLiteral("下に移動"),
                     QStringLiteral("下に移動|選択したスクリプトファイルを下に移動します。"), 36);
    actDelete = action("actDelete", QStringLiteral("削除"),
                       QStringLiteral("削除|選択したスクリプトファイルを実行予定リストより削除します。"), 41);
    actSelect = action("actSelect", QStringLiteral("≪"),
                       QStringLiteral("選択|選択中のスクリプトを実行予定リストに追加します。"), -1);
    // This menu is what MergedMenu hands out; it holds only the run action.
    mnuScript = new QMenu(QStringLiteral("スクリプト実行(&O)"), this);
    mnuScript->addAction(actExec);

    tolCmd = AddCommandBar(this, layout, mnuScript);
    tolCmd->addAction(actExec);
    tolCmd->addAction(actExit);
    tolCmd->addSeparator();
    tolCmd->addAction(actUp);
    tolCmd->addAction(actDown);
    tolCmd->addAction(actDelete);
    tolCmd->addSeparator();
    // The database box, separator field and terminator check box come from a shared helper; the
    // window keeps all three for binding and for RunScripts.
    const TzoDatabaseBoxes boxes = AddDatabaseBoxes(tolCmd, QStringLiteral("　データベース "));
    cmbDBName = boxes.database;
    txtSeparater = boxes.separator;
    chkTerminator = boxes.terminator;

    // m_spl1 stacks the header (run list plus file panel) over the log; m_spl2 splits the header
    // into run list and file panel.
    m_spl1 = new QSplitter(Qt::Vertical, this);
    m_spl2 = new QSplitter(Qt::Horizontal, m_spl1);
    m_spl2->setObjectName(QStringLiteral("pnlHeader"));
    lstScript = new QListWidget(m_spl2);
    lstScript->setObjectName(QStringLiteral("lstScript"));
    lstScript->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstScript->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The filter catches Enter and Delete on the run list; see eventFilter.
    lstScript->installEventFilter(this);
    auto *pnlFile = new QWidget(m_spl2);
    auto *fileLayout = new QHBoxLayout(pnlFile);
    fileLayout->setContentsMargins(0, 0, 2, 2);
    auto *btnSelect = new QToolButton(pnlFile);
    btnSelect->setDefaultAction(actSelect);
    btnSelect->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    fileLayout->addWidget(btnSelect);
    auto *right = new QVBoxLayout;
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(new QLabel(QStringLiteral("ファイルの場所"), pnlFile));
    cmbFolder = new QComboBox(pnlFile);
    cmbFolder->setObjectName(QStringLiteral("cmbFolder"));
    cmbFolder->setEditable(true);
    cmbFolder->setMaxVisibleItems(20);
    folderRow->addWidget(cmbFolder, 1);
    right->addLayout(folderRow);
    m_files = new QFileSystemModel(this);
    // NoDot hides '.' but keeps '..', so double-clicking '..' climbs one level through
    // FileActivated.
    m_files->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDot);
    lstFile = new QTreeView(pnlFile);
    lstFile->setObjectName(QStringLiteral("lstFile"));
    lstFile->setModel(m_files);
    lstFile->setRootIsDecorated(false);
    lstFile->setItemsExpandable(false);
    lstFile->setSortingEnabled(true);
    lstFile->sortByColumn(0, Qt::AscendingOrder);
    lstFile->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstFile->installEventFilter(this);
    right->addWidget(lstFile, 1);
    fileLayout->addLayout(right, 1);
    m_spl2->setChildrenCollapsible(false);
    lstScript->setMinimumWidth(30);

    txtLog = new TzoMemo(m_spl1);
    txtLog->setObjectName(QStringLiteral("txtLog"));
    ApplyControlSettings(txtLog);
    txtLog->setReadOnly(true);
    txtLog->setLexer(nullptr); // plain text: the log is no SQL
    txtLog->setMarginType(1, QsciScintilla::SymbolMargin);
    txtLog->setMarginWidth(1, 16);
    // Error lines get a red right arrow in margin 1.
    txtLog->markerDefine(QsciScintilla::RightArrow, ErrorMarker);
    txtLog->setMarkerBackgroundColor(Qt::red, ErrorMarker);
    // The margin shows only ErrorMarker: the mask is 1 << 2 = 4.
    txtLog->setMarginMarkerMask(1, 1 << ErrorMarker);
    m_spl1->setChildrenCollapsible(false);
    m_spl2->setMinimumHeight(30);
    layout->addWidget(m_spl1, 1);

    connect(actExec, &QAction::triggered, this, Guarded(this, &TfrmExecScript::Execute));
    connect(actExit, &QAction::triggered, this, &QWidget::close);
    // Up and Down share MoveSelected with a delta of -1 or +1.
    connect(actUp, &QAction::triggered, this, Guarded([this] { MoveSelected(-1); }));
    connect(actDown, &QAction::triggered, this, Guarded([this] { MoveSelected(1); }));
    connect(actDelete, &QAction::triggered, this, Guarded(this, &TfrmExecScript::DeleteSelected));
    connect(actSelect, &QAction::triggered, this, Guarded(this, &TfrmExecScript::SelectFiles));
    // Both selection changes refresh UpdateActions: Up, Down and Delete depend on the run list's
    // selection, ≪ on the file view's.
    connect(lstScript, &QListWidget::itemSelectionChanged, this, Guarded(this, &TfrmExecScript::UpdateActions));
    connect(lstScript, &QListWidget::itemDoubleClicked, this, Guarded(this, &TfrmExecScript::OpenSelected));
    connect(lstFile->selectionModel(), &QItemSelectionModel::selectionChanged, this, Guarded(this, &TfrmExecScript::UpdateActions));
    connect(lstFile, &QTreeView::doubleClicked, this, Guarded(this, &TfrmExecScript::FileActivated));
    // Picking or entering a folder in the combo moves the browser; SetFolder ignores a folder that
    // does not exist.
    connect(cmbFolder, &QComboBox::textActivated, this, Guarded(this, &TfrmExecScript::SetFolder));
    connect(cmbDBName, &QComboBox::textActivated, this, Guarded(this, &TfrmExecScript::BindDatabase));
    // The separator is upper-cased as it is typed; the cursor position is saved and put back
    // because setText moves the cursor to the end.
    connect(txtSeparater, &QLineEdit::textEdited, this, Guarded([this](const QString &text) {
        const int pos = txtSeparater->cursorPosition();
        txtSeparater->setText(AsciiUpper(text));
        txtSeparater->setCursorPosition(pos);
    }));
}

// When no object list window is found for the entry, the previous binding, title and query
// connection all stay; otherwise the query is pointed at the new database, or at nullptr when that
// window has no database context.
void TfrmExecScript::BindDatabase(const QString &entry)
{
    TzoContextWindow *context = ContextOfEntry(entry, Context());
    if (!context)
        return;
    SetContext(context);
    m_database = entry;
    TzoDBContext *db = DbOf(context);
    qryExec.SetConnection(db ? &db->Connection() : nullptr);
    setWindowTitle(QStringLiteral("スクリプト実行 - ") + entry);
    SetTaskCaption(entry);
}

void TfrmExecScript::DBChange()
{
    // Called when the databases change; a false result from the reload closes the window.
    if (!ReloadDatabaseCombo(cmbDBName, m_database, Context()))
        close();
}

QStringList TfrmExecScript::Scripts() const
{
    // Paths top to bottom, which is the order RunScripts runs them in.
    QStringList paths;
    for (int i = 0; i < lstScript->count(); ++i)
        paths << lstScript->item(i)->text();
    return paths;
}

void TfrmExecScript::AddScripts(QStringList paths)
{
    // Only the new batch is sorted and duplicates are not filtered; e.g. adding b.sql, a.sql to
    // [c.sql] gives [c.sql, a.sql, b.sql].
    paths.sort();
    lstScript->addItems(paths);
    UpdateActions();
}

void TfrmExecScript::MoveSelected(int delta)
{
    const QList<QListWidgetItem *> selected = lstScript->selectedItems();
    // Several selected rows are refused with a warning; none selected is a silent no-op.
    if (selected.size() > 1) {
        ShowMessageBox(QStringLiteral("同時に複数行を移動する事は出来ません。１行だけ選択して下さい。"),
                       MB::OK | MB::IconWarning);
        return;
    }
    if (selected.isEmpty())
        return;
    const int row = lstScript->row(selected.first());
    const int target = row + delta;
    // Moving past either end does nothing, e.g. row 0 with delta -1 gives target -1.
    if (target < 0 || target >= lstScript->count())
        return;
    // The same item object is taken out and put back; the selection is reset so only the moved row
    // is selected and current.
    QListWidgetItem *item = lstScript->takeItem(row);
    lstScript->insertItem(target, item);
    lstScript->clearSelection();
    lstScript->setCurrentItem(item);
    item->setSelected(true);
}

void TfrmExecScript::DeleteSelected()
{
    // Deleting a QListWidgetItem removes it from its list.
    qDeleteAll(lstScript->selectedItems());
    UpdateActions();
}

void TfrmExecScript::OpenSelected()
{
    // Each selected script opens in the desktop's handler for its file type.
    for (QListWidgetItem *item : lstScript->selectedItems())
        QDesktopServices::openUrl(QUrl::fromLocalFile(item->text()));
}

void TfrmExecScript::SelectFiles()
{
    QStringList paths;
    // Directories in the selection are skipped; files are added with native separators, the same
    // form as dropped paths.
    for (const QModelIndex &index : lstFile->selectionModel()->selectedRows())
        if (!m_files->isDir(index))
            paths << QDir::toNativeSeparators(m_files->filePath(index));
    if (!paths.isEmpty())
        AddScripts(paths);
}

void TfrmExecScript::SetFolder(const QString &folder)
{
    QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return; // a folder that no longer exists is left alone
    // The absolute path is inserted at the top of the combo only once, so revisiting a folder adds
    // no duplicate.
    const QString path = dir.absolutePath();
    lstFile->setRootIndex(m_files->setRootPath(path));
    if (cmbFolder->findText(path) < 0)
        cmbFolder->insertItem(0, path);
    cmbFolder->setCurrentText(path);
}

// The model's root path is the last folder SetFolder accepted; RunScripts stores it as
// Option.ScrExecDir.
QString TfrmExecScript::Folder() const { return m_files->rootPath(); }

void TfrmExecScript::FileActivated(const QModelIndex &index)
{
    // Double-clicking a directory enters it; on a file it adds the whole file selection, which
    // includes that file.
    if (m_files->isDir(index))
        SetFolder(m_files->filePath(index));
    else
        SelectFiles();
}

void TfrmExecScript::UpdateActions()
{
    const int selected = int(lstScript->selectedItems().size());
    actExec->setEnabled(lstScript->count() > 0);
    actUp->setEnabled(selected == 1);
    actDown->setEnabled(selected == 1);
    actDelete->setEnabled(selected > 0);
    // ≪ needs any selection in the file view, directories included; SelectFiles then drops the
    // directories.
    actSelect->setEnabled(lstFile->selectionModel() && lstFile->selectionModel()->hasSelection());
}

void TfrmExecScript::AppendLog(const QString &line, bool errorMark)
{
    // The mark holds the line's index within the pending batch, e.g. the third buffered line gets
    // 2; FlushLog adds the log's line base.
    if (errorMark)
        m_pendingMarks << int(m_pendingLog.size());
    m_pendingLog << line;
}

void TfrmExecScript::FlushLog()
{
    if (m_pendingLog.isEmpty())
        return;
    const bool empty = txtLog->length() == 0;
    const int base = empty ? 0 : txtLog->lines();
    // The user cannot type into the log; read-only is lifted only for the append.
    txtLog->setReadOnly(false);
    txtLog->append((empty ? QString() : QStringLiteral("\n")) + m_pendingLog.join(u'\n'));
    txtLog->setReadOnly(true);
    for (const int mark : m_pendingMarks)
        txtLog->markerAdd(base + mark, ErrorMarker);
    m_pendingLog.clear();
    m_pendingMarks.clear();
    // The cursor and view follow the newest line.
    const int last = txtLog->lines() - 1;
    txtLog->setCursorPosition(last, 0);
    txtLog->ensureLineVisible(last);
}

TzoScriptRunSummary TfrmExecScript::RunScripts()
{
    // The wait cursor lasts the whole run; log and markers are cleared first so the previous run's
    // markers do not land on the new text.
    TzoWaitCursor wait;
    if (!txtSeparater->text().trimmed().isEmpty())
        Option.Separator = txtSeparater->text().trimmed(); // for the whole program
    Option.ClpTerminator = chkTerminator->isChecked();
    txtLog->clear();
    txtLog->markerDeleteAll(ErrorMarker);

    TzoDBContext *db = DbOf(Context());
    // Each statement closes the previous query and runs with ParamCheck turned off.
    TzoScriptRunner runner([this](const QString &sql) {
        qryExec.Close();
        qryExec.ParamCheck = false;
        qryExec.SetSQL(sql);
        qryExec.ExecSQL();
    });
    runner.Separator = CurrentSeparator();
    runner.Terminator = CurrentTerminator();
    runner.StopOnError = Option.ScriptErrStop;
    runner.Log = [this](const QString &line, bool mark) { AppendLog(line, mark); };
    // Without a database context the runner gets no InTransaction callback.
    if (db)
        runner.InTransaction = [db] { return db->InTransaction(); };
    QElapsedTimer sinceFlush;
    sinceFlush.start();
    // The log and the Escape key are looked at a few times a second, not at
    // every line: a long script then runs at the speed of the database.
    runner.Escape = [this, &sinceFlush] {
        // Calls within 100 ms of the last flush return false at once; e.g. calls at 40 ms and 90
        // ms do nothing, one at 120 ms flushes, checks Escape and restarts the clock.
        if (sinceFlush.elapsed() < 100)
            return false;
        sinceFlush.restart();
        FlushLog();
        return EscapePressed();
    };
    runner.Progress = [this](int index, int count) { ShowProgress(index, count); };
    QList<TzoScriptEntry> entries;
    // Entries follow the run list's order, each starting as NotRun; the runner updates them.
    for (const QString &path : Scripts())
        entries << TzoScriptEntry{path, TzoScriptEntry::NotRun};
    const TzoScriptRunSummary summary = runner.Run(entries);
    // Writes the lines logged after the last Escape check.
    FlushLog();
    ShowObjectCount();
    // With the option set, the rows CompletedEntries returns are taken out of the run list.
    if (Option.ScriptCompDel) {
        for (const int row : CompletedEntries(entries))
            delete lstScript->takeItem(row);
        }
    Option.ScrExecDir = Folder();
    UpdateActions();
    return summary;
}

void TfrmExecScript::Execute()
{
    // The check boxes start from the stored options, and their states are saved back whatever the
    // answer, so a No still keeps changed options.
    QVector<CheckEntry> checks{{QStringLiteral("正常終了したスクリプトをリストから削除する"), Option.ScriptCompDel},
                               {QStringLiteral("エラーが発生した時点で処理を中断する"), Option.ScriptErrStop}};
    const int answer =
        ShowCheckMessageBox(QStringLiteral("スクリプトを実行しますか？"), MB::YesNo | MB::IconQuestion, checks);
    Option.ScriptCompDel = checks[0].checked;
    Option.ScriptErrStop = checks[1].checked;
    // TakeSeparatorBoxes runs only after Yes and can still stop the run before any script starts.
    if (answer != IDYES || !TakeSeparatorBoxes(txtSeparater, chkTerminator))
        return;
    const TzoScriptRunSummary summary = RunScripts();
    ShowMessageBox(ScriptSummaryText(summary), MB::OK | MB::IconInformation);
    // A file error gets its own error box after the summary.
    if (!summary.FileError.isEmpty())
        ShowMessageBox(summary.FileError, MB::OK | MB::IconError);
}

void TfrmExecScript::dragEnterEvent(QDragEnterEvent *event)
{
    // Any drag carrying URLs is accepted here; dropEvent keeps only local files.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TfrmExecScript::dropEvent(QDropEvent *event)
{
    Guard([&] {
        QStringList paths;
        // Non-local URLs are ignored; when none remain the drop is not accepted.
        for (const QUrl &url : event->mimeData()->urls())
            if (url.isLocalFile())
                paths << QDir::toNativeSeparators(url.toLocalFile());
        if (!paths.isEmpty()) {
            AddScripts(paths);
            event->acceptProposedAction();
        }
    });
}

bool TfrmExecScript::eventFilter(QObject *watched, QEvent *event)
{
    return Guard([&]() -> bool {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
            if (watched == lstScript && enter) {
                OpenSelected();
                return true;
            }
            if (watched == lstScript && key == Qt::Key_Delete) {
                DeleteSelected();
                return true;
            }
            // Enter on the file view acts like a double-click, but only with a valid current
            // index.
            if (watched == lstFile && enter && lstFile->currentIndex().isValid()) {
                FileActivated(lstFile->currentIndex());
                return true;
            }
        }
        // All other events go to the base class.
        return TzoChildWindow::eventFilter(watched, event);
    });
}

void TfrmExecScript::LoadWindowSettings()
{
    TzoRegistry reg;
    RestoreWindowSize(reg, this, ScriptSettingsName);
    reg.OpenKey(WindowKey(ScriptSettingsName));
    // RestoreWindowSize runs first, so height() and width() are the restored size; missing values
    // default to half of it and everything is floored at 30 pixels, e.g. a 600-pixel-high window
    // without a saved value gets 300 and 300, and a saved 10 becomes 30.
    const int header = qMax(30, reg.ReadIntDef(QStringLiteral("HeaderHeight"), height() / 2));
    const int list = qMax(30, reg.ReadIntDef(QStringLiteral("ListWidth"), width() / 2));
    m_spl1->setSizes({header, qMax(30, height() - header)});
    m_spl2->setSizes({list, qMax(30, width() - list)});
}

void TfrmExecScript::SaveWindowSettings()
{
    TzoRegistry reg;
    StoreWindowSize(reg, this, ScriptSettingsName);
    reg.OpenKey(WindowKey(ScriptSettingsName));
    // value(0) writes 0 if a splitter reports no sizes.
    reg.WriteInteger(QStringLiteral("HeaderHeight"), m_spl1->sizes().value(0));
    reg.WriteInteger(QStringLiteral("ListWidth"), m_spl2->sizes().value(0));
}

void TfrmExecScript::closeEvent(QCloseEvent *event)
{
    Guard([&] {
        const IgnoreEventOnThrow keepOpen(event);
        TzoChildWindow::closeEvent(event);
        // Settings are saved only when the base class accepted the close, so a refused close
        // writes nothing.
        if (event->isAccepted())
            SaveWindowSettings();
    });
}
