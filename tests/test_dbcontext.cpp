// The connection context on a scripted connection: the opening sequence with
// DB2's answers, the query and list services, scripts and the trace.
#include "db/dbcontext.h"
#include "db/scriptsplit.h"
#include "db/sqltrace.h"
#include "tests/fakeconnection.h"

#include <gtest/gtest.h>

namespace {

// Drives TzoDBContext over a FakeConnection that answers or fails statements by a piece of their
// text, and records every statement with its parameters, commits and rollbacks. Each test builds a
// Context, scripts the fake, calls Open, and then checks the exact statements sent and the values
// the context kept. Open has to run before the services. Several tests clear the recorded calls
// after Open so that only a service's own statements are compared. kServiceLevel is the exact text
// Open sends to learn the server's service level.
const QString kServiceLevel = QStringLiteral("SELECT T.SERVICE_LEVEL FROM TABLE(SYSPROC.ENV_GET_INST_INFO()) T");

// The context takes ownership of the fake, so fake is a borrowed pointer that is valid only while
// context lives.
struct Context {
    FakeConnection *fake;
    std::unique_ptr<TzoDBContext> context;
    Context()
    {
        auto f = std::make_unique<FakeConnection>();
        fake = f.get();
        context = std::make_unique<TzoDBContext>(std::move(f));
    }
    // Logs on with a fixed user, password and database. The default settings mean no start
    // statement, isolation 0 and version 0, and version 0 lets the server be asked.
    void Open(const TzoOpenSettings &settings = {})
    {
        context->Open(QStringLiteral("db2inst1"), QStringLiteral("pw"), QStringLiteral("SAMPLE"), settings);
    }
};

TEST(ContextOpening, RunsTheSequenceWithDb2sAnswers)
{
    Context c;
    // The version is parsed from this service level text alone. The user and schema answers carry
    // trailing blanks that Open has to trim.
    c.fake->Answer(QStringLiteral("ENV_GET_INST_INFO"), {QStringLiteral("SERVICE_LEVEL")},
                   {{QStringLiteral("DB2 v9.7.0.441")}});
    c.fake->Answer(QStringLiteral("CURRENT USER"), {QStringLiteral("1")}, {{QStringLiteral("DB2INST1  ")}});
    c.fake->Answer(QStringLiteral("CURRENT SCHEMA"), {QStringLiteral("1")}, {{QStringLiteral("APPSCHEMA ")}});
    QStringList status;
    c.context->OnStatus = [&](const QString &text) { status << text; };
    // Settings: a statement run first, isolation level 4, and version 0, so the server is asked
    // for its version.
    c.Open({QStringLiteral("SET PATH = SYSTEM PATH"), 4, 0});

    // The order is fixed: the start statement, the version query, user, schema, and the isolation
    // statement last.
    EXPECT_EQ(c.fake->Statements(),
              (QStringList{QStringLiteral("SET PATH = SYSTEM PATH"), kServiceLevel, QStringLiteral("VALUES(CURRENT USER)"),
                           QStringLiteral("VALUES(CURRENT SCHEMA)"), QStringLiteral("SET CURRENT ISOLATION = UR")}));
    // Opening reports exactly one status text and nothing more.
    EXPECT_EQ(status, QStringList{QStringLiteral("データベースに接続中です．．．")});
    EXPECT_EQ(c.fake->user, QStringLiteral("db2inst1"));
    EXPECT_EQ(c.fake->password, QStringLiteral("pw"));
    EXPECT_EQ(c.fake->database, QStringLiteral("SAMPLE"));
    const TzoSQLConnection &conn = c.context->Connection();
    EXPECT_EQ(c.context->ServerVersion, 970441);
    // UserName comes from CURRENT USER with the padding trimmed, while LogonUser keeps the name as
    // given at logon.
    EXPECT_EQ(conn.UserName, QStringLiteral("DB2INST1"));
    EXPECT_EQ(conn.LogonUser, QStringLiteral("db2inst1"));
    EXPECT_EQ(conn.CurrentSchema, QStringLiteral("APPSCHEMA"));
    EXPECT_EQ(conn.DatabaseName, QStringLiteral("SAMPLE"));
    EXPECT_EQ(conn.TransDesc.TransactionID, 0);
    // The descriptor holds no transaction and stays at ReadCommitted, even though the session was
    // set to UR.
    EXPECT_EQ(conn.TransDesc.IsolationLevel, TransactionSettings::ReadCommitted);
    EXPECT_EQ(c.context->DataModule.GetUserName(), QStringLiteral("DB2INST1"));
    EXPECT_EQ(c.context->DataModule.GetDatabaseName(), QStringLiteral("SAMPLE"));
    // The general query used for the opening statements is closed again once Open returns.
    EXPECT_FALSE(c.context->DataModule.qryGeneral.Active());
}

TEST(ContextOpening, ServerVersionFromServiceLevel)
{
    struct Case {
        const char *level;
        int version;
    };
    // A level whose parts are not numbers, as in vX.1, gives UnknownServerVersion instead of
    // throwing.
    const Case cases[] = {{"DB2 v9.7.0.441", 970441},
                          {"DB2 v9.5.0.808", 950808},
                          {"DB2 v8.1.0.106", 810106},
                          {"DB2 vX.1", UnknownServerVersion}};
    for (const Case &k : cases) {
        Context c;
        c.fake->Answer(QStringLiteral("ENV_GET_INST_INFO"), {QStringLiteral("L")}, {{QString::fromLatin1(k.level)}});
        c.Open();
        EXPECT_EQ(c.context->ServerVersion, k.version) << k.level;
    }
}

TEST(ContextOpening, UnknownVersionWhenTheQueryFailsOrIsEmpty)
{
    Context failing;
    // A failing version query is swallowed: Open still succeeds, and both the context and the data
    // module hold UnknownServerVersion.
    failing.fake->Fail(QStringLiteral("ENV_GET_INST_INFO"), QStringLiteral("42884"), QStringLiteral("SQL0440N"));
    failing.Open();
    EXPECT_EQ(failing.context->ServerVersion, UnknownServerVersion);
    EXPECT_EQ(failing.context->DataModule.GetServerVersion(), UnknownServerVersion);
    EXPECT_FALSE(failing.context->DataModule.qryGeneral.Active());

    // With nothing scripted the version query returns no row, which also counts as unknown.
    Context empty;
    empty.Open();
    EXPECT_EQ(empty.context->ServerVersion, UnknownServerVersion);
}

TEST(ContextOpening, CommandLineVersionIsUsedWithoutAskingTheServer)
{
    Context c;
    c.fake->Answer(QStringLiteral("ENV_GET_INST_INFO"), {QStringLiteral("L")}, {{QStringLiteral("DB2 v9.7.0.441")}});
    // A nonzero version in the settings is taken as given, and the query is not sent even though
    // the fake could answer it.
    c.Open({QString(), 0, 80000});
    EXPECT_EQ(c.context->ServerVersion, 80000);
    for (const QString &s : c.fake->Statements())
        EXPECT_FALSE(s.contains(QStringLiteral("ENV_GET_INST_INFO")));
}

TEST(ContextOpening, FailingCurrentUserAndSchemaKeepTheLogonValues)
{
    Context c;
    // Both lookups fail, yet Open goes on: the connection stays up, UserName falls back to the
    // logon name, and the schema stays empty.
    c.fake->Fail(QStringLiteral("CURRENT USER"), QStringLiteral("42601"), QStringLiteral("syntax"));
    c.fake->Fail(QStringLiteral("CURRENT SCHEMA"), QStringLiteral("42601"), QStringLiteral("syntax"));
    c.Open();
    EXPECT_TRUE(c.context->Connection().Connected());
    EXPECT_EQ(c.context->Connection().UserName, QStringLiteral("db2inst1"));
    EXPECT_EQ(c.context->Connection().CurrentSchema, QString());
    EXPECT_EQ(c.context->Connection().LogonUser, QStringLiteral("db2inst1"));
}

TEST(ContextOpening, IsolationOption)
{
    // The index is the isolation setting: 0 sends no SET statement, and 1 to 4 map to RR, RS, CS
    // and UR.
    const char *expected[] = {nullptr, "SET CURRENT ISOLATION = RR", "SET CURRENT ISOLATION = RS",
                              "SET CURRENT ISOLATION = CS", "SET CURRENT ISOLATION = UR"};
    for (int level = 0; level <= 4; ++level) {
        Context c;
        c.Open({QString(), level, 0});
        // When an isolation statement is sent, it is the last of the opening sequence.
        const QString last = c.fake->Statements().last();
        if (expected[level])
            EXPECT_EQ(last, QLatin1String(expected[level]));
        else
            EXPECT_FALSE(last.contains(QStringLiteral("ISOLATION")));
    }
}

TEST(ContextOpening, ConnectionAndAutoSqlErrorsPropagateAndLeaveNothingConnected)
{
    Context refused;
    // A refused logon throws before any statement is sent, and Db2Code picks SQL30082N out of the
    // message text.
    refused.fake->connectError = DbError(QStringLiteral("08001"), -30082, QStringLiteral("SQL30082N security"));
    try {
        refused.Open();
        ADD_FAILURE() << "opened";
    } catch (const DbError &e) {
        EXPECT_EQ(e.Db2Code(), QStringLiteral("SQL30082N"));
    }
    EXPECT_TRUE(refused.fake->calls.isEmpty());

    Context autoSql;
    autoSql.fake->Fail(QStringLiteral("BAD"), QStringLiteral("42601"), QStringLiteral("SQL0104N"));
    // The start statement runs first and its error is not swallowed: Open throws, nothing after it
    // is sent, and the connection is closed again.
    EXPECT_THROW(autoSql.Open({QStringLiteral("BAD STATEMENT"), 0, 0}), DbError);
    EXPECT_FALSE(autoSql.context->Connection().Connected());
    EXPECT_EQ(autoSql.fake->Statements(), QStringList{QStringLiteral("BAD STATEMENT")});
}

TEST(ContextServices, ListRolesOnlyFromRelease95)
{
    // The two versions sit on either side of the threshold: 949999 is just below it and 950000 is
    // the first version that lists roles.
    for (int version : {949999, 950000}) {
        Context c;
        c.fake->Answer(QStringLiteral("SYSCAT.ROLES"), {QStringLiteral("ROLENAME")}, {{QStringLiteral("R1")}});
        c.Open({QString(), 0, version});
        c.fake->calls.clear();
        // The list is replaced, not appended to, so the stale entry has to vanish in both cases.
        QStringList roles{QStringLiteral("stale")};
        c.context->ListRoles(roles);
        if (version > 949999) {
            EXPECT_EQ(roles, QStringList{QStringLiteral("R1")});
            EXPECT_EQ(c.fake->Statements(), QStringList{QStringLiteral("SELECT ROLENAME FROM SYSCAT.ROLES ORDER BY 1")});
        } else {
            // Below the threshold the list is only cleared, and no statement reaches the server.
            EXPECT_TRUE(roles.isEmpty());
            EXPECT_TRUE(c.fake->calls.isEmpty());
        }
    }
}

TEST(ContextServices, ListTypesPutsBuiltInTypesFirstAndQuotesUserTypes)
{
    Context c;
    // Of the SYSIBM rows only INTEGER and VARCHAR survive, and the SYSIBMADM and SYSPROC rows are
    // left out. User types come schema-qualified, with Money quoted and ZIP left bare.
    c.fake->Answer(QStringLiteral("SYSCAT.DATATYPES"), {QStringLiteral("S"), QStringLiteral("N")},
                   {{QStringLiteral("SYSIBM"), QStringLiteral("INTEGER")},
                    {QStringLiteral("SYSIBM"), QStringLiteral("BOOLEAN")},
                    {QStringLiteral("SYSIBM"), QStringLiteral("BINARY")},
                    {QStringLiteral("SYSIBM"), QStringLiteral("VARBINARY")},
                    {QStringLiteral("SYSIBM"), QStringLiteral("VARCHAR")},
                    {QStringLiteral("SYSIBMADM"), QStringLiteral("T1")},
                    {QStringLiteral("SYSPROC"), QStringLiteral("T2")},
                    {QStringLiteral("APP"), QStringLiteral("Money")},
                    {QStringLiteral("APP"), QStringLiteral("ZIP")}});
    c.Open({QString(), 0, 970000});
    QStringList types;
    c.context->ListTypes(types);
    EXPECT_EQ(types, (QStringList{QStringLiteral("INTEGER"), QStringLiteral("VARCHAR"),
                                  QStringLiteral("APP.\"Money\""), QStringLiteral("APP.ZIP")}));
}

TEST(ContextServices, ListsTrimAsTheirStatementsSay)
{
    Context c;
    // Schemas come back trimmed on both sides, while group names keep their trailing blanks.
    c.fake->Answer(QStringLiteral("SYSCAT.SCHEMATA"), {QStringLiteral("S")}, {{QStringLiteral(" APP  ")}});
    c.fake->Answer(QStringLiteral("GRANTEETYPE = 'G'"), {QStringLiteral("G")}, {{QStringLiteral("ADMINS  ")}});
    c.fake->Answer(QStringLiteral("GRANTEETYPE = 'U'"), {QStringLiteral("U")}, {{QStringLiteral("ALICE")}});
    c.fake->Answer(QStringLiteral("SYSCAT.TABLESPACES"), {QStringLiteral("T")}, {{QStringLiteral("USERSPACE1")}});
    c.Open({QString(), 0, 970000});
    // One list is reused, and each call replaces its whole content.
    QStringList list{QStringLiteral("old")};
    c.context->ListSchemas(list);
    EXPECT_EQ(list, QStringList{QStringLiteral("APP")});
    c.context->ListGroups(list);
    EXPECT_EQ(list, QStringList{QStringLiteral("ADMINS  ")});
    c.context->ListUsers(list);
    EXPECT_EQ(list, QStringList{QStringLiteral("ALICE")});
    c.context->ListTableSpaces(list);
    EXPECT_EQ(list, QStringList{QStringLiteral("USERSPACE1")});
    // Reading the lists leaves qryExec closed.
    EXPECT_FALSE(c.context->qryExec.Active());
}

TEST(ContextServices, FetchObjectNamesBindsOwnerAndKindAsParameters)
{
    Context c;
    // The object-name statement contains SYSCAT.SEQUENCES, so the fake answers it by that text.
    c.fake->Answer(QStringLiteral("SYSCAT.SEQUENCES"), {QStringLiteral("OBJECT_NAME")},
                   {{QStringLiteral("EMP")}, {QStringLiteral("DEPT")}});
    c.Open({QString(), 0, 970000});
    c.fake->calls.clear();
    QStringList names;
    // The owner pattern holds a quote and a LIKE wildcard, and both must reach the server only as
    // a bound value.
    c.context->FetchObjectNames(names, QStringLiteral("O'NEIL%"), QStringLiteral("TABLE"));
    EXPECT_EQ(names, (QStringList{QStringLiteral("EMP"), QStringLiteral("DEPT")}));
    ASSERT_EQ(c.fake->calls.size(), 1);
    const FakeConnection::Call &call = c.fake->calls[0];
    EXPECT_TRUE(call.sql.endsWith(QStringLiteral("WHERE TRIM(OWNER) LIKE ? AND TRIM(OBJECT_TYPE) LIKE ? ORDER BY OBJECT_NAME")));
    EXPECT_FALSE(call.sql.contains(QStringLiteral("O'NEIL")));
    EXPECT_EQ(call.params, (QVariantList{QStringLiteral("O'NEIL%"), QStringLiteral("TABLE")}));

    c.fake->calls.clear();
    // An empty owner and kind are sent as %, so every owner and every kind matches.
    c.context->FetchObjectNames(names, QString(), QString());
    EXPECT_EQ(c.fake->calls[0].params, (QVariantList{QStringLiteral("%"), QStringLiteral("%")}));
}

TEST(ContextServices, FetchObjectNamesListsAViewOnce)
{
    Context c;
    // DB2 answers a view from SYSCAT.TABLES without a kind and from SYSCAT.VIEWS as VIEW.
    c.fake->Answer(QStringLiteral("SYSCAT.SEQUENCES"),
                   {QStringLiteral("OBJECT_NAME"), QStringLiteral("OWNER"), QStringLiteral("OBJECT_TYPE")},
                   {{QStringLiteral("EMP"), QStringLiteral("APP"), QStringLiteral("TABLE")},
                    {QStringLiteral("EMP_V"), QStringLiteral("APP"), QString()},
                    {QStringLiteral("EMP_V"), QStringLiteral("APP"), QStringLiteral("VIEW")},
                    {QStringLiteral("EMP_V"), QStringLiteral("OTHER"), QStringLiteral("INDEX")},
                    {QStringLiteral("NICK"), QStringLiteral("APP"), QString()}});
    c.Open({QString(), 0, 970000});
    QStringList names;
    c.context->FetchObjectNames(names, QString(), QString());
    // Only names come back, so three EMP_V rows give two entries: the view counts once, and the
    // OTHER owner's row is a separate object. NICK stays although it has no kind.
    EXPECT_EQ(names, (QStringList{QStringLiteral("EMP"), QStringLiteral("EMP_V"), QStringLiteral("EMP_V"),
                                  QStringLiteral("NICK")}));
}

TEST(ContextServices, QueryServicesSendTextsAsTheyStand)
{
    Context c;
    c.Open({QString(), 0, 970000});
    c.fake->calls.clear();
    // The quoted ':X' and the :NOT_A_PARAM marker pass untouched, because these two services take
    // no parameters.
    c.context->ExecSQL(QStringLiteral("UPDATE T SET C = ':X'"));
    c.context->OpenQuery(QStringLiteral("SELECT :NOT_A_PARAM FROM T"));
    // Distinct names are bound in the order they first appear, A then B, and the repeated :A is
    // sent again with a's value: the list a, b becomes a, b, a.
    c.context->OpenQueryParams(QStringLiteral("SELECT 1 FROM T WHERE A = :A AND B = :B AND C = :A"),
                               {QStringLiteral("a"), QStringLiteral("b")});
    ASSERT_EQ(c.fake->calls.size(), 3);
    EXPECT_EQ(c.fake->calls[0].sql, QStringLiteral("UPDATE T SET C = ':X'"));
    EXPECT_TRUE(c.fake->calls[0].params.isEmpty());
    EXPECT_EQ(c.fake->calls[1].sql, QStringLiteral("SELECT :NOT_A_PARAM FROM T"));
    EXPECT_EQ(c.fake->calls[2].sql, QStringLiteral("SELECT 1 FROM T WHERE A = ? AND B = ? AND C = ?"));
    EXPECT_EQ(c.fake->calls[2].params, (QVariantList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a")}));
}

TEST(ContextServices, ParametersByName)
{
    Context c;
    c.Open({QString(), 0, 970000});
    c.fake->calls.clear();
    // Names match regardless of case: :a finds key A and :B finds key b. The values follow the
    // order of the markers, giving 2, 1, 2.
    c.context->OpenQueryParams(QStringLiteral("SELECT 1 FROM T WHERE B = :B AND A = :a AND C = :B"),
                               QMap<QString, QString>{{QStringLiteral("A"), QStringLiteral("1")},
                                                      {QStringLiteral("b"), QStringLiteral("2")}});
    ASSERT_EQ(c.fake->calls.size(), 1);
    EXPECT_EQ(c.fake->calls[0].params, (QVariantList{QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("2")}));
    try {
        // A marker that has no value throws a DbError with SQLSTATE 07002.
        c.context->OpenQueryParams(QStringLiteral("SELECT :X"), QMap<QString, QString>{});
        ADD_FAILURE() << "a parameter without value was accepted";
    } catch (const DbError &e) {
        EXPECT_EQ(e.SqlState(), QStringLiteral("07002"));
    }
}

TEST(ContextServices, ExecScriptSplitsAtSeparatorLinesAndCanIgnoreErrors)
{
    Context c;
    c.fake->Fail(QStringLiteral("BROKEN"), QStringLiteral("42601"), QStringLiteral("SQL0104N"));
    c.Open({QString(), 0, 970000});
    // A line holding only the separator, with blanks allowed around it, ends a statement. The
    // empty line between two separators yields no statement.
    const QStringList script = {QStringLiteral("CREATE TABLE A (X INT)"), QStringLiteral("  ;  "),
                                QStringLiteral("BROKEN"), QStringLiteral(";"), QStringLiteral(""),
                                QStringLiteral(";"), QStringLiteral("DROP TABLE A")};
    c.fake->calls.clear();
    // With errors ignored, the failing BROKEN is passed over and DROP TABLE A still runs.
    c.context->ExecScript(script, true, QStringLiteral(";"));
    EXPECT_EQ(c.fake->Statements(),
              (QStringList{QStringLiteral("CREATE TABLE A (X INT)"), QStringLiteral("BROKEN"), QStringLiteral("DROP TABLE A")}));
    c.fake->calls.clear();
    // Without ignoring, the first error is thrown and the rest of the script is not sent.
    EXPECT_THROW(c.context->ExecScript(script, false, QStringLiteral(";")), DbError);
    EXPECT_EQ(c.fake->Statements(), (QStringList{QStringLiteral("CREATE TABLE A (X INT)"), QStringLiteral("BROKEN")}));
}

TEST(ContextServices, VersionTextComparesWithTheThreshold)
{
    Context c;
    c.Open({QString(), 0, 970000});
    // VersionText gives the first text when ServerVersion is at least the threshold: 970000
    // against 970000 picks new, while 970001 is above the version and picks old.
    EXPECT_EQ(c.context->VersionText(970000, QStringLiteral("new"), QStringLiteral("old")), QStringLiteral("new"));
    EXPECT_EQ(c.context->VersionText(970001, QStringLiteral("new"), QStringLiteral("old")), QStringLiteral("old"));
}

TEST(ContextServices, TransactionsGoThroughTheOneDescriptor)
{
    Context c;
    c.Open({QString(), 0, 970000});
    EXPECT_FALSE(c.context->InTransaction());
    c.context->StartTransaction();
    EXPECT_TRUE(c.context->InTransaction());
    c.context->Commit();
    EXPECT_FALSE(c.context->InTransaction());
    c.context->StartTransaction();
    c.context->Rollback();
    // Each commit and each rollback reaches the connection exactly once.
    EXPECT_EQ(c.fake->commits, 1);
    EXPECT_EQ(c.fake->rollbacks, 1);
    c.context->StartTransaction();
    // The counter is copied before the reset because the fake dies with the context; the shared
    // counter outlives both.
    const std::shared_ptr<int> closingRollbacks = c.fake->closingRollbacks;
    c.context.reset(); // closing rolls the open unit of work back
    EXPECT_EQ(*closingRollbacks, 1);
}

TEST(ScriptSplit, StatementsEndAtLinesHoldingOnlyTheSeparator)
{
    struct Case {
        QStringList lines;
        QString separator;
        QStringList statements;
    };
    // Statement lines are joined with newlines. Blank lines before a statement are dropped while
    // indentation inside it is kept, and blanks around the separator, tabs included, still count
    // as a lone separator.
    const Case cases[] = {
        {{"SELECT 1", ";", "SELECT 2"}, ";", {"SELECT 1", "SELECT 2"}},
        {{"SELECT 1;", "SELECT 2;"}, ";", {"SELECT 1;\nSELECT 2;"}}, // a separator ending a line is not alone
        {{"  ", "CREATE", "  TABLE T", "\t@\t", "", "@"}, "@", {"CREATE\n  TABLE T"}},
        {{"　VALUES 1　"}, ";", {"　VALUES 1　"}}, // the ideographic space is no blank
        {{}, ";", {}},
    };
    for (const Case &k : cases)
        EXPECT_EQ(SplitScript(k.lines, k.separator), k.statements) << k.lines.join(u'|').toStdString();
}

TEST(SqlTrace, IsOffByDefaultAndWritesTheTextWhenEnabled)
{
    // The trace stays off unless the talvane.sql category is enabled for debug.
    EXPECT_FALSE(lcSql().isDebugEnabled());
    // The list is static so that the handler lambda can reach it without captures, which a
    // QtMessageHandler function pointer cannot hold.
    static QStringList messages;
    messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &context, const QString &text) {
            if (QLatin1String(context.category) == QLatin1String("talvane.sql"))
                messages << text;
        });
    Context c;
    c.Open({QString(), 0, 970000});
    c.context->ExecSQL(QStringLiteral("DELETE FROM T WHERE SECRET = 'x'"));
    // With the trace off nothing is written.
    EXPECT_TRUE(messages.isEmpty());
    QLoggingCategory::setFilterRules(QStringLiteral("talvane.sql.debug=true"));
    c.context->OpenQueryParams(QStringLiteral("SELECT 1 FROM T WHERE A = :A"), {QStringLiteral("hidden value")});
    // The filter rules and the handler are put back before the checks, so a failing assertion
    // cannot leave the trace on for later tests.
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);
    ASSERT_EQ(messages.size(), 1);
    // The trace writes the text as the caller gave it, named marker included, and writes neither
    // the ? form nor the bound value.
    EXPECT_EQ(messages[0], QStringLiteral("SQL: SELECT 1 FROM T WHERE A = :A"));
    EXPECT_FALSE(lcSql().isDebugEnabled());
}

} // namespace
