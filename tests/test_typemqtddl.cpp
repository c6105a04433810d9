// Type and MQT DDL on the scripted connection: the type scripts, template
// and renames, the kind fallback by schema, the DROP and CREATE as one unit
// of work; the MQT query extraction, what re-creates, the re-creation group
// with population, indexes, grants and the user's rows, and the data query.
#include "db/dbcontext.h"
#include "db/objectkind.h"
#include "definitions/mqtmodel.h"
#include "definitions/tabledata.h"
#include "definitions/tablerecreate.h"
#include "definitions/typemodel.h"
#include "tests/fakeconnection.h"

#include <gtest/gtest.h>
#include <functional>

namespace {

// The context takes ownership of the connection through the moved unique_ptr, while fake keeps a
// raw pointer for setting answers and reading calls; that pointer is valid only as long as db
// lives. The connection is connected before it is handed over.
struct Fixture {
    FakeConnection *fake;
    std::unique_ptr<TzoDBContext> db;
    Fixture()
    {
        auto f = std::make_unique<FakeConnection>();
        fake = f.get();
        f->Connect({}, {}, {});
        db = std::make_unique<TzoDBContext>(std::move(f));
        db->ServerVersion = 970000;
    }
};

// The script context shared by every generator call here; its server version matches the one set
// on the fixture's context.
TzoScriptContext Ctx()
{
    TzoScriptContext c;
    c.serverVersion = 970000;
    c.loginUser = QStringLiteral("DB2INST1");
    return c;
}

// Column names of the fake answer to the attributes query; each row given to TypeScript lists its
// values in this order.
const QStringList TypeColumns = {"ATTR_NAME", "ATTR_TYPENAME", "LENGTH", "SCALE", "METATYPE", "CODEPAGE", "SCHEMA"};

// The rows become the answer to any query containing the attributes text. A failed load returns a
// single marker line, so a failing comparison prints that marker in place of a script.
QStringList TypeScript(const QList<QVariantList> &rows, Fixture &f)
{
    f.fake->Answer(QStringLiteral("FROM SYSCAT.ATTRIBUTES A"), TypeColumns, rows);
    TzoTypeModel m;
    m.id = {ObjectKind::Type, QStringLiteral("APP"), QStringLiteral("T1")};
    if (!m.Load(*f.db))
        return {QStringLiteral("<no row>")};
    return TzoTypeGenerator().CreateScript(m, Ctx());
}

// An existing MQT with deferred refresh and a two-line query. FitStorage runs last so the storage
// settings fit the server version before the tests copy the model as both loaded and edited.
TzoMqtModel Mqt()
{
    TzoMqtModel m;
    m.id = {ObjectKind::MQT, QStringLiteral("APP"), QStringLiteral("MQ1")};
    m.isNew = false;
    m.refreshDeferred = true;
    m.query = QStringLiteral("SELECT A, COUNT(*) AS N\nFROM T GROUP BY A");
    m.FitStorage(970000);
    return m;
}

} // namespace

TEST(TypeDDL, TheScriptsOfTheThreeKindsOfRows)
{
    {
        Fixture f;
        // A row of metatype "T" gives a distinct type; with code page 0 the VARCHAR(20) source is
        // written FOR BIT DATA.
        EXPECT_EQ(TypeScript({{"", "VARCHAR", 20, 0, "T", 0, ""}}, f),
                  QStringList({"CREATE DISTINCT TYPE APP.T1", "AS VARCHAR(20) FOR BIT DATA", "WITH COMPARISONS", ";"}));
    }
    {
        Fixture f;
        // Rows of metatype "R" become attributes: DECIMAL carries length and scale as "(10, 2)",
        // INTEGER carries none, and only the last attribute has no trailing comma.
        EXPECT_EQ(TypeScript({{"A", "INTEGER", 4, 0, "R", 0, "SYSIBM"}, {"B", "DECIMAL", 10, 2, "R", 0, "SYSIBM"}}, f),
                  QStringList({"CREATE TYPE APP.T1", "AS (", "A INTEGER,", "B DECIMAL(10, 2)", ") MODE DB2SQL", ";"}));
    }
    {
        Fixture f;
        // An attribute type from a schema other than SYSIBM is qualified by that schema, and the
        // lower-case type name is quoted while the upper-case schema stays bare.
        EXPECT_EQ(TypeScript({{"HOME", "addr", 0, 0, "R", 0, "S"}}, f),
                  QStringList({"CREATE TYPE APP.T1", "AS (", "HOME S.\"addr\"", ") MODE DB2SQL", ";"}));
    }
}

TEST(TypeDDL, KindFallbackAsksBySchemaAndName)
{
    Fixture f;
    // A row of another metatype gives no body: the kind comes from DATATYPES.
    f.fake->Answer(QStringLiteral("FROM SYSCAT.ATTRIBUTES A"), TypeColumns, {{"", "X", 0, 0, "A", 0, ""}});
    f.fake->Answer(QStringLiteral("SELECT METATYPE FROM SYSCAT.DATATYPES"), {"METATYPE"}, {{"R"}});
    TzoTypeModel m;
    // The schema carries a trailing blank. The query sends the trimmed "APP" and trims TYPESCHEMA
    // on its side, so padded catalog values still match.
    m.id = {ObjectKind::Type, QStringLiteral("APP "), QStringLiteral("T1")};
    ASSERT_TRUE(m.Load(*f.db));
    EXPECT_EQ(m.metatype, "R");
    // The DATATYPES query comes after the attributes query, so it is the last call.
    const FakeConnection::Call &last = f.fake->calls.last();
    EXPECT_TRUE(last.sql.contains("WHERE TRIM(TYPESCHEMA) = ? AND TYPENAME = ?")) << last.sql.toStdString();
    EXPECT_EQ(last.params, QVariantList({"APP", "T1"}));
}

TEST(TypeDDL, TemplateThenRename)
{
    const TzoScriptContext c = Ctx();
    // The template holds both kinds of type: nine lines, a comment at 0, the distinct form at 1
    // and the structured form at 5.
    QStringList t = TzoTypeGenerator::Template(QStringLiteral("APP"), QStringLiteral("T1"), c);
    ASSERT_EQ(t.size(), 9);
    EXPECT_EQ(t[1], "CREATE DISTINCT TYPE APP.T1");
    EXPECT_EQ(t[5], "CREATE TYPE APP.T1");
    // Each rename rewrites the name in both forms and leaves the comment line unchanged.
    t = TzoTypeGenerator::RenameSchema(t, QStringLiteral("APP"), QStringLiteral("SALES"), c);
    EXPECT_EQ(t[1], "CREATE DISTINCT TYPE SALES.T1");
    EXPECT_EQ(t[5], "CREATE TYPE SALES.T1");
    t = TzoTypeGenerator::RenameName(t, QStringLiteral("T1"), QStringLiteral("MONEY"), c);
    EXPECT_EQ(t[1], "CREATE DISTINCT TYPE SALES.MONEY");
    EXPECT_EQ(t[5], "CREATE TYPE SALES.MONEY");
    EXPECT_EQ(t[0], "-- 特殊型の場合");
    // The search ignores letter case: a line typed in lower case is renamed too.
    EXPECT_EQ(TzoTypeGenerator::RenameName({"create type sales.money as (a integer) mode db2sql"}, "MONEY", "CASH", c),
              QStringList({"create type sales.CASH as (a integer) mode db2sql"}));
}

TEST(TypeDDL, DropAndCreateFailTogether)
{
    const TzoScriptContext c = Ctx();
    const TzoObjectId id{ObjectKind::Type, QStringLiteral("APP"), QStringLiteral("T1")};
    const QStringList source = {"CREATE DISTINCT TYPE APP.T1", "AS INTEGER", "WITH COMPARISONS"};
    // For an existing type (isNew is false) a DROP comes first, and the source lines are joined
    // with line breaks into one CREATE; both statements form a single group.
    const TzoStatementList list = TzoTypeGenerator().CompileScript(id, false, source, c);
    EXPECT_EQ(list.Statements(), QStringList({"DROP TYPE APP.T1", "CREATE DISTINCT TYPE APP.T1\nAS INTEGER\nWITH COMPARISONS"}));
    ASSERT_EQ(list.Groups().size(), 1);
    {
        // A failing CREATE rolls the DROP back: the type is not lost.
        Fixture f;
        // The fake fails any statement containing this text, using the given SQLSTATE and message.
        f.fake->Fail(QStringLiteral("CREATE DISTINCT TYPE"), QStringLiteral("42601"), QStringLiteral("SQL0104N"));
        const TzoRunResult r = RunStatementList(list, ContextRunHooks(*f.db));
        // One failed statement, one rollback of the group and no commit: the DROP is undone along
        // with the CREATE.
        EXPECT_EQ(r.failed, 1);
        EXPECT_EQ(f.fake->rollbacks, 1);
        EXPECT_EQ(f.fake->commits, 0);
    }
    {
        // A type in use: the DROP's own message ends the compile, CREATE never runs.
        Fixture f;
        f.fake->Fail(QStringLiteral("DROP TYPE"), QStringLiteral("42893"), QStringLiteral("SQL0478N The type is in use"));
        const TzoRunResult r = RunStatementList(list, ContextRunHooks(*f.db));
        // Exactly one error, and it is the DROP's own message.
        ASSERT_EQ(r.errors.size(), 1);
        EXPECT_TRUE(r.errors[0].contains("SQL0478N"));
        for (const QString &s : f.fake->Statements())
            EXPECT_FALSE(s.startsWith("CREATE"));
    }
    // A new type runs its text alone.
    EXPECT_EQ(TzoTypeGenerator().CompileScript(id, true, source, c).Statements().size(), 1);
}

TEST(MqtDDL, QueryExtraction)
{
    struct Case {
        QString text, query;
    };
    // The query is the text inside the outer parentheses after AS. Parentheses inside string
    // literals, including one with a doubled quote, do not count, while nested parentheses stay
    // in. A leading ideographic space or tab is dropped, but a trailing line break is kept.
    // Keywords match in lower case too, and the "select" inside "selection" is not taken as one.
    const QList<Case> cases = {
        {"CREATE TABLE A.M AS\n(SELECT X FROM T WHERE Y = '(') DATA INITIALLY DEFERRED REFRESH DEFERRED",
         "SELECT X FROM T WHERE Y = '('"},
        {"CREATE TABLE A.M AS (SELECT X FROM T WHERE Y = 'it''s )') DATA INITIALLY DEFERRED",
         "SELECT X FROM T WHERE Y = 'it''s )'"},
        {QStringLiteral("CREATE TABLE A.M AS (\u3000SELECT X FROM T) DATA INITIALLY DEFERRED"), "SELECT X FROM T"},
        {"CREATE TABLE A.M AS (SELECT (A + (B * 2)) AS C FROM T WHERE D IN (1, 2)) DATA INITIALLY DEFERRED",
         "SELECT (A + (B * 2)) AS C FROM T WHERE D IN (1, 2)"},
        {"create table a.selection as (select x from t) data initially deferred", "select x from t"},
        {"CREATE TABLE A.M AS (\tSELECT X\nFROM T\n)", "SELECT X\nFROM T\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ExtractMqtQuery(c.text).query, c.query) << c.text.toStdString();
}

TEST(MqtDDL, LoadKeepsOptimisationAndMaintainedBy)
{
    struct Case {
        QString clauses, property;
        bool optimization, user;
    };
    // The literal inside the query also holds DISABLE QUERY OPTIMIZATION, but only the clause
    // after the query counts, even when it is split by a line break and a double blank. The MQT
    // counts as maintained by the user through either the MAINTAINED BY USER clause or a PROPERTY
    // value of "Y".
    const QList<Case> cases = {
        {" DATA INITIALLY DEFERRED REFRESH DEFERRED", " ", true, false},
        {" DATA INITIALLY DEFERRED REFRESH DEFERRED\nDISABLE  QUERY OPTIMIZATION", " ", false, false},
        {" DATA INITIALLY DEFERRED REFRESH DEFERRED MAINTAINED BY USER", " ", true, true},
        {" DATA INITIALLY DEFERRED REFRESH DEFERRED", "Y", true, true},
    };
    for (const Case &c : cases) {
        Fixture f;
        f.fake->Answer(QStringLiteral("FROM SYSCAT.TABLES T, SYSCAT.VIEWS V"), {"REFRESH", "TEXT", "PROPERTY"},
                       {{"D", "CREATE TABLE APP.MQ1 AS (SELECT A FROM T WHERE B = 'DISABLE QUERY OPTIMIZATION')" + c.clauses,
                         c.property}});
        TzoMqtModel m;
        m.id = {ObjectKind::MQT, QStringLiteral("APP"), QStringLiteral("MQ1")};
        ASSERT_TRUE(m.Load(*f.db));
        EXPECT_EQ(m.optimization, c.optimization) << c.clauses.toStdString();
        EXPECT_EQ(m.maintainedByUser, c.user) << c.clauses.toStdString();
        EXPECT_TRUE(m.refreshDeferred);
        // The script always states the optimisation clause one way or the other, and MAINTAINED BY
        // USER only for a user-maintained MQT.
        const QStringList script = TzoMqtGenerator().CreateScript(m, Ctx());
        EXPECT_TRUE(script.contains(c.optimization ? "ENABLE QUERY OPTIMIZATION" : "DISABLE QUERY OPTIMIZATION"));
        EXPECT_EQ(script.contains("MAINTAINED BY USER"), c.user);
    }
}

TEST(MqtDDL, WhatReCreatesAndWhatAlters)
{
    struct Case {
        const char *what;
        std::function<void(TzoMqtModel &)> edit;
        bool recreate;
    };
    // Each single change to the refresh mode, the optimisation, the query (even one added blank),
    // the table space or the compression forces re-creation; no change does not.
    const QList<Case> cases = {
        {"nothing", [](TzoMqtModel &) {}, false},
        {"手動 to 自動", [](TzoMqtModel &m) { m.refreshDeferred = false; }, true},
        {"optimisation", [](TzoMqtModel &m) { m.optimization = false; }, true},
        {"query", [](TzoMqtModel &m) { m.query += " "; }, true},
        {"table space", [](TzoMqtModel &m) { m.storage.tbspace = "TS2"; }, true},
        {"compression", [](TzoMqtModel &m) { m.storage.compress = !m.storage.compress; }, true},
    };
    for (const Case &c : cases) {
        const TzoMqtModel loaded = Mqt();
        TzoMqtModel edited = loaded;
        c.edit(edited);
        EXPECT_EQ(TzoMqtGenerator::NeedsRecreate(loaded, edited, Ctx(), false), c.recreate) << c.what;
        // Nothing an MQT's storage can alter: the ALTER is empty, never
        // ALTER MATERIALIZED VIEW.
        EXPECT_TRUE(TzoMqtGenerator().AlterScript(loaded, edited, Ctx(), TzoStorageGate{}).IsBlank()) << c.what;
    }
    // With the last argument true, re-creation is forced even though the two models are identical.
    EXPECT_TRUE(TzoMqtGenerator::NeedsRecreate(Mqt(), Mqt(), Ctx(), true));
}

TEST(MqtDDL, ReCreationGroupPopulatesAndKeepsIndexesAndGrants)
{
    Fixture f;
    // The fake answers, in order: the MQT's index names, that index's details, its columns, one
    // table grant, and one dependent view.
    f.fake->Answer(QStringLiteral("SELECT TRIM(INDSCHEMA), INDNAME FROM SYSCAT.INDEXES"), {"S", "N"}, {{"APP", "IX_MQ1"}});
    f.fake->Answer(QStringLiteral("FROM SYSCAT.INDEXES I LEFT OUTER JOIN"), QStringList(10, "C"),
                   {{"D", "REG", "APP", "MQ1", -1, -1, -1, "Y", "USERSPACE1", "N"}});
    f.fake->Answer(QStringLiteral("FROM SYSCAT.INDEXCOLUSE WHERE TRIM(INDSCHEMA) = ? AND INDNAME = ? AND COLORDER <> 'I'"),
                   {"COLNAME", "COLORDER"}, {{"A", "A"}});
    f.fake->Answer(QStringLiteral("FROM SYSCAT.TABAUTH"), QStringList(11, "C"),
                   {{"DB2INST1", "CLERK", "U", "N", "N", "N", "N", "N", "N", "Y", "N"}});
    f.fake->Answer(QStringLiteral("FROM SYSCAT.TABDEP"), {"S", "N"}, {{"APP", "V_MQ1"}});
    TzoMqtCompileInput in;
    in.loaded = Mqt();
    in.edited = in.loaded;
    in.edited.refreshDeferred = false;
    in.gate.showStorageSource = false;
    const TzoMqtPlan plan = BuildMqtPlan(*f.db, in, Ctx());
    ASSERT_TRUE(plan.recreate);
    const QStringList st = plan.list.Statements();
    // Drop, create, populate, index and grant, all five in one group, so a failure anywhere rolls
    // back the whole re-creation.
    ASSERT_EQ(st.size(), 5) << st.join("\n;\n").toStdString();
    EXPECT_EQ(st[0], "DROP TABLE APP.MQ1");
    // Turning refreshDeferred off yields REFRESH IMMEDIATE, and the query sits on its own lines
    // between the parentheses.
    EXPECT_TRUE(st[1].startsWith("CREATE TABLE APP.MQ1\nAS\n(\nSELECT A, COUNT(*) AS N\nFROM T GROUP BY A\n)\n"
                                 "DATA INITIALLY DEFERRED\nREFRESH IMMEDIATE\nENABLE QUERY OPTIMIZATION"))
        << st[1].toStdString();
    // The new MQT is populated before its index is re-created.
    EXPECT_EQ(st[2], "REFRESH TABLE APP.MQ1");
    EXPECT_TRUE(st[3].startsWith("CREATE INDEX APP.IX_MQ1\nON APP.MQ1"));
    // The one grant in the TABAUTH answer comes back as a SELECT grant to CLERK.
    EXPECT_EQ(st[4], "GRANT SELECT ON TABLE APP.MQ1 TO USER CLERK");
    ASSERT_EQ(plan.list.Groups().size(), 1);
    EXPECT_EQ(plan.list.Groups()[0].count, 5);
    // Dependent views are reported beside the plan and do not appear among its statements.
    EXPECT_EQ(plan.dependentViews, QStringList({"APP.V_MQ1"}));

    // A failure inside rolls everything back: the old MQT stays.
    f.fake->Fail(QStringLiteral("REFRESH TABLE"), QStringLiteral("42601"), QStringLiteral("SQL0104N"));
    const TzoRunResult r = RunStatementList(plan.list, ContextRunHooks(*f.db));
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(f.fake->rollbacks, 1);
}

TEST(MqtDDL, UserMaintainedRowsAreKept)
{
    Fixture f;
    TzoMqtCompileInput in;
    in.loaded = Mqt();
    in.loaded.maintainedByUser = true;
    in.edited = in.loaded;
    // The edited query differs only in a blank where the loaded query has a line break, and that
    // is enough to re-create.
    in.edited.query = QStringLiteral("SELECT A, COUNT(*) AS N FROM T GROUP BY A");
    in.gate.showStorageSource = false;
    // The backup name is the MQT's name plus two digits each for the month, day, hour, minute and
    // second of in.now: 01, 02, 03, 04 and 05.
    in.now = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
    const TzoMqtPlan plan = BuildMqtPlan(*f.db, in, Ctx());
    const QStringList st = plan.list.Statements();
    ASSERT_EQ(st.size(), 7) << st.join("\n;\n").toStdString();
    EXPECT_EQ(st[0], "CREATE TABLE APP.MQ1_0102030405 LIKE APP.MQ1");
    EXPECT_EQ(st[1], "INSERT INTO APP.MQ1_0102030405 SELECT * FROM APP.MQ1");
    EXPECT_EQ(st[2], "DROP TABLE APP.MQ1");
    EXPECT_TRUE(st[3].contains("MAINTAINED BY USER"));
    EXPECT_EQ(st[4], "SET INTEGRITY FOR APP.MQ1\nMATERIALIZED QUERY\nIMMEDIATE UNCHECKED");
    EXPECT_EQ(st[5], "INSERT INTO APP.MQ1 SELECT * FROM APP.MQ1_0102030405");
    EXPECT_EQ(st[6], "DROP TABLE APP.MQ1_0102030405");
    ASSERT_EQ(plan.list.Groups().size(), 1);
    // The group runs from statement 2 for 5 statements. Creating and filling the backup table come
    // before it, outside the group, so they are not rolled back when the group fails.
    EXPECT_EQ(plan.list.Groups()[0].first, 2);
    EXPECT_EQ(plan.list.Groups()[0].count, 5);
    EXPECT_EQ(plan.backupName, "MQ1_0102030405");
}

TEST(MqtDDL, DataQueryAlwaysQuotesAndJoinsWithAnd)
{
    TzoDataQueryInput in;
    in.quoteAll = true;
    in.schema = QStringLiteral("DB2INST1");
    // quoteAll quotes every identifier, and the quote inside the table name is doubled, giving
    // "MQ_""X".
    in.table = QStringLiteral("MQ_\"X");
    in.displayColumns = {"WORKDEPT", "TOTAL_SALARY"};
    TzoWhereRow a;
    a.column = "WORKDEPT";
    a.type = "GRAPHIC";
    a.eq = "'A00'";
    TzoWhereRow b;
    b.column = "HEADCOUNT";
    b.ge = "5";
    in.rows = {a, b};
    // The record count becomes FETCH FIRST 100 ROWS ONLY; a count of 0 returns the error text in
    // place of SQL.
    in.recordCount = "100";
    const TzoDataQuery q = BuildDataQuery(in, Ctx());
    EXPECT_EQ(q.sql, "SELECT \"WORKDEPT\", \"TOTAL_SALARY\" FROM \"DB2INST1\".\"MQ_\"\"X\" WHERE \"WORKDEPT\" = 'A00'"
                     " AND \"HEADCOUNT\" <= 5 FETCH FIRST 100 ROWS ONLY");
    in.recordCount = "0";
    EXPECT_EQ(BuildDataQuery(in, Ctx()).error, "表示件数には1以上の整数を入力して下さい。");
}
