// The privileges tab's model: columns per kind, reading the kind's own
// authorisation view, tri-state aggregation over a selection, applying the
// check list and the GRANT / REVOKE statements.
#include "db/dbcontext.h"
#include "db/objectkind.h"
#include "definitions/grantmodel.h"
#include "tests/fakeconnection.h"

#include <gtest/gtest.h>

namespace {
// Users A, B, C (A logged on) and role R, on a table.
TzoGrantModel TableModel()
{
    // The grantees are users A, B and C, then role R, with A as the logged-on user, so items 0 to
    // 3 follow that order. In the grant rows "G" means held with grant option and "Y" means held.
    // The model stores these as "G" and "*", and stores "" for a privilege not held.
    TzoGrantModel m(ObjectKind::Table);
    m.SetGrantees({"A", "B", "C"}, {"R"}, "A");
    // grantee, ALTER, DELETE, INDEX, INSERT, REFERENCES, SELECT, UPDATE
    m.ApplyGrantRows({{"A", "G", "G", "G", "G", "G", "G", "G"},
                      {"B", "N", "N", "N", "N", "N", "Y", "N"},
                      {"B", "N", "N", "N", "N", "N", "N", "Y"}, // another grantor
                      {"PUBLIC", "N", "N", "N", "N", "N", "Y", "N"}});
    return m;
}
// These are positions in the table's privilege list: SELECT is sixth and UPDATE is seventh,
// counting from zero.
constexpr int Select = 5, Update = 6;
// Short names for the three check states, used in the case tables below.
const auto U = Qt::Unchecked, C = Qt::Checked, P = Qt::PartiallyChecked;
} // namespace

TEST(GrantModel, ColumnsAndQueriesPerKind)
{
    EXPECT_EQ(TzoGrantModel(ObjectKind::Table).Privileges(),
              QStringList({"ALTER", "DELETE", "INDEX", "INSERT", "REFERENCES", "SELECT", "UPDATE"}));
    // No REFERENCES on views: DB2 refuses it.
    EXPECT_EQ(TzoGrantModel(ObjectKind::View).Privileges(), QStringList({"DELETE", "INSERT", "SELECT", "UPDATE"}));
    // CheckItems are the privilege names with a Japanese caption added, in the same order as
    // Privileges.
    EXPECT_EQ(TzoGrantModel(ObjectKind::Index).CheckItems(), QStringList({"CONTROL(オブジェクト制御権)"}));
    EXPECT_EQ(TzoGrantModel(ObjectKind::Sequence).CheckItems(),
              QStringList({"ALTER(定義変更権)", "USAGE(データ問合せ権)"}));
    EXPECT_EQ(TzoGrantModel(ObjectKind::Procedure).Privileges(), QStringList({"EXECUTE"}));
    // Types are read-only: Apply does nothing on them, as the last part of ApplyingTheChecks
    // shows.
    EXPECT_TRUE(TzoGrantModel(ObjectKind::Type).ReadOnly());
    EXPECT_FALSE(TzoGrantModel(ObjectKind::Function).ReadOnly());

    // Each kind reads its own view only: a table's privileges never come from
    // an index or sequence of the same name.
    const QList<QPair<int, QString>> views = {{ObjectKind::Table, "SYSCAT.TABAUTH"},   {ObjectKind::MQT, "SYSCAT.TABAUTH"},
                                              {ObjectKind::View, "SYSCAT.TABAUTH"},    {ObjectKind::Index, "SYSCAT.INDEXAUTH"},
                                              {ObjectKind::Sequence, "SYSCAT.SEQUENCEAUTH"},
                                              {ObjectKind::Procedure, "SYSCAT.ROUTINEAUTH"},
                                              {ObjectKind::Function, "SYSCAT.ROUTINEAUTH"}};
    // For each kind the query must name its own view and none of the other three, so contains()
    // must be true exactly when the names match.
    for (const auto &[kind, view] : views) {
        const QString sql = TzoGrantModel::GrantQuery(kind);
        for (const char *other : {"SYSCAT.TABAUTH", "SYSCAT.INDEXAUTH", "SYSCAT.SEQUENCEAUTH", "SYSCAT.ROUTINEAUTH"})
            EXPECT_EQ(sql.contains(other), view == other) << kind << " " << other;
    }
    // Procedures and functions share SYSCAT.ROUTINEAUTH. The function query narrows it by
    // ROUTINETYPE = 'F'.
    EXPECT_TRUE(TzoGrantModel::GrantQuery(ObjectKind::Function).contains("ROUTINETYPE = 'F'"));
}

TEST(GrantModel, LoadedValuesAndGrantedOnly)
{
    TzoGrantModel m = TableModel();
    // There are four items, one per user and role: A, B, C and R.
    ASSERT_EQ(m.Items().size(), 4);
    EXPECT_TRUE(m.Items()[0].loginUser);
    EXPECT_TRUE(m.Items()[3].role);
    // After loading, current starts equal to loaded. A holds all seven privileges with grant
    // option.
    EXPECT_EQ(m.Items()[0].current, QStringList(7, "G"));
    // Several grantors: every privilege held through any of them.
    EXPECT_EQ(m.Items()[1].loaded, QStringList({"", "", "", "", "", "*", "*"}));
    EXPECT_FALSE(m.IsChanged());
    // C and R hold nothing and are dropped, which leaves A and B.
    m.KeepGrantedOnly();
    ASSERT_EQ(m.Items().size(), 2); // PUBLIC has no item
    EXPECT_EQ(m.Items()[1].name, "B");
}

TEST(GrantModel, LoadReadsUsersRolesAndTheKindsView)
{
    auto f = std::make_unique<FakeConnection>();
    FakeConnection *fake = f.get();
    TzoDBContext db(std::move(f));
    // These answers are registered before Open, which reads the instance information and the
    // current user.
    fake->Answer("ENV_GET_INST_INFO", {"SERVICE_LEVEL"}, {{QString("DB2 v9.7.0.441")}});
    fake->Answer("CURRENT USER", {"1"}, {{QString("APP")}});
    db.Open("app", "pw", "SAMPLE", {});
    // The sequence columns are ALTER and USAGE, so B's row N, Y loads as {"", "*"}.
    fake->Answer("SYSCAT.SEQUENCEAUTH", {"1", "2", "3"}, {{QString("B"), QString("N"), QString("Y")}});
    fake->Answer(ContextSql::Users, {"1"}, {{QString("APP")}, {QString("B")}});
    fake->Answer(ContextSql::Roles, {"1"}, {{QString("R")}});
    TzoGrantModel m(ObjectKind::Sequence);
    m.Load(db, "APP", "SEQ1", false);
    // The items are users APP and B, then role R.
    ASSERT_EQ(m.Items().size(), 3);
    EXPECT_EQ(m.Items()[1].loaded, QStringList({"", "*"}));
    EXPECT_TRUE(m.Items()[2].role);
    // The schema and object name reach the kind's query as bound parameters, not as text inside
    // the SQL.
    EXPECT_EQ(fake->calls.last().params, QVariantList({"APP", "SEQ1"}));
}

TEST(GrantModel, TriStateOverTheSelection)
{
    TzoGrantModel m = TableModel();
    struct Case {
        QList<int> selected;
        int privilege;
        Qt::CheckState privilegeState, grantState;
    };
    // Working through the cases: {A, B} on SELECT gives privilege Checked, since both hold it, and
    // grant option Partial, since only A has "G". {B, C} gives P, U. {C, R} and the empty
    // selection give U, U. {A, B, C} on UPDATE gives P, P, because A has "G", B has "*" from the
    // second grantor, and C has nothing.
    const QList<Case> cases = {
        {{0, 1}, Select, C, P}, {{1, 2}, Select, P, U}, {{0}, Select, C, C},
        {{2, 3}, Select, U, U}, {{}, Select, U, U},     {{0, 1, 2}, Update, P, P},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(m.PrivilegeState(c.selected, c.privilege), c.privilegeState) << c.selected.size();
        EXPECT_EQ(m.GrantOptionState(c.selected, c.privilege), c.grantState) << c.selected.size();
    }
}

TEST(GrantModel, ApplyingTheChecks)
{
    TzoGrantModel m = TableModel();
    // B and C selected: SELECT greyed. Clicking UPDATE on leaves SELECT alone.
    const QList<int> sel{1, 2};
    QList<Qt::CheckState> priv, grant;
    for (int p = 0; p < 7; ++p) {
        priv << m.PrivilegeState(sel, p);
        grant << m.GrantOptionState(sel, p);
    }
    // The states are taken from the selection and only UPDATE is changed. SELECT stays Partial,
    // and a Partial state leaves each item's own value alone.
    priv[Update] = C;
    m.Apply(sel, priv, grant);
    EXPECT_EQ(m.Items()[1].current[Select], "*");
    EXPECT_EQ(m.Items()[2].current[Select], "");
    EXPECT_EQ(m.Items()[2].current[Update], "*");
    EXPECT_TRUE(m.IsChanged());

    // A and B: SELECT checked, grant option greyed; a click elsewhere keeps A's "G".
    TzoGrantModel n = TableModel();
    const QList<int> ab{0, 1};
    priv.clear();
    grant.clear();
    for (int p = 0; p < 7; ++p) {
        priv << n.PrivilegeState(ab, p);
        grant << n.GrantOptionState(ab, p);
    }
    // Writing back the states exactly as read changes nothing. The Partial grant option keeps A's
    // "G" and B's "*".
    n.Apply(ab, priv, grant);
    EXPECT_FALSE(n.IsChanged());
    // Checking the grant option for the whole selection raises B from "*" to "G".
    grant[Select] = C;
    n.Apply(ab, priv, grant);
    EXPECT_EQ(n.Items()[1].current[Select], "G");
    // Unchecking the grant option while the privilege stays checked lowers both A and B to "*".
    grant[Select] = U;
    n.Apply(ab, priv, grant);
    EXPECT_EQ(n.Items()[0].current[Select], "*");
    EXPECT_EQ(n.Items()[1].current[Select], "*");
    priv[Select] = U;
    n.Apply(ab, priv, grant);
    EXPECT_EQ(n.Items()[0].current[Select], "");

    // A read-only kind ignores Apply even when every state is checked.
    TzoGrantModel t(ObjectKind::Type);
    t.SetGrantees({"A"}, {}, "A");
    t.Apply({0}, {C}, {C});
    EXPECT_FALSE(t.IsChanged());
}

TEST(GrantModel, GrantScriptCases)
{
    struct Case {
        int kind;
        QString loaded, current;
        bool role;
        QStringList lines;
    };
    // Each case goes from loaded to current. "" to "*" gives a plain GRANT, and "" to "G" adds
    // WITH GRANT OPTION. "*" to "G" grants again with the option. "G" to "*" revokes and then
    // grants without it. "*" to "" revokes. Equal values give no lines. A terminator line follows
    // each statement, and routine REVOKEs end in RESTRICT.
    const QList<Case> cases = {
        {ObjectKind::Table, "", "*", false, {"GRANT SELECT ON APP.T TO USER B", ";"}},
        {ObjectKind::Table, "", "G", false, {"GRANT SELECT ON APP.T TO USER B WITH GRANT OPTION", ";"}},
        {ObjectKind::Table, "*", "G", true, {"GRANT SELECT ON APP.T TO ROLE B WITH GRANT OPTION", ";"}},
        {ObjectKind::Table, "G", "*", false,
         {"REVOKE SELECT ON APP.T FROM USER B", ";", "GRANT SELECT ON APP.T TO USER B", ";"}},
        {ObjectKind::Table, "*", "", false, {"REVOKE SELECT ON APP.T FROM USER B", ";"}},
        {ObjectKind::Index, "*", "", false, {"REVOKE CONTROL ON INDEX APP.T FROM USER B", ";"}},
        {ObjectKind::Sequence, "", "*", false, {"GRANT ALTER ON SEQUENCE APP.T TO USER B", ";"}},
        {ObjectKind::Procedure, "*", "", false, {"REVOKE EXECUTE ON PROCEDURE APP.T FROM USER B RESTRICT", ";"}},
        {ObjectKind::Function, "G", "*", false,
         {"REVOKE EXECUTE ON FUNCTION APP.T FROM USER B RESTRICT", ";", "GRANT EXECUTE ON FUNCTION APP.T TO USER B",
          ";"}},
        {ObjectKind::Table, "*", "*", false, {}},
    };
    for (const Case &c : cases) {
        TzoGrantModel m(c.kind);
        // Item 0 is always B, either as a user or, when role is set, as a role, which gives TO
        // ROLE in the statement.
        m.SetGrantees(c.role ? QStringList() : QStringList{"B"}, c.role ? QStringList{"B"} : QStringList(), "A");
        // The other kinds use their first privilege: CONTROL for an index, ALTER for a sequence,
        // EXECUTE for a routine.
        const int p = c.kind == ObjectKind::Table ? Select : 0;
        m.Items()[0].loaded[p] = c.loaded;
        m.Items()[0].current[p] = c.current;
        QStringList lines;
        m.MakeGrantScript(lines, "APP", "T", ";");
        EXPECT_EQ(lines, c.lines) << c.kind << " " << c.loaded.toStdString() << "->" << c.current.toStdString();
    }

    // Names are quoted.
    TzoGrantModel m(ObjectKind::Procedure);
    m.SetGrantees({"dev user"}, {}, "A");
    m.Items()[0].loaded[0] = "*";
    QStringList lines;
    // "App", "my proc" and "dev user" are quoted because they hold lower case or a space. The
    // terminator here is "@".
    m.MakeGrantScript(lines, "App", "my proc", "@");
    EXPECT_EQ(lines, QStringList({"REVOKE EXECUTE ON PROCEDURE \"App\".\"my proc\" FROM USER \"dev user\" RESTRICT", "@"}));
}

// An overloaded routine name is refused by GRANT and REVOKE: each routine
// of the name is named by its specific name.
TEST(GrantModel, RoutinesAreNamedBySpecificName)
{
    struct Case {
        int kind;
        QString loaded, current;
        QStringList lines;
    };
    const QList<Case> cases = {
        {ObjectKind::Function, "", "*",
         {"GRANT EXECUTE ON SPECIFIC FUNCTION APP.F_INT TO USER B", ";",
          "GRANT EXECUTE ON SPECIFIC FUNCTION APP.\"f chr\" TO USER B", ";"}},
        {ObjectKind::Procedure, "*", "",
         {"REVOKE EXECUTE ON SPECIFIC PROCEDURE APP.F_INT FROM USER B RESTRICT", ";",
          "REVOKE EXECUTE ON SPECIFIC PROCEDURE APP.\"f chr\" FROM USER B RESTRICT", ";"}},
    };
    for (const Case &c : cases) {
        TzoGrantModel m(c.kind);
        m.SetGrantees({"B"}, {}, "A");
        // With specific names set, one statement is written for each specific name in place of the
        // routine name. "F_INT" stays bare, while "f chr" is quoted.
        m.SetSpecificNames({"F_INT", "f chr"});
        m.Items()[0].loaded[0] = c.loaded;
        m.Items()[0].current[0] = c.current;
        QStringList lines;
        m.MakeGrantScript(lines, "APP", "F", ";");
        EXPECT_EQ(lines, c.lines) << c.kind;
    }
}
