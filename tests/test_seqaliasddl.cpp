// Sequence and alias DDL on the scripted connection: the CREATE and ALTER
// scripts by data type, the restart instead of re-creation, the source
// re-creation as one unit of work with grants and restart, the checks in
// order, PREVVAL/NEXTVAL qualified, and the alias forms by server level.
#include "db/dbcontext.h"
#include "db/objectkind.h"
#include "definitions/aliasmodel.h"
#include "definitions/seqmodel.h"
#include "definitions/tablerecreate.h"
#include "tests/fakeconnection.h"

#include <gtest/gtest.h>
#include <functional>

namespace {

// Owns a database context built over a scripted connection and keeps a plain pointer to that
// connection, so a test can script answers and failures and read back the statements sent after
// ownership has moved into the context.
struct Fixture {
    FakeConnection *fake;
    std::unique_ptr<TzoDBContext> db;
    explicit Fixture(int version = 970000)
    {
        // The pointer is taken before the move, because after std::move the unique_ptr is empty;
        // it stays usable only while db holds the connection.
        auto f = std::make_unique<FakeConnection>();
        fake = f.get();
        // Connects the fake with empty arguments before the context takes it over.
        f->Connect({}, {}, {});
        db = std::make_unique<TzoDBContext>(std::move(f));
        // The server level is set after construction and defaults to 970000, the level from which
        // the alias tests below expect the newer forms; a test passes 950000 to get the older
        // ones.
        db->ServerVersion = version;
    }
};

// The script context carries the server level and the login user; in the grant test the catalog
// row granted to DB2INST1 gives no statement, while the rows for other users and groups do.
TzoScriptContext Ctx(int version = 970000)
{
    TzoScriptContext c;
    c.serverVersion = version;
    c.loginUser = QStringLiteral("DB2INST1");
    return c;
}

// A new APP.S1 with the model's defaults; the create test shows what they yield: INTEGER,
// increment 1, start 1, cache 20, no limits, no cycle, no order.
TzoSeqModel NewSeq()
{
    TzoSeqModel m;
    m.id = {ObjectKind::Sequence, QStringLiteral("APP"), QStringLiteral("S1")};
    return m;
}

// A loaded sequence that started at 1000 and goes on at 1200, with an explicit minimum of 1; the
// change tests edit a copy of it and compare the copy with the original.
TzoSeqModel Existing(const QString &type = QStringLiteral("INTEGER"))
{
    TzoSeqModel m = NewSeq();
    m.isNew = false;
    m.dataType = type;
    m.start = QStringLiteral("1000");
    m.next = QStringLiteral("1200");
    m.minValue = QStringLiteral("1");
    m.noMin = false;
    return m;
}

// Column names for the scripted catalog answer, in the order of each row's values; index 7,
// NEXTCACHEFIRSTVALUE, is what the loaded model keeps as its next number.
const QStringList SeqColumns = {"START", "MINVALUE", "MAXVALUE", "INCREMENT", "CYCLE", "ORDER", "CACHE",
                                "NEXTCACHEFIRSTVALUE", "TYPENAME", "PRECISION"};

} // namespace

TEST(SeqDDL, NewSequenceWithTheInitialValues)
{
    // A new sequence writes every clause, even the defaults, one per line; the CYCLE and ORDER
    // lines keep a trailing space, and the terminator is a line of its own.
    EXPECT_EQ(TzoSeqGenerator().CreateScript(NewSeq(), Ctx()),
              QStringList({"CREATE SEQUENCE APP.S1", "AS INTEGER", "INCREMENT BY 1", "START WITH 1", "NOMAXVALUE",
                           "NOMINVALUE", "NOCYCLE ", "CACHE 20", "NOORDER ", ";"}));
}

TEST(SeqDDL, ChangesGiveOneAlterOrNothing)
{
    struct Case {
        const char *what;
        std::function<void(TzoSeqModel &)> edit;
        QStringList lines;
    };
    // Every case that writes something starts with this head and ends with ";", so all changes go
    // into one ALTER and none into a re-creation.
    const QString head = QStringLiteral("ALTER SEQUENCE APP.S1");
    // An empty list means no statement at all. "01200" compares equal to 1200, so it is no change;
    // noMax is already set by the model defaults, so setting it again changes nothing; an emptied
    // cache becomes NOCACHE.
    const QList<Case> cases = {
        {"nothing", [](TzoSeqModel &) {}, {}},
        {"cache emptied", [](TzoSeqModel &m) { m.cache.clear(); }, {head, "NOCACHE", ";"}},
        {"start changed restarts, never re-creates", [](TzoSeqModel &m) { m.next = "5000"; },
         {head, "RESTART WITH 5000", ";"}},
        {"same number written otherwise", [](TzoSeqModel &m) { m.next = "01200"; }, {}},
        {"no maximum", [](TzoSeqModel &m) { m.noMax = true; }, {}},
        {"maximum given", [](TzoSeqModel &m) { m.noMax = false; m.maxValue = "99999"; }, {head, "MAXVALUE 99999", ";"}},
        {"no minimum", [](TzoSeqModel &m) { m.noMin = true; }, {head, "NOMINVALUE", ";"}},
        {"cycle, order, increment",
         [](TzoSeqModel &m) {
             // Three changes at once still give a single ALTER, with the clauses in the fixed
             // order increment, cycle, order.
             m.cycle = true;
             m.order = true;
             m.increment = "5";
         },
         {head, "INCREMENT BY 5", "CYCLE ", "ORDER ", ";"}},
    };
    for (const Case &c : cases) {
        // Each case starts from a fresh loaded model, so one case's edit cannot carry into the
        // next.
        const TzoSeqModel loaded = Existing();
        TzoSeqModel edited = loaded;
        c.edit(edited);
        // Lines flattens the statement list into the script lines compared here.
        EXPECT_EQ(TzoSeqGenerator().ChangeScript(loaded, edited, Ctx()).Lines(), c.lines) << c.what;
    }
}

TEST(SeqDDL, DataTypeIsWrittenAndLimitsFollowIt)
{
    struct Case {
        QString type;
        int precision;
        QString asText, min, max;
        int editLength;
    };
    // The edit length is the type's digit count plus one for the minus sign: SMALLINT 5 gives 6,
    // DECIMAL with precision 20 gives 21 and limits of twenty nines; only DECIMAL writes its
    // precision in the AS clause.
    const QList<Case> cases = {
        {"SMALLINT", 5, "AS SMALLINT", "-32768", "32767", 6},
        {"INTEGER", 10, "AS INTEGER", "-2147483648", "2147483647", 11},
        {"BIGINT", 19, "AS BIGINT", "-9223372036854775808", "9223372036854775807", 20},
        {"DECIMAL", 20, "AS DECIMAL(20)", "-99999999999999999999", "99999999999999999999", 21},
    };
    for (const Case &c : cases) {
        TzoSeqModel m = Existing(c.type);
        m.precision = c.precision;
        // Index 1 is the AS line; index 0 is the CREATE SEQUENCE line.
        EXPECT_EQ(TzoSeqGenerator().CreateScript(m, Ctx())[1], c.asText);
        EXPECT_EQ(m.TypeMin(), c.min);
        EXPECT_EQ(m.TypeMax(), c.max);
        EXPECT_EQ(m.EditLength(), c.editLength);
        // The type's own limits pass; one beyond them is refused.
        m.noMin = m.noMax = false;
        m.minValue = c.min;
        m.maxValue = c.max;
        EXPECT_TRUE(TzoSeqGenerator::Validate(m).ok()) << c.type.toStdString();
        // Appending "0" multiplies the maximum by ten, for example 32767 becomes 327670, which is
        // past SMALLINT and is reported under the field "max".
        m.maxValue = c.max + "0";
        EXPECT_EQ(TzoSeqGenerator::Validate(m).field, "max") << c.type.toStdString();
    }
}

// Validate returns only the first issue found, with the message to show and the field to focus; an
// ok result has both empty.
TEST(SeqDDL, ChecksInTheirOrder)
{
    struct Case {
        const char *what;
        std::function<void(TzoSeqModel &)> edit;
        QString message, field;
    };
    // -2147483649 is one below INTEGER's minimum. When both limits are out of range, the minimum
    // is reported. Equal limits of 10 and 10 are refused, because the maximum must be strictly
    // greater. A cache of 1 is refused, while an empty cache passes. A lone "-" is no integer. A
    // disabled minimum is not parsed at all. A next number of 3000000000 exceeds 2147483647 and is
    // reported under "start".
    const QList<Case> cases = {
        {"min beyond INTEGER", [](TzoSeqModel &m) { m.minValue = "-2147483649"; },
         "範囲(最小)に入力された値が範囲を超えています。", "min"},
        {"min and max beyond: min first",
         [](TzoSeqModel &m) {
             m.minValue = "-2147483649";
             m.noMax = false;
             m.maxValue = "2147483648";
         },
         "範囲(最小)に入力された値が範囲を超えています。", "min"},
        {"max beyond", [](TzoSeqModel &m) { m.noMax = false; m.maxValue = "2147483648"; },
         "範囲(最大)に入力された値が範囲を超えています。", "max"},
        {"min 10 max 10",
         [](TzoSeqModel &m) {
             m.minValue = "10";
             m.noMax = false;
             m.maxValue = "10";
         },
         "範囲(最大)には、範囲(最小)より大きい値を指定してください。", "max"},
        {"cache 1", [](TzoSeqModel &m) { m.cache = "1"; }, "キャッシュサイズには 2 以上の値を指定してください。", "cache"},
        {"cache empty is fine", [](TzoSeqModel &m) { m.cache.clear(); }, "", ""},
        {"a minus alone is no number", [](TzoSeqModel &m) { m.minValue = "-"; }, "範囲(最小)には整数を入力して下さい。",
         "min"},
        {"disabled minimum is not checked", [](TzoSeqModel &m) { m.noMin = true; m.minValue = "x"; }, "", ""},
        {"restart beyond the type", [](TzoSeqModel &m) { m.next = "3000000000"; },
         "最終番号に入力された値が範囲を超えています。", "start"},
    };
    for (const Case &c : cases) {
        TzoSeqModel m = Existing();
        c.edit(m);
        // The message and field are compared together, so a change to the order of the checks
        // shows up as a different field here.
        const TzoSeqIssue issue = TzoSeqGenerator::Validate(m);
        EXPECT_EQ(issue.message, c.message) << c.what;
        EXPECT_EQ(issue.field, c.field) << c.what;
    }
    // A BIGINT sequence with a limit beyond 2^31 can be changed.
    TzoSeqModel big = Existing(QStringLiteral("BIGINT"));
    big.noMax = false;
    big.maxValue = QStringLiteral("9223372036854775807");
    big.cache = QStringLiteral("50");
    EXPECT_TRUE(TzoSeqGenerator::Validate(big).ok());
}

TEST(SeqDDL, LoadInfersNoLimitsAndReadsTheType)
{
    struct Case {
        QVariantList row;
        bool noMin, noMax;
        QString type;
        QString cache;
    };
    // Row values follow SeqColumns. A CACHE of "0" loads as an empty cache, and a CYCLE of 'Y'
    // with a maximum of 999 leaves noMax off, since 999 is not BIGINT's largest value.
    const QList<Case> cases = {
        // increment 1, minimum 1 (= start): NoMinValue
        {{"1", "1", "2147483647", "1", "N", "N", "20", "1", "INTEGER", 10}, true, true, "INTEGER", "20"},
        // ascending from 1000 with minimum 1: NO MINVALUE would make it 1000
        {{"1000", "1", "2147483647", "10", "N", "N", "0", "1200", "INTEGER", 10}, false, true, "INTEGER", ""},
        // BIGINT's largest value is its NO MAXVALUE
        {{"1", "1", "9223372036854775807", "1", "N", "N", "20", "1", "BIGINT", 19}, true, true, "BIGINT", "20"},
        {{"1", "1", "999", "1", "Y", "N", "0", "1", "BIGINT", 19}, true, false, "BIGINT", ""},
        // descending: maximum = start, minimum 27 digits
        {{"-1", "-9999999999999999999999999999", "-1", "-1", "N", "N", "20", "-1", "DECIMAL", 28}, true, true, "DECIMAL",
         "20"},
    };
    for (const Case &c : cases) {
        // A new fixture for each case, so the answers scripted for the previous row are gone.
        Fixture f;
        // The fake answers any statement containing this fragment with the given columns and rows.
        f.fake->Answer(QStringLiteral("FROM SYSCAT.SEQUENCES S"), SeqColumns, {c.row});
        TzoSeqModel m;
        m.id = {ObjectKind::Sequence, QStringLiteral("APP"), QStringLiteral("S1")};
        ASSERT_TRUE(m.Load(*f.db));
        EXPECT_EQ(m.noMin, c.noMin) << c.row[0].toString().toStdString();
        EXPECT_EQ(m.noMax, c.noMax) << c.row[2].toString().toStdString();
        EXPECT_EQ(m.dataType, c.type);
        EXPECT_EQ(m.cache, c.cache);
        // The next number is taken as read from the NEXTCACHEFIRSTVALUE column, with no arithmetic
        // applied.
        EXPECT_EQ(m.next, c.row[7].toString());
    }
}

TEST(SeqDDL, PrevvalAndNextvalNameTheSchema)
{
    Fixture f;
    // When PREVVAL fails, LoadCurrentValue still completes and shows "(不明)" instead of a number.
    f.fake->Fail(QStringLiteral("PREVVAL FOR"), QStringLiteral("51044"), QStringLiteral("SQL0845N"));
    TzoSeqModel m = Existing();
    // A lower-case name is quoted in the generated SQL, as APP."s1", while the schema stays
    // unquoted.
    m.id.name = QStringLiteral("s1");
    m.LoadCurrentValue(*f.db);
    EXPECT_EQ(m.currentValue, "(不明)");
    TzoSeqModel::DrawNext(*f.db, m.id);
    const QStringList sql = f.fake->Statements();
    // The last two statements must be the PREVVAL read, then the NEXTVAL draw, each qualified with
    // the schema.
    ASSERT_GE(sql.size(), 2);
    EXPECT_TRUE(sql[sql.size() - 2].startsWith("SELECT PREVVAL FOR APP.\"s1\" FROM SYSIBM.SYSDUMMY1")) << sql[0].toStdString();
    EXPECT_TRUE(sql.last().startsWith("SELECT NEXTVAL FOR APP.\"s1\" FROM SYSIBM.SYSDUMMY1"));
    Fixture g;
    // On a fresh connection the PREVVAL answer of 1210 becomes the shown current value.
    g.fake->Answer(QStringLiteral("PREVVAL FOR"), {"1"}, {{"1210"}});
    m.LoadCurrentValue(*g.db);
    EXPECT_EQ(m.currentValue, "1210");
}

TEST(SeqDDL, SourceRecreationIsOneGroupWithGrantsAndRestart)
{
    Fixture f;
    // Each row gives grantor, grantee, grantee type (U or G), the ALTER column and the USAGE
    // column. APPUSER gets USAGE because of 'Y'. READERS gets ALTER with grant option because of
    // 'G'. The row for DB2INST1 gives no statement.
    f.fake->Answer(QStringLiteral("FROM SYSCAT.SEQUENCEAUTH"), {"A", "B", "C", "D", "E"},
                   {{"SYSIBM", "DB2INST1", "U", "G", "G"},
                    {"DB2INST1", "APPUSER", "U", "N", "Y"},
                    {"DB2INST1", "READERS", "G", "G", "N"}});
    const TzoScriptContext c = Ctx();
    const TzoSeqModel loaded = Existing();
    const QStringList grants = SequenceGrantStatements(*f.db, "APP", "S1", c);
    EXPECT_EQ(grants, QStringList({"GRANT USAGE ON SEQUENCE APP.S1 TO USER APPUSER", ";",
                                   "GRANT ALTER ON SEQUENCE APP.S1 TO GROUP READERS WITH GRANT OPTION", ";"}));
    const QStringList source = TzoSeqGenerator().CreateScript(loaded, c);

    // The unedited source restarts at START WITH 1000, while the sequence had reached 1200. So the
    // re-creation adds a RESTART WITH 1200, and the DROP, CREATE, two GRANTs and ALTER form one
    // group of five statements starting at index 0.
    const TzoStatementList same = TzoSeqGenerator().SourceRecreation(loaded, source, grants, c);
    const QStringList st = same.Statements();
    ASSERT_EQ(st.size(), 5);
    EXPECT_EQ(st[0], "DROP SEQUENCE APP.S1");
    EXPECT_TRUE(st[1].startsWith("CREATE SEQUENCE APP.S1"));
    EXPECT_EQ(st[4], "ALTER SEQUENCE APP.S1 RESTART WITH 1200");
    ASSERT_EQ(same.Groups().size(), 1);
    EXPECT_EQ(same.Groups()[0].first, 0);
    EXPECT_EQ(same.Groups()[0].count, 5);

    // The text asks for another start: that start holds, no restart.
    QStringList moved = source;
    // Once the text names a start other than the loaded one, the text's start wins, and the four
    // statements end without a RESTART.
    moved.replaceInStrings(QStringLiteral("START WITH 1000"), QStringLiteral("START WITH 1"));
    const QStringList st2 = TzoSeqGenerator().SourceRecreation(loaded, moved, grants, c).Statements();
    EXPECT_EQ(st2.size(), 4);
    EXPECT_FALSE(st2.last().contains("RESTART"));

    // Run on the fake: a failing CREATE rolls the DROP back.
    f.fake->Fail(QStringLiteral("CREATE SEQUENCE"), QStringLiteral("42601"), QStringLiteral("SQL0104N"));
    const TzoRunResult r = RunStatementList(same, ContextRunHooks(*f.db));
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(f.fake->rollbacks, 1);
    EXPECT_EQ(f.fake->commits, 0);
}

TEST(AliasDDL, TheFormsOfCreateAndDrop)
{
    struct Case {
        const char *what;
        int version;
        bool isNew, isPublic;
        QString targetKind;
        QStringList change;
        QString drop;
    };
    // Public aliases are written by bare name without a schema. From 9.7 an existing alias is
    // replaced in place, while below 9.7 it is dropped and created again. Only a sequence target
    // adds SEQUENCE to the FOR clause and to the DROP.
    const QList<Case> cases = {
        {"new sequence alias on 9.7", 970000, true, false, "SEQUENCE",
         {"CREATE ALIAS APP.A1", "FOR SEQUENCE A.S1", ";"}, "DROP ALIAS APP.A1 FOR SEQUENCE"},
        {"new public alias: the name alone", 970000, true, true, "TABLE", {"CREATE PUBLIC ALIAS A1", "FOR A.S1", ";"},
         "DROP PUBLIC ALIAS A1"},
        {"existing from 9.7: OR REPLACE", 970000, false, false, "TABLE",
         {"CREATE OR REPLACE ALIAS APP.A1", "FOR A.S1", ";"}, "DROP ALIAS APP.A1"},
        {"existing below 9.7: DROP and CREATE", 950000, false, false, "VIEW",
         {"DROP ALIAS APP.A1", ";", "CREATE ALIAS APP.A1", "FOR A.S1", ";"}, "DROP ALIAS APP.A1"},
        {"existing public from 9.7", 970000, false, true, "TABLE",
         {"CREATE OR REPLACE PUBLIC ALIAS A1", "FOR A.S1", ";"}, "DROP PUBLIC ALIAS A1"},
    };
    for (const Case &c : cases) {
        TzoAliasModel m;
        // A public alias lives in SYSPUBLIC, but that schema never appears in the generated lines.
        m.id = {ObjectKind::Alias, c.isPublic ? QStringLiteral("SYSPUBLIC") : QStringLiteral("APP"), QStringLiteral("A1")};
        m.isNew = c.isNew;
        m.publicAlias = c.isPublic;
        m.targetSchema = QStringLiteral("A");
        m.targetName = QStringLiteral("S1");
        m.targetKind = c.targetKind;
        // The same model is passed as both loaded and edited, yet a full statement is still
        // written, because the alias forms do not depend on a difference.
        const TzoStatementList list = TzoAliasGenerator().ChangeScript(m, m, Ctx(c.version));
        EXPECT_EQ(list.Lines(), c.change) << c.what;
        // Only the older DROP-and-CREATE pair is put into a group, so the two statements commit or
        // roll back together; the single-statement forms have no group.
        EXPECT_EQ(list.Groups().size(), !c.isNew && c.version < 970000 ? 1 : 0) << c.what;
        EXPECT_EQ(TzoAliasGenerator::DropStatement(m, Ctx(c.version)), c.drop) << c.what;
    }
}

TEST(AliasDDL, LoadsTableAndSequenceAliases)
{
    Fixture f;
    // A table alias: SYSCAT.TABLES, then the target's kind.
    f.fake->Answer(QStringLiteral("FROM SYSCAT.TABLES WHERE TYPE = 'A'"), {"A", "B", "C"}, {{"DB2INST1 ", "EMPLOYEE", QVariant()}});
    // After the TABLES row, a second query finds the kind of the target, here TABLE.
    f.fake->Answer(QStringLiteral("OBJECT_TYPE"), {"OBJECT_TYPE"}, {{"TABLE"}});
    TzoAliasModel t;
    t.id = {ObjectKind::Alias, QStringLiteral("APP"), QStringLiteral("EMP")};
    ASSERT_TRUE(t.Load(*f.db));
    EXPECT_EQ(t.targetSchema, "DB2INST1");
    EXPECT_EQ(t.targetName, "EMPLOYEE");
    EXPECT_EQ(t.targetKind, "TABLE");
    // The kind query is the last call made, and it spans several catalogs joined by UNION ALL,
    // sequences among them.
    const QString kindSql = f.fake->calls.last().sql;
    EXPECT_TRUE(kindSql.contains("UNION ALL SELECT 'SEQUENCE' FROM SYSCAT.SEQUENCES"));
    EXPECT_EQ(f.fake->calls.last().params.size(), 6); // ? for every :OWNER and :NAME

    // A sequence alias is not in SYSCAT.TABLES.
    Fixture g;
    // With no row in TABLES, Load falls back to the sequence catalog, where an alias has SEQTYPE
    // 'A'.
    g.fake->Answer(QStringLiteral("FROM SYSCAT.TABLES WHERE TYPE = 'A'"), {"A", "B", "C"}, {});
    g.fake->Answer(QStringLiteral("FROM SYSCAT.SEQUENCES WHERE SEQTYPE = 'A'"), {"A", "B"}, {{"DB2INST1", "ORDER_SEQ"}});
    TzoAliasModel s;
    s.id = {ObjectKind::Alias, QStringLiteral("APP"), QStringLiteral("ORD")};
    ASSERT_TRUE(s.Load(*g.db));
    EXPECT_EQ(s.targetKind, "SEQUENCE");
    // A loaded alias on 9.7 is written with OR REPLACE and with SEQUENCE before the target.
    EXPECT_EQ(TzoAliasGenerator().CreateScript(s, Ctx()),
              QStringList({"CREATE OR REPLACE ALIAS APP.ORD", "FOR SEQUENCE DB2INST1.ORDER_SEQ", ";"}));

    // Below 9.7 there are no sequence aliases to look for.
    Fixture old(950000);
    old.fake->Answer(QStringLiteral("FROM SYSCAT.TABLES WHERE TYPE = 'A'"), {"A", "B", "C"}, {});
    // The model loaded above is reused here; on 950000 Load fails, and the check below shows that
    // no query on SEQTYPE was sent.
    EXPECT_FALSE(s.Load(*old.db));
    for (const FakeConnection::Call &call : old.fake->calls)
        EXPECT_FALSE(call.sql.contains("SEQTYPE"));
}
