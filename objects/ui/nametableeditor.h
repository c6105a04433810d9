#pragma once
#include <QDialog>

class QComboBox;
class QPushButton;
class TfraData;
class TfrmObject;

// The script name table editor "スクリプト名テーブル": chooses the table of a
// database, creates it when missing, shows and edits its rows in the result
// data frame and fills it with the catalog's objects.
class TfrmNameTable : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmNameTable(TfrmObject *objectList, QWidget *parent = nullptr);
    ~TfrmNameTable() override;

    QComboBox *cmbDatabase, *cmbSchema, *cmbName;
    QPushButton *btnRegister, *btnInitial, *btnClose;
    TfraData *fraData;

    TfrmObject *ObjectList() const { return m_list; }
    // "登録(&C)"; false when nothing was stored.
    bool Register();
    // "初期データ登録": asks, then inserts the catalog's objects in one unit of work.
    void InitialData();
    // Loads the rows of the boxes' table. Driver errors propagate.
    void LoadRows();

private:
    void BindDatabase(int index);
    void UpdateCaption();
    TfrmObject *m_list = nullptr;
};

// Opens the editor for the object list's database (modal); the name table
// stored for it afterwards, or empty.
QString ShowNameTableEditor(TfrmObject *objectList);
