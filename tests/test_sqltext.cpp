/*
 * Pins the behaviour of the SQL text helpers with table-driven cases: remark lines, comment and
 * literal handling in CleanSqlLines, separator rules, statement splitting, tokens, first words and
 * statement kinds, identifier helpers, the name/alias list TzoParseList, and AnalyzeSql in strict
 * and lenient modes. Each test passes literal input through one function and compares the result
 * with the expected value. The input is attached to each failure so a broken case names itself.
 * The anonymous helpers Lines and Pairs turn literals and parse lists into QString forms that one
 * expectation can compare.
 */
#include "sql/sqlanalyzer.h"
#include "sql/sqltext.h"

#include "tests/qtprinters.h"
#include <gtest/gtest.h>

namespace {

// Converts each literal with fromUtf8 so that cases holding Japanese identifiers compare as
// Unicode text.
QStringList Lines(std::initializer_list<const char *> lines)
{
    QStringList r;
    for (const char *l : lines)
        r << QString::fromUtf8(l);
    return r;
}

// Renders the list as space-joined "(name|alias)" groups. An empty alias shows as "(T1|)" and an
// empty list as an empty string, so a whole column or table list is checked in one comparison.
QString Pairs(const TzoParseList &list)
{
    QStringList r;
    for (int i = 0; i < list.Count(); ++i)
        r << "(" + list.GetName(i) + "|" + list.GetAlias(i) + ")";
    return r.join(' ');
}

} // namespace

// The cases show the rule. A blank or whitespace-only line counts as a remark, and so do REM and
// REMARK in any case after leading blanks, when followed by the end of the line, a space or a tab.
// REMARKS, REMOVE and REMx fail because the keyword runs on into more letters.
TEST(SqlText, RemarkLines)
{
    struct Case {
        const char *line;
        bool remark;
    } cases[] = {
        {"", true},           {"   \t", true},      {"REM", true},         {"rem note", true},
        {"  REM\tx", true},   {"remark x", true},   {"REMARK", true},      {"REMARKS", false},
        {"REMOVE", false},    {"REMx", false},      {"SELECT 1", false},   {"Remark\tabc", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsRemarkLine(QString::fromUtf8(c.line)), c.remark) << c.line;
}

// CleanSqlLines edits the list in place. The cases expect leading and trailing remark lines to go,
// and line and block comments to be cut outside quotes. Blanks at the ends of a line are trimmed
// before the comments are cut, so a space in front of a removed comment stays. Lines lying wholly
// inside a literal carried over from an earlier line are left untouched.
TEST(SqlText, CleanSqlLines)
{
    struct Case {
        QStringList in;
        // When cut is true, the text from the first semicolon outside single or double quotes
        // onward is dropped, along with every later line. When cut is false, the semicolon and
        // everything after it are kept.
        bool cut;
        QStringList out;
    } cases[] = {
        // leading remark lines and the trailing REM go; REMOVE stays
        {Lines({"REM note", "remark x", "", "SELECT 1", "REMOVE", "REM"}), false,
         Lines({"SELECT 1", "REMOVE"})},
        {Lines({"SELECT 'a--b' FROM T -- note"}), false, Lines({"SELECT 'a--b' FROM T "})},
        {Lines({"SELECT \"a--b\" FROM T--x"}), false, Lines({"SELECT \"a--b\" FROM T"})},
        // a block comment over several lines keeps the line count
        {Lines({"SELECT A /* one", "two", "three */ FROM T"}), false,
         Lines({"SELECT A ", "", " FROM T"})},
        {Lines({"  SELECT /* x */ A /* y */ FROM T  "}), false, Lines({"SELECT  A  FROM T"})},
        {Lines({"SELECT 1 FROM T; SELECT 2", "SELECT 3"}), true, Lines({"SELECT 1 FROM T"})},
        {Lines({"SELECT ';' FROM T"}), true, Lines({"SELECT ';' FROM T"})},
        {Lines({"SELECT 1 FROM T; SELECT 2"}), false, Lines({"SELECT 1 FROM T; SELECT 2"})},
        // an apostrophe inside double quotes does not open a literal
        {Lines({"SELECT \"it's\" FROM T -- c"}), false, Lines({"SELECT \"it's\" FROM T "})},
        // blanks inside a literal that spans lines are kept
        {Lines({"INSERT INTO T VALUES ('a   ", "   b' ) -- c", "  , 1"}), false,
         Lines({"INSERT INTO T VALUES ('a   ", "   b' ) ", ", 1"})},
        // lines inside a literal carried over keep their blanks, dashes and slashes
        {Lines({"SELECT 'a", "  -- not a comment  ", "  /* nor this */  ", "b' FROM T"}), false,
         Lines({"SELECT 'a", "  -- not a comment  ", "  /* nor this */  ", "b' FROM T"})},
        {Lines({"SELECT \"A", "  ;  ", "\" FROM T; X"}), true, Lines({"SELECT \"A", "  ;  ", "\" FROM T"})},
        // quotes before a comment on a line that continues a literal
        {Lines({"SELECT 'x", "y' /* c */ || 'z' FROM T"}), false,
         Lines({"SELECT 'x", "y'  || 'z' FROM T"})},
        {Lines({"/* only a comment */"}), false, Lines({""})},
    };
    for (auto &c : cases) {
        // Works on a copy because the call rewrites the list, and the untouched input is still
        // needed for the failure message.
        QStringList lines = c.in;
        CleanSqlLines(lines, c.cut);
        // Joins with a literal backslash-n so that multi-line input prints on one line of the
        // report.
        EXPECT_EQ(lines, c.out) << c.in.join("\\n").toStdString();
    }
}

// The rule decides how strictly a line must match. SqlWindow ignores case and surrounding blanks.
// Script allows blanks but needs the separator's exact case, so "GO" fails against "go" while "
// go\t" passes. Explain also needs the exact case. StatementList accepts blanks and a trailing
// carriage return. DdlLog accepts only the bare separator. A line holding more than the separator
// does not match in these cases, and neither does an empty separator.
TEST(SqlText, SeparatorVariants)
{
    struct Case {
        const char *line;
        const char *sep;
        SeparatorRule rule;
        bool expected;
    } cases[] = {
        {"GO", "go", SeparatorRule::SqlWindow, true},
        {" go ", "go", SeparatorRule::SqlWindow, true},
        {"Go", "go", SeparatorRule::SqlWindow, true},
        {"GO", "go", SeparatorRule::Script, false},
        {" go\t", "go", SeparatorRule::Script, true},
        {"Go", "go", SeparatorRule::Explain, false},
        {" ;\r", ";", SeparatorRule::StatementList, true},
        {";", ";", SeparatorRule::DdlLog, true},
        {" ;", ";", SeparatorRule::DdlLog, false},
        {"SELECT 1;", ";", SeparatorRule::SqlWindow, false},
        {"", "", SeparatorRule::Script, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsSeparatorLine(c.line, c.sep, c.rule), c.expected) << c.line << " / " << c.sep;
}

TEST(SqlText, SplitStatements)
{
    const QStringList lines = Lines({"SELECT 1", "FROM T", "/", "/", "BEGIN", "  X;", "END;", "/"});
    // Separator lines end a statement and are left out of it, and the doubled "/" yields no empty
    // statement. FirstLine is the source index of the statement's first line, 4 for BEGIN. The
    // semicolons inside the block do not split it because the separator here is "/".
    const auto all = SplitSqlStatements(lines, "/", SeparatorRule::Script);
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].FirstLine, 0);
    EXPECT_EQ(all[0].Lines, Lines({"SELECT 1", "FROM T"}));
    EXPECT_EQ(all[1].FirstLine, 4);
    EXPECT_EQ(all[1].Lines, Lines({"BEGIN", "  X;", "END;"}));
    // Under the Explain rule only the first statement comes back, with the same lines as under
    // Script.
    const auto first = SplitSqlStatements(lines, "/", SeparatorRule::Explain);
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first[0].Lines, all[0].Lines);
}

// Each call skips leading blanks, removes one token from the front of the text and returns it.
// Once nothing is left it returns an empty string, so the loop ends with the text empty. "SELECT*"
// gives two tokens, and a quoted literal stays whole, including its backslash-escaped quote.
TEST(SqlText, ExtractToken)
{
    QString text = "  SELECT* FROM 'it\\'s' \"a\"";
    QStringList tokens;
    for (QString t = ExtractToken(text); !t.isEmpty(); t = ExtractToken(text))
        tokens << t;
    EXPECT_EQ(tokens, Lines({"SELECT", "*", "FROM", "'it\\'s'", "\"a\""}));
    EXPECT_TRUE(text.isEmpty());
}

// The cases expect blanks, carriage returns and tabs to be skipped and the word's case to be kept.
// A parenthesised group, a bracket group or a quoted literal comes back whole as one word, with
// nested parentheses matched as in "( SELECT (1) )". Text that starts with or equals the separator
// gives an empty word.
TEST(SqlText, FirstSqlWord)
{
    struct Case {
        const char *text;
        const char *sep;
        const char *word;
    } cases[] = {
        {"  select * from t", ";", "select"},
        {"\r\n\tSELECT 1", ";", "SELECT"},
        {"; SELECT", ";", ""},
        {"GO", "GO", ""},
        {"(SELECT 1 FROM T)", ";", "(SELECT 1 FROM T)"},
        {"( SELECT (1) )  UNION", ";", "( SELECT (1) )"},
        {"[a]b", ";", "[a]"},
        {"WITH X AS (SELECT 1) SELECT", ";", "WITH"},
        {"'lit' x", ";", "'lit'"},
        {"", ";", ""},
        {"社員表 X", ";", "社員表"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FirstSqlWord(QString::fromUtf8(c.text), c.sep), QString::fromUtf8(c.word)) << c.text;

    // The kind checks look at that first word, so a parenthesised SELECT and a WITH query are not
    // selects, and DROPS is not DROP.
    EXPECT_TRUE(IsSelectStatement(" select a from t", ";"));
    EXPECT_FALSE(IsSelectStatement("VALUES 1", ";"));
    EXPECT_FALSE(IsSelectStatement("(SELECT 1)", ";"));
    EXPECT_FALSE(IsSelectStatement("WITH X AS (SELECT 1) SELECT * FROM X", ";"));
    EXPECT_TRUE(IsCreateStatement("Create table t (a int)", ";"));
    EXPECT_TRUE(IsDropStatement("\tdrop table t", ";"));
    EXPECT_FALSE(IsDropStatement("DROPS", ";"));
}

// NormalizeIdentifier upper-cases an unquoted name and drops a trailing semicolon. A double-quoted
// name keeps its case and loses the quotes. Japanese characters pass through while the Latin
// letter is upper-cased.
TEST(SqlText, IdentifierHelpers)
{
    EXPECT_EQ(NormalizeIdentifier("emp;"), "EMP");
    EXPECT_EQ(NormalizeIdentifier("\"Emp\""), "Emp");
    EXPECT_EQ(NormalizeIdentifier("\"Emp\";"), "Emp");
    EXPECT_EQ(NormalizeIdentifier(QString::fromUtf8("社員a")), QString::fromUtf8("社員A"));
    // A doubled quote becomes one, and the closing quote ends the name, so the trailing x is
    // dropped. An unclosed quote only loses the opening one.
    EXPECT_EQ(DequoteIdentifier("\"a\"\"b\"x"), "a\"b");
    EXPECT_EQ(DequoteIdentifier("\"open"), "open");
    EXPECT_EQ(DequoteIdentifier("plain"), "plain");
    // SplitAtLast splits at the last separator, so "A.B.C" gives "A.B" and "C". Without a
    // separator, or with a trailing one, the second part is empty.
    EXPECT_EQ(SplitAtLast("SCHEMA.TABLE", "."), std::make_pair(QString("SCHEMA"), QString("TABLE")));
    EXPECT_EQ(SplitAtLast("TABLE", "."), std::make_pair(QString("TABLE"), QString()));
    EXPECT_EQ(SplitAtLast("A.B.C", "."), std::make_pair(QString("A.B"), QString("C")));
    EXPECT_EQ(SplitAtLast("T.", "."), std::make_pair(QString("T"), QString()));
}

TEST(SqlText, ParseList)
{
    TzoParseList list;
    std::vector<int> capacities;
    for (int i = 0; i < 100; ++i) {
        // Add returns the index of the new entry, here equal to the count before the call.
        EXPECT_EQ(list.Add(QString::number(i), "a"), i);
        // Records the capacity only when it changes, giving the list of growth steps.
        if (capacities.empty() || capacities.back() != list.Capacity())
            capacities.push_back(list.Capacity());
    }
    // The steps differ by 4, 4, 16, 16, 16, 16, 19 and 23, so any change to the growth rule shows
    // here.
    EXPECT_EQ(capacities, (std::vector<int>{4, 8, 12, 28, 44, 60, 76, 95, 118}));
    // Insert shifts later entries up by one, which moves "1" from index 1 to index 2 and brings
    // the count to 101.
    list.Insert(1, "x", "y");
    EXPECT_EQ(list.Count(), 101);
    EXPECT_EQ(list.GetName(1), "x");
    EXPECT_EQ(list.GetName(2), "1");
    list.SetAlias(1, "z");
    EXPECT_EQ(list.GetAlias(1), "z");
    // With 101 entries the valid indexes are 0 to 100. Reading 101 must throw ParseListIndexError,
    // whose fixed Japanese message carries the bad index in parentheses.
    try {
        list.GetName(101);
        FAIL() << "no error for a bad index";
    } catch (const ParseListIndexError &e) {
        EXPECT_EQ(e.Message(), QString::fromUtf8("リストのインデックスが範囲を超えています (101)"));
    }
    // A negative index throws too, and setters check the index as well as getters.
    EXPECT_THROW(list.SetName(-1, "x"), ParseListIndexError);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

namespace {

// One row of the AnalyzeSql table: the expected kind and each output list in Pairs form or as
// space-joined text. The trailing fields default to empty, so short rows set only what they check.
struct AnalyzeCase {
    const char *sql;
    // Strict rows pass a non-empty error message. The message is the only difference between
    // strict and lenient calls, so the message itself selects the mode.
    bool strict;
    // In the rows, 0 goes with VALUES, 1 with SELECT, 2 with INSERT, 3 with UPDATE, 4 with DELETE
    // and 5 with CREATE VIEW.
    int kind;           // -1: a parse error is expected
    const char *columns;
    const char *tables;
    const char *where = "";
    const char *view = "";
    const char *group = "";
    const char *having = "";
    const char *order = "";
};

} // namespace

TEST(SqlText, AnalyzeSql)
{
    // The expected outputs include whatever the analysis collected before it failed. For example,
    // a failing UNION still leaves "(A|)" in the columns, so partial results are part of what is
    // pinned.
    const AnalyzeCase cases[] = {
        {"SELECT A, B FROM  T1 WHERE X = 1", true, 1, "(A|) (B|)", "(T1|)", "X = 1"},
        {"select a.x as col1, count(*) from t1 a, t2 b", true, 1, "(a.x as|col1) (count(*)|)",
         "(t1|a) (t2|b)"},
        {"SELECT * FROM A JOIN B ON A.X = B.X JOIN C ON B.Y = C.Y", true, 1, "(*|)", "(A|) (B|)",
         "A.X = B.X JOIN C ON B.Y = C.Y"},
        {"SELECT * FROM A LEFT OUTER JOIN B X ON A.K=X.K WHERE A.V>=2", true, 1, "(*|)", "(A|) (B|X)",
         "A.K = X.K A.V >= 2"},
        {"UPDATE T SET A = 1, B = 'x' WHERE C = 2", true, 3, "(A|1) (B|'x')", "(T|)", "C = 2"},
        {"INSERT INTO T (A, B) VALUES (1, 2)", true, 2, "(A|1) (B|2)", "(T|)"},
        {"INSERT INTO T(A, B) VALUES (1, 'a,b')", true, 2, "(A|1) (B|'a,b')", "(T|)"},
        {"INSERT INTO T VALUES (1, 2)", true, 2, "(|1) (|2)", "(T|)"},
        {"INSERT INTO T (A, B) VALUES (1)", true, -1, "(A|) (B|)", "(T|)"},
        {"INSERT INTO T (A, B) VALUES (1)", false, -1, "(A|) (B|)", "(T|)"},
        {"DELETE FROM T WHERE A <> 'it''s'", true, 4, "", "(T|)", "A <> 'it''s'"},
        {"SELECT A FROM T UNION SELECT B FROM U", true, -1, "(A|)", ""},
        {"SELECT A FROM T UNION SELECT B FROM U", false, -1, "(A|)", ""},
        {"SELECT A FROM T1 WHERE B IN (1, 2)", true, 1, "(A|)", "(T1|)", "B IN (1, 2)"},
        {"SELECT A FROM T1 WHERE B IN (1, 2)", false, -1, "(A|)", "(T1|)", "B IN"},
        {"XSELECTY", true, 1, "(Y|)", ""},
        {"VALUES 1", true, 0, "", ""},
        {"SELECT A FROM T WHERE (B = 1", true, -1, "(A|)", "(T|)", "(B = 1"},
        {"SELECT A FROM T WHERE (B = 1", false, 1, "(A|)", "(T|)", "(B = 1"},
        {"SELECT A FROM T WHERE B = 1)", true, -1, "(A|)", "(T|)", "B ="},
        {"SELECT 'a FROM T", true, -1, "('a FROM T|)", ""},
        {"SELECT A, B WHERE X = 1", true, -1, "(A|)", ""},
        {"SELECT A FROM T WHERE X = 1, Y = 2", true, -1, "(A|)", "(T|)", "X ="},
        {"SELECT A FROM T FOR UPDATE", true, -1, "(A|)", ""},
        {"SELECT A, SUM(B) FROM T GROUP BY A HAVING SUM(B) > 1 ORDER BY A DESC, 2", true, 1,
         "(A|) (SUM(B)|)", "(T|)", "", "", "A", "SUM (B) > 1", "(A|DESC) (2|)"},
        {"SELECT A FROM T ORDER BY A HAVING X", true, -1, "(A|)", "(T|)"},
        // a second statement after a blank is analysed too in lenient mode
        {"SELECT A FROM T1 SELECT B FROM T2 X", false, 1, "(A|) (B|)", "(T1|) (T2|X)"},
        {"SELECT A FROM T1 SELECT B FROM T2 X", true, 1, "(A|)", "(T2|X)"},
        {"CREATE VIEW V AS SELECT A, B C FROM T", true, 5, "(A|) (B|C)", "(T|)", "", "V"},
        {"CREATE VIEW \"My View\" AS SELECT A FROM T", true, 5, "(A|)", "(T|)", "", "\"My View\""},
        {"SELECT A FROM S.\"Tab\" X", true, 1, "(A|)", "(S.\"Tab\"|X)"},
        {"SELECT A FROM T\n/\nSELECT B FROM U", true, 1, "(A|)", "(T|)"},
        {"SELECT A FROM T WHERE B = '='", false, 1, "(A|)", "(T|)", "B = '='"},
        {"SELECT 社員 FROM 部署 X", true, 1, "(社員|)", "(部署|X)"},
    };
    for (const auto &c : cases) {
        TzoParseList columns, tables, order;
        QStringList where, group, having;
        // Seeded with a non-empty value. It is compared with the expected view only for kind 5 and
        // otherwise with itself, so the view name is checked only for CREATE VIEW rows.
        QString view = "stale";
        const QString message = c.strict ? QString::fromUtf8("この SQL を解析することは出来ません。") : QString();
        // Starts at a kind no row expects; a parse error sets it to -1 in the handler.
        int kind = -2;
        QString error = "none";
        try {
            kind = AnalyzeSql(QString::fromUtf8(c.sql), columns, tables, view, message, where, group,
                              having, order);
        } catch (const ESQLParseError &e) {
            kind = -1;
            error = e.Message();
        }
        // Labels every expectation below with the statement and its mode, because all rows share
        // one loop.
        SCOPED_TRACE(std::string(c.sql) + (c.strict ? " [strict]" : " [lenient]"));
        EXPECT_EQ(kind, c.kind);
        // A lenient row that still expects -1 passes an empty message, so the caught error must
        // carry an empty message too.
        if (kind == -1) {
            EXPECT_EQ(error, message);
        }
        EXPECT_EQ(Pairs(columns), QString::fromUtf8(c.columns));
        EXPECT_EQ(Pairs(tables), QString::fromUtf8(c.tables));
        EXPECT_EQ(where.join(' '), QString::fromUtf8(c.where));
        EXPECT_EQ(view, kind == 5 ? QString::fromUtf8(c.view) : view);
        EXPECT_EQ(group.join(' '), QString::fromUtf8(c.group));
        EXPECT_EQ(having.join(' '), QString::fromUtf8(c.having));
        EXPECT_EQ(Pairs(order), QString::fromUtf8(c.order));
    }
}

// This overload appends to lists the caller already filled, so OLD stays ahead of T. It clears
// ViewName for a statement that is not a view, and returns true on success.
TEST(SqlText, AnalyzeSqlAppendsAndResetsViewName)
{
    SqlAnalysis a;
    a.Tables.Add("OLD", "");
    a.ViewName = "X";
    ASSERT_TRUE(AnalyzeSql("SELECT A FROM T", QString(), a));
    EXPECT_EQ(a.Kind, 1);
    EXPECT_EQ(Pairs(a.Tables), "(OLD|) (T|)");
    EXPECT_TRUE(a.ViewName.isEmpty());
    QString error;
    SqlAnalysis b;
    // On failure it returns false and writes the message through the pointer instead of throwing.
    // The unmatched closing parenthesis fails here because the non-empty message makes the
    // analysis strict.
    EXPECT_FALSE(AnalyzeSql("SELECT A FROM T)", "msg", b, &error));
    EXPECT_EQ(error, "msg");
}

TEST(SqlText, AnalyzeSqlLenientOverManyStatements)
{
    // Code assist runs the lenient analysis over whole editor texts.
    QString text;
    // Each line is one statement with its own table and alias, so the last entry must pair T19999
    // with A19999 after 20000 lenient statements.
    for (int i = 0; i < 20000; ++i)
        text += QString("SELECT C%1 FROM T%1 A%1\n").arg(i);
    SqlAnalysis a;
    ASSERT_TRUE(AnalyzeSql(text, QString(), a));
    EXPECT_EQ(a.Tables.Count(), 20000);
    EXPECT_EQ(a.Tables.GetName(19999), "T19999");
    EXPECT_EQ(a.Tables.GetAlias(19999), "A19999");
}
