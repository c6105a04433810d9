/*
 * The view window lays a tab control under the name panel, with a definition grid, a source
 * editor, data and plan tabs sharing one condition panel, and privilege and cross-reference
 * frames. It passes these to the TzoForm base, which drives loading, checking and compiling
 * through the overrides here. LoadDefinition keeps the catalog model in m_loaded and fills the
 * grid. EditedModel copies the comment edits over that copy, and DefinitionStatements has
 * TzoViewGenerator script the differences. For a new view only the source tab shows, and leaving
 * the schema or name field writes or renames the CREATE line, tracked by m_savedSchema and
 * m_savedName.
 */
#include "definitions/ui/frmview.h"
#include "controls/contextwindow.h"
#include "controls/guard.h"
#include "controls/stringgrid.h"
#include "db/dbcontext.h"
#include "db/dberror.h"
#include "db/objectkind.h"
#include "definitions/defregistry.h"
#include "definitions/tablegrid.h"
#include "definitions/ui/columnlistdialog.h"
#include "definitions/ui/dataconditionpanel.h"
#include "definitions/ui/fracross.h"
#include "definitions/ui/fragrant.h"
#include "definitions/ui/namepanel.h"
#include "editor/ui/memo.h"
#include "sql/ui/explainframe.h"
#include "sql/ui/fradata.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

using TableGrid::Column;

TfrmView::TfrmView(TzoContextWindow *objectList, const QString &schema, const QString &name, int topCount)
    : TzoForm(objectList, ObjectKind::View, QStringLiteral("VIEW"), QStringLiteral("VIEW")), m_topCount(topCount)
{
    // Every later tab goes on pagObject in this order: definition 0, source 1, data 2, plan 3,
    // privileges 4, cross reference 5. Open's page table depends on that order.
    const TzoNamePanel head = AddNamePanel(this, Layout());
    cmbSchema = head.schema;
    txtName = head.name;
    pagObject = head.pages;

    tabDefinition = new QWidget(pagObject);
    BuildDefinitionTab();
    pagObject->addTab(tabDefinition, QStringLiteral("定義情報"));
    tabSource = new QWidget(pagObject);
    auto *src = new QVBoxLayout(tabSource);
    txtSource = new TzoMemo(tabSource);
    txtSource->setObjectName(QStringLiteral("txtSource"));
    // The filter lets eventFilter send the focus back to the name edit when a new, unnamed view's
    // source is entered.
    txtSource->installEventFilter(this);
    src->addWidget(txtSource);
    pagObject->addTab(tabSource, QStringLiteral("ソース"));

    tabData = new QWidget(pagObject);
    auto *dl = new QVBoxLayout(tabData);
    splData = new QSplitter(Qt::Vertical, tabData);
    // A widget has one parent, so RunDataQuery and RunExplain move this panel between splData and
    // splPlan; whichever ran last holds it.
    pnlCondition = new DataConditionPanel(splData);
    fraData = new TfraData(splData);
    PassOnStatus(fraData);
    dl->addWidget(splData, 1);
    pagObject->addTab(tabData, QStringLiteral("データ"));
    tabPlan = new QWidget(pagObject);
    auto *pl = new QVBoxLayout(tabPlan);
    splPlan = new QSplitter(Qt::Vertical, tabPlan);
    fraExplan = new TfraExplan(splPlan);
    PassOnStatus(fraExplan);
    pl->addWidget(splPlan, 1);
    pagObject->addTab(tabPlan, QStringLiteral("実行計画"));
    // The conditions filter the rows; they are no part of the definition.
    KeepOutOfChanges(tabData);
    KeepOutOfChanges(tabPlan);
    KeepOutOfChanges(pnlCondition);

    auto *grant = new TfraGrant(this, pagObject);
    tabGrant = AddFramePage(pagObject, grant, QStringLiteral("特権"));
    auto *cross = new TfraCross(this, pagObject);
    tabCross = AddFramePage(pagObject, cross, QStringLiteral("相関"));

    // The base form learns which page is the source page; BuildStatements asks SourcePageActive to
    // choose between the editor text and the base form's statements.
    SetSourcePage(tabSource, txtSource);
    SetGrantPage(tabGrant, grant);
    SetCrossPage(tabCross, cross);
    AddStandardActions({actCompile, actRefresh, actDelete, actOutput, actExit});
    SetPageControl(pagObject);

    // textEdited fires only on typing, not on the setText in LoadDefinition, so loading does not
    // mark the form changed.
    connect(txtComment, &QLineEdit::textEdited, this, Guarded([this] { SetChanged(true); }));
    // Text set from code while the editor has no focus and is unmodified does not count as a
    // change; NameFieldLeft calls SetChanged itself after rewriting the source.
    connect(txtSource, &QsciScintilla::textChanged, this, Guarded([this] {
        if (txtSource->hasFocus() || txtSource->isModified())
            SetChanged(true);
    }));
    // The panel's run request reruns what the visible tab shows: the plan on the plan tab, the
    // data query everywhere else.
    connect(pnlCondition, &DataConditionPanel::runRequested, this, Guarded([this] {
        if (pagObject->currentWidget() == tabPlan)
            RunExplain();
        else
            RunDataQuery();
    }));
    // Switching to the data or plan tab runs its query at once. Delete stays off for a new view
    // and while the data tab is shown.
    connect(pagObject, &QTabWidget::currentChanged, this, Guarded([this](int) {
        QWidget *page = pagObject->currentWidget();
        if (page == tabData)
            RunDataQuery();
        else if (page == tabPlan)
            RunExplain();
        actDelete->setEnabled(!IsNew() && page != tabData);
    }));
    // The editable combo's line edit carries editingFinished; both fields end in NameFieldLeft,
    // told which one was left.
    connect(cmbSchema->lineEdit(), &QLineEdit::editingFinished, this, Guarded([this] { NameFieldLeft(true); }));
    connect(txtName, &QLineEdit::editingFinished, this, Guarded([this] { NameFieldLeft(false); }));
    cmbSchema->setEditText(schema);
    txtName->setText(name);
    // Starting the saved names from the opened ones gives the first rename in NameFieldLeft a
    // value to look for.
    m_savedSchema = schema;
    m_savedName = name;
    SetObject(schema, name);
    WatchChanges();
}

void TfrmView::BuildDefinitionTab()
{
    auto *v = new QVBoxLayout(tabDefinition);
    auto *head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("コメント"), tabDefinition));
    txtComment = new QLineEdit(tabDefinition);
    txtComment->setObjectName(QStringLiteral("txtComment"));
    head->addWidget(txtComment, 1);
    v->addLayout(head);
    grdColumn = new TzoStringGrid(tabDefinition);
    grdColumn->setObjectName(QStringLiteral("grdColumn"));
    // The six columns follow TableGrid's Column order. Only the comment is editable, through its
    // ellipsis button and the memo in EllipsisClicked; the other five are read-only.
    grdColumn->SetColCount(6);
    grdColumn->SetHeader({QStringLiteral("項目名"), QStringLiteral("型"), QStringLiteral("長さ"), QStringLiteral("必須"),
                          QStringLiteral("省略時値"), QStringLiteral("コメント")});
    grdColumn->SetColumnWidths({180, 100, 100, 60, 100, 200});
    grdColumn->SetEditStyle(Column::NotNull, geViewCheckBox);
    grdColumn->SetEditStyle(Column::Comment, geEllipsis);
    for (int c : {Column::Name, Column::Type, Column::Length, Column::NotNull, Column::Default})
        grdColumn->SetColumnReadOnly(c, true);
    grdColumn->SetGridMode(geAccess);
    // Only the comment column gets an in-place editor, whatever the access grid mode would allow.
    grdColumn->OnShowEditor = [](int col, int) { return col == Column::Comment; };
    v->addWidget(grdColumn, 1);
    connect(grdColumn, &TzoStringGrid::editButtonClicked, this, Guarded([this](int col, int row) { EllipsisClicked(col, row); }));
}

TzoChildWindow *TfrmView::Open(TzoContextWindow *objectList, const TzoOpenRequest &request)
{
    // The object list's pages: 0 definition, 1 source, 2 data, 3 cross reference, 4 privileges.
    static const int pages[] = {0, 1, 2, 5, 4};
    // Example: list page 3 (cross reference) opens pages[3] = 5, tabCross, and page 4 opens 4,
    // tabGrant. A negative page or one past 4 opens the definition tab.
    int page = request.page >= 0 && request.page < 5 ? pages[request.page] : 0;
    if (request.name.isEmpty())
        page = 1; // a new view has its source only
    // When ShowOpen hands back a form, that one is used and no new window is built.
    if (TzoForm *open = TzoForm::ShowOpen(ObjectKind::View, objectList, request, page))
        return open;
    auto *w = new TfrmView(objectList, request.schema, request.name, request.topCount);
    w->Present(page);
    return w;
}

void TfrmView::ChangedIsNew()
{
    TzoForm::ChangedIsNew();
    const bool isNew = IsNew();
    cmbSchema->setEnabled(isNew);
    txtName->setEnabled(isNew);
    // A new view shows only its source tab; the other tabs come back once IsNew is false.
    for (QWidget *tab : {tabDefinition, tabData, tabPlan, tabGrant, tabCross})
        pagObject->setTabVisible(pagObject->indexOf(tab), !isNew);
    if (isNew) {
        // The blocker keeps the currentChanged handler from running for this switch to the source
        // tab.
        const QSignalBlocker block(pagObject);
        pagObject->setCurrentWidget(tabSource);
        txtName->setFocus();
    }
}

bool TfrmView::eventFilter(QObject *watched, QEvent *event)
{
    // The source of a new view starts from its name.
    if (watched == txtSource && event->type() == QEvent::FocusIn && IsNew() && txtName->text().trimmed().isEmpty())
        QMetaObject::invokeMethod(txtName, [this] { txtName->setFocus(); }, Qt::QueuedConnection);
    return TzoForm::eventFilter(watched, event);
}

void TfrmView::NameFieldLeft(bool schemaField)
{
    // Only a new view's source follows its fields; ChangedIsNew disables both fields for an
    // existing view.
    if (!IsNew())
        return;
    const QString schema = TypedName(cmbSchema->currentText());
    const QString name = TypedName(txtName->text());
    QStringList lines = txtSource->Lines();
    // Example: with saved name "V1" and "V2" typed, the first line holding ".V1" gets ".V2". A
    // blank source gets the CREATE VIEW template instead, once a name is known.
    if (UpdateViewSource(lines, schemaField, schemaField ? m_savedSchema : m_savedName, schema, name, ScriptContext())) {
        txtSource->setText(lines.join(QLatin1Char('\n')));
        SetChanged(true);
    }
    (schemaField ? m_savedSchema : m_savedName) = schemaField ? schema : name;
}

void TfrmView::FillGrid(const TzoViewModel &m)
{
    grdColumn->ClearCells();
    // At least one row stays even for a view without columns; that row gets no cells or tag from
    // this loop.
    grdColumn->SetRowCount(std::max<int>(1, int(m.columns.size())));
    for (int r = 0; r < m.columns.size(); ++r) {
        const TzoViewColumn &c = m.columns[r];
        grdColumn->SetCell(Column::Name, r, c.name);
        grdColumn->SetCell(Column::Type, r, c.type);
        grdColumn->SetCell(Column::Length, r, c.length);
        grdColumn->SetCell(Column::NotNull, r, c.notNull ? QStringLiteral("1") : QString());
        grdColumn->SetCell(Column::Default, r, c.defaultValue);
        grdColumn->SetCell(Column::Comment, r, c.comment);
        // The tag, numbered from 1 by LoadColumns, is how EditedModel matches a row back to its
        // column after any reordering.
        grdColumn->SetRowTag(r, c.tag);
    }
}

bool TfrmView::LoadDefinition()
{
    TzoViewModel m;
    m.id = {ObjectKind::View, Schema(), ObjectName()};
    // A new view reads nothing and its grid comes out empty. When an existing view fails to load,
    // false is returned before any field or m_loaded changes.
    if (IsNew()) {
        m.isNew = true;
    } else if (!m.Load(Db())) {
        return false;
    }
    m_loaded = m;
    txtComment->setText(m.comment);
    FillGrid(m);
    QVector<DataConditionPanel::Column> columns;
    for (const TzoViewColumn &c : m.columns)
        columns.append({c.name, c.type});
    pnlCondition->SetColumns(columns, true);
    // The condition history is loaded by schema and name, so only an existing view has one.
    if (!IsNew())
        pnlCondition->LoadHistory(Schema(), ObjectName());
    pnlCondition->SetDefaultCount(m_topCount);
    grdColumn->TakeSnapshot();
    return true;
}

TzoViewModel TfrmView::EditedModel() const
{
    TzoViewModel m = m_loaded;
    m.comment = txtComment->text();
    // Rows are matched to columns by tag, not position. A row without a tag gives toInt 0, and
    // tags of 0 or less match no column. Only comments are copied back; everything else stays as
    // loaded.
    for (int r = 0; r < grdColumn->RowCount(); ++r) {
        const int tag = grdColumn->RowTag(r).toInt();
        for (TzoViewColumn &c : m.columns)
            if (c.tag == tag && tag > 0)
                c.comment = grdColumn->Cell(Column::Comment, r);
    }
    return m;
}

TzoObjectId TfrmView::CompileTarget() const
{
    // An existing view compiles under its stored schema and name, a new one under what the two
    // fields hold.
    if (!IsNew())
        return {ObjectKind::View, Schema(), ObjectName()};
    return {ObjectKind::View, TypedName(cmbSchema->currentText()), TypedName(txtName->text())};
}

void TfrmView::EllipsisClicked(int col, int row)
{
    if (col != Column::Comment)
        return;
    QString text = grdColumn->Cell(col, row);
    if (TfrmMemo::Edit(this, text)) {
        grdColumn->SetCell(col, row, text);
        SetChanged(true);
    }
}

bool TfrmView::Validate()
{
    if (!RequireNameFields(cmbSchema, txtName))
        return false;
    // The comment length is checked only while the definition tab is the active page.
    if (PageActive(tabDefinition) && TableGrid::CommentTooLong(txtComment->text())) {
        Warn(TableGrid::CommentTooLongText);
        txtComment->setFocus();
        return false;
    }
    return true;
}

TzoStatementList TfrmView::BuildStatements()
{
    // From the source tab the editor text is compiled: a DROP and CREATE group for an existing
    // view, the text alone for a new one.
    if (SourcePageActive())
        return TzoViewGenerator().SourceStatements(CompileTarget(), !IsNew(), txtSource->Lines(), ScriptContext());
    return TzoForm::BuildStatements();
}

TzoStatementList TfrmView::DefinitionStatements()
{
    // Only changed comments produce statements, so an untouched grid and comment give an empty
    // list.
    return TzoViewGenerator().ChangeScript(m_loaded, EditedModel(), ScriptContext());
}

TzoCompileResult TfrmView::Compile()
{
    const TzoCompileResult r = TzoForm::Compile();
    // Any result other than Done or NothingChanged leaves the panel's display columns as they
    // were.
    if (r == TzoCompileResult::Done || r == TzoCompileResult::NothingChanged)
        pnlCondition->ClearDisplayColumns();
    return r;
}

QStringList TfrmView::CreateScript() { return TzoViewGenerator().CreateScript(EditedModel(), ScriptContext()); }

// The drop names the stored schema and name, never the field contents.
QString TfrmView::DropStatement()
{
    return TzoViewGenerator().DropStatement({ObjectKind::View, Schema(), ObjectName()}, ScriptContext());
}

bool TfrmView::RunDataQuery()
{
    if (IsNew())
        return false;
    // Inserted at index 0, the panel sits above the data frame.
    splData->insertWidget(0, pnlCondition);
    const TzoDataQuery q = pnlCondition->BuildQuery(Schema(), ObjectName(), ScriptContext(), true);
    // A query the panel cannot build is reported, with the focus put on its count field; the data
    // frame is left as it was.
    if (!q.error.isEmpty()) {
        Warn(q.error);
        pnlCondition->txtCount->setFocus();
        return false;
    }
    fraData->Title = Schema() + QLatin1Char('.') + ObjectName();
    fraData->SetContext(&Db());
    fraData->SetTableData(false);
    fraData->SetSQL(q.sql);
    // A database error from opening is shown and turned into false instead of leaving the signal
    // handler.
    try {
        fraData->Open();
    } catch (const DbError &e) {
        ShowError(e.Message());
        return false;
    }
    return true;
}

bool TfrmView::RunExplain()
{
    if (IsNew())
        return false;
    // Same move as in RunDataQuery: the panel goes above the plan frame.
    splPlan->insertWidget(0, pnlCondition);
    const TzoDataQuery q = pnlCondition->BuildQuery(Schema(), ObjectName(), ScriptContext(), true);
    if (!q.error.isEmpty()) {
        Warn(q.error);
        pnlCondition->txtCount->setFocus();
        return false;
    }
    TzoDBContext &db = Db();
    // The plan frame runs on the window's own connection, under its user name.
    fraExplan->SetConnection(&db.Connection(), db.Connection().UserName);
    fraExplan->SetSQL(q.sql);
    fraExplan->Explain();
    return true;
}

// Registering during static initialization makes FindWindowFactory return Open for the View kind.
static const bool viewWindowRegistered = [] {
    RegisterWindowFactory(ObjectKind::View, &TfrmView::Open);
    return true;
}();
