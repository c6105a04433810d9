/*
 * Runs the type window, where a type is edited as one CREATE text on the source tab, with
 * privileges and cross references on further tabs. LoadDefinition loads the stored type into
 * m_loaded and fills the editor with the script generated from it. Compile turns the editor text
 * into statements, runs them itself and puts any errors in the list under the editor, which
 * JumpToError maps back to a caret position. For a new type the event filter records the schema
 * and name on focus in, and on focus out SchemaLeft or NameLeft either writes a template into an
 * empty editor or renames the old value throughout the text.
 */
#include "definitions/ui/frmtype.h"
#include "controls/contextwindow.h"
#include "controls/guard.h"
#include "controls/messagebox.h"
#include "db/dbcontext.h"
#include "db/dberror.h"
#include "db/objectkind.h"
#include "definitions/defregistry.h"
#include "definitions/tablerecreate.h"
#include "definitions/ui/fracross.h"
#include "definitions/ui/fragrant.h"
#include "definitions/ui/namepanel.h"
#include "editor/ui/codeassistcatalogs.h"
#include "editor/ui/memo.h"
#include "sql/sqlerrorpos.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>


TfrmType::TfrmType(TzoContextWindow *objectList, const QString &name, const QString &schema)
    : TzoForm(objectList, ObjectKind::Type, NameOfKind(ObjectKind::Type), QStringLiteral("SOURCE"))
{
    const TzoNamePanel head = AddNamePanel(this, Layout());
    cmbSchema = head.schema;
    txtName = head.name;
    pagObject = head.pages;

    tabSource = new QWidget(pagObject);
    auto *sl = new QVBoxLayout(tabSource);
    splitter = new QSplitter(Qt::Vertical, tabSource);
    txtSource = new TzoMemo(splitter);
    txtSource->setObjectName(QStringLiteral("txtSource"));
    lstError = new QListWidget(splitter);
    lstError->setObjectName(QStringLiteral("lstError"));
    splitter->addWidget(txtSource);
    splitter->addWidget(lstError);
    // Sizes 1 and 0 give the whole splitter to the editor, so the error list stays hidden until
    // ShowErrors gives it room.
    splitter->setSizes({1, 0});
    sl->addWidget(splitter);
    pagObject->addTab(tabSource, QStringLiteral("ソース"));
    auto *grant = new TfraGrant(this, pagObject);
    tabGrant = AddFramePage(pagObject, grant, QStringLiteral("特権"));
    auto *cross = new TfraCross(this, pagObject);
    tabCross = AddFramePage(pagObject, cross, QStringLiteral("相関"));
    SetGrantPage(tabGrant, grant);
    SetCrossPage(tabCross, cross);
    AddStandardActions({actCompile, actOutput, actDelete, actRefresh, actExit});
    SetPageControl(pagObject);
    // The code assist catalog is built on this window's database context and owned here;
    // CodeAssistCatalog hands out the raw pointer.
    m_catalog = std::make_unique<TzoDBContextCatalog>(Db());

    // Both name fields go through eventFilter, which records their value on focus in and reacts on
    // focus out.
    cmbSchema->installEventFilter(this);
    txtName->installEventFilter(this);
    connect(lstError, &QListWidget::itemDoubleClicked, this,
            Guarded([this](QListWidgetItem *item) { JumpToError(lstError->row(item)); }));
    connect(txtSource, &QsciScintilla::textChanged, this, [this] { SetChanged(true); });
    cmbSchema->setEditText(schema.trimmed());
    txtName->setText(name);
    // The at-focus values start as the given schema and name, so the first focus-out compares
    // against them.
    m_schemaAtFocus = schema.trimmed();
    m_nameAtFocus = name;
    SetObject(schema.trimmed(), name);
    WatchChanges();
}

TfrmType::~TfrmType() = default;

TzoChildWindow *TfrmType::Open(TzoContextWindow *objectList, const TzoOpenRequest &request)
{
    // Only a named type is looked up among open windows, by kind, trimmed schema, name and
    // database; an empty name always gets a new window.
    if (!request.name.isEmpty())
        if (TzoForm *open =
                TzoForm::FindOpen({ObjectKind::Type, request.schema.trimmed(), request.name, objectList->DatabaseName()}, true))
            return open;
    auto *w = new TfrmType(objectList, request.name, request.schema);
    // The object list's cross reference page is this window's third tab.
    w->Present(request.page == 3 ? 2 : 0);
    if (!w->IsNew() && w->pagObject->currentWidget() == w->tabSource)
        w->txtSource->setFocus();
    return w;
}

TzoCodeAssistCatalog *TfrmType::CodeAssistCatalog() { return m_catalog.get(); }
// Code assist uses the connection's current schema, or an empty one without an object list.
QString TfrmType::CodeAssistSchema() const { return ObjectList() ? Db().Connection().CurrentSchema : QString(); }

void TfrmType::ChangedIsNew()
{
    TzoForm::ChangedIsNew();
    cmbSchema->setEnabled(IsNew());
    txtName->setEnabled(IsNew());
    // Privilege and cross-reference tabs apply only to a stored type, while compile stays enabled
    // either way.
    pagObject->setTabVisible(pagObject->indexOf(tabGrant), !IsNew());
    pagObject->setTabVisible(pagObject->indexOf(tabCross), !IsNew());
    actCompile->setEnabled(true);
}

QString TfrmType::TypedSchema() const { return TzoForm::TypedName(cmbSchema->currentText()); }

QString TfrmType::TypedName() const { return TzoForm::TypedName(txtName->text()); }

bool TfrmType::LoadDefinition()
{
    TzoTypeModel m;
    m.id = {ObjectKind::Type, Schema(), ObjectName()};
    // A new type keeps an unloaded model carrying only its id, and its editor text is left alone.
    if (!IsNew() && !m.Load(Db()))
        return false;
    m_loaded = m;
    if (!IsNew()) {
        // Emptied and refilled on every load; the caret goes to the start.
        txtSource->setText(CreateScript().join(QLatin1Char('\n')));
        // Emptying the undo buffer stops undo from going back past the freshly loaded text.
        txtSource->SendScintilla(QsciScintilla::SCI_EMPTYUNDOBUFFER);
        txtSource->SetCaret(0, 0);
    }
    return true;
}

// Generated from the loaded model, so it reflects the stored type rather than the editor text.
QStringList TfrmType::CreateScript() { return TzoTypeGenerator().CreateScript(m_loaded, ScriptContext()); }

QString TfrmType::DropStatement()
{
    TzoScriptContext c = ScriptContext();
    c.scriptMode = false;
    return TzoTypeGenerator().DropStatement({ObjectKind::Type, Schema(), ObjectName()}, c);
}

bool TfrmType::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == cmbSchema)
            m_schemaAtFocus = cmbSchema->currentText().trimmed();
        else if (watched == txtName)
            m_nameAtFocus = txtName->text().trimmed();
    } else if (event->type() == QEvent::FocusOut && IsNew()) {
        Guard([&] {
            if (watched == cmbSchema)
                SchemaLeft();
            else if (watched == txtName)
                NameLeft();
        });
    }
    // The event is always passed on; this filter never consumes it.
    return TzoForm::eventFilter(watched, event);
}

void TfrmType::SchemaLeft()
{
    const TzoScriptContext c = ScriptContext();
    // An empty editor gets the template for the current schema and name, and the name's at-focus
    // value is updated too because the template already contains it, so a later NameLeft finds
    // nothing to rename; otherwise the old schema is replaced only if it changed since focus in.
    if (txtSource->text().trimmed().isEmpty()) {
        txtSource->setText(TzoTypeGenerator::Template(TypedSchema(), TypedName(), c).join(QLatin1Char('\n')));
        m_nameAtFocus = TypedName();
    } else if (m_schemaAtFocus != TypedSchema()) {
        txtSource->setText(
            TzoTypeGenerator::RenameSchema(txtSource->Lines(), m_schemaAtFocus, TypedSchema(), c).join(QLatin1Char('\n')));
    }
    m_schemaAtFocus = TypedSchema();
}

void TfrmType::NameLeft()
{
    const TzoScriptContext c = ScriptContext();
    // Mirrors SchemaLeft: the template path records the schema so a later SchemaLeft sees no
    // change.
    if (txtSource->text().trimmed().isEmpty()) {
        txtSource->setText(TzoTypeGenerator::Template(TypedSchema(), TypedName(), c).join(QLatin1Char('\n')));
        m_schemaAtFocus = TypedSchema();
    } else if (m_nameAtFocus != TypedName()) {
        txtSource->setText(
            TzoTypeGenerator::RenameName(txtSource->Lines(), m_nameAtFocus, TypedName(), c).join(QLatin1Char('\n')));
    }
    m_nameAtFocus = TypedName();
}

bool TfrmType::Validate() { return RequireNameFields(cmbSchema, txtName); }

void TfrmType::ShowErrors(const QStringList &errors)
{
    lstError->clear();
    lstError->addItems(errors);
    const int total = splitter->height();
    // With errors the list gets half the splitter height, e.g. 401 pixels splits into 201 for the
    // editor and 200 for the list; without errors the list collapses.
    splitter->setSizes(errors.isEmpty() ? QList<int>{total, 0} : QList<int>{total - total / 2, total / 2});
}

TzoCompileResult TfrmType::Compile()
{
    CommitPendingEdit();
    if (!Validate())
        return TzoCompileResult::Invalid;
    // Type privileges are shown, never changed here.
    if (pagObject->currentWidget() == tabGrant) {
        Warn(QStringLiteral("変更点が見つかりませんでした。"));
        return TzoCompileResult::NothingChanged;
    }
    // Only the source tab compiles; the cross-reference tab returns NothingChanged without a
    // warning.
    if (pagObject->currentWidget() != tabSource)
        return TzoCompileResult::NothingChanged;
    // A new type uses the typed schema and name, an existing one its stored identity.
    const TzoObjectId id{ObjectKind::Type, IsNew() ? TypedSchema() : Schema(), IsNew() ? TypedName() : ObjectName()};
    TzoRunResult result;
    try {
        if (!IsNew())
            SaveSource(false, id);
        TzoScriptContext c = ScriptContext();
        c.scriptMode = false;
        const TzoStatementList list = TzoTypeGenerator().CompileScript(id, IsNew(), txtSource->Lines(), c);
        TzoRunHooks hooks = ContextRunHooks(Db());
        result = RunStatementList(list, hooks);
    } catch (const std::exception &e) {
        Warn(QStringLiteral("コンパイルエラーが発生しました。"));
        ShowError(QString::fromUtf8(e.what()));
        return TzoCompileResult::Failed;
    }
    // Errors reported by the run go to the list, while exceptions were shown in a dialog above.
    if (!result.ok()) {
        ShowErrors(result.errors);
        Warn(QStringLiteral("コンパイルエラーが発生しました。"));
        return TzoCompileResult::Failed;
    }
    ShowErrors({});
    ShowMessageBox(QStringLiteral("コンパイルは正常に終了しました。"), MB::OK | MB::IconInformation);
    // A failing save after a successful run is only reported; the window still finishes and is
    // marked unchanged.
    try {
        SaveSource(true, id);
    } catch (const std::exception &e) {
        ShowError(QString::fromUtf8(e.what()));
    }
    Finished(id);
    SetChanged(false);
    return TzoCompileResult::Done;
}

void TfrmType::JumpToError(int row)
{
    if (row < 0 || row >= lstError->count())
        return;
    const TzoErrorPosition position = ErrorPositionOf(lstError->item(row)->text());
    const QStringList lines = txtSource->Lines();
    // A position without a positive line, or an empty editor, leaves the caret where it is.
    if (position.line <= 0 || lines.isEmpty())
        return;
    const TzoCaret caret = ErrorCaret(lines, position);
    txtSource->SetCaret(caret.line, caret.index);
    txtSource->setFocus();
}

// Runs during static initialization and registers Open as the type window factory; the bool only
// forces the lambda to run.
static const bool typeWindowRegistered = [] {
    RegisterWindowFactory(ObjectKind::Type, &TfrmType::Open);
    return true;
}();
