/*
 * Editor window for one table constraint. The constructor builds identity fields, a type drop-down
 * and a stacked widget of three pages: key columns for primary and unique keys, parent key and
 * column pairs for foreign keys, and the check condition. The type index is stored in the model as
 * is, and each type index maps to a page. LoadDefinition reads the stored constraint into m_loaded
 * and fills every page. EditedModel lays the controls over a copy of m_loaded, and validation,
 * compile target and scripts are all built from that result. m_loaded stays the old state for the
 * replace and drop scripts.
 */
#include "definitions/ui/frmconst.h"
#include "controls/contextwindow.h"
#include "controls/guard.h"
#include "controls/stringgrid.h"
#include "db/dbcontext.h"
#include "db/objectkind.h"
#include "definitions/defregistry.h"
#include "definitions/tablekinds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>

namespace {
// Same order as the cmbDelete items (cascade, set null, no action, restrict), so a combo index and
// a rule letter convert through indexOf and value.
const QStringList kDeleteRules = {QStringLiteral("C"), QStringLiteral("N"), QStringLiteral("A"), QStringLiteral("R")};
// Same order as the two cmbUpdate items: index 0 is no action, index 1 is restrict.
const QStringList kUpdateRules = {QStringLiteral("A"), QStringLiteral("R")};

// Editable combo, so a schema, table or key name that is not in the list can still be typed.
QComboBox *Editable(QWidget *parent)
{
    auto *b = new QComboBox(parent);
    b->setEditable(true);
    return b;
}
} // namespace

TfrmConst::TfrmConst(TzoContextWindow *objectList, const QString &table, const QString &name, const QString &schema)
    : TzoForm(objectList, ObjectKind::Constraint, QStringLiteral("CONSTRAINT"), QStringLiteral("CONST"))
{
    auto *form = new QFormLayout;
    cmbSchema = Editable(this);
    txtName = new QLineEdit(this);
    cmbTableName = Editable(this);
    // The item order is the model's type number: LoadDefinition calls setCurrentIndex(m.type), and
    // EditedModel reads currentIndex() back into m.type.
    cmbConstType = new QComboBox(this);
    cmbConstType->addItems({QStringLiteral("PRIMARY KEY"), QStringLiteral("UNIQUE KEY"), QStringLiteral("FOREIGN KEY"),
                            QStringLiteral("CHECK")});
    form->addRow(QStringLiteral("スキーマ"), cmbSchema);
    form->addRow(QStringLiteral("名前"), txtName);
    form->addRow(QStringLiteral("テーブル"), cmbTableName);
    form->addRow(QStringLiteral("タイプ"), cmbConstType);
    Layout()->addLayout(form);
    pages = new QStackedWidget(this);
    Layout()->addWidget(pages, 1);

    // Page 0 is used by both PRIMARY KEY and UNIQUE KEY: table columns on the left, chosen key
    // columns on the right.
    auto *keys = new QWidget(pages);
    auto *kl = new QHBoxLayout(keys);
    lstColumns = new QListWidget(keys);
    lstKeys = new QListWidget(keys);
    auto *buttons = new QVBoxLayout;
    auto *addAll = new QPushButton(QStringLiteral("全て追加"), keys);
    auto *add = new QPushButton(QStringLiteral("追加"), keys);
    auto *del = new QPushButton(QStringLiteral("削除"), keys);
    auto *delAll = new QPushButton(QStringLiteral("全て削除"), keys);
    for (QPushButton *b : {addAll, add, del, delAll})
        buttons->addWidget(b);
    kl->addWidget(lstColumns);
    kl->addLayout(buttons);
    kl->addWidget(lstKeys);
    pages->addWidget(keys);

    auto *foreign = new QWidget(pages);
    auto *fl = new QFormLayout(foreign);
    cmbRefSchema = Editable(foreign);
    cmbRefTable = Editable(foreign);
    cmbRefKey = Editable(foreign);
    cmbDelete = new QComboBox(foreign);
    cmbDelete->addItems({QStringLiteral("連鎖(CASCADE)"), QStringLiteral("NULL(SET NULL)"), QStringLiteral("何もしない(NO ACTION)"),
                         QStringLiteral("何もしない(RESTRICT)")});
    cmbUpdate = new QComboBox(foreign);
    cmbUpdate->addItems({QStringLiteral("何もしない(NO ACTION)"), QStringLiteral("禁止(RESTRICT)")});
    fl->addRow(QStringLiteral("スキーマ"), cmbRefSchema);
    fl->addRow(QStringLiteral("テーブル"), cmbRefTable);
    fl->addRow(QStringLiteral("インデックス"), cmbRefKey);
    fl->addRow(QStringLiteral("親の削除時のアクション"), cmbDelete);
    fl->addRow(QStringLiteral("親の更新時のアクション"), cmbUpdate);
    // Column 0 holds the parent key columns written by FillPairs and is read-only. Column 1 is the
    // matching child column, picked from a list.
    grdForeign = new TzoStringGrid(foreign);
    grdForeign->SetColCount(2);
    grdForeign->SetHeader({QStringLiteral("参照先項目名"), QStringLiteral("テーブル項目名")});
    grdForeign->SetColumnReadOnly(0, true);
    grdForeign->SetEditStyle(1, gePickList);
    grdForeign->SetGridMode(geAccess);
    // The pick list offers the columns of this constraint's table, as loaded into lstColumns by
    // LoadDefinition.
    grdForeign->OnGetPickListItems = [this](int, int, QStringList &items) {
        for (int i = 0; i < lstColumns->count(); ++i)
            items << lstColumns->item(i)->text();
    };
    fl->addRow(grdForeign);
    pages->addWidget(foreign);

    // Page 2, used by CHECK: condition text and the two flags.
    auto *check = new QWidget(pages);
    auto *cl = new QVBoxLayout(check);
    txtCheck = new QPlainTextEdit(check);
    chkEnforced = new QCheckBox(QStringLiteral("強制"), check);
    chkQueryOpt = new QCheckBox(QStringLiteral("実行計画に反映"), check);
    cl->addWidget(txtCheck, 1);
    cl->addWidget(chkEnforced);
    cl->addWidget(chkQueryOpt);
    pages->addWidget(check);

    AddStandardActions({actCompile, actRefresh, actDelete, actExit});
    const auto changed = [this] { SetChanged(true); };
    connect(cmbConstType, &QComboBox::currentIndexChanged, this, Guarded([this, changed](int i) {
        // Types 0 and 1 share page 0, and later types move down by one. For example, FOREIGN KEY
        // (2) shows page 1 and CHECK (3) shows page 2.
        pages->setCurrentIndex(i <= 1 ? 0 : i - 1);
        changed();
    }));
    // Copies every table column into the key list, skipping names already there, so pressing it
    // twice adds no duplicates.
    connect(addAll, &QPushButton::clicked, this, Guarded([this, changed] {
        for (int i = 0; i < lstColumns->count(); ++i)
            if (lstKeys->findItems(lstColumns->item(i)->text(), Qt::MatchExactly).isEmpty())
                lstKeys->addItem(lstColumns->item(i)->text());
        changed();
    }));
    // Adds only the selected columns, again skipping any that are already keys.
    connect(add, &QPushButton::clicked, this, Guarded([this, changed] {
        for (QListWidgetItem *item : lstColumns->selectedItems())
            if (lstKeys->findItems(item->text(), Qt::MatchExactly).isEmpty())
                lstKeys->addItem(item->text());
        changed();
    }));
    connect(del, &QPushButton::clicked, this, Guarded([this, changed] {
        // Deleting a QListWidgetItem also removes it from its list.
        qDeleteAll(lstKeys->selectedItems());
        changed();
    }));
    connect(delAll, &QPushButton::clicked, this, Guarded([this, changed] {
        lstKeys->clear();
        changed();
    }));
    // Picking another parent key rebuilds the column pairs from that key's columns.
    connect(cmbRefKey, &QComboBox::currentTextChanged, this, Guarded([this] { FillPairs(); }));
    for (QComboBox *b : {cmbDelete, cmbUpdate})
        connect(b, &QComboBox::currentIndexChanged, this, changed);
    connect(txtCheck, &QPlainTextEdit::textChanged, this, changed);
    for (QCheckBox *b : {chkEnforced, chkQueryOpt})
        connect(b, &QCheckBox::clicked, this, changed);
    connect(grdForeign, &TzoStringGrid::cellChanged, this, changed);
    // Starting texts come from the caller. The referenced schema defaults to the constraint's own
    // schema.
    cmbSchema->setEditText(schema);
    txtName->setText(name);
    cmbTableName->setEditText(table);
    cmbRefSchema->setEditText(schema);
    SetObject(schema, name);
    WatchChanges();
}

TzoChildWindow *TfrmConst::Open(TzoContextWindow *objectList, const TzoOpenRequest &request)
{
    // A window that ShowOpen returns for this request is reused instead of opening a second one.
    if (TzoForm *open = TzoForm::ShowOpen(ObjectKind::Constraint, objectList, request))
        return open;
    // When the request names no table but names a stored constraint, the table is looked up from
    // the database so the column list can load.
    QString table = request.targetName;
    if (table.isEmpty() && !request.name.isEmpty() && objectList->DbContext())
        table = ConstraintTable(*objectList->DbContext(), request.schema, request.name);
    auto *w = new TfrmConst(objectList, table, request.name, request.schema);
    w->Present(0);
    return w;
}

void TfrmConst::ChangedIsNew()
{
    // Schema, name, table and type can be edited only while the constraint is new. EditedModel
    // also ignores these fields for an existing constraint.
    TzoForm::ChangedIsNew();
    for (QWidget *w : std::initializer_list<QWidget *>{cmbSchema, txtName, cmbTableName, cmbConstType})
        w->setEnabled(IsNew());
}

void TfrmConst::FillPairs()
{
    // Nothing is rebuilt until both a referenced schema and a key name exist. The referenced table
    // is passed even when empty.
    const QString schema = cmbRefSchema->currentText().trimmed(), key = cmbRefKey->currentText().trimmed();
    if (schema.isEmpty() || key.isEmpty())
        return;
    const QStringList cols = TzoConstraintModel::ParentKeyColumns(Db(), schema, cmbRefTable->currentText().trimmed(), key);
    // Clears both columns, so child columns picked before must be picked again. The grid keeps at
    // least one row: three parent columns give three rows, and none gives one empty row.
    grdForeign->ClearCells();
    grdForeign->SetRowCount(std::max<int>(1, int(cols.size())));
    for (int i = 0; i < cols.size(); ++i)
        grdForeign->SetCell(0, i, cols[i]);
}

bool TfrmConst::LoadDefinition()
{
    TzoConstraintModel m;
    m.id = {ObjectKind::Constraint, Schema(), ObjectName()};
    m.table = cmbTableName->currentText().trimmed();
    // A new constraint skips Load and keeps the default model with the typed identity and table.
    if (!IsNew() && !m.Load(Db()))
        return false;
    // Saved as the baseline: EditedModel starts from it, and the replace and drop scripts use it
    // as the old state.
    m_loaded = m;
    cmbTableName->setEditText(m.table);
    cmbConstType->setCurrentIndex(m.type);
    pages->setCurrentIndex(m.type <= 1 ? 0 : m.type - 1);
    lstColumns->clear();
    // The table's columns in column order, which fill both the add lists and the foreign key pick
    // list. The schema is compared trimmed on both sides.
    TzoSQLQuery &q = Db().OpenQueryParams(QStringLiteral("SELECT COLNAME FROM SYSCAT.COLUMNS WHERE TRIM(TABSCHEMA) = :OWNER"
                                                         " AND TABNAME = :NAME ORDER BY COLNO"),
                                          QStringList{Schema().trimmed(), m.table});
    while (!q.Eof()) {
        lstColumns->addItem(q.AsString(0));
        q.Next();
    }
    q.Close();
    lstKeys->clear();
    lstKeys->addItems(m.keyColumns);
    if (m.type == TzoConstraintModel::Foreign) {
        cmbRefSchema->setEditText(m.refSchema);
        cmbRefTable->setEditText(m.refTable);
        {
            // Blocks currentTextChanged so FillPairs does not overwrite the stored column pairs
            // that are filled just below.
            const QSignalBlocker block(cmbRefKey);
            cmbRefKey->setEditText(m.refKeyName);
        }
        // Known rule letters select their own item. Any other letter falls back to index 3, the
        // restrict item.
        if (kDeleteRules.indexOf(m.deleteRule) >= 0)
            cmbDelete->setCurrentIndex(int(kDeleteRules.indexOf(m.deleteRule)));
        else
            cmbDelete->setCurrentIndex(3);
        // Only "A" maps to no action. Every other update rule shows as restrict.
        cmbUpdate->setCurrentIndex(m.updateRule == QLatin1String("A") ? 0 : 1);
        grdForeign->ClearCells();
        grdForeign->SetRowCount(std::max<int>(1, int(m.refColumns.size())));
        for (int i = 0; i < m.refColumns.size(); ++i) {
            grdForeign->SetCell(0, i, m.refColumns[i]);
            // value(i) returns an empty string when there are fewer child columns than parent
            // columns, so a short list leaves empty cells.
            grdForeign->SetCell(1, i, m.childColumns.value(i));
        }
    }
    txtCheck->setPlainText(m.checkText);
    chkEnforced->setChecked(m.enforced);
    chkQueryOpt->setChecked(m.enableQueryOpt);
    return true;
}

TzoConstraintModel TfrmConst::EditedModel() const
{
    // Starts from the loaded model so fields that the form does not edit keep their loaded values.
    TzoConstraintModel m = m_loaded;
    // Identity, table and type are read from the controls only for a new constraint. An existing
    // one keeps its loaded values.
    if (IsNew()) {
        m.id.schema = TypedName(cmbSchema->currentText());
        m.id.name = TypedName(txtName->text());
        m.table = TypedName(cmbTableName->currentText());
        m.type = cmbConstType->currentIndex();
    }
    m.isNew = IsNew();
    m.keyColumns.clear();
    for (int i = 0; i < lstKeys->count(); ++i)
        m.keyColumns << lstKeys->item(i)->text();
    // Fields from every page are read whatever the type. The generator decides which fields
    // matter.
    m.refSchema = cmbRefSchema->currentText().trimmed();
    m.refTable = cmbRefTable->currentText().trimmed();
    m.refKeyName = cmbRefKey->currentText().trimmed();
    m.refColumns.clear();
    m.childColumns.clear();
    // One pair per grid row, empty cells included, so refColumns and childColumns always have the
    // same length.
    for (int r = 0; r < grdForeign->RowCount(); ++r) {
        m.refColumns << grdForeign->Cell(0, r);
        m.childColumns << grdForeign->Cell(1, r);
    }
    // An index with no matching letter, such as -1 when nothing is selected, falls back to "R".
    m.deleteRule = kDeleteRules.value(cmbDelete->currentIndex(), QStringLiteral("R"));
    m.updateRule = kUpdateRules.value(cmbUpdate->currentIndex(), QStringLiteral("R"));
    m.checkText = txtCheck->toPlainText();
    m.enforced = chkEnforced->isChecked();
    m.enableQueryOpt = chkQueryOpt->isChecked();
    return m;
}

TzoObjectId TfrmConst::CompileTarget() const
{
    // Uses the edited identity, so a new constraint compiles under the schema and name typed in.
    const TzoConstraintModel m = EditedModel();
    return {ObjectKind::Constraint, m.id.schema, m.id.name};
}

bool TfrmConst::Validate()
{
    const TzoConstraintIssue issue = TzoConstraintGenerator::Validate(EditedModel());
    if (issue.ok())
        return true;
    Warn(issue.message);
    const QString f = issue.field;
    // Any issue field not matched below, including one about key columns, focuses the key list.
    QWidget *focus = lstKeys;
    if (f == QLatin1String("table"))
        focus = cmbTableName;
    else if (f == QLatin1String("refSchema"))
        focus = cmbRefSchema;
    else if (f == QLatin1String("refTable"))
        focus = cmbRefTable;
    else if (f == QLatin1String("refKey"))
        focus = cmbRefKey;
    else if (f == QLatin1String("name"))
        focus = txtName;
    else if (f == QLatin1String("schema"))
        focus = cmbSchema;
    focus->setFocus();
    return false;
}

TzoStatementList TfrmConst::DefinitionStatements()
{
    // m_loaded supplies the constraint as stored, and EditedModel the wanted state.
    return ConstraintReplaceScript(Db(), m_loaded, EditedModel(), ScriptContext());
}

QStringList TfrmConst::CreateScript() { return TzoConstraintGenerator().CreateScript(EditedModel(), ScriptContext()); }

QString TfrmConst::DropStatement()
{
    TzoScriptContext c = ScriptContext();
    // Only this copy of the context has scriptMode turned off. The drop targets the loaded
    // constraint, not edited names.
    c.scriptMode = false;
    return TzoConstraintGenerator().DropStatement(m_loaded, c);
}

// Runs at static initialization and registers Open as the window factory for constraints. The bool
// exists only to force that call.
static const bool constraintWindowRegistered = [] {
    RegisterWindowFactory(ObjectKind::Constraint, &TfrmConst::Open);
    return true;
}();
