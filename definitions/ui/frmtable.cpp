/*
 * Edits one table's definition and shows its data. The constructor builds the tabs and wires the
 * grid, tree and actions. LoadDefinition reads a TzoTableModel from the catalog, or makes a blank
 * one for a new table, and fills the controls from it. EditedModel reads the controls back over
 * that loaded model. Compile validates, gets a plan from BuildTablePlan and asks for
 * confirmations. It then runs the base compile, which takes its statements from BuildStatements
 * and reports through Execute, so the plan and the outcome live in members for the length of that
 * one call.
 */
#include "definitions/ui/frmtable.h"
#include "app/core/options.h"
#include "controls/contextwindow.h"
#include "controls/guard.h"
#include "controls/messagebox.h"
#include "controls/stringgrid.h"
#include "db/dbcontext.h"
#include "db/dberror.h"
#include "db/objectkind.h"
#include "definitions/defregistry.h"
#include "definitions/tabledata.h"
#include "definitions/tablegrid.h"
#include "definitions/ui/columnlistdialog.h"
#include "definitions/ui/dataconditionpanel.h"
#include "definitions/ui/fracross.h"
#include "definitions/ui/fragrant.h"
#include "definitions/ui/frastorage.h"
#include "definitions/ui/namepanel.h"
#include "definitions/ui/openobject.h"
#include "editor/ui/memo.h"
#include "sql/ui/fradata.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>

using namespace TableGrid;

namespace {
// Item data roles on the child nodes of the constraint tree: the object kind and the schema, which
// the context menu uses to open or drop the node's object.
enum NodeRole { KindRole = Qt::UserRole, SchemaRole };
} // namespace

// topCount is kept so that LoadDefinition can hand it to the condition panel as the default row
// count.
TfrmTable::TfrmTable(TzoContextWindow *objectList, const QString &schema, const QString &name, int topCount)
    : TzoForm(objectList, ObjectKind::Table, QStringLiteral("TABLE"), QStringLiteral("TABLE")), m_topCount(topCount)
{
    const TzoNamePanel head = AddNamePanel(this, Layout());
    cmbSchema = head.schema;
    txtName = head.name;
    pagObject = head.pages;

    tabDefinition = new QWidget(pagObject);
    BuildDefinitionTab();
    pagObject->addTab(tabDefinition, QStringLiteral("定義情報"));
    tabSource = new QWidget(pagObject);
    auto *src = new QVBoxLayout(tabSource);
    auto *memo = new TzoMemo(tabSource);
    src->addWidget(memo);
    pagObject->addTab(tabSource, QStringLiteral("ソース"));
    tabData = new QWidget(pagObject);
    BuildDataTab();
    pagObject->addTab(tabData, QStringLiteral("データ"));
    fraStorage = new TfraStorage(pagObject);
    fraStorage->allowLowerCase = AllowLowerCase();
    // Evaluated each time it is called, so the storage frame sees the grid's current named
    // columns, not the ones loaded.
    fraStorage->TableColumns = [this] {
        QStringList names;
        for (const TzoTableColumn &c : EditedModel().NamedColumns())
            names << c.name;
        return names;
    };
    // The order the pages are added in is the order that Open's page table indexes into.
    tabStorage = AddFramePage(pagObject, fraStorage, QStringLiteral("領域情報"));
    auto *grant = new TfraGrant(this, pagObject);
    tabGrant = AddFramePage(pagObject, grant, QStringLiteral("特権"));
    auto *cross = new TfraCross(this, pagObject);
    tabCross = AddFramePage(pagObject, cross, QStringLiteral("相関"));

    SetSourcePage(tabSource, memo);
    SetGrantPage(tabGrant, grant);
    SetCrossPage(tabCross, cross);
    AddStandardActions({actCompile, actRefresh, actDelete, actOutput, actExit});
    SetPageControl(pagObject);
    connect(fraStorage, &TfraStorage::changed, this, Guarded([this] { SetChanged(true); }));
    connect(txtComment, &QLineEdit::textEdited, this, Guarded([this] { SetChanged(true); }));
    connect(chkInvalid, &QCheckBox::clicked, this, Guarded([this] { SetChanged(true); }));
    // Each switch to the data tab runs the query again. Delete stays off for a new table and on
    // the data tab.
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

void TfrmTable::BuildDefinitionTab()
{
    auto *v = new QVBoxLayout(tabDefinition);
    auto *tools = new QToolBar(tabDefinition);
    actColAdd = tools->addAction(QStringLiteral("列の追加"));
    actColDelete = tools->addAction(QStringLiteral("列の削除"));
    actColUp = tools->addAction(QStringLiteral("上へ移動"));
    actColDown = tools->addAction(QStringLiteral("下へ移動"));
    v->addWidget(tools);
    auto *head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("コメント"), tabDefinition));
    txtComment = new QLineEdit(tabDefinition);
    head->addWidget(txtComment, 1);
    chkInvalid = new QCheckBox(QStringLiteral("無効"), tabDefinition);
    head->addWidget(chkInvalid);
    v->addLayout(head);
    auto *split = new QSplitter(Qt::Vertical, tabDefinition);
    grdColumn = new TzoStringGrid(split);
    // Six columns, addressed by the TableGrid indexes Name to Comment. The six-cell loops in
    // CellEdited and MoveColumn depend on this count.
    grdColumn->SetColCount(6);
    grdColumn->SetHeader({QStringLiteral("項目名"), QStringLiteral("型"), QStringLiteral("長さ"), QStringLiteral("必須"),
                          QStringLiteral("省略時値"), QStringLiteral("コメント")});
    grdColumn->SetColumnWidths({180, 100, 100, 60, 100, 200});
    grdColumn->SetEditStyle(Type, gePickList);
    grdColumn->SetEditStyle(NotNull, geCheckBox);
    grdColumn->SetEditStyle(Default, geEllipsis);
    grdColumn->SetEditStyle(Comment, geEllipsis);
    grdColumn->SetGridMode(geAccess);
    lstConst = new QTreeWidget(split);
    lstConst->setHeaderLabels({QStringLiteral("名前"), QStringLiteral("タイプ"), QStringLiteral("パラメータ")});
    lstConst->setColumnWidth(0, 180);
    lstConst->setColumnWidth(1, 120);
    lstConst->setContextMenuPolicy(Qt::CustomContextMenu);
    v->addWidget(split, 1);

    // First sets the Default column's edit style for this row. It then asks CellEditable using a
    // column built from the row's name, type and length. The NotNull checkbox can always be
    // edited.
    grdColumn->OnShowEditor = [this](int col, int row) {
        CellEntered(col, row);
        TzoTableColumn r;
        r.name = grdColumn->Cell(Name, row);
        r.type = grdColumn->Cell(Type, row);
        r.length = grdColumn->Cell(Length, row);
        return col == NotNull || CellEditable(r, col);
    };
    grdColumn->OnGetPickListItems = [this](int col, int row, QStringList &items) {
        if (col == Type) {
            // The type list is fetched from the database on first use only and is then reused for
            // this window.
            if (m_typeList.isEmpty())
                m_typeList = TypePickList(Db());
            items = m_typeList;
        } else if (col == Default) {
            items = DefaultPickItems(grdColumn->Cell(Type, row));
        }
    };
    // Every edited text passes through TypedText, using the lower-case option, before the cell
    // takes it.
    grdColumn->SetOnBeforeSetEditText([this](int col, int, QString &value) { value = TypedText(col, value, AllowLowerCase()); });
    connect(grdColumn, &TzoStringGrid::listItemsRequested, this, Guarded([this](int col, int row, int) {
        // Picking a type that takes no length clears the row's length.
        if (col == Type && !TableTypes::IsLengthType(grdColumn->Cell(Type, row)))
            grdColumn->SetCell(Length, row, QString());
    }));
    connect(grdColumn, &TzoStringGrid::cellChanged, this, Guarded([this](int col, int row) { CellEdited(col, row); }));
    connect(grdColumn, &TzoStringGrid::editButtonClicked, this, Guarded([this](int col, int row) { EllipsisClicked(col, row); }));
    connect(actColAdd, &QAction::triggered, this, Guarded([this] {
        // With no current row, CurrentRow gives -1 and the new row goes to row 0. Tag 0 marks a
        // column that has no loaded counterpart.
        const int row = std::max(0, grdColumn->CurrentRow());
        grdColumn->InsertRow(row);
        grdColumn->SetRowTag(row, 0);
        SetChanged(true);
    }));
    connect(actColDelete, &QAction::triggered, this, Guarded([this] {
        const int row = grdColumn->CurrentRow();
        // Refuses when there is no current row, and refuses the trailing empty row. For example, 3
        // columns give RowCount 4, so only rows 0 to 2 can be deleted.
        if (row < 0 || row >= grdColumn->RowCount() - 1)
            return;
        grdColumn->DeleteRow(row);
        SetChanged(true);
    }));
    connect(actColUp, &QAction::triggered, this, Guarded([this] { MoveColumn(-1); }));
    connect(actColDown, &QAction::triggered, this, Guarded([this] { MoveColumn(1); }));
    connect(lstConst, &QTreeWidget::customContextMenuRequested, this, Guarded([this](const QPoint &pos) {
        QTreeWidgetItem *item = lstConst->itemAt(pos);
        // The menu appears only on a node, and only for an existing table.
        if (!item || IsNew())
            return;
        QMenu menu(this);
        QAction *open = menu.addAction(QStringLiteral("開く(&O)"));
        QAction *del = menu.addAction(QStringLiteral("削除(&D)"));
        QAction *add = menu.addAction(QStringLiteral("新規作成(&N)"));
        // Root nodes can only be used for creating a new object; opening and deleting need a child
        // node.
        open->setEnabled(item->parent() != nullptr);
        del->setEnabled(item->parent() != nullptr);
        QAction *chosen = menu.exec(lstConst->viewport()->mapToGlobal(pos));
        if (chosen == del)
            DeleteConstraintNode(item);
        else if (chosen == add) {
            // A new index, trigger or constraint of this table, by the node's kind.
            const int roots[] = {ObjectKind::Constraint, ObjectKind::Index, ObjectKind::Trigger};
            // The roots array follows FillTree's root order: CONSTRAINT, INDEX, TRIGGER. The clamp
            // keeps the index within 0..2.
            QTreeWidgetItem *root = item->parent() ? item->parent() : item;
            TzoOpenRequest r;
            r.kind = roots[std::clamp(lstConst->indexOfTopLevelItem(root), 0, 2)];
            r.schema = Schema();
            r.targetName = ObjectName();
            r.targetSchema = Schema();
            QString why;
            // A message appears only when the window could not be opened and a reason was given.
            if (!OpenObjectWindow(ObjectList(), r, &why) && !why.isEmpty())
                ShowMessageBox(why, MB::OK | MB::IconInformation);
        }
        else if (chosen == open) {
            TzoOpenRequest r;
            r.kind = item->data(0, KindRole).toInt();
            r.schema = item->data(0, SchemaRole).toString();
            r.name = item->text(0);
            // The page to show comes from the user's open-mode option.
            r.page = Option.OpenMode;
            r.targetName = ObjectName(); // a constraint's table
            OpenObjectWindow(ObjectList(), r);
        }
    }));
}

void TfrmTable::BuildDataTab()
{
    auto *v = new QVBoxLayout(tabData);
    auto *split = new QSplitter(Qt::Vertical, tabData);
    pnlCondition = new DataConditionPanel(split);
    grdWhere = pnlCondition->grdWhere;
    cmbWhere = pnlCondition->cmbWhere;
    txtCount = pnlCondition->txtCount;
    fraData = new TfraData(split);
    PassOnStatus(fraData);
    v->addWidget(split, 1);
    // The conditions filter the data; they are no part of the definition.
    KeepOutOfChanges(tabData);
    connect(pnlCondition, &DataConditionPanel::runRequested, this, Guarded([this] { RunDataQuery(); }));
}

TzoChildWindow *TfrmTable::Open(TzoContextWindow *objectList, const TzoOpenRequest &request)
{
    // Maps request.page 0..4 to page indexes. For example, request page 3 opens page index 5 and
    // page 4 opens index 4. Any other value opens page 0.
    static const int pages[] = {0, 1, 2, 5, 4};
    const int page = request.page >= 0 && request.page < 5 ? pages[request.page] : 0;
    // An already open window for the same object is reused.
    if (TzoForm *open = TzoForm::ShowOpen(ObjectKind::Table, objectList, request, page))
        return open;
    auto *w = new TfrmTable(objectList, request.schema, request.name, request.topCount);
    w->Present(page);
    return w;
}

void TfrmTable::ChangedIsNew()
{
    // Schema and name can be edited only while the table is new. A new table shows only the
    // definition and storage tabs.
    TzoForm::ChangedIsNew();
    const bool isNew = IsNew();
    cmbSchema->setEnabled(isNew);
    txtName->setEnabled(isNew);
    for (QWidget *tab : {tabSource, tabData, tabGrant, tabCross})
        pagObject->setTabVisible(pagObject->indexOf(tab), !isNew);
    if (isNew)
        txtName->setFocus();
}

void TfrmTable::FillGrid(const TzoTableModel &m)
{
    grdColumn->ClearCells();
    // One extra row stays at the end as the empty entry row. For example, 3 columns give 4 rows,
    // and row 3 gets tag 0.
    grdColumn->SetRowCount(int(m.columns.size()) + 1);
    for (int r = 0; r < m.columns.size(); ++r) {
        const TzoTableColumn &c = m.columns[r];
        grdColumn->SetCell(Name, r, c.name);
        grdColumn->SetCell(Type, r, c.type);
        grdColumn->SetCell(Length, r, c.length);
        grdColumn->SetCell(NotNull, r, c.notNull ? QStringLiteral("1") : QString());
        grdColumn->SetCell(Default, r, c.defaultValue);
        grdColumn->SetCell(Comment, r, c.comment);
        // The tag is how EditedModel finds the loaded column again after rows are moved or
        // renamed.
        grdColumn->SetRowTag(r, c.tag);
    }
    grdColumn->SetRowTag(int(m.columns.size()), 0);
}

void TfrmTable::FillTree(const TzoTableModel &m)
{
    // The three roots are created in a fixed order that the context menu's roots array relies on.
    lstConst->clear();
    const TzoScriptContext c = ScriptContext();
    auto *constRoot = new QTreeWidgetItem(lstConst, {QStringLiteral("CONSTRAINT")});
    auto *indexRoot = new QTreeWidgetItem(lstConst, {QStringLiteral("INDEX")});
    auto *trigRoot = new QTreeWidgetItem(lstConst, {QStringLiteral("TRIGGER")});
    for (const TzoTableConstraint &k : m.constraints) {
        auto *item = new QTreeWidgetItem(constRoot, {k.name, k.TypeText(), k.Parameter(c)});
        item->setData(0, KindRole, ObjectKind::Constraint);
        item->setData(0, SchemaRole, k.schema);
    }
    for (const TzoTableIndexNode &ix : m.indexes) {
        // Parameter text is the column list, e.g. columns A and B give "(A, B)".
        auto *item = new QTreeWidgetItem(indexRoot, {ix.name, ix.unique ? QStringLiteral("UNIQUE INDEX")
                                                                       : QStringLiteral("NONUNIQUE INDEX"),
                                                     QLatin1Char('(') + ix.columns.join(QStringLiteral(", ")) + QLatin1Char(')')});
        item->setData(0, KindRole, ObjectKind::Index);
        item->setData(0, SchemaRole, ix.schema);
    }
    for (const TzoTableTriggerNode &t : m.triggers) {
        auto *item = new QTreeWidgetItem(trigRoot, {t.name, QStringLiteral("TRIGGER"), QString()});
        item->setData(0, KindRole, ObjectKind::Trigger);
        item->setData(0, SchemaRole, t.schema);
    }
    lstConst->expandAll();
}

void TfrmTable::FillWhereGrid()
{
    // The condition columns come from the loaded model, so unsaved grid edits are not offered.
    QVector<DataConditionPanel::Column> columns;
    for (const TzoTableColumn &c : m_loaded.NamedColumns())
        columns.append({c.name, c.type});
    pnlCondition->SetColumns(columns);
}

bool TfrmTable::LoadDefinition()
{
    TzoTableModel m;
    m.id = {ObjectKind::Table, Schema(), ObjectName()};
    // A new table skips the catalog and only fits its storage to the server version. If the load
    // fails, this returns false before any control is touched.
    if (IsNew()) {
        m.isNew = true;
        m.storage.FitToOwner(ObjectKind::Table, Db().ServerVersion);
    } else if (!m.Load(Db())) {
        return false;
    }
    // Kept as the base that EditedModel builds on and as what BuildTablePlan compares against.
    m_loaded = m;
    txtComment->setText(m.comment);
    chkInvalid->setChecked(m.invalid);
    FillGrid(m);
    FillTree(m);
    QStringList spaces;
    Db().ListTableSpaces(spaces);
    fraStorage->SetModel(m.storage, spaces);
    FillWhereGrid();
    if (!IsNew())
        pnlCondition->LoadHistory(Schema(), ObjectName());
    pnlCondition->SetDefaultCount(m_topCount);
    // Taken last, so that IsCellChanged compares later edits with the loaded values.
    grdColumn->TakeSnapshot();
    return true;
}

TzoTableModel TfrmTable::EditedModel() const
{
    // Starts from the loaded model, so fields with no control here, such as constraints, indexes
    // and triggers, carry over unchanged.
    TzoTableModel m = m_loaded;
    // Names come from the boxes only for a new table. Without lower-case support, " emp " becomes
    // "EMP".
    m.id.schema = IsNew() ? cmbSchema->currentText().trimmed() : m_loaded.id.schema;
    m.id.name = IsNew() ? txtName->text().trimmed() : m_loaded.id.name;
    if (IsNew() && !AllowLowerCase()) {
        m.id.schema = m.id.schema.toUpper();
        m.id.name = m.id.name.toUpper();
    }
    m.isNew = IsNew();
    m.comment = txtComment->text();
    m.invalid = chkInvalid->isChecked();
    m.storage = fraStorage->Model();
    m.columns.clear();
    const int rows = grdColumn->RowCount();
    for (int r = 0; r < rows; ++r) {
        TzoTableColumn c;
        c.tag = grdColumn->RowTag(r).toInt();
        c.name = grdColumn->Cell(Name, r);
        c.type = grdColumn->Cell(Type, r);
        c.length = grdColumn->Cell(Length, r);
        c.notNull = grdColumn->Cell(NotNull, r) == QLatin1String("1");
        c.defaultValue = grdColumn->Cell(Default, r);
        c.comment = grdColumn->Cell(Comment, r);
        // Only a blank last row with tag 0 is dropped. A blank row elsewhere is kept and left to
        // Validate.
        if (r == rows - 1 && c.tag == 0 && c.IsBlank())
            continue; // the trailing empty row
        // A positive tag links the row to its loaded column and carries over catalog name,
        // generated and bit-data flags, which the grid does not show.
        if (const TzoTableColumn *was = c.tag > 0 ? m_loaded.ColumnByTag(c.tag) : nullptr) {
            c.catalogName = was->catalogName;
            c.generated = was->generated;
            c.forBitData = was->forBitData;
        }
        m.columns << c;
    }
    return m;
}

TzoObjectId TfrmTable::CompileTarget() const
{
    const TzoTableModel m = EditedModel();
    return {ObjectKind::Table, m.id.schema, m.id.name};
}

TzoTableTab TfrmTable::ActiveTab() const
{
    QWidget *w = pagObject->currentWidget();
    if (w == tabSource)
        return TzoTableTab::Source;
    if (w == tabStorage)
        return TzoTableTab::Storage;
    if (w == tabGrant)
        return TzoTableTab::Grant;
    // Data and cross-reference tabs count as the definition tab.
    return TzoTableTab::Definition;
}

void TfrmTable::CellEntered(int col, int row)
{
    // Default's editor becomes a pick list or an ellipsis button, depending on this row's type.
    if (col == Default)
        grdColumn->SetEditStyle(Default, DefaultIsPickList(grdColumn->Cell(Type, row).toUpper()) ? gePickList : geEllipsis);
}

void TfrmTable::CellEdited(int col, int row)
{
    Q_UNUSED(col);
    // Typing anything into the trailing row appends a fresh empty row with tag 0, so one entry row
    // always remains.
    if (row == grdColumn->RowCount() - 1) {
        bool any = false;
        for (int c = 0; c < 6; ++c)
            any = any || !grdColumn->Cell(c, row).trimmed().isEmpty();
        if (any) {
            grdColumn->InsertRow(grdColumn->RowCount());
            grdColumn->SetRowTag(grdColumn->RowCount() - 1, 0);
        }
    }
    // A row with tag 0 is new, so any edit in it counts as a change, even when the cell matches
    // the snapshot.
    if (grdColumn->IsCellChanged(col, row) || grdColumn->RowTag(row).toInt() == 0)
        SetChanged(true);
}

void TfrmTable::EllipsisClicked(int col, int row)
{
    QString text = grdColumn->Cell(col, row);
    if (TfrmMemo::Edit(this, text)) {
        grdColumn->SetCell(col, row, text);
        // Goes through CellEdited so that trailing-row growth and change marking happen just as
        // for typed edits.
        CellEdited(col, row);
    }
}

void TfrmTable::MoveColumn(int delta)
{
    const int row = grdColumn->CurrentRow();
    // For example, RowCount 4 gives last 2. Moving row 2 down gives to = 3, which is refused, so
    // the trailing row never moves.
    const int last = grdColumn->RowCount() - 2; // the last data row
    const int to = row + delta;
    if (row < 0 || row > last || to < 0 || to > last)
        return;
    for (int c = 0; c < 6; ++c) {
        const QString a = grdColumn->Cell(c, row);
        grdColumn->SetCell(c, row, grdColumn->Cell(c, to));
        grdColumn->SetCell(c, to, a);
    }
    // Tags are swapped with the cells so that each one stays with its column.
    const QVariant tag = grdColumn->RowTag(row);
    grdColumn->SetRowTag(row, grdColumn->RowTag(to));
    grdColumn->SetRowTag(to, tag);
    grdColumn->SetCurrentCell(grdColumn->CurrentCol(), to);
    SetChanged(true);
}

void TfrmTable::DeleteConstraintNode(QTreeWidgetItem *item)
{
    if (!item || !item->parent())
        return;
    const int kind = item->data(0, KindRole).toInt();
    const TzoScriptContext c = ScriptContext();
    // Index and trigger drops use the node's own schema. A constraint drop uses the table's schema
    // and name.
    const QString schema = c.Quote(item->data(0, SchemaRole).toString().trimmed());
    QString question, statement, result;
    if (kind == ObjectKind::Index) {
        question = QStringLiteral("インデックスを削除しますか？");
        statement = QStringLiteral("DROP INDEX ") + schema + QLatin1Char('.') + c.Quote(item->text(0));
        result = QStringLiteral("インデックスが削除されました。");
    } else if (kind == ObjectKind::Trigger) {
        question = QStringLiteral("トリガーを削除しますか？");
        statement = QStringLiteral("DROP TRIGGER ") + schema + QLatin1Char('.') + c.Quote(item->text(0));
        result = QStringLiteral("トリガーが削除されました。");
    } else {
        question = QStringLiteral("制約を削除しますか？");
        statement = QStringLiteral("ALTER TABLE ") + c.Quote(Schema().trimmed()) + QLatin1Char('.') + c.Quote(ObjectName())
                    + QStringLiteral(" DROP CONSTRAINT ") + c.Quote(item->text(0));
        result = QStringLiteral("制約が削除されました。");
    }
    // No is the default button, so pressing Enter does not drop anything.
    if (ShowMessageBox(question, MB::YesNo | MB::IconQuestion | MB::DefButton2) != IDYES)
        return;
    try {
        Db().ExecSQL(statement);
    } catch (const DbError &e) {
        ShowError(e.Message());
        return;
    }
    ShowMessageBox(result, MB::OK | MB::IconInformation);
    // Reloaded only after a successful drop. On a database error, the tree keeps the node.
    LoadFromCatalog();
}

bool TfrmTable::Validate()
{
    // Beyond the names, only the active tab's content is checked: storage on the storage tab, and
    // comment and columns on the definition tab.
    if (!RequireNameFields(cmbSchema, txtName))
        return false;
    const TzoTableTab tab = ActiveTab();
    if (tab == TzoTableTab::Storage && !fraStorage->ValidateStorage())
        return false;
    if (tab == TzoTableTab::Definition) {
        if (TableGrid::CommentTooLong(txtComment->text())) {
            Warn(TableGrid::CommentTooLongText);
            txtComment->setFocus();
            return false;
        }
        const TableGrid::Issue issue = TableGrid::Validate(EditedModel().columns);
        if (!issue.ok()) {
            Warn(issue.message);
            grdColumn->setFocus();
            // A negative issue row is moved to row 0 before it is selected.
            grdColumn->SetCurrentCell(issue.column, std::max(0, issue.row));
            return false;
        }
    }
    return true;
}

TzoCompileResult TfrmTable::Compile()
{
    // Committed first so that a cell still being edited reaches the grid before EditedModel reads
    // it.
    CommitPendingEdit();
    if (!Validate())
        return TzoCompileResult::Invalid;
    TzoTableCompileInput in;
    in.loaded = m_loaded;
    in.edited = EditedModel();
    in.tab = ActiveTab();
    if (in.tab == TzoTableTab::Source && SourceEditor())
        in.sourceLines = SourceEditor()->text().split(QLatin1Char('\n'));
    if (in.tab == TzoTableTab::Grant && GrantFrame())
        GrantFrame()->MakeGrantScript(in.grantScript, Schema(), ObjectName(), ScriptContext().separator);
    in.backupData = Option.BackupData;
    in.defaultAutoQuote = Option.DefaultAutoQuote;
    in.options.storage.showStorageSource = Option.ShowStorageSource;
    try {
        m_plan = BuildTablePlan(Db(), in, ScriptContext());
    } catch (const DbError &e) {
        ShowError(e.Message());
        return TzoCompileResult::Failed;
    }
    // Each confirmation comes before anything runs. Any No cancels the whole compile.
    if (m_plan.recreate && !IsNew()) {
        if (m_plan.askDataLoss
            && ShowMessageBox(TableDataLossQuestion, MB::YesNo | MB::IconWarning | MB::DefButton2) != IDYES)
            return TzoCompileResult::Cancelled;
        if (m_plan.askSourceBackup
            && ShowMessageBox(TableSourceBackupQuestion, MB::YesNo | MB::IconWarning | MB::DefButton2) != IDYES)
            return TzoCompileResult::Cancelled;
        if (!m_plan.dependentViews.isEmpty()
            && ShowMessageBox(DependentViewsWarning(m_plan.dependentViews), MB::YesNo | MB::IconWarning | MB::DefButton2)
                   != IDYES)
            return TzoCompileResult::Cancelled;
    }
    // While this flag is set, BuildStatements returns the plan's list. The outcome is reset so
    // that Execute's figures cover only this run.
    m_havePlan = true;
    m_outcome = TzoExecOutcome{};
    const TzoCompileResult result = TzoForm::Compile();
    m_havePlan = false;
    const TzoScriptContext c = ScriptContext();
    // Nothing is done about the backup if no statement ran. Once every statement succeeded, the
    // backup is dropped if the plan says this tab drops it, and a failed drop is only reported.
    if (m_plan.backup && m_outcome.successes + m_outcome.errors > 0) {
        if (m_outcome.errors == 0 && !m_outcome.aborted && m_plan.DropsBackup(in.tab)) {
            try {
                Db().ExecSQL(m_plan.DropBackupStatement(c));
            } catch (const DbError &e) {
                ShowError(e.Message());
            }
        } else if ((m_outcome.errors > 0 || m_outcome.aborted) && m_outcome.successes >= 2) {
            // The backup was made (its two statements ran first): say where it is.
            ShowMessageBox(BackupKeptMessage(m_plan.BackupText(c)), MB::OK | MB::IconWarning);
        }
    }
    pnlCondition->ClearDisplayColumns();
    if (pagObject->currentWidget() == tabDefinition)
        grdColumn->setFocus();
    return result;
}

TzoStatementList TfrmTable::BuildStatements()
{
    // Outside Compile, the base class builds the statements.
    if (m_havePlan)
        return m_plan.list;
    return TzoForm::BuildStatements();
}

TzoExecOutcome TfrmTable::Execute(TzoStatementList &statements)
{
    // Stored so that Compile can decide on the backup after the base compile returns.
    m_outcome = TzoForm::Execute(statements);
    return m_outcome;
}

QStringList TfrmTable::CreateScript()
{
    TzoTableDDLOptions o;
    o.storage.showStorageSource = Option.ShowStorageSource;
    return TzoTableGenerator().CreateScript(EditedModel(), ScriptContext(), o);
}

QString TfrmTable::DropStatement()
{
    TzoScriptContext c = ScriptContext();
    // Changes only this local copy of the context, not the window's.
    c.scriptMode = false;
    return TzoTableGenerator().DropStatement({ObjectKind::Table, Schema(), ObjectName()}, c);
}

bool TfrmTable::RunDataQuery()
{
    // A new table has no rows to show.
    if (IsNew())
        return false;
    const TzoDataQuery q = pnlCondition->BuildQuery(Schema(), ObjectName(), ScriptContext(), false);
    if (!q.error.isEmpty()) {
        Warn(q.error);
        // Focus goes to the count box when the query is refused.
        txtCount->setFocus();
        return false;
    }
    fraData->SetContext(&Db());
    // A count that is not a number becomes 0 through toInt.
    fraData->SetTableData(true, txtCount->text().toInt());
    fraData->SetSQL(q.sql);
    try {
        fraData->Open();
    } catch (const DbError &e) {
        ShowError(e.Message());
        return false;
    }
    grdWhere->SetCurrentCell(1, 0);
    return true;
}

// Runs at static initialization, so the registry can open TABLE objects through Open.
static const bool tableWindowRegistered = [] {
    RegisterWindowFactory(ObjectKind::Table, &TfrmTable::Open);
    return true;
}();
