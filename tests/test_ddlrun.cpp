// The execution log's run on a scripted connection: statement splitting,
// error stop and continue, the commit at the end of every run, and groups
// that never leave an object dropped.
#include "db/dbcontext.h"
#include "definitions/ddlrun.h"
#include "tests/fakeconnection.h"

#include <gtest/gtest.h>

namespace {
// Builds a context over a FakeConnection whose ownership moves into the context. fake keeps a raw
// pointer to it, valid as long as context lives.
struct Db {
    FakeConnection *fake;
    std::unique_ptr<TzoDBContext> context;
    Db()
    {
        auto f = std::make_unique<FakeConnection>();
        fake = f.get();
        context = std::make_unique<TzoDBContext>(std::move(f));
        context->Open("app", "pw", "SAMPLE", {});
        // The calls made by Open are cleared, so Statements(), commits and rollbacks reflect only
        // the run under test.
        fake->calls.clear();
    }
};

// Each string is one line; a line that is exactly the separator ";" ends a statement.
TzoStatementList List(const QStringList &lines) { return TzoStatementList(lines, ";"); }
} // namespace

TEST(DDLRun, StopsAtAnErrorAndGoesOnWhenAsked)
{
    Db db;
    // Any statement with text "BAD" fails with this SQLSTATE and message. The log shows the
    // message split into lines, followed by a native error code line (-1 here).
    db.fake->Fail("BAD", "42601", "SQL0104N  An unexpected token.\nSQLSTATE=42601");
    TzoDDLRun run(*db.context, List({"CREATE TABLE A (X INT)", ";", "ALTER BAD", ";", "DROP TABLE B", ";"}));
    // StopOnError is on by default, so Run halts after the failing statement, with one success,
    // one error and DROP TABLE B still left.
    run.Run();
    EXPECT_FALSE(run.Finished());
    EXPECT_EQ(run.Successes(), 1);
    EXPECT_EQ(run.Errors(), 1);
    EXPECT_EQ(run.Remaining(), 1);
    EXPECT_EQ(db.fake->Statements(), QStringList({"CREATE TABLE A (X INT)", "ALTER BAD"}));
    // After stopping, the run has committed and started the next transaction.
    EXPECT_TRUE(db.context->InTransaction()); // committed, next transaction started
    EXPECT_EQ(run.Log(), QStringList({"CREATE TABLE A (X INT)", "《正常終了》", "", "ALTER BAD", "《エラー》",
                                      "SQL0104N  An unexpected token.", "SQLSTATE=42601",
                                      "ネイティブエラーコード=-1", ""}));

    // A second Run resumes with the remaining statement instead of starting over. Successes
    // accumulate to 2, and the closing error count still includes the first Run's error.
    run.Run();
    EXPECT_TRUE(run.Finished());
    EXPECT_EQ(run.Successes(), 2);
    EXPECT_EQ(run.Log().mid(run.Log().size() - 2), QStringList({"スクリプト実行が完了しました。", "エラー: 1 件"}));
    EXPECT_EQ(db.fake->commits, 1); // the unit of work the first run started
}

TEST(DDLRun, WithoutStopEveryStatementRuns)
{
    Db db;
    db.fake->Fail("BAD", "42601", "bad");
    TzoDDLRun run(*db.context, List({"ALTER BAD", ";", "DROP TABLE B", ";"}));
    run.StopOnError = false;
    run.Run();
    EXPECT_TRUE(run.Finished());
    EXPECT_EQ(run.Errors(), 1);
    EXPECT_EQ(run.Successes(), 1);
}

TEST(DDLRun, SeparatorsAndBlanksOnlyRunNothing)
{
    Db db;
    // Separator lines and blank lines form no statements, so the log holds only the two closing
    // lines, with 0 errors.
    TzoDDLRun run(*db.context, List({";", "  ", ";", "", ";"}));
    run.Run();
    EXPECT_TRUE(run.Finished());
    EXPECT_TRUE(db.fake->Statements().isEmpty());
    EXPECT_EQ(run.Successes(), 0);
    EXPECT_EQ(run.Errors(), 0);
    EXPECT_EQ(run.Log(), QStringList({"スクリプト実行が完了しました。", "エラー: 0 件"}));
}

TEST(DDLRun, SeparatorWithTrailingBlanksBelongsToTheNextStatement)
{
    Db db;
    // "; " with a trailing blank is not a separator line, so all three lines are joined with "\n"
    // into one statement, ended by the final ";".
    TzoDDLRun run(*db.context, List({"DROP TABLE A", "; ", "DROP TABLE B", ";"}));
    run.Run();
    EXPECT_EQ(db.fake->Statements(), QStringList({"DROP TABLE A\n; \nDROP TABLE B"}));
}

TEST(DDLRun, FailedCreateOfAGroupRollsTheDropBack)
{
    Db db;
    db.fake->Fail("CREATE TABLE T", "42601", "SQL0104N");
    // A list built from the separator alone starts empty; AddStatement adds whole statements
    // without splitting them.
    TzoStatementList list(";");
    list.AddStatement("ALTER TABLE U ADD X INT");
    list.BeginGroup();
    list.AddStatement("DROP TABLE T");
    list.AddStatement("CREATE TABLE T (X INT)");
    list.AddStatement("INSERT INTO T SELECT * FROM BACKUP");
    list.EndGroup();
    list.AddStatement("COMMENT ON TABLE U IS ''");
    TzoDDLRun run(*db.context, list);
    run.StopOnError = false;
    run.Run();

    // The group ran in a unit of work of its own, rolled back at the failure;
    // its INSERT never ran; the statement after the group did.
    EXPECT_EQ(db.fake->Statements(), QStringList({"ALTER TABLE U ADD X INT", "DROP TABLE T", "CREATE TABLE T (X INT)",
                                                  "COMMENT ON TABLE U IS ''"}));
    EXPECT_EQ(db.fake->rollbacks, 1);
    EXPECT_TRUE(run.Finished());
    EXPECT_EQ(run.Errors(), 1);
    // The rollback of the group is logged with its own marker line.
    EXPECT_TRUE(run.Log().contains("《ロールバック》"));
}

TEST(DDLRun, FailedGroupWithStopLeavesNothingOfTheGroupToContinue)
{
    Db db;
    db.fake->Fail("CREATE TABLE T", "42601", "SQL0104N");
    TzoStatementList list(";");
    list.BeginGroup();
    list.AddStatement("DROP TABLE T");
    list.AddStatement("CREATE TABLE T (X INT)");
    list.AddStatement("DROP TABLE BACKUP");
    list.EndGroup();
    list.AddStatement("GRANT SELECT ON T TO USER A");
    TzoDDLRun run(*db.context, list);
    // With StopOnError on, the failure inside the group halts the run. The one remaining statement
    // is the GRANT; the group's last DROP TABLE BACKUP is dropped from what is left, so it never
    // runs.
    run.Run();
    EXPECT_FALSE(run.Finished());
    EXPECT_EQ(run.Remaining(), 1);
    run.Run();
    EXPECT_EQ(db.fake->Statements(), QStringList({"DROP TABLE T", "CREATE TABLE T (X INT)", "GRANT SELECT ON T TO USER A"}));
}

TEST(DDLRun, GroupThatSucceedsIsCommittedWithTheRun)
{
    Db db;
    TzoStatementList list(";");
    list.BeginGroup();
    list.AddStatement("DROP TABLE T");
    list.AddStatement("CREATE TABLE T (X INT)");
    list.EndGroup();
    TzoDDLRun run(*db.context, list);
    run.Run();
    EXPECT_EQ(run.Successes(), 2);
    EXPECT_EQ(db.fake->rollbacks, 0);
    // A group that succeeds gets no rollback, and its statements are covered by the single commit
    // at the end of the run.
    EXPECT_EQ(db.fake->commits, 1);
}
