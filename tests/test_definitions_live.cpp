// The privileges and cross-reference readers on the test server's catalog.
#include "db/dbcontext.h"
#include "db/objectkind.h"
#include "definitions/crossmodel.h"
#include "definitions/grantmodel.h"
#include "tests/livedb.h"

namespace {
// Returns the first grantee whose name matches ignoring case, or nullptr when none does.
const TzoGrantee *Find(const TzoGrantModel &m, const QString &name)
{
    for (const TzoGrantee &g : m.Items())
        if (g.name.compare(name, Qt::CaseInsensitive) == 0)
            return &g;
    return nullptr;
}

// Collects the display text of the node's direct children only; deeper levels are not included.
QStringList Texts(const TzoCrossNode &n)
{
    QStringList out;
    for (const TzoCrossNode &c : n.children)
        out << c.Text();
    return out;
}
} // namespace

TEST(DefinitionsLive, GrantsOfATableAndASequence)
{
    REQUIRE_LIVE_DB();
    auto db = OpenLive();
    TzoGrantModel table(ObjectKind::Table);
    table.Load(*db, "DB2INST1", "EMPLOYEE", true);
    const TzoGrantee *app = Find(table, "APPUSER");
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->loaded[5], "*"); // SELECT
    EXPECT_EQ(app->loaded[6], "");  // UPDATE
    // Every grantee this load returns is expected to be marked granted.
    for (const TzoGrantee &g : table.Items())
        EXPECT_TRUE(g.granted);

    TzoGrantModel seq(ObjectKind::Sequence);
    seq.Load(*db, "DB2INST1", "ORDER_SEQ", false);
    const TzoGrantee *user = Find(seq, "APPUSER");
    ASSERT_NE(user, nullptr);
    // A sequence has two privilege marks; APPUSER holds only the second.
    EXPECT_EQ(user->loaded, QStringList({"", "*"}));

    TzoGrantModel fn(ObjectKind::Function);
    fn.Load(*db, "DB2INST1", "FN_FULLNAME", true);
    const TzoGrantee *reader = Find(fn, "APP_READER");
    ASSERT_NE(reader, nullptr);
    EXPECT_TRUE(reader->role);
    EXPECT_EQ(reader->loaded, QStringList({"*"}));
    const TzoGrantee *owner = Find(fn, "DB2INST1");
    ASSERT_NE(owner, nullptr);
    // The owner's single function privilege carries the mark "G", not the "*" the role has.
    EXPECT_EQ(owner->loaded, QStringList({"G"}));
}

TEST(DefinitionsLive, CrossReferenceOfAViewAndItsTables)
{
    REQUIRE_LIVE_DB();
    auto db = OpenLive();
    TzoCrossBuilder b(TzoCrossBuilder::DbQuery(*db));
    // With true, the view's children are the tables it draws on; with false, the table's children
    // include the view built on it.
    b.crossLevel = 1;
    const TzoCrossNode left = b.Build(true, ObjectKind::View, "DB2INST1", "V_EMP_DEPT");
    EXPECT_TRUE(Texts(left).contains("DB2INST1.EMPLOYEE")) << Texts(left).join(",").toStdString();
    EXPECT_TRUE(Texts(left).contains("DB2INST1.DEPARTMENT"));
    const TzoCrossNode right = b.Build(false, ObjectKind::Table, "DB2INST1", "EMPLOYEE");
    EXPECT_TRUE(Texts(right).contains("DB2INST1.V_EMP_DEPT")) << Texts(right).join(",").toStdString();
}
