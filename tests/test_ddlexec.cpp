// The execution log window on a scripted connection: counters, stop and
// continue, abort, and closing by itself only when nothing failed.
#include "app/core/options.h"
#include "db/dbcontext.h"
#include "definitions/ui/ddlexec.h"
#include "definitions/ui/ddlpreview.h"
#include "editor/ui/memo.h"
#include "tests/fakeconnection.h"
#include "tests/formtesthelpers.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {
// Fixture and tests for the execution log window TfrmDDLExec, the RunDDL wrapper and the DDL
// preview. Each test resets the global Option, turns CloseDDL on, opens a context over a
// FakeConnection, clears the opening calls, and makes any statement containing BAD fail. A test
// creates the log with new, calls Start, and then runs Settle, so that OpenCount() and QPointer
// guards show which windows still exist. Without Settle after a close, deleted windows would still
// be counted.
class DDLExec : public ::testing::Test
{
protected:
    FakeConnection *fake = nullptr;
    std::unique_ptr<TzoDBContext> db;
    void SetUp() override
    {
        Option = DefaultOption();
        Option.CloseDDL = true;
        auto f = std::make_unique<FakeConnection>();
        fake = f.get();
        db = std::make_unique<TzoDBContext>(std::move(f));
        db->Open("app", "pw", "SAMPLE", {});
        fake->calls.clear();
        fake->Fail("BAD", "42601", "SQL0104N  An unexpected token.");
    }
    TzoStatementList List(const QStringList &statements)
    {
        TzoStatementList l(";");
        for (const QString &s : statements)
            l.AddStatement(s);
        return l;
    }
    // Delivers pending deferred deletes at once, which is when a closed log really goes away and
    // leaves OpenCount().
    static void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};
} // namespace

TEST_F(DDLExec, ClosesItselfOnlyWithoutErrors)
{
    struct Case {
        QStringList statements;
        bool stop, closeDDL, staysOpen;
    };
    // Fields are chkStop, CloseDDL and the expected result. A log closes itself only after a clean
    // run with CloseDDL on, so an error keeps it open even with the option set.
    const QList<Case> cases = {
        {{"CREATE TABLE A (X INT)", "DROP TABLE B"}, true, true, false},
        {{"CREATE TABLE A (X INT)", "DROP TABLE B"}, true, false, true},
        {{"ALTER BAD", "DROP TABLE B"}, false, true, true},
    };
    for (const Case &c : cases) {
        auto *log = new TfrmDDLExec(*db, List(c.statements));
        QPointer<TfrmDDLExec> guard(log);
        // The option is set after construction, so it is read when the run ends, not when the
        // window is made.
        Option.CloseDDL = c.closeDDL;
        log->chkStop->setChecked(c.stop);
        log->show();
        log->Start();
        Settle();
        EXPECT_EQ(TfrmDDLExec::OpenCount() == 1, c.staysOpen) << c.statements.join(",").toStdString();
        // guard is null once the log has deleted itself.
        if (guard) {
            EXPECT_TRUE(guard->IsFinished());
            EXPECT_EQ(guard->btnAbort->text(), "終了(&X)");
            EXPECT_TRUE(guard->txtLog->text().contains("スクリプト実行が完了しました。"));
            guard->close(); // finished: no question
            Settle();
        }
        EXPECT_EQ(TfrmDDLExec::OpenCount(), 0);
    }
}

TEST_F(DDLExec, StopContinueAndCounters)
{
    // With chkStop at its default the run halts at ALTER BAD and waits: the first statement
    // succeeded and the third is not yet sent.
    auto *log = new TfrmDDLExec(*db, List({"CREATE TABLE A (X INT)", "ALTER BAD", "DROP TABLE B"}));
    log->show();
    log->Start();
    EXPECT_FALSE(log->IsFinished());
    EXPECT_TRUE(log->btnContinue->isEnabled());
    EXPECT_EQ(log->lblSuccess->text(), "正常終了: 1 件");
    EXPECT_EQ(log->lblError->text(), "エラー: 1 件");
    EXPECT_TRUE(log->txtLog->text().contains("SQL0104N  An unexpected token."));
    EXPECT_EQ(fake->Statements(), QStringList({"CREATE TABLE A (X INT)", "ALTER BAD"}));

    // Continue resumes after the error, runs DROP TABLE B, and finishes with 2 successes and 1
    // error.
    log->btnContinue->click();
    EXPECT_TRUE(log->IsFinished());
    EXPECT_FALSE(log->btnContinue->isEnabled());
    EXPECT_EQ(log->lblSuccess->text(), "正常終了: 2 件");
    EXPECT_TRUE(log->txtLog->text().contains("エラー: 1 件"));
    EXPECT_EQ(TfrmDDLExec::OpenCount(), 1); // an error keeps the log open
    // The outcome is still read after Settle deletes the window, so it is taken from Outcome()
    // before the close.
    auto outcome = log->Outcome();
    // Once the run is finished, the abort button only closes, without a question.
    log->btnAbort->click();
    Settle();
    EXPECT_EQ(TfrmDDLExec::OpenCount(), 0);
    EXPECT_FALSE(outcome->aborted);
    EXPECT_EQ(outcome->errors, 1);
}

TEST_F(DDLExec, ClosingAfterAStopAsksAndAborts)
{
    auto *log = new TfrmDDLExec(*db, List({"ALTER BAD", "DROP TABLE B"}));
    auto outcome = log->Outcome();
    log->show();
    log->Start();
    // The first close is answered no: the question is asked and the log stays. The second close,
    // answered yes, closes the log and marks the outcome aborted, so DROP TABLE B never runs.
    BoxAnswerer boxes({"いいえ(&N)"});
    log->close();
    EXPECT_EQ(TfrmDDLExec::OpenCount(), 1);
    EXPECT_EQ(boxes.texts, QStringList({"処理を中断しますか？"}));
    boxes.Answer({"はい(&Y)"});
    log->close();
    Settle();
    EXPECT_EQ(TfrmDDLExec::OpenCount(), 0);
    EXPECT_TRUE(outcome->aborted);
    EXPECT_EQ(fake->Statements(), QStringList({"ALTER BAD"}));
}

TEST_F(DDLExec, RunDDLWaitsAndReportsTheOutcome)
{
    // RunDDL blocks until the log is done, and a clean single statement reports one success and no
    // abort.
    const TzoExecOutcome done = RunDDL(*db, List({"CREATE TABLE A (X INT)"}));
    EXPECT_FALSE(done.aborted);
    EXPECT_EQ(done.successes, 1);

    // The user closes the log while it waits after the error; asked to
    // abandon the rest, says yes. Tried again until it took, so that a busy
    // machine's timing cannot leave the log waiting for ever.
    BoxAnswerer boxes({"はい(&Y)", "はい(&Y)", "はい(&Y)", "はい(&Y)"});
    QTimer closer;
    // Every 50 ms, it waits while a box other than the log is modal. Otherwise it closes any
    // visible log, which raises the question that the answerer says yes to.
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QApplication::activeModalWidget() && !qobject_cast<TfrmDDLExec *>(QApplication::activeModalWidget()))
            return; // the question is showing
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *log = qobject_cast<TfrmDDLExec *>(w); log && log->isVisible())
                log->close();
    });
    closer.start(50);
    const TzoExecOutcome aborted = RunDDL(*db, List({"ALTER BAD", "DROP TABLE B"}));
    closer.stop();
    EXPECT_TRUE(aborted.aborted);
    EXPECT_EQ(boxes.texts.value(0), QStringLiteral("処理を中断しますか？"));
}

TEST(DDLPreview, CaptionAndShowDDLOff)
{
    // Schema and name are joined with a dot, and without a schema the name stands alone.
    EXPECT_EQ(PreviewCaption("APP", "X"), "APP.X のコンパイル");
    EXPECT_EQ(PreviewCaption("", "X"), "X のコンパイル");
    Option = DefaultOption();
    Option.ShowDDL = false;
    TzoStatementList list(QStringList{"DROP TABLE T", ";"}, ";");
    // With ShowDDL off the preview is skipped and reported as accepted.
    EXPECT_TRUE(PreviewDDL(list, "APP", "T"));
}

TEST(DDLPreview, StartKeepsTheLinesAndCancelStops)
{
    Option = DefaultOption();
    Option.ShowDDL = true;
    TzoStatementList list(";");
    list.BeginGroup();
    list.AddStatement("DROP TABLE T");
    list.AddStatement(QStringList{"CREATE TABLE T (", "  X INT)"});
    list.EndGroup();
    const QStringList lines = list.Lines();
    // WhenModalOf handles the preview once it shows modally: the text is read-only, the edit box
    // is hidden, and Exec accepts.
    WhenModalOf<TfrmDDLPreview>([](TfrmDDLPreview *p) {
        EXPECT_EQ(p->windowTitle(), "APP.T のコンパイル");
        EXPECT_TRUE(p->txtLog->isReadOnly());
        EXPECT_FALSE(p->chkEdit->isVisible());
        p->btnExec->click();
    });
    EXPECT_TRUE(PreviewDDL(list, "APP", "T"));
    // Accepting unedited lines leaves the list as it was.
    EXPECT_EQ(list.Lines(), lines);
    EXPECT_EQ(list.Groups().size(), 1); // unchanged lines keep their groups

    WhenModalOf<TfrmDDLPreview>([](TfrmDDLPreview *p) { p->btnCancel->click(); });
    // Cancel makes PreviewDDL return false.
    EXPECT_FALSE(PreviewDDL(list, "APP", "T"));
}
