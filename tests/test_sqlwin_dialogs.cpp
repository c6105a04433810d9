// The history window and the plan frame, driven as a user would.
#include "app/core/options.h"
#include "editor/ui/memo.h"
#include "sql/sqlhistory.h"
#include "sql/ui/explainframe.h"
#include "sql/ui/sqllogdialog.h"
#include "tests/modalanswers.h"
#include "tools/xlsx/xlsxsheet.h"
#include "tools/xlsx/xlsxworkbook.h"

#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Builds three history entries in a temporary directory. The dialog lists them newest first and
// edits the shared index in place.
struct History {
    QTemporaryDir dir;
    QStringList index;
    History()
    {
        for (const char *text : {"SELECT 1\nFROM A\nWHERE X = 1\nAND Y = 2\nAND Z = 3\nORDER BY 1", "UPDATE B SET C = 1",
                                 "select * from employee"})
            AddToSqlHistory(index, dir.path(), 10, QString::fromUtf8(text).split(u'\n'));
    }
    QStringList Items(const TfrmSQLLog &dlg) const
    {
        QStringList items;
        for (int i = 0; i < dlg.lstSQL->count(); ++i)
            items << dlg.lstSQL->item(i)->text();
        return items;
    }
};

TEST(SqlLogDialog, ListsMovesDeletesAndSearches)
{
    History h;
    TfrmSQLLog dlg(h.index, h.dir.path());
    EXPECT_EQ(dlg.windowTitle(), "SQL 一覧");
    // The list item omits the sixth line, ORDER BY 1, which the preview of that row still shows.
    EXPECT_EQ(h.Items(dlg), QStringList({"select * from employee", "UPDATE B SET C = 1",
                                         "SELECT 1 FROM A WHERE X = 1 AND Y = 2 AND Z = 3"}));
    dlg.lstSQL->setCurrentRow(2);
    EXPECT_TRUE(dlg.txtPreview->text().endsWith("ORDER BY 1"));

    const QString first = h.index[0];
    dlg.lstSQL->setCurrentRow(0);
    dlg.btnDown->click();
    // Moving a row reorders the caller's index list itself, not a copy held by the dialog.
    EXPECT_EQ(h.index[1], first);
    EXPECT_EQ(dlg.lstSQL->currentRow(), 1);
    dlg.btnUp->click();
    dlg.btnUp->click(); // the first entry stays first
    EXPECT_EQ(h.index[0], first);

    {
        // Captures the message boxes shown in this scope. Moving with every row selected must show
        // the single-row warning.
        CheckBoxAnswerer boxes;
        dlg.lstSQL->selectAll();
        dlg.btnDown->click();
        EXPECT_EQ(boxes.Texts(), QStringList({"同時に複数行を移動する事は出来ません。１行だけ選択して下さい。"}));
    }

    QTest::keyClicks(dlg.txtSearch, "employee");
    // The search box upper-cases typed text, and only row 0 matches EMPLOYEE.
    EXPECT_EQ(dlg.txtSearch->text(), "EMPLOYEE");
    dlg.btnSearch->click();
    EXPECT_EQ(dlg.Marked(), QList<int>({0}));

    dlg.lstSQL->clearSelection();
    dlg.lstSQL->item(1)->setSelected(true);
    // Delete removes the selected entry from both the index and the list.
    QTest::keyClick(dlg.lstSQL, Qt::Key_Delete);
    EXPECT_EQ(h.index.size(), 2);
    EXPECT_EQ(dlg.lstSQL->count(), 2);

    dlg.lstSQL->clearSelection();
    dlg.lstSQL->item(1)->setSelected(true);
    dlg.btnSelect->click();
    // Selecting accepts the dialog and reports the chosen row, while Exit reports -1.
    EXPECT_EQ(dlg.ChosenIndex(), 1);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST(SqlLogDialog, ExitChoosesNothing)
{
    History h;
    TfrmSQLLog dlg(h.index, h.dir.path());
    dlg.lstSQL->setCurrentRow(0);
    dlg.btnExit->click();
    EXPECT_EQ(dlg.ChosenIndex(), -1);
}

TfraExplan *PlanFrame(QWidget &owner)
{
    // The frame is parented to the owner, so it is deleted with it. The last row field names the
    // parent's id, which chains RETURN, HSJOIN and TBSCAN into a three-level tree.
    auto *frame = new TfraExplan(&owner);
    TzoExplainRow root{"S", "1", "RETURN", "", 20.0, 3.0, ""};
    TzoExplainRow join{"S", "2", "HSJOIN", "", 19.5, 2.0, "1"};
    TzoExplainRow scan{"S", "3", "TBSCAN", "EMPLOYEE", 12.345, 1.0, "2"};
    frame->ShowPlan(BuildPlanTree({root, join, scan}));
    return frame;
}

TEST(ExplainFrame, TreeWithTableScansInRedCopyAndExport)
{
    QWidget owner;
    TfraExplan *frame = PlanFrame(owner);
    QTreeWidgetItem *root = frame->lstPlan->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    // The root row is shown as "SELECT STATEMENT", and the cost 12.345 is shown with two decimals.
    EXPECT_EQ(root->text(0), "SELECT STATEMENT");
    QTreeWidgetItem *scan = root->child(0)->child(0);
    EXPECT_EQ(scan->text(1), "EMPLOYEE");
    EXPECT_EQ(scan->text(2), "12.34");
    EXPECT_TRUE(scan->isExpanded() || scan->childCount() == 0);
    // Only the table-scan row is painted red.
    EXPECT_EQ(scan->foreground(0).color(), QColor(Qt::red));
    EXPECT_NE(root->foreground(0).color(), QColor(Qt::red));

    // Resets the global options so that earlier tests cannot change the copy prompt. The ticked
    // answer leaves PasteColumn at 1.
    Option = DefaultOption();
    Option.PasteDialog = true;
    Option.PasteColumn = 0;
    {
        CheckBoxAnswerer boxes;
        boxes.tick = {true};
        frame->btnCopy->click();
        EXPECT_EQ(boxes.Texts(), QStringList({"結果をクリップボードにコピーしますか？", "クリップボードに出力しました。"}));
    }
    EXPECT_EQ(Option.PasteColumn, 1);
    // Rows end in CRLF, and each depth adds two spaces and a ┗ mark. Whole costs print without
    // decimals, as 20 rather than 20.0.
    EXPECT_EQ(QApplication::clipboard()->text(),
              "SELECT STATEMENT,,20,3\r\n  ┗HSJOIN,,19.5,2\r\n    ┗TBSCAN,EMPLOYEE,12.34,1\r\n");

    QTemporaryDir dir;
    // The out directory does not exist yet, so the export must create it. The chosen directory is
    // then stored in ExcelDir with a trailing slash.
    const QString path = dir.filePath("out/EXECUTEPLAN.xlsx");
    {
        CheckBoxAnswerer boxes;
        EXPECT_TRUE(frame->ExportTo(path));
        EXPECT_EQ(boxes.Texts(), QStringList({"ファイルに出力しました。"}));
    }
    EXPECT_EQ(Option.ExcelDir, dir.filePath("out") + "/");
    XlsxWorkbook book;
    // Open returns an empty string on success. Row 1 holds the headers, so the third plan row
    // lands in row 4.
    ASSERT_EQ(book.Open(path), "");
    XlsxSheet *sheet = book.Sheet(0);
    EXPECT_EQ(sheet->Cell(1, 1).toString(), "操作");
    EXPECT_EQ(sheet->Cell(1, 4).toString(), "BUFFERS");
    EXPECT_EQ(sheet->Cell(4, 1).toString(), "    ┗TBSCAN");
    EXPECT_EQ(sheet->Cell(4, 3).toString(), "12.34");
    EXPECT_EQ(sheet->ColumnWidth(1), 50);
}

} // namespace
