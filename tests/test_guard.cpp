// Errors thrown by hooks and handlers are shown in the program's message box
// and the program goes on: nothing reaches Qt's event loop.
#include "controls/guard.h"
#include "controls/stringgrid.h"
#include "db/dberror.h"
#include "formtesthelpers.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

TEST(Guard, ThrowingSlotShowsTheMessageAndTheProgramGoesOn)
{
    BoxAnswerer boxes;
    QPushButton button;
    int runs = 0;
    QObject::connect(&button, &QPushButton::clicked, &button, Guarded([&] {
        ++runs;
        throw DbError("42704", -204, "[IBM][CLI Driver][DB2/LINUXX8664] SQL0204N  \"APP.GONE\" is an undefined name.");
    }));
    button.click();
    button.click();
    EXPECT_EQ(runs, 2);
    ASSERT_EQ(boxes.texts.size(), 2);
    EXPECT_TRUE(boxes.texts[0].startsWith("SQL0204N")) << boxes.texts[0].toStdString();

    // A guarded call with a result gives the type's default after the message.
    EXPECT_EQ(Guard([]() -> int { throw std::runtime_error("ファイルを開けません。"); }), 0);
    EXPECT_EQ(boxes.texts.last(), "ファイルを開けません。");
    EXPECT_EQ(Guard([] { return 7; }), 7);
}

TEST(Guard, PickListThatFailsToReadTheCatalogStillOpensItsEditor)
{
    BoxAnswerer boxes;
    TzoStringGrid grid;
    grid.SetHeader({"名前", "型"});
    grid.SetRowCount(1);
    grid.SetEditStyle(1, gePickList);
    grid.OnGetPickListItems = [](int, int, QStringList &) {
        throw DbError("08003", -99999, "[IBM][CLI Driver] CLI0106E  Connection is closed. SQLSTATE=08003");
    };
    grid.resize(300, 120);
    grid.show();
    grid.SetCurrentCell(1, 0);
    ASSERT_TRUE(grid.EditCurrent());
    auto *combo = qobject_cast<QComboBox *>(grid.CellEditor());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 0);
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts[0].startsWith("CLI0106E")) << boxes.texts[0].toStdString();
}
