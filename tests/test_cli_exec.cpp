// talvane-cli exec on the test server: the log, stop on error, exit status.
#include "sql/textfile.h"
#include "tests/clitool.h"
#include "tests/livedb.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

struct ExecRun {
    int exitCode = -1;
    QString out, err;
};

ExecRun Exec(const QStringList &args)
{
    const LiveDb live = LiveDbSettings();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TVT_EXEC_PASSWORD"), live.password);
    p.setProcessEnvironment(env);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(CliPath(), QStringList{"exec", "--db", live.database, "--user", live.user, "--password-env",
                                   "TVT_EXEC_PASSWORD"} +
                           args);
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

class CliExec : public CliScriptTest
{
protected:
    void SetUp() override
    {
        REQUIRE_LIVE_DB();
        CliScriptTest::SetUp();
    }
};

TEST_F(CliExec, RunsScriptsAndFailsWhenAStatementFails)
{
    const QString mixed = Script("mixed.sql", {"SELECT 1", "GO", "SELECT 2", "go", "SELECT 3"});
    ExecRun r = Exec({"--separator", "GO", mixed});
    EXPECT_EQ(r.exitCode, 1); // "go" is no separator: the second statement fails
    EXPECT_TRUE(r.out.contains("《エラー》")) << r.out.toStdString();

    const QString setup = Script("setup.sql", {"DROP SCHEMA IF EXISTS SQLWIN_CLI CASCADE", "  go ",
                                               "CREATE SCHEMA SQLWIN_CLI", "go", "CREATE TABLE SQLWIN_CLI.T (ID INT)"});
    r = Exec({"--separator=go", setup});
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("スクリプト実行 [ " + setup + " ]"));
    EXPECT_EQ(r.out.count("《正常終了》"), 3);
    EXPECT_TRUE(r.out.endsWith("スクリプトの実行を終了しました。\n"));

    const QString bad = Script("bad.sql", {"INSERT INTO SQLWIN_CLI.T VALUES (1)", ";", "INSERT INTO SQLWIN_CLI.NONE",
                                           "  VALUES (1)", ";", "INSERT INTO SQLWIN_CLI.T VALUES (2)"});
    const QString more = Script("more.sql", {"INSERT INTO SQLWIN_CLI.T VALUES (3)"});
    r = Exec({"--stop-on-error", bad, more});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out.count("《正常終了》"), 1);
    EXPECT_TRUE(r.out.contains("INSERT INTO SQLWIN_CLI.NONE\n  VALUES (1)\n"));
    EXPECT_TRUE(r.out.contains("中断しました。"));
    EXPECT_FALSE(r.out.contains(more));

    r = Exec({bad, more});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out.count("《正常終了》"), 3);
    EXPECT_TRUE(r.out.contains("( 1個のエラーが発生しました )"));

    r = Exec({more});
    EXPECT_EQ(r.exitCode, 0);
    r = Exec({dir.filePath("missing.sql")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("missing.sql"));
    EXPECT_EQ(Exec({}).exitCode, 2);
}

} // namespace
