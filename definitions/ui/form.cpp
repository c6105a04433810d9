/*
 * Provides the base of the definition windows: menu, toolbar and actions, change tracking, loading
 * from the catalog, and the TzoCompileHost steps. Present registers the window with the shell,
 * restores its size and calls LoadFromCatalog. That runs the subclass's LoadDefinition, fills
 * whichever standard tab is active, and saves the tracked values and grid snapshots before
 * clearing Changed. WatchChanges connects controls so that edits set Changed, which drives
 * UpdateActions and the prompts in PageChanging and CanClose. Compile passes the window to
 * RunCompile; Execute here runs the statements through the DDL log and blocks, and Finished
 * reloads under the final name.
 */
#include "definitions/ui/form.h"
#include "db/connectname.h"
#include "app/core/options.h"
#include "controls/commandwidgets.h"
#include "controls/contextwindow.h"
#include "controls/guard.h"
#include "controls/images.h"
#include "controls/messagebox.h"
#include "controls/shell.h"
#include "controls/stringgrid.h"
#include "controls/trackededits.h"
#include "controls/windowsize.h"
#include "db/dbcontext.h"
#include "db/sqlwait.h"
#include "definitions/defregistry.h"
#include "definitions/scriptfile.h"
#include "definitions/ui/ddlexec.h"
#include "definitions/ui/ddlpreview.h"
#include "definitions/ui/fracross.h"
#include "definitions/ui/fragrant.h"
#include "definitions/ui/savesourceprompt.h"
#include "editor/ui/memo.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

namespace {
const QString AskCompileText = QStringLiteral("情報が変更されています。コンパイルしますか？");

} // namespace

// Example: kind "INDEX", schema "HR", name "IX1", database "ORCL" give "INDEX - HR.IX1 @ ORCL"; an
// empty name gives "INDEX - 新規" and drops the schema and database.
QString DefinitionTitle(const QString &kindWord, const QString &schema, const QString &name, const QString &database)
{
    if (name.isEmpty())
        return kindWord + QStringLiteral(" - 新規");
    return kindWord + QStringLiteral(" - ") + schema + QLatin1Char('.') + name + QStringLiteral(" @ ") + database;
}

QString DefinitionTaskCaption(const QString &text)
{
    // Example: a 15-character name becomes its first 12 characters plus "…"; 12 characters or
    // fewer pass unchanged.
    return text.size() > 12 ? text.left(12) + QStringLiteral("…") : text;
}

// The name is checked before the schema, so with both blank only the name warning is returned and
// nameMissing is true; whitespace alone counts as blank.
QString NameFieldsProblem(const QString &schema, const QString &name, bool *nameMissing)
{
    if (nameMissing)
        *nameMissing = false;
    if (name.trimmed().isEmpty()) {
        if (nameMissing)
            *nameMissing = true;
        return QStringLiteral("名前を入力して下さい。");
    }
    if (schema.trimmed().isEmpty())
        return QStringLiteral("スキーマ名を入力して下さい。");
    return QString();
}

// UserLowerName is captured here, so a later change to the option does not affect a window that is
// already open.
TzoForm::TzoForm(TzoContextWindow *objectList, int kind, const QString &kindWord, const QString &settingsKey, QWidget *parent)
    : TzoChildWindow(objectList, parent), m_kindWord(kindWord), m_settingsKey(settingsKey),
      m_allowLower(Option.UserLowerName)
{
    SetKind(kind);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    mnuMain = new QMenuBar(this);
    mnuMain->setObjectName(QStringLiteral("mnuMain"));
    mnuObject = mnuMain->addMenu(kindWord + QStringLiteral("(&O)"));
    m_layout->setMenuBar(mnuMain);
    tolCmd = new QToolBar(this);
    tolCmd->setObjectName(QStringLiteral("tolCmd"));
    tolCmd->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_layout->addWidget(tolCmd);

    auto make = [this](const char *name, const QString &caption, int image) {
        return MakeAction(this, QLatin1String(name), caption, image);
    };
    actCompile = make("actCompile", QStringLiteral("作成(&C)"), 15);
    actRefresh = make("actRefresh", QStringLiteral("戻す(&R)"), 16);
    actDelete = make("actDelete", QStringLiteral("削除(&D)"), 41);
    actOutput = make("actOutput", QStringLiteral("出力(&P)"), 36);
    actPrint = make("actPrint", QStringLiteral("印刷(&P)"), 98);
    actSave = make("actSave", QStringLiteral("ファイル保存(&S)"), 18);
    actExit = make("actExit", QStringLiteral("終了(&X)"), 42);
    // Print and save are reached through Output's drop-down menu; the object menu also lists print
    // directly.
    auto *output = new QMenu(this);
    output->addAction(actPrint);
    output->addAction(actSave);
    actOutput->setMenu(output);
    mnuObject->addAction(actCompile);
    mnuObject->addAction(actDelete);
    mnuObject->addAction(actPrint);

    // Each handler asks and reports errors itself.
    connect(actCompile, &QAction::triggered, this, Guarded([this] { Compile(); }));
    connect(actRefresh, &QAction::triggered, this, Guarded([this] { Reload(); }));
    connect(actDelete, &QAction::triggered, this, Guarded([this] { DeleteObject(); }));
    connect(actSave, &QAction::triggered, this, Guarded([this] { SaveScriptFile(); }));
    connect(actExit, &QAction::triggered, this, Guarded([this] { close(); }));

    // Ctrl+PageUp and Ctrl+PageDown work anywhere inside the window and move one tab through
    // SwitchPage.
    auto *prev = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp), this);
    prev->setContext(Qt::WidgetWithChildrenShortcut);
    connect(prev, &QShortcut::activated, this, Guarded([this] { SwitchPage(-1); }));
    auto *next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown), this);
    next->setContext(Qt::WidgetWithChildrenShortcut);
    connect(next, &QShortcut::activated, this, Guarded([this] { SwitchPage(1); }));
}

TzoForm::~TzoForm() = default;

TzoContextWindow *TzoForm::ObjectList() const { return Context(); }

// Catalog reads and DDL go through here, so a vanished object list surfaces as this exception in
// the callers' catch blocks.
TzoDBContext &TzoForm::Db() const
{
    TzoDBContext *db = ObjectList() ? ObjectList()->DbContext() : nullptr;
    if (!db)
        throw std::runtime_error("データベースとの接続が閉じられています。");
    return *db;
}

QString TzoForm::DatabaseName() const
{
    TzoContextWindow *c = Context();
    return c ? c->DatabaseName() : QString();
}

void TzoForm::SetObject(const QString &schema, const QString &name)
{
    m_schema = schema;
    m_name = name;
    // An empty name makes the window stand for a new object.
    SetIsNew(name.isEmpty());
}

TzoFormIdentity TzoForm::Identity() const
{
    // A new window reports an empty schema and name, which ShowOpen never looks up because it
    // returns null for empty names.
    return TzoFormIdentity{Kind(), m_isNew ? QString() : m_schema, m_isNew ? QString() : m_name, DatabaseName()};
}

TzoForm *TzoForm::ShowOpen(int kind, TzoContextWindow *objectList, const TzoOpenRequest &request, int page)
{
    if (request.name.isEmpty())
        return nullptr;
    // Matches on kind, schema, name and the object list's database, and brings a match to the
    // front.
    TzoForm *open = FindOpen({kind, request.schema, request.name, objectList->DatabaseName()}, true);
    // Goes through ShowPage, so a changed window still asks before leaving its tab.
    if (open && request.selectPage && page >= 0)
        open->ShowPage(page);
    return open;
}

TzoForm *TzoForm::FindOpen(const TzoFormIdentity &id, bool show)
{
    Shell *main = AppShell();
    if (!main)
        return nullptr;
    // Returns the first definition window whose identity matches; other child windows are skipped.
    for (TzoChildWindow *child : main->ChildWindows()) {
        auto *form = qobject_cast<TzoForm *>(child);
        if (!form || !(form->Identity() == id))
            continue;
        if (show)
            main->ShowChildWindow(form);
        return form;
    }
    return nullptr;
}

void TzoForm::SetIsNew(bool isNew)
{
    m_isNew = isNew;
    ChangedIsNew();
    UpdateActions();
}

void TzoForm::SetChanged(bool changed)
{
    // Only a real change refreshes the actions and emits changedFlagChanged.
    if (changed == m_changed)
        return;
    m_changed = changed;
    UpdateActions();
    Q_EMIT changedFlagChanged(changed);
}

void TzoForm::ChangedIsNew() { UpdateTitle(); }

QString TzoForm::MakeTitle() const
{
    return DefinitionTitle(m_kindWord, m_schema, m_isNew ? QString() : m_name, DatabaseShortName(DatabaseName()));
}

void TzoForm::UpdateTitle()
{
    setWindowTitle(MakeTitle());
    // The task caption shows only the name, or "新規" for a new object.
    SetTaskCaption(DefinitionTaskCaption(m_isNew ? QStringLiteral("新規") : m_name));
}

QString TzoForm::SchemaPrefix(const QString &schema, const QString &owner) const
{
    return ScriptContext().Prefix(schema, owner);
}

TzoScriptContext TzoForm::ScriptContext() const
{
    TzoScriptContext c;
    // Without a connection the default context is kept, and only userLowerName is set.
    if (TzoDBContext *db = ObjectList() ? ObjectList()->DbContext() : nullptr)
        c = TzoScriptContext::Interactive(*db);
    c.userLowerName = m_allowLower;
    return c;
}

void TzoForm::SetPageControl(QTabWidget *pages)
{
    // The old tab widget's connections are dropped, so its page changes no longer reach this
    // window.
    if (m_pages)
        disconnect(m_pages, nullptr, this, nullptr);
    m_pages = pages;
    if (!pages)
        return;
    // m_lastPage is the page PageChanging returns to when the user cancels.
    m_lastPage = pages->currentIndex();
    connect(pages, &QTabWidget::currentChanged, this, Guarded(this, &TzoForm::PageChanging));
}

void TzoForm::Activated()
{
    if (Shell *main = AppShell())
        main->SelectContext(Context());
}

void TzoForm::Present(int page)
{
    // A window that never called SetPageControl gets its first tab widget here.
    if (!m_pages)
        if (auto *pages = findChild<QTabWidget *>())
            SetPageControl(pages);
    if (Shell *main = AppShell())
        main->AddChildWindow(this);
    LoadWindowSettings();
    show();
    // The page is turned with signals blocked, so PageChanging neither asks nor loads;
    // LoadFromCatalog below loads once for the final page.
    if (m_pages && page >= 0 && page < m_pages->count() && page != m_pages->currentIndex()) {
        const QSignalBlocker block(m_pages);
        m_pages->setCurrentIndex(page);
    }
    if (m_pages)
        m_lastPage = m_pages->currentIndex();
    LoadFromCatalog();
}

bool TzoForm::ShowPage(int page)
{
    // Out-of-range and hidden tabs are refused.
    if (!m_pages || page < 0 || page >= m_pages->count() || !m_pages->isTabVisible(page))
        return false;
    m_pages->setCurrentIndex(page); // PageChanging asks and loads
    return m_pages->currentIndex() == page;
}

void TzoForm::SetSourcePage(QWidget *page, TzoMemo *editor)
{
    m_sourcePage = page;
    m_sourceEditor = editor;
}

void TzoForm::SetGrantPage(QWidget *page, TfraGrant *frame)
{
    m_grantPage = page;
    m_grant = frame;
}

void TzoForm::SetCrossPage(QWidget *page, TfraCross *frame)
{
    m_crossPage = page;
    m_cross = frame;
}

TzoMemo *TzoForm::SourceEditor() const { return m_sourceEditor; }
TfraGrant *TzoForm::GrantFrame() const { return m_grant; }
TfraCross *TzoForm::CrossFrame() const { return m_cross; }

bool TzoForm::PageActive(const QWidget *page) const { return page && m_pages && m_pages->currentWidget() == page; }

bool TzoForm::LoadFromCatalog()
{
    bool loaded = false;
    try {
        TzoWaitCursor wait;
        loaded = LoadDefinition();
        if (loaded && !m_isNew) {
            // Only the active standard tab is filled; the others are filled when PageChanging
            // reloads on switching to them.
            if (m_sourceEditor && PageActive(m_sourcePage))
                m_sourceEditor->setText(CreateScript().join(QLatin1Char('\n')));
            if (m_grant && PageActive(m_grantPage))
                m_grant->LoadGrants(m_schema, m_name);
            if (m_cross && PageActive(m_crossPage))
                m_cross->LoadCross(m_schema, m_name);
        }
    } catch (const std::exception &e) {
        ShowError(QString::fromUtf8(e.what()));
        return false;
    }
    // A false LoadDefinition and a thrown error both return before the baseline is saved, so
    // Changed and the previous values stay as they were.
    if (!loaded) {
        ShowMessageBox(QStringLiteral("定義情報を読み込めませんでした。"), MB::OK | MB::IconError);
        return false;
    }
    for (TzoTrackedControl *c : TrackedControls(this))
        c->SaveValue();
    for (TzoStringGrid *grid : findChildren<TzoStringGrid *>())
        grid->TakeSnapshot();
    SetChanged(false);
    UpdateActions();
    return true;
}

void TzoForm::PostReload()
{
    // Queued, so Reload runs after the current event has returned instead of inside the caller.
    QMetaObject::invokeMethod(this, [this] { Reload(); }, Qt::QueuedConnection);
}

void TzoForm::WatchChanges()
{
    const auto mark = [this] { SetChanged(true); };
    // Each control once, however often a window calls this; never those of
    // a part that only looks at the object (the data tab's conditions).
    const auto fresh = [this](QObject *o) {
        // The property flag makes repeated calls connect each control only once.
        if (o->property("zoWatched").toBool())
            return false;
        for (const QObject *p = o; p && p != this; p = p->parent())
            if (p->property("zoNotDefinition").toBool())
                return false;
        o->setProperty("zoWatched", true);
        return true;
    };
    for (auto *e : findChildren<TzoStrEdit *>()) {
        // Forced upper case is kept only when lower case is not allowed; this is applied on every
        // call, whether the control was already watched or not.
        e->SetUpperCase(e->UpperCase() && !m_allowLower);
        if (fresh(e))
            connect(e, &TzoStrEdit::edited, this, mark);
    }
    for (auto *c : findChildren<TzoComboBox *>()) {
        c->SetUpperCase(c->UpperCase() && !m_allowLower);
        if (fresh(c))
            connect(c, &TzoComboBox::edited, this, mark);
    }
    for (auto *c : findChildren<TzoCheckBox *>())
        if (fresh(c))
            connect(c, &TzoCheckBox::edited, this, mark);
    for (auto *g : findChildren<TzoStringGrid *>())
        if (fresh(g))
            connect(g, &TzoStringGrid::cellChanged, this, mark);
}

// Read by the parent walk in WatchChanges; call it before WatchChanges, because controls that are
// already connected stay connected.
void TzoForm::KeepOutOfChanges(QWidget *part) { part->setProperty("zoNotDefinition", true); }

void TzoForm::AddStandardActions(const QList<QAction *> &actions)
{
    for (QAction *a : actions) {
        tolCmd->addAction(a);
        if (QWidget *button = tolCmd->widgetForAction(a)) {
            button->setFixedWidth(qMax(78, button->sizeHint().width())); // never cut a caption
            // A plain click on Output opens its menu.
            if (a == actOutput)
                if (auto *tb = qobject_cast<QToolButton *>(button))
                    tb->setPopupMode(QToolButton::InstantPopup);
        }
    }
    UpdateActions();
}

void TzoForm::UpdateActions()
{
    // Compile is allowed with edits, or on the source tab, whose text runs as it stands even when
    // unchanged.
    actCompile->setEnabled(m_changed || SourcePageActive());
    actDelete->setEnabled(!m_isNew);
    // Output, print and save work from the catalog's object, so they need a saved window with no
    // edits.
    const bool quiet = !m_changed && !m_isNew;
    actOutput->setEnabled(quiet);
    actPrint->setEnabled(quiet);
    actSave->setEnabled(quiet);
}

TzoCompileResult TzoForm::Compile()
{
    try {
        const TzoCompileResult r = RunCompile(*this);
        // Refreshed afterwards because the compile can change IsNew and Changed.
        UpdateActions();
        return r;
    } catch (const std::exception &e) {
        ShowError(QString::fromUtf8(e.what()));
        return TzoCompileResult::Failed;
    }
}

void TzoForm::Reload()
{
    // Asks only when there are edits to lose.
    if (m_changed && ShowMessageBox(QStringLiteral("全ての変更を取り消しますか？"), MB::YesNo | MB::IconQuestion) != IDYES)
        return;
    LoadFromCatalog();
}

void TzoForm::DeleteObject()
{
    if (ShowMessageBox(QStringLiteral("オブジェクトを削除しますか？"), MB::YesNo | MB::IconQuestion | MB::DefButton2) != IDYES)
        return;
    try {
        const QString drop = DropStatement();
        // The base returns an empty DROP, and a blank one ends quietly without running anything.
        if (drop.trimmed().isEmpty())
            return;
        Db().ExecSQL(drop);
    } catch (const std::exception &e) {
        ShowError(QString::fromUtf8(e.what()));
        return;
    }
    ShowMessageBox(QStringLiteral("オブジェクトが削除されました。"), MB::OK | MB::IconInformation);
    // Cleared so that CanClose does not offer to compile a deleted object.
    SetChanged(false);
    close();
}

void TzoForm::SaveScriptFile()
{
    // Proposes, e.g., "HR.EMP.sql" in the last used directory.
    const QString start = QDir(Option.FileDir).filePath(SafeFileName(m_schema + QLatin1Char('.') + m_name + QStringLiteral(".sql")));
    const QString path = QFileDialog::getSaveFileName(this, QString(), start, ScriptFileFilter());
    if (path.isEmpty())
        return;
    QStringList lines;
    try {
        lines = CreateScript();
    } catch (const std::exception &e) {
        ShowError(QString::fromUtf8(e.what()));
        return;
    }
    QString error;
    if (!WriteScriptFile(path, lines, &error)) {
        ShowMessageBox(error, MB::OK | MB::IconError);
        return;
    }
    ShowMessageBox(QStringLiteral("スクリプトが出力されました。"), MB::OK | MB::IconInformation);
    // The directory is remembered, with a trailing slash, only after a successful write.
    Option.FileDir = QFileInfo(path).absolutePath() + QLatin1Char('/');
}

bool TzoForm::CanClose()
{
    // Yes closes only if the compile leaves Changed false; No discards the edits; Cancel or a
    // dismissed box keeps the window open.
    if (m_changed) {
        const int r = ShowMessageBox(AskCompileText, MB::YesNoCancel | MB::IconQuestion);
        if (r == IDYES) {
            Compile();
            if (m_changed)
                return false;
        } else if (r != IDNO) {
            return false;
        }
    }
    // The size is stored on every allowed close.
    SaveWindowSettings();
    return true;
}

// Inside an MDI area the sub-window frame carries the size, so the frame is what gets stored and
// restored.
static QWidget *SizedWindow(QWidget *w)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        return sub;
    return w;
}

void TzoForm::LoadWindowSettings()
{
    if (!m_settingsKey.isEmpty())
        RestoreWindowSize(SizedWindow(this), m_settingsKey);
}

void TzoForm::SaveWindowSettings()
{
    if (!m_settingsKey.isEmpty())
        StoreWindowSize(SizedWindow(this), m_settingsKey);
}

// Only line edits and combo boxes are read; any other widget counts as empty.
QString TzoForm::TextOf(QWidget *field) const
{
    if (auto *e = qobject_cast<QLineEdit *>(field))
        return e->text();
    if (auto *c = qobject_cast<QComboBox *>(field))
        return c->currentText();
    return QString();
}

bool TzoForm::RequireNameFields(QWidget *schemaField, QWidget *nameField)
{
    bool nameMissing = false;
    const QString problem = NameFieldsProblem(TextOf(schemaField), TextOf(nameField), &nameMissing);
    if (problem.isEmpty())
        return true;
    Warn(problem);
    // Focus goes to the field the warning named.
    if (QWidget *f = nameMissing ? nameField : schemaField)
        f->setFocus();
    return false;
}

void TzoForm::PageChanging(int index)
{
    if (m_switching || !m_pages)
        return;
    // When this runs, the tab widget already shows index; previous is the page where the edits
    // were made.
    const int previous = m_lastPage;
    // Moves here are made with signals blocked, so they do not re-enter this handler.
    const auto setPage = [this](int i) {
        const QSignalBlocker block(m_pages);
        m_pages->setCurrentIndex(i);
    };
    if (m_changed && previous >= 0) {
        const int r = ShowMessageBox(AskCompileText, MB::YesNoCancel | MB::IconQuestion);
        if (r == IDYES) {
            // The compile belongs to the page the changes were made on.
            setPage(previous);
            Compile();
            // A failed compile leaves the user on the previous page with the edits kept.
            if (m_changed)
                return;
            setPage(index);
        } else if (r == IDNO) {
            // No discards the edits, and the new page's load below overwrites them.
            SetChanged(false);
        } else {
            // Cancel turns back without loading.
            setPage(previous);
            return;
        }
    }
    m_lastPage = m_pages->currentIndex();
    UpdateActions();
    // Every accepted page change reloads, which fills the newly active standard tab.
    LoadFromCatalog();
}

void TzoForm::SwitchPage(int delta)
{
    if (!m_pages || m_pages->count() < 2)
        return;
    QTabBar *bar = m_pages->tabBar();
    bar->setFocus();
    // A synthetic arrow key sent to the focused tab bar moves to the neighbouring tab as the
    // keyboard would, so the change still passes through PageChanging.
    QKeyEvent press(QEvent::KeyPress, delta < 0 ? Qt::Key_Left : Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(bar, &press);
}

// --- the compile steps every window shares ---

TzoStatementList TzoForm::BuildStatements()
{
    const QString separator = ScriptContext().separator;
    // The source tab's text is used as typed; the grant tab uses the frame's script; otherwise the
    // subclass supplies the statements.
    if (m_sourceEditor && PageActive(m_sourcePage))
        return TzoStatementList(m_sourceEditor->Lines(), separator);
    if (m_grant && PageActive(m_grantPage)) {
        QStringList lines;
        m_grant->MakeGrantScript(lines, m_schema, m_name, separator);
        return TzoStatementList(lines, separator);
    }
    return DefinitionStatements();
}

void TzoForm::CommitPendingEdit()
{
    for (TzoStringGrid *grid : findChildren<TzoStringGrid *>())
        grid->CommitEdit();
}

TzoObjectId TzoForm::CompileTarget() const { return TzoObjectId{Kind(), m_schema, m_name}; }

void TzoForm::Warn(const QString &text) { ShowMessageBox(text, MB::OK | MB::IconWarning); }

bool TzoForm::Preview(TzoStatementList &statements, const QString &schema, const QString &name)
{
    return PreviewDDL(statements, schema, name);
}

void TzoForm::SaveSource(bool after, const TzoObjectId &id)
{
    // after selects SaveSourceAfter, otherwise SaveSourceBefore; both get the object list and the
    // id's parts.
    if (after)
        SaveSourceAfter(ObjectList(), id.schema, id.name, id.kind);
    else
        SaveSourceBefore(ObjectList(), id.schema, id.name, id.kind);
}

// Blocks until the execution log closes, then returns its counts and whether it was aborted.
TzoExecOutcome TzoForm::Execute(TzoStatementList &statements) { return RunDDL(Db(), statements); }

// The window now shows the compiled object under its final schema and name, no longer as new, and
// reloading clears Changed on success.
void TzoForm::Finished(const TzoObjectId &id)
{
    m_schema = id.schema;
    m_name = id.name;
    SetIsNew(false);
    LoadFromCatalog();
}

void TzoForm::ShowError(const QString &message) { ShowMessageBox(message, MB::OK | MB::IconError); }
