// The sequence, alias, type and MQT definitions read from the test server's
// catalog: the sample sequences with their data types, a restart that a
// reload shows, the fixture aliases and an alias created and dropped end to
// end, the two sample types, the upper-case MQT with its data query, and the
// script writers that script output and talvane-cli ddl use.
#include "db/dbcontext.h"
#include "db/dberror.h"
#include "db/objectkind.h"
#include "definitions/aliasmodel.h"
#include "definitions/defregistry.h"
#include "definitions/mqtmodel.h"
#include "definitions/seqmodel.h"
#include "definitions/tabledata.h"
#include "definitions/typemodel.h"
#include "tests/aliasingconnection.h"
#include "tests/clitool.h"
#include "tests/livedb.h"

#include <QProcess>
#include <QTemporaryDir>

namespace {

// Builds an interactive script context for the connection and turns scriptMode off. Every writer,
// generator and query builder in these tests takes its context from here, so all output is
// compared under one setting.
TzoScriptContext Ctx(TzoDBContext &db)
{
    TzoScriptContext c = TzoScriptContext::Interactive(db);
    c.scriptMode = false;
    return c;
}

// Runs the registered script writer for a kind on one object. A kind with no writer yields a
// one-line placeholder rather than an empty list, so a missing writer can't pass a check that
// expects an empty script, such as the APPUSER type below.
QStringList Written(TzoDBContext &db, int kind, const QString &schema, const QString &name)
{
    const TzoScriptWriter *writer = FindScriptWriter(kind);
    if (!writer)
        return {QStringLiteral("<no writer>")};
    TzoScriptRequest r;
    r.id = {kind, schema, name};
    r.context = Ctx(db);
    return (*writer)(db, r);
}

} // namespace

TEST(SeqTypeMqtLive, SampleSequencesKeepTheirTypeAndNumbers)
{
    REQUIRE_LIVE_DB();
    auto db = OpenLive();
    // Numbers are compared as the text the model holds, so a BIGINT maximum like
    // 9223372036854775807 needs no integer conversion.
    struct Case {
        QString schema, name, type, start, next, max, cache;
        bool noMin, noMax;
    };
    const QList<Case> cases = {
        {"DB2INST1", "ORDER_SEQ", "INTEGER", "1000", "1200", "2147483647", "20", false, true},
        {"DB2INST1", "TICKET_SEQ", "BIGINT", "1", "1", "999", "", true, false},
        {"APPUSER", "APP_SEQ", "BIGINT", "1", "1", "9223372036854775807", "", true, true},
    };
    for (const Case &c : cases) {
        TzoSeqModel m;
        m.id = {ObjectKind::Sequence, c.schema, c.name};
        // A failed load stops the whole test, so no field check runs on a model that was never
        // filled.
        ASSERT_TRUE(m.Load(*db)) << c.name.toStdString();
        EXPECT_EQ(m.dataType, c.type) << c.name.toStdString();
        EXPECT_EQ(m.start, c.start);
        EXPECT_EQ(m.next, c.next) << c.name.toStdString();
        EXPECT_EQ(m.maxValue, c.max);
        EXPECT_EQ(m.cache, c.cache);
        EXPECT_EQ(m.noMin, c.noMin) << c.name.toStdString();
        EXPECT_EQ(m.noMax, c.noMax) << c.name.toStdString();
        // A BIGINT sequence beyond 2^31 can be changed: its checks follow its type.
        TzoSeqModel edited = m;
        // Clearing noMax makes Validate check the stored maximum against the type. For ORDER_SEQ
        // the INTEGER limit 2147483647 must pass; for APP_SEQ the BIGINT limit 9223372036854775807
        // must pass.
        edited.noMax = false;
        EXPECT_TRUE(TzoSeqGenerator::Validate(edited).ok()) << c.name.toStdString();
        // PREVVAL is DB2's: here it fails, and the panel says so.
        m.LoadCurrentValue(*db);
        EXPECT_EQ(m.currentValue, "(不明)");
    }
    // The data type is on the writer's second line. Because APP_SEQ has noMax set, the script also
    // holds a NOMAXVALUE line.
    const QStringList script = Written(*db, ObjectKind::Sequence, "APPUSER", "APP_SEQ");
    ASSERT_GE(script.size(), 3);
    EXPECT_EQ(script[1], "AS BIGINT");
    EXPECT_TRUE(script.contains("NOMAXVALUE"));
}

TEST(SeqTypeMqtLive, RestartShowsAfterReload)
{
    REQUIRE_LIVE_DB();
    auto db = OpenLive();
    // The lock is taken before the schema is dropped and recreated, so the whole test runs on
    // SEQWIN while holding it.
    LockSchemaForThisProcess(QStringLiteral("SEQWIN"));
    // Dropping first clears a schema left over from an earlier run that stopped before the final
    // drop.
    db->ExecSQL(QStringLiteral("DROP SCHEMA IF EXISTS SEQWIN CASCADE"));
    db->ExecSQL(QStringLiteral("CREATE SCHEMA SEQWIN"));
    db->ExecSQL(QStringLiteral("CREATE SEQUENCE SEQWIN.S1 AS BIGINT START WITH 10 INCREMENT BY 5"));
    TzoSeqModel loaded;
    loaded.id = {ObjectKind::Sequence, QStringLiteral("SEQWIN"), QStringLiteral("S1")};
    ASSERT_TRUE(loaded.Load(*db));
    // Before any value is drawn, next equals the START WITH value.
    EXPECT_EQ(loaded.next, "10");
    TzoSeqModel edited = loaded;
    edited.next = QStringLiteral("5000");
    // Only next differs between the two models, so the change script is a single ALTER with a
    // RESTART clause. The start value, created as 10, is not restated.
    const TzoStatementList list = TzoSeqGenerator().ChangeScript(loaded, edited, Ctx(*db));
    ASSERT_EQ(list.Statements(), QStringList({"ALTER SEQUENCE SEQWIN.S1\nRESTART WITH 5000"}));
    // The generated text is executed rather than a hand-written statement, so the reload checks
    // the generator's output.
    db->ExecSQL(list.Statements().first());
    TzoSeqModel again;
    again.id = loaded.id;
    ASSERT_TRUE(again.Load(*db));
    // The start as created stays; the number the sequence goes on with moved.
    EXPECT_EQ(again.start, "10");
    EXPECT_EQ(again.next, "5000");
    db->ExecSQL(QStringLiteral("DROP SCHEMA SEQWIN CASCADE"));
}

TEST(SeqTypeMqtLive, FixtureAliasesAndOneCreatedAndDropped)
{
    REQUIRE_LIVE_DB();
    // The wrapping connection is created by hand so the test keeps a raw pointer to it after
    // OpenLive takes ownership through unique_ptr. The final count is read through that pointer.
    auto *aliasing = new AliasingConnection(NewDefaultConnection());
    auto db = OpenLive(std::unique_ptr<DbConnection>(aliasing));
    {
        TzoAliasModel emp;
        emp.id = {ObjectKind::Alias, "DB2INST1", "EMP"};
        ASSERT_TRUE(emp.Load(*db));
        EXPECT_EQ(emp.targetSchema, "DB2INST1");
        EXPECT_EQ(emp.targetName, "EMPLOYEE");
        EXPECT_EQ(emp.targetKind, "TABLE");
        TzoAliasModel seq;
        seq.id = {ObjectKind::Alias, "DB2INST1", "ORDER_NO_ALIAS"};
        ASSERT_TRUE(seq.Load(*db));
        EXPECT_EQ(seq.targetKind, "SEQUENCE");
        // The writer keeps the target's kind, so a sequence target gives FOR SEQUENCE. The
        // terminator stands on its own line.
        EXPECT_EQ(Written(*db, ObjectKind::Alias, "DB2INST1", "ORDER_NO_ALIAS"),
                  QStringList({"CREATE OR REPLACE ALIAS DB2INST1.ORDER_NO_ALIAS", "FOR SEQUENCE DB2INST1.ORDER_SEQ", ";"}));
    }
    // Created as the window creates it, reloaded, replaced and dropped.
    TzoAliasModel m;
    m.id = {ObjectKind::Alias, "APPUSER", "STAFF_ALIAS"};
    m.targetSchema = "DB2INST1";
    m.targetName = "STAFF";
    m.targetKind = "TABLE";
    const TzoScriptContext c = Ctx(*db);
    // With identical before and after models, the generator emits the statements that create the
    // alias; each is run in order.
    for (const QString &s : TzoAliasGenerator().ChangeScript(m, m, c).Statements())
        db->ExecSQL(s);
    TzoAliasModel loaded;
    loaded.id = m.id;
    ASSERT_TRUE(loaded.Load(*db));
    EXPECT_EQ(loaded.targetName, "STAFF");
    TzoAliasModel edited = loaded;
    edited.targetName = "ORG";
    // Only the target changes, so the statements replace the alias. Reloading into the same model
    // must then show ORG.
    for (const QString &s : TzoAliasGenerator().ChangeScript(loaded, edited, c).Statements())
        db->ExecSQL(s);
    ASSERT_TRUE(loaded.Load(*db));
    EXPECT_EQ(loaded.targetName, "ORG");
    db->ExecSQL(TzoAliasGenerator::DropStatement(loaded, c));
    // Once the alias is dropped, Load finds nothing and returns false.
    EXPECT_FALSE(loaded.Load(*db));
    EXPECT_EQ(aliasing->answered.size(), 3);
}

TEST(SeqTypeMqtLive, SampleTypes)
{
    REQUIRE_LIVE_DB();
    auto db = OpenLive();
    // Each type script ends with a terminator line of its own. The distinct type keeps its
    // source's precision and scale and adds WITH COMPARISONS.
    EXPECT_EQ(Written(*db, ObjectKind::Type, "DB2INST1", "MONEY_AMOUNT"),
              QStringList({"CREATE DISTINCT TYPE DB2INST1.MONEY_AMOUNT", "AS DECIMAL(15, 2)", "WITH COMPARISONS", ";"}));
    EXPECT_EQ(Written(*db, ObjectKind::Type, "DB2INST1", "ADDRESS"),
              QStringList({"CREATE TYPE DB2INST1.ADDRESS", "AS (", "STREET VARCHAR(60),", "CITY VARCHAR(40),",
                           "ZIP CHARACTER(7)", ") MODE DB2SQL", ";"}));
    // The writer exists for types, so an empty list here means APPUSER has no MONEY_AMOUNT in the
    // catalog, rather than an error or the placeholder.
    EXPECT_TRUE(Written(*db, ObjectKind::Type, "APPUSER", "MONEY_AMOUNT").isEmpty());
}

TEST(SeqTypeMqtLive, UpperCaseMqtAndItsDataQuery)
{
    REQUIRE_LIVE_DB();
    auto db = OpenLive();
    TzoMqtModel m;
    m.id = {ObjectKind::MQT, "SUMMARY", "DEPT_SALARY"};
    ASSERT_TRUE(m.Load(*db));
    // The sample MQT is expected to be refresh deferred and enabled for optimization, and not
    // maintained by the user.
    EXPECT_TRUE(m.refreshDeferred);
    EXPECT_TRUE(m.optimization);
    EXPECT_FALSE(m.maintainedByUser);
    // Both checks on the stored query text ignore case.
    EXPECT_TRUE(m.query.trimmed().startsWith("SELECT", Qt::CaseInsensitive)) << m.query.toStdString();
    EXPECT_TRUE(m.query.contains("GROUP BY", Qt::CaseInsensitive));
    EXPECT_EQ(m.columns, QStringList({"WORKDEPT", "HEADCOUNT", "TOTAL_SALARY"}));
    const QStringList script = Written(*db, ObjectKind::MQT, "SUMMARY", "DEPT_SALARY");
    ASSERT_FALSE(script.isEmpty());
    // An MQT is scripted as CREATE TABLE, not as a view, and the script includes a REFRESH TABLE
    // line that fills it.
    EXPECT_EQ(script.first(), "CREATE TABLE SUMMARY.DEPT_SALARY");
    EXPECT_TRUE(script.contains("REFRESH TABLE SUMMARY.DEPT_SALARY"));

    // The data query, every name quoted, conditions joined by AND.
    TzoDataQueryInput in;
    in.quoteAll = true;
    in.schema = m.id.schema;
    in.table = m.id.name;
    in.displayColumns = m.columns;
    TzoWhereRow dept;
    dept.column = "WORKDEPT";
    // The LIKE value is passed through as written, quotes included, so it must already be an SQL
    // literal.
    dept.like = "'A%'";
    TzoWhereRow count;
    count.column = "HEADCOUNT";
    count.le = "1";
    in.rows = {dept, count};
    // recordCount is text and is validated only when the query is built, as the last check shows.
    in.recordCount = "10";
    const TzoDataQuery q = BuildDataQuery(in, Ctx(*db));
    ASSERT_TRUE(q.error.isEmpty());
    EXPECT_TRUE(q.sql.contains("FROM \"SUMMARY\".\"DEPT_SALARY\" WHERE \"WORKDEPT\" LIKE 'A%' AND \"HEADCOUNT\" >= 1"))
        << q.sql.toStdString();
    // The built SQL runs on the server. Every row must have a department starting with A, and at
    // least one row must come back, so an empty result can't pass.
    TzoSQLQuery &rows = db->OpenQuery(q.sql);
    int n = 0;
    for (; !rows.Eof(); rows.Next()) {
        EXPECT_TRUE(rows.AsString(0).startsWith('A'));
        ++n;
    }
    rows.Close();
    EXPECT_GT(n, 0);
    in.recordCount = "x";
    // A count that isn't a number makes BuildDataQuery return an error message instead of SQL.
    EXPECT_EQ(BuildDataQuery(in, Ctx(*db)).error, "表示件数には1以上の整数を入力して下さい。");
}

TEST(SeqTypeMqtLive, CliWritesTheFourKinds)
{
    REQUIRE_LIVE_DB();
    REQUIRE_CLI();
    const LiveDb live = LiveDbSettings();
    // XDG_CONFIG_HOME points at this empty temporary folder, so the tool starts with no saved
    // configuration of the user's.
    QTemporaryDir config;
    struct Case {
        const char *kind, *owner, *name, *start;
    };
    // Expected outputs use the bare object name without its schema and CRLF line ends. Only the
    // start of each output is compared.
    const Case cases[] = {
        {"SEQUENCE", "APPUSER", "APP_SEQ", "CREATE SEQUENCE APP_SEQ\r\nAS BIGINT\r\n"},
        {"ALIAS", "DB2INST1", "EMP", "CREATE OR REPLACE ALIAS EMP\r\nFOR EMPLOYEE\r\n"},
        {"TYPE", "DB2INST1", "MONEY_AMOUNT", "CREATE DISTINCT TYPE MONEY_AMOUNT\r\nAS DECIMAL(15, 2)\r\n"},
        {"MQT", "SUMMARY", "DEPT_SALARY", "CREATE TABLE DEPT_SALARY\r\nAS\r\n(\r\n"},
    };
    for (const Case &c : cases) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The password goes through an environment variable named by --password-env, so it never
        // appears on the command line.
        env.insert(QStringLiteral("TVT_CLI_PASSWORD"), live.password);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        p.setProcessEnvironment(env);
        // Standard input is the null device, so any read of input gets end of file instead of
        // waiting.
        p.setStandardInputFile(QProcess::nullDevice());
        p.start(CliPath(), {"ddl", "--db", live.database, "--user", live.user, "--password-env", "TVT_CLI_PASSWORD",
                            "--owner", c.owner, "--kind", c.kind, c.name});
        // Each kind gets two minutes, so a hang fails the test instead of blocking it.
        ASSERT_TRUE(p.waitForFinished(120000));
        const QByteArray out = p.readAllStandardOutput();
        // Standard error is printed only when the exit code check fails.
        EXPECT_EQ(p.exitCode(), 0) << c.kind << ": " << p.readAllStandardError().toStdString();
        EXPECT_TRUE(out.startsWith(c.start)) << c.kind << ": " << out.left(200).toStdString();
    }
}
