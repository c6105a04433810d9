// talvane-cli query and objects, run as a user would, on the test server.
#include "tests/clitool.h"
#include "tests/livedb.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace {

struct CliRun {
    int exitCode = -1;
    QByteArray out, err;
};

CliRun RunCli(const QStringList &args, const QProcessEnvironment &extra = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TVT_CLI_PASSWORD"), LiveDbSettings().password);
    for (const QString &k : extra.keys())
        env.insert(k, extra.value(k));
    p.setProcessEnvironment(env);
    p.setStandardInputFile(QProcess::nullDevice()); // no terminal: never a prompt
    p.start(CliPath(), args);
    p.waitForFinished(120000);
    return CliRun{p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

QStringList Connection()
{
    const LiveDb live = LiveDbSettings();
    return {QStringLiteral("--db"), live.database, QStringLiteral("--user"), live.user,
            QStringLiteral("--password-env"), QStringLiteral("TVT_CLI_PASSWORD")};
}

// The command name, then the options of the test server's connection.
QStringList Command(const char *name) { return QStringList{QString::fromLatin1(name)} + Connection(); }

// The value of one attribute of the ODBC connection string.
QString Attribute(const QString &connection, const QString &name)
{
    const QRegularExpression re(QStringLiteral("(?:^|;)\\s*%1\\s*=([^;]*)").arg(name),
                                QRegularExpression::CaseInsensitiveOption);
    return re.match(connection).captured(1).trimmed();
}

class Cli : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_LIVE_DB();
        REQUIRE_CLI();
    }
};

const char *const kMixed =
    "SELECT 1 AS ID, CAST('a\tb' || CHR(10) || 'c\\d' AS VARCHAR(20)) AS TXT, CAST(NULL AS INTEGER) AS NOTHING,"
    " CAST('12345678901234567890.1234567890' AS DECIMAL(31,10)) AS DEC,"
    " TIMESTAMP '2024-02-29 23:59:59.123456' AS TS, DATE '2024-01-02' AS D, TRUE AS B,"
    " CAST(0.1 AS DOUBLE PRECISION) AS F, CAST('\\x00ff' AS BYTEA) AS BIN, '日本語' AS JP"
    " UNION ALL SELECT 2, '', NULL, -0.5, NULL, NULL, FALSE, -1e20, NULL, NULL ORDER BY 1";

TEST_F(Cli, QueryPrintsAHeaderAndTheRowsAsCopyDoes)
{
    const CliRun run = RunCli(Command("query") << QString::fromUtf8(kMixed));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QList<QByteArray> lines = run.out.split('\n');
    ASSERT_EQ(lines.size(), 4) << run.out.toStdString(); // header, two rows, final newline
    EXPECT_EQ(lines[0].toLower(), QByteArray("id\ttxt\tnothing\tdec\tts\td\tb\tf\tbin\tjp"));

    // The rows are what the server's own COPY writes for the same query.
    const LiveDb live = LiveDbSettings();
    QProcess psql;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), live.password);
    psql.setProcessEnvironment(env);
    psql.start(QStringLiteral("psql"),
               {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-h"), Attribute(live.database, QStringLiteral("Server")),
                QStringLiteral("-p"), Attribute(live.database, QStringLiteral("Port")), QStringLiteral("-U"), live.user,
                QStringLiteral("-d"), Attribute(live.database, QStringLiteral("Database")), QStringLiteral("-c"),
                QStringLiteral("COPY (%1) TO STDOUT").arg(QString::fromUtf8(kMixed))});
    ASSERT_TRUE(psql.waitForFinished(60000));
    if (psql.exitCode() != 0)
        GTEST_SKIP() << "psql cannot reach the server: " << psql.readAllStandardError().toStdString();
    const QByteArray copy = psql.readAllStandardOutput();
    EXPECT_EQ(run.out.mid(lines[0].size() + 1), copy);
}

TEST_F(Cli, QueryErrorsGoToStandardErrorWithTheSqlState)
{
    const CliRun run = RunCli(Command("query") << QStringLiteral("SELECT * FROM TVT_NO_SUCH_TABLE"));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    EXPECT_TRUE(run.err.contains("SQLSTATE 42P01")) << run.err.toStdString();
}

TEST_F(Cli, WithoutPasswordAndTerminalTheLogonFails)
{
    const LiveDb live = LiveDbSettings();
    const CliRun run = RunCli({QStringLiteral("query"), QStringLiteral("--db"), live.database, QStringLiteral("--user"),
                            live.user, QStringLiteral("SELECT 1")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.contains("SQLSTATE")) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(live.password.toUtf8()));
}

TEST_F(Cli, UsageErrors)
{
    EXPECT_EQ(RunCli({QStringLiteral("query"), QStringLiteral("SELECT 1")}).exitCode, 2); // no --db
    EXPECT_EQ(RunCli(Command("query")).exitCode, 2);
    EXPECT_EQ(RunCli(Command("query") << QStringLiteral("--password") << QStringLiteral("x")
                                  << QStringLiteral("SELECT 1"))
                  .exitCode,
              2);
    const CliRun help = RunCli({QStringLiteral("query"), QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("--password-env"));
}

TEST_F(Cli, ObjectsPrintsOneNamePerLine)
{
    auto admin = ConnectLive();
    if (!HaveCatalog(*admin))
        GTEST_SKIP() << "the test server has no SYSCAT views";
    admin->Execute(QStringLiteral("DROP SCHEMA IF EXISTS \"TVT_CLIOBJ\" CASCADE"));
    admin->Execute(QStringLiteral("CREATE SCHEMA \"TVT_CLIOBJ\""));
    admin->Execute(QStringLiteral("CREATE TABLE \"TVT_CLIOBJ\".\"B_TAB\" (\"ID\" INTEGER)"));
    admin->Execute(QStringLiteral("CREATE TABLE \"TVT_CLIOBJ\".\"A_TAB\" (\"ID\" INTEGER)"));
    admin->Execute(QStringLiteral("CREATE VIEW \"TVT_CLIOBJ\".\"C_VIEW\" AS SELECT 1 AS \"X\""));
    CliRun run = RunCli(Command("objects") << QStringLiteral("--owner") << QStringLiteral("TVT_CLIOBJ")
                                  << QStringLiteral("--kind") << QStringLiteral("TABLE"));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QByteArray("A_TAB\nB_TAB\n"));
    run = RunCli(Command("objects") << QStringLiteral("--owner=TVT_CLIOBJ"));
    EXPECT_EQ(run.out, QByteArray("A_TAB\nB_TAB\nC_VIEW\n"));
    admin->Execute(QStringLiteral("DROP SCHEMA \"TVT_CLIOBJ\" CASCADE"));
}

} // namespace
