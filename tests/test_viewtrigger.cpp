// The view and trigger generators, the trigger text parser, the error
// positions of DB2 messages and the source compile runner on the scripted
// connection.
#include "db/dbcontext.h"
#include "db/objectkind.h"
#include "definitions/sourcecompile.h"
#include "definitions/tabledata.h"
#include "definitions/triggerddl.h"
#include "definitions/viewddl.h"
#include "sql/sqlerrorpos.h"
#include "tests/fakeconnection.h"

#include <gtest/gtest.h>

namespace {

// Only the server version is set. The default of 970000 takes the newer branch; 90700 takes the
// older one. ScriptLayout shows CREATE OR REPLACE for an existing trigger at 970000 and a plain
// CREATE at 90700.
TzoScriptContext Context(int version = 970000)
{
    TzoScriptContext c;
    c.serverVersion = version;
    return c;
}

// The comment contains apostrophes, which the scripts must double. The second column has a
// mixed-case name and its own comment, so it must be double-quoted and gets a COMMENT ON COLUMN.
// EMPNO has no comment and gets none.
TzoViewModel SampleView()
{
    TzoViewModel m;
    m.id = {ObjectKind::View, QStringLiteral("APP"), QStringLiteral("V_EMP")};
    m.isNew = false;
    m.text = QStringLiteral("CREATE VIEW APP.V_EMP AS select empno, lastname from app.employee where salary > 0");
    m.comment = QStringLiteral("O'Brien's view");
    m.columns = {{1, QStringLiteral("EMPNO"), QStringLiteral("CHARACTER"), QStringLiteral("6"), true, {}, {}},
                 {2, QStringLiteral("LastName"), QStringLiteral("VARCHAR"), QStringLiteral("15"), false, {},
                  QStringLiteral("姓")}};
    return m;
}

} // namespace

TEST(ViewGenerator, CreateScriptCases)
{
    struct Case {
        const char *what;
        bool scriptMode, viewCol;
        QString targetSchema, targetName;
        QStringList expected;
    };
    // In script mode the stored CREATE text is written unchanged, so it is itself the expected
    // first line.
    const QString stored = SampleView().text;
    const QStringList comments{
        "COMMENT ON TABLE APP.V_EMP IS 'O''Brien''s view'", ";", "COMMENT ON COLUMN APP.V_EMP.\"LastName\" IS '姓'", ";"};
    // The copy case checks that targetSchema and targetName reach the comments, while the stored
    // CREATE text still names APP.V_EMP.
    const QList<Case> cases{
        {"script output with ViewCol off writes the stored text", true, false, {}, {}, QStringList{stored, ";"} + comments},
        {"a copy target names the copy in the comments", true, false, "NEW", "V2",
         {stored, ";", "COMMENT ON TABLE NEW.V2 IS 'O''Brien''s view'", ";",
          "COMMENT ON COLUMN NEW.V2.\"LastName\" IS '姓'", ";"}},
    };
    for (const Case &c : cases) {
        TzoScriptContext ctx = Context();
        ctx.scriptMode = c.scriptMode;
        ctx.viewColumns = c.viewCol;
        TzoViewDDLOptions o;
        o.targetSchema = c.targetSchema;
        o.targetName = c.targetName;
        EXPECT_EQ(TzoViewGenerator().CreateScript(SampleView(), ctx, o), c.expected) << c.what;
    }
    // The window's script goes through the formatter: several lines, the same words.
    const QStringList formatted = TzoViewGenerator().CreateScript(SampleView(), Context());
    const int separator = int(formatted.indexOf(";"));
    ASSERT_GT(separator, 1);
    EXPECT_EQ(formatted.mid(0, separator).join(' ').simplified().toUpper().remove(' '),
              stored.toUpper().remove(' '));
    // The comments follow the formatted statement unchanged.
    EXPECT_EQ(formatted.mid(separator), QStringList{";"} + comments);
}

TEST(ViewGenerator, CommentDiffAndDrop)
{
    const TzoViewModel loaded = SampleView();
    TzoViewModel edited = loaded;
    // ChangeScript writes only differences, so identical models give a blank script.
    EXPECT_TRUE(TzoViewGenerator().ChangeScript(loaded, edited, Context()).IsBlank());
    edited.columns[0].comment = "番号";
    // Lines includes the ";" separator lines, whereas Statements below gives only the statements.
    EXPECT_EQ(TzoViewGenerator().ChangeScript(loaded, edited, Context()).Lines(),
              QStringList({"COMMENT ON COLUMN APP.V_EMP.EMPNO IS '番号'", ";"}));
    edited.comment = "it's";
    // Once both comments differ, the table comment comes before the column comment.
    EXPECT_EQ(TzoViewGenerator().ChangeScript(loaded, edited, Context()).Statements(),
              QStringList({"COMMENT ON TABLE APP.V_EMP IS 'it''s'", "COMMENT ON COLUMN APP.V_EMP.EMPNO IS '番号'"}));
    EXPECT_EQ(TzoViewGenerator().DropStatement(loaded.id, Context()), "DROP VIEW APP.V_EMP");
}

TEST(ViewGenerator, SourceCompileDropsOnlyWithItsCreateInOneGroup)
{
    const TzoObjectId id{ObjectKind::View, "APP", "V"};
    const QStringList text{"CREATE VIEW APP.V AS SELECT 1 FROM SYSIBM.SYSDUMMY1", ";", "COMMENT ON TABLE APP.V IS 'x'", ";"};
    // The true flag puts a DROP ahead of the CREATE. All three statements form one group that
    // starts at 0 and has a count of 3, so the DROP never runs apart from its CREATE.
    const TzoStatementList list = TzoViewGenerator().SourceStatements(id, true, text, Context());
    EXPECT_EQ(list.Statements(), QStringList({"DROP VIEW APP.V", text[0], text[2]}));
    ASSERT_EQ(list.Groups().size(), 1);
    EXPECT_EQ(list.Groups()[0].first, 0);
    EXPECT_EQ(list.Groups()[0].count, 3);
    // An editor text without a last separator still ends the group.
    EXPECT_EQ(TzoViewGenerator().SourceStatements(id, true, {text[0]}, Context()).Statements(),
              QStringList({"DROP VIEW APP.V", text[0]}));
    // A text that is only blanks and a separator gives nothing at all, not a lone DROP.
    EXPECT_TRUE(TzoViewGenerator().SourceStatements(id, true, {" ", ";"}, Context()).IsBlank());
    EXPECT_EQ(TzoViewGenerator().SourceStatements(id, false, text, Context()).Statements(), QStringList({text[0], text[2]}));
}

TEST(ViewGenerator, ForBitDataLengths)
{
    struct Case {
        const char *type, *length, *scale, *codepage, *expected;
    };
    // Per these cases, FOR BIT DATA is added only at codepage 0 and never to CLOB, and codepage
    // 1208 leaves just the length. LONG VARCHAR has no length, which leaves a leading space.
    // DECIMAL gives "precision, scale" and INTEGER gives nothing.
    const Case cases[] = {
        {"CHARACTER", "10", "0", "0", "10 FOR BIT DATA"},  {"CHARACTER", "10", "0", "1208", "10"},
        {"VARCHAR", "20", "0", "0", "20 FOR BIT DATA"},    {"LONG VARCHAR", "32700", "0", "0", " FOR BIT DATA"},
        {"NVARCHAR", "5", "0", "0", "5 FOR BIT DATA"},     {"CLOB", "100", "0", "0", "100"},
        {"DECIMAL", "9", "2", "0", "9, 2"},                {"INTEGER", "4", "0", "0", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ViewTypes::LengthText(c.type, c.length, c.scale, c.codepage), c.expected) << c.type << c.codepage;
}

TEST(ViewGenerator, DataQueryOfAView)
{
    TzoDataQueryInput in;
    in.schema = "APP";
    in.table = "V";
    in.view = true;
    // A single empty display column name gives SELECT *. The PIC row has no condition, so only
    // NAME reaches the WHERE clause. recordCount 10 becomes FETCH FIRST 10 ROWS ONLY.
    in.displayColumns = {QString()};
    in.rows = {{"NAME", "CHARACTER", "'A'", {}, {}, {}, {}, {}}, {"PIC", "VARGRAPHIC", {}, {}, {}, {}, {}, {}}};
    in.recordCount = "10";
    EXPECT_EQ(BuildDataQuery(in, Context()).sql, "SELECT * FROM APP.V WHERE NAME = 'A' FETCH FIRST 10 ROWS ONLY");
    // Named display columns are never converted for a view; a table converts graphic ones.
    in.displayColumns = {"PIC"};
    EXPECT_EQ(BuildDataQuery(in, Context()).sql, "SELECT PIC FROM APP.V WHERE NAME = 'A' FETCH FIRST 10 ROWS ONLY");
    in.view = false;
    // For a table, the graphic column is wrapped as VARCHAR(PIC) and aliased back to PIC.
    EXPECT_TRUE(BuildDataQuery(in, Context()).sql.startsWith("SELECT VARCHAR(PIC) as PIC FROM"));
    // CHARACTER, DB2's name for CHAR, is quoted like the other character types.
    TzoWhereRow row{"NAME", "CHARACTER", "A", {}, {}, {}, "B%", {}};
    AutoQuoteWhereRow(row);
    EXPECT_EQ(row.eq, "'A'");
    EXPECT_EQ(row.like, "'B%'");
}

TEST(ViewGenerator, TemplateAndRename)
{
    struct Case {
        const char *what;
        QStringList lines;
        bool schemaField;
        QString saved, schema, name;
        bool changed;
        QStringList expected;
    };
    const QStringList tmpl{"CREATE VIEW APP.V1 AS", "SELECT"};
    // With schemaField set, the saved schema is replaced at its first match across the lines, even
    // inside a comment. That is why "-- app.x" changes while the later APP occurrences stay.
    // Without it, the saved name is matched regardless of case, so app.v1 becomes app.V2.
    const QList<Case> cases{
        {"empty source gets the template", {""}, false, "", "APP", "V1", true, tmpl},
        {"no name yet, no template", {}, true, "", "APP", "", false, {}},
        {"schema renamed in the first matching line", {"-- app.x", "CREATE VIEW APP.V1 AS", "SELECT APP.T"}, true, "app",
         "NEW", "V1", true, {"-- NEW.x", "CREATE VIEW APP.V1 AS", "SELECT APP.T"}},
        {"name renamed, case ignored", {"create view app.v1 as", "select"}, false, "V1", "APP", "V2", true,
         {"create view app.V2 as", "select"}},
        {"no match, no change", {"CREATE VIEW X AS", "SELECT"}, true, "APP", "NEW", "X", false,
         {"CREATE VIEW X AS", "SELECT"}},
    };
    for (const Case &c : cases) {
        QStringList lines = c.lines;
        EXPECT_EQ(UpdateViewSource(lines, c.schemaField, c.saved, c.schema, c.name, Context()), c.changed) << c.what;
        EXPECT_EQ(lines, c.expected) << c.what;
    }
    // The schema is written as given, but a name outside ordinary identifier characters is
    // double-quoted.
    EXPECT_EQ(ViewSourceTemplate("APP", "社員一覧", Context()), QStringList({"CREATE VIEW APP.\"社員一覧\" AS", "SELECT"}));
}

TEST(TriggerRules, EnablingTruthTable)
{
    using T = TzoTriggerTiming;
    using E = TzoTriggerEvent;
    using G = TzoTriggerGranularity;
    struct Case {
        T timing;
        E event;
        G gran;
        // updateColumns, oldRow, newRow, oldTable, newTable, statement, noCascade
        TzoTriggerEnabling expected;
    };
    // In these cases noCascade is enabled only for BEFORE. The old and new table fields are
    // enabled only for AFTER and INSTEAD OF. Update columns are never enabled for INSTEAD OF. A
    // statement-level BEFORE UPDATE gets exactly the row-level result.
    const Case cases[] = {
        {T::Before, E::Insert, G::Row, {false, false, true, false, false, false, true}},
        {T::Before, E::Update, G::Row, {true, true, true, false, false, false, true}},
        {T::Before, E::Delete, G::Row, {false, true, false, false, false, false, true}},
        // NEW AS in an AFTER row trigger, as DB2 takes it.
        {T::After, E::Insert, G::Row, {false, false, true, false, true, true, false}},
        {T::After, E::Update, G::Row, {true, true, true, true, true, true, false}},
        {T::After, E::Update, G::Statement, {true, false, false, true, true, true, false}},
        {T::After, E::Delete, G::Statement, {false, false, false, true, false, true, false}},
        {T::InsteadOf, E::Update, G::Row, {false, true, true, true, true, false, false}},
        {T::InsteadOf, E::Insert, G::Row, {false, false, true, false, true, false, false}},
        // Statement checked but disabled (not AFTER) does not count.
        {T::Before, E::Update, G::Statement, {true, true, true, false, false, false, true}},
        {T::None, E::None, G::Row, {false, false, false, false, false, false, false}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TriggerEnabling(c.timing, c.event, c.gran), c.expected)
            << int(c.timing) << ' ' << int(c.event) << ' ' << int(c.gran);
}

namespace {
// This is an AFTER UPDATE row trigger with only a new transition table. isNew decides whether an
// existing trigger is replaced.
TzoTriggerModel PartTrigger(bool isNew)
{
    TzoTriggerModel m;
    m.id = {ObjectKind::Trigger, "APP", "TRG1"};
    m.isNew = isNew;
    m.tableSchema = "APP";
    m.table = "ORDERS";
    m.timing = TzoTriggerTiming::After;
    m.event = TzoTriggerEvent::Update;
    m.granularity = TzoTriggerGranularity::Row;
    m.newTable = "N";
    m.body = "BEGIN ATOMIC\n  UPDATE APP.T SET C = 1;\nEND";
    return m;
}
} // namespace

TEST(TriggerGenerator, ScriptLayout)
{
    // Each clause is on its own line. The event and FOR EACH lines end in a space, and a blank
    // line follows REFERENCING. A new trigger with no comment ends at the separator.
    EXPECT_EQ(TzoTriggerGenerator().CreateScript(PartTrigger(true), Context()),
              QStringList({"CREATE TRIGGER APP.TRG1", "AFTER UPDATE ", "ON APP.ORDERS", "REFERENCING NEW TABLE AS N", "",
                           "FOR EACH ROW ", "BEGIN ATOMIC", "  UPDATE APP.T SET C = 1;", "END", ";"}));
    TzoTriggerModel m = PartTrigger(false);
    // The body already ends in a separator line, and the script carries a single ";" after it.
    m.body = "SET N.X = 1\n;";
    m.comment = "it's";
    m.timing = TzoTriggerTiming::Before;
    m.noCascade = true;
    m.newRow = "N";
    m.oldRow = "O";
    m.updateColumns = "A, \"b\"";
    // The table's schema differs from the trigger's, and only the ON line uses it.
    m.tableSchema = "OTHER";
    // From 9.7 an existing trigger is replaced; the body's separator is not doubled.
    EXPECT_EQ(TzoTriggerGenerator().CreateScript(m, Context(970000)),
              QStringList({"CREATE OR REPLACE TRIGGER APP.TRG1", "NO CASCADE BEFORE UPDATE OF A, \"b\"", "ON OTHER.ORDERS",
                           "REFERENCING OLD AS O", "NEW AS N", "", "FOR EACH ROW ", "SET N.X = 1", ";",
                           "COMMENT ON TRIGGER APP.TRG1 IS 'it''s'", ";"}));
    EXPECT_EQ(TzoTriggerGenerator().CreateScript(m, Context(90700)).first(), "CREATE TRIGGER APP.TRG1");
    // The seven header lines are CREATE, the NO CASCADE line, ON, OLD AS O, NEW AS N, the blank
    // line and FOR EACH ROW, so the body starts on the eighth line.
    EXPECT_EQ(TzoTriggerGenerator().HeaderLineCount(m, Context()), 7);
    // An AFTER statement trigger has transition tables, no transition variables.
    m.timing = TzoTriggerTiming::After;
    m.granularity = TzoTriggerGranularity::Statement;
    const QStringList lines = TzoTriggerGenerator().CreateScript(m, Context());
    EXPECT_EQ(lines.mid(1, 5), QStringList({"AFTER UPDATE OF A, \"b\"", "ON OTHER.ORDERS", "REFERENCING NEW TABLE AS N", "",
                                            "FOR EACH STATEMENT "}));
}

TEST(TriggerGenerator, VersionBranchOfTheCompileList)
{
    const TzoTriggerModel loaded = PartTrigger(false);
    // At 90700, even an unchanged existing trigger is rebuilt as a DROP plus a CREATE, held in one
    // group of two. The CREATE's lines are joined with newlines.
    const TzoStatementList old = TzoTriggerGenerator().ChangeScript(loaded, loaded, Context(90700));
    ASSERT_EQ(old.StatementCount(), 2);
    EXPECT_EQ(old.Statements().first(), "DROP TRIGGER APP.TRG1");
    EXPECT_TRUE(old.Statements().last().startsWith("CREATE TRIGGER APP.TRG1\n"));
    ASSERT_EQ(old.Groups().size(), 1);
    EXPECT_EQ(old.Groups()[0].count, 2);
    // At 970000, CREATE OR REPLACE makes the DROP unnecessary.
    const TzoStatementList now = TzoTriggerGenerator().ChangeScript(loaded, loaded, Context(970000));
    ASSERT_EQ(now.StatementCount(), 1);
    EXPECT_TRUE(now.Statements().first().startsWith("CREATE OR REPLACE TRIGGER APP.TRG1\n"));
    // A DROP never comes alone.
    EXPECT_TRUE(TzoTriggerGenerator().CompileStatements(loaded.id, true, {" ", ";"}, Context(90700)).IsBlank());
    EXPECT_EQ(TzoTriggerGenerator().DropStatement(loaded.id, Context()), "DROP TRIGGER APP.TRG1");
}

TEST(TriggerText, HeaderParsing)
{
    struct Case {
        const char *what;
        QString text;
        TzoTriggerText expected;
    };
    const QList<Case> cases{
        {"line break after FOR EACH ROW",
         "CREATE TRIGGER S.T AFTER UPDATE OF SALARY, BONUS ON S.EMP\nREFERENCING OLD AS O NEW AS N\nFOR EACH ROW\nBEGIN ATOMIC\nEND",
         {"SALARY, BONUS", "O", "N", {}, {}, false, "BEGIN ATOMIC\nEND", 3}},
        {"lower case, AS left out, ROW written",
         "create trigger s.t no cascade before update on s.emp referencing new row n old o for each row set n.x = 1",
         {{}, "o", "n", {}, {}, true, "set n.x = 1", 0}},
        {"transition tables, OLD_TABLE spelling",
         "CREATE TRIGGER T AFTER DELETE ON E REFERENCING OLD_TABLE AS OT NEW TABLE NT FOR EACH STATEMENT INSERT INTO L VALUES 1",
         {{}, {}, {}, "OT", "NT", false, "INSERT INTO L VALUES 1", 0}},
        {"the body is never searched",
         "CREATE TRIGGER T AFTER INSERT ON E FOR EACH ROW\n  INSERT INTO L SELECT X_OLD AS Y, 'OLD AS Z' FROM E -- NEW AS W",
         {{}, {}, {}, {}, {}, false, "INSERT INTO L SELECT X_OLD AS Y, 'OLD AS Z' FROM E -- NEW AS W", 1}},
        {"comments and quoted names in the header",
         "CREATE TRIGGER T /* FOR EACH ROW */ AFTER UPDATE OF \"On\" ON E REFERENCING NEW AS \"n\" -- OLD AS X\nFOR EACH ROW SET \"n\".A = 1",
         {"\"On\"", {}, "\"n\"", {}, {}, false, "SET \"n\".A = 1", 1}},
        {"no FOR EACH: the whole text is the body", "CREATE TRIGGER T AFTER INSERT ON E BEGIN ATOMIC END",
         {{}, {}, {}, {}, {}, false, "CREATE TRIGGER T AFTER INSERT ON E BEGIN ATOMIC END", 0}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ParseTriggerText(c.text), c.expected) << c.what;
}

TEST(TriggerText, UnchangedTriggersRegenerateEquivalentStatements)
{
    // The texts the test database stores for its sample and demo triggers.
    struct Fixture {
        const char *trigTime, *trigEvent, *granularity;
        QString schema, name, tableSchema, table, text;
    };
    // The trigger time, event and granularity letters are set to match each text's own clauses.
    const QList<Fixture> fixtures{
        {"A", "U", "R", "DB2INST1", "TRG_EMP_AUDIT", "DB2INST1", "EMPLOYEE",
         "CREATE TRIGGER DB2INST1.TRG_EMP_AUDIT AFTER UPDATE OF SALARY ON DB2INST1.EMPLOYEE\nREFERENCING OLD AS O NEW AS N\n"
         "FOR EACH ROW\nWHEN (O.SALARY <> N.SALARY)\nBEGIN ATOMIC\n  INSERT INTO DB2INST1.AUDIT_LOG (MESSAGE)\n"
         "  VALUES ('salary of ' || N.EMPNO || ' changed');\nEND"},
        {"B", "U", "R", "DB2INST1", "TRG_ORDERS_TOUCH", "DB2INST1", "ORDERS",
         "create trigger db2inst1.trg_orders_touch no cascade before update on db2inst1.orders\nreferencing new as n\n"
         "for each row\nset n.updated_at = current timestamp"},
        {"A", "D", "S", "DB2INST1", "TRG_ORDERS_DELETE", "DB2INST1", "ORDERS",
         "CREATE TRIGGER DB2INST1.TRG_ORDERS_DELETE AFTER DELETE ON DB2INST1.ORDERS\nREFERENCING OLD TABLE AS OLD_ROWS\n"
         "FOR EACH STATEMENT\nINSERT INTO DB2INST1.AUDIT_LOG (MESSAGE) SELECT 'DELETE on ORDERS' FROM SYSIBM.SYSDUMMY1"},
        {"A", "I", "R", "SALES", "TRG_ITEM_TOTAL", "SALES", "ORDER_ITEM",
         "CREATE TRIGGER SALES.TRG_ITEM_TOTAL AFTER INSERT ON SALES.ORDER_ITEM\nREFERENCING NEW AS N\nFOR EACH ROW\n"
         "BEGIN ATOMIC\n  UPDATE SALES.SALES_ORDER O\n     SET TOTAL_AMOUNT = 0\n   WHERE O.ORDER_NO = N.ORDER_NO;\nEND"},
    };
    // The lambda takes its argument by value, turns newlines into spaces, collapses runs of
    // whitespace and upper-cases the result. The comparison therefore ignores layout and case.
    const auto words = [](QString s) { return s.replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified().toUpper(); };
    for (const Fixture &f : fixtures) {
        TzoTriggerModel m;
        m.id = {ObjectKind::Trigger, f.schema, f.name};
        m.isNew = false;
        m.tableSchema = f.tableSchema;
        m.table = f.table;
        m.SetCatalogLetters(f.trigTime, f.trigEvent, f.granularity);
        m.SetText(f.text);
        QStringList script = TzoTriggerGenerator().CreateScript(m, Context(90700));
        // The trailing separator is removed so the joined text holds the statement alone.
        ASSERT_EQ(script.last(), ";") << f.name.toStdString();
        script.removeLast();
        const QString regenerated = script.join('\n');
        EXPECT_EQ(words(regenerated), words(f.text)) << f.name.toStdString();
        // Read back, it gives the same parts.
        TzoTriggerText again = ParseTriggerText(regenerated), first = ParseTriggerText(f.text);
        // bodyLine is cleared on both sides because the generated layout adds its own lines, such
        // as the blank line after REFERENCING, which moves the body away from its line in the
        // stored text.
        again.bodyLine = first.bodyLine = 0;
        EXPECT_EQ(again, first) << f.name.toStdString();
    }
}

TEST(ErrorPosition, FromMessages)
{
    struct Case {
        const char *what;
        QString text;
        TzoErrorPosition expected;
    };
    const QString message = QStringLiteral(
        "SQL0104N  An unexpected token \"END\" was found following \"SET X = 1\".  Expected tokens may include:  \";\"."
        "  LINE NUMBER=3.  SQLSTATE=42601");
    // A line is read only from "LINE NUMBER=n." followed by SQLSTATE; anything else gives {0, 0}.
    // A column is read from the text between the first comma and the following colon, so "x, 12:
    // y" gives 12.
    const QList<Case> cases{
        {"line and no column", message, {3, 0}},
        {"column between the first comma and colon", "SQL0007N  x, 12: y  LINE NUMBER=5.  SQLSTATE=42601", {5, 12}},
        {"no number", "SQL0204N  \"APP.X\" is an undefined name.  SQLSTATE=42704", {0, 0}},
        {"line number not a number", "LINE NUMBER=abc.  SQLSTATE=42601", {0, 0}},
        {"no SQLSTATE after the line", "LINE NUMBER=7", {0, 0}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ErrorPositionOf(c.text), c.expected) << c.what;
    // The DbError overload finds the same position behind the driver's bracketed prefix.
    const DbError error("42601", -104, "[IBM][CLI Driver][DB2/LINUXX8664] " + message);
    EXPECT_EQ(ErrorPositionOf(error), (TzoErrorPosition{3, 0}));
}

TEST(ErrorPosition, CaretClampedToTheText)
{
    const QStringList lines{"BEGIN ATOMIC", "  SET 名前 = 'ä';", "END"};
    struct Case {
        const char *what;
        TzoErrorPosition position;
        int header;
        TzoCaret expected;
    };
    const Case cases[] = {
        {"third line", {3, 0}, 0, {2, 0}},
        {"column inside a multi-byte line", {2, 8}, 0, {1, 7}},
        {"column past the line's end", {2, 40}, 0, {1, int(lines[1].size())}},
        {"line past the end: start of the last line", {9, 4}, 0, {2, 0}},
        {"header lines subtracted", {8, 2}, 6, {1, 1}},
        {"a line in the header stays on the first line", {2, 1}, 6, {0, 0}},
        {"no position", {0, 0}, 0, {0, 0}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ErrorCaret(lines, c.position, c.header), c.expected) << c.what;
}

namespace {
// The fixture is the compile host and records each callback in events, so the order of the
// callbacks can be checked. db owns the fake connection, so the raw fake pointer stays valid for
// as long as the fixture lives.
struct RunnerFixture : TzoSourceCompileHost {
    FakeConnection *fake;
    std::unique_ptr<TzoDBContext> db;
    QStringList events;
    RunnerFixture()
    {
        auto f = std::make_unique<FakeConnection>();
        fake = f.get();
        f->Connect({}, {}, {});
        db = std::make_unique<TzoDBContext>(std::move(f));
    }
    void SaveSource(bool after, const TzoObjectId &id) override { events << (after ? "after " : "before ") + id.name; }
    void Succeeded() override { events << "succeeded"; }
    void Finished(const TzoObjectId &id) override { events << "finished " + id.name; }
};
} // namespace

TEST(SourceCompileRunner, RunsSavesAndReloads)
{
    RunnerFixture fx;
    const TzoObjectId id{ObjectKind::Trigger, "APP", "T"};
    // The script service's rule: a separator line with blanks still separates.
    const TzoStatementList list({"CREATE TRIGGER APP.T", "AFTER INSERT ON APP.X", "FOR EACH ROW BEGIN ATOMIC END", " ; ",
                                 "COMMENT ON TRIGGER APP.T IS 'c'", ";"},
                                ";");
    const TzoSourceCompileResult r = TzoSourceCompileRunner(*fx.db, fx).Run(list, id, true);
    EXPECT_EQ(r.status, TzoSourceCompileResult::Done);
    EXPECT_EQ(fx.fake->Statements(),
              QStringList({"CREATE TRIGGER APP.T\nAFTER INSERT ON APP.X\nFOR EACH ROW BEGIN ATOMIC END",
                           "COMMENT ON TRIGGER APP.T IS 'c'"}));
    // The source is saved before the run, and again after success, ahead of the Finished call.
    EXPECT_EQ(fx.events, QStringList({"before T", "succeeded", "after T", "finished T"}));
}

TEST(SourceCompileRunner, DatabaseErrorStopsAndKeepsTheObject)
{
    RunnerFixture fx;
    // Only the statement matched by "CREATE TRIGGER" fails, with the driver prefix in its text.
    // Run returns the message with that prefix removed.
    fx.fake->Fail("CREATE TRIGGER", "42601",
                  "[IBM][CLI Driver][DB2/LINUXX8664] SQL0104N  An unexpected token.  LINE NUMBER=3.  SQLSTATE=42601");
    const TzoObjectId id{ObjectKind::Trigger, "APP", "T"};
    TzoScriptContext c;
    c.serverVersion = 90700;
    // At 90700, CompileStatements puts a DROP ahead of the CREATE.
    const TzoStatementList list =
        TzoTriggerGenerator().CompileStatements(id, true, {"CREATE TRIGGER APP.T", "X", ";", "COMMENT ON TRIGGER APP.T IS 'c'", ";"}, c);
    const int rollbacksBefore = fx.fake->rollbacks;
    const TzoSourceCompileResult r = TzoSourceCompileRunner(*fx.db, fx).Run(list, id, false);
    EXPECT_EQ(r.status, TzoSourceCompileResult::DbFailed);
    EXPECT_EQ(r.message, "SQL0104N  An unexpected token.  LINE NUMBER=3.  SQLSTATE=42601");
    EXPECT_EQ(ErrorPositionOf(r.message).line, 3);
    // The DROP ran in the unit of work the failing CREATE rolled back; the comment never ran.
    EXPECT_EQ(fx.fake->Statements(), QStringList({"DROP TRIGGER APP.T", "CREATE TRIGGER APP.T\nX"}));
    EXPECT_EQ(fx.fake->rollbacks, rollbacksBefore + 1);
    // No host callback is made on this failing run.
    EXPECT_TRUE(fx.events.isEmpty());
}
