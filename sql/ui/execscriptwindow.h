#pragma once
#include "controls/childwindow.h"
#include "db/sqlquery.h"
#include "sql/scriptrun.h"

class QAction;
class QComboBox;
class QFileSystemModel;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QSplitter;
class QToolBar;
class QTreeView;
class TzoMemo;

// "スクリプト実行": runs script files from disk on the database of an
// object list window and logs the outcome of every statement. The run
// itself is TzoScriptRunner's; this window holds the run list, the file
// browser and the log.
class TfrmExecScript : public TzoChildWindow
{
    Q_OBJECT
public:
    explicit TfrmExecScript(TzoContextWindow *context, QWidget *parent = nullptr);
    ~TfrmExecScript() override;

    // The run list.
    QStringList Scripts() const;
    void AddScripts(QStringList paths); // sorted, appended
    void MoveSelected(int delta);
    void DeleteSelected();
    void OpenSelected();
    // Appends the files selected in the file view ("≪").
    void SelectFiles();
    // Shows a folder in the file browser.
    void SetFolder(const QString &folder);
    QString Folder() const;

    // "実行(&E)": asks, then runs every script of the list.
    void Execute();
    // The run without the question (the options decide); returns its summary.
    TzoScriptRunSummary RunScripts();

    // Binds the window to the object list window of a selector entry.
    void BindDatabase(const QString &entry);
    void DBChange() override;
    QMenu *MergedMenu() const override { return mnuScript; }

    QAction *actExec, *actExit, *actUp, *actDown, *actDelete, *actSelect;
    QComboBox *cmbDBName = nullptr, *cmbFolder = nullptr;
    QLineEdit *txtSeparater = nullptr;
    QCheckBox *chkTerminator = nullptr;
    QListWidget *lstScript = nullptr;
    QTreeView *lstFile = nullptr;
    TzoMemo *txtLog = nullptr;
    QToolBar *tolCmd = nullptr;
    QMenu *mnuScript = nullptr; // "スクリプト実行(&O)", in the main window's menu bar while active

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void CreateWidgets();
    void UpdateActions();
    void FileActivated(const QModelIndex &index);
    void AppendLog(const QString &line, bool errorMark);
    void FlushLog();
    void LoadWindowSettings();
    void SaveWindowSettings();

    TzoSQLQuery qryExec;
    QFileSystemModel *m_files = nullptr;
    QSplitter *m_spl1 = nullptr, *m_spl2 = nullptr;
    QStringList m_pendingLog;
    QList<int> m_pendingMarks;
    QString m_database;
};
