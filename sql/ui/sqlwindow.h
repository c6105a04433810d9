#pragma once
#include "controls/childwindow.h"
#include "editor/codeassisthost.h"
#include "sql/sqlrun.h"
#include "sql/textfile.h"

#include <QPointer>
#include <memory>

class QAction;
class QComboBox;
class QCheckBox;
class QLineEdit;
class QMenu;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QTableWidget;
class QToolBar;
class QToolButton;
class TfraData;
class TfraExplan;
class TzoCodeAssistCatalog;
class TzoDBContext;
class TzoMemo;

// "SQL実行": the window in which the user writes SQL, runs it statement by
// statement against the database of an object list window and looks at the
// results, one page each; with the SQL history, bind variables, the explain
// mode and script files. The statement walk is RunSqlStatements'; this
// window gives it result frames, messages and the editor.
class TfrmSQL : public TzoChildWindow, public TzoCodeAssistHost, private TzoSqlRunHooks
{
    Q_OBJECT
public:
    explicit TfrmSQL(TzoContextWindow *context, QWidget *parent = nullptr);
    ~TfrmSQL() override;

    // "実行(&E)" (F5): runs the editor text (or the selection with UsePartial),
    // or explains its first statement when the explain button is down.
    void Run();
    // Ctrl+Enter: the statement at the caret alone (between its separator lines).
    void RunAtCaret();
    // History: older / newer entry, the history window.
    void HistoryPrev();
    void HistoryNext();
    void ShowHistory();
    int HistoryPosition() const { return m_historyPos; }
    void LoadHistory(int position);

    // Files: replaces the editor text with the files (sorted by name).
    void LoadFiles(QStringList paths);
    bool SaveTo(const QString &path);
    void OpenFiles();
    // The save dialog; false when it was cancelled or the file not written.
    bool SaveFile();
    // Text typed since the last run, load or save: closing asks to save it.
    bool HasUnsavedText() const;
    bool CanClose() override;

    // Binds the window to the object list window of a selector entry.
    void BindDatabase(const QString &entry);
    void DBChange() override;
    void Reload() override { Run(); } // F5 of the main window
    QMenu *MergedMenu() const override { return mnuSQL; }

    // The text of status panel 2 last shown (elapsed time, bind message).
    QString StatusText() const { return m_status; }
    // The result frames of the last run, in statement order, and the pages.
    QList<TfraData *> ResultFrames() const { return m_frames; }
    QTabWidget *ResultPages() const { return pagData; }

    // TzoCodeAssistHost
    TzoCodeAssistCatalog *CodeAssistCatalog() override;
    QString CodeAssistSchema() const override;

    QAction *actExec, *actExecCaret, *actPrev, *actNext, *actLog, *actOpen, *actSave, *actExit;
    QToolButton *btnShowDesign = nullptr, *btnExplan = nullptr;
    QComboBox *cmbDBName = nullptr;
    QLineEdit *txtSeparater = nullptr;
    QCheckBox *chkTerminator = nullptr;
    QComboBox *cmbEncoding = nullptr;
    TzoMemo *txtSQL = nullptr;
    QTableWidget *grdParam = nullptr;
    QTabWidget *pagData = nullptr, *pagExplan = nullptr;
    TfraData *fraData = nullptr;
    TfraExplan *fraExplan = nullptr;
    QWidget *pnlBuild = nullptr;
    QMenu *mnuSQL = nullptr; // "SQL実行(&O)", in the main window's menu bar while active

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void CreateWidgets();
    void UpdateActions();
    void ShowStatus(const QString &text);
    void ResetResults();
    void RunText(bool atCaret);
    void RunExplain(const QStringList &lines, int offset);
    // Shows the run's bind variables; false when values must be typed first.
    bool BindParameters(const QStringList &names, TzoBindRows &rows);
    void SelectRange(int lineFrom, int indexFrom, int lineTo, int indexTo);
    void SetEditorText(const QString &text);
    void SetExplainMode(bool on);
    void ShowDesigner(bool on);
    void LoadWindowSettings();
    void SaveWindowSettings();

    // TzoSqlRunHooks
    bool Execute(const TzoSqlStatement &statement, const QStringList &values, int index) override;
    void ShowResult(int index, int page) override;
    bool ReportExecuted(const TzoSqlStatement &statement, bool offerCheck) override;
    bool ReportError(const TzoSqlStatement &statement, const DbError &error, bool offerContinue,
                     bool continueFlag) override;
    void ShowElapsed(qint64 milliseconds) override;

    TzoDBContext *m_db = nullptr;
    std::unique_ptr<TzoCodeAssistCatalog> m_catalog;
    QString m_database, m_status;
    QString m_rowsText; // the last statement's rows fetched or changed
    QSplitter *m_splSQL = nullptr, *m_splParam = nullptr;
    QStackedWidget *m_resultStack = nullptr;
    QList<TfraData *> m_frames;
    TfraData *m_currentFrame = nullptr;
    bool m_designedUsed = false;
    bool m_unsaved = false; // typed since the last run, load or save
    TextFileFormat m_fileFormat; // how the loaded file was stored: saved the same way
    int m_historyPos = -1;
};
