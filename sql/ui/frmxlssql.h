#pragma once
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

// "EXCEL出力(SQL結果)": where and how a result goes into a spreadsheet.
// Starts from the Excel options and the proposed file; "開始" checks the
// entries, stores them in the options and closes with Accepted.
class TfrmXlsSQL : public QDialog
{
    Q_OBJECT
public:
    TfrmXlsSQL(QWidget *parent, const QString &fileName, bool dataOpen);
    QString FileName() const;
    static QString FileFilter();

    QLineEdit *txtFile, *txtSheet, *txtForm, *txtTop;
    QComboBox *cmbLeft;
    QRadioButton *rdoVertical, *rdoHorizontal, *rdoTitleName, *rdoTitleComment, *rdoTitleNone;
    QCheckBox *chkRefresh;

    // Column letters A .. IV.
    static QString ColumnLetters(int index);

private:
    void Start();
};
