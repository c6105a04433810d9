/*
 * Checks the object list's logic without windows: the owner condition and name pattern that reach
 * SQL only as literals, the catalog query built for each object kind and server version, and the
 * tree of schemas and kinds. It also checks how a selected node turns into a kind and owner to
 * list, the comparison that sorts list rows, and ObjectListModel filling rows through TzoDBContext
 * from a FakeConnection and sorting them. BuildObjectListQuery's output feeds the model directly,
 * so a change to a kind's columns also shows up in the model checks.
 */
#include "app/core/options.h"
#include "db/dbcontext.h"
#include "objects/objectlistmodel.h"
#include "objects/objectlistquery.h"
#include "objects/objecttree.h"
#include "tests/fakeconnection.h"

#include "tests/qtprinters.h"
#include <gtest/gtest.h>

// OwnerCondition trims the text and quotes it for LIKE. In mode 2, with a setting and the text %,
// it lists the setting with IN and doubles quotes, so O'B becomes 'O''B'.
TEST(ObjectListQuery, OwnerConditionAndNamePattern)
{
    EXPECT_EQ(OwnerCondition(" DB2INST1 ", 0, {}), "LIKE 'DB2INST1'");
    EXPECT_EQ(OwnerCondition("%", 2, {"A", "O'B"}), "IN ('A','O''B')");
    EXPECT_EQ(OwnerCondition("%", 2, {}), "LIKE '%'"); // mode 2 without a setting is mode 0
    // A text other than % wins over the setting even in mode 2.
    EXPECT_EQ(OwnerCondition("X", 2, {"A"}), "LIKE 'X'");

    // NamePattern trims the text and, with autoMatch, wraps it in % unless it already holds one.
    // find off, ignore on or a blank text each give %.
    struct Case {
        const char *text;
        bool find, autoMatch, ignore;
        const char *expected;
    } cases[] = {
        {"EMP", true, true, false, "%EMP%"}, {" EMP ", true, false, false, "EMP"},
        {"E%P", true, true, false, "E%P"},   {"EMP", false, true, false, "%"},
        {"EMP", true, true, true, "%"},      {"  ", true, true, false, "%"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NamePattern(c.text, c.find, c.autoMatch, c.ignore), c.expected) << c.text;
}

// Every kind, with and without detail, must give a SELECT that carries the owner condition and the
// pattern with its quote doubled. PACKAGE gives no SQL, the all-kinds query keys its columns with
// the SOURCE prefix, and detail TABLE right-aligns column 5.
TEST(ObjectListQuery, StatementsPerKind)
{
    const QString c = OwnerCondition("DB2INST1", 0, {});
    const char *kinds[] = {"TABLE", "VIEW", "INDEX", "PROCEDURE", "FUNCTION", "TYPE",
                           "TRIGGER", "SEQUENCE", "ALIAS", "MQT", "CONSTRAINT", "%"};
    for (const char *kind : kinds) {
        for (bool detail : {false, true}) {
            const auto q = BuildObjectListQuery(kind, c, "%E'MP%", detail, 970000);
            EXPECT_TRUE(q.sql.startsWith("SELECT")) << kind;
            EXPECT_TRUE(q.sql.contains("LIKE 'DB2INST1'")) << kind;
            EXPECT_TRUE(q.sql.contains("'%E''MP%'")) << kind; // the filter reaches SQL only as a literal
            EXPECT_FALSE(q.columns.isEmpty()) << kind;
        }
    }
    EXPECT_TRUE(BuildObjectListQuery("PACKAGE", c, "%", false, 970000).sql.isEmpty());
    EXPECT_EQ(BuildObjectListQuery("%", c, "%", false, 970000).columnKeyPrefix, "SOURCE");
    EXPECT_EQ(BuildObjectListQuery("TABLE", c, "%", true, 970000).columns[5].rightAligned, true);

    // Servers before 9.5 have no ALTER_TIME in SYSCAT.TABLES.
    EXPECT_TRUE(BuildObjectListQuery("TABLE", c, "%", false, 910000).sql.contains("INVALIDATE_TIME"));
    EXPECT_FALSE(BuildObjectListQuery("TABLE", c, "%", false, 950000).sql.contains("INVALIDATE_TIME"));
    // Aliases of sequences (SEQTYPE 'A') are listed from 10.1 on, marked
    // so that their DROP says FOR SEQUENCE.
    for (const char *kind : {"ALIAS", "%"}) {
        for (bool detail : {false, true}) {
            const auto before = BuildObjectListQuery(kind, c, "%", detail, 970000);
            const auto after = BuildObjectListQuery(kind, c, "%", detail, 100100000);
            EXPECT_FALSE(before.sql.contains("SEQTYPE = 'A'")) << kind;
            EXPECT_TRUE(after.sql.contains("SEQTYPE = 'A'")) << kind;
            EXPECT_TRUE(after.sql.contains("'SEQUENCE'")) << kind;
            // The sequence-alias marker sits in a hidden field at least one past the visible
            // columns.
            EXPECT_GE(after.hiddenField, after.columns.size() + 1) << kind;
        }
    }
    EXPECT_EQ(BuildObjectListQuery("FUNCTION", c, "%", false, 970000).hiddenField, 8);
    // Foreign keys are filtered by their own schema and name.
    const QString cons = BuildObjectListQuery("CONSTRAINT", c, "%", false, 970000).sql;
    EXPECT_TRUE(cons.contains("FROM SYSCAT.REFERENCES WHERE TRIM(TABSCHEMA) LIKE 'DB2INST1' AND UPPER(CONSTNAME)"));
}

// OWNER is who created an object, not its schema: the lists go by the
// schema, and only TYPE 'C' rows of SYSCAT.CHECKS are check constraints
// (generated columns and functional dependencies have rows there too).
TEST(ObjectListQuery, ListsGoBySchemaNotOwner)
{
    const QString c = OwnerCondition("APP", 0, {});
    struct Case {
        const char *kind;
        bool detail;
        const char *mustContain;
    } cases[] = {
        {"MQT", false, "SELECT 'MQT', TABNAME, TRIM(TABSCHEMA), 'MQT'"},
        {"CONSTRAINT", false,
         "SELECT 'CONSTRAINT', CONSTNAME, TRIM(TABSCHEMA), 'CONSTRAINT', TYPE, TABNAME FROM SYSCAT.CHECKS "
         "WHERE TYPE = 'C' AND TRIM(TABSCHEMA) LIKE 'APP'"},
        {"%", false, "CONSTNAME OBJECT_NAME, TRIM(TABSCHEMA) OWNER, 'CONSTRAINT' OBJECT_TYPE,  CREATE_TIME, "
                     "CREATE_TIME ALTER_TIME, '' REMARKS, '' SPECIFICNAME FROM SYSCAT.CHECKS WHERE TYPE = 'C'"},
        // Identity columns' sequences (and, from 10.1, sequence aliases) are no sequences to list.
        {"SEQUENCE", false, "FROM SYSCAT.SEQUENCES  WHERE SEQTYPE = 'S' AND TRIM(SEQSCHEMA) LIKE 'APP'"},
        {"SEQUENCE", true, "FROM SYSCAT.SEQUENCES WHERE SEQTYPE = 'S' AND TRIM(SEQSCHEMA) LIKE 'APP'"},
        {"%", false, "REMARKS, '' SPECIFICNAME FROM SYSCAT.SEQUENCES WHERE SEQTYPE = 'S' "},
        {"VIEW", false, "TRIM(A.TABSCHEMA) = TRIM(B.VIEWSCHEMA)"},
    };
    // Each fragment pins the exact text, spaces included, such as the two spaces before WHERE in
    // the non-detail sequence query. The forbidden fragments would show OWNER standing in for the
    // schema.
    for (const Case &tc : cases) {
        const QString sql = BuildObjectListQuery(tc.kind, c, "%", tc.detail, 970000).sql;
        EXPECT_TRUE(sql.contains(QString::fromUtf8(tc.mustContain))) << tc.kind << "\n" << sql.toStdString();
        for (const char *creatorAsSchema : {"TABNAME, OWNER,", "CONSTNAME, OWNER,", "OBJECT_NAME, OWNER, 'CONSTRAINT'"})
            EXPECT_FALSE(sql.contains(QString::fromLatin1(creatorAsSchema))) << tc.kind;
        if (QLatin1String(tc.kind) != QLatin1String("%")) { // there OWNER is the list's own column
            EXPECT_FALSE(sql.contains(QStringLiteral("TRIM(OWNER) LIKE 'APP'"))) << tc.kind;
        }
    }
}

// With TypeIndex off, the default option enables 10 kinds. The schemas come in as SYSIBM, APP,
// DB2INST1, yet APP is the first node. The user's schema is second, even though userName is
// quoted, and it takes icon 117 and is selected.
TEST(ObjectTree, SchemaFirstAndKindFirst)
{
    TzoOption o = DefaultOption();
    o.TypeIndex = false;
    ObjectTreeInput in;
    in.databaseName = "SAMPLE";
    in.schemas = {"SYSIBM", "APP", "DB2INST1"};
    in.userName = "\"DB2INST1\"";
    in.kinds = EnabledTreeKinds(o);
    ASSERT_EQ(in.kinds.size(), 10);

    auto t = BuildObjectTree(in);
    ASSERT_EQ(t.root.children.size(), 3);
    EXPECT_EQ(t.root.children[0].text, "APP");
    EXPECT_EQ(t.root.children[1].icon, 117);
    EXPECT_EQ(t.selectedPath, QVector<int>{1});
    EXPECT_EQ(t.root.children[1].children[1].text, "VIEW");

    in.userFirst = true;
    t = BuildObjectTree(in);
    EXPECT_EQ(t.root.children[0].text, "DB2INST1");

    // displayMode 1 leaves a single schema node.
    in.displayMode = 1;
    t = BuildObjectTree(in);
    ASSERT_EQ(t.root.children.size(), 1);

    // The user's schema has no objects yet: it still gets a node.
    in.displayMode = 2;
    // displayMode 2 shows the schemas in schemaSetting, so SYSIBM drops out and APP is joined by
    // the user's schema.
    in.schemaSetting = {"APP"};
    in.schemas = {"APP", "SYSIBM"};
    t = BuildObjectTree(in);
    ASSERT_EQ(t.root.children.size(), 2);
    EXPECT_EQ(t.root.children[1].text, "DB2INST1");
    EXPECT_EQ(t.selectedPath, QVector<int>{1});

    // Kind first puts the 10 kinds at the root. Under TABLE only APP appears, so the added user
    // schema gets no node there.
    in.treeSort = 1;
    t = BuildObjectTree(in);
    ASSERT_EQ(t.root.children.size(), 10);
    EXPECT_EQ(t.root.children[0].text, "TABLE");
    ASSERT_EQ(t.root.children[0].children.size(), 1);
    EXPECT_EQ(t.root.children[0].children[0].text, "APP");
}

// The arguments are the path, treeSort, the two level switches, displayMode and the current user.
// On the root, level0 off means nothing is listed, and displayMode 1 narrows the owner to CUR. A
// schema-first schema node depends on level1 yet still reports its kind and owner, while a
// three-level node lists even with both switches off.
TEST(ObjectTree, NodeResolution)
{
    struct Case {
        QStringList path;
        int treeSort, displayMode;
        bool level0, level1, nothing;
        const char *kind, *owner;
    } cases[] = {
        {{"DB"}, 0, 0, true, true, false, "%", "%"},
        {{"DB"}, 0, 1, true, true, false, "%", "CUR"},
        {{"DB"}, 0, 0, false, true, true, "%", "%"},
        {{"DB", "APP"}, 0, 0, true, true, false, "%", "APP"},
        {{"DB", "APP"}, 0, 0, true, false, true, "%", "APP"},
        {{"DB", "TABLE"}, 1, 0, true, true, false, "TABLE", "%"},
        {{"DB", "TABLE"}, 1, 1, true, true, false, "TABLE", "CUR"},
        {{"DB", "APP", "VIEW"}, 0, 0, true, true, false, "VIEW", "APP"},
        {{"DB", "VIEW", "APP"}, 1, 0, false, false, false, "VIEW", "APP"},
    };
    for (const auto &c : cases) {
        const auto t = ResolveTreeNode(c.path, c.treeSort, c.level0, c.level1, c.displayMode, "CUR");
        EXPECT_EQ(t.listNothing, c.nothing) << c.path.join('/').toStdString();
        EXPECT_EQ(t.kind, c.kind) << c.path.join('/').toStdString();
        EXPECT_EQ(t.owner, c.owner) << c.path.join('/').toStdString();
    }
}

// Columns are 1-based and a negative one sorts descending. With numeric on, 9 sorts before "1,0",
// which is read as 10 with the comma dropped, though as text it would come first.
TEST(ObjectTree, ListSorting)
{
    const QStringList nine{"A", "S", "9"}, ten{"B", "S", "1,0"};
    EXPECT_LT(CompareListItems(nine, ten, 3, true), 0);  // numbers, not text
    EXPECT_GT(CompareListItems(nine, ten, -3, true), 0); // reversed
    EXPECT_LT(CompareListItems(nine, ten, 1, false), 0);
    // A missing field compares as an empty string.
    EXPECT_EQ(CompareListItems({"A"}, {"A", "x"}, 2, false), QString::localeAwareCompare("", "x"));
    // Clicking the sorted column flips its direction, and clicking another column starts it
    // ascending.
    EXPECT_EQ(NextSortColumn(1, 1), -1);
    EXPECT_EQ(NextSortColumn(-1, 1), 1);
    EXPECT_EQ(NextSortColumn(-1, 3), 3);
}

// The model both the object list window and talvane-cli list read rows through.
TEST(ObjectListModel, ReadsTrimmedRowsAndSortsAsTheList)
{
    auto fake = std::make_unique<FakeConnection>();
    FakeConnection *f = fake.get();
    TzoDBContext db(std::move(fake));
    db.Open(QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("D"), {});
    // The detail list of sequences: a right-aligned column to sort by number.
    const ObjectListQuery q = BuildObjectListQuery("SEQUENCE", OwnerCondition("S", 0, {}), "%", true, 970000);
    QList<QVariantList> rows;
    for (int i = 0; i < 120; ++i) {
        // 37 and 120 share no factor, so n takes each value 0 to 119 once. Names and owner carry
        // spaces for the model to trim, and every seventh n, 0 included, starts at 10 instead of
        // 9.
        const int n = (i * 37) % 120; // every number once, out of order
        rows << QVariantList{QStringLiteral("SEQUENCE"), QStringLiteral("SEQ_%1 ").arg(n, 3, 10, QChar(u'0')),
                             QStringLiteral(" S "), QStringLiteral("SEQUENCE"), qlonglong(n % 7 == 0 ? 10 : 9),
                             qlonglong(1), qlonglong(1000 - n), qlonglong(1), QStringLiteral("N"), qlonglong(20)};
    }
    f->Answer(QStringLiteral("FROM SYSCAT.SEQUENCES"), {"K", "N", "O", "T", "S", "MI", "MA", "I", "C", "CA"}, rows);

    ObjectListModel model(q);
    int calls = 0;
    // The callback gets the number of rows read so far. The first report returns true and the
    // second, at 100, returns false.
    model.Fill(db.qryObject, [&](int read) {
        ++calls;
        return read < 100; // stops at the second report: the rows read stay
    });
    EXPECT_EQ(calls, 2);
    ASSERT_EQ(model.Rows().size(), 100);
    const ObjectListRow &first = model.Rows().first();
    EXPECT_EQ(first.kindName, "SEQUENCE");
    // The kind goes to kindName and the other fields, trimmed and turned to text, make up texts,
    // so texts[0] is the name.
    EXPECT_EQ(first.texts, (QStringList{"SEQ_000", "S", "SEQUENCE", "10", "1", "1000", "1", "N", "20"}));

    // Without a callback, Fill reads all 120 rows and replaces the earlier rows rather than adding
    // to them.
    model.Fill(db.qryObject);
    ASSERT_EQ(model.Rows().size(), 120);
    model.Sort(1);
    for (int i = 0; i < 120; ++i)
        ASSERT_EQ(model.Rows()[i].texts[0], QStringLiteral("SEQ_%1").arg(i, 3, 10, QChar(u'0'))) << i;
    model.Sort(-1);
    EXPECT_EQ(model.Rows().first().texts[0], "SEQ_119");
    // The maximum (column 6, right-aligned) by number, and stably: equal
    // starting values keep the order they had.
    model.Sort(6);
    // Maximum values run from 881 to 1000. As text, 1000 would sort before 881, so these checks
    // prove the ordering is numeric.
    EXPECT_EQ(model.Rows().first().texts[5], "881");
    EXPECT_EQ(model.Rows().last().texts[5], "1000");
    model.Sort(1);
    // Sorting by name first gives the stable sort a known order within each starting value.
    model.Sort(4);
    for (int i = 1; i < 120; ++i) {
        const ObjectListRow &a = model.Rows()[i - 1], &b = model.Rows()[i];
        const int x = a.texts[3].toInt(), y = b.texts[3].toInt(); // 9 before 10
        ASSERT_TRUE(x < y || (x == y && a.texts[0] < b.texts[0])) << i;
    }
}
