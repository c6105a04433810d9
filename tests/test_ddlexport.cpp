// talvane-cli ddl: the objects it picks and the text it prints, in process
// with a stand-in writer on the test server, and the command run as a user would.
#include "app/core/options.h"
#include "db/dbcontext.h"
#include "db/objectkind.h"
#include "objects/ddlexport.h"
#include "tests/clitool.h"
#include "tests/livedb.h"
#include "tests/scopedwriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
using namespace ObjectKind;

// Fake is registered below as the script writer for tables, views and indexes. It returns two
// lines: "CREATE <kind> <qualified name>" and the context's separator, so the text ScriptText
// builds for each object can be predicted exactly. The expectations below show Qualified quoting
// the mixed-case name ("MixedCase") and leaving the upper-case EMPLOYEE bare.
QStringList Fake(TzoDBContext &, const TzoScriptRequest &r)
{
    return {QStringLiteral("CREATE %1 %2").arg(NameOfKind(r.id.kind), r.context.Qualified(r.id.schema, r.id.name)),
            r.context.separator};
}

TEST(DdlExportLive, PicksNamedObjectsExactlyAndPrintsTheirScripts)
{
    REQUIRE_LIVE_DB();
    // These hold Fake as the writer for Table, View and Index while they are in scope, which is
    // the whole test, so every object found here has a writer and ScriptText should report no
    // failures.
    const ScopedScriptWriter table(Table, Fake), view(View, Fake), index(Index, Fake);
    auto db = OpenLive();
    QStringList notFound;
    // Names are matched exactly, not folded to upper case: "MixedCase" finds the mixed-case table,
    // and a name with no object ("NOPE") lands in notFound instead of items. With an empty kind,
    // tables and views are both returned.
    const QVector<TzoScriptItem> items = FindScriptObjects(
        *db, QStringLiteral("DB2INST1"), QString(),
        {QStringLiteral("EMPLOYEE"), QStringLiteral("MixedCase"), QStringLiteral("V_EMP_DEPT"), QStringLiteral("NOPE")},
        notFound);
    EXPECT_EQ(notFound, QStringList{QStringLiteral("NOPE")});
    QStringList names;
    for (const TzoScriptItem &item : items)
        names << NameOfKind(item.kind) + ' ' + item.schema + '.' + item.name;
    EXPECT_TRUE(names.contains(QStringLiteral("TABLE DB2INST1.EMPLOYEE"))) << names.join(',').toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("TABLE DB2INST1.MixedCase")));
    EXPECT_TRUE(names.contains(QStringLiteral("VIEW DB2INST1.V_EMP_DEPT")));
    // This guards the exact match: an upper-cased lookup would give MIXEDCASE, which must not
    // appear.
    EXPECT_FALSE(names.contains(QStringLiteral("TABLE DB2INST1.MIXEDCASE")));

    TScriptOption options = DefaultScriptOption();
    options.Schema = 0;
    QStringList failures;
    // Each item's lines are joined with CRLF, so Fake's statement line and its ";" separator line
    // come out as "CREATE ...\r\n;\r\n".
    const QByteArray text = ScriptText(*db, items, options, false, failures);
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    EXPECT_TRUE(text.contains("CREATE TABLE DB2INST1.EMPLOYEE\r\n;\r\n"));
    EXPECT_TRUE(text.contains("CREATE TABLE DB2INST1.\"MixedCase\"\r\n;\r\n"));

    // A kind given: all of the owner's objects of that kind.
    notFound.clear();
    // With a kind and no names, every object of that kind under the owner is returned, so each
    // item must be a View.
    const QVector<TzoScriptItem> views = FindScriptObjects(*db, QStringLiteral("DB2INST1"), QStringLiteral("VIEW"), {}, notFound);
    ASSERT_FALSE(views.isEmpty());
    for (const TzoScriptItem &item : views)
        EXPECT_EQ(item.kind, View);
}

// Holds the exit code and both captured streams of one CLI run; exitCode starts at -1.
struct CliRun {
    int exitCode = -1;
    QByteArray out, err;
};

// Runs talvane-cli ddl with a settings store of its own (configHome), so
// that the stored script output options are the defaults.
CliRun RunCli(const QStringList &args, const QString &configHome = QString())
{
    // The password is passed through the TVT_CLI_PASSWORD variable, named with --password-env,
    // instead of on the command line.
    const LiveDb live = LiveDbSettings();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TVT_CLI_PASSWORD"), live.password);
    // XDG_CONFIG_HOME is replaced only when a config home is given; otherwise the child inherits
    // the caller's environment unchanged.
    if (!configHome.isEmpty())
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    p.setProcessEnvironment(env);
    // Standard input is the null device, so any read of input sees end of file at once instead of
    // waiting.
    p.setStandardInputFile(QProcess::nullDevice());
    // The connection arguments always come first and the test's own arguments are appended, so
    // object names end up as the trailing positionals.
    p.start(CliPath(),
            QStringList{QStringLiteral("ddl"), QStringLiteral("--db"), live.database, QStringLiteral("--user"), live.user,
                        QStringLiteral("--password-env"), QStringLiteral("TVT_CLI_PASSWORD")} +
                args);
    // The wait is capped at 120000 ms (two minutes). Its result is not checked, and the exit code
    // and output are read either way.
    p.waitForFinished(120000);
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

TEST(DdlCli, NamesWhatItCannotWriteAndRefusesBadArguments)
{
    REQUIRE_LIVE_DB();
    REQUIRE_CLI();
    // An unknown --kind value must be refused with exit code 2 and "unknown kind" on stderr.
    const CliRun bad = RunCli({QStringLiteral("--kind"), QStringLiteral("WIDGET")});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.err.contains("unknown kind")) << bad.err.toStdString();

    // A name with no object gives exit code 1, and stderr names the object as owner.name.
    const CliRun missing = RunCli({QStringLiteral("--owner"), QStringLiteral("DB2INST1"), QStringLiteral("NO_SUCH_THING")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains("no object DB2INST1.NO_SUCH_THING")) << missing.err.toStdString();

    // A kind without a script writer is named, never silently empty.
    const CliRun type = RunCli({QStringLiteral("--owner"), QStringLiteral("DB2INST1"), QStringLiteral("--kind"),
                                QStringLiteral("SEQUENCE"), QStringLiteral("ORDER_SEQ")});
    // A SEQUENCE run may succeed if a writer exists. Only a failed run is checked, and its message
    // must name the object as "schema.name (KIND)".
    if (type.exitCode != 0) {
        EXPECT_TRUE(type.err.contains("DB2INST1.ORDER_SEQ (SEQUENCE)")) << type.err.toStdString();
    }
}

TEST(DdlCli, PrintsAndWritesScriptsWithTheRealWriters)
{
    REQUIRE_LIVE_DB();
    REQUIRE_CLI();
    // The test needs the real writers for both tables and indexes; without either, it is skipped
    // rather than failed.
    if (!FindScriptWriter(Table) || !FindScriptWriter(Index))
        GTEST_SKIP() << "no table or index script writer";
    // config is an empty settings store, so the stored script output options are the defaults. out
    // receives the written files. Both directories are removed when the QTemporaryDir objects go
    // out of scope.
    QTemporaryDir config, out;
    const CliRun printed =
        RunCli({QStringLiteral("--owner"), QStringLiteral("DB2INST1"), QStringLiteral("--grants"), QStringLiteral("EMPLOYEE")},
               config.path());
    ASSERT_EQ(printed.exitCode, 0) << printed.err.toStdString();
    // With default options, the real table writer prints the table name without its schema.
    // --grants appends GRANT statements, each followed by a ";" line and CRLF.
    EXPECT_TRUE(printed.out.startsWith("CREATE TABLE EMPLOYEE")) << printed.out.left(200).toStdString();
    EXPECT_TRUE(printed.out.contains("\r\nGRANT SELECT ON EMPLOYEE TO USER APPUSER\r\n;\r\n"));

    // The files of the run, laid out as script output lays them out.
    const CliRun written = RunCli({QStringLiteral("--owner"), QStringLiteral("DB2INST1"), QStringLiteral("--kind"),
                                   QStringLiteral("INDEX"), QStringLiteral("--out"), out.path(), QStringLiteral("XEMP_DEPT")},
                                  config.path());
    ASSERT_EQ(written.exitCode, 0) << written.err.toStdString();
    // With --out, each object goes to a file named after it with .SQL, directly in the out
    // directory. Standard output then holds the absolute path of the file written.
    QFile index(out.path() + QStringLiteral("/XEMP_DEPT.SQL"));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    EXPECT_TRUE(index.readAll().startsWith("CREATE INDEX XEMP_DEPT"));
    EXPECT_EQ(QString::fromUtf8(written.out).trimmed(), QFileInfo(index).absoluteFilePath());
}

TEST(DdlCli, ViewsAndTriggersThroughTheirWriters)
{
    REQUIRE_LIVE_DB();
    REQUIRE_CLI();
    QTemporaryDir config;
    const CliRun view = RunCli({QStringLiteral("--owner"), QStringLiteral("DB2INST1"), QStringLiteral("--kind"),
                                QStringLiteral("VIEW"), QStringLiteral("V_EMP_DEPT")},
                               config.path());
    ASSERT_EQ(view.exitCode, 0) << view.err.toStdString();
    // The view script starts schema-qualified, while the table comment that follows names the view
    // without its schema.
    EXPECT_TRUE(view.out.startsWith("CREATE VIEW DB2INST1.V_EMP_DEPT")) << view.out.left(200).toStdString();
    EXPECT_TRUE(view.out.contains("\r\nCOMMENT ON TABLE V_EMP_DEPT IS 'Employees with their department'\r\n;\r\n"))
        << view.out.toStdString();
    const CliRun trigger = RunCli({QStringLiteral("--owner"), QStringLiteral("DB2INST1"), QStringLiteral("--kind"),
                                   QStringLiteral("TRIGGER"), QStringLiteral("TRG_EMP_AUDIT")},
                                  config.path());
    ASSERT_EQ(trigger.exitCode, 0) << trigger.err.toStdString();
    // The trigger text is split into CRLF lines at AFTER, ON, REFERENCING and NEW.
    EXPECT_TRUE(trigger.out.startsWith("CREATE OR REPLACE TRIGGER TRG_EMP_AUDIT\r\nAFTER UPDATE OF SALARY\r\n"
                                       "ON EMPLOYEE\r\nREFERENCING OLD AS O\r\nNEW AS N\r\n"))
        << trigger.out.toStdString();
    EXPECT_TRUE(trigger.out.contains("\r\nCOMMENT ON TRIGGER TRG_EMP_AUDIT IS 'Logs salary changes'\r\n;\r\n"))
        << trigger.out.toStdString();
}

// A table's rows apart from its script: a DATA folder per schema, or one
// _DATA.SQL for the run, emptied once and appended to after.
TEST(ScriptOutputLive, RowsGoWhereInsertModeSays)
{
    REQUIRE_LIVE_DB();
    if (!FindScriptWriter(Table))
        GTEST_SKIP() << "no table script writer";
    auto db = OpenLive();
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        QTemporaryDir dir;
        TScriptOption o = DefaultScriptOption();
        o.Insert = true;
        o.InsertMode = mode;
        o.SameName = true;
        TzoScriptOutputRun run(*db, o, dir.path(), QString(), false);
        const TzoScriptOutputResult result =
            run.Run({{Table, QStringLiteral("DB2INST1"), QStringLiteral("DEPARTMENT")},
                     {Table, QStringLiteral("DB2INST1"), QStringLiteral("ORG")}});
        EXPECT_TRUE(result.failures.isEmpty()) << result.failures.join('\n').toStdString();
        QFile script(dir.path() + QStringLiteral("/DEPARTMENT.SQL"));
        ASSERT_TRUE(script.open(QIODevice::ReadOnly));
        // With Insert on, the table's own script must carry no INSERT INTO; the rows go only to
        // the data file.
        EXPECT_FALSE(script.readAll().contains("INSERT INTO"));
        const QString rows = mode == 1 ? dir.path() + QStringLiteral("/DB2INST1/DATA/DEPARTMENT.SQL")
                                       : dir.path() + QStringLiteral("/DB2INST1/_DATA.SQL");
        QFile data(rows);
        ASSERT_TRUE(data.open(QIODevice::ReadOnly)) << rows.toStdString();
        const QByteArray text = data.readAll();
        EXPECT_TRUE(text.contains("INSERT INTO DEPARTMENT")) << text.left(300).toStdString();
        // ORG's rows show up in the checked file only in mode 2, where both tables share
        // _DATA.SQL. In mode 1 the checked file is DEPARTMENT's alone.
        EXPECT_EQ(text.contains("INSERT INTO ORG"), mode == 2);
    }
}
} // namespace
