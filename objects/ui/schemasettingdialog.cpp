/*
 * A modal checklist of schemas: one checkable row per given name, ticked when checked also holds
 * it, and CheckedSchemas returns the ticked names in list order. The overridden accept keeps the
 * dialog open while nothing is ticked, so an Accepted result always comes with at least one
 * schema.
 */
#include "objects/ui/schemasettingdialog.h"
#include "controls/guard.h"
#include "controls/messagebox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TfrmProject::TfrmProject(const QStringList &schemas, const QStringList &checked, QWidget *parent) : QDialog(parent)
{
    setObjectName("frmProject");
    setWindowTitle(QStringLiteral("表示スキーマ設定"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("表示するスキーマ"), this));
    lstSchema = new QListWidget(this);
    lstSchema->setObjectName("lstSchema");
    // Duplicate names give duplicate rows, and a name in checked that schemas lacks is dropped.
    for (const QString &schema : schemas) {
        auto *item = new QListWidgetItem(schema, lstSchema);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(checked.contains(schema) ? Qt::Checked : Qt::Unchecked);
    }
    layout->addWidget(lstSchema);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    // OK goes through the overridden accept, so the empty check applies; as btnOk is the default
    // button, Enter takes the same path.
    connect(btnOk, &QPushButton::clicked, this, Guarded(this, &TfrmProject::accept));
    connect(btnCancel, &QPushButton::clicked, this, Guarded(this, &TfrmProject::reject));
}

QStringList TfrmProject::CheckedSchemas() const
{
    QStringList list;
    for (int i = 0; i < lstSchema->count(); ++i)
        if (lstSchema->item(i)->checkState() == Qt::Checked)
            list << lstSchema->item(i)->text();
    return list;
}

void TfrmProject::accept()
{
    if (CheckedSchemas().isEmpty()) {
        ShowMessageBox(QStringLiteral("所属するスキーマを最低一つは選択して下さい。"), MB::OK | MB::IconWarning);
        lstSchema->setFocus();
        return;
    }
    QDialog::accept();
}
