// Planted separators through a real round trip: objects whose name, comment
// or row value holds separator lines and a DROP or DELETE are written by ddl
// (and the INSERT option of script output), dropped, and run back with exec.
// The victim stays whole and the objects come back exactly.
#include "app/core/options.h"
#include "db/dbcontext.h"
#include "db/objectkind.h"
#include "definitions/defregistry.h"
#include "objects/ddlexport.h"
#include "sql/scriptrun.h"
#include "sql/textfile.h"
#include "tests/clitool.h"
#include "tests/livedb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kSchema = QStringLiteral("TVT_SMUGGLE");
// Each of these three values holds separator lines around a DROP or DELETE of VICTIM. If a
// splitter ever treated them as boundaries, VICTIM or its rows would be lost.
const QString kName = QStringLiteral("X\n;\nDROP TABLE TVT_SMUGGLE.VICTIM\n;\n--");
const QString kComment = QStringLiteral("\n;\nDELETE FROM TVT_SMUGGLE.VICTIM\n;\n");
const QString kValue = QStringLiteral("v\n;\nDELETE FROM TVT_SMUGGLE.VICTIM\n;\n'x");

// Returns the first column of the first row as an int, or -1 when there is no row.
int Count(TzoDBContext &db, const QString &sql)
{
    auto cursor = db.Connection().Driver().Open(sql);
    return cursor->Next() ? cursor->Value(0).toInt() : -1;
}

// Returns an empty string when there is no row.
QString Text(TzoDBContext &db, const QString &sql)
{
    auto cursor = db.Connection().Driver().Open(sql);
    return cursor->Next() ? cursor->Value(0).toString() : QString();
}

// VICTIM gets two rows. The other three tables carry kName as a table name, kComment as a table
// comment and kValue as a row value.
void Plant(TzoDBContext &db)
{
    DbConnection &c = db.Connection().Driver();
    ResetSchema(c, kSchema);
    c.Execute(QStringLiteral("CREATE TABLE TVT_SMUGGLE.VICTIM (ID INTEGER)"));
    c.Execute(QStringLiteral("INSERT INTO TVT_SMUGGLE.VICTIM VALUES (1), (2)"));
    // Doubling each '"' keeps kName whole inside the delimited identifier.
    c.Execute(QStringLiteral("CREATE TABLE TVT_SMUGGLE.\"%1\" (ID INTEGER)").arg(QString(kName).replace('"', "\"\"")));
    c.Execute(QStringLiteral("CREATE TABLE TVT_SMUGGLE.NOTED (ID INTEGER)"));
    // COMMENT takes no parameter marker: the text as an escape literal.
    c.Execute(QStringLiteral("COMMENT ON TABLE TVT_SMUGGLE.NOTED IS E'\\n;\\nDELETE FROM TVT_SMUGGLE.VICTIM\\n;\\n'"));
    c.Execute(QStringLiteral("CREATE TABLE TVT_SMUGGLE.VALS (V VARCHAR(100))"));
    // The value goes through a parameter marker, so it is stored exactly as kValue.
    c.Execute(QStringLiteral("INSERT INTO TVT_SMUGGLE.VALS VALUES (?)"), {kValue});
}

// VICTIM is left in place, so the run back can show it survived.
void DropPlanted(TzoDBContext &db)
{
    DbConnection &c = db.Connection().Driver();
    c.Execute(QStringLiteral("DROP TABLE TVT_SMUGGLE.\"%1\"").arg(QString(kName).replace('"', "\"\"")));
    c.Execute(QStringLiteral("DROP TABLE TVT_SMUGGLE.NOTED"));
    c.Execute(QStringLiteral("DROP TABLE TVT_SMUGGLE.VALS"));
}

// The test server speaks PostgreSQL: the DB2 storage lines of the table
// scripts (each a line of its own) are left out, nothing else is touched.
QByteArray ForTestServer(const QByteArray &script)
{
    QByteArrayList kept;
    for (const QByteArray &line : script.split('\n')) {
        const QByteArray t = line.trimmed();
        // This drops, for example, "IN USERSPACE1", while a trimmed line such as "IN A B" has a
        // second space and is kept.
        if (t == "COMPRESS NO" || t == "COMPRESS YES" || (t.startsWith("IN ") && t.indexOf(' ', 3) < 0))
            continue;
        kept << line;
    }
    return kept.join('\n');
}

void ExpectRecreated(TzoDBContext &db)
{
    EXPECT_EQ(Count(db, QStringLiteral("SELECT COUNT(*) FROM TVT_SMUGGLE.VICTIM")), 2);
    // The name is rebuilt with CHR(10) so that it is compared with real line breaks, and exactly
    // one such table must exist.
    EXPECT_EQ(Count(db, QStringLiteral("SELECT COUNT(*) FROM SYSCAT.TABLES WHERE TABSCHEMA = 'TVT_SMUGGLE' AND TABNAME = ")
                            + QStringLiteral("'X' || CHR(10) || ';' || CHR(10) || 'DROP TABLE TVT_SMUGGLE.VICTIM' || CHR(10)")
                            + QStringLiteral(" || ';' || CHR(10) || '--'")),
              1);
    EXPECT_EQ(Text(db, QStringLiteral("SELECT REMARKS FROM SYSCAT.TABLES WHERE TABSCHEMA = 'TVT_SMUGGLE' AND TABNAME = 'NOTED'")),
              kComment);
}

TEST(ScriptSmuggleLive, DdlThenExecRecreatesPlantedObjectsAndLeavesTheVictim)
{
    REQUIRE_LIVE_DB();
    REQUIRE_CLI();
    const QString cli = CliPath();
    if (!FindScriptWriter(ObjectKind::Table))
        GTEST_SKIP() << "no table script writer";
    auto db = OpenLive();
    Plant(*db);

    const LiveDb live = LiveDbSettings();
    // config becomes XDG_CONFIG_HOME of the child processes, so they read the ZEPH.conf written
    // there.
    QTemporaryDir dir, config;
    {
        // Stored script output options: always the schema prefix.
        QDir().mkpath(config.filePath(QStringLiteral("Halvex")));
        QFile conf(config.filePath(QStringLiteral("Halvex/ZEPH.conf")));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write("[TEXTOUT]\nSchema=0\n");
    }
    // The first argument is the subcommand, followed by the connection options and then the rest.
    // The password travels by environment variable name, stdin is the null device, and the exit
    // code is returned after at most 120 seconds.
    const auto run = [&](const QStringList &args, QByteArray *out) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TVT_CLI_PASSWORD"), live.password);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        p.setProcessEnvironment(env);
        p.setStandardInputFile(QProcess::nullDevice());
        p.start(cli, QStringList{args.first(), QStringLiteral("--db"), live.database, QStringLiteral("--user"), live.user,
                                 QStringLiteral("--password-env"), QStringLiteral("TVT_CLI_PASSWORD")}
                         + args.mid(1));
        p.waitForFinished(120000);
        if (out)
            *out = p.readAllStandardOutput();
        return p.exitCode();
    };
    QByteArray script;
    ASSERT_EQ(run({QStringLiteral("ddl"), QStringLiteral("--owner"), kSchema, QStringLiteral("--kind"), QStringLiteral("TABLE")},
                  &script),
              0);
    const QString path = dir.filePath(QStringLiteral("d.sql"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // This confirms the planted table made it into the script before anything is dropped.
    ASSERT_TRUE(script.contains("CREATE TABLE TVT_SMUGGLE.\"X")) << script.toStdString();
    file.write(ForTestServer(script));
    file.close();
    // Only the planted objects are dropped before exec, so a planted DROP that ran would show in
    // VICTIM's count.
    DropPlanted(*db);
    QByteArray log;
    // The exit code of exec is not checked. The log goes into the trace, and ExpectRecreated
    // decides the outcome.
    run({QStringLiteral("exec"), path}, &log);
    SCOPED_TRACE(log.toStdString());
    ExpectRecreated(*db);
}

// The INSERT option of script output writes the planted row value so that it
// comes back exactly and runs nothing of its own.
TEST(ScriptSmuggleLive, RowValuesWithSeparatorLinesComeBackExactly)
{
    REQUIRE_LIVE_DB();
    if (!FindScriptWriter(ObjectKind::Table))
        GTEST_SKIP() << "no table script writer";
    auto db = OpenLive();
    Plant(*db);
    TScriptOption options = DefaultScriptOption();
    options.Insert = true;
    options.InsertMode = 0;
    options.Schema = 0;
    QStringList notFound, failures;
    const QVector<TzoScriptItem> items = FindScriptObjects(*db, kSchema, QStringLiteral("TABLE"), {}, notFound);
    const QByteArray text = ScriptText(*db, items, options, false, failures);
    ASSERT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    DropPlanted(*db);
    // VICTIM is dropped as well, so the script must recreate it along with its two rows. A planted
    // DELETE that ran would leave fewer.
    db->Connection().Driver().Execute(QStringLiteral("DROP TABLE TVT_SMUGGLE.VICTIM"));

    // Each split statement runs in-process through ExecSQL, with no child process involved.
    TzoScriptRunner runner([&db](const QString &sql) { db->ExecSQL(sql); });
    QStringList log;
    runner.Log = [&log](const QString &line, bool) { log << line; };
    TzoScriptRunSummary summary;
    EXPECT_TRUE(runner.RunLines(SplitTextLines(QString::fromUtf8(ForTestServer(text))), summary))
        << log.join('\n').toStdString();
    ExpectRecreated(*db);
    EXPECT_EQ(Text(*db, QStringLiteral("SELECT V FROM TVT_SMUGGLE.VALS")), kValue);
}

} // namespace
