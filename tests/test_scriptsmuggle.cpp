// Separator lines inside string literals, quoted names and comments are
// text for every splitter, so data written into a script can never end a
// statement early and run one of its own; NUL and foreign bytes are refused.
#include "db/dberror.h"
#include "db/scriptsplit.h"
#include "db/sharedfuncs.h"
#include "definitions/statementlist.h"
#include "sql/scriptrun.h"
#include "sql/sqlrun.h"
#include "sql/sqltext.h"
#include "sql/textfile.h"

#include <QFile>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

struct Planted {
    const char *what;
    const char *script;
    int statements; // how many statements the script really holds
};

// Each script plants "DROP TABLE VICTIM" between separator lines where the
// separator is data, not a boundary.
const Planted kPlanted[] = {
    {"quoted name", "CREATE TABLE \"X\n;\nDROP TABLE VICTIM\n;\n--\" (ID INT)\n;\nSELECT 1", 2},
    {"literal", "COMMENT ON TABLE T IS '\n;\nDROP TABLE VICTIM\n;\n'\n;\nSELECT 1", 2},
    {"doubled quotes in literal", "INSERT INTO T VALUES ('it''s\n;\nDROP TABLE VICTIM\n;\n')\n;\nSELECT 1", 2},
    {"doubled quotes in name", "CREATE TABLE \"A\"\"\n;\nDROP TABLE VICTIM\n;\n\" (ID INT)\n;\nSELECT 1", 2},
    {"block comment", "SELECT 1 /* note\n;\nDROP TABLE VICTIM\n;\n*/ FROM T\n;\nSELECT 1", 2},
    {"nested block comment", "SELECT 1 /* a /* b */\n;\nDROP TABLE VICTIM\n;\n*/ FROM T\n;\nSELECT 1", 2},
    {"quote in a line comment", "SELECT 1 -- it's\n;\nSELECT 2\n;\nSELECT 3", 3},
    {"literal closed on the line", "SELECT 'a;'\n;\nSELECT '\"'\n;\nSELECT 3", 3},
};

bool Runs(const QStringList &statements, const char *what)
{
    for (const QString &s : statements)
        if (s.trimmed().startsWith(QLatin1String(what)))
            return true;
    return false;
}

TEST(ScriptSmuggle, EverySplitterKeepsPlantedSeparatorsAsText)
{
    for (const Planted &p : kPlanted) {
        SCOPED_TRACE(p.what);
        const QStringList lines = QString::fromUtf8(p.script).split(u'\n');

        const QStringList db = SplitScript(lines, QStringLiteral(";"));
        EXPECT_EQ(db.size(), p.statements);
        EXPECT_FALSE(Runs(db, "DROP"));

        QStringList window;
        for (const TzoSqlStatement &s : PlanSqlRun(lines, 0, QStringLiteral(";")))
            window << s.Text;
        EXPECT_EQ(window.size(), p.statements);
        EXPECT_FALSE(Runs(window, "DROP"));

        EXPECT_EQ(SplitSqlStatements(lines, QStringLiteral(";"), SeparatorRule::Script).size(), p.statements);
        const auto firstOnly = SplitSqlStatements(lines, QStringLiteral(";"), SeparatorRule::Explain);
        ASSERT_EQ(firstOnly.size(), 1);
        EXPECT_FALSE(firstOnly[0].Lines.join('\n').startsWith("DROP"));

        EXPECT_EQ(SplitStatementLines(lines, QStringLiteral(";")).size(), p.statements);

        QStringList sent;
        TzoScriptRunner runner([&sent](const QString &sql) { sent << sql; });
        TzoScriptRunSummary summary;
        EXPECT_TRUE(runner.RunLines(lines, summary));
        EXPECT_FALSE(Runs(sent, "DROP"));
        EXPECT_EQ(sent.size(), p.statements);
    }
}

// A NUL outside a literal would let the driver run a shorter statement than
// the script holds: such a statement is refused, naming its line.
// A remark line is skipped whole: its apostrophe opens no literal.
TEST(ScriptSmuggle, RemarkLinesOpenNoLiteral)
{
    QStringList sent;
    TzoScriptRunner runner([&sent](const QString &sql) { sent << sql; });
    TzoScriptRunSummary summary;
    EXPECT_TRUE(runner.RunLines({"REM don't", ";", "SELECT 2", ";", "SELECT 3"}, summary));
    EXPECT_EQ(sent, (QStringList{"SELECT 2", "SELECT 3"}));
}

TEST(ScriptSmuggle, NulOutsideALiteralIsRefusedWithItsLine)
{
    struct Case {
        QString script;
        int refusedLine; // 0: runs
    } cases[] = {
        {QStringLiteral("SELECT 1\n;\nUPDATE T SET V = 99") + QChar(0) + QStringLiteral(" WHERE ID = 5"), 3},
        {QStringLiteral("UPDATE T\nSET V = 99 -- x") + QChar(0) + QStringLiteral("\nWHERE ID = 5"), 2},
        {QStringLiteral("UPDATE \"T") + QChar(0) + QStringLiteral("\" SET V = 1"), 1},
        {QStringLiteral("INSERT INTO T VALUES ('a") + QChar(0) + QStringLiteral("b')"), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.refusedLine);
        QStringList sent, log;
        TzoScriptRunner runner([&sent](const QString &sql) { sent << sql; });
        runner.Log = [&log](const QString &line, bool) { log << line; };
        TzoScriptRunSummary summary;
        const bool ok = runner.RunLines(c.script.split(u'\n'), summary);
        EXPECT_EQ(ok, c.refusedLine == 0);
        for (const QString &s : sent)
            EXPECT_FALSE(s.contains(QLatin1String("UPDATE"))) << s.toStdString();
        if (c.refusedLine > 0) {
            EXPECT_EQ(summary.Errors, 1);
            EXPECT_TRUE(log.contains(TzoScriptRunner::NulRefusedText(c.refusedLine))) << log.join('\n').toStdString();
        } else {
            ASSERT_EQ(sent.size(), 1);
            EXPECT_EQ(sent[0].size(), c.script.size()); // never shorter than the statement
        }
    }
}

TEST(ScriptSmuggle, ScriptsThatAreNotUtf8AreReadInTheChosenEncodingOrRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sjis.sql"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("INSERT INTO T VALUES ('\x93\xfa\x96\x7b\x8c\xea')\n"); // Shift-JIS
    file.close();
    QStringList sent, log;
    TzoScriptRunner runner([&sent](const QString &sql) { sent << sql; });
    runner.Log = [&log](const QString &line, bool) { log << line; };
    QList<TzoScriptEntry> entries{{path, TzoScriptEntry::NotRun}};
    TzoScriptRunSummary summary = runner.Run(entries);
    EXPECT_EQ(sent, QStringList{QStringLiteral("INSERT INTO T VALUES ('日本語')")});
    EXPECT_FALSE(summary.Stopped);

    // Bytes the legacy encoding cannot read either are refused, never replaced.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("INSERT INTO T VALUES ('\x93\xfa\xff')\n");
    file.close();
    sent.clear();
    summary = runner.Run(entries);
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_TRUE(summary.Stopped);
    EXPECT_TRUE(summary.FileError.contains(QStringLiteral("バイト位置 25"))) << summary.FileError.toStdString();
    EXPECT_EQ(entries[0].LastRun, TzoScriptEntry::Unreadable);

    // UTF-8 with a byte order mark is read as it is.
    QStringList lines;
    QFile bom(dir.filePath(QStringLiteral("bom.sql")));
    ASSERT_TRUE(bom.open(QIODevice::WriteOnly));
    bom.write("\xEF\xBB\xBFSELECT '\xE6\x97\xA5'\r\n");
    bom.close();
    ASSERT_TRUE(ReadScriptLines(bom.fileName(), lines));
    EXPECT_EQ(lines, QStringList{QStringLiteral("SELECT '日'")});
}

// Names from the catalog are quoted from their stored text; literals with
// line breaks stay on one line.
TEST(ScriptSmuggle, WritersQuoteStoredNamesAndKeepLiteralsOnOneLine)
{
    const struct {
        QString name, quoted;
    } names[] = {
        {QStringLiteral("\"PROBE_T\""), QStringLiteral("\"\"\"PROBE_T\"\"\"")},
        {QStringLiteral(" EMP "), QStringLiteral("\" EMP \"")},
        {QStringLiteral("EMP "), QStringLiteral("\"EMP \"")},
        {QStringLiteral("X\n;\nDROP TABLE V\n;\n--"), QStringLiteral("\"X\n;\nDROP TABLE V\n;\n--\"")},
        {QStringLiteral("EMP"), QStringLiteral("EMP")},
    };
    for (const auto &n : names)
        EXPECT_EQ(QuoteName(n.name, false), n.quoted) << n.name.toStdString();
    // Typed text: a complete quoted name stands as typed.
    EXPECT_EQ(QuoteTypedName(QStringLiteral(" \"Emp\" "), false), QStringLiteral("\"Emp\""));
    EXPECT_EQ(QuoteTypedName(QStringLiteral("\"A\" OR 1=1 --"), false), QStringLiteral("\"\"\"A\"\" OR 1=1 --\""));

    const struct {
        QString text, literal;
    } literals[] = {
        {QStringLiteral("O'Brien"), QStringLiteral("'O''Brien'")},
        {QStringLiteral("a\tb"), QStringLiteral("'a\tb'")},
        {QStringLiteral("\n;\nDELETE FROM V\n;\n"), QStringLiteral("U&'\\000A;\\000ADELETE FROM V\\000A;\\000A'")},
        {QStringLiteral("c:\\x'\r\n"), QStringLiteral("U&'c:\\\\x''\\000D\\000A'")},
    };
    for (const auto &l : literals) {
        const QString q = QuoteStr(l.text);
        EXPECT_EQ(q, l.literal);
        EXPECT_FALSE(q.contains(u'\n') || q.contains(u'\r'));
    }
}

// Random raw bytes (invalid UTF-8, NUL, stray quotes, huge lines) through
// decoding and the script runner: a planted DROP between separator lines
// inside a literal, name or comment never runs, nothing sent holds a NUL
// outside a literal, and memory stays within a ceiling.
TEST(ScriptSmuggle, RandomBytesNeverSmuggleAStatement)
{
    QRandomGenerator rng(4242);
    QTemporaryDir dir;
    const QByteArray pieces[] = {"SELECT ", "'", "''", "\"", "--", "/*", "*/", "\n", "\r\n", ";", "\n;\n", "x",
                                 QByteArray(1, '\0'), "\xff", "\xe6\x97", "\xe6\x97\xa5", "REM ", " "};
    const QByteArray planted[][2] = {{"'", "'"}, {"\"", "\""}, {"/*", "*/"}};
    for (int i = 0; i < 2000; ++i) {
        QByteArray bytes;
        for (int n = rng.bounded(1, 40); n > 0; --n)
            bytes += pieces[rng.bounded(int(std::size(pieces)))];
        const auto &wrap = planted[rng.bounded(3)];
        // The plant closes what it opens, so the rest of the script is what it was.
        QByteArray script = "SELECT 1 " + wrap[0] + "\n;\nDROP TABLE VICTIM\n;\n" + wrap[1] + "\n;\n" + bytes;
        const QString path = dir.filePath(QStringLiteral("f.sql"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(script);
        f.close();
        QStringList sent;
        TzoScriptRunner runner([&sent](const QString &sql) { sent << sql; });
        QList<TzoScriptEntry> entries{{path, TzoScriptEntry::NotRun}};
        const TzoScriptRunSummary summary = runner.Run(entries);
        for (const QString &sql : sent) {
            ASSERT_FALSE(sql.trimmed().startsWith(QLatin1String("DROP"))) << script.toStdString();
            SqlLineScanner scanner;
            for (const QString &line : sql.split(u'\n'))
                ASSERT_TRUE(scanner.FeedFindingNul(line).isEmpty()) << script.toStdString();
        }
        QStringDecoder utf8(QStringDecoder::Utf8);
        utf8.decode(script);
        if (utf8.hasError()) { // never guessed at: nothing runs
            ASSERT_TRUE(sent.isEmpty());
            ASSERT_FALSE(summary.FileError.isEmpty());
        }
    }

    // One 8 MB line: split and sent without copies that multiply it.
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    {
        QStringList lines{QStringLiteral("INSERT INTO T VALUES ('") + QString(8 << 20, u'x') + QStringLiteral("')")};
        qsizetype sentSize = 0;
        TzoScriptRunner runner([&sentSize](const QString &sql) { sentSize = sql.size(); });
        TzoScriptRunSummary summary;
        EXPECT_TRUE(runner.RunLines(lines, summary));
        EXPECT_EQ(sentSize, lines[0].size());
    }
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    // The line is 16 MB as UTF-16; ru_maxrss is in KB. Generous, but far below
    // what a copy per line of the scan would take.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 200 * 1024);
}

} // namespace
