// The connection context on the test server: opening, query services with
// parameters, transactions, cancel by Escape, and the catalog lists.
#include "db/dbcontext.h"
#include "db/dberror.h"
#include "tests/livedb.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

namespace {

// Exercises TzoDBContext against a real server, with each test starting with REQUIRE_LIVE_DB.
// OpenLive yields an opened context for the configured logon. ConnectLive gives a second, separate
// connection that sets up and drops test schemas and checks what other sessions can see.
// Statements, parameters, cancels and transactions are judged by their results on the server, not
// by recorded calls. Each test that creates a schema drops it at its end.
TEST(ContextLive, OpensAndKeepsTheLogonValues)
{
    REQUIRE_LIVE_DB();
    const LiveDb live = LiveDbSettings();
    auto context = OpenLive();
    EXPECT_TRUE(context->Connection().Connected());
    EXPECT_EQ(context->Connection().LogonUser, live.user);
    EXPECT_EQ(context->Connection().DatabaseName, live.database);
    // The server may give the current user in another case than typed, so only UserName is
    // compared without regard to case.
    EXPECT_EQ(context->Connection().UserName.compare(live.user, Qt::CaseInsensitive), 0);
    EXPECT_GT(context->ServerVersion, 0);
    TzoSQLQuery &q = context->OpenQuery(QStringLiteral("SELECT 40 + 2"));
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.Value(0).toLongLong(), 42);
}

TEST(ContextLive, AWrongPasswordFailsAndLeavesNothingOpen)
{
    REQUIRE_LIVE_DB();
    const LiveDb live = LiveDbSettings();
    TzoDBContext context;
    // A context built without arguments uses a real connection. One extra character in the
    // password makes Open throw, and nothing stays connected.
    EXPECT_THROW(context.Open(live.user, live.password + QStringLiteral("x"), live.database, {}), DbError);
    EXPECT_FALSE(context.Connection().Connected());
}

TEST(ContextLive, ParametersRepeatAndLiteralsAndCommentsStayText)
{
    REQUIRE_LIVE_DB();
    auto context = OpenLive();
    // The :A inside the quoted literal and the markers inside both comments stay text, and the
    // newline ends the line comment. :a is the same parameter as :A, so two values fill three
    // markers, and both values come back byte for byte.
    TzoSQLQuery &q = context->OpenQueryParams(
        QStringLiteral("SELECT CAST(:A AS VARCHAR(40)) || ':A' /* :B */, CAST(:B AS VARCHAR(40)) -- :C\n,"
                       " CAST(:a AS VARCHAR(40))"),
        {QStringLiteral("O'Neil 日本"), QStringLiteral("x\"; DROP TABLE T; --")});
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.AsString(0), QStringLiteral("O'Neil 日本:A"));
    EXPECT_EQ(q.AsString(1), QStringLiteral("x\"; DROP TABLE T; --"));
    EXPECT_EQ(q.AsString(2), QStringLiteral("O'Neil 日本"));
    q.Next();
    EXPECT_TRUE(q.Eof());
}

TEST(ContextLive, TransactionsOfTheContext)
{
    REQUIRE_LIVE_DB();
    auto context = OpenLive();
    // A separate session sees only committed rows, so count() tells what the context has
    // committed.
    auto other = ConnectLive();
    ResetSchema(*other, QStringLiteral("TVT_CTXTX"));
    // The script runs outside a started transaction, and its insert is visible to the other
    // session at once.
    context->ExecScript({QStringLiteral("CREATE TABLE TVT_CTXTX.T (K INTEGER)"), QStringLiteral(";"),
                         QStringLiteral("INSERT INTO TVT_CTXTX.T VALUES (1)")},
                        false, QStringLiteral(";"));
    const auto count = [&] {
        auto c = other->Open(QStringLiteral("SELECT COUNT(*) FROM TVT_CTXTX.T"));
        c->Next();
        return c->Value(0).toLongLong();
    };
    EXPECT_EQ(count(), 1);
    context->StartTransaction();
    context->ExecSQL(QStringLiteral("INSERT INTO TVT_CTXTX.T VALUES (2)"));
    EXPECT_TRUE(context->InTransaction());
    context->Rollback();
    EXPECT_EQ(count(), 1);
    context->StartTransaction();
    context->ExecSQL(QStringLiteral("INSERT INTO TVT_CTXTX.T VALUES (3)"));
    context->Commit();
    EXPECT_EQ(count(), 2);
    context->StartTransaction();
    context->ExecSQL(QStringLiteral("INSERT INTO TVT_CTXTX.T VALUES (4)"));
    context.reset(); // closing with an open unit of work rolls it back
    EXPECT_EQ(count(), 2);
    other->Execute(QStringLiteral("DROP SCHEMA TVT_CTXTX CASCADE"));
}

TEST(ContextLive, EscapeCancelsALongStatementAndTheWindowsKeepWorking)
{
    REQUIRE_LIVE_DB();
    auto context = OpenLive();
    QWidget window;
    int ticks = 0;
    QTimer ticker;
    // The ticks prove that the event loop keeps running while the statement waits. The fifth tick,
    // about 250 ms in, posts Escape to a window of the application.
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (++ticks == 5)
            QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    });
    ticker.start(50);
    try {
        context->ExecSQL(QStringLiteral("SELECT PG_SLEEP(60)"));
        ADD_FAILURE() << "not cancelled";
    } catch (const DbError &e) {
        // Either cancel SQLSTATE is accepted: HY008 from the driver or 57014 from the server.
        EXPECT_TRUE(e.SqlState() == QLatin1String("HY008") || e.SqlState() == QLatin1String("57014")) << e.what();
    }
    EXPECT_GE(ticks, 5);
    // After the cancel the connection is no longer busy and takes the next statement.
    EXPECT_FALSE(context->Connection().Busy());
    TzoSQLQuery &q = context->OpenQuery(QStringLiteral("SELECT 1"));
    EXPECT_FALSE(q.Eof());
}

TEST(ContextLive, CatalogListsAndObjectNames)
{
    REQUIRE_LIVE_DB();
    auto context = OpenLive();
    // The object names and the lists read SYSCAT views, so the test is skipped on a server without
    // them.
    if (!HaveCatalog(context->Connection().Driver()))
        GTEST_SKIP() << "the test server has no SYSCAT views";
    auto admin = ConnectLive();
    admin->Execute(QStringLiteral("DROP SCHEMA IF EXISTS \"TVT_CTXCAT\" CASCADE"));
    admin->Execute(QStringLiteral("CREATE SCHEMA \"TVT_CTXCAT\""));
    admin->Execute(QStringLiteral("CREATE TABLE \"TVT_CTXCAT\".\"EMP\" (\"ID\" INTEGER)"));
    admin->Execute(QStringLiteral("CREATE VIEW \"TVT_CTXCAT\".\"EMP_V\" AS SELECT * FROM \"TVT_CTXCAT\".\"EMP\""));
    admin->Execute(QStringLiteral("CREATE INDEX \"EMP_IX\" ON \"TVT_CTXCAT\".\"EMP\" (\"ID\")"));

    QStringList list;
    // An exact owner with kind TABLE gives only the table. An owner LIKE pattern also works, and
    // an empty kind lists every kind ordered by name, the index included.
    context->FetchObjectNames(list, QStringLiteral("TVT_CTXCAT"), QStringLiteral("TABLE"));
    EXPECT_EQ(list, QStringList{QStringLiteral("EMP")});
    context->FetchObjectNames(list, QStringLiteral("TVT_CTX%"), QStringLiteral("VIEW"));
    EXPECT_EQ(list, QStringList{QStringLiteral("EMP_V")});
    context->FetchObjectNames(list, QStringLiteral("TVT_CTXCAT"), QString());
    EXPECT_EQ(list, (QStringList{QStringLiteral("EMP"), QStringLiteral("EMP_IX"), QStringLiteral("EMP_V")}));
    // The quote in the owner is bound, not spliced into the text, so it simply matches nothing.
    context->FetchObjectNames(list, QStringLiteral("NO'SUCH"), QString());
    EXPECT_TRUE(list.isEmpty());

    context->ListSchemas(list);
    EXPECT_TRUE(list.contains(QStringLiteral("TVT_CTXCAT")));
    // Each lister is called through a member pointer and only has to run without throwing on this
    // server.
    for (const auto &lister : {&TzoDBContext::ListUsers, &TzoDBContext::ListGroups, &TzoDBContext::ListTableSpaces,
                               &TzoDBContext::ListTypes, &TzoDBContext::ListRoles})
        EXPECT_NO_THROW((context.get()->*lister)(list));
    admin->Execute(QStringLiteral("DROP SCHEMA \"TVT_CTXCAT\" CASCADE"));
}

} // namespace
