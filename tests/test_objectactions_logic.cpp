// The object list actions without windows: delete's statements and passes,
// paste's rewrites of a script.
#include "db/dberror.h"
#include "db/objectkind.h"
#include "objects/objectdelete.h"
#include "objects/pasterewrite.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {
using namespace ObjectKind;

// Each case pairs a TzoDeleteItem with the exact DROP text, and an empty expectation means
// DropStatement gives no statement, as for Package. Names are quoted only where needed, so My
// View, with its space, becomes "My View" while S and T stay bare.
TEST(ObjectDelete, StatementsOfEachKind)
{
    // The item's fields as used here are the kind, the schema, the name, the table a constraint
    // belongs to, a specific name, and an optional trailing flag that marks an alias of a sequence
    // and adds FOR SEQUENCE.
    const struct {
        TzoDeleteItem item;
        const char *expected;
    } cases[] = {
        {{Table, "S", "T", "", ""}, "DROP TABLE S.T"},
        {{MQT, "S", "M", "", ""}, "DROP TABLE S.M"},
        {{Index, "S", "I", "", ""}, "DROP INDEX S.I"},
        {{View, "S", "My View", "", ""}, "DROP VIEW S.\"My View\""},
        {{Procedure, "S", "P", "", ""}, "DROP PROCEDURE S.P"},
        {{Function, "S", "F", "", ""}, "DROP FUNCTION S.F"},
        {{Type, "S", "TY", "", ""}, "DROP TYPE S.TY"},
        {{Trigger, "S", "TR", "", ""}, "DROP TRIGGER S.TR"},
        {{Sequence, "S", "Q", "", ""}, "DROP SEQUENCE S.Q"},
        {{Alias, "S", "A", "", ""}, "DROP ALIAS S.A"},
        {{Alias, "SYSPUBLIC", "A", "", ""}, "DROP PUBLIC ALIAS A"},
        {{Alias, "S", "QA", "", "", true}, "DROP ALIAS S.QA FOR SEQUENCE"},
        {{Alias, "SYSPUBLIC", "QA", "", "", true}, "DROP PUBLIC ALIAS QA FOR SEQUENCE"},
        // A routine known by its specific name: the one routine, overloaded or not.
        {{Procedure, "S", "P", "", "SQL0123"}, "DROP SPECIFIC PROCEDURE S.SQL0123"},
        {{Function, "S", "F", "", "F_INT"}, "DROP SPECIFIC FUNCTION S.F_INT"},
        {{Constraint, "S", "PK", "T", ""}, "ALTER TABLE S.T DROP CONSTRAINT PK"},
        {{Package, "S", "PKG", "", ""}, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DropStatement(c.item), QString::fromUtf8(c.expected)) << c.expected;
}

// Describes how the fake database behaves in one scenario and what Run should then report.
struct Scenario {
    const char *title;
    bool ignoreErrors;
    QSet<QString> failing;        // names that fail while...
    QSet<QString> blockers;       // ...any of these still exists (empty: always)
    QStringList expectedOrder;    // statements that succeeded, in order
    // stopsOnError is whether stopError is set, and failuresNamed is how many entries failures
    // holds.
    bool stopsOnError;
    int failuresNamed;
};

// In the first scenario, pass one drops B and C while A fails because B still exists, so pass two
// finds B gone and drops A, giving B, C, A. When A always fails, only A is left for the second
// pass, and its error becomes stopError. When A and B both fail, that pass deletes nothing, so Run
// ends with both in failures and no stopError.
TEST(ObjectDelete, PassesOverTheSelection)
{
    const Scenario scenarios[] = {
        {"A waits for B: second pass", true, {"A"}, {"B"}, {"B", "C", "A"}, false, 0},
        {"errors not ignored: the first error ends it", false, {"A"}, {"B"}, {}, true, 0},
        {"A always fails: the last one left shows its error", true, {"A"}, {}, {"B", "C"}, true, 0},
        {"A and B always fail: a pass without deletes ends, both named", true, {"A", "B"}, {}, {"C"}, false, 2},
    };
    for (const Scenario &s : scenarios) {
        SCOPED_TRACE(s.title);
        QSet<QString> existing{"A", "B", "C"};
        QStringList order;
        TzoDeleteRun run;
        run.ignoreErrors = s.ignoreErrors;
        // The dropped name is the text after the last dot, so DROP TABLE S.A gives A. A failing
        // name is always blocked when blockers is empty, and otherwise only while one of its
        // blockers is still in existing.
        run.exec = [&](const QString &sql) {
            const QString name = sql.section('.', -1);
            bool blocked = s.failing.contains(name);
            if (blocked && !s.blockers.isEmpty())
                blocked = !(existing & s.blockers).isEmpty();
            if (blocked)
                throw DbError(QStringLiteral("42893"), -478, QStringLiteral("depends on ") + name);
            // Removing the name is what lets A succeed on a later pass once B is gone.
            existing.remove(name);
            order << name;
        };
        const TzoDeleteOutcome out = run.Run({{Table, "S", "A", "", ""}, {Table, "S", "B", "", ""}, {Table, "S", "C", "", ""}});
        EXPECT_EQ(order, s.expectedOrder);
        EXPECT_EQ(!out.stopError.isEmpty(), s.stopsOnError);
        EXPECT_EQ(int(out.failures.size()), s.failuresNamed);
        // A stop leaves Message empty and a clean run gives the fixed success text. Otherwise the
        // message lists each failure with its qualified name and its error, so both S.A and B's
        // own error text appear.
        if (s.stopsOnError)
            EXPECT_TRUE(out.Message().isEmpty());
        else if (s.failuresNamed == 0)
            EXPECT_EQ(out.Message(), QStringLiteral("オブジェクトが削除されました。"));
        else
            EXPECT_TRUE(out.Message().contains(QStringLiteral("S.A: ")) && out.Message().contains(QStringLiteral("depends on B")))
                << out.Message().toStdString();
    }
}

// With an empty table field, the constraint's table comes from resolveTable. PK resolves to T,
// while LOST resolves to an empty string and ends the run with stopError.
TEST(ObjectDelete, ConstraintTableLookedUpAndEscapeStops)
{
    QStringList sql;
    TzoDeleteRun run;
    run.exec = [&](const QString &s) { sql << s; };
    run.resolveTable = [](const TzoDeleteItem &item) { return item.name == "PK" ? QStringLiteral("T") : QString(); };
    TzoDeleteOutcome out = run.Run({{Constraint, "S", "PK", "", ""}});
    EXPECT_EQ(sql, QStringList{"ALTER TABLE S.T DROP CONSTRAINT PK"});
    out = run.Run({{Constraint, "S", "LOST", "", ""}});
    EXPECT_FALSE(out.stopError.isEmpty());

    // progress returns true on the first report and false on the second, so only A's DROP runs,
    // stopped is set, failed holds index 1 for B, and Message stays empty. exec and resolveTable
    // stay set from above.
    int calls = 0;
    run.progress = [&](int, int, int) { return ++calls < 2; };
    sql.clear();
    out = run.Run({{Table, "S", "A", "", ""}, {Table, "S", "B", "", ""}});
    EXPECT_TRUE(out.stopped);
    EXPECT_EQ(sql, QStringList{"DROP TABLE S.A"});
    EXPECT_EQ(out.failed, QVector<int>{1});
    EXPECT_TRUE(out.Message().isEmpty());
}

// indexes pairs old and new names of indexes and constraints to rename, and withData asks for the
// rows to be copied.
TzoPasteRequest Req(int kind, const char *os, const char *on, const char *ns, const char *nn,
                    QVector<QPair<QString, QString>> indexes = {}, bool withData = false)
{
    TzoPasteRequest r;
    r.kind = kind;
    r.oldSchema = os;
    r.oldName = on;
    r.newSchema = ns;
    r.newName = nn;
    r.indexNames = indexes;
    r.withData = withData;
    return r;
}

// The old schema and name on the CREATE line become the new ones, as does a procedure's END label.
// When that line lacks the old name, the word after the kind words is replaced, so SOMETHING
// becomes N.R. Other references are left alone, like ON S.T in the index case. In the table case,
// though, ON S.T follows the table to N.T2, the pairs rename PK_T and IX_T, and withData appends
// an INSERT from the old table.
TEST(PasteRewrite, ScriptsForTheNewName)
{
    const struct {
        const char *title;
        TzoPasteRequest request;
        QStringList in, out;
    } cases[] = {
        {"view keeps AS",
         Req(View, "S", "V1", "N", "V2"),
         {"CREATE VIEW S.V1 AS", "SELECT 1 FROM T", ";"},
         {"CREATE VIEW N.V2 AS", "SELECT 1 FROM T", ";"}},
        {"procedure keeps its parameters and renames the END label",
         Req(Procedure, "S", "SP_LOG", "N", "SP_NEW"),
         {"CREATE PROCEDURE S.SP_LOG (IN X INT)", "BEGIN", "END SP_LOG", ";"},
         {"CREATE PROCEDURE N.SP_NEW (IN X INT)", "BEGIN", "END SP_NEW", ";"}},
        {"function whose name is followed by its parameter list",
         Req(Function, "S", "F", "S", "G"),
         {"CREATE FUNCTION S.F(X INT)", "RETURNS INT", "RETURN X", ";"},
         {"CREATE FUNCTION S.G(X INT)", "RETURNS INT", "RETURN X", ";"}},
        {"distinct type",
         Req(Type, "S", "MONEY", "N", "CASH"),
         {"CREATE DISTINCT TYPE S.MONEY AS DECIMAL(9,2) WITH COMPARISONS", ";"},
         {"CREATE DISTINCT TYPE N.CASH AS DECIMAL(9,2) WITH COMPARISONS", ";"}},
        {"a first line without the old name follows the kind word rule",
         Req(Sequence, "S", "Q", "N", "R"),
         {"CREATE SEQUENCE SOMETHING", "START WITH 1", ";"},
         {"CREATE SEQUENCE N.R", "START WITH 1", ";"}},
        {"unique index keeps UNIQUE",
         Req(Index, "S", "I1", "N", "I2"),
         {"CREATE UNIQUE INDEX S.I1", "ON S.T (A)", ";"},
         {"CREATE UNIQUE INDEX N.I2", "ON S.T (A)", ";"}},
        {"table: indexes, primary key and rows",
         Req(Table, "S", "T", "N", "T2", {{"PK_T", "PK_T2"}, {"IX_T", "IX_T2"}}, true),
         {"CREATE TABLE N.T2 (", "A INT NOT NULL,", "CONSTRAINT PK_T PRIMARY KEY (A))", ";", "CREATE INDEX S.IX_T",
          "ON S.T (A)", ";"},
         {"CREATE TABLE N.T2 (", "A INT NOT NULL,", "CONSTRAINT PK_T2 PRIMARY KEY (A))", ";", "CREATE INDEX N.IX_T2",
          "ON N.T2 (A)", ";", "INSERT INTO N.T2 SELECT * FROM S.T", ";"}},
        {"quoted names",
         Req(View, "S", "My View", "S", "Your View"),
         {"CREATE VIEW S.\"My View\" AS", "SELECT 1", ";"},
         {"CREATE VIEW S.\"Your View\" AS", "SELECT 1", ";"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RewritePasteScript(c.in, c.request), c.out) << c.title;
}

// Schema nodes give their own text and the database node gives the user's schema. A Table node
// gives its parent's text when the fourth argument is 0 and the user's schema when it is 1.
TEST(PasteRewrite, TargetSchemaFromTheTreeNode)
{
    EXPECT_EQ(PasteTargetSchema(Schema, "APP", "DB", 0, "ME"), "APP");
    EXPECT_EQ(PasteTargetSchema(UserSchema, "ME", "DB", 1, "ME"), "ME");
    EXPECT_EQ(PasteTargetSchema(Database, "DB", "", 0, "ME"), "ME");
    EXPECT_EQ(PasteTargetSchema(Table, "TABLE", "APP", 0, "ME"), "APP");
    EXPECT_EQ(PasteTargetSchema(Table, "TABLE", "DB", 1, "ME"), "ME");
}
} // namespace
