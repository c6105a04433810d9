#pragma once
#include "definitions/statementlist.h"

#include <QDialog>

class QCheckBox;
class QPushButton;
class TzoMemo;

// The DDL preview: the statements in a read-only editor, "開始(&E)" to run
// them, "キャンセル" to drop them, "&SQL出力" to save them to a file.
class TfrmDDLPreview : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmDDLPreview(QWidget *parent = nullptr);

    void SetLines(const QStringList &lines);
    QStringList Lines() const;
    // The save dialog's proposed file name.
    QString defaultFileName;

    TzoMemo *txtLog;
    QCheckBox *chkEdit; // "ソースを変更可能にする", hidden in the definition windows
    QPushButton *btnExec, *btnCancel, *btnSave;

protected:
    void done(int result) override;

private:
    void SaveSql();
};

// The caption of the preview: "SCHEMA.NAME のコンパイル" ("NAME のコンパイル"
// without a schema).
QString PreviewCaption(const QString &schema, const QString &name);

// Shows the preview when the option "ShowDDL" is on; true to go on. The
// statements take the preview's lines.
bool PreviewDDL(TzoStatementList &statements, const QString &schema, const QString &name);
