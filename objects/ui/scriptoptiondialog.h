#pragma once
#include "app/core/options.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TfrmObject;

// The script output options dialog: before a script output run ("開始") or
// as the main window's settings dialog ("OK"). Works on a copy of the options;
// ScriptOption changes only on OK.
class TfrmScriptOption : public QDialog
{
    Q_OBJECT
public:
    // objectList: the window whose database the name table belongs to (null
    // for the settings dialog without a database); runMode: "開始" or "OK".
    TfrmScriptOption(TfrmObject *objectList, bool runMode, QWidget *parent = nullptr);

    QCheckBox *chkOneScript, *chkDir, *chkSameName, *chkIndex, *chkInsert, *chkTableSpace, *chkGrant, *chkNullLine;
    QLineEdit *txtDir;
    QPushButton *btnDir, *btnNameTable, *btnOK;
    QComboBox *cmbNameTable;
    QLabel *lblNameTable;
    QButtonGroup *rdoOwner, *rdoInsert, *rdoGrant;

    // The options as the controls show them.
    TScriptOption Edited() const;
    QString NameTableText() const;

    void accept() override;

private:
    void Load(const TScriptOption &o);
    void UpdateEnabling();
    void Browse();
    void SetNameTable();
    TfrmObject *m_list;
};

// The dialog before a run: true with the output path and the name table
// when the user starts; ScriptOption then holds the choices.
bool ShowScriptOptionDialog(TfrmObject *objectList, QString &path, QString &nameTable);
// The same dialog for the settings only.
bool ShowScriptOptionSettings(TfrmObject *objectList);
