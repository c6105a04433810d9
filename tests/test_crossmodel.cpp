// The dependency trees of the cross-reference tab over a scripted catalog:
// depth rules of both trees, the kind filter, images and parameters.
#include "db/objectkind.h"
#include "definitions/crossmodel.h"

#include <QMap>
#include <gtest/gtest.h>

namespace {
// A chain of references: V3 -> V2 -> V1 -> T0 (each view uses the next);
// asking for X in one tree answers the next object of the chain.
struct Chain {
    QStringList asked;
    QVector<QStringList> Answer(bool left, const QString &schema, const QString &name, const QString &type)
    {
        asked << QString("%1 %2.%3 %4").arg(left ? "L" : "R", schema, name, type);
        const QStringList order = {"V3", "V2", "V1", "T0", "T-1"};
        const int i = int(order.indexOf(name));
        const int j = left ? i + 1 : i - 1;
        if (i < 0 || j < 0 || j >= order.size())
            return {};
        const QString next = order[j];
        return {{"APP  ", next, next.startsWith("T") ? "TABLE" : "VIEW"}};
    }
};

int Depth(const TzoCrossNode &n)
{
    int d = 0;
    for (const TzoCrossNode &c : n.children)
        d = std::max(d, 1 + Depth(c));
    return d;
}
} // namespace

TEST(CrossBuilder, DepthRulesOfBothTrees)
{
    struct Case {
        int crossLevel, leftDepth, rightDepth;
    };
    for (const Case &c : QList<Case>{{1, 1, 2}, {2, 2, 3}, {3, 3, 4}, {0, 1, 1}}) {
        Chain chain;
        TzoCrossBuilder b([&](bool l, const QString &s, const QString &n, const QString &t) { return chain.Answer(l, s, n, t); });
        b.crossLevel = c.crossLevel;
        // Deep enough chains both ways: start in the middle of a long one.
        EXPECT_EQ(Depth(b.Build(true, ObjectKind::View, "APP", "V3")), std::min(c.leftDepth, 4)) << c.crossLevel;
        EXPECT_EQ(Depth(b.Build(false, ObjectKind::Table, "APP", "T-1")), std::min(c.rightDepth, 4)) << c.crossLevel;
    }
}

TEST(CrossBuilder, NodesKindFilterAndParameters)
{
    QStringList asked;
    const QMap<QString, QVector<QStringList>> rows = {
        {"V", {{"APP ", "T", "TABLE"}, {"SYSIBM", "SYSDUMMY1", "VIEW"}, {"APP", "I", "INDEX"},
               {"APP", "F", "FUNCTION"}, {"APP", "S", "SEQUENCE"}, {"APP", "A", "ALIAS"}}},
    };
    TzoCrossBuilder b([&](bool left, const QString &s, const QString &n, const QString &t) {
        asked << QString("%1 %2.%3 %4").arg(left ? "L" : "R", s, n, t);
        return rows.value(n);
    });
    TzoCrossNode root = b.Build(true, ObjectKind::View, "APP", "V");
    EXPECT_EQ(root.Text(), "APP.V");
    EXPECT_EQ(root.image, ObjectKind::View);
    QStringList texts;
    for (const TzoCrossNode &c : root.children)
        texts << c.Text();
    // Index and sequence buttons are up by default, functions never shown.
    EXPECT_EQ(texts, QStringList({"APP.T", "SYSIBM.SYSDUMMY1", "APP.A"}));
    EXPECT_EQ(root.children[0].image, ObjectKind::Table);
    EXPECT_EQ(root.children[1].image, -1); // SYSIBM in the left tree: no image
    EXPECT_EQ(asked.first(), "L APP.V VIEW");
    EXPECT_TRUE(asked.contains("L APP.T TABLE"));
    EXPECT_TRUE(asked.contains("L APP.A ALIAS"));

    b.shownKinds << ObjectKind::Index << ObjectKind::Sequence;
    EXPECT_EQ(b.Build(true, ObjectKind::View, "APP", "V").children.size(), 5);
    // The right tree keeps the SYSIBM image.
    EXPECT_EQ(b.Build(false, ObjectKind::View, "APP", "V").children[1].image, ObjectKind::View);
}

TEST(CrossBuilder, QueriesCarryTheDependencyUnion)
{
    for (const QString &q : {TzoCrossBuilder::LeftQuery(), TzoCrossBuilder::RightQuery()}) {
        EXPECT_FALSE(q.contains("<dependency union>"));
        for (const char *view : {"SYSCAT.TABDEP", "SYSCAT.INDEXDEP", "SYSCAT.CONSTDEP", "SYSCAT.ROUTINEDEP",
                                 "SYSCAT.TRIGDEP", "SYSCAT.COLUMNS", "SYSCAT.DATATYPES"})
            EXPECT_TRUE(q.contains(view)) << view;
        for (const char *param : {":SCHEMA", ":NAME", ":TYPE"})
            EXPECT_TRUE(q.contains(param)) << param;
    }
}

// An alias's base object lives in BASE_TABSCHEMA, which may differ from the
// alias's own schema; schema names are compared trimmed.
TEST(CrossBuilder, AliasBaseInItsOwnSchemaAndTrimmedNames)
{
    EXPECT_TRUE(TzoCrossBuilder::DependencyUnion().contains(
        "WHERE TRIM(B.TABSCHEMA) = TRIM(A.BASE_TABSCHEMA) AND B.TABNAME = A.BASE_TABNAME"));
    EXPECT_TRUE(TzoCrossBuilder::LeftQuery().contains("WHERE TRIM(A.SCHEMA) = :SCHEMA"));
    EXPECT_TRUE(TzoCrossBuilder::RightQuery().contains("WHERE TRIM(A.BSCHEMA) = :SCHEMA"));
    for (const QString &q : {TzoCrossBuilder::LeftQuery(), TzoCrossBuilder::RightQuery()}) {
        EXPECT_FALSE(q.contains("ROUTINESCHEMA = A.")) << q.toStdString();
        EXPECT_FALSE(q.contains("TRIM(A.TABSCHEMA) AND B.TABNAME")) << q.toStdString();
    }
}
