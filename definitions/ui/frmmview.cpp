/*
 * Provides the editing window for a materialized query table: a name panel over tabs for the
 * definition, source, data, storage, privileges and cross references. LoadDefinition reads the
 * object into m_loaded and fills the widgets, and EditedModel lays the widget values back over
 * that snapshot. Compile builds a TzoMqtPlan from the loaded and edited models, and
 * BuildStatements hands that plan to the base compile only while m_havePlan is set. The data tab
 * builds a SELECT from the condition panel and opens it in fraData, and the refresh action is
 * enabled only for a saved, existing MQT set to manual refresh.
 */
#include "definitions/ui/frmmview.h"
#include "app/core/options.h"
#include "controls/commandwidgets.h"
#include "controls/contextwindow.h"
#include "controls/guard.h"
#include "controls/messagebox.h"
#include "controls/stringgrid.h"
#include "controls/trackededits.h"
#include "db/dbcontext.h"
#include "db/dberror.h"
#include "db/objectkind.h"
#include "definitions/defregistry.h"
#include "definitions/tabledata.h"
#include "definitions/tablerecreate.h"
#include "definitions/ui/columnlistdialog.h"
#include "definitions/ui/dataconditionpanel.h"
#include "definitions/ui/fracross.h"
#include "definitions/ui/fragrant.h"
#include "definitions/ui/frastorage.h"
#include "definitions/ui/namepanel.h"
#include "editor/ui/codeassistcatalogs.h"
#include "editor/ui/memo.h"
#include "sql/ui/fradata.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

// m_topCount is kept for the data tab's default row count, which LoadDefinition applies only to an
// existing MQT.
TfrmMView::TfrmMView(TzoContextWindow *objectList, const QString &schema, const QString &name, int topCount)
    : TzoForm(objectList, ObjectKind::MQT, QStringLiteral("MQT"), QStringLiteral("SNAP")), m_topCount(topCount)
{
    mnuObject->setTitle(QStringLiteral("MQT(&M)"));
    const TzoNamePanel head = AddNamePanel(this, Layout());
    cmbSchema = head.schema;
    txtName = head.name;
    pagObject = head.pages;

    tabDefinition = new QWidget(pagObject);
    auto *v = new QVBoxLayout(tabDefinition);
    auto *row = new QHBoxLayout;
    auto *refresh = new QGroupBox(QStringLiteral("更新属性"), tabDefinition);
    auto *rl = new QHBoxLayout(refresh);
    rdoAuto = new QRadioButton(QStringLiteral("自動"), refresh);
    rdoManual = new QRadioButton(QStringLiteral("手動"), refresh);
    // Automatic refresh is the default a new MQT starts from; LoadDefinition sets both radio
    // buttons from the loaded model.
    rdoAuto->setChecked(true);
    rl->addWidget(rdoAuto);
    rl->addWidget(rdoManual);
    row->addWidget(refresh);
    chkOptimize = new TzoCheckBox(QStringLiteral("クエリの最適化"), tabDefinition);
    chkOptimize->setChecked(true);
    row->addWidget(chkOptimize);
    row->addStretch(1);
    v->addLayout(row);
    txtQuery = new TzoMemo(tabDefinition);
    txtQuery->setObjectName(QStringLiteral("txtQuery"));
    v->addWidget(txtQuery, 1);
    pagObject->addTab(tabDefinition, QStringLiteral("定義情報"));

    tabSource = new QWidget(pagObject);
    auto *sl = new QVBoxLayout(tabSource);
    auto *memo = new TzoMemo(tabSource);
    sl->addWidget(memo);
    pagObject->addTab(tabSource, QStringLiteral("ソース"));
    tabData = new QWidget(pagObject);
    // BuildDataTab lays its widgets out inside tabData, so tabData must exist before the call and
    // before the tab is added.
    BuildDataTab();
    pagObject->addTab(tabData, QStringLiteral("データ"));
    fraStorage = new TfraStorage(pagObject);
    fraStorage->allowLowerCase = AllowLowerCase();
    tabStorage = AddFramePage(pagObject, fraStorage, QStringLiteral("領域情報"));
    auto *grant = new TfraGrant(this, pagObject);
    tabGrant = AddFramePage(pagObject, grant, QStringLiteral("特権"));
    auto *cross = new TfraCross(this, pagObject);
    tabCross = AddFramePage(pagObject, cross, QStringLiteral("相関"));
    SetSourcePage(tabSource, memo);
    SetGrantPage(tabGrant, grant);
    SetCrossPage(tabCross, cross);

    actRefreshData = MakeAction(this, QStringLiteral("actRefreshData"), QStringLiteral("更新(&F)"));
    AddStandardActions({actCompile, actDelete, actRefresh, actRefreshData, actExit});
    SetPageControl(pagObject);
    // The catalog is tied to this connection and owned by the form; CodeAssistCatalog hands out
    // the raw pointer, which stays valid only as long as the window does.
    m_catalog = std::make_unique<TzoDBContextCatalog>(Db());

    // Any edit to the definition sets the changed flag, and changedFlagChanged then runs
    // UpdateRefresh, which greys out the refresh action until the edit is compiled.
    const auto mark = [this] { SetChanged(true); };
    connect(rdoAuto, &QRadioButton::clicked, this, mark);
    connect(rdoManual, &QRadioButton::clicked, this, mark);
    connect(txtQuery, &QsciScintilla::textChanged, this, mark);
    connect(memo, &QsciScintilla::textChanged, this, mark);
    connect(fraStorage, &TfraStorage::changed, this, Guarded([this] { SetChanged(true); }));
    connect(actRefreshData, &QAction::triggered, this, Guarded([this] { RefreshData(); }));
    connect(this, &TzoForm::changedFlagChanged, this, Guarded([this] { UpdateRefresh(); }));
    // Entering the data tab runs the query at once. Delete is disabled on that tab and for a new
    // object.
    connect(pagObject, &QTabWidget::currentChanged, this, Guarded([this](int) {
        if (pagObject->currentWidget() == tabData)
            RunDataQuery();
        actDelete->setEnabled(!IsNew() && pagObject->currentWidget() != tabData);
    }));
    cmbSchema->setEditText(schema);
    txtName->setText(name);
    SetObject(schema, name);
    WatchChanges();
}

TfrmMView::~TfrmMView() = default;

// Builds the data tab: a button row above a vertical splitter that holds the condition panel and
// the result frame. The grid, combo box and count edit are aliases into the panel, so Validate,
// DataQuery and RunDataQuery reach them directly.
void TfrmMView::BuildDataTab()
{
    auto *v = new QVBoxLayout(tabData);
    auto *head = new QHBoxLayout;
    btnShowData = new QPushButton(QStringLiteral("データを表示"), tabData);
    btnColumns = new QPushButton(QStringLiteral("表示項目の指定"), tabData);
    btnWhere = new QPushButton(QStringLiteral("抽出条件・ソート順設定"), tabData);
    head->addWidget(btnShowData);
    head->addWidget(btnColumns);
    head->addWidget(btnWhere);
    head->addStretch(1);
    v->addLayout(head);
    auto *split = new QSplitter(Qt::Vertical, tabData);
    pnlCondition = new DataConditionPanel(split);
    grdWhere = pnlCondition->grdWhere;
    cmbWhere = pnlCondition->cmbWhere;
    txtCount = pnlCondition->txtCount;
    // The grid's visibility starts from the option, and btnWhere toggles it afterwards.
    grdWhere->setVisible(Option.ShowWhereGrid);
    fraData = new TfraData(split);
    PassOnStatus(fraData);
    v->addWidget(split, 1);
    // The conditions filter the data; they are no part of the definition.
    KeepOutOfChanges(tabData);
    connect(pnlCondition, &DataConditionPanel::runRequested, this, Guarded([this] { RunDataQuery(); }));
    connect(btnShowData, &QPushButton::clicked, this, Guarded([this] { RunDataQuery(); }));
    connect(btnColumns, &QPushButton::clicked, this, Guarded([this] { ShowColumnList(); }));
    connect(btnWhere, &QPushButton::clicked, this, Guarded([this] { grdWhere->setVisible(!grdWhere->isVisible()); }));
}

// Reuses an already open window for the same object when ShowOpen finds one; otherwise it creates
// and shows a new one on the mapped page.
TzoChildWindow *TfrmMView::Open(TzoContextWindow *objectList, const TzoOpenRequest &request)
{
    // The object list's pages: definition, source, data, cross reference.
    static const int pages[] = {0, 1, 2, 5};
    // The object list counts only four pages, so its index is mapped onto the tab order definition
    // 0, source 1, data 2, storage 3, grant 4, cross 5. For example, request.page 3 opens tab 5
    // (cross), and -1 or 4 falls back to 0.
    const int page = request.page >= 0 && request.page < 4 ? pages[request.page] : 0;
    if (TzoForm *open = TzoForm::ShowOpen(ObjectKind::MQT, objectList, request, page))
        return open;
    auto *w = new TfrmMView(objectList, request.schema, request.name, request.topCount);
    w->Present(page);
    return w;
}

TzoCodeAssistCatalog *TfrmMView::CodeAssistCatalog() { return m_catalog.get(); }
// The user's own schema, as the definition windows of queries offer it.
QString TfrmMView::CodeAssistSchema() const { return ObjectList() ? Db().Connection().UserName : QString(); }

// While the object is new, only the definition and storage tabs show and the name fields are
// editable. Once it exists, the name is fixed and the other tabs appear.
void TfrmMView::ChangedIsNew()
{
    TzoForm::ChangedIsNew();
    cmbSchema->setEnabled(IsNew());
    txtName->setEnabled(IsNew());
    for (QWidget *tab : {tabSource, tabData, tabGrant, tabCross})
        pagObject->setTabVisible(pagObject->indexOf(tab), !IsNew());
    UpdateRefresh();
    if (IsNew())
        txtName->setFocus();
}

// Enabled only for a manual-refresh MQT with no unsaved edits that already exists, which is the
// same test RefreshData repeats before it runs.
void TfrmMView::UpdateRefresh() { actRefreshData->setEnabled(rdoManual->isChecked() && !Changed() && !IsNew()); }

// Gives the condition grid one row per column of the loaded MQT, each with an empty second field,
// and puts the cursor at cell (1, 0).
void TfrmMView::FillWhereGrid()
{
    QVector<DataConditionPanel::Column> columns;
    for (const QString &name : m_loaded.columns)
        columns.append({name, QString()});
    pnlCondition->SetColumns(columns);
    grdWhere->SetCurrentCell(1, 0);
}

// A new MQT gets storage defaults fitted to the server version instead of a catalog read. A failed
// load returns false and leaves the widgets untouched.
bool TfrmMView::LoadDefinition()
{
    TzoMqtModel m;
    m.id = {ObjectKind::MQT, Schema(), ObjectName()};
    if (IsNew()) {
        m.FitStorage(Db().ServerVersion);
    } else if (!m.Load(Db())) {
        return false;
    }
    rdoManual->setChecked(m.refreshDeferred);
    rdoAuto->setChecked(!m.refreshDeferred);
    chkOptimize->setChecked(m.optimization);
    if (!IsNew()) {
        txtQuery->setText(m.query);
        m.query = txtQuery->text(); // compared as the editor holds it
    }
    // This snapshot is the base of EditedModel and the "loaded" side of the compile input, so the
    // plan is worked out from the difference between it and the widgets.
    m_loaded = m;
    QStringList spaces;
    Db().ListTableSpaces(spaces);
    fraStorage->SetModel(m.storage, spaces);
    // The condition grid, its history and the default row count only apply to an existing MQT,
    // since a new one has no rows.
    if (!IsNew()) {
        FillWhereGrid();
        pnlCondition->LoadHistory(Schema(), ObjectName());
        pnlCondition->SetDefaultCount(m_topCount);
    }
    UpdateRefresh();
    return true;
}

// Starts from m_loaded, so fields the form does not show (such as the column list) carry over
// unchanged. Schema and name are read from the widgets only while new, because they are disabled
// afterwards.
TzoMqtModel TfrmMView::EditedModel() const
{
    TzoMqtModel m = m_loaded;
    if (IsNew()) {
        m.id.schema = TypedName(cmbSchema->currentText());
        m.id.name = TypedName(txtName->text());
    }
    m.isNew = IsNew();
    m.refreshDeferred = rdoManual->isChecked();
    m.optimization = chkOptimize->isChecked();
    m.query = txtQuery->text();
    m.storage = fraStorage->Model();
    return m;
}

TzoObjectId TfrmMView::CompileTarget() const
{
    const TzoMqtModel m = EditedModel();
    return {ObjectKind::MQT, m.id.schema, m.id.name};
}

// The checks depend on the current tab: the query must be non-empty only on the definition tab,
// and the storage frame is checked only on its own tab. On any other tab, only the name fields are
// required.
bool TfrmMView::Validate()
{
    if (!RequireNameFields(cmbSchema, txtName))
        return false;
    if (pagObject->currentWidget() == tabDefinition && txtQuery->text().trimmed().isEmpty()) {
        Warn(QStringLiteral("問合せを入力して下さい。"));
        txtQuery->setFocus();
        return false;
    }
    if (pagObject->currentWidget() == tabStorage && !fraStorage->ValidateStorage())
        return false;
    return true;
}

// Builds its own plan on the definition, storage or source tab, then runs the base compile. On
// other tabs, the base compile runs with no plan, so BuildStatements falls back to the base
// statements.
TzoCompileResult TfrmMView::Compile()
{
    CommitPendingEdit();
    if (!Validate())
        return TzoCompileResult::Invalid;
    // The plan is cleared first so a plan from an earlier compile can never be reused.
    m_plan = TzoMqtPlan{};
    const bool definitionTabs = pagObject->currentWidget() == tabDefinition || pagObject->currentWidget() == tabStorage;
    if (definitionTabs || SourcePageActive()) {
        TzoMqtCompileInput in;
        in.loaded = m_loaded;
        in.edited = EditedModel();
        in.sourceTab = SourcePageActive();
        if (in.sourceTab)
            in.sourceLines = SourceEditor()->Lines();
        in.gate.showStorageSource = Option.ShowStorageSource;
        try {
            // Any std::exception from planning is shown and reported as Failed before anything
            // runs.
            m_plan = BuildMqtPlan(Db(), in, ScriptContext());
        } catch (const std::exception &e) {
            ShowError(QString::fromUtf8(e.what()));
            return TzoCompileResult::Failed;
        }
        // When the plan re-creates an existing MQT that has dependent views, the user must
        // confirm. No is the default button, and any answer but Yes cancels the compile.
        if (m_plan.recreate && !IsNew() && !m_plan.dependentViews.isEmpty()
            && ShowMessageBox(DependentViewsWarning(m_plan.dependentViews), MB::YesNo | MB::IconWarning | MB::DefButton2)
                   != IDYES)
            return TzoCompileResult::Cancelled;
        m_havePlan = true;
    }
    // m_havePlan stays true only during this call, so BuildStatements returns m_plan.list just for
    // this compile.
    const TzoCompileResult result = TzoForm::Compile();
    m_havePlan = false;
    // The data tab's column choice is dropped after a compile that ended Done or NothingChanged,
    // but kept after Failed, Invalid or Cancelled.
    if (result == TzoCompileResult::Done || result == TzoCompileResult::NothingChanged)
        pnlCondition->ClearDisplayColumns();
    return result;
}

TzoStatementList TfrmMView::BuildStatements()
{
    if (m_havePlan)
        return m_plan.list;
    return TzoForm::BuildStatements();
}

QStringList TfrmMView::CreateScript()
{
    TzoStorageGate gate;
    gate.showStorageSource = Option.ShowStorageSource;
    return TzoMqtGenerator().CreateScript(EditedModel(), ScriptContext(), gate);
}

// The drop statement is built outside script mode.
QString TfrmMView::DropStatement()
{
    TzoScriptContext c = ScriptContext();
    c.scriptMode = false;
    return TzoMqtGenerator().DropStatement({ObjectKind::MQT, Schema(), ObjectName()}, c);
}

// The base check can refuse the close; only when it agrees is the data frame's open result closed.
bool TfrmMView::CanClose()
{
    if (!TzoForm::CanClose())
        return false;
    // The rows' cursor goes before the window does.
    fraData->CloseData();
    return true;
}

// Runs the refresh statement only under the same conditions that enable the action. A DbError is
// shown and skips the success message.
void TfrmMView::RefreshData()
{
    if (IsNew() || Changed() || !rdoManual->isChecked())
        return;
    try {
        Db().ExecSQL(TzoMqtGenerator::RefreshStatement({ObjectKind::MQT, Schema(), ObjectName()}));
    } catch (const DbError &e) {
        ShowError(e.Message());
        return;
    }
    ShowMessageBox(QStringLiteral("更新しました。"), MB::OK);
}

// The dialog offers the loaded column names and edits the current choice. Only when it is accepted
// is the choice stored and the window reloaded from the catalog.
void TfrmMView::ShowColumnList()
{
    QStringList chosen = pnlCondition->DisplayColumns();
    if (TfrmColumnList::Edit(this, m_loaded.columns, chosen)) {
        pnlCondition->SetDisplayColumns(chosen);
        LoadFromCatalog();
    }
}

// A refusal from BuildQuery is warned about, puts the focus on the row count edit and returns an
// empty string, which RunDataQuery treats as "do not run".
QString TfrmMView::DataQuery()
{
    // Condition cells stand as typed: no quotes are added here.
    const TzoDataQuery q = pnlCondition->BuildQuery(Schema(), ObjectName(), ScriptContext(), false, true);
    if (!q.error.isEmpty()) {
        Warn(q.error);
        txtCount->setFocus();
        return {};
    }
    return q.sql;
}

// Order matters: the grid's pending cell edit is committed so the typed condition counts, then the
// catalog is reloaded and the changed flag cleared. Only after that is the SQL built and opened.
bool TfrmMView::RunDataQuery()
{
    if (IsNew())
        return false;
    grdWhere->CommitEdit();
    if (!LoadFromCatalog())
        return false;
    SetChanged(false);
    fraData->Title = Schema() + QLatin1Char('.') + ObjectName();
    const QString sql = DataQuery();
    if (sql.isEmpty())
        return false;
    fraData->SetContext(&Db());
    // The row limit comes from txtCount. Text that is not a number gives 0 from toInt.
    fraData->SetTableData(true, txtCount->text().toInt());
    fraData->SetSQL(sql);
    try {
        fraData->Open();
    } catch (const DbError &e) {
        ShowError(e.Message());
        return false;
    }
    return true;
}

// Runs during static initialization and registers Open as the window factory for MQT objects.
static const bool mqtWindowRegistered = [] {
    RegisterWindowFactory(ObjectKind::MQT, &TfrmMView::Open);
    return true;
}();
