/*
 * Editor window for an index. The definition tab holds the table, option boxes and three column
 * lists, and further tabs show source, storage and grants. LoadDefinition either loads the stored
 * index or builds a new model for the requested table. It keeps the result in m_loaded and fills
 * the lists and the storage frame from it. EditedModel lays the controls over m_loaded. Validate
 * checks the page the user is on, and the create, change and drop scripts come from
 * TzoIndexGenerator, with storage output controlled by an option. Editing the table name reloads
 * the column list through ReloadTableColumns.
 */
#include "definitions/ui/frmindex.h"
#include "app/core/options.h"
#include "controls/contextwindow.h"
#include "controls/guard.h"
#include "db/dbcontext.h"
#include "db/objectkind.h"
#include "definitions/defregistry.h"
#include "definitions/ui/fragrant.h"
#include "definitions/ui/frastorage.h"
#include "definitions/ui/namepanel.h"
#include "editor/ui/memo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

// Texts of all items, in list order.
static QStringList Items(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// m_newTable is read only by LoadDefinition, for a new index.
TfrmIndex::TfrmIndex(TzoContextWindow *objectList, const QString &schema, const QString &name, const QString &table)
    : TzoForm(objectList, ObjectKind::Index, QStringLiteral("INDEX"), QStringLiteral("INDEX")), m_newTable(table)
{
    const TzoNamePanel head = AddNamePanel(this, Layout());
    cmbSchema = head.schema;
    txtName = head.name;
    pagObject = head.pages;

    tabDefinition = new QWidget(pagObject);
    auto *g = new QGridLayout(tabDefinition);
    g->addWidget(new QLabel(QStringLiteral("テーブル"), tabDefinition), 0, 0);
    cmbTableOwner = new QComboBox(tabDefinition);
    cmbTableOwner->setEditable(true);
    cmbTableName = new QComboBox(tabDefinition);
    cmbTableName->setEditable(true);
    g->addWidget(cmbTableOwner, 0, 1);
    g->addWidget(cmbTableName, 0, 2);
    auto *checks = new QHBoxLayout;
    chkUnique = new QCheckBox(QStringLiteral("重複不可"), tabDefinition);
    chkReverse = new QCheckBox(QStringLiteral("双方向スキャン"), tabDefinition);
    chkStatistics = new QCheckBox(QStringLiteral("索引統計の収集"), tabDefinition);
    chkCluster = new QCheckBox(QStringLiteral("クラスタ"), tabDefinition);
    chkInclude = new QCheckBox(QStringLiteral("付加列"), tabDefinition);
    for (QCheckBox *b : {chkUnique, chkReverse, chkStatistics, chkCluster, chkInclude})
        checks->addWidget(b);
    g->addLayout(checks, 1, 0, 1, 4);
    lstColumns = new QListWidget(tabDefinition);
    lstKeys = new QListWidget(tabDefinition);
    lstInclude = new QListWidget(tabDefinition);
    // Extended selection lets several columns be added or removed in one press.
    for (QListWidget *l : {lstColumns, lstKeys, lstInclude})
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    g->addWidget(new QLabel(QStringLiteral("テーブルの列"), tabDefinition), 2, 0);
    g->addWidget(new QLabel(QStringLiteral("インデックスの列"), tabDefinition), 2, 2);
    // The table column list spans rows 3 to 5, so it sits beside both the key list and the include
    // list.
    g->addWidget(lstColumns, 3, 0, 3, 1);
    auto *addKey = new QPushButton(QStringLiteral("追加"), tabDefinition);
    auto *delKey = new QPushButton(QStringLiteral("削除"), tabDefinition);
    auto *addInc = new QPushButton(QStringLiteral("追加"), tabDefinition);
    auto *delInc = new QPushButton(QStringLiteral("削除"), tabDefinition);
    auto *keyButtons = new QVBoxLayout;
    keyButtons->addWidget(addKey);
    keyButtons->addWidget(delKey);
    g->addLayout(keyButtons, 3, 1);
    g->addWidget(lstKeys, 3, 2);
    auto *incButtons = new QVBoxLayout;
    incButtons->addWidget(addInc);
    incButtons->addWidget(delInc);
    g->addLayout(incButtons, 5, 1);
    g->addWidget(new QLabel(QStringLiteral(" 付加列"), tabDefinition), 4, 2);
    g->addWidget(lstInclude, 5, 2);
    pagObject->addTab(tabDefinition, QStringLiteral("定義情報"));
    tabSource = new QWidget(pagObject);
    auto *sl = new QVBoxLayout(tabSource);
    auto *memo = new TzoMemo(tabSource);
    sl->addWidget(memo);
    pagObject->addTab(tabSource, QStringLiteral("ソース"));
    fraStorage = new TfraStorage(pagObject);
    tabStorage = AddFramePage(pagObject, fraStorage, QStringLiteral("領域情報"));
    auto *grant = new TfraGrant(this, pagObject);
    tabGrant = AddFramePage(pagObject, grant, QStringLiteral("特権"));
    SetSourcePage(tabSource, memo);
    SetGrantPage(tabGrant, grant);
    AddStandardActions({actCompile, actRefresh, actDelete, actOutput, actPrint, actSave, actExit});
    SetPageControl(pagObject);

    connect(addKey, &QPushButton::clicked, this, Guarded([this] { AddTo(lstKeys); }));
    connect(delKey, &QPushButton::clicked, this, Guarded([this] { RemoveFrom(lstKeys); }));
    connect(addInc, &QPushButton::clicked, this, Guarded([this] { AddTo(lstInclude); }));
    connect(delInc, &QPushButton::clicked, this, Guarded([this] { RemoveFrom(lstInclude); }));
    connect(lstColumns, &QListWidget::itemDoubleClicked, this, Guarded([this] { AddTo(lstKeys); }));
    connect(lstKeys, &QListWidget::itemDoubleClicked, this, Guarded([this] { RemoveFrom(lstKeys); }));
    connect(lstInclude, &QListWidget::itemDoubleClicked, this, Guarded([this] { RemoveFrom(lstInclude); }));
    // clicked fires only on user action, not on setChecked, so filling the boxes in LoadDefinition
    // does not mark the form changed.
    for (QCheckBox *b : {chkUnique, chkReverse, chkStatistics, chkCluster, chkInclude})
        connect(b, &QCheckBox::clicked, this, Guarded([this] { SetChanged(true); }));
    // DB2 takes INCLUDE columns on unique indexes only.
    connect(chkUnique, &QCheckBox::toggled, this, Guarded([this](bool on) {
        chkInclude->setEnabled(on);
        if (!on)
            chkInclude->setChecked(false);
    }));
    // An unchecked include box hides the include list and drops its columns, so EditedModel then
    // gets an empty includeColumns.
    connect(chkInclude, &QCheckBox::toggled, this, Guarded([this](bool on) {
        lstInclude->setVisible(on);
        if (!on)
            lstInclude->clear();
    }));
    connect(fraStorage, &TfraStorage::changed, this, Guarded([this] { SetChanged(true); }));
    // Reloads the column list when the user finishes typing a table name.
    connect(cmbTableName->lineEdit(), &QLineEdit::editingFinished, this, Guarded([this] { ReloadTableColumns(); }));
    cmbSchema->setEditText(schema);
    txtName->setText(name);
    SetObject(schema, name);
    WatchChanges();
}

TzoChildWindow *TfrmIndex::Open(TzoContextWindow *objectList, const TzoOpenRequest &request)
{
    if (TzoForm *open = TzoForm::ShowOpen(ObjectKind::Index, objectList, request))
        return open;
    auto *w = new TfrmIndex(objectList, request.schema, request.name, request.targetName);
    // Opens on page 1 only when the request asks for page 1. Any other page value opens page 0.
    w->Present(request.page == 1 ? 1 : 0);
    return w;
}

void TfrmIndex::ChangedIsNew()
{
    TzoForm::ChangedIsNew();
    cmbSchema->setEnabled(IsNew());
    txtName->setEnabled(IsNew());
    // The source tab is hidden while the index is new.
    pagObject->setTabVisible(pagObject->indexOf(tabSource), !IsNew());
}

void TfrmIndex::ReloadTableColumns()
{
    const QString owner = cmbTableOwner->currentText().trimmed(), table = cmbTableName->currentText().trimmed();
    // Returns when the owner or table is empty or the table equals m_loaded.table. This way,
    // finishing an edit without a change keeps the chosen keys.
    if (owner.isEmpty() || table.isEmpty() || table == m_loaded.table)
        return;
    TzoIndexModel m;
    m.tableSchema = owner;
    m.table = table;
    m.LoadTableColumns(Db());
    // Records the new table as current so the same name does not reload again. The key list is
    // cleared because its columns belonged to the old table.
    m_loaded.table = table;
    lstColumns->clear();
    lstColumns->addItems(m.tableColumns);
    lstKeys->clear();
}

bool TfrmIndex::LoadDefinition()
{
    TzoIndexModel m;
    m.id = {ObjectKind::Index, Schema(), ObjectName()};
    if (IsNew()) {
        // A new index defaults its table schema to the index schema, and takes the table passed to
        // the constructor.
        m.tableSchema = Schema();
        m.table = m_newTable;
        m.FitStorage(Db());
        // Columns load only when a table name is known. Otherwise the user types one and
        // ReloadTableColumns loads them.
        if (!m.table.isEmpty())
            m.LoadTableColumns(Db());
    } else if (!m.Load(Db())) {
        return false;
    }
    // Baseline for EditedModel and the old state given to ChangeScript.
    m_loaded = m;
    cmbTableOwner->setEditText(m.tableSchema.trimmed());
    cmbTableName->setEditText(m.table);
    chkUnique->setChecked(m.unique);
    chkReverse->setChecked(m.reverseScans);
    chkStatistics->setChecked(m.collectStatistics);
    chkCluster->setChecked(m.cluster);
    chkInclude->setChecked(m.include);
    // Set directly because setChecked fires toggled only on a real change. An unchanged box would
    // otherwise leave the enabled state and list visibility stale.
    chkInclude->setEnabled(m.unique);
    lstInclude->setVisible(m.include);
    lstColumns->clear();
    lstColumns->addItems(m.tableColumns);
    lstKeys->clear();
    lstKeys->addItems(m.keyColumns);
    lstInclude->clear();
    lstInclude->addItems(m.includeColumns);
    QStringList spaces;
    // The database's table spaces fill the storage frame's drop-downs.
    Db().ListTableSpaces(spaces);
    fraStorage->SetModel(m.storage, spaces);
    return true;
}

TzoIndexModel TfrmIndex::EditedModel() const
{
    TzoIndexModel m = m_loaded;
    // Only a new index takes its schema and name from the controls. The table and options are
    // always read from them.
    if (IsNew()) {
        m.id.schema = TypedName(cmbSchema->currentText());
        m.id.name = TypedName(txtName->text());
    }
    m.isNew = IsNew();
    m.tableSchema = cmbTableOwner->currentText().trimmed();
    m.table = cmbTableName->currentText().trimmed();
    m.unique = chkUnique->isChecked();
    m.reverseScans = chkReverse->isChecked();
    m.collectStatistics = chkStatistics->isChecked();
    m.cluster = chkCluster->isChecked();
    m.include = chkInclude->isChecked();
    m.keyColumns = Items(lstKeys);
    m.includeColumns = Items(lstInclude);
    m.storage = fraStorage->Model();
    return m;
}

TzoObjectId TfrmIndex::CompileTarget() const
{
    const TzoIndexModel m = EditedModel();
    return {ObjectKind::Index, m.id.schema, m.id.name};
}

void TfrmIndex::AddTo(QListWidget *target)
{
    // A selected column is skipped if it is already a key or an include column, so no column
    // appears in both lists or twice in one.
    const QStringList keys = Items(lstKeys), include = Items(lstInclude);
    for (QListWidgetItem *item : lstColumns->selectedItems())
        if (!keys.contains(item->text()) && !include.contains(item->text()))
            target->addItem(item->text());
    // Marks the form changed even when every selected column was skipped.
    SetChanged(true);
}

void TfrmIndex::RemoveFrom(QListWidget *list)
{
    // Deleting each selected item removes it from its list.
    for (QListWidgetItem *item : list->selectedItems())
        delete item;
    SetChanged(true);
}

bool TfrmIndex::Validate()
{
    if (!RequireNameFields(cmbSchema, txtName))
        return false;
    // Storage is checked only while the storage tab is shown, and the definition only while the
    // definition tab is shown. On other tabs, only the name fields are checked.
    if (pagObject->currentWidget() == tabStorage && !fraStorage->ValidateStorage())
        return false;
    if (pagObject->currentWidget() != tabDefinition)
        return true;
    const TzoIndexIssue issue = TzoIndexGenerator::Validate(EditedModel());
    if (issue.ok())
        return true;
    // A table issue gets its own message asking for a table name. Other issues show the
    // generator's message.
    Warn(issue.field == QLatin1String("table") ? QStringLiteral("テーブル名を入力して下さい。") : issue.message);
    if (issue.field == QLatin1String("table"))
        cmbTableName->setFocus();
    else if (issue.field == QLatin1String("keys"))
        lstKeys->setFocus();
    else
        lstInclude->setFocus();
    return false;
}

TzoStatementList TfrmIndex::DefinitionStatements()
{
    TzoStorageGate gate;
    // The gate passes the ShowStorageSource option to the generator for change scripts;
    // CreateScript does the same.
    gate.showStorageSource = Option.ShowStorageSource;
    return TzoIndexGenerator().ChangeScript(m_loaded, EditedModel(), ScriptContext(), gate, false);
}

QStringList TfrmIndex::CreateScript()
{
    TzoStorageGate gate;
    gate.showStorageSource = Option.ShowStorageSource;
    return TzoIndexGenerator().CreateScript(EditedModel(), ScriptContext(), gate);
}

QString TfrmIndex::DropStatement()
{
    TzoScriptContext c = ScriptContext();
    // Only this copy of the context has scriptMode turned off. The drop uses the form's current
    // schema and object name, not the edited ones.
    c.scriptMode = false;
    return TzoIndexGenerator().DropStatement({ObjectKind::Index, Schema(), ObjectName()}, c);
}

// Runs at static initialization and registers Open as the window factory for indexes. The bool
// only forces that call.
static const bool indexWindowRegistered = [] {
    RegisterWindowFactory(ObjectKind::Index, &TfrmIndex::Open);
    return true;
}();
