// User commands run from an object list on the test server: the names that
// need quoting run only when the substitution quotes them right.
#include "app/core/folders.h"
#include "app/core/options.h"
#include "editor/ui/memo.h"
#include "objects/usercommand.h"
#include "objects/ui/listview.h"
#include "objects/ui/objectlistwindow.h"
#include "sql/sqlhistory.h"
#include "sql/ui/fradata.h"
#include "sql/ui/sqlwindow.h"
#include "tests/fakeconnection.h"
#include "tests/livedb.h"
#include "tests/modalanswers.h"
#include "tests/qtprinters.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {
// Every command in these tests writes its results into this table. Logged reads it back ordered by
// NAME, so the comparisons never depend on the order in which the rows ran.
const QString LogTable = QStringLiteral("UCMDTEST.CMDLOG");

// Each test gets a freshly reset UCMDTEST schema with an empty log table, a temporary DataDir that
// holds the one saved command, and an object list window opened with the live login. TearDown puts
// back the globals that SetUp changes.
class UserCommandLive : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // This check runs before any global is touched. If SetUp stops here, savedDataDir stays
        // null and TearDown leaves DataDir alone.
        REQUIRE_LIVE_DB();
        savedDataDir = DataDir;
        // The command files are written to and read from DataDir, so pointing it at the per-test
        // directory keeps each test's command separate from every other test's.
        DataDir = data.path() + "/";
        // The global options are reset to their defaults first, so only the four overrides below
        // differ from a default run, whatever an earlier test left behind.
        Option = DefaultOption();
        Option.Progress = false;
        Option.Separator = ";";
        Option.SQLBuf = 8;
        Option.TempDir = data.path() + "/temp/";
        // The history is global. It is cleared here and again in TearDown so that no test sees
        // statements from another test.
        SqlHistory().clear();
        // The lock is taken before ResetSchema and CREATE TABLE touch UCMDTEST.
        LockSchemaForThisProcess("UCMDTEST");
        auto setup = ConnectLive();
        ResetSchema(*setup, "UCMDTEST");
        // NAME receives the substituted object name and N the row count. Logged joins them as
        // NAME=N, for example "MixedCase=3".
        setup->Execute("CREATE TABLE UCMDTEST.CMDLOG (NAME VARCHAR(128), N INTEGER)");
        const LiveDb db = LiveDbSettings();
        // The window is built only after the schema exists, and Select reads its rows straight
        // away. The arguments go in the order password, user, database.
        list = std::make_unique<TfrmObject>(db.password, db.user, db.database);
    }
    void TearDown() override
    {
        // Deleting a window may take other top-level widgets with it.
        QList<QPointer<TfrmSQL>> windows;
        // SQL-window-mode commands open TfrmSQL windows at the top level. They are held in
        // QPointers before any delete, so a window that was already removed with an earlier one
        // reads as null, and deleting null does nothing.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *sql = qobject_cast<TfrmSQL *>(w))
                windows << sql;
        for (const QPointer<TfrmSQL> &w : windows)
            delete w.data();
        if (list)
            list->close();
        list.reset();
        if (!savedDataDir.isNull())
            DataDir = savedDataDir;
        SqlHistory().clear();
    }
    // Every test saves under one name with sequence 1. A second Save therefore replaces the first,
    // which FailingRowStopsOrIsCounted relies on when it switches ignoreErrors on.
    void Save(const QString &sql, bool ignoreErrors = false, bool sqlWindow = false)
    {
        TzoUserCommand c;
        c.name = QStringLiteral("テスト");
        c.seq = 1;
        c.sql = sql;
        c.ignoreErrors = ignoreErrors;
        c.sqlWindow = sqlWindow;
        // A fatal assertion inside a void helper only returns from the helper; the test itself
        // carries on.
        ASSERT_TRUE(WriteUserCommand(DataDir, c));
    }
    // Selects exactly the named rows of the list.
    void Select(const QStringList &names)
    {
        // Rows left selected by an earlier Run, such as a failing row, would otherwise run again.
        list->lstObject->clearSelection();
        int found = 0;
        for (int i = 0; i < list->lstObject->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = list->lstObject->topLevelItem(i);
            if (names.contains(item->text(0))) {
                item->setSelected(true);
                ++found;
            }
        }
        // A missing name would make the command run on fewer rows without any sign of it. A
        // duplicated name also fails here, because found counts list items, not requested names.
        ASSERT_EQ(found, names.size());
    }
    QStringList Logged()
    {
        QStringList rows;
        // QueryRows returns each column as text; joining with '=' produces the NAME=N form that
        // the tests compare.
        for (const QStringList &r : list->Db().QueryRows("SELECT NAME, N FROM " + LogTable + " ORDER BY NAME"))
            rows << r.join('=');
        return rows;
    }
    QStringList Run()
    {
        // answers records the text of every message box the command shows while it is in scope.
        // Run hands those texts back for checking.
        ModalAnswers answers({});
        list->RunUserCommand(QStringLiteral("テスト"));
        return answers.texts;
    }
    // Members are destroyed in reverse order, so the temporary directory outlives the window.
    QTemporaryDir data;
    QString savedDataDir;
    std::unique_ptr<TfrmObject> list;
};

// Counts the rows of each selected table into the log: runs only when the
// owner and the names are quoted where they need it.
const QString CountCommand = "INSERT INTO " + LogTable + " SELECT '&NAME', COUNT(*) FROM &OWNER.&NAME";
} // namespace

// The three names cover upper case, mixed case and an embedded space. Sorted by NAME they come
// back as EMPLOYEE, MixedCase, ORDER LINES. Only MixedCase has a known count, so it is compared in
// full.
TEST_F(UserCommandLive, DirectModeQuotesNamesThatNeedIt)
{
    Save(CountCommand);
    Select({"EMPLOYEE", "MixedCase", "ORDER LINES"});
    // The whole run produces a single message, not one per row.
    EXPECT_EQ(Run(), QStringList{"コマンドを実行しました。"});
    const QStringList logged = Logged();
    ASSERT_EQ(logged.size(), 3) << logged.join(", ").toStdString();
    EXPECT_TRUE(logged[0].startsWith("EMPLOYEE="));
    EXPECT_EQ(logged[1], "MixedCase=3");
    EXPECT_TRUE(logged[2].startsWith("ORDER LINES="));
    EXPECT_TRUE(list->lstObject->selectedItems().isEmpty()); // each row deselected after its run
}

// Without ignoreErrors the run stops at the failing row and reports one message. The message shows
// the SQL with the owner substituted as DB2INST1. With ignoreErrors the run goes on and only
// counts the failures.
TEST_F(UserCommandLive, FailingRowStopsOrIsCounted)
{
    // A procedure is no table: its row fails.
    Save(CountCommand);
    Select({"EMPLOYEE", "SP_RAISE_SALARY"});
    QStringList texts = Run();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].contains("FROM DB2INST1.SP_RAISE_SALARY")) << texts[0].toStdString(); // error, blank line, SQL
    EXPECT_FALSE(texts[0].startsWith("コマンドを実行しました"));
    EXPECT_EQ(list->lstObject->selectedItems().size(), 1); // the failing row stays selected

    // This Save overwrites the command with ignoreErrors set. Select clears the row that was left
    // selected by the first run.
    Save(CountCommand, true);
    Select({"EMPLOYEE", "SP_RAISE_SALARY", "MixedCase"});
    texts = Run();
    ASSERT_EQ(texts.size(), 1);
    // The summary names three rows and one failure, with CRLF between its two lines.
    EXPECT_EQ(texts[0], "コマンドを実行しました。\r\n3 件中 1 件でエラーが発生しました。");
    EXPECT_TRUE(Logged().contains("MixedCase=3"));
}

TEST_F(UserCommandLive, EscapeStopsBeforeTheNextRow)
{
    Save(CountCommand);
    Select({"EMPLOYEE", "MixedCase"});
    // The key event is posted rather than sent, so it waits in the queue until the command
    // processes events. The expectations show that it is handled before the first row runs.
    QCoreApplication::postEvent(list->lstObject, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    Run();
    EXPECT_TRUE(Logged().isEmpty());
    EXPECT_EQ(list->lstObject->selectedItems().size(), 2);
}

TEST_F(UserCommandLive, SqlWindowModeOpensAWindowPerRow)
{
    // In window mode, &NAME inside the quotes is substituted bare. After the owner, names that
    // need quoting are double-quoted, while DB2INST1 stays unquoted.
    Save("SELECT '&NAME' AS N, COUNT(*) AS C FROM &OWNER.&NAME", false, true);
    Select({"MixedCase", "ORDER LINES"});
    EXPECT_TRUE(Run().isEmpty()); // the SQL windows report their own results
    QStringList texts;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *sql = qobject_cast<TfrmSQL *>(w)) {
            texts << sql->txtSQL->text();
            EXPECT_EQ(sql->ResultFrames().size(), 1) << sql->txtSQL->text().toStdString();
        }
    // topLevelWidgets gives no fixed order, so the texts are sorted before the comparison.
    texts.sort();
    EXPECT_EQ(texts, QStringList({"SELECT 'MixedCase' AS N, COUNT(*) AS C FROM DB2INST1.\"MixedCase\"",
                                  "SELECT 'ORDER LINES' AS N, COUNT(*) AS C FROM DB2INST1.\"ORDER LINES\""}));
}

// A text with no &NAME or &OWNER runs once even though two rows are selected, so the log gets a
// single row.
TEST_F(UserCommandLive, TextWithoutPlaceholdersRunsOnce)
{
    Save("INSERT INTO " + LogTable + " VALUES ('ONCE', 1)");
    Select({"EMPLOYEE", "MixedCase"});
    EXPECT_EQ(Run(), QStringList{"コマンドを実行しました。"});
    EXPECT_EQ(Logged(), QStringList{"ONCE=1"});
}
