#pragma once
#include "definitions/compileprotocol.h"
#include "definitions/ddlrun.h"

#include <QWidget>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class TzoMemo;

// The DDL execution log ("スクリプト実行"): runs the statements one by one
// (TzoDDLRun), shows each with its outcome, counts successes and errors.
// "エラー発生時に処理を中断する" stops at an error; "継続(&U)" goes on;
// "中止(&A)" (which becomes "終了(&X)" at the end) closes, asking
// "処理を中断しますか？" while statements are left. Application-modal while
// open: the other windows wait for it. With "CloseDDL" and no error it
// closes itself at the end.
class TfrmDDLExec : public QWidget
{
    Q_OBJECT
public:
    TfrmDDLExec(TzoDBContext &db, const TzoStatementList &statements, QWidget *parent = nullptr);
    ~TfrmDDLExec() override;

    // Runs (or goes on running) the statements left.
    void Start();
    bool IsFinished() const { return m_finished; }
    const TzoDDLRun &Runner() const { return m_run; }
    // Filled when the window closes; outlives it.
    std::shared_ptr<TzoExecOutcome> Outcome() const { return m_outcome; }
    // Open execution logs.
    static int OpenCount();

    TzoMemo *txtLog;
    QCheckBox *chkStop;
    QLabel *lblSuccess, *lblError;
    QPushButton *btnContinue, *btnAbort;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void AddLine(const QString &line);
    void ShowCounters();
    TzoDDLRun m_run;
    std::shared_ptr<TzoExecOutcome> m_outcome;
    bool m_finished = false, m_closed = false;
};

// Opens the execution log and starts the run; the window may have closed
// itself again when this returns.
std::shared_ptr<TzoExecOutcome> ExecuteDDL(TzoDBContext &db, const TzoStatementList &statements);
// Returns when no execution log is open any more.
void WaitForDDLExec();
// ExecuteDDL, then WaitForDDLExec: how the run ended.
TzoExecOutcome RunDDL(TzoDBContext &db, const TzoStatementList &statements);
