/*
 * Provides the editing window for an alias: its definition tab chooses the target's schema, kind
 * and name and an optional public flag, beside source and cross-reference tabs. A window can be
 * opened with a target already given, in which case a new alias takes the target's name and starts
 * out marked as changed. EditedModel forces the schema to SYSPUBLIC for a public alias, and
 * Finished applies the same schema after a compile. The reference action opens the target's own
 * window, and only when the alias exists and has no unsaved edits. The target name list is fetched
 * from the database each time its drop-down opens.
 */
#include "definitions/ui/frmsynonym.h"
#include "app/core/options.h"
#include "controls/commandwidgets.h"
#include "controls/contextwindow.h"
#include "controls/guard.h"
#include "controls/messagebox.h"
#include "db/dbcontext.h"
#include "db/objectkind.h"
#include "definitions/defregistry.h"
#include "definitions/ui/fracross.h"
#include "definitions/ui/namepanel.h"
#include "definitions/ui/openobject.h"
#include "editor/ui/memo.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

// The schema a public alias lives in; EditedModel, PublicClicked and Finished all substitute it.
static const QString PublicSchema = QStringLiteral("SYSPUBLIC");

// The target fields are used only by LoadDefinition, and only for a new alias.
TfrmSynonym::TfrmSynonym(TzoContextWindow *objectList, const QString &targetKind, const QString &targetName,
                         const QString &targetSchema, const QString &name, const QString &schema)
    : TzoForm(objectList, ObjectKind::Alias, QStringLiteral("ALIAS"), QStringLiteral("SYNONYM")),
      m_targetKind(targetKind), m_targetName(targetName), m_targetSchema(targetSchema)
{
    const TzoNamePanel head = AddNamePanel(this, Layout());
    cmbSchema = head.schema;
    txtName = head.name;
    pagObject = head.pages;

    tabDefinition = new QWidget(pagObject);
    auto *g = new QGridLayout(tabDefinition);
    chkPublic = new TzoCheckBox(QStringLiteral("パブリック"), tabDefinition);
    chkPublic->setObjectName(QStringLiteral("chkPublic"));
    cmbTargetSchema = new TzoComboBox(tabDefinition);
    cmbTargetType = new TzoComboBox(tabDefinition);
    cmbTargetName = new TzoDropDownComboBox(tabDefinition);
    for (TzoComboBox *b : {cmbTargetSchema, cmbTargetType, static_cast<TzoComboBox *>(cmbTargetName)})
        b->SetUpperCase(true);
    cmbTargetType->addItems({QStringLiteral("TABLE"), QStringLiteral("VIEW"), QStringLiteral("ALIAS")});
    // SEQUENCE is offered as a target kind only when ServerVersion is above 969999, the same bound
    // as chkPublic's enabling (>= 970000).
    if (Db().ServerVersion > 969999)
        cmbTargetType->addItem(QStringLiteral("SEQUENCE"));
    QStringList schemas;
    Db().ListSchemas(schemas);
    schemas.sort();
    cmbTargetSchema->addItems(schemas);
    g->addWidget(chkPublic, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("スキーマ"), tabDefinition), 1, 0);
    g->addWidget(cmbTargetSchema, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("タイプ"), tabDefinition), 2, 0);
    g->addWidget(cmbTargetType, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("オブジェクト"), tabDefinition), 3, 0);
    g->addWidget(cmbTargetName, 3, 1);
    g->setColumnStretch(2, 1);
    g->setRowStretch(4, 1);
    pagObject->addTab(tabDefinition, QStringLiteral("定義情報"));
    tabSource = new QWidget(pagObject);
    auto *sl = new QVBoxLayout(tabSource);
    auto *memo = new TzoMemo(tabSource);
    sl->addWidget(memo);
    pagObject->addTab(tabSource, QStringLiteral("ソース"));
    auto *cross = new TfraCross(this, pagObject);
    tabCross = AddFramePage(pagObject, cross, QStringLiteral("相関"));
    SetSourcePage(tabSource, memo);
    SetCrossPage(tabCross, cross);

    actReference = MakeAction(this, QStringLiteral("actReference"), QStringLiteral("参照(&O)"), 60,
                              QStringLiteral("シノニムの実態を表示します。"));
    AddStandardActions({actCompile, actReference, actDelete, actRefresh, actExit});
    SetPageControl(pagObject);

    // The name list is refilled just before each drop-down, so it follows the current schema and
    // kind.
    cmbTargetName->beforeDropDown = Guarded([this] { FillTargetNames(); });
    connect(actReference, &QAction::triggered, this, Guarded([this] { Reference(); }));
    connect(chkPublic, &QCheckBox::clicked, this, Guarded([this] { PublicClicked(); }));
    connect(this, &TzoForm::changedFlagChanged, this, Guarded([this] { UpdateReference(); }));
    cmbSchema->setEditText(schema);
    txtName->setText(name);
    SetObject(schema, name);
    WatchChanges();
}

// Looks for an open window only when a name is given, so a request without a name always creates a
// new window. Page 1 maps to source, page 3 to cross (tab 2), and anything else to the definition
// tab.
TzoChildWindow *TfrmSynonym::Open(TzoContextWindow *objectList, const TzoOpenRequest &request)
{
    TfrmSynonym *w = nullptr;
    if (!request.name.isEmpty())
        w = qobject_cast<TfrmSynonym *>(
            TzoForm::FindOpen({ObjectKind::Alias, request.schema, request.name, objectList->DatabaseName()}, true));
    if (!w) {
        w = new TfrmSynonym(objectList, request.targetKind, request.targetName, request.targetSchema, request.name,
                            request.schema);
        w->Present(request.page == 1 ? 1 : request.page == 3 ? 2 : 0);
        // With a target given, the new window counts as edited, so that target can be compiled
        // straight away.
        if (!request.targetName.isEmpty())
            w->SetChanged(true);
    }
    // Reference does nothing while the window is changed, so a new window opened with a target
    // does not follow it.
    if (request.followAlias && !w->IsNew())
        w->Reference();
    return w;
}

void TfrmSynonym::ChangedIsNew()
{
    TzoForm::ChangedIsNew();
    cmbSchema->setEnabled(IsNew() && !chkPublic->isChecked());
    txtName->setEnabled(IsNew());
    // The public flag can be set only while the alias is new, and only from server version 970000
    // on.
    chkPublic->setEnabled(IsNew() && Db().ServerVersion >= 970000);
    pagObject->setTabVisible(pagObject->indexOf(tabSource), !IsNew());
    pagObject->setTabVisible(pagObject->indexOf(tabCross), !IsNew());
    UpdateReference();
}

void TfrmSynonym::UpdateReference() { actReference->setEnabled(!Changed() && !IsNew()); }

// For a new alias with a given target, that target's name becomes the alias name and fills the
// target fields. An existing alias is read from the catalog, and a failed read returns false.
bool TfrmSynonym::LoadDefinition()
{
    TzoAliasModel m;
    m.id = {ObjectKind::Alias, Schema(), ObjectName()};
    if (IsNew()) {
        // A target given by the alias action: the alias takes its name.
        if (!m_targetName.isEmpty()) {
            txtName->setText(m_targetName);
            m.targetName = m_targetName;
            m.targetSchema = m_targetSchema;
            m.targetKind = m_targetKind;
        }
    } else if (!m.Load(Db())) {
        return false;
    }
    m_loaded = m;
    chkPublic->setChecked(m.publicAlias);
    cmbTargetSchema->setEditText(m.targetSchema);
    cmbTargetName->setEditText(m.targetName);
    // The kind is written as edit text first, and selected as an item only when it is one of the
    // listed kinds, so an unlisted kind still shows as typed.
    cmbTargetType->setEditText(m.targetKind);
    const int at = cmbTargetType->findText(m.targetKind);
    if (at >= 0)
        cmbTargetType->setCurrentIndex(at);
    return true;
}

// Only kinds that are in the type list are fetched; other text leaves the list as it is. The typed
// name is saved and restored, and signals are blocked so clearing and refilling the list does not
// count as an edit.
void TfrmSynonym::FillTargetNames()
{
    const QString kind = cmbTargetType->currentText().trimmed();
    if (cmbTargetType->findText(kind) < 0)
        return;
    const QString text = cmbTargetName->currentText();
    QStringList names;
    Db().FetchObjectNames(names, cmbTargetSchema->currentText().trimmed(), kind);
    names.sort();
    const QSignalBlocker block(cmbTargetName);
    cmbTargetName->clear();
    cmbTargetName->addItems(names);
    cmbTargetName->setEditText(text);
}

// Switches the owner schema between SYSPUBLIC and the connection's current schema. The schema
// stays editable only while the alias is new and not public.
void TfrmSynonym::PublicClicked()
{
    const bool on = chkPublic->isChecked();
    cmbSchema->setEnabled(IsNew() && !on);
    cmbSchema->setEditText(on ? PublicSchema : Db().Connection().CurrentSchema.trimmed());
    SetChanged(true);
}

// The public flag counts only when the box is both checked and enabled, so a check on a server
// without public aliases is ignored. The schema is then forced to SYSPUBLIC whatever was typed.
TzoAliasModel TfrmSynonym::EditedModel() const
{
    TzoAliasModel m = m_loaded;
    if (IsNew()) {
        m.id.schema = TypedName(cmbSchema->currentText());
        m.id.name = TypedName(txtName->text());
        m.publicAlias = chkPublic->isChecked() && chkPublic->isEnabled();
        if (m.publicAlias)
            m.id.schema = PublicSchema;
    }
    m.isNew = IsNew();
    m.targetSchema = cmbTargetSchema->currentText().trimmed();
    m.targetName = cmbTargetName->currentText().trimmed();
    m.targetKind = cmbTargetType->currentText().trimmed();
    return m;
}

TzoObjectId TfrmSynonym::CompileTarget() const
{
    const TzoAliasModel m = EditedModel();
    return {ObjectKind::Alias, m.id.schema, m.id.name};
}

bool TfrmSynonym::Validate()
{
    if (!RequireNameFields(cmbSchema, txtName))
        return false;
    if (pagObject->currentWidget() == tabDefinition && cmbTargetName->currentText().trimmed().isEmpty()) {
        Warn(QStringLiteral("オブジェクト名を入力して下さい。"));
        cmbTargetName->setFocus();
        return false;
    }
    return true;
}

TzoStatementList TfrmSynonym::BuildStatements()
{
    if (!IsNew() && SourcePageActive())
        return TzoAliasGenerator().SourceScript(m_loaded, SourceEditor()->Lines(), ScriptContext());
    return TzoForm::BuildStatements();
}

TzoStatementList TfrmSynonym::DefinitionStatements()
{
    return TzoAliasGenerator().ChangeScript(m_loaded, EditedModel(), ScriptContext());
}

// After a compile, the schema shown and passed on becomes SYSPUBLIC when the public box is
// checked, matching what EditedModel sent.
void TfrmSynonym::Finished(const TzoObjectId &id)
{
    TzoObjectId done = id;
    if (chkPublic->isChecked())
        done.schema = PublicSchema;
    cmbSchema->setEditText(done.schema);
    TzoForm::Finished(done);
}

QStringList TfrmSynonym::CreateScript() { return TzoAliasGenerator().CreateScript(EditedModel(), ScriptContext()); }

// Built from the loaded snapshot outside script mode, so it drops the alias as it exists rather
// than as edited.
QString TfrmSynonym::DropStatement()
{
    TzoScriptContext c = ScriptContext();
    c.scriptMode = false;
    return TzoAliasGenerator::DropStatement(m_loaded, c);
}

// Refused (returns nullptr) while the alias is new or edited. Otherwise it opens the target's
// window on the page set by Option.OpenMode. When nothing opens and a reason is given, the reason
// is shown.
TzoChildWindow *TfrmSynonym::Reference()
{
    if (Changed() || IsNew())
        return nullptr;
    TzoOpenRequest r;
    r.kind = KindOfName(cmbTargetType->currentText());
    r.schema = cmbTargetSchema->currentText().trimmed();
    r.name = cmbTargetName->currentText().trimmed();
    r.page = Option.OpenMode;
    QString why;
    TzoChildWindow *w = OpenObjectWindow(ObjectList(), r, &why);
    if (!w && !why.isEmpty())
        ShowMessageBox(why, MB::OK | MB::IconInformation);
    return w;
}

// Runs during static initialization and registers Open as the window factory for aliases.
static const bool aliasWindowRegistered = [] {
    RegisterWindowFactory(ObjectKind::Alias, &TfrmSynonym::Open);
    return true;
}();
