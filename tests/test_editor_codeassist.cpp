// Code assist: the combination logic over a catalog that answers from a
// table, the pop-up driven by keys, and the statements on the test database.
#include "app/core/options.h"
#include "app/core/reservedwords.h"
#include "db/dbcontext.h"
#include "editor/codeassistengine.h"
#include "editor/ui/codeassist.h"
#include "editor/ui/codeassistcatalogs.h"
#include "editor/ui/memo.h"
#include "livedb.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {
using Engine = TzoCodeAssistEngine;

// A catalog made of a few tables of schema SC and DEF; it records the calls.
class FakeCatalog : public TzoCodeAssistCatalog
{
public:
    // One entry per call: its parameters as "name=value" pairs joined by commas, for example
    // "OWNER=SC".
    QStringList calls;
    // Dispatches on the engine's exact SQL constants. a and b are the first and second parameter
    // values, empty when absent because QVector::value returns a default. The catalog holds tables
    // SC.EMP, DEF.DEPT and DEF.EMP, view SC.V_EMP, and schemas SC and DEF. Any other statement
    // fails the test.
    QVector<QStringList> Rows(const QString &sql, const Params &params) override
    {
        QStringList values;
        for (const auto &p : params)
            values << p.first + '=' + p.second;
        calls << values.join(',');
        const QString a = params.value(0).second, b = params.value(1).second;
        if (sql == Engine::TableSql)
            return (a == "SC" && b == "EMP") || (a == "DEF" && (b == "DEPT" || b == "EMP")) ? Row(b) : Empty();
        if (sql == Engine::ViewSql)
            return a == "SC" && b == "V_EMP" ? Row(b) : Empty();
        if (sql == Engine::SchemaSql)
            return a == "SC" || a == "DEF" ? Row(a) : Empty();
        // The objects of a schema, each with its kind, in the order the engine is expected to list
        // them.
        if (sql == Engine::ObjectsSql) {
            if (a == "SC")
                return {{"EMP", "TABLE"}, {"TAB2", "TABLE"}, {"V_EMP", "VIEW"}, {"XEMP", "INDEX"}, {"TOTAL", "FUNCTION"}};
            if (a == "DEF")
                return {{"DEPT", "TABLE"}, {"EMP", "TABLE"}};
            return {};
        }
        // Column rows hold name, type, and two numbers the engine shows as "CHARACTER(6)" or
        // "DECIMAL(9, 2)".
        if (sql == Engine::ColumnsSql) {
            if (a == "SC" && b == "EMP")
                return {{"EMPNO", "CHARACTER", "6", "0"}, {"NAME", "VARCHAR", "20", "0"}, {"SALARY", "DECIMAL", "9", "2"},
                        {"HIRED", "DATE", "4", "0"}};
            if (a == "DEF" && b == "DEPT")
                return {{"DEPTNO", "CHARACTER", "3", "0"}};
            return {};
        }
        // EMPNO is the only key column, and only for SC.EMP.
        if (sql == Engine::KeyColumnsSql)
            return a == "SC" && b == "EMP" ? Row("EMPNO") : Empty();
        // The same two parameters are returned for any routine; the last field is P for the first
        // and O for the second.
        if (sql == Engine::RoutineParamsSql)
            return {{"P_IN", "INTEGER", "4", "0", "P"}, {"P_OUT", "VARCHAR", "10", "0", "O"}};
        ADD_FAILURE() << "unexpected statement " << sql.toStdString();
        return {};
    }

private:
    static QVector<QStringList> Row(const QString &v) { return {{v}}; }
    static QVector<QStringList> Empty() { return {}; }
};

QStringList Names(const TzoAssistList &list)
{
    QStringList out;
    for (const auto &c : list.items)
        out << c.name;
    return out;
}

// The default schema is given in lower case as "def". Only the alias A, in any case, resolves to
// aliasTable; every other alias resolves to an empty string.
TzoAssistList Build(FakeCatalog &catalog, const QString &word, const QString &aliasTable = QString())
{
    Engine engine(catalog, "def");
    engine.SetReservedWords({"SELECT", "FROM"});
    engine.SetAliasLookup([aliasTable](const QString &alias) {
        return alias.compare("A", Qt::CaseInsensitive) == 0 ? aliasTable : QString();
    });
    return engine.Build(word);
}
} // namespace

TEST(EditorCodeAssist, SchemaWithPeriodListsItsObjects)
{
    FakeCatalog catalog;
    // The lower-case "sc" reaches the catalog as OWNER=SC, so the schema name is upper-cased
    // before the query. All the schema's objects are listed, with an empty filter.
    const TzoAssistList list = Build(catalog, "sc.");
    ASSERT_TRUE(list.open);
    EXPECT_FALSE(list.partial);
    EXPECT_EQ(Names(list), QStringList({"EMP", "TAB2", "V_EMP", "XEMP", "TOTAL"}));
    EXPECT_EQ(list.caption1, "オブジェクト名");
    EXPECT_EQ(list.caption2, "タイプ");
    EXPECT_EQ(list.items[0].image, 45);
    EXPECT_EQ(list.items[2].image, 47);
    EXPECT_EQ(list.items[4].image, 52);
    EXPECT_EQ(list.filter, "");
    EXPECT_TRUE(catalog.calls.contains("OWNER=SC")) << catalog.calls.join(' ').toStdString();
}

// The text after the last period becomes the filter, upper-cased (for example, "A.na" gives "NA"),
// while the list keeps every candidate. A word with no period lists the default schema's tables
// followed by the reserved words. Names resolve as a table of the default schema ("dept."), an
// alias, or a schema; four parts, or a first part that resolves to none of these, leaves the list
// closed.
TEST(EditorCodeAssist, TheCombinationTable)
{
    struct Case {
        const char *word, *alias;
        bool open;
        const char *names, *filter;
    } cases[] = {
        {"SC.T", "", true, "EMP TAB2 V_EMP XEMP TOTAL", "T"},
        {"Sc.Emp.", "", true, "EMPNO NAME SALARY HIRED", ""},
        {"SC.EMP.SA", "", true, "EMPNO NAME SALARY HIRED", "SA"},
        {"sc.v_emp.", "", false, "", ""},     // a view without columns here: nothing
        {"dept.", "", true, "DEPTNO", ""},     // table of the default schema
        {"DEPT.D", "", true, "DEPTNO", "D"},
        {"a.", "SC.EMP", true, "EMPNO NAME SALARY HIRED", ""},
        {"A.na", "sc.emp", true, "EMPNO NAME SALARY HIRED", "NA"},
        {"a.", "Dept", true, "DEPTNO", ""},    // an alias without schema: the default one
        {"abc", "", true, "DEPT EMP SELECT FROM", "ABC"},
        {"", "", true, "DEPT EMP SELECT FROM", ""},
        {"SC.EMP.NAME.X", "", false, "", ""}, // four parts
        {"NOPE.", "", false, "", ""},         // no table, alias or schema
        {"SC.NOPE.", "", false, "", ""},
        {"...", "", false, "", ""},
        {"SC.EMP.NAME.", "", false, "", ""},
    };
    // A new catalog per case keeps each case's calls separate.
    for (const Case &c : cases) {
        FakeCatalog catalog;
        const TzoAssistList list = Build(catalog, c.word, c.alias);
        EXPECT_EQ(list.open, c.open) << c.word;
        // Names and filter are compared only for lists that open.
        if (!c.open)
            continue;
        EXPECT_EQ(Names(list).join(' '), QString::fromLatin1(c.names)) << c.word;
        EXPECT_EQ(list.filter, QString::fromLatin1(c.filter)) << c.word;
    }
}

TEST(EditorCodeAssist, ColumnsCarryTypesAndKeyMarks)
{
    FakeCatalog catalog;
    // The type column adds the length, plus the scale when it is not 0, so "9","2" gives
    // "DECIMAL(9, 2)". DATE is shown bare even with length "4". Only the key column EMPNO has an
    // image; the others have -1.
    const TzoAssistList list = Build(catalog, "A.", "SC.EMP");
    ASSERT_EQ(list.items.size(), 4);
    EXPECT_EQ(list.caption1, "列名");
    EXPECT_EQ(list.caption2, "データ型");
    EXPECT_EQ(list.items[0].second, "CHARACTER(6)");
    EXPECT_EQ(list.items[0].image, 46);
    EXPECT_EQ(list.items[1].image, -1);
    EXPECT_EQ(list.items[2].second, "DECIMAL(9, 2)");
    EXPECT_EQ(list.items[3].second, "DATE");
}

TEST(EditorCodeAssist, RoutineParametersComeFirst)
{
    FakeCatalog catalog;
    Engine engine(catalog, "DEF");
    engine.SetReservedWords({"SELECT"});
    // With a routine set, its parameters are listed before the tables and keywords, and keywords
    // show "KEYWORD" as their type.
    engine.SetRoutine("def", "MYPROC");
    const TzoAssistList list = engine.Build("p");
    EXPECT_EQ(Names(list), QStringList({"P_IN", "P_OUT", "DEPT", "EMP", "SELECT"}));
    EXPECT_EQ(list.items[0].image, 80);
    EXPECT_EQ(list.items[1].image, 81);
    EXPECT_EQ(list.items[1].second, "VARCHAR(10)");
    EXPECT_EQ(list.items[4].second, "KEYWORD");
    EXPECT_EQ(list.items[4].image, 10);
    // Only when keywords are wanted.
    EXPECT_FALSE(Names(engine.Build("SC.")).contains("P_IN"));
}

TEST(EditorCodeAssist, AliasesFromTheEditorText)
{
    // An alias is found after its table in FROM or JOIN, with or without AS, and matched ignoring
    // case. The table is returned as written in the text. An unknown alias gives an empty string,
    // and an UPDATE target works the same way.
    const QStringList sql = {"select a.empno, d.deptname", "  from sc.emp a inner join dept as d on a.x = d.y",
                             " where a."};
    EXPECT_EQ(AliasTableInText(sql, "A"), "sc.emp");
    EXPECT_EQ(AliasTableInText(sql, "d"), "dept");
    EXPECT_EQ(AliasTableInText(sql, "X"), "");
    EXPECT_EQ(AliasTableInText({"update emp e set e.x = 1"}, "e"), "emp");
}

namespace {
// A window holding an editor, giving code assist the fake catalog.
class Host : public QWidget, public TzoCodeAssistHost
{
public:
    FakeCatalog catalog;
    // The editor is a child of the host widget, so it is deleted along with it.
    TzoMemo *memo = new TzoMemo(this);
    Host()
    {
        resize(600, 400);
        memo->setGeometry(0, 0, 600, 400);
    }
    TzoCodeAssistCatalog *CodeAssistCatalog() override { return &catalog; }
    // Code assist resolves names against DEF as the default schema here.
    QString CodeAssistSchema() const override { return "DEF"; }
};

struct EditorAssistPopup : ::testing::Test {
    Host host;
    TzoMemo &memo = *host.memo;
    // The global Option.CodeAssist is read at construction, before SetUp turns it on, and restored
    // in TearDown, so a test that switches it off leaves no trace.
    bool savedOption = Option.CodeAssist;
    void SetUp() override
    {
        Option.CodeAssist = true;
        host.show();
        memo.setFocus();
    }
    void TearDown() override { Option.CodeAssist = savedOption; }
    void Type(const QString &text) { QTest::keyClicks(&memo, text); }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(&memo, key, mods); }
};
} // namespace

// F6 opens the popup on the five SC objects with the first row current, while focus stays in the
// editor. Typed letters therefore go into the text and narrow the list too. Down then moves to
// TOTAL, and the comma accepts it, replacing the typed "t", and is itself typed.
TEST_F(EditorAssistPopup, F6ListsAndCommaAcceptsAndIsTyped)
{
    Type("select * from sc.");
    Key(Qt::Key_F6);
    TzoCodeAssist *popup = memo.CodeAssistPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->topLevelItemCount(), 5);
    EXPECT_EQ(popup->CurrentRow(), 0);
    EXPECT_FALSE(popup->hasFocus());
    Type("t");                 // typed into the editor and the filter
    EXPECT_EQ(memo.LineText(0), "select * from sc.t");
    EXPECT_EQ(popup->topLevelItemCount(), 2); // TAB2, TOTAL
    Key(Qt::Key_Down);
    Key(Qt::Key_Comma);
    EXPECT_EQ(memo.CodeAssistPopup(), nullptr);
    EXPECT_EQ(memo.LineText(0), "select * from sc.TOTAL,");
}

// A single candidate is inserted without a popup, replacing the partial word typed after the
// period ("s" becomes SALARY).
TEST_F(EditorAssistPopup, OneCandidateIsInsertedAtOnce)
{
    Type("select dept.");
    Key(Qt::Key_F6);
    EXPECT_EQ(memo.CodeAssistPopup(), nullptr);
    EXPECT_EQ(memo.LineText(0), "select dept.DEPTNO");
    Type(" from sc.emp.s");
    Key(Qt::Key_F6);
    EXPECT_EQ(memo.LineText(0), "select dept.DEPTNO from sc.emp.SALARY");
}

// Escape closes the popup and leaves the text unchanged. Backspace with an empty filter closes it
// and deletes the period in the editor. End selects the last row, TOTAL, and Return accepts it
// without adding a line break.
TEST_F(EditorAssistPopup, EnterEscapeAndBackspace)
{
    Type("x sc.");
    Key(Qt::Key_F6);
    ASSERT_NE(memo.CodeAssistPopup(), nullptr);
    Key(Qt::Key_Escape);
    EXPECT_EQ(memo.CodeAssistPopup(), nullptr);
    EXPECT_EQ(memo.LineText(0), "x sc.");

    Key(Qt::Key_F6);
    Key(Qt::Key_Backspace); // empty filter: closes and reaches the editor
    EXPECT_EQ(memo.CodeAssistPopup(), nullptr);
    EXPECT_EQ(memo.LineText(0), "x sc");

    Type(".");
    Key(Qt::Key_F6);
    Key(Qt::Key_End);
    Key(Qt::Key_Return); // accepts, the Enter itself is not typed
    EXPECT_EQ(memo.Lines(), QStringList({"x sc.TOTAL"}));
}

TEST_F(EditorAssistPopup, NothingWhenTheOptionIsOff)
{
    Option.CodeAssist = false;
    Type("sc.");
    Key(Qt::Key_F6);
    EXPECT_EQ(memo.CodeAssistPopup(), nullptr);
    EXPECT_TRUE(host.catalog.calls.isEmpty());
}

// The popup's size and column widths are saved on the memo when it closes and applied to the next
// popup.
TEST_F(EditorAssistPopup, SizeIsRememberedForTheNextOne)
{
    Type("sc.");
    Key(Qt::Key_F6);
    ASSERT_NE(memo.CodeAssistPopup(), nullptr);
    memo.CodeAssistPopup()->resize(300, 180);
    memo.CodeAssistPopup()->setColumnWidth(0, 140);
    Key(Qt::Key_Escape);
    EXPECT_EQ(memo.assistSize, QSize(300, 180));
    EXPECT_EQ(memo.assistColumnWidths[0], 140);
    Key(Qt::Key_F6);
    ASSERT_NE(memo.CodeAssistPopup(), nullptr);
    EXPECT_EQ(memo.CodeAssistPopup()->size(), QSize(300, 180));
    EXPECT_EQ(memo.CodeAssistPopup()->columnWidth(0), 140);
}

// The popup fills in steps: 100 items at first, 8 more after Page Down, and all of them after End.
// That is every reserved word plus 2, the DEF tables DEPT and EMP. Typing "" leaves the word
// empty, so everything is a candidate.
TEST_F(EditorAssistPopup, IncrementalFill)
{
    // More candidates than one fill: the keyword list.
    QStringList words;
    AddReservedWords(words);
    memo.ApplySettings(memo.Settings(), words);
    Type("");
    Key(Qt::Key_F6);
    TzoCodeAssist *popup = memo.CodeAssistPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->topLevelItemCount(), 100);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(popup->topLevelItemCount(), 108);
    Key(Qt::Key_End);
    EXPECT_EQ(popup->topLevelItemCount(), 2 + words.size());
}

// --- the statements on the test database -----------------------------------

namespace {
// The same engine runs over the real catalog, with DB2INST1 as the default schema. The alias
// lookup returns the given table for any alias.
struct EditorAssistLive : ::testing::Test {
    std::unique_ptr<TzoDBContext> context;
    void SetUp() override
    {
        REQUIRE_LIVE_DB();
        const LiveDb db = LiveDbSettings();
        context = std::make_unique<TzoDBContext>();
        context->Open(db.user, db.password, db.database, TzoOpenSettings());
    }
    TzoAssistList Build(const QString &word, const QString &alias = QString())
    {
        TzoDBContextCatalog catalog(*context);
        Engine engine(catalog, "DB2INST1");
        engine.SetAliasLookup([alias](const QString &) { return alias; });
        return engine.Build(word);
    }
};
} // namespace

TEST_F(EditorAssistLive, SchemaObjectsTablesFirst)
{
    const TzoAssistList list = Build("DB2INST1.");
    ASSERT_TRUE(list.open);
    const QStringList names = Names(list);
    EXPECT_TRUE(names.contains("EMPLOYEE"));
    EXPECT_TRUE(names.contains("XEMP_DEPT"));
    // Tables are listed before indexes, so the first item's type is TABLE.
    EXPECT_LT(names.indexOf("EMPLOYEE"), names.indexOf("XEMP_DEPT")); // tables before indexes
    EXPECT_EQ(list.items[0].second, "TABLE");

    // The schema is matched in lower case, and the filter comes back upper-cased.
    const TzoAssistList filtered = Build("db2inst1.EMP");
    EXPECT_EQ(filtered.filter, "EMP");
}

TEST_F(EditorAssistLive, AliasColumnsWithKeyMarks)
{
    // The lower-case "employee" resolves in the default schema; EMPNO comes first and carries the
    // key image.
    const TzoAssistList list = Build("E.", "employee");
    ASSERT_TRUE(list.open);
    ASSERT_GT(list.items.size(), 3);
    EXPECT_EQ(list.items[0].name, "EMPNO");
    EXPECT_EQ(list.items[0].image, 46);
    EXPECT_EQ(list.items[1].image, -1);
    EXPECT_EQ(list.items[0].second, "CHARACTER(6)");
    EXPECT_FALSE(Build("NO_SUCH_THING.").open);
}
