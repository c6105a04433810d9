// The change-tracking edits: saved values, Edited only for the user's
// changes, upper-case names, and moving between controls by keyboard.
#include "controls/trackededits.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {
// A shown, active window holding one of each tracked control, laid out in the order first, second,
// combo, check, number; the keyboard test depends on this order because focus moves along it.
struct Form {
    QWidget window;
    TzoStrEdit *first, *second;
    TzoComboBox *combo;
    TzoCheckBox *check;
    TzoNumEdit *number;
    Form()
    {
        auto *lay = new QVBoxLayout(&window);
        first = new TzoStrEdit(&window);
        second = new TzoStrEdit(&window);
        combo = new TzoComboBox(&window);
        combo->addItems({"ASC", "DESC"});
        check = new TzoCheckBox("NOT NULL", &window);
        number = new TzoNumEdit(&window);
        for (QWidget *w : std::initializer_list<QWidget *>{first, second, combo, check, number})
            lay->addWidget(w);
        window.show();
        // The window is made active so that setFocus changes the application's focus widget, which
        // is what Focus() reads.
        QApplication::setActiveWindow(&window);
    }
    QWidget *Focus() const { return QApplication::focusWidget(); }
};
} // namespace

TEST(TrackedEdits, SavedValuesAndUserEdits)
{
    Form f;
    f.first->setText("A");
    f.first->SaveValue();
    EXPECT_FALSE(f.first->IsChanged());
    int edits = 0;
    QObject::connect(f.first, &TzoStrEdit::edited, [&] { ++edits; });
    f.first->setText("B"); // the program's change: no Edited
    EXPECT_EQ(edits, 0);
    EXPECT_TRUE(f.first->IsChanged());
    // Only typing fires edited, once for this single key; end(false) puts the caret after "B" so
    // the key appends to the text.
    f.first->setFocus();
    f.first->end(false);
    QTest::keyClicks(f.first, "c");
    EXPECT_EQ(edits, 1);
    f.first->SetUpperCase(true);
    QTest::keyClicks(f.first, "d");
    EXPECT_EQ(f.first->text(), "BCD"); // the whole text, as names are
    // A text of blanks only counts as empty.
    f.first->setText("  ");
    EXPECT_TRUE(f.first->IsEmpty());

    f.check->SaveValue();
    f.check->setChecked(true);
    EXPECT_TRUE(f.check->IsChanged());

    // With auto-save, gaining focus saves the current value, so the program's "X" no longer counts
    // as a change.
    f.second->SetAutoSave(true);
    f.second->setText("X");
    f.second->setFocus();
    EXPECT_FALSE(f.second->IsChanged()); // saved when it got the focus

    f.number->setFocus();
    // The number edit keeps only the digits: of "1a-2" the letter and the minus sign are dropped,
    // leaving "12".
    QTest::keyClicks(f.number, "1a-2");
    EXPECT_EQ(f.number->text(), "12");
    EXPECT_EQ(TrackedControls(&f.window).size(), 5);
}

TEST(TrackedEdits, KeyboardMovesBetweenControls)
{
    Form f;
    f.first->setText("AB");
    f.second->setText("CD");
    f.first->setFocus();
    // Return moves on to the next control in layout order.
    QTest::keyClick(f.first, Qt::Key_Return);
    EXPECT_EQ(f.Focus(), f.second);
    f.second->setCursorPosition(0);
    QTest::keyClick(f.second, Qt::Key_Left); // at the first character: previous control
    EXPECT_EQ(f.Focus(), f.first);
    f.first->setCursorPosition(1);
    QTest::keyClick(f.first, Qt::Key_Right); // inside the text: the caret moves
    EXPECT_EQ(f.Focus(), f.first);
    QTest::keyClick(f.first, Qt::Key_Right); // behind the last: next control
    EXPECT_EQ(f.Focus(), f.second);
    // The combo box may hand focus to an inner child widget, so the check below accepts the combo
    // box or any widget inside it.
    QTest::keyClick(f.second, Qt::Key_Down);
    EXPECT_TRUE(f.Focus() == f.combo || f.combo->isAncestorOf(f.Focus()));
    // Return on the combo box and on the check box each move forward one control; Up on the number
    // edit moves back.
    QTest::keyClick(f.Focus(), Qt::Key_Return);
    EXPECT_EQ(f.Focus(), f.check);
    QTest::keyClick(f.check, Qt::Key_Return);
    EXPECT_EQ(f.Focus(), f.number);
    QTest::keyClick(f.number, Qt::Key_Up);
    EXPECT_EQ(f.Focus(), f.check);
}
