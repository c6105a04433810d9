// The SQL window, script execution and explain cores on the test server:
// statements with and without results, errors, bind variables across two
// statements, script runs, and a plan read from explain rows.
#include "db/dbcontext.h"
#include "db/dberror.h"
#include "sql/explainplan.h"
#include "sql/scriptrun.h"
#include "sql/sqlerrorpos.h"
#include "sql/sqlrun.h"
#include "sql/textfile.h"
#include "tests/explainingconnection.h"
#include "tests/livedb.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {


qint64 Count(TzoDBContext &db, const QString &sql)
{
    // Returns the first column of the first row as an integer. The query belongs to the context
    // and is closed before the next call reuses it.
    TzoSQLQuery &q = db.OpenQuery(sql);
    const qint64 n = q.Value(0).toLongLong();
    q.Close();
    return n;
}

// Runs statements on a query of the context, as the window's result frames do.
struct LiveHooks : TzoSqlRunHooks {
    TzoDBContext &db;
    TzoSQLQuery query;
    QStringList log;
    bool continueAnswer = true;
    explicit LiveHooks(TzoDBContext &context) : db(context), query(&context.Connection()) {}
    // Closes the previous cursor before reusing the one query. Parameter checking is on only when
    // the statement names binds. The return value is true when the statement produced columns, and
    // the log records only whether any row came back.
    bool Execute(const TzoSqlStatement &statement, const QStringList &values, int) override
    {
        query.Close();
        query.ParamCheck = !statement.ParamNames.isEmpty();
        query.SetParams(values);
        query.SetSQL(statement.Text);
        query.Open();
        const bool result = query.FieldCount() > 0;
        if (result)
            log << QString("rows %1").arg(query.IsEmpty() ? 0 : 1);
        return result;
    }
    void ShowResult(int, int page) override { log << ResultPageCaption(page); }
    bool ReportExecuted(const TzoSqlStatement &, bool) override
    {
        log << "executed";
        return false;
    }
    // Maps the error to a text range within the statement's lines, so the lines field must be set
    // first. The return value decides whether the run continues.
    bool ReportError(const TzoSqlStatement &statement, const DbError &error, bool, bool) override
    {
        const TzoTextRange r = ErrorSelection(lines, statement.FirstLine, statement.LastLine, error);
        log << QString("error %1:%2-%3:%4").arg(r.LineFrom).arg(r.IndexFrom).arg(r.LineTo).arg(r.IndexTo);
        return continueAnswer;
    }
    void ShowElapsed(qint64) override {}
    QStringList lines;
};

TEST(SqlWindowLive, ResultsMessagesErrorsAndBindVariablesAcrossStatements)
{
    REQUIRE_LIVE_DB();
    auto db = OpenLive();
    ResetSchema(db->Connection().Driver(), "SQLWIN_RUN");
    db->ExecSQL("CREATE TABLE SQLWIN_RUN.T (ID INTEGER, NAME VARCHAR(20))");

    LiveHooks hooks(*db);
    hooks.lines = SplitTextLines("INSERT INTO SQLWIN_RUN.T VALUES (:ID, :NAME)\n;\n"
                                 "SELECT NAME FROM SQLWIN_RUN.T WHERE ID = :ID\n;\n"
                                 "SELECT BADCOL FROM SQLWIN_RUN.T\n;\n"
                                 "WITH X AS (SELECT 1 AS A) SELECT A FROM X WHERE A = 0\n;\n"
                                 "VALUES (1)");
    const auto plan = PlanSqlRun(hooks.lines, 0, ";");
    ASSERT_EQ(plan.size(), 5);
    TzoBindRows grid;
    // First run: the grid asks for both names at once and nothing is executed.
    ASSERT_TRUE(MergeBindRows(grid, BindNames(plan)));
    EXPECT_EQ(grid.Names, QStringList({"ID", "NAME"}));
    EXPECT_EQ(Count(*db, "SELECT COUNT(*) FROM SQLWIN_RUN.T"), 0);
    grid.Values = {"7", "seven"};
    ASSERT_FALSE(MergeBindRows(grid, BindNames(plan)));
    const TzoSqlRunSummary s = RunSqlStatements(plan, grid, hooks);
    // INSERT has no result. The SELECT finds the row. The error range 4:7-4:13 covers BADCOL,
    // which starts after the 7 characters of "SELECT " and is 6 characters long. The WITH query is
    // empty and VALUES gives one row. Only result statements advance the page caption.
    EXPECT_EQ(hooks.log, QStringList({"executed", "rows 1", "結果", "error 4:7-4:13", "rows 0", "結果2", "rows 1",
                                      "結果3"}));
    EXPECT_EQ(s.Failed, 1);
    EXPECT_EQ(Count(*db, "SELECT COUNT(*) FROM SQLWIN_RUN.T WHERE ID = 7 AND NAME = 'seven'"), 1);

    // Without "処理を続行する" the run ends at the error.
    LiveHooks stop(*db);
    stop.lines = hooks.lines;
    stop.continueAnswer = false;
    // The plan starts at the failing statement. Answering no stops the run after logging only the
    // error.
    EXPECT_TRUE(RunSqlStatements(plan.mid(2), grid, stop).Stopped);
    EXPECT_EQ(stop.log.size(), 1);
}

TEST(ScriptRunLive, RunsScriptsOnTheContextAndReportsErrors)
{
    REQUIRE_LIVE_DB();
    auto db = OpenLive();
    ResetSchema(db->Connection().Driver(), "SQLWIN_SCRIPT");
    QTemporaryDir dir;
    const QString one = dir.filePath("1.sql"), two = dir.filePath("2.sql");
    WriteTextLines(one, {"CREATE TABLE SQLWIN_SCRIPT.S (ID INTEGER)", ";", "INSERT INTO SQLWIN_SCRIPT.S VALUES (1)", ";"});
    WriteTextLines(two, {"INSERT INTO SQLWIN_SCRIPT.NOPE VALUES (1)", ";", "INSERT INTO SQLWIN_SCRIPT.S VALUES (2)"});
    QStringList log;
    TzoScriptRunner runner([&](const QString &sql) { db->ExecSQL(sql); });
    runner.Log = [&](const QString &line, bool) { log << line; };
    runner.InTransaction = [&] { return db->InTransaction(); };
    QList<TzoScriptEntry> entries{{one, {}}, {two, {}}};
    // The missing table fails in the second file while the next insert still runs. Four statements
    // are counted, two rows are inserted, and only the file without errors counts as completed.
    const TzoScriptRunSummary s = runner.Run(entries);
    EXPECT_EQ(s.Statements, 4);
    EXPECT_EQ(s.Errors, 1);
    EXPECT_EQ(CompletedEntries(entries), QList<int>({0}));
    EXPECT_EQ(Count(*db, "SELECT COUNT(*) FROM SQLWIN_SCRIPT.S"), 2);
    EXPECT_TRUE(log.contains("《エラー》"));
    EXPECT_EQ(log.first(), "-- 自動コミット モードで実行します");
}

TEST(ExplainLive, ReadsOnlyItsOwnPlanAndDeletesOnlyIt)
{
    REQUIRE_LIVE_DB();
    auto driver = std::make_unique<ExplainingConnection>(NewDefaultConnection());
    ExplainingConnection *explaining = driver.get();
    auto db = OpenLive(std::move(driver));
    db->ExecSQL("DELETE FROM EXPLAIN_INSTANCE WHERE SOURCE_NAME = 'SQLWIN_T'");
    // A newer plan of another user and an older one of this user stay where they are.
    const QString saved = QStringLiteral(", 'SQLWIN_T', 'NULLID', '', 'P', 'Y', '09.07.0', 'D', 5, 'Y', 'CS', 1, 1, 1,"
                                         " 1, 1, 1, 1, NULL, 1, 1, 'NO', 'N', NULL)");
    // Seeds a newer plan of another user and an older one of the session user under the same
    // source name. Both must survive, which shows the reader reads and deletes only its own plan.
    db->ExecSQL("INSERT INTO EXPLAIN_INSTANCE VALUES ('OTHERUSER', CURRENT_TIMESTAMP + INTERVAL '1 hour'" + saved);
    db->ExecSQL("INSERT INTO EXPLAIN_INSTANCE VALUES (UPPER(SESSION_USER), TIMESTAMP '2001-01-01 00:00:00'" + saved);

    TzoSQLQuery query(&db->Connection());
    TzoExplainReader reader(query, db->Connection().UserName);
    EXPECT_TRUE(reader.HaveTables());
    QList<TzoExplainRow> rows;
    QString error;
    ASSERT_EQ(reader.Explain("SELECT * FROM EMPLOYEE E, DEPARTMENT D WHERE E.WORKDEPT = D.DEPTNO AND D.DEPTNO = :D",
                             rows, error),
              TzoExplainReader::Ok)
        << error.toStdString();
    ASSERT_EQ(explaining->explained.size(), 1);
    // The named bind :D reaches the explained text as a question mark.
    EXPECT_TRUE(explaining->explained[0].endsWith("D.DEPTNO = ?"));
    const auto nodes = BuildPlanTree(rows);
    QStringList shape;
    for (const int i : PlanTreeOrder(nodes))
        shape << PlanIndentedText(nodes[i]) + "|" + nodes[i].Object + "|" + nodes[i].Cost;
    EXPECT_EQ(shape, QStringList({"SELECT STATEMENT||15.2", "  ┗NLJOIN||15.1", "    ┗TBSCAN|EMPLOYEE|7.5",
                                  "    ┗FETCH|DEPARTMENT|7", "      ┗IXSCAN|PK_DEPARTMENT|0.12"}));
    EXPECT_EQ(Count(*db, "SELECT COUNT(*) FROM EXPLAIN_INSTANCE WHERE SOURCE_NAME = 'SQLWIN_T'"), 2);
    ASSERT_EQ(explaining->times.size(), 1);
    // No stream rows remain for the time of the plan just read, so the reader deleted them.
    EXPECT_EQ(Count(*db, QString("SELECT COUNT(*) FROM EXPLAIN_STREAM WHERE EXPLAIN_TIME = TIMESTAMP '%1'")
                             .arg(explaining->times[0])),
              0);
    db->ExecSQL("DELETE FROM EXPLAIN_INSTANCE WHERE SOURCE_NAME = 'SQLWIN_T'");
}

} // namespace

namespace {

// A statement without a result, opened as a cursor (as the SQL window opens
// every statement), leaves nothing behind when the connection closes.
TEST(SqlWindowLive, StatementsWithoutResultOpenedAsCursorsCloseCleanly)
{
    REQUIRE_LIVE_DB();
    auto connection = ConnectLive();
    ResetSchema(*connection, "SQLWIN_NORESULT");
    {
        auto cursor = connection->Open("CREATE TABLE SQLWIN_NORESULT.T (ID INTEGER)");
        EXPECT_EQ(cursor->ColumnCount(), 0);
        // A statement without a result opened as a cursor has no columns and no rows.
        EXPECT_FALSE(cursor->Next());
    }
    auto kept = connection->Open("INSERT INTO SQLWIN_NORESULT.T VALUES (1)");
    connection->Disconnect(); // the cursor still alive is detached, the one destroyed is forgotten
    // After the disconnect, the cursor still held returns false from Next.
    EXPECT_FALSE(kept->Next());
}

} // namespace
