#pragma once
#include <QDialog>

class QListWidget;
class QPushButton;

// "表示スキーマ設定": the schemas the object tree shows in display mode 2.
class TfrmProject : public QDialog
{
    Q_OBJECT
public:
    TfrmProject(const QStringList &schemas, const QStringList &checked, QWidget *parent = nullptr);
    QStringList CheckedSchemas() const;

    QListWidget *lstSchema = nullptr;
    QPushButton *btnOk = nullptr, *btnCancel = nullptr;

public Q_SLOTS:
    void accept() override;
};
