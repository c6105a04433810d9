// The one error type of the database layer.
#include "db/dberror.h"

#include <gtest/gtest.h>

// DbError keeps the SQLSTATE, the native code and the driver's whole message. Text() drops the
// bracketed driver prefix so that it starts at DB2's message id. Db2Code() returns that id,
// SQL0204N here, or an empty string when the message has none, and then Text() equals Message().
// what() is the state, a colon and the full message.
TEST(DbError, KeepsStateCodeAndFullMessageAndFindsDb2sMessageId)
{
    const QString db2 = QStringLiteral("[IBM][CLI Driver][DB2/LINUXX8664] SQL0204N  \"APP.NOPE\" is an undefined name.  "
                                       "SQLSTATE=42704");
    const DbError e(QStringLiteral("42S02"), -204, db2);
    EXPECT_EQ(e.SqlState(), QStringLiteral("42S02"));
    EXPECT_EQ(e.NativeCode(), -204);
    EXPECT_EQ(e.Message(), db2);
    EXPECT_TRUE(e.Text().startsWith(QStringLiteral("SQL0204N  \"APP.NOPE\"")));
    EXPECT_EQ(e.Db2Code(), QStringLiteral("SQL0204N"));
    EXPECT_STREQ(e.what(), ("42S02: " + db2).toUtf8().constData());

    const DbError pg(QStringLiteral("42P01"), 1, QStringLiteral("ERROR: relation \"x\" does not exist;\nError while executing the query"));
    EXPECT_EQ(pg.Text(), pg.Message());
    EXPECT_EQ(pg.Db2Code(), QString());
}

// Report adds a line with the SQLSTATE and the native code, but leaves out the SQLSTATE when the
// message already names that same state. An empty message gives that line alone, and an empty
// state gives the message alone.
TEST(DbError, ReportCarriesTheSqlStateAndTheNativeCode)
{
    const struct {
        DbError error;
        const char *report;
    } cases[] = {
        {DbError("42703", 7, "ERROR: column \"x\" does not exist"),
         "ERROR: column \"x\" does not exist\nSQLSTATE=42703  ネイティブエラーコード=7"},
        // DB2's texts name their SQLSTATE already.
        {DbError("42601", -104, "SQL0104N  An unexpected token.  SQLSTATE=42601"),
         "SQL0104N  An unexpected token.  SQLSTATE=42601\nネイティブエラーコード=-104"},
        {DbError("42S02", -204, "SQL0204N  \"A.B\" is an undefined name.  SQLSTATE=42704"),
         "SQL0204N  \"A.B\" is an undefined name.  SQLSTATE=42704\nSQLSTATE=42S02  ネイティブエラーコード=-204"},
        {DbError("HY008", 0, ""), "SQLSTATE=HY008  ネイティブエラーコード=0"},
        {DbError("", 0, "the layer's own words"), "the layer's own words"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.error.Report(), QString::fromUtf8(c.report));
}
