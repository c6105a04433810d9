#pragma once
#include "objects/usercommand.h"

#include <QDialog>

class QCheckBox;
class QKeySequenceEdit;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class TzoMemo;

// "ユーザー定義コマンド": the list of commands in DataDir/USERCMD and the
// fields of the selected one. Edits set the changed flag; leaving a changed
// command (another entry, closing) asks whether to save it first.
class TfrmUserCommand : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmUserCommand(const QString &dataDir, QWidget *parent = nullptr);

    // The commands in list order, and the selected one (-1 none).
    QStringList Names() const;
    int Current() const { return m_current; }
    bool Changed() const { return m_changed; }
    // The fields as a command (the name field's name).
    TzoUserCommand Fields() const;

    // The buttons. Each returns whether it did its work.
    bool Save();   // "保存(&S)": under the name in the name field
    bool Add();    // "追加(&A)": a new command, refused when the name is taken
    bool Delete(); // "削除(&D)"
    bool Revert(); // "戻す(&R)"

    QListWidget *lstCommand = nullptr;
    QLineEdit *txtName = nullptr;
    QKeySequenceEdit *txtShortCut = nullptr;
    QSpinBox *txtSeq = nullptr;
    QCheckBox *chkDialog = nullptr, *chkSQLWindow = nullptr, *chkError = nullptr;
    TzoMemo *txtSQL = nullptr;
    QPushButton *btnSave = nullptr, *btnAdd = nullptr, *btnDelete = nullptr, *btnRevert = nullptr,
                *btnExit = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void CreateWidgets();
    // Fills the list from the folder and selects the named entry (the first when absent).
    void LoadList(const QString &select = QString());
    void LoadCommand(int row);
    void ClearFields();
    void SelectRow(int row); // the list's selection without the changed flow
    void RowChosen(int row); // the user picked another entry
    bool Write(const TzoUserCommand &command, bool asNew);
    void SetChanged(bool changed);
    void UpdateButtons();
    // Yes saves, No discards, Cancel keeps: false for Cancel or a failed save.
    bool AskSaveChanges();

    QString m_dataDir;
    int m_current = -1;
    bool m_changed = false, m_loading = false;
};

// Opens the window modally on DataDir.
void ShowUserCommandWindow(QWidget *parent);
