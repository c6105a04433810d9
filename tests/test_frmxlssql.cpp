// The spreadsheet output dialog of the result grid: checks and options.
#include "app/core/options.h"
#include "sql/ui/frmxlssql.h"
#include "tests/mainwindow_fakes.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {
// Copies the global Option when the test starts and puts it back when the test ends, so the option
// values this test changes do not carry over into later tests.
struct OptionGuard {
    TzoOption saved = Option;
    ~OptionGuard() { Option = saved; }
};
} // namespace

TEST(XlsSqlDialog, ChecksTheRowAndTheFormFileThenStoresTheOptions)
{
    OptionGuard guard;
    Option = DefaultOption();
    QTemporaryDir dir;
    TfrmXlsSQL dialog(nullptr, dir.filePath("out.xlsx"), true);
    EXPECT_EQ(dialog.windowTitle(), "EXCEL出力(SQL結果)");
    // cmbLeft holds one entry per column letter: 256 entries, and the last one, at index 255, is
    // "IV".
    EXPECT_EQ(dialog.cmbLeft->count(), 256);
    EXPECT_EQ(dialog.cmbLeft->itemText(255), "IV");
    auto *start = dialog.findChild<QPushButton *>("btnOK");

    // 65537 is one past the top of the accepted range, so the click only shows the range message
    // and leaves the dialog unaccepted, with result 0.
    dialog.txtTop->setText("65537");
    QString text;
    AnswerMessage(&text);
    start->click();
    EXPECT_EQ(text, "行は 1 ～ 65536 の範囲で指定して下さい。");
    EXPECT_EQ(dialog.result(), 0);

    dialog.txtTop->setText("3");
    dialog.txtForm->setText(dir.filePath("missing.xlsx"));
    AnswerMessage(&text);
    start->click();
    EXPECT_EQ(text, dir.filePath("missing.xlsx") + " が存在しません。");

    // With the form field empty there is no form file whose existence must be checked, so this
    // click gets past both checks.
    dialog.txtForm->clear();
    dialog.txtSheet->setText("結果");
    dialog.rdoHorizontal->setChecked(true);
    dialog.rdoTitleNone->setChecked(true);
    dialog.cmbLeft->setCurrentIndex(2);
    start->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The typed row 3 is stored as ExcelTop 2, while the column is stored as the combo index, 2,
    // unchanged.
    EXPECT_EQ(Option.ExcelTop, 2);
    EXPECT_EQ(Option.ExcelLeft, 2);
    EXPECT_EQ(Option.ExcelMode, 1);
    EXPECT_EQ(Option.ExcelTitle, 2);
    EXPECT_EQ(Option.ExcelSheet, "結果");
}
