/*
 * Runs a list of DDL statements in an application-modal log window and reports how the run ended.
 * The window owns a TzoDDLRun whose OnLogLine callback appends each line as it is produced. Start
 * runs until the end or until the first error when that stop is chosen, and copies the counts into
 * a shared TzoExecOutcome. closeEvent records an abort and takes the window out of a static set of
 * open logs. WaitForDDLExec spins the event loop until that set is empty, and RunDDL pairs it with
 * ExecuteDDL so the caller blocks until the log is closed.
 */
#include "definitions/ui/ddlexec.h"
#include "app/core/options.h"
#include "app/core/registry.h"
#include "controls/guard.h"
#include "controls/images.h"
#include "controls/messagebox.h"
#include "controls/shell.h"
#include "controls/windowsize.h"
#include "editor/ui/memo.h"
#include "editor/ui/memoprop.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace {
// Registry key under which the window placement is restored in the constructor and stored on the
// first accepted close.
const QString LogKeyName = QStringLiteral("LOG");

// Holds every log window from construction until its first accepted close or its destruction;
// OpenCount reads its size and WaitForDDLExec loops on it.
QSet<TfrmDDLExec *> &OpenLogs()
{
    static QSet<TfrmDDLExec *> logs;
    return logs;
}

// The log shows plain text: every colour is the font colour.
TzoEditorOptions PlainOptions()
{
    // Starts from the editor's current options, so the font and background still follow the user's
    // settings.
    TzoEditorOptions o = prpEditor.Options();
    o.CommentColor = o.ConstColor = o.ReserveColor = o.FontColor;
    o.CommentBkColor = o.ConstBkColor = o.ReserveBkColor = o.Color;
    return o;
}
} // namespace

// The outcome is shared so that callers holding Outcome() can still read it after WA_DeleteOnClose
// has deleted the window.
TfrmDDLExec::TfrmDDLExec(TzoDBContext &db, const TzoStatementList &statements, QWidget *parent)
    : QWidget(parent, Qt::Window), m_run(db, statements), m_outcome(std::make_shared<TzoExecOutcome>())
{
    // Registered at once, so WaitForDDLExec counts the window even before it is shown.
    OpenLogs().insert(this);
    setObjectName(QStringLiteral("frmDDLExec"));
    // Closing deletes the window, so anything that must outlast it goes into m_outcome.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("スクリプト実行"));
    setWindowIcon(MainImage(10));
    // Other windows take no input while statements run or while the log waits for 継続.
    setWindowModality(Qt::ApplicationModal);
    auto *lay = new QVBoxLayout(this);
    txtLog = new TzoMemo(this);
    txtLog->setObjectName(QStringLiteral("txtLog"));
    txtLog->ApplySettings(PlainOptions(), QStringList());
    txtLog->setBraceMatching(QsciScintilla::NoBraceMatch);
    txtLog->setReadOnly(true);
    lay->addWidget(txtLog, 1);
    auto *counters = new QHBoxLayout;
    lblSuccess = new QLabel(this);
    lblSuccess->setObjectName(QStringLiteral("lblSuccess"));
    lblError = new QLabel(this);
    lblError->setObjectName(QStringLiteral("lblError"));
    chkStop = new QCheckBox(QStringLiteral("エラー発生時に処理を中断する"), this);
    chkStop->setObjectName(QStringLiteral("chkStop"));
    // Checked by default, so the run stops at the first error unless the user clears it; Start
    // reads it again on each call.
    chkStop->setChecked(true);
    counters->addWidget(lblSuccess);
    counters->addWidget(lblError);
    counters->addStretch(1);
    counters->addWidget(chkStop);
    lay->addLayout(counters);
    auto *buttons = new QHBoxLayout;
    btnContinue = new QPushButton(QStringLiteral("継続(&U)"), this);
    btnContinue->setObjectName(QStringLiteral("btnContinue"));
    btnAbort = new QPushButton(QStringLiteral("中止(&A)"), this);
    btnAbort->setObjectName(QStringLiteral("btnAbort"));
    buttons->addStretch(1);
    buttons->addWidget(btnContinue);
    buttons->addWidget(btnAbort);
    lay->addLayout(buttons);
    // Continue calls Start again, and the runner resumes where it stopped.
    connect(btnContinue, &QPushButton::clicked, this, Guarded(this, &TfrmDDLExec::Start));
    // Abort only requests a close; closeEvent decides whether to ask first.
    connect(btnAbort, &QPushButton::clicked, this, &QWidget::close);
    // Lines are appended while Run is executing, not after it returns.
    m_run.OnLogLine = [this](const QString &line) { AddLine(line); };
    ShowCounters();

    resize(640, 480);
    // Applied after resize, so a restored placement takes precedence over the default 640×480.
    RestoreWindowPlacement(this, LogKeyName);
}

// Removing here covers destruction without an accepted close; QSet::remove ignores a pointer that
// is already gone.
TfrmDDLExec::~TfrmDDLExec() { OpenLogs().remove(this); }

int TfrmDDLExec::OpenCount() { return int(OpenLogs().size()); }

void TfrmDDLExec::AddLine(const QString &line)
{
    txtLog->append(line + QLatin1Char('\n'));
    // The appended text ends in a newline, so the last line is the empty one after it: after
    // appending "a\n" to an empty log, lines() is 2 and last is 1.
    const int last = txtLog->lines() - 1;
    txtLog->ensureLineVisible(last);
    ShowCounters();
    // Pumping events lets the log repaint and the buttons respond while Run is still inside its
    // loop.
    QCoreApplication::processEvents();
}

void TfrmDDLExec::ShowCounters()
{
    lblSuccess->setText(QStringLiteral("正常終了: %1 件").arg(m_run.Successes()));
    lblError->setText(QStringLiteral("エラー: %1 件").arg(m_run.Errors()));
}

void TfrmDDLExec::Start()
{
    // Once the run has ended or been aborted, a late click on Continue does nothing.
    if (m_finished)
        return;
    // Disabled during the run so that a click handled by AddLine's event pumping cannot re-enter
    // Start.
    btnContinue->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Read on every start, so the user can change the choice between a stop and 継続.
    m_run.StopOnError = chkStop->isChecked();
    m_run.Run();
    QApplication::restoreOverrideCursor();
    // Updated after every run segment, so the counts are current even if the window is closed
    // while paused.
    m_outcome->successes = m_run.Successes();
    m_outcome->errors = m_run.Errors();
    ShowCounters();
    // The runner stopped on an error with statements left, so Continue is offered again.
    if (!m_run.Finished()) {
        btnContinue->setEnabled(true);
        btnContinue->setFocus();
        return;
    }
    m_finished = true;
    btnAbort->setText(QStringLiteral("終了(&X)"));
    btnAbort->setFocus();
    // The window closes itself only when there were no errors and CloseDDL is set; otherwise it
    // waits for 終了.
    if (m_run.Errors() == 0 && Option.CloseDDL)
        close();
}

// Every close comes through here: the button, the title bar, and the self-close in Start.
void TfrmDDLExec::closeEvent(QCloseEvent *event)
{
    Guard([&] {
        const IgnoreEventOnThrow keepOpen(event);
        if (!m_finished) {
            // DefButton2 makes No the default, so pressing Enter keeps the run going.
            if (ShowMessageBox(QStringLiteral("処理を中断しますか？"), MB::YesNo | MB::IconQuestion | MB::DefButton2) != IDYES) {
                event->ignore();
                return;
            }
            m_finished = true;
            // aborted is what the caller of RunDDL sees in the returned outcome.
            m_outcome->aborted = true;
        }
        // m_closed ensures the deregistration and the placement save happen only once, even if a
        // close is accepted more than once.
        if (!m_closed) {
            m_closed = true;
            // Deregistering on close rather than on deletion lets WaitForDDLExec return as soon as
            // the close is accepted.
            OpenLogs().remove(this);
            StoreWindowPlacement(this, LogKeyName);
        }
        event->accept();
    });
}

std::shared_ptr<TzoExecOutcome> ExecuteDDL(TzoDBContext &db, const TzoStatementList &statements)
{
    auto *log = new TfrmDDLExec(db, statements, ShellDialogParent());
    // Taken before Start, because Start may close the window, and a closed window is deleted; the
    // caller keeps only the shared outcome.
    std::shared_ptr<TzoExecOutcome> outcome = log->Outcome();
    log->show();
    log->Start();
    return outcome;
}

void WaitForDDLExec()
{
    // Each pass blocks until events arrive, and the loop ends when every log window has been
    // closed.
    while (TfrmDDLExec::OpenCount() > 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

TzoExecOutcome RunDDL(TzoDBContext &db, const TzoStatementList &statements)
{
    std::shared_ptr<TzoExecOutcome> outcome = ExecuteDDL(db, statements);
    WaitForDDLExec();
    // Returns a copy: counts filled by Start, aborted set by closeEvent.
    return *outcome;
}
