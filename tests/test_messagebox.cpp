/*
 * Drives each message box helper by answering its modal dialog from a timer: WhenModal polls for
 * the active modal widget, acts on it once, and the blocking helper call then returns whatever
 * that action produced. The cases cover button sets and their return codes, the default button and
 * %n formatting, check boxes whose states come back through the passed vector, where those boxes
 * sit in the layout, and the input box's numeric filter and cancel. WhenModal must be called
 * before the blocking call, because only the dialog's own event loop fires the timer.
 */
#include "controls/messagebox.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {
// Runs `act` on the modal dialog as soon as it shows.
void WhenModal(std::function<void(QWidget *)> act)
{
    // The timer has no parent and is started before the dialog exists; it polls every 10 ms and
    // deletes itself through deleteLater once a modal widget appears.
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            // Stopping before act keeps the action to one run, even if the action closes the
            // dialog or opens another.
            timer->stop();
            timer->deleteLater();
            act(w);
        }
    });
    timer->start();
}

void ClickButton(QWidget *dialog, const QString &caption)
{
    // Captions are compared whole, mnemonic marker included, so "はい(&Y)" must be passed rather
    // than "はい".
    for (auto *b : dialog->findChildren<QPushButton *>())
        if (b->text() == caption) {
            b->click();
            return;
        }
    // ADD_FAILURE records the failure without returning from the caller, and the dialog is left
    // open.
    ADD_FAILURE() << "no button " << caption.toStdString();
}
} // namespace

TEST(MessageBoxes, ButtonsAndResults)
{
    struct Case {
        int flags;
        const char *click;
        int expected;
    } cases[] = {
        {MB::OK, "OK", IDOK},
        {MB::OKCancel, "キャンセル", IDCANCEL},
        {MB::YesNo | MB::IconQuestion, "はい(&Y)", IDYES},
        {MB::YesNo | MB::DefButton2, "いいえ(&N)", IDNO},
        {MB::YesNoCancel, "キャンセル", IDCANCEL},
        {MB::AbortRetryIgnore, "無視(&I)", IDIGNORE},
        {MB::RetryCancel | MB::IconError, "再試行(&R)", IDRETRY},
    };
    // Each case arms a new WhenModal, since the timer deletes itself after answering one dialog.
    for (const auto &c : cases) {
        QString title;
        WhenModal([&](QWidget *w) {
            title = w->windowTitle();
            ClickButton(w, QString::fromUtf8(c.click));
        });
        EXPECT_EQ(ShowMessageBox("text", c.flags), c.expected) << c.click;
        // Every box, whatever its flags, is expected to carry the same window title.
        EXPECT_EQ(title, "Talvane for DB2");
    }
}

TEST(MessageBoxes, DefaultButtonAndFormat)
{
    QString defaultCaption, text;
    WhenModal([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        defaultCaption = box->defaultButton()->text();
        text = box->text();
        box->defaultButton()->click();
    });
    // With YesNo and DefButton2 the second button, No, is the default, so clicking the default
    // returns IDNO; %1 and %2 are replaced in order by "EMP" and "3".
    EXPECT_EQ(ShowMessageBoxFmt("%1 を削除しますか？ (%2)", {"EMP", "3"}, MB::YesNo | MB::DefButton2), IDNO);
    EXPECT_EQ(defaultCaption, "いいえ(&N)");
    EXPECT_EQ(text, "EMP を削除しますか？ (3)");
}

TEST(MessageBoxes, CheckMessageBoxReturnsBoxStates)
{
    // The vector is read and written: its flags give the boxes' starting states, the boxes are
    // named Check0 and Check1 in vector order, and their final states are written back.
    QVector<CheckEntry> checks{{"今後表示しない", false}, {"保存する", true}};
    WhenModal([](QWidget *w) {
        w->findChild<QCheckBox *>("Check0")->setChecked(true);
        w->findChild<QCheckBox *>("Check1")->setChecked(false);
        ClickButton(w, "OK");
    });
    EXPECT_EQ(ShowCheckMessageBox("message", MB::OKCancel, checks), IDOK);
    EXPECT_TRUE(checks[0].checked);
    EXPECT_FALSE(checks[1].checked);

    // Closing a question never counts as "yes".
    WhenModal([](QWidget *w) { w->close(); });
    EXPECT_EQ(ShowCheckMessageBox("message", MB::YesNo, checks), IDNO);
}

TEST(MessageBoxes, CheckBoxesLieBetweenTheTextAndTheButtons)
{
    for (const int flags : {MB::OK | MB::IconWarning, MB::YesNo | MB::IconQuestion, MB::OKCancel}) {
        SCOPED_TRACE(flags);
        QVector<CheckEntry> checks{{"処理を続行する", true}, {"以降の結果ダイアログを表示しない", false}};
        // Each rectangle is mapped into the dialog's coordinates, so widgets under different
        // parents can be compared.
        QList<QRect> taken, checkRects; // in the box's coordinates
        QRect buttons;
        WhenModal([&](QWidget *w) {
            const auto rectOf = [w](QWidget *child) { return QRect(child->mapTo(w, QPoint(0, 0)), child->size()); };
            for (QLabel *label : w->findChildren<QLabel *>())
                if (label->isVisible())
                    taken << rectOf(label);
            for (QCheckBox *check : w->findChildren<QCheckBox *>()) {
                EXPECT_TRUE(check->isVisible());
                checkRects << rectOf(check);
            }
            buttons = rectOf(w->findChild<QDialogButtonBox *>());
            // Any button will do here, since only the layout is checked.
            ClickButton(w, w->findChildren<QPushButton *>().first()->text());
        });
        ShowCheckMessageBox("スクリプトを実行しますか？\n二行目の説明", flags, checks);
        ASSERT_EQ(checkRects.size(), 2);
        ASSERT_FALSE(taken.isEmpty());
        for (const QRect &check : checkRects) {
            for (const QRect &label : taken)
                EXPECT_FALSE(check.intersects(label));
            EXPECT_FALSE(check.intersects(buttons));
            EXPECT_LT(check.bottom(), buttons.top());
            // taken.first() is the first visible label found, and every check box must start below
            // its top edge.
            EXPECT_GT(check.top(), taken.first().top());
        }
        EXPECT_FALSE(checkRects[0].intersects(checkRects[1]));
    }
}

TEST(MessageBoxes, InputBox)
{
    // value is read and written: it seeds the edit, which starts fully selected, and receives the
    // result only when OK is pressed.
    QString value = "100";
    QVector<CheckEntry> checks{{"既定値にする", false}};
    WhenModal([](QWidget *w) {
        auto *edit = w->findChild<QLineEdit *>("txtValue");
        EXPECT_EQ(edit->selectedText(), "100");
        EXPECT_EQ(edit->maxLength(), 9);
        edit->clear();
        // "12a34" is typed key by key, and numeric mode drops the 'a', so the edit ends up holding
        // "1234".
        QTest::keyClicks(edit, "12a34");
        w->findChild<QCheckBox *>("Check0")->setChecked(true);
        ClickButton(w, "OK");
    });
    EXPECT_TRUE(ShowInputBox("件数", "表示する件数", value, true, &checks));
    EXPECT_EQ(value, "1234"); // letters are refused in numeric mode
    EXPECT_TRUE(checks[0].checked);

    WhenModal([](QWidget *w) {
        w->findChild<QLineEdit *>("txtValue")->setText("changed");
        ClickButton(w, "キャンセル");
    });
    // Cancel returns false and leaves value unchanged, even though the edit's text was changed.
    EXPECT_FALSE(ShowInputBox("名前", "名前", value));
    EXPECT_EQ(value, "1234");
}
