// The privileges and cross-reference frames driven as a user would.
#include "app/core/options.h"
#include "db/objectkind.h"
#include "definitions/ui/fracross.h"
#include "definitions/ui/fragrant.h"

#include <QGroupBox>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

// With only A holding SELECT, selecting both A and B makes the SELECT check partial and leaves
// UPDATE unchecked. Checking UPDATE marks it for every selected grantee and leaves SELECT alone.
// The script therefore grants only UPDATE, one statement per grantee, each followed by the
// terminator.
TEST(GrantFrame, SelectionShowsTriStateChecksAndClicksChangeTheSelected)
{
    TzoGrantModel m(ObjectKind::Table);
    m.SetGrantees({"A", "B"}, {"R"}, "A");
    // The row's values line up with the list's columns: the grantee comes first, and the Y at
    // position 6 falls under the SELECT header.
    m.ApplyGrantRows({{"A", "N", "N", "N", "N", "N", "Y", "N"}});
    TfraGrant f(nullptr);
    f.Show(m);
    ASSERT_EQ(f.lstUser->columnCount(), 8);
    EXPECT_EQ(f.lstUser->headerItem()->text(6), "SELECT");
    EXPECT_EQ(f.lstUser->columnWidth(0), 200);
    ASSERT_EQ(f.chkList->topLevelItemCount(), 7);
    EXPECT_EQ(f.chkList->topLevelItem(5)->text(0), "SELECT(データ問合せ権)");
    EXPECT_EQ(f.lstUser->topLevelItem(0)->text(6), "*");
    // Nothing is selected yet, so the check group is disabled.
    EXPECT_FALSE(f.grpCheck->isEnabled());

    f.lstUser->topLevelItem(0)->setSelected(true);
    f.lstUser->topLevelItem(1)->setSelected(true);
    EXPECT_TRUE(f.grpCheck->isEnabled());
    EXPECT_EQ(f.chkList->topLevelItem(5)->checkState(0), Qt::PartiallyChecked);
    EXPECT_EQ(f.chkList->topLevelItem(6)->checkState(0), Qt::Unchecked);

    f.chkList->topLevelItem(6)->setCheckState(0, Qt::Checked); // UPDATE for both
    EXPECT_EQ(f.lstUser->topLevelItem(0)->text(7), "*");
    EXPECT_EQ(f.lstUser->topLevelItem(1)->text(7), "*");
    EXPECT_EQ(f.lstUser->topLevelItem(1)->text(6), ""); // greyed SELECT untouched
    QStringList lines;
    f.MakeGrantScript(lines, "APP", "T", ";");
    EXPECT_EQ(lines, QStringList({"GRANT UPDATE ON APP.T TO USER A", ";", "GRANT UPDATE ON APP.T TO USER B", ";"}));
}

// For a Type the check group stays disabled even with a grantee selected, so its privileges can't
// be changed here.
TEST(GrantFrame, TypesAreReadOnly)
{
    TzoGrantModel m(ObjectKind::Type);
    m.SetGrantees({"A"}, {}, "A");
    TfraGrant f(nullptr);
    f.Show(m);
    f.lstUser->topLevelItem(0)->setSelected(true);
    EXPECT_FALSE(f.grpCheck->isEnabled());
}

TEST(CrossFrame, BothTreesWithTheShownKinds)
{
    Option = DefaultOption();
    Option.CrossLevel = 1;
    TfraCross f(nullptr);
    EXPECT_TRUE(f.kindButtons.value(ObjectKind::Table)->isChecked());
    EXPECT_FALSE(f.kindButtons.value(ObjectKind::Index)->isChecked());
    // The fake query answers per side and per name. V leads to T on the left and W on the right,
    // then W to W2 and W2 to W3, which exposes how deep the right tree goes.
    const auto query = [](bool left, const QString &, const QString &name, const QString &) -> QVector<QStringList> {
        if (name == "V")
            return {{"APP", left ? "T" : "W", left ? "TABLE" : "VIEW"}, {"APP", "I", "INDEX"}};
        if (name == "W")
            return {{"APP", "W2", "VIEW"}};
        if (name == "W2")
            return {{"APP", "W3", "VIEW"}};
        return {};
    };
    f.LoadCross("APP", "V", query);
    ASSERT_EQ(f.tvwLeft->topLevelItemCount(), 1);
    QTreeWidgetItem *left = f.tvwLeft->topLevelItem(0);
    EXPECT_EQ(left->text(0), "APP.V");
    ASSERT_EQ(left->childCount(), 1);
    EXPECT_EQ(left->child(0)->text(0), "APP.T");
    EXPECT_TRUE(left->isExpanded());
    QTreeWidgetItem *right = f.tvwRight->topLevelItem(0);
    ASSERT_EQ(right->childCount(), 1);
    ASSERT_EQ(right->child(0)->childCount(), 1); // two levels below the root
    EXPECT_EQ(right->child(0)->child(0)->text(0), "APP.W2");
    EXPECT_EQ(right->child(0)->child(0)->childCount(), 0);

    // The INDEX row appears only once its kind button is checked and the cross is loaded again.
    f.kindButtons.value(ObjectKind::Index)->setChecked(true);
    f.LoadCross("APP", "V", query);
    EXPECT_EQ(f.tvwLeft->topLevelItem(0)->childCount(), 2);
}
