/*
 * Shows generated statements in a dialog before they are compiled, lets the user save them as an
 * SQL file, and hands the lines back to the caller. PreviewDDL builds the dialog on the stack,
 * sets its caption and proposed file name, and fills it through SetLines. Only when 開始 is pressed
 * does it write Lines() back into the statement list. The constructor restores the placement, and
 * done stores it on every accept or reject.
 */
#include "definitions/ui/ddlpreview.h"
#include "app/core/options.h"
#include "app/core/registry.h"
#include "controls/guard.h"
#include "controls/images.h"
#include "controls/messagebox.h"
#include "controls/shell.h"
#include "controls/windowsize.h"
#include "definitions/scriptfile.h"
#include "editor/ui/memo.h"
#include "editor/ui/memoprop.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString PreviewKeyName = QStringLiteral("SQLPREVIEW");
}

// Example: schema "HR" and name "EMP" give "HR.EMP のコンパイル"; an empty schema gives "EMP のコンパイル".
QString PreviewCaption(const QString &schema, const QString &name)
{
    return (schema.isEmpty() ? name : schema + QLatin1Char('.') + name) + QStringLiteral(" のコンパイル");
}

TfrmDDLPreview::TfrmDDLPreview(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDDLPreview"));
    setWindowIcon(MainImage(10));
    auto *lay = new QVBoxLayout(this);
    txtLog = new TzoMemo(this);
    txtLog->setObjectName(QStringLiteral("txtLog"));
    ApplyControlSettings(txtLog);
    txtLog->setReadOnly(true);
    lay->addWidget(txtLog, 1);
    auto *bottom = new QHBoxLayout;
    chkEdit = new QCheckBox(QStringLiteral("ソースを変更可能にする"), this);
    chkEdit->setObjectName(QStringLiteral("chkEdit"));
    // Hidden by default; when it is shown and checked, the editor becomes writable.
    chkEdit->setVisible(false);
    connect(chkEdit, &QCheckBox::toggled, this, Guarded([this](bool on) { txtLog->setReadOnly(!on); }));
    btnSave = new QPushButton(QStringLiteral("&SQL出力"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnExec = new QPushButton(QStringLiteral("開始(&E)"), this);
    btnExec->setObjectName(QStringLiteral("btnExec"));
    // Default button, so pressing Enter starts the run.
    btnExec->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    bottom->addWidget(chkEdit);
    bottom->addStretch(1);
    bottom->addWidget(btnSave);
    bottom->addWidget(btnExec);
    bottom->addWidget(btnCancel);
    lay->addLayout(bottom);
    connect(btnExec, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnSave, &QPushButton::clicked, this, Guarded(this, &TfrmDDLPreview::SaveSql));

    resize(640, 480);
    RestoreWindowPlacement(this, PreviewKeyName);
}

// Lines() reads the editor text back, so any edits allowed through chkEdit reach the caller.
void TfrmDDLPreview::SetLines(const QStringList &lines) { txtLog->setText(lines.join(QLatin1Char('\n'))); }

QStringList TfrmDDLPreview::Lines() const { return txtLog->Lines(); }

void TfrmDDLPreview::SaveSql()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("SQL文の保存"), defaultFileName,
                                                      ScriptFileFilter());
    // An empty path means the file dialog was cancelled.
    if (path.isEmpty())
        return;
    QString error;
    // A write error is reported in a message box, and no success message follows.
    if (!WriteScriptFile(path, Lines(), &error)) {
        ShowMessageBox(error, MB::OK | MB::IconError);
        return;
    }
    ShowMessageBox(QStringLiteral("SQL文の保存が完了しました。"), MB::OK | MB::IconInformation);
}

// Accept, reject and closing the window all pass through done, so the placement is saved on every
// way out.
void TfrmDDLPreview::done(int result)
{
    StoreWindowPlacement(this, PreviewKeyName);
    QDialog::done(result);
}

bool PreviewDDL(TzoStatementList &statements, const QString &schema, const QString &name)
{
    // With ShowDDL off, the statements go on unchanged, as if 開始 had been pressed.
    if (!Option.ShowDDL)
        return true;
    TfrmDDLPreview dialog(ShellDialogParent());
    dialog.setWindowTitle(PreviewCaption(schema, name));
    // Uses the caption's naming, e.g. "HR.EMP.sql".
    dialog.defaultFileName = (schema.isEmpty() ? name : schema + QLatin1Char('.') + name) + QStringLiteral(".sql");
    dialog.SetLines(statements.Lines());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Reached only on accept; the statement list takes the dialog's lines.
    statements.ReplaceLines(dialog.Lines());
    return true;
}
