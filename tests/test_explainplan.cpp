// The explain plan: numbers, the operator tree from rows (a child before its
// parent included), tree order, the copy text, and the reader on a scripted
// connection.
#include "db/sqlconnection.h"
#include "db/sqlquery.h"
#include "sql/explainplan.h"
#include "tests/fakeconnection.h"

#include <gtest/gtest.h>

namespace {

// Builds a row in TzoExplainRow's own field order (statement, id, type, object, cost, buffers,
// target), so the target, third here, goes last. In the cases below, "S" titles SELECT STATEMENT,
// "U" UPDATE, "D " DELETE and "DC" plain STATEMENT.
TzoExplainRow Row(const char *id, const char *type, const char *target, const char *object = "", double cost = 1,
                  double buffers = 0, const char *statement = "S")
{
    return TzoExplainRow{statement, id, type, object, cost, buffers, target};
}

// Flattens a plan to one "indented text/object" string per node, in the order of the indexes
// PlanTreeOrder yields, so a whole tree compares in one check.
QStringList Shape(const QList<TzoPlanNode> &nodes)
{
    QStringList out;
    for (const int i : PlanTreeOrder(nodes))
        out << PlanIndentedText(nodes[i]) + "/" + nodes[i].Object;
    return out;
}

// Two decimals with trailing zeros dropped (3.0 gives "3"); the exact halves 0.125 and 0.375 go to
// the even digit, giving 0.12 and 0.38. A string stays as written and a null QVariant gives empty
// text.
TEST(ExplainPlan, NumbersRoundToTwoDecimalsHalvesToEven)
{
    EXPECT_EQ(PlanNumberText(12.345), "12.34");
    EXPECT_EQ(PlanNumberText(3.0), "3");
    EXPECT_EQ(PlanNumberText(0.125), "0.12");
    EXPECT_EQ(PlanNumberText(0.375), "0.38");
    EXPECT_EQ(PlanNumberText(1234567.891), "1234567.89");
    EXPECT_EQ(PlanNumberText(QString("7.5")), "7.5");
    EXPECT_EQ(PlanNumberText(QVariant()), "");
}

TEST(ExplainPlan, TreesFromRowSets)
{
    // The root shows as its statement kind and each level adds two spaces and a corner. In the
    // join, the second id 4 row (target -1) adds no node; a TBSCAN naming parent 2 before 2 exists
    // hangs under the root; with two id 2 rows, FETCH goes under the later one, T2.
    struct Case {
        const char *name;
        QList<TzoExplainRow> rows;
        QStringList shape;
    } cases[] = {
        {"select with a join",
         {Row("1", "RETURN", ""), Row("2", "NLJOIN", "1"), Row("3", "TBSCAN", "2", "EMPLOYEE"),
          Row("4", "IXSCAN", "2", "XDEPT"), Row("4", "IXSCAN", "-1", "XDEPT")},
         {"SELECT STATEMENT/", "  ┗NLJOIN/", "    ┗TBSCAN/EMPLOYEE", "    ┗IXSCAN/XDEPT"}},
        {"a child before its parent goes under the root",
         {Row("1", "RETURN", ""), Row("3", "TBSCAN", "2", "T"), Row("2", "SORT", "1")},
         {"SELECT STATEMENT/", "  ┗TBSCAN/T", "  ┗SORT/"}},
        {"the newest node of an id is the parent",
         {Row("1", "RETURN", "", "", 1, 0, "U"), Row("2", "UPDATE", "1", "T"), Row("2", "UPDATE", "1", "T2"),
          Row("3", "FETCH", "2", "T")},
         {"UPDATE STATEMENT/", "  ┗UPDATE/T", "  ┗UPDATE/T2", "    ┗FETCH/T"}},
        {"other statement kinds", {Row("1", "RETURN", "", "", 1, 0, "DC")}, {"STATEMENT/"}},
        {"operator 1 with target -1 is the root", {Row("1", "RETURN", "-1", "", 1, 0, "D ")}, {"DELETE STATEMENT/"}},
        {"no rows", {}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Shape(BuildPlanTree(c.rows)), c.shape) << c.name;
}

TEST(ExplainPlan, CopyTextIndentsWithCornersAndCleansFields)
{
    const auto nodes = BuildPlanTree({Row("1", "RETURN", "", "", 10.0, 2), Row("2", "FETCH", "1", "A\tB", 3, 1),
                                      Row("3", "IXSCAN", "2", "X\r\nY", 12.345, 0.5)});
    // One line per node: indented type, object, cost and buffers joined by the separator, each
    // ended by CRLF. The tab in "A\tB" and the CRLF pair in "X\r\nY" each become one space; 12.345
    // prints as 12.34.
    EXPECT_EQ(PlanCopyText(nodes, ","),
              "SELECT STATEMENT,,10,2\r\n  ┗FETCH,A B,3,1\r\n    ┗IXSCAN,X Y,12.34,0.5\r\n");
    // Three lines of three separators give nine tabs, which holds only because the object's own
    // tab was replaced.
    EXPECT_EQ(PlanCopyText(nodes, "\t").count(u'\t'), 9);
}

TEST(ExplainPlan, ReaderWithoutExplainTablesChangesNothing)
{
    auto fake = std::make_unique<FakeConnection>();
    FakeConnection *f = fake.get();
    // The failing key occurs in the plain probe and in its SYSTOOLS form, so both fail; the reader
    // reports NoTables after sending just those two probes and no DELETE.
    f->Fail("EXPLAIN_INSTANCE", "42704", "SQL0204N  \"DB2INST1.EXPLAIN_INSTANCE\" is an undefined name.");
    TzoSQLConnection connection(std::move(fake));
    connection.ConnectDatabase();
    TzoSQLQuery query(&connection);
    TzoExplainReader reader(query, "db2inst1");
    QList<TzoExplainRow> rows;
    QString error;
    EXPECT_EQ(reader.Explain("SELECT * FROM T", rows, error), TzoExplainReader::NoTables);
    EXPECT_EQ(f->Statements(),
              QStringList({TzoExplainReader::ProbeSql, TzoExplainReader::Qualified(TzoExplainReader::ProbeSql, "SYSTOOLS.")}));
    for (const QString &sql : f->Statements())
        EXPECT_FALSE(sql.startsWith("DELETE"));
}

TEST(ExplainPlan, AnExplainThatRecordsNothingDeletesNothing)
{
    auto fake = std::make_unique<FakeConnection>();
    FakeConnection *f = fake.get();
    // The WHERE 1 = 0 probe answers with no rows, so the tables exist; the explain records no
    // newer plan, so the reader reports Failed with an error and leaves the older plan alone.
    f->Answer("WHERE 1 = 0", {"EXPLAIN_TIME"}, {});
    f->Answer("SELECT MAX(EXPLAIN_TIME)", {"1"}, {{QString("2026-01-01 10:00:00.000000")}});
    TzoSQLConnection connection(std::move(fake));
    connection.ConnectDatabase();
    TzoSQLQuery query(&connection);
    TzoExplainReader reader(query, "db2inst1");
    QList<TzoExplainRow> rows;
    QString error;
    EXPECT_EQ(reader.Explain("select * from t where id = :ID", rows, error), TzoExplainReader::Failed);
    EXPECT_FALSE(error.isEmpty());
    const QStringList sent = f->Statements();
    // The :ID marker becomes ? in the EXPLAIN text.
    EXPECT_TRUE(sent.contains("EXPLAIN ALL WITH SNAPSHOT FOR select * from t where id = ?"));
    // The second statement sent carries the reader's schema, upper-cased, as its one parameter.
    EXPECT_EQ(f->calls[1].params, QVariantList({QString("DB2INST1")}));
    for (const QString &sql : sent)
        EXPECT_FALSE(sql.startsWith("DELETE")) << sql.toStdString(); // the older plan is not ours
}

// DB2 creates the explain tables in SYSTOOLS by default: without the user's
// own, the reader reads and deletes there.
TEST(ExplainPlan, ReaderFallsBackToSystools)
{
    // Only the table names after FROM and JOIN get the prefix; EXPLAIN_ names after an alias dot
    // stay as they are.
    EXPECT_EQ(TzoExplainReader::Qualified("SELECT I.EXPLAIN_TIME FROM EXPLAIN_INSTANCE I JOIN EXPLAIN_STREAM ST ON "
                                          "I.EXPLAIN_REQUESTER = ST.EXPLAIN_REQUESTER",
                                          "SYSTOOLS."),
              "SELECT I.EXPLAIN_TIME FROM SYSTOOLS.EXPLAIN_INSTANCE I JOIN SYSTOOLS.EXPLAIN_STREAM ST ON "
              "I.EXPLAIN_REQUESTER = ST.EXPLAIN_REQUESTER");
    auto fake = std::make_unique<FakeConnection>();
    FakeConnection *f = fake.get();
    f->Answer("SYSTOOLS.EXPLAIN_INSTANCE I, SYSTOOLS.EXPLAIN_STATEMENT", {"EXPLAIN_TIME"}, {});
    // The SYSTOOLS probe answers while the user's own fails, so the reader settles on "SYSTOOLS."
    // and qualifies its later queries with it.
    f->Fail("EXPLAIN_INSTANCE I, EXPLAIN_STATEMENT", "42704", "SQL0204N  \"DB2INST1.EXPLAIN_INSTANCE\" is an undefined name.");
    f->Answer("SELECT MAX(EXPLAIN_TIME)", {"1"}, {{QString("2026-01-01 10:00:00.000000")}});
    TzoSQLConnection connection(std::move(fake));
    connection.ConnectDatabase();
    TzoSQLQuery query(&connection);
    TzoExplainReader reader(query, "db2inst1");
    ASSERT_TRUE(reader.HaveTables());
    EXPECT_EQ(reader.TablePrefix(), "SYSTOOLS.");
    QList<TzoExplainRow> rows;
    QString error;
    reader.Explain("SELECT * FROM T", rows, error);
    EXPECT_TRUE(f->Statements().contains(
        "SELECT MAX(EXPLAIN_TIME) FROM SYSTOOLS.EXPLAIN_INSTANCE WHERE EXPLAIN_REQUESTER = ?"));
}

TEST(ExplainPlan, CreateStatementsKeepTheirColons)
{
    // In a CREATE statement, lower case included, :NEW stays; elsewhere a :name marker becomes ?.
    EXPECT_EQ(TzoExplainReader::ExplainSql("create trigger x ... :NEW"),
              "EXPLAIN ALL WITH SNAPSHOT FOR create trigger x ... :NEW");
    EXPECT_EQ(TzoExplainReader::ExplainSql("SELECT :A FROM T"), "EXPLAIN ALL WITH SNAPSHOT FOR SELECT ? FROM T");
}

} // namespace
