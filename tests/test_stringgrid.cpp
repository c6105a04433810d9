// The string grid driven as a user would: change tracking against the
// snapshot, each edit style, the grid modes of Enter, copy and row editing.
#include "controls/stringgrid.h"
#include "controls/stringgriddelegate.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
// A grid of three columns (name, type, not null) with two loaded rows.
struct Grid {
    // The widget under test; every test builds a fresh Grid, so no state carries over between
    // cases.
    TzoStringGrid grid;
    Grid()
    {
        grid.SetHeader({"名前", "型", "NOT NULL"});
        grid.SetRowCount(2);
        grid.Model()->SetRow(0, {"ID", "INTEGER", "1"});
        grid.Model()->SetRow(1, {"NAME", "VARCHAR", ""});
        // Taken after both rows are filled, so the loaded values become the baseline that
        // IsChanged, IsRowChanged, IsCellChanged and LoadedCell compare against, and a new grid
        // starts unchanged.
        grid.TakeSnapshot();
        grid.resize(400, 200);
        // Shown, focused and made the active window so that QTest key and mouse events reach the
        // grid and visualRect gives real on-screen cell rectangles.
        grid.show();
        grid.setFocus();
        QApplication::setActiveWindow(&grid);
    }
    // Takes column first, like the grid's own calls, but the model's index takes row first, hence
    // the swapped arguments.
    QModelIndex Cell(int col, int row) const { return grid.Model()->index(row, col); }
    // A point in viewport coordinates, which is what mouse clicks on viewport() expect.
    QPoint Center(int col, int row) const { return grid.visualRect(Cell(col, row)).center(); }
};
} // namespace

TEST(StringGrid, ChangeTrackingAgainstTheSnapshot)
{
    Grid g;
    EXPECT_FALSE(g.grid.IsChanged());
    // SetCell and the other cell calls take (col, row), so this edits row 1, whose loaded value is
    // "NAME".
    g.grid.SetCell(0, 1, "TITLE");
    EXPECT_TRUE(g.grid.IsChanged());
    EXPECT_TRUE(g.grid.IsRowChanged(1));
    EXPECT_FALSE(g.grid.IsRowChanged(0));
    EXPECT_TRUE(g.grid.IsCellChanged(0, 1));
    EXPECT_FALSE(g.grid.IsCellChanged(1, 1));
    EXPECT_EQ(g.grid.LoadedCell(0, 1), "NAME");
    // Writing the loaded value back makes the grid unchanged again, so changes are judged by
    // comparing values with the snapshot, not by a flag set on any write.
    g.grid.SetCell(0, 1, "NAME");
    EXPECT_FALSE(g.grid.IsChanged());

    g.grid.InsertRow(1); // a new row is a change even while empty
    EXPECT_TRUE(g.grid.IsChanged());
    EXPECT_TRUE(g.grid.IsCellBlank(0, 1));
    g.grid.DeleteRow(1);
    EXPECT_FALSE(g.grid.IsChanged());

    // Clearing leaves one blank row and keeps the header labels.
    g.grid.ClearCells();
    EXPECT_EQ(g.grid.RowCount(), 1);
    EXPECT_TRUE(g.grid.IsCellBlank(0, 0));
    EXPECT_EQ(g.grid.Header(), QStringList({"名前", "型", "NOT NULL"}));
}

TEST(StringGrid, TypingEditsAPlainCellAndReportsIt)
{
    Grid g;
    // Each cellChanged emission carries the column as argument 0 and the row as argument 1.
    QSignalSpy changed(&g.grid, &TzoStringGrid::cellChanged);
    g.grid.SetCurrentCell(0, 1);
    // A printable key on the grid itself opens the cell editor and starts it with that character,
    // so the rest is typed into the editor.
    QTest::keyClicks(&g.grid, "T");
    ASSERT_TRUE(g.grid.IsEditing());
    auto *line = qobject_cast<QLineEdit *>(g.grid.CellEditor());
    ASSERT_NE(line, nullptr);
    QTest::keyClicks(line, "ITLE");
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_FALSE(g.grid.IsEditing());
    EXPECT_EQ(g.grid.Cell(0, 1), "TITLE");
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toInt(), 0);
    EXPECT_EQ(changed[0][1].toInt(), 1);
    // Values the program sets are not edits.
    g.grid.SetCell(0, 0, "X");
    EXPECT_EQ(changed.count(), 1);
}

TEST(StringGrid, CheckBoxCellsToggleOnClickAndPrintableKeys)
{
    Grid g;
    // A checkbox cell holds "1" when checked and "" when not; row 1 starts at "".
    g.grid.SetEditStyle(2, geCheckBox);
    QSignalSpy changed(&g.grid, &TzoStringGrid::cellChanged);
    QTest::mouseClick(g.grid.viewport(), Qt::LeftButton, {}, g.Center(2, 1));
    EXPECT_EQ(g.grid.Cell(2, 1), "1");
    // A click, Space and then X toggle the cell three times without opening an editor, so any
    // printable key toggles and each toggle emits cellChanged.
    QTest::keyClick(&g.grid, Qt::Key_Space);
    EXPECT_EQ(g.grid.Cell(2, 1), "");
    QTest::keyClick(&g.grid, Qt::Key_X);
    EXPECT_EQ(g.grid.Cell(2, 1), "1");
    EXPECT_FALSE(g.grid.IsEditing());
    EXPECT_EQ(changed.count(), 3);

    g.grid.SetEditStyle(2, geViewCheckBox); // drawn, never toggled
    QTest::mouseClick(g.grid.viewport(), Qt::LeftButton, {}, g.Center(2, 0));
    QTest::keyClick(&g.grid, Qt::Key_Space);
    // Row 0 keeps its loaded "1" and the signal count stays at 3.
    EXPECT_EQ(g.grid.Cell(2, 0), "1");
    EXPECT_EQ(changed.count(), 3);
}

TEST(StringGrid, PickListCompletesAndReportsTheChosenItem)
{
    Grid g;
    g.grid.SetEditStyle(1, gePickList);
    // The items are supplied per cell through this callback when a list editor opens.
    g.grid.OnGetPickListItems = [](int, int, QStringList &items) { items = {"BIGINT", "CHAR", "CLOB", "INTEGER"}; };
    // Completion picks the first item that starts with the typed text, ignoring case: "cl" skips
    // "CHAR" and stops at "CLOB", index 2; no match gives -1.
    EXPECT_EQ(TzoGridDelegate::CompletionIndex({"BIGINT", "CHAR", "CLOB"}, "cl"), 2);
    EXPECT_EQ(TzoGridDelegate::CompletionIndex({"BIGINT", "CHAR", "CLOB"}, "X"), -1);

    g.grid.SetCurrentCell(1, 1);
    ASSERT_TRUE(g.grid.EditCurrent());
    auto *combo = qobject_cast<QComboBox *>(g.grid.CellEditor());
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->isEditable());
    EXPECT_EQ(combo->maxVisibleItems(), 20);
    // Emptied first so that completion starts from the typed text alone.
    combo->lineEdit()->clear();
    QTest::keyClicks(combo->lineEdit(), "c");
    EXPECT_EQ(combo->lineEdit()->text(), "CHAR");
    // The completed tail is selected, so the next keystroke replaces it rather than appending
    // after it.
    EXPECT_EQ(combo->lineEdit()->selectedText(), "HAR");
    // The typed "l" replaces the selected "HAR", leaving "cl", which now completes to "CLOB".
    QTest::keyClicks(combo->lineEdit(), "l");
    EXPECT_EQ(combo->lineEdit()->text(), "CLOB");
    QTest::keyClick(combo->lineEdit(), Qt::Key_Backspace); // deleting does not complete again
    EXPECT_EQ(combo->lineEdit()->text(), "CL");
    combo->lineEdit()->setText("MYTYPE"); // free text stays
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(g.grid.Cell(1, 1), "MYTYPE");

    // Activating item 3 must emit listItemsRequested once, with 3 as its third argument.
    QSignalSpy chosen(&g.grid, &TzoStringGrid::listItemsRequested);
    g.grid.SetCurrentCell(1, 0);
    ASSERT_TRUE(g.grid.EditCurrent());
    combo = qobject_cast<QComboBox *>(g.grid.CellEditor());
    ASSERT_NE(combo, nullptr);
    Q_EMIT combo->activated(3);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen[0][2].toInt(), 3);
}

TEST(StringGrid, DropListAllowsNoFreeTextAndOpensWithAltDown)
{
    Grid g;
    g.grid.SetEditStyle(1, geDropList);
    g.grid.OnGetPickListItems = [](int, int, QStringList &items) { items = {"ASC", "DESC"}; };
    g.grid.SetCurrentCell(1, 0);
    // Alt+Down opens the editor and its popup at once, without a separate edit call.
    QTest::keyClick(&g.grid, Qt::Key_Down, Qt::AltModifier);
    auto *combo = qobject_cast<QComboBox *>(g.grid.CellEditor());
    ASSERT_NE(combo, nullptr);
    // A drop list is not editable, so only the listed items can be chosen.
    EXPECT_FALSE(combo->isEditable());
    EXPECT_TRUE(combo->view()->isVisible());
    combo->hidePopup();
    combo->setCurrentIndex(1);
    // Committing writes the combo's current text, index 1 being "DESC".
    g.grid.CommitEdit();
    EXPECT_EQ(g.grid.Cell(1, 0), "DESC");
}

TEST(StringGrid, EllipsisButtonAndShowEditorHook)
{
    Grid g;
    g.grid.SetEditStyle(1, geEllipsis);
    QSignalSpy clicked(&g.grid, &TzoStringGrid::editButtonClicked);
    g.grid.SetCurrentCell(1, 1);
    ASSERT_TRUE(g.grid.EditCurrent());
    // The button is found by its object name inside the editor widget.
    auto *button = g.grid.CellEditor()->findChild<QToolButton *>("btnEllipsis");
    ASSERT_NE(button, nullptr);
    button->click();
    ASSERT_EQ(clicked.count(), 1);
    // The second argument is the row of the cell whose button was clicked.
    EXPECT_EQ(clicked[0][1].toInt(), 1);
    // The editor is closed before the hook is set so the following EditCurrent calls start from no
    // editor.
    g.grid.CommitEdit();

    // Returning false from the hook vetoes the editor: column 0 refuses, column 1 opens.
    g.grid.OnShowEditor = [](int col, int) { return col != 0; };
    g.grid.SetCurrentCell(0, 0);
    EXPECT_FALSE(g.grid.EditCurrent());
    g.grid.SetCurrentCell(1, 0);
    EXPECT_TRUE(g.grid.EditCurrent());
}

TEST(StringGrid, EnterInEachGridMode)
{
    struct Case {
        TzoGridMode mode;
        Qt::KeyboardModifiers mods;
        int startCol, startRow, col, row;
        bool editing;
    };
    // Each case gives the mode, the modifiers, the start cell and the expected cell and editing
    // state after Return; for example, Access mode from column 2, the last of three, wraps to
    // column 0 of row 1.
    const QList<Case> cases = {
        {geNormal, {}, 0, 0, 0, 0, false},
        {geAccess, {}, 0, 0, 1, 0, true},             // next column, editor shown
        {geAccess, {}, 2, 0, 0, 1, true},             // past the last column: next row
        {geExcel, {}, 0, 0, 0, 1, false},             // one row down
        {geExcel, Qt::ShiftModifier, 0, 1, 0, 0, false}, // Shift: one row up
        {geExcel, {}, 1, 0, 1, 0, false},             // only plain-text columns
    };
    for (const Case &c : cases) {
        Grid g;
        // Column 1 is a pick list, so the last case checks that Enter in Excel mode does not move
        // from a cell that is not plain text.
        g.grid.SetEditStyle(1, gePickList);
        g.grid.SetCurrentCell(c.startCol, c.startRow);
        g.grid.SetGridMode(c.mode);
        // Closes any editor that SetCurrentCell or SetGridMode left open, so Return reaches the
        // grid's own key handling.
        g.grid.CommitEdit();
        QTest::keyClick(&g.grid, Qt::Key_Return, c.mods);
        // The mode is streamed into the failure message to tell the cases apart.
        EXPECT_EQ(g.grid.CurrentCol(), c.col) << int(c.mode);
        EXPECT_EQ(g.grid.CurrentRow(), c.row) << int(c.mode);
        // Normal mode's editing state is left unchecked.
        if (c.mode != geNormal) {
            EXPECT_EQ(g.grid.IsEditing(), c.editing) << int(c.mode);
        }
    }

    // Enter inside an editor commits it and moves the same way.
    Grid g;
    g.grid.SetGridMode(geExcel);
    g.grid.SetCurrentCell(0, 0);
    ASSERT_TRUE(g.grid.EditCurrent());
    auto *line = qobject_cast<QLineEdit *>(g.grid.CellEditor());
    ASSERT_NE(line, nullptr);
    line->setText("KEY");
    QTest::keyClick(line, Qt::Key_Return);
    EXPECT_EQ(g.grid.Cell(0, 0), "KEY");
    // The committed editor also moved one row down, as Return on the grid does in Excel mode.
    EXPECT_EQ(g.grid.CurrentRow(), 1);
}

TEST(StringGrid, CopyAndRowEditing)
{
    Grid g;
    g.grid.SetCurrentCell(1, 1);
    // Ctrl+C copies the current cell's text, row 1 of the type column.
    QTest::keyClick(&g.grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "VARCHAR");

    // A third, blank row is added so that after deleting row 1 there is still a row at index 1.
    g.grid.SetRowCount(3);
    g.grid.SetCurrentCell(1, 1);
    g.grid.DeleteRow(1); // the selection stays on the same index
    EXPECT_EQ(g.grid.RowCount(), 2);
    EXPECT_EQ(g.grid.CurrentRow(), 1);
    // Deleting the last row moves the current row up to the new last row, 0.
    g.grid.DeleteRow(1);
    EXPECT_EQ(g.grid.CurrentRow(), 0);

    // Inserting at column 1 shifts later columns right, so row 0's "INTEGER" moves from column 1
    // to column 2.
    g.grid.InsertColumn(1);
    EXPECT_EQ(g.grid.ColCount(), 4);
    EXPECT_EQ(g.grid.Cell(2, 0), "INTEGER");
}
