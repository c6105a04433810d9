#pragma once
#include "definitions/storagemodel.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class TzoStringGrid;
class TzoDBContext;

// The "領域情報" tab of the table, index and MQT windows: shows and edits a
// storage model. The owner keeps the loaded model and asks the generator
// (StorageDDL) what a change needs.
class TfraStorage : public QWidget
{
    Q_OBJECT
public:
    explicit TfraStorage(QWidget *parent = nullptr);

    // Fills the controls; tableSpaces feed the drop-downs.
    void SetModel(const TzoStorageModel &model, const QStringList &tableSpaces);
    // The model as edited.
    TzoStorageModel Model() const;
    // Checks the visible page; shows the warning and focuses the field.
    bool ValidateStorage();
    // Names for the column list dialog of the partition key.
    std::function<QStringList()> TableColumns;
    bool allowLowerCase = false;

    QComboBox *cmbType;
    QCheckBox *chkCompress;
    QComboBox *cmbTbspace, *cmbIndexTbspace, *cmbLongTbspace;
    QLineEdit *txtPctFree, *txtLevel2PctFree, *txtMinPctUsed;
    QLineEdit *txtPartColumns;
    QComboBox *cmbPartIndexTbspace;
    TzoStringGrid *grdPartition;
    QComboBox *cmbTempTbspace;
    QCheckBox *chkOnCommit, *chkOnRollback, *chkLogged;

Q_SIGNALS:
    void changed();

private:
    void TypeChanged();
    void LoggedClicked();
    void PickColumns();
    void AddPartition();
    void DeletePartition();
    TzoStorageModel m_base;
    QStackedWidget *m_pages;
    QLabel *m_freeLabels[3];
    bool m_loading = false;
};
