// GRANT statements: the statement of each row (table of cases) and the
// privilege query of each kind on the test server, which reads only the
// authorisation view of the object's own kind.
#include "db/dbcontext.h"
#include "db/objectkind.h"
#include "objects/grantscript.h"
#include "tests/livedb.h"

#include <gtest/gtest.h>

namespace {
using namespace ObjectKind;

// The row fields are, in order: grantee, privilege, grantable as YES or NO, object name (the
// specific name for routines), and grantee type U, G or R. These give USER, GROUP and ROLE, and
// grantee PUBLIC gives TO PUBLIC.
struct GrantCase {
    int kind;
    int schemaRule;
    const char *schema;
    TzoGrantRow row;
    const char *expected;
};

// By the cases, schemaRule 0 always qualifies the name. Rule 1 drops the schema only when it
// equals "ME" and keeps "OTHER". Rules 2 and 3 drop "S".
const GrantCase kGrantCases[] = {
    {Table, 0, "S", {"U", "SELECT", "YES", "T", "U"}, "GRANT SELECT ON S.T TO USER U WITH GRANT OPTION"},
    {Table, 0, "S", {"DEVS", "INSERT", "NO", "T", "G"}, "GRANT INSERT ON S.T TO GROUP DEVS"},
    {View, 0, "S", {"PUBLIC", "SELECT", "NO", "V", "G"}, "GRANT SELECT ON S.V TO PUBLIC"},
    {Table, 1, "ME", {"R1", "UPDATE", "NO", "T", "R"}, "GRANT UPDATE ON T TO ROLE R1"},
    {Table, 1, "OTHER", {"U", "DELETE", "NO", "T", "U"}, "GRANT DELETE ON OTHER.T TO USER U"},
    {Table, 3, "S", {"u x", "SELECT", "NO", "T", "U"}, "GRANT SELECT ON T TO USER \"u x\""},
    {Index, 0, "S", {"U", "CONTROL", "NO", "I", "U"}, "GRANT CONTROL ON INDEX S.I TO USER U"},
    {Sequence, 0, "S", {"U", "USAGE", "NO", "Q", "U"}, "GRANT USAGE ON SEQUENCE S.Q TO USER U"},
    {Procedure, 0, "S", {"DEVS", "EXECUTE", "NO", "SQL100101", "G"},
     "GRANT EXECUTE ON SPECIFIC PROCEDURE S.SQL100101 TO GROUP DEVS"},
    {Function, 2, "S", {"U", "EXECUTE", "YES", "F_NAME1", "U"},
     "GRANT EXECUTE ON SPECIFIC FUNCTION F_NAME1 TO USER U WITH GRANT OPTION"},
};

TEST(GrantScript, OneStatementPerRow)
{
    for (const GrantCase &c : kGrantCases) {
        // "ME" is the schema that rule 1 compares against. "@" is the terminator line written
        // after each statement.
        const QStringList lines = GrantStatements(c.kind, QString::fromUtf8(c.schema), {c.row}, c.schemaRule,
                                                  QStringLiteral("ME"), QStringLiteral("@"));
        EXPECT_EQ(lines, (QStringList{QString::fromUtf8(c.expected), QStringLiteral("@")})) << c.expected;
    }
    // Kinds without a GRANT form read nothing.
    for (int kind : {Type, Trigger, Alias, Constraint})
        EXPECT_TRUE(GrantQuery(kind).isEmpty()) << kind;
    // What SYSIBM granted (the creator's own privileges) comes with the object:
    // a script never repeats it.
    for (int kind : {Table, View, MQT, Index, Sequence, Procedure, Function}) {
        // Each catalog read skips SYSIBM grants. Routine queries have one FROM SYSCAT. clause
        // without that filter, hence the minus one.
        const QString sql = GrantQuery(kind);
        EXPECT_EQ(sql.count(QStringLiteral("GRANTOR <> 'SYSIBM'")), sql.count(QStringLiteral(" FROM SYSCAT.")) - (kind == Procedure || kind == Function ? 1 : 0))
            << kind;
    }
}

// A table and a function of one name: each gets only its own privileges.
TEST(GrantScriptLive, EachKindReadsItsOwnView)
{
    REQUIRE_LIVE_DB();
    auto admin = ConnectLive();
    // A table and a function share the name MIX next to an index and a sequence. EXECUTE is
    // revoked from PUBLIC so that the function's grants are only the ones made here.
    ResetSchema(*admin, QStringLiteral("grantmix"));
    admin->Execute(QStringLiteral("CREATE TABLE grantmix.mix (a integer)"));
    admin->Execute(QStringLiteral("CREATE INDEX mix_i ON grantmix.mix (a)"));
    admin->Execute(QStringLiteral("CREATE SEQUENCE grantmix.mix_q"));
    admin->Execute(QStringLiteral("CREATE FUNCTION grantmix.mix(x integer) RETURNS integer LANGUAGE sql AS 'SELECT x'"));
    admin->Execute(QStringLiteral("GRANT SELECT ON grantmix.mix TO testers WITH GRANT OPTION"));
    admin->Execute(QStringLiteral("GRANT USAGE ON SEQUENCE grantmix.mix_q TO appuser"));
    admin->Execute(QStringLiteral("REVOKE EXECUTE ON FUNCTION grantmix.mix(integer) FROM PUBLIC"));
    admin->Execute(QStringLiteral("GRANT EXECUTE ON FUNCTION grantmix.mix(integer) TO appuser"));

    const LiveDb live = LiveDbSettings();
    TzoDBContext db;
    // Unquoted names fold to upper case in the catalog, so the lookups below use GRANTMIX and MIX.
    db.Open(live.user, live.password, live.database, TzoOpenSettings{});
    const QString s = QStringLiteral("GRANTMIX");
    const QStringList table = WriteGrantScript(db, Table, s, QStringLiteral("MIX"), 0, QStringLiteral(";"));
    EXPECT_TRUE(table.contains(QStringLiteral("GRANT SELECT ON GRANTMIX.MIX TO GROUP TESTERS WITH GRANT OPTION")))
        << table.join('\n').toStdString();
    // The table's script must not pick up the function's EXECUTE grant or the sequence's grant to
    // APPUSER.
    for (const QString &line : table)
        EXPECT_FALSE(line.contains(QStringLiteral("EXECUTE")) || line.contains(QStringLiteral("APPUSER")))
            << line.toStdString();

    const QStringList function = WriteGrantScript(db, Function, s, QStringLiteral("MIX"), 0, QStringLiteral(";"));
    ASSERT_FALSE(function.isEmpty());
    // The lines alternate between a statement and its terminator, which is why the index steps by
    // two.
    for (int i = 0; i < function.size(); i += 2) {
        EXPECT_TRUE(function[i].startsWith(QStringLiteral("GRANT EXECUTE ON SPECIFIC FUNCTION GRANTMIX.")))
            << function[i].toStdString();
        EXPECT_EQ(function[i + 1], QStringLiteral(";"));
    }
    EXPECT_TRUE(function.join('\n').contains(QStringLiteral("TO USER APPUSER")));
    // No procedure is named MIX, so the procedure kind finds nothing even though a function of
    // that name exists.
    EXPECT_TRUE(WriteGrantScript(db, Procedure, s, QStringLiteral("MIX"), 0, QStringLiteral(";")).isEmpty());

    const QStringList sequence = WriteGrantScript(db, Sequence, s, QStringLiteral("MIX_Q"), 0, QStringLiteral(";"));
    EXPECT_TRUE(sequence.contains(QStringLiteral("GRANT USAGE ON SEQUENCE GRANTMIX.MIX_Q TO USER APPUSER")))
        << sequence.join('\n').toStdString();
    const QStringList index = WriteGrantScript(db, Index, s, QStringLiteral("MIX_I"), 0, QStringLiteral(";"));
    // The loop checks the form of whatever index lines come back, and no lines at all also passes.
    for (int i = 0; i < index.size(); i += 2)
        EXPECT_TRUE(index[i].startsWith(QStringLiteral("GRANT CONTROL ON INDEX GRANTMIX.MIX_I TO ")))
            << index[i].toStdString();
    // Names of another kind find nothing.
    EXPECT_TRUE(WriteGrantScript(db, Sequence, s, QStringLiteral("MIX"), 0, QStringLiteral(";")).isEmpty());
    EXPECT_TRUE(WriteGrantScript(db, Index, s, QStringLiteral("MIX"), 0, QStringLiteral(";")).isEmpty());
    // The schema is dropped here, and ResetSchema runs at the start too, so a rerun begins from an
    // empty schema.
    admin->Execute(QStringLiteral("DROP SCHEMA grantmix CASCADE"));
}
} // namespace
