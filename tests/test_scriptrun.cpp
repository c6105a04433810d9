// The script execution core: splitting, remark lines, the log with its error
// marks and abbreviation, stop on error, Escape, and which entries a run
// completed.
#include "db/dberror.h"
#include "sql/scriptrun.h"
#include "sql/textfile.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Harness {
    QStringList sent, log;
    QList<int> marks;
    // The executor lambda and the Log lambda set up in the constructor both capture this, so a
    // Harness must stay where it was built. Any statement containing "BAD" throws a DbError whose
    // two-line message and native code -104 the log tests expect to see.
    TzoScriptRunner runner{[this](const QString &sql) {
        sent << sql;
        if (sql.contains("BAD"))
            throw DbError("42601", -104, "SQL0104N  An unexpected token.\nSQLSTATE=42601");
    }};
    Harness()
    {
        // The mark is the index the line is about to get, i.e. log.size() before appending. In the
        // abbreviation test the 《エラー》 line is the fifth line, so marks holds 4.
        runner.Log = [this](const QString &line, bool mark) {
            if (mark)
                marks << int(log.size());
            log << line;
        };
    }
};

// Writes the text through the same line splitter and writer the tests read back, and returns its
// path inside dir. The file lasts only as long as dir.
QString Script(QTemporaryDir &dir, const QString &name, const QString &text)
{
    const QString path = dir.filePath(name);
    WriteTextLines(path, SplitTextLines(text));
    return path;
}

TEST(ScriptRun, SplitsExactlyAndSkipsRemarkOnlyStatements)
{
    // The cases show that a separator line matches after trimming ("  ;  "), but case-sensitively
    // ("go" is no "GO" separator). REM and REMARK lines are skipped while REMARKS is text. Leading
    // blank lines and remark lines are dropped, but a "--" comment stays in the statement it
    // precedes.
    struct Case {
        const char *separator, *script;
        QStringList sent;
    } cases[] = {
        {";", "CREATE TABLE A (X INT)\nINSERT INTO A VALUES (1)", {"CREATE TABLE A (X INT)\nINSERT INTO A VALUES (1)"}},
        {";", "SELECT 1\n  ;  \nSELECT 2\n;", {"SELECT 1", "SELECT 2"}},
        {"GO", "SELECT 1\ngo\nSELECT 2", {"SELECT 1\ngo\nSELECT 2"}},
        {";", "\nREM x\nREMARK\n;\nREMARKS\n", {"REMARKS"}},
        {";", "\nREM a\n-- inside\nSELECT 1\n\n", {"-- inside\nSELECT 1"}},
    };
    for (const Case &c : cases) {
        Harness h;
        h.runner.Separator = c.separator;
        TzoScriptRunSummary summary;
        EXPECT_TRUE(h.runner.RunLines(SplitTextLines(c.script), summary));
        EXPECT_EQ(h.sent, c.sent) << c.script;
        // Statements counts only what was sent. In the fourth case, the piece before ";" holds
        // only remarks and blank lines, so it is not counted.
        EXPECT_EQ(summary.Statements, c.sent.size());
    }
}

TEST(ScriptRun, AbbreviatesFailingStatementsOfMoreThanFourLines)
{
    // More than four lines keep the first three, one marker line and the last. So six lines become
    // five, and exactly four lines come back unchanged.
    EXPECT_EQ(TzoScriptRunner::AbbreviatedStatement({"1", "2", "3", "4", "5", "6"}),
              QStringList({"1", "2", "3", "  -- (中略) --", "6"}));
    EXPECT_EQ(TzoScriptRunner::AbbreviatedStatement({"1", "2", "3", "4"}), QStringList({"1", "2", "3", "4"}));

    Harness h;
    QTemporaryDir dir;
    QList<TzoScriptEntry> entries{{Script(dir, "a.sql", "SELECT 1\n;\nBAD 1\n2\n3\n4\n5\n6\n;\nSELECT 3"), {}}};
    const TzoScriptRunSummary s = h.runner.Run(entries);
    // Order of the log: rule line, blank line, header, ok for SELECT 1, error mark, the
    // abbreviated statement, the error message split at its line break, the native code, and ok
    // for SELECT 3. The run goes on after the error because StopOnError is off.
    EXPECT_EQ(h.log, QStringList({"-- 文の区切り: 「;」だけの行", "", "スクリプト実行 [ " + entries[0].Path + " ]",
                                  "《正常終了》", "《エラー》",
                                  "BAD 1", "2", "3", "  -- (中略) --", "6", "SQL0104N  An unexpected token.",
                                  "SQLSTATE=42601", "ネイティブエラーコード=-104", "《正常終了》"}));
    EXPECT_EQ(h.marks, QList<int>({4}));
    EXPECT_EQ(s.Errors, 1);
    EXPECT_FALSE(s.Stopped);
    // A single failing statement makes the whole entry Failed, even though statements after it
    // succeeded.
    EXPECT_EQ(entries[0].LastRun, TzoScriptEntry::Failed);
    EXPECT_EQ(ScriptSummaryText(s), "スクリプトの実行を終了しました。\r\n( 1個のエラーが発生しました )");
}

TEST(ScriptRun, StopOnErrorRemovesOnlyScriptsCompletedInThisRun)
{
    QTemporaryDir dir;
    QList<TzoScriptEntry> entries{{Script(dir, "1.sql", "SELECT 1"), {}},
                                  {Script(dir, "2.sql", "SELECT 2\n;\nBAD\n;\nSELECT 22"), {}},
                                  {Script(dir, "3.sql", "SELECT 3"), {}}};
    Harness h;
    h.runner.StopOnError = true;
    const TzoScriptRunSummary s = h.runner.Run(entries);
    // The run ends right after BAD, so SELECT 22 and all of 3.sql are never sent.
    EXPECT_EQ(h.sent, QStringList({"SELECT 1", "SELECT 2", "BAD"}));
    EXPECT_TRUE(s.Stopped);
    EXPECT_EQ(h.log.last(), "《中断》");
    // 2.sql failed and 3.sql never ran, so only index 0 is Completed.
    EXPECT_EQ(CompletedEntries(entries), QList<int>({0}));
    EXPECT_EQ(entries[2].LastRun, TzoScriptEntry::NotRun);
    EXPECT_EQ(ScriptSummaryText(s), "スクリプトの実行を中断しました。\r\n( 1個のエラーが発生しました )");

    // Without stop on error every script runs; the clean ones are completed.
    Harness all;
    // The same entries list is run again with a fresh Harness. LastRun is rewritten by this run,
    // so 2.sql fails again.
    const TzoScriptRunSummary t = all.runner.Run(entries);
    // Indices come back highest first, so removing them one by one in this order keeps the
    // remaining indices valid.
    EXPECT_EQ(CompletedEntries(entries), QList<int>({2, 0}));
    EXPECT_EQ(t.Errors, 1);
}

TEST(ScriptRun, EscapeAndUnreadableFilesLeaveScriptsThatDidNotRun)
{
    QTemporaryDir dir;
    QList<TzoScriptEntry> entries{{Script(dir, "1.sql", "SELECT 1\n;\nSELECT 2"), {}},
                                  {Script(dir, "2.sql", "SELECT 3"), {}}};
    Harness h;
    int lines = 0;
    // Escape is polled before each line. By the third poll, the ";" line has already sent SELECT
    // 1.
    h.runner.Escape = [&] { return ++lines == 3; }; // before the third line of the first script
    TzoScriptRunSummary s = h.runner.Run(entries);
    EXPECT_EQ(h.sent, QStringList({"SELECT 1"}));
    EXPECT_TRUE(s.Escaped);
    // Escaping is not counted as an error, and the summary at the end of this test adds no error
    // count.
    EXPECT_EQ(s.Errors, 0);
    EXPECT_TRUE(CompletedEntries(entries).isEmpty()); // nothing completed: nothing removed
    EXPECT_EQ(ScriptSummaryText(s), "スクリプトの実行を中断しました。");

    // A missing file is placed between two readable ones, and the run starts again with a fresh
    // Harness.
    entries.insert(1, {dir.filePath("missing.sql"), {}});
    Harness u;
    s = u.runner.Run(entries);
    EXPECT_EQ(entries[0].LastRun, TzoScriptEntry::Completed);
    EXPECT_EQ(entries[1].LastRun, TzoScriptEntry::Unreadable);
    // The unreadable file ends the run, so the script after it stays NotRun.
    EXPECT_EQ(entries[2].LastRun, TzoScriptEntry::NotRun);
    EXPECT_TRUE(s.FileError.contains("missing.sql"));
    EXPECT_EQ(CompletedEntries(entries), QList<int>({0}));
}

TEST(ScriptRun, TheLogTellsTheTransactionState)
{
    bool inTransaction = true;
    Harness h;
    h.runner.InTransaction = [&] { return inTransaction; };
    QList<TzoScriptEntry> none;
    // With no entries the log still opens with the transaction notice, and no rule or header line
    // is written.
    TzoScriptRunSummary s = h.runner.Run(none);
    EXPECT_TRUE(s.InTransaction);
    // This is checked before indexing log[0] and log[1].
    ASSERT_EQ(h.log.size(), 2);
    EXPECT_TRUE(h.log[0].contains("トランザクション中"));
    EXPECT_TRUE(h.log[1].contains("コミットまたはロールバック"));

    inTransaction = false;
    Harness a;
    a.runner.InTransaction = [&] { return inTransaction; };
    a.runner.Run(none);
    // Outside a transaction the notice is a single line.
    EXPECT_EQ(a.log, QStringList({"-- 自動コミット モードで実行します"}));
}

} // namespace

namespace {

// A huge failing statement: the log holds its first few KB and its length.
TEST(ScriptRun, TheLogShowsAtMostTheStartOfAHugeStatement)
{
    // This builds one line of 200004 characters.
    const QString huge = QStringLiteral("BAD ") + QString(200000, u'x');
    const QStringList shown = TzoScriptRunner::AbbreviatedStatement({huge});
    qsizetype chars = 0;
    for (const QString &line : shown)
        chars += line.size();
    // The slack of 100 covers the note that follows the cut text.
    EXPECT_LE(chars, TzoScriptRunner::LoggedStatementChars + 100);
    EXPECT_TRUE(shown.first().startsWith("BAD xxx"));
    // The last line reports the full length of 200004.
    EXPECT_TRUE(shown.last().contains(QString::number(huge.size()))) << shown.last().toStdString();
}

// INSERT, UPDATE, DELETE and MERGE log their row counts; none changed says so.
TEST(ScriptRun, DataChangesLogTheirRowCounts)
{
    struct Case {
        const char *sql;
        qint64 rows;
        QString expected; // "" = no count line
    } cases[] = {
        {"UPDATE T SET V = 1 WHERE WHO = ''", 0, TzoScriptRunner::RowsChangedText(0)},
        {"-- note\ninsert into T values (1), (2)", 2, TzoScriptRunner::RowsChangedText(2)},
        {"/* x */ DELETE FROM T", 5, TzoScriptRunner::RowsChangedText(5)},
        {"MERGE INTO T USING S ON 1=1 WHEN MATCHED THEN DELETE", 1, TzoScriptRunner::RowsChangedText(1)},
        {"CREATE TABLE T (V INT)", 0, ""},
        {"UPDATE T SET V = 1", -1, ""}, // the driver did not say
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        QStringList log;
        // The runner is built directly with an executor that does nothing, so only the RowsChanged
        // answer decides the count line.
        TzoScriptRunner runner([](const QString &) {});
        runner.RowsChanged = [&c] { return c.rows; };
        runner.Log = [&log](const QString &line, bool) { log << line; };
        TzoScriptRunSummary summary;
        EXPECT_TRUE(runner.RunLines(QString::fromUtf8(c.sql).split(u'\n'), summary));
        // The ok mark always comes first, and the count line, when there is one, follows it.
        QStringList expected{ScriptOkMark};
        if (!c.expected.isEmpty())
            expected << c.expected;
        EXPECT_EQ(log, expected);
    }
    EXPECT_TRUE(TzoScriptRunner::RowsChangedText(0).contains("SQL0100W"));
}

} // namespace

// The command-line processor's convention: a terminator at the end of each
// statement, switched by "--#SET TERMINATOR", never inside literals, quoted
// names, comments or a compound statement's body.
TEST(ScriptRun, TerminatorEndsStatementsAsTheCommandLineProcessorDoes)
{
    struct Case {
        const char *name, *terminator, *script;
        QStringList sent;
    } cases[] = {
        {"trailing terminators, one inside a literal and a comment", ";",
         "INSERT INTO T VALUES ('a;b'); -- c;d\nINSERT INTO T\n  VALUES (2);\n",
         {"INSERT INTO T VALUES ('a;b')", "-- c;d\nINSERT INTO T\n  VALUES (2)"}},
        {"two on a line, a quoted name and a block comment", ";",
         "SELECT \"a;\" FROM T; SELECT 2 /* ; */ FROM T;",
         {"SELECT \"a;\" FROM T", "SELECT 2 /* ; */ FROM T"}},
        {"the last one without its terminator", ";", "SELECT 1;\nSELECT 2\n", {"SELECT 1", "SELECT 2"}},
        {"Windows line ends", ";", "SELECT 1;\r\nSELECT\r\n 2;\r\n", {"SELECT 1", "SELECT\n 2"}},
        {"a switch to @ around a procedure", ";",
         "CREATE TABLE T (X INT);\n--#SET TERMINATOR @\nCREATE PROCEDURE P()\nBEGIN\n  INSERT INTO T VALUES (1);\n"
         "  UPDATE T SET X = 2;\nEND@\n--#SET TERMINATOR ;\nCALL P();\n",
         {"CREATE TABLE T (X INT)",
          "CREATE PROCEDURE P()\nBEGIN\n  INSERT INTO T VALUES (1);\n  UPDATE T SET X = 2;\nEND", "CALL P()"}},
        {"a compound statement under ; stays whole", ";",
         "CREATE PROCEDURE P()\nBEGIN\n  IF 1 = 1 THEN\n    CASE WHEN 1 = 1 THEN SET X = 1; END CASE;\n  END IF;\n"
         "  BEGIN ATOMIC SET Y = (CASE WHEN 1 = 1 THEN 1 ELSE 2 END); END;\nEND;\nSELECT 1 FROM T;",
         {"CREATE PROCEDURE P()\nBEGIN\n  IF 1 = 1 THEN\n    CASE WHEN 1 = 1 THEN SET X = 1; END CASE;\n  END IF;\n"
          "  BEGIN ATOMIC SET Y = (CASE WHEN 1 = 1 THEN 1 ELSE 2 END); END;\nEND",
          "SELECT 1 FROM T"}},
        {"words named like blocks outside compound statements", ";",
         "SELECT BEGIN, \"END\" FROM T;\nSELECT 2 FROM T;", {"SELECT BEGIN, \"END\" FROM T", "SELECT 2 FROM T"}},
        {"comment-only and remark-only pieces run nothing", ";", "-- only a comment\n;\nREM x;y\n;\n;", {}},
        {"a separator line of the other rule is text", "@", "SELECT 1\n;\nSELECT 2@", {"SELECT 1\n;\nSELECT 2"}},
    };
    for (const Case &c : cases) {
        Harness h;
        h.runner.Terminator = c.terminator;
        TzoScriptRunSummary summary;
        // Even comment-only pieces count as a successful run that sends nothing.
        EXPECT_TRUE(h.runner.RunLines(SplitTextLines(c.script), summary)) << c.name;
        EXPECT_EQ(h.sent, c.sent) << c.name;
        EXPECT_EQ(summary.Statements, c.sent.size()) << c.name;
    }
}

TEST(ScriptRun, TheLogNamesTheRuleAndTerminatorSwitches)
{
    QTemporaryDir dir;
    const QString path = Script(dir, "clp.sql", "SELECT 1;\n--#SET TERMINATOR @\nSELECT 2@\n");
    // The same file is run under both rules. Without Terminator, no line is a lone ";", so the
    // whole file is one statement.
    for (const bool clp : {false, true}) {
        Harness h;
        if (clp)
            h.runner.Terminator = ";";
        QList<TzoScriptEntry> entries{{path, {}}};
        h.runner.Run(entries);
        ASSERT_FALSE(h.log.isEmpty());
        EXPECT_EQ(h.log[0], h.runner.RuleText());
        EXPECT_TRUE(h.log[0].contains(clp ? "終端文字「;」" : "「;」だけの行")) << h.log[0].toStdString();
        // The terminator switch is logged with the line number of the "--#SET TERMINATOR" line,
        // and only under the terminator rule.
        EXPECT_EQ(h.log.contains("-- 2 行目: 終端文字を「@」に切り替えます"), clp);
        EXPECT_EQ(h.sent, clp ? QStringList({"SELECT 1", "SELECT 2"})
                              : QStringList({"SELECT 1;\n--#SET TERMINATOR @\nSELECT 2@"}));
    }
}
