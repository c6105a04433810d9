/*
 * Builds the privileges panel: a user list with one column per privilege and a two-column check
 * list of privilege and grant option. LoadGrants reads a TzoGrantModel from the owner's database,
 * limited to granted users or covering all users depending on the radio. Show copies the model
 * into m_model, rebuilds the columns when needed, and refills the list. Selecting rows recomputes
 * the checks from the model, and clicking a check applies the whole check list to every selected
 * row. m_updating and QSignalBlocker keep programmatic check changes from being taken as clicks.
 */
#include "definitions/ui/fragrant.h"
#include "controls/guard.h"
#include "controls/images.h"
#include "db/dbcontext.h"
#include "definitions/ui/form.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TfraGrant::TfraGrant(TzoForm *owner, QWidget *parent) : QWidget(parent), m_owner(owner)
{
    setObjectName(QStringLiteral("fraGrant"));
    auto *lay = new QHBoxLayout(this);
    auto *side = new QVBoxLayout;
    rdoShow = new QGroupBox(QStringLiteral(" 表示対象 "), this);
    rdoShow->setObjectName(QStringLiteral("rdoShow"));
    auto *radios = new QVBoxLayout(rdoShow);
    rdoGranted = new QRadioButton(QStringLiteral("特権付与済みのユーザーのみ表示"), rdoShow);
    rdoAll = new QRadioButton(QStringLiteral("全てのユーザーを表示"), rdoShow);
    // LoadGrants reads this radio to decide between granted users only and all users.
    rdoGranted->setChecked(true);
    radios->addWidget(rdoGranted);
    radios->addWidget(rdoAll);
    side->addWidget(rdoShow);
    grpCheck = new QGroupBox(QStringLiteral(" 選択したユーザーの特権 / GRANT OPTION "), this);
    auto *checks = new QVBoxLayout(grpCheck);
    chkList = new QTreeWidget(grpCheck);
    chkList->setObjectName(QStringLiteral("chkList"));
    chkList->setColumnCount(2);
    chkList->setHeaderHidden(true);
    chkList->setRootIsDecorated(false);
    chkList->header()->setStretchLastSection(false);
    chkList->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    chkList->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    chkList->setMinimumWidth(260);
    checks->addWidget(chkList);
    side->addWidget(grpCheck, 1);
    lblNote = new QLabel(QStringLiteral("　* : 特権付与済　G : GRANT OPTION　"), this);
    side->addWidget(lblNote);
    lay->addLayout(side);
    lstUser = new QTreeWidget(this);
    lstUser->setObjectName(QStringLiteral("lstUser"));
    lstUser->setRootIsDecorated(false);
    lstUser->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lay->addWidget(lstUser, 1);
    // Stays disabled until SelectionChanged finds a selection on a writable model.
    grpCheck->setEnabled(false);

    connect(lstUser, &QTreeWidget::itemSelectionChanged, this, Guarded(this, &TfraGrant::SelectionChanged));
    // itemChanged also fires for setCheckState calls made in code. SelectionChanged sets
    // m_updating around those calls so they are not applied to the model.
    connect(chkList, &QTreeWidget::itemChanged, this, Guarded([this] {
        if (!m_updating)
            CheckClicked();
    }));
    // Changing what is shown reloads the owning window (asking first when changed).
    for (QRadioButton *r : {rdoGranted, rdoAll})
        connect(r, &QRadioButton::clicked, this, Guarded([this] {
            if (m_owner)
                m_owner->PostReload();
        }));
}

// Column 0 is the user name, followed by one column per model privilege. Check list row p stands
// for privilege index p, the index PrivilegeState, GrantOptionState and Apply use. Signals are
// blocked so creating unchecked items does not reach CheckClicked.
void TfraGrant::BuildColumns()
{
    QStringList titles{QStringLiteral("ユーザー名")};
    titles << m_model->Privileges();
    lstUser->setHeaderLabels(titles);
    lstUser->setColumnWidth(0, 200);
    for (int c = 1; c < titles.size(); ++c)
        lstUser->setColumnWidth(c, 90);
    lstUser->headerItem()->setTextAlignment(0, Qt::AlignLeft);
    const QSignalBlocker block(chkList);
    chkList->clear();
    for (const QString &caption : m_model->CheckItems()) {
        auto *item = new QTreeWidgetItem(chkList, {caption, QStringLiteral("G")});
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
        item->setCheckState(1, Qt::Unchecked);
    }
}

// The cursor is restored whether Load succeeds or throws. On a throw the previously shown model
// stays in m_model.
void TfraGrant::LoadGrants(const QString &schema, const QString &name)
{
    const int kind = m_owner ? m_owner->Kind() : 0;
    auto model = std::make_unique<TzoGrantModel>(kind);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        model->Load(m_owner->Db(), schema, name, rdoGranted->isChecked());
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    Show(*model);
}

void TfraGrant::Show(const TzoGrantModel &model)
{
    // Columns are rebuilt when the kind differs from the shown model, or when the check row count
    // differs from the privilege count. For example, 5 check rows against 6 privileges forces a
    // rebuild.
    const bool newKind = !m_model || m_model->Kind() != model.Kind();
    m_model = std::make_unique<TzoGrantModel>(model);
    if (newKind || chkList->topLevelItemCount() != m_model->Privileges().size())
        BuildColumns();
    FillList();
}

// Rows follow model order, so list row i is model item i; SelectedItems and RefreshRows rely on
// that. The icon is chosen from the role and loginUser flags. Signals are blocked during the
// rebuild, then SelectionChanged runs once for the new rows.
void TfraGrant::FillList()
{
    const QSignalBlocker block(lstUser);
    lstUser->clear();
    for (const TzoGrantee &g : m_model->Items()) {
        auto *item = new QTreeWidgetItem(lstUser);
        item->setText(0, g.name);
        item->setIcon(0, MainImage(g.role ? 68 : g.loginUser ? 3 : 2));
        for (int p = 0; p < g.current.size(); ++p)
            item->setTextAlignment(p + 1, Qt::AlignCenter);
    }
    RefreshRows();
    SelectionChanged();
}

// Rewrites the privilege cell texts from each item's current values, stopping at the shorter of
// the model and the list.
void TfraGrant::RefreshRows()
{
    const auto &items = m_model->Items();
    for (int i = 0; i < items.size() && i < lstUser->topLevelItemCount(); ++i)
        for (int p = 0; p < items[i].current.size(); ++p)
            lstUser->topLevelItem(i)->setText(p + 1, items[i].current[p]);
}

// Selected row indexes in ascending order; empty when nothing is selected.
QList<int> TfraGrant::SelectedItems() const
{
    QList<int> rows;
    for (int i = 0; i < lstUser->topLevelItemCount(); ++i)
        if (lstUser->topLevelItem(i)->isSelected())
            rows << i;
    return rows;
}

// Each check shows the combined state across the selected rows. Tristate is allowed only when a
// state is mixed, so a uniform row toggles between checked and unchecked only.
void TfraGrant::SelectionChanged()
{
    if (!m_model)
        return;
    const QList<int> selected = SelectedItems();
    grpCheck->setEnabled(!selected.isEmpty() && !m_model->ReadOnly());
    m_updating = true;
    for (int p = 0; p < chkList->topLevelItemCount(); ++p) {
        QTreeWidgetItem *item = chkList->topLevelItem(p);
        const Qt::CheckState priv = m_model->PrivilegeState(selected, p);
        const Qt::CheckState option = m_model->GrantOptionState(selected, p);
        // A greyed check may be clicked back to greyed (leave alone).
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
        if (priv == Qt::PartiallyChecked || option == Qt::PartiallyChecked)
            f |= Qt::ItemIsUserTristate;
        item->setFlags(f);
        item->setCheckState(0, priv);
        item->setCheckState(1, option);
    }
    m_updating = false;
}

// Sends the state of every check row, not only the clicked one, to Apply for all selected rows.
// The owner is then marked changed and the cell texts are refreshed.
void TfraGrant::CheckClicked()
{
    if (!m_model || m_model->ReadOnly())
        return;
    QList<Qt::CheckState> priv, option;
    for (int p = 0; p < chkList->topLevelItemCount(); ++p) {
        priv << chkList->topLevelItem(p)->checkState(0);
        option << chkList->topLevelItem(p)->checkState(1);
    }
    m_model->Apply(SelectedItems(), priv, option);
    if (m_owner)
        m_owner->SetChanged(true);
    RefreshRows();
}

// Appends nothing when no model has been loaded.
void TfraGrant::MakeGrantScript(QStringList &lines, const QString &schema, const QString &name,
                                const QString &separator) const
{
    if (m_model)
        m_model->MakeGrantScript(lines, schema, name, separator);
}
