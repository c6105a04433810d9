/*
 * Edits an object's storage options. A type combo switches a stacked widget among the standard,
 * temporary and partition pages, indexed by type code. SetModel copies a TzoStorageModel into the
 * widgets while m_loading is set. Model() reads the widgets back over the saved base copy, and
 * ValidateStorage checks that result and focuses the field at fault. Edits emit changed() except
 * while loading. The partition grid always ends in an empty row.
 */
#include "definitions/ui/frastorage.h"
#include "controls/guard.h"
#include "controls/messagebox.h"
#include "controls/stringgrid.h"
#include "db/objectkind.h"
#include "definitions/ui/columnlistdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// Combo captions indexed by type code; value() yields an empty caption for an unknown code.
const QStringList kTypeNames = {QStringLiteral("標準"), QStringLiteral("一時表"), QStringLiteral("パーティション")};
// Partition grid column indexes, in header order.
enum PartCol { PName, PTbspace, PLong, PLow, PLowIncl, PHigh, PHighIncl };

// Editable, so a tablespace not in the list can be typed.
QComboBox *TbspaceBox(QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setEditable(true);
    return box;
}
} // namespace

TfraStorage::TfraStorage(QWidget *parent) : QWidget(parent)
{
    auto *top = new QVBoxLayout(this);
    auto *head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("格納方法"), this));
    cmbType = new QComboBox(this);
    head->addWidget(cmbType);
    chkCompress = new QCheckBox(QStringLiteral("圧縮"), this);
    head->addWidget(chkCompress);
    head->addStretch();
    top->addLayout(head);
    m_pages = new QStackedWidget(this);
    top->addWidget(m_pages, 1);

    auto *standard = new QWidget(m_pages);
    auto *form = new QFormLayout(standard);
    cmbTbspace = TbspaceBox(standard);
    cmbIndexTbspace = TbspaceBox(standard);
    cmbLongTbspace = TbspaceBox(standard);
    form->addRow(QStringLiteral("表スペース"), cmbTbspace);
    form->addRow(QStringLiteral("索引表スペース"), cmbIndexTbspace);
    form->addRow(QStringLiteral("LOB表スペース"), cmbLongTbspace);
    const QString freeNames[3] = {QStringLiteral("PCTFREE"), QStringLiteral("LEVEL2 PCTFREE"), QStringLiteral("MINPCTUSED")};
    // Pointers to the member pointers let one loop create the three edits. Each edit allows two
    // characters and values from 0 to 99.
    QLineEdit **freeEdits[3] = {&txtPctFree, &txtLevel2PctFree, &txtMinPctUsed};
    for (int i = 0; i < 3; ++i) {
        *freeEdits[i] = new QLineEdit(standard);
        (*freeEdits[i])->setMaxLength(2);
        (*freeEdits[i])->setValidator(new QIntValidator(0, 99, *freeEdits[i]));
        m_freeLabels[i] = new QLabel(freeNames[i], standard);
        form->addRow(m_freeLabels[i], *freeEdits[i]);
    }
    m_pages->addWidget(standard);

    auto *temp = new QWidget(m_pages);
    auto *tf = new QFormLayout(temp);
    cmbTempTbspace = TbspaceBox(temp);
    tf->addRow(QStringLiteral("一時表スペース"), cmbTempTbspace);
    chkOnCommit = new QCheckBox(QStringLiteral("コミット時にデータ削除"), temp);
    chkOnRollback = new QCheckBox(QStringLiteral("ロールバック時にデータ削除"), temp);
    // Starts disabled; SetModel and LoggedClicked decide when rollback deletion may be set.
    chkOnRollback->setEnabled(false);
    chkLogged = new QCheckBox(QStringLiteral("ログ対象"), temp);
    tf->addRow(chkOnCommit);
    tf->addRow(chkOnRollback);
    tf->addRow(chkLogged);
    m_pages->addWidget(temp);

    auto *part = new QWidget(m_pages);
    auto *pv = new QVBoxLayout(part);
    auto *pk = new QHBoxLayout;
    pk->addWidget(new QLabel(QStringLiteral("項目名"), part));
    txtPartColumns = new QLineEdit(part);
    pk->addWidget(txtPartColumns, 1);
    auto *btnColumns = new QPushButton(QStringLiteral("項目一覧"), part);
    pk->addWidget(btnColumns);
    pk->addWidget(new QLabel(QStringLiteral("索引表スペース"), part));
    cmbPartIndexTbspace = TbspaceBox(part);
    pk->addWidget(cmbPartIndexTbspace);
    pv->addLayout(pk);
    auto *pb = new QHBoxLayout;
    auto *btnAdd = new QPushButton(QStringLiteral("パーティションの追加"), part);
    auto *btnDel = new QPushButton(QStringLiteral("パーティションの削除"), part);
    pb->addWidget(btnAdd);
    pb->addWidget(btnDel);
    pb->addStretch();
    pv->addLayout(pb);
    grdPartition = new TzoStringGrid(part);
    grdPartition->SetColCount(7);
    grdPartition->SetHeader({QStringLiteral("パーティション名"), QStringLiteral("表スペース"), QStringLiteral("LOB表スペース"),
                             QStringLiteral("下限値"), QStringLiteral("下限値を含む"), QStringLiteral("上限値"),
                             QStringLiteral("上限値を含む")});
    grdPartition->SetColumnWidths({303, 138, 129, 112, 91, 104, 94});
    grdPartition->SetEditStyle(PTbspace, gePickList);
    grdPartition->SetEditStyle(PLong, gePickList);
    grdPartition->SetEditStyle(PLowIncl, geCheckBox);
    grdPartition->SetEditStyle(PHighIncl, geCheckBox);
    grdPartition->SetGridMode(geAccess);
    pv->addWidget(grdPartition, 1);
    m_pages->addWidget(part);

    connect(cmbType, &QComboBox::currentIndexChanged, this, Guarded([this] { TypeChanged(); }));
    connect(chkLogged, &QCheckBox::clicked, this, Guarded([this] { LoggedClicked(); }));
    connect(btnColumns, &QPushButton::clicked, this, Guarded([this] { PickColumns(); }));
    connect(btnAdd, &QPushButton::clicked, this, Guarded([this] { AddPartition(); }));
    connect(btnDel, &QPushButton::clicked, this, Guarded([this] { DeletePartition(); }));
    // Suppresses change notification while SetModel fills the widgets.
    const auto notify = [this] {
        if (!m_loading)
            Q_EMIT changed();
    };
    for (QCheckBox *b : {chkCompress, chkOnCommit, chkOnRollback, chkLogged})
        connect(b, &QCheckBox::toggled, this, notify);
    for (QComboBox *b : {cmbTbspace, cmbIndexTbspace, cmbLongTbspace, cmbPartIndexTbspace, cmbTempTbspace})
        connect(b, &QComboBox::currentTextChanged, this, notify);
    for (QLineEdit *e : {txtPctFree, txtLevel2PctFree, txtMinPctUsed, txtPartColumns})
        connect(e, &QLineEdit::textChanged, this, notify);
    // With two partitions and the trailing blank row (3 rows), naming row 2 inserts row 3, so a
    // blank row is always left for typing. A whitespace-only name does not add a row.
    connect(grdPartition, &TzoStringGrid::cellChanged, this, Guarded([this, notify](int, int row) {
        // Typing into the last row appends a new empty one.
        if (row == grdPartition->RowCount() - 1 && !grdPartition->Cell(PName, row).trimmed().isEmpty())
            grdPartition->InsertRow(grdPartition->RowCount());
        notify();
    }));
    // Both tablespace columns offer the items of cmbTbspace, which SetModel fills with the known
    // tablespaces.
    grdPartition->OnGetPickListItems = [this](int, int, QStringList &items) {
        for (int i = 0; i < cmbTbspace->count(); ++i)
            items << cmbTbspace->itemText(i);
    };
    // Partition names are upper-cased as they are typed unless allowLowerCase is set.
    grdPartition->SetOnBeforeSetEditText([this](int col, int, QString &value) {
        if (col == PName && !allowLowerCase)
            value = value.toUpper();
    });
}

// m_loading keeps the setters below from emitting changed(). m_base keeps every model field so
// Model() can return the ones this panel does not edit. Each type item stores its code as item
// data.
void TfraStorage::SetModel(const TzoStorageModel &m, const QStringList &tableSpaces)
{
    m_loading = true;
    m_base = m;
    cmbType->clear();
    for (const QString &code : m.typeItems)
        cmbType->addItem(kTypeNames.value(code.toInt()), code.toInt());
    for (QComboBox *b : {cmbTbspace, cmbIndexTbspace, cmbLongTbspace, cmbPartIndexTbspace, cmbTempTbspace}) {
        b->clear();
        b->addItems(tableSpaces);
    }
    cmbTbspace->setCurrentText(m.tbspace);
    cmbTbspace->setEnabled(m.tbspaceEnabled);
    cmbIndexTbspace->setCurrentText(m.indexTbspace);
    cmbLongTbspace->setCurrentText(m.longTbspace);
    // Index and LOB tablespace combos are shown only for tables and MQTs.
    const bool table = m.ownerKind == ObjectKind::Table || m.ownerKind == ObjectKind::MQT;
    for (QComboBox *b : {cmbIndexTbspace, cmbLongTbspace})
        b->setVisible(table);
    txtPctFree->setText(m.pctFree);
    txtLevel2PctFree->setText(m.level2PctFree);
    txtMinPctUsed->setText(m.minPctUsed);
    for (int i = 0; i < 3; ++i)
        m_freeLabels[i]->setVisible(m.freeSpaceShown);
    for (QLineEdit *e : {txtPctFree, txtLevel2PctFree, txtMinPctUsed})
        e->setVisible(m.freeSpaceShown);
    chkCompress->setChecked(m.compress);
    // Compression is never offered for temporary storage; Model() and TypeChanged apply the same
    // rule.
    chkCompress->setVisible(m.compressShown && m.type != TzoStorageModel::Temporary);
    txtPartColumns->setText(m.partitionColumns);
    cmbPartIndexTbspace->setCurrentText(m.partitionIndexTbspace);
    grdPartition->ClearCells();
    // One row per partition plus a trailing empty row. That row's tag of 0 lets Model() drop it as
    // blank.
    grdPartition->SetRowCount(int(m.partitions.size()) + 1);
    for (int i = 0; i < m.partitions.size(); ++i) {
        const TzoPartition &p = m.partitions[i];
        grdPartition->SetCell(PName, i, p.name);
        grdPartition->SetCell(PTbspace, i, p.tbspace);
        grdPartition->SetCell(PLong, i, p.longTbspace);
        grdPartition->SetCell(PLow, i, p.lowValue);
        grdPartition->SetCell(PLowIncl, i, p.lowInclusive ? QStringLiteral("1") : QString());
        grdPartition->SetCell(PHigh, i, p.highValue);
        grdPartition->SetCell(PHighIncl, i, p.highInclusive ? QStringLiteral("1") : QString());
        // The row tag keeps the partition's position so Model() can return it.
        grdPartition->SetRowTag(i, p.position);
    }
    grdPartition->SetRowTag(int(m.partitions.size()), 0);
    grdPartition->setEnabled(!m.readOnlyPartitions);
    txtPartColumns->setEnabled(!m.readOnlyPartitions);
    cmbTempTbspace->setCurrentText(m.tempTbspace);
    chkOnCommit->setChecked(m.onCommitDelete);
    chkLogged->setChecked(m.logged);
    chkOnRollback->setChecked(m.onRollbackDelete);
    chkOnRollback->setEnabled(m.RollbackEnabled());
    // Selects the item whose code matches, or the first item when findData returns -1. The page,
    // however, follows m.type directly.
    cmbType->setCurrentIndex(std::max(0, cmbType->findData(m.type)));
    m_pages->setCurrentIndex(m.type);
    grdPartition->TakeSnapshot();
    m_loading = false;
}

// Starts from m_base. When the type combo is empty, the base type is kept.
TzoStorageModel TfraStorage::Model() const
{
    TzoStorageModel m = m_base;
    m.type = cmbType->currentData().isValid() ? cmbType->currentData().toInt() : m_base.type;
    m.compress = chkCompress->isChecked();
    m.compressShown = m_base.compressShown && m.type != TzoStorageModel::Temporary;
    m.tbspace = cmbTbspace->currentText().trimmed();
    m.indexTbspace = cmbIndexTbspace->currentText().trimmed();
    m.longTbspace = cmbLongTbspace->currentText().trimmed();
    m.pctFree = txtPctFree->text();
    m.level2PctFree = txtLevel2PctFree->text();
    m.minPctUsed = txtMinPctUsed->text();
    m.partitionColumns = txtPartColumns->text();
    m.partitionIndexTbspace = cmbPartIndexTbspace->currentText().trimmed();
    m.partitions.clear();
    for (int r = 0; r < grdPartition->RowCount(); ++r) {
        TzoPartition p;
        p.position = grdPartition->RowTag(r).toInt();
        p.name = grdPartition->Cell(PName, r);
        p.tbspace = grdPartition->Cell(PTbspace, r);
        p.longTbspace = grdPartition->Cell(PLong, r);
        p.lowValue = grdPartition->Cell(PLow, r);
        p.lowInclusive = grdPartition->Cell(PLowIncl, r) == QLatin1String("1");
        p.highValue = grdPartition->Cell(PHigh, r);
        p.highInclusive = grdPartition->Cell(PHighIncl, r) == QLatin1String("1");
        // A row is dropped only when its tag is 0 and all its text cells are empty. The inclusive
        // checkboxes are ignored, so a new row with only a checkbox ticked is still dropped. A
        // loaded partition with its cells cleared is kept.
        const bool blank = p.position == 0 && p.name.trimmed().isEmpty() && p.tbspace.isEmpty() && p.longTbspace.isEmpty()
                           && p.lowValue.isEmpty() && p.highValue.isEmpty();
        if (!blank)
            m.partitions << p;
    }
    m.tempTbspace = cmbTempTbspace->currentText().trimmed();
    m.onCommitDelete = chkOnCommit->isChecked();
    m.logged = chkLogged->isChecked();
    // Reported as true only when the box is both enabled and checked.
    m.onRollbackDelete = chkOnRollback->isEnabled() && chkOnRollback->isChecked();
    return m;
}

// The issue's field name selects the widget to focus. Any other field falls back to the grid's
// name cell in the issue's row, or row 0 when the row is negative.
bool TfraStorage::ValidateStorage()
{
    const TzoStorageIssue issue = StorageDDL::Validate(Model());
    if (issue.ok())
        return true;
    ShowMessageBox(issue.message, MB::OK | MB::IconWarning);
    if (issue.field == QLatin1String("partitionColumns"))
        txtPartColumns->setFocus();
    else if (issue.field == QLatin1String("partitionIndexTbspace"))
        cmbPartIndexTbspace->setFocus();
    else if (issue.field == QLatin1String("tempTbspace"))
        cmbTempTbspace->setFocus();
    else {
        grdPartition->setFocus();
        grdPartition->SetCurrentCell(PName, std::max(0, issue.row));
    }
    return false;
}

// The type code doubles as the page index. Switching to temporary re-applies the logged rule to
// the rollback box.
void TfraStorage::TypeChanged()
{
    const int type = cmbType->currentData().toInt();
    m_pages->setCurrentIndex(type);
    chkCompress->setVisible(m_base.compressShown && type != TzoStorageModel::Temporary);
    if (type == TzoStorageModel::Temporary)
        LoggedClicked();
    if (!m_loading)
        Q_EMIT changed();
}

// A logged table cannot delete on rollback, so logging disables and clears that box.
void TfraStorage::LoggedClicked()
{
    chkOnRollback->setEnabled(!chkLogged->isChecked());
    if (!chkOnRollback->isEnabled())
        chkOnRollback->setChecked(false);
}

// Nothing changes when no column source is set, the dialog is cancelled, or the selection is
// unchanged. Otherwise the chosen names are quoted and joined with ", ".
void TfraStorage::PickColumns()
{
    const QStringList current = StorageDDL::SplitColumns(txtPartColumns->text());
    QStringList chosen = current;
    if (!TableColumns || !TfrmColumnList::Edit(this, TableColumns(), chosen) || chosen == current)
        return;
    QStringList quoted;
    for (const QString &c : chosen)
        quoted << QuoteName(c);
    txtPartColumns->setText(quoted.join(QStringLiteral(", ")));
}

// Inserts above the current row, or at the top when no row is current.
void TfraStorage::AddPartition()
{
    grdPartition->InsertRow(std::max(0, grdPartition->CurrentRow()));
    Q_EMIT changed();
}

// With two rows or fewer (one partition plus the trailing blank), or no current row, nothing is
// deleted.
void TfraStorage::DeletePartition()
{
    if (grdPartition->RowCount() <= 2 || grdPartition->CurrentRow() < 0)
        return;
    grdPartition->DeleteRow(grdPartition->CurrentRow());
    Q_EMIT changed();
}
