/*
 * Shows the script output options, filled from the global ScriptOption, and writes the edited copy
 * back only when accept passes its checks. The constructor lays out the controls, calls Load,
 * disables the name table row unless in run mode with an object list, fills the name table
 * drop-down with table names fetched through that list's database, and wires the check boxes to
 * UpdateEnabling. Edited reads the controls into a TScriptOption, and the two Show functions run
 * the dialog modally in run or settings mode.
 */
#include "objects/ui/scriptoptiondialog.h"
#include "controls/guard.h"
#include "controls/messagebox.h"
#include "db/dbcontext.h"
#include "objects/scriptplanner.h"
#include "objects/ui/nametableeditor.h"
#include "objects/ui/objectlistwindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// Names the check box so it can be found by object name; the caller adds it to a layout.
QCheckBox *Check(QWidget *parent, const char *name, const QString &caption)
{
    auto *c = new QCheckBox(caption, parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

// One radio button per item, with its index as the button group id, so checkedId gives the stored
// option number directly; the group box is added to layout and handed back through box when asked.
QButtonGroup *Radios(QWidget *parent, QVBoxLayout *layout, const char *name, const QString &title,
                     const QStringList &items, QGroupBox **box = nullptr)
{
    auto *group = new QGroupBox(title, parent);
    group->setObjectName(QLatin1String(name));
    auto *v = new QVBoxLayout(group);
    auto *buttons = new QButtonGroup(group);
    buttons->setObjectName(QLatin1String(name));
    for (int i = 0; i < items.size(); ++i) {
        auto *r = new QRadioButton(items[i], group);
        buttons->addButton(r, i);
        v->addWidget(r);
    }
    layout->addWidget(group);
    if (box)
        *box = group;
    return buttons;
}

// A stored id with no button, such as 5 in a group of four, leaves the group unchanged.
void Select(QButtonGroup *group, int id)
{
    if (QAbstractButton *b = group->button(id))
        b->setChecked(true);
}
} // namespace

TfrmScriptOption::TfrmScriptOption(TfrmObject *objectList, bool runMode, QWidget *parent)
    : QDialog(parent), m_list(objectList)
{
    setObjectName(QStringLiteral("frmScriptOption"));
    setWindowTitle(runMode ? QStringLiteral("スクリプト出力") : QStringLiteral("スクリプト出力オプション"));
    auto *layout = new QVBoxLayout(this);

    auto *out = new QGroupBox(QStringLiteral("出力先"), this);
    auto *outLayout = new QGridLayout(out);
    txtDir = new QLineEdit(out);
    txtDir->setObjectName(QStringLiteral("txtDir"));
    btnDir = new QPushButton(QStringLiteral("..."), out);
    btnDir->setObjectName(QStringLiteral("btnDir"));
    outLayout->addWidget(txtDir, 0, 0, 1, 2);
    outLayout->addWidget(btnDir, 0, 2);
    lblNameTable = new QLabel(QStringLiteral("名前TBL"), out);
    cmbNameTable = new QComboBox(out);
    cmbNameTable->setObjectName(QStringLiteral("cmbNameTable"));
    cmbNameTable->setEditable(true);
    btnNameTable = new QPushButton(QStringLiteral("設定"), out);
    btnNameTable->setObjectName(QStringLiteral("btnNameTable"));
    outLayout->addWidget(lblNameTable, 1, 0);
    outLayout->addWidget(cmbNameTable, 1, 1);
    outLayout->addWidget(btnNameTable, 1, 2);
    layout->addWidget(out);

    chkOneScript = Check(this, "chkOneScript", QStringLiteral("同時に出力するスクリプトを一つにまとめる"));
    chkDir = Check(this, "chkDir", QStringLiteral("タイプに応じたサブフォルダを作成する"));
    chkSameName = Check(this, "chkSameName", QStringLiteral("すでに同じファイルが存在する場合は上書きする"));
    for (QWidget *w : std::initializer_list<QWidget *>{chkOneScript, chkDir, chkSameName})
        layout->addWidget(w);
    rdoOwner = Radios(this, layout, "rdoOwner", QStringLiteral(" スキーマ名の出力 "),
                      {QStringLiteral("常に出力する"), QStringLiteral("ログインユーザーと違うスキーマの場合に出力する"),
                       QStringLiteral("オブジェクト所有者と違うスキーマの場合に出力する"), QStringLiteral("出力しない")});
    chkIndex = Check(this, "chkIndex", QStringLiteral("テーブルスクリプトに従属インデックスも追加する"));
    chkInsert = Check(this, "chkInsert", QStringLiteral("テーブルスクリプト出力時、データも出力(INSERT文)"));
    layout->addWidget(chkIndex);
    layout->addWidget(chkInsert);
    const QStringList placement = {QStringLiteral("自身のスクリプトに追加"), QStringLiteral("別フォルダに出力"),
                                   QStringLiteral("別ファイルに出力")};
    // rdoInsert and rdoGrant share the placement captions, so ids 0 to 2 mean the same place in
    // both.
    rdoInsert = Radios(this, layout, "rdoInsert", QString(), placement);
    chkTableSpace = Check(this, "chkTableSpace", QStringLiteral("表スペースの出力"));
    chkGrant = Check(this, "chkGrant", QStringLiteral("オブジェクト権限を出力する"));
    layout->addWidget(chkTableSpace);
    layout->addWidget(chkGrant);
    rdoGrant = Radios(this, layout, "rdoGrant", QString(), placement);
    chkNullLine = Check(this, "chkNullLine", QStringLiteral("空白行を出力しない"));
    layout->addWidget(chkNullLine);

    auto *buttons = new QDialogButtonBox(this);
    btnOK = buttons->addButton(runMode ? QStringLiteral("開始") : QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Load runs before any signal is connected, so its setChecked calls trigger nothing; the
    // UpdateEnabling call at the end settles the enabled states.
    Load(ScriptOption);
    // lblNameTable keeps this disabled state for good, and UpdateEnabling and Edited read it as
    // whether the name table row is allowed at all.
    if (!runMode || !m_list) {
        lblNameTable->setEnabled(false);
        cmbNameTable->setEnabled(false);
        btnNameTable->setEnabled(false);
    }
    if (m_list) {
        QStringList tables;
        try {
            m_list->Db().FetchObjectNames(tables, QString(), QStringLiteral("TABLE"));
        } catch (...) {
            // The drop-down stays empty; the box still takes a typed name.
        }
        // Adding items to an empty editable combo box selects the first one and replaces the edit
        // text, so the name Load set is saved and restored.
        const QString current = cmbNameTable->currentText();
        cmbNameTable->addItems(tables);
        cmbNameTable->setCurrentText(current);
    }
    connect(chkOneScript, &QCheckBox::clicked, this, Guarded([this] {
        if (chkOneScript->isChecked())
            chkDir->setChecked(false);
        UpdateEnabling();
    }));
    connect(chkInsert, &QCheckBox::toggled, this, Guarded(this, &TfrmScriptOption::UpdateEnabling));
    connect(chkGrant, &QCheckBox::toggled, this, Guarded(this, &TfrmScriptOption::UpdateEnabling));
    connect(cmbNameTable, &QComboBox::editTextChanged, this, Guarded(this, &TfrmScriptOption::UpdateEnabling));
    connect(btnDir, &QPushButton::clicked, this, Guarded(this, &TfrmScriptOption::Browse));
    connect(btnNameTable, &QPushButton::clicked, this, Guarded(this, &TfrmScriptOption::SetNameTable));
    UpdateEnabling();
}

void TfrmScriptOption::Load(const TScriptOption &o)
{
    chkOneScript->setChecked(o.OneScript);
    // Subfolders and one script exclude each other, so a stored pair with both on loads with
    // chkDir off.
    chkDir->setChecked(o.SubDir && !o.OneScript);
    chkSameName->setChecked(o.SameName);
    txtDir->setText(o.Path);
    Select(rdoOwner, o.Schema);
    chkIndex->setChecked(o.Index);
    chkInsert->setChecked(o.Insert);
    Select(rdoInsert, o.InsertMode);
    chkTableSpace->setChecked(o.Tablespace);
    chkGrant->setChecked(o.Grant);
    Select(rdoGrant, o.GrantMode);
    chkNullLine->setChecked(o.NullLine);
    // The name table is looked up in o.NameTable by the list's database name; without a list the
    // combo box stays empty.
    if (m_list)
        cmbNameTable->setCurrentText(NameTableFor(o.NameTable, m_list->DatabaseName()));
}

void TfrmScriptOption::UpdateEnabling()
{
    chkDir->setEnabled(!chkOneScript->isChecked());
    // Since lblNameTable is only ever disabled in the constructor, this is true only in run mode
    // with a list while one script is off; the button also needs a non-blank name.
    const bool nameTable = !chkOneScript->isChecked() && m_list && lblNameTable->isEnabled();
    cmbNameTable->setEnabled(nameTable);
    btnNameTable->setEnabled(nameTable && !cmbNameTable->currentText().trimmed().isEmpty());
    for (QAbstractButton *b : rdoInsert->buttons())
        b->setEnabled(chkInsert->isChecked());
    for (QAbstractButton *b : rdoGrant->buttons())
        b->setEnabled(chkGrant->isChecked());
}

// The picker follows the mode: a save-file dialog for one script, a folder dialog otherwise.
// Trailing separators are stripped first so a folder path such as C:/out/ left from the other mode
// opens as C:/out; an empty result means cancel and keeps the old path.
void TfrmScriptOption::Browse()
{
    if (chkOneScript->isChecked()) {
        QString file = txtDir->text();
        while (file.endsWith(QLatin1Char('/')) || file.endsWith(QLatin1Char('\\')))
            file.chop(1);
        file = QFileDialog::getSaveFileName(this, QString(), file,
                                            QStringLiteral("SQLファイル(*.sql);;すべてのファイル(*.*)"));
        if (!file.isEmpty())
            txtDir->setText(file);
    } else {
        const QString dir = QFileDialog::getExistingDirectory(this, QStringLiteral("出力先を選択して下さい。"), txtDir->text());
        if (!dir.isEmpty())
            txtDir->setText(dir);
    }
}

// The typed name is stored in the global ScriptOption under the list's database before the editor
// opens, and the combo box then shows the name ShowNameTableEditor returns.
void TfrmScriptOption::SetNameTable()
{
    if (!m_list || cmbNameTable->currentText().trimmed().isEmpty())
        return;
    SetNameTableFor(ScriptOption.NameTable, m_list->DatabaseName(), cmbNameTable->currentText().trimmed());
    cmbNameTable->setCurrentText(ShowNameTableEditor(m_list));
}

// Empty when the combo box is disabled (settings mode, no list, or one script), so the run then
// gets no name table.
QString TfrmScriptOption::NameTableText() const
{
    return cmbNameTable->isEnabled() ? cmbNameTable->currentText().trimmed() : QString();
}

// Starting from ScriptOption keeps the fields the form does not show.
TScriptOption TfrmScriptOption::Edited() const
{
    TScriptOption o = ScriptOption;
    o.OneScript = chkOneScript->isChecked();
    o.SubDir = chkDir->isChecked();
    o.SameName = chkSameName->isChecked();
    QString path = txtDir->text().trimmed();
    // A folder path gets a trailing separator, e.g. C:/out becomes C:/out/; a one-script file path
    // or an empty path stays as typed.
    if (!o.OneScript && !path.isEmpty() && !path.endsWith(QLatin1Char('/')) && !path.endsWith(QLatin1Char('\\')))
        path += QLatin1Char('/');
    o.Path = path;
    // checkedId is -1 when nothing is checked, and max turns that into choice 0.
    o.Schema = std::max(0, rdoOwner->checkedId());
    o.Index = chkIndex->isChecked();
    o.Insert = chkInsert->isChecked();
    o.InsertMode = std::max(0, rdoInsert->checkedId());
    o.Tablespace = chkTableSpace->isChecked();
    o.Grant = chkGrant->isChecked();
    o.GrantMode = std::max(0, rdoGrant->checkedId());
    o.NullLine = chkNullLine->isChecked();
    // The test is the label's state, so in one-script mode, where the combo box is disabled, its
    // untrimmed text is still stored; when the row is not allowed the stored name is kept.
    if (m_list && lblNameTable->isEnabled())
        SetNameTableFor(o.NameTable, m_list->DatabaseName(), cmbNameTable->currentText());
    return o;
}

// A non-blank name in an enabled combo box must answer a SELECT of OWNER, OBJECTNAME, OBJECTTYPE
// and SCRIPT_NAME, and the path must not be blank; on either failure the message is shown, focus
// moves to that field and the dialog stays open.
void TfrmScriptOption::accept()
{
    if (m_list && cmbNameTable->isEnabled() && !cmbNameTable->currentText().trimmed().isEmpty()) {
        try {
            // The query is opened only to prove the table and columns exist; no row is read, and
            // any std::exception counts as an invalid name.
            TzoSQLQuery &q = m_list->Db().OpenQuery(QStringLiteral("SELECT OWNER, OBJECTNAME, OBJECTTYPE, SCRIPT_NAME FROM ") +
                                                    NameTableSql(cmbNameTable->currentText()));
            q.Close();
        } catch (const std::exception &e) {
            ShowMessageBox(QStringLiteral("名前TBL名が無効です。\n") + QString::fromUtf8(e.what()),
                           MB::OK | MB::IconWarning);
            cmbNameTable->setFocus();
            return;
        }
    }
    if (txtDir->text().trimmed().isEmpty()) {
        ShowMessageBox(QStringLiteral("出力先を指定して下さい。"), MB::OK | MB::IconWarning);
        txtDir->setFocus();
        return;
    }
    // Only here, after both checks, is the global ScriptOption replaced.
    ScriptOption = Edited();
    QDialog::accept();
}

// path comes from ScriptOption, which accept has just updated, and nameTable from the dialog,
// since it is empty when the row was disabled.
bool ShowScriptOptionDialog(TfrmObject *objectList, QString &path, QString &nameTable)
{
    TfrmScriptOption dialog(objectList, true, objectList);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    path = ScriptOption.Path;
    nameTable = dialog.NameTableText();
    return true;
}

bool ShowScriptOptionSettings(TfrmObject *objectList)
{
    TfrmScriptOption dialog(objectList, false, objectList);
    return dialog.exec() == QDialog::Accepted;
}
