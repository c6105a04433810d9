/*
 * Two modal dialogs, each used through its static Edit. TfrmColumnList moves column names between
 * an available list and an ordered chosen list. TfrmMemo edits a text in a TzoMemo. Each Edit
 * writes back through its reference argument only when it returns true.
 */
#include "definitions/ui/columnlistdialog.h"
#include "controls/guard.h"
#include "editor/ui/memo.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TfrmColumnList::TfrmColumnList(QWidget *parent, const QStringList &all, const QStringList &chosen) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("項目一覧"));
    auto *grid = new QGridLayout(this);
    lstAll = new QListWidget(this);
    lstAll->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstChosen = new QListWidget(this);
    lstChosen->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Available names keep the order of all, minus those already chosen. Chosen names appear in
    // their given order even when absent from all.
    for (const QString &c : all)
        if (!chosen.contains(c))
            lstAll->addItem(c);
    lstChosen->addItems(chosen);
    auto *buttons = new QVBoxLayout;
    auto *add = new QPushButton(QStringLiteral("追加"), this);
    auto *remove = new QPushButton(QStringLiteral("削除"), this);
    auto *up = new QPushButton(QStringLiteral("上へ"), this);
    auto *down = new QPushButton(QStringLiteral("下へ"), this);
    for (QPushButton *b : {add, remove, up, down})
        buttons->addWidget(b);
    buttons->addStretch();
    grid->addWidget(lstAll, 0, 0);
    grid->addLayout(buttons, 0, 1);
    grid->addWidget(lstChosen, 0, 2);
    auto *box = new QDialogButtonBox(this);
    box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    box->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    grid->addWidget(box, 1, 0, 1, 3);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(add, &QPushButton::clicked, this, Guarded(this, &TfrmColumnList::AddSelected));
    connect(remove, &QPushButton::clicked, this, Guarded(this, &TfrmColumnList::RemoveSelected));
    connect(up, &QPushButton::clicked, this, Guarded([this] { Move(-1); }));
    connect(down, &QPushButton::clicked, this, Guarded([this] { Move(1); }));
    // A double-click on either list moves the selection, just like the add or remove button.
    connect(lstAll, &QListWidget::itemDoubleClicked, this, Guarded(this, &TfrmColumnList::AddSelected));
    connect(lstChosen, &QListWidget::itemDoubleClicked, this, Guarded(this, &TfrmColumnList::RemoveSelected));
}

QStringList TfrmColumnList::Chosen() const
{
    QStringList out;
    for (int i = 0; i < lstChosen->count(); ++i)
        out << lstChosen->item(i)->text();
    return out;
}

void TfrmColumnList::AddSelected()
{
    // Each item's row is looked up afresh because taking earlier items shifts the rows. Moved
    // items are appended at the end of the chosen list.
    for (QListWidgetItem *item : lstAll->selectedItems())
        lstChosen->addItem(lstAll->takeItem(lstAll->row(item)));
}

void TfrmColumnList::RemoveSelected()
{
    // Returned names go to the end of the available list, not back to their former place.
    for (QListWidgetItem *item : lstChosen->selectedItems())
        lstAll->addItem(lstChosen->takeItem(lstChosen->row(item)));
}

void TfrmColumnList::Move(int delta)
{
    const int row = lstChosen->currentRow();
    const int to = row + delta;
    // Example: with five chosen names, row 4 moving down gives to 5 and nothing happens. Row 2
    // moving down lands at 3 and stays current for repeated presses. No current row (-1) also does
    // nothing.
    if (row < 0 || to < 0 || to >= lstChosen->count())
        return;
    lstChosen->insertItem(to, lstChosen->takeItem(row));
    lstChosen->setCurrentRow(to);
}

bool TfrmColumnList::Edit(QWidget *parent, const QStringList &all, QStringList &chosen)
{
    TfrmColumnList dialog(parent, all, chosen);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // On cancel, chosen is left untouched.
    chosen = dialog.Chosen();
    return true;
}

TfrmMemo::TfrmMemo(QWidget *parent, const QString &text) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("文字列の編集"));
    auto *layout = new QVBoxLayout(this);
    txtMemo = new TzoMemo(this);
    txtMemo->setText(text);
    layout->addWidget(txtMemo, 1);
    auto *box = new QDialogButtonBox(this);
    box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    box->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    layout->addWidget(box);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(480, 320);
}

QString TfrmMemo::Text() const { return txtMemo->text(); }

bool TfrmMemo::Edit(QWidget *parent, QString &text)
{
    TfrmMemo dialog(parent, text);
    // OK with an unchanged text also returns false, so true always means a new text.
    if (dialog.exec() != QDialog::Accepted || dialog.Text() == text)
        return false;
    text = dialog.Text();
    return true;
}
