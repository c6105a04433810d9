/*
 * Drives TzoListView through real header clicks and key presses: the sort column and direction,
 * numeric ordering, copying captions, and hiding details outside report style. It also rebuilds
 * the list the way an object-list refresh does, to check that the chosen order and the header's
 * sort indicator survive the reload. Captions reads the first column in display order, and the
 * asserts use it.
 */
#include "objects/ui/listview.h"
#include "tests/qtprinters.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QTest>
#include <gtest/gtest.h>

static QStringList Captions(const TzoListView &list)
{
    QStringList c;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        c << list.topLevelItem(i)->text(0);
    return c;
}

TEST(ListView, HeaderClicksSortAndCopyTakesCaptions)
{
    TzoListView list;
    // The true flag makes the third column sort as numbers. "1,000" counts as 1000, so ascending
    // order is A (9), B (10), C (1,000).
    list.SetColumns({{"名前", 100}, {"所有者", 80}, {"列数", 60, true}});
    list.AddItem("B", {"S", "10"});
    list.AddItem("A", {"S", "9"});
    list.AddItem("C", {"S", "1,000"});
    list.SortNow();
    EXPECT_EQ(Captions(list), QStringList({"A", "B", "C"}));

    // A numeric column orders 9 before 10; a second click reverses.
    list.show();
    const QPoint third(list.header()->sectionViewportPosition(2) + 5, 5);
    QTest::mouseClick(list.header()->viewport(), Qt::LeftButton, {}, third);
    // SortColumn is one-based and carries the direction in its sign: 3 is ascending on the third
    // column and -3 is descending.
    EXPECT_EQ(list.SortColumn(), 3);
    EXPECT_EQ(Captions(list), QStringList({"A", "B", "C"}));
    QTest::mouseClick(list.header()->viewport(), Qt::LeftButton, {}, third);
    EXPECT_EQ(list.SortColumn(), -3);
    EXPECT_EQ(Captions(list), QStringList({"C", "B", "A"}));

    list.setFocus();
    QTest::keyClick(&list, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&list, Qt::Key_C, Qt::ControlModifier);
    // Ctrl+A selects every row, and Ctrl+C copies their captions joined by newlines in the order
    // shown.
    EXPECT_EQ(QApplication::clipboard()->text(), "C\nB\nA");

    list.SetReportStyle(false);
    EXPECT_TRUE(list.isColumnHidden(1));
    EXPECT_TRUE(list.isHeaderHidden());
}

TEST(ListView, AReloadedListKeepsTheChosenOrderAndShowsIt)
{
    TzoListView list;
    const auto fill = [&list] {
        // As the object list refills: columns cleared, set again, rows added, sorted.
        list.SetColumns({});
        list.SetColumns({{"名前", 100}, {"所有者", 80}, {"列数", 60, true}});
        list.AddItem("B", {"S", "10"});
        list.AddItem("A", {"T", "9"});
        list.AddItem("C", {"S", "1,000"});
        list.SortNow();
    };
    fill();
    list.show();
    const QPoint third(list.header()->sectionViewportPosition(2) + 5, 5);
    QTest::mouseClick(list.header()->viewport(), Qt::LeftButton, {}, third);
    QTest::mouseClick(list.header()->viewport(), Qt::LeftButton, {}, third);
    ASSERT_EQ(list.SortColumn(), -3);
    for (int reload = 0; reload < 2; ++reload) {
        SCOPED_TRACE(reload);
        EXPECT_EQ(Captions(list), QStringList({"C", "B", "A"}));
        EXPECT_TRUE(list.header()->isSortIndicatorShown());
        // The header's indicator section is zero-based, so it reads 2 while SortColumn reports 3.
        EXPECT_EQ(list.header()->sortIndicatorSection(), 2);
        EXPECT_EQ(list.header()->sortIndicatorOrder(), Qt::DescendingOrder);
        fill();
    }
}
