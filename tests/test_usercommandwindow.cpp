// The user command window driven as a user would: the list, the changed
// flow, save, add, delete and revert with their messages.
#include "app/core/options.h"
#include "app/usercommandwindow.h"
#include "app/usermenus.h"
#include "editor/ui/memo.h"
#include "tests/modalanswers.h"
#include "tests/qtprinters.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QKeySequenceEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Every test starts with two commands written straight to disk: alpha with number 1 and beta with
// number 2. The window therefore lists alpha first and opens on it.
class UserCommandWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Add("alpha", 1, "SELECT * FROM &OWNER.&NAME");
        Add("beta", 2, "DROP TABLE &NAME");
    }
    void Add(const QString &name, int seq, const QString &sql)
    {
        TzoUserCommand c;
        c.name = name;
        c.seq = seq;
        c.sql = sql;
        ASSERT_TRUE(WriteUserCommand(dir.path(), c));
    }
    // Reading the file back checks what the window saved, not what it displays. EXPECT is used
    // rather than ASSERT, so a failed read still returns a default-built command.
    TzoUserCommand Read(const QString &name)
    {
        TzoUserCommand c;
        EXPECT_TRUE(ReadUserCommand(UserCommandPath(dir.path(), name), UserCommandVersionRule::MissingIsNew, &c));
        return c;
    }
    QTemporaryDir dir;
};

// The handler clicks the button with the given caption. ModalAnswers takes handlers in order, one
// per message box, as the close test with two boxes shows.
ModalAnswers::Handler Answer(const QString &button)
{
    return [button](QWidget *w) { Click(w, button); };
}
} // namespace

TEST_F(UserCommandWindow, OpensOnTheFirstCommandAndSavesEdits)
{
    TfrmUserCommand w(dir.path());
    EXPECT_EQ(w.windowTitle(), "ユーザー定義コマンド");
    EXPECT_EQ(w.Names(), QStringList({"alpha", "beta"}));
    EXPECT_EQ(w.Current(), 0);
    EXPECT_EQ(w.txtName->text(), "alpha");
    EXPECT_EQ(w.txtSQL->text(), "SELECT * FROM &OWNER.&NAME");
    EXPECT_FALSE(w.Changed());
    EXPECT_FALSE(w.btnSave->isEnabled());
    EXPECT_FALSE(w.btnRevert->isEnabled());

    // Every kind of field is edited: the text, the check box, the spin box and the shortcut.
    // Saving must write all of them.
    w.txtSQL->setText("SELECT COUNT(*)\nFROM &OWNER.&NAME");
    w.chkError->click();
    w.txtSeq->setValue(5);
    w.txtShortCut->setKeySequence(QKeySequence("Ctrl+Shift+K"));
    EXPECT_TRUE(w.Changed());
    EXPECT_TRUE(w.btnSave->isEnabled());
    w.btnSave->click();
    EXPECT_FALSE(w.Changed());
    const TzoUserCommand c = Read("alpha");
    EXPECT_EQ(c.sql, "SELECT COUNT(*)\nFROM &OWNER.&NAME");
    EXPECT_TRUE(c.ignoreErrors);
    EXPECT_EQ(c.seq, 5);
    // The shortcut is stored as a code; ShortcutFromCode turns it back into a key sequence for the
    // comparison.
    EXPECT_EQ(ShortcutFromCode(c.shortcut), QKeySequence("Ctrl+Shift+K"));
    // With number 5, alpha now sorts after beta's 2, yet the window stays on alpha.
    EXPECT_EQ(w.Names(), QStringList({"beta", "alpha"})); // re-sorted by number
    EXPECT_EQ(w.txtName->text(), "alpha");
}

// Each refusal shows exactly one box, which is answered OK. BETA is refused because it matches
// beta regardless of case. The SQL made of blanks counts as empty. The path-like name gets the
// text that UserCommandNameProblem builds.
TEST_F(UserCommandWindow, AddRefusesTakenAndBadNames)
{
    TfrmUserCommand w(dir.path());
    const struct {
        const char *name, *sql;
        QString message;
    } refused[] = {
        {"BETA", "SELECT 1", "同名のコマンドが既に存在しています。"},
        {"", "SELECT 1", "名前を入力して下さい。"},
        {"gamma", "  \n ", "ＳＱＬ文を入力して下さい。"},
        {"../gamma", "SELECT 1", UserCommandNameProblem("../gamma")},
    };
    for (const auto &r : refused) {
        w.txtName->setText(QString::fromUtf8(r.name));
        w.txtSQL->setText(QString::fromUtf8(r.sql));
        ModalAnswers answers({Answer("OK")});
        EXPECT_FALSE(w.Add()) << r.name;
        EXPECT_EQ(answers.texts, QStringList{r.message}) << r.name;
    }
    // None of the refused attempts left a file behind.
    EXPECT_FALSE(QFile::exists(dir.path() + "/gamma.cmd"));
    w.txtName->setText("gamma");
    w.txtSQL->setText("SELECT 1");
    EXPECT_TRUE(w.Add());
    EXPECT_TRUE(w.Names().contains("gamma"));
    // Add writes a new command; it does not rename or replace the one shown before.
    EXPECT_TRUE(QFile::exists(UserCommandPath(dir.path(), "alpha"))); // the old one stays
    EXPECT_EQ(w.txtName->text(), "gamma");
}

// Picking another row while edits are pending asks first. Cancel puts the selection back on row 0
// and keeps the edit. No throws the edit away, leaving alpha unchanged on disk. Yes saves beta
// before alpha loads.
TEST_F(UserCommandWindow, ChangedFlowWhenChoosingAnotherCommand)
{
    TfrmUserCommand w(dir.path());
    w.txtSQL->setText("SELECT 2");
    {
        // Cancel: back on the previous command, still changed.
        ModalAnswers answers({Answer("キャンセル")});
        w.lstCommand->setCurrentRow(1);
        EXPECT_EQ(answers.texts, QStringList{"情報が変更されています。登録しますか？"});
    }
    EXPECT_EQ(w.lstCommand->currentRow(), 0);
    EXPECT_EQ(w.txtSQL->text(), "SELECT 2");
    EXPECT_TRUE(w.Changed());
    {
        // No: discarded, the other command loaded.
        ModalAnswers answers({Answer("いいえ")});
        w.lstCommand->setCurrentRow(1);
    }
    EXPECT_EQ(w.txtName->text(), "beta");
    EXPECT_EQ(Read("alpha").sql, "SELECT * FROM &OWNER.&NAME");
    w.txtSQL->setText("DROP VIEW &NAME");
    {
        // Yes: saved first.
        ModalAnswers answers({Answer("はい")});
        w.lstCommand->setCurrentRow(0);
    }
    EXPECT_EQ(Read("beta").sql, "DROP VIEW &NAME");
    EXPECT_EQ(w.txtName->text(), "alpha");
    EXPECT_FALSE(w.Changed());
}

TEST_F(UserCommandWindow, DeleteRevertAndClose)
{
    TfrmUserCommand w(dir.path());
    // The window is shown so that the later isVisible check tells whether close really kept it
    // open.
    w.show();
    w.txtSQL->setText("changed");
    {
        ModalAnswers answers({Answer("はい")});
        EXPECT_TRUE(w.Revert());
        EXPECT_EQ(answers.texts, QStringList{"全ての変更を取り消しますか？"});
    }
    // Revert reloads alpha's saved text in place of the edit.
    EXPECT_EQ(w.txtSQL->text(), "SELECT * FROM &OWNER.&NAME");
    {
        ModalAnswers answers({Answer("いいえ")});
        EXPECT_FALSE(w.Delete());
        EXPECT_EQ(answers.texts, QStringList{"選択中のコマンドを削除しますか？"});
    }
    {
        ModalAnswers answers({Answer("はい")});
        // After a confirmed delete, both the file and the list entry are gone, and beta becomes
        // the current command.
        EXPECT_TRUE(w.Delete());
    }
    EXPECT_FALSE(QFile::exists(UserCommandPath(dir.path(), "alpha")));
    EXPECT_EQ(w.Names(), QStringList{"beta"});

    // Closing while changed: Cancel keeps the window, a failed save too.
    w.txtSQL->setText("");
    {
        ModalAnswers answers({Answer("キャンセル")});
        EXPECT_FALSE(w.close());
    }
    {
        ModalAnswers answers({Answer("はい"), Answer("OK")});
        EXPECT_FALSE(w.close());
        EXPECT_EQ(answers.texts, QStringList({"情報が変更されています。登録しますか？", "ＳＱＬ文を入力して下さい。"}));
    }
    EXPECT_TRUE(w.isVisible());
    {
        ModalAnswers answers({Answer("いいえ")});
        EXPECT_TRUE(w.close());
    }
    // The final No discards the empty text, and beta's file keeps the SQL it was given in SetUp.
    EXPECT_EQ(Read("beta").sql, "DROP TABLE &NAME");
}

TEST_F(UserCommandWindow, UnreadableFilesSayWhy)
{
    // The name starts with 0 and its SEQ is 9, yet it lists ahead of alpha. The test expects the
    // unreadable file to stay in the list after the message.
    QFile f(UserCommandPath(dir.path(), "0old"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<ZODOC><USERCMD SEQ=\"9\" SQL=\"X\"/></ZODOC>"); // no version: too new for the window
    f.close();
    ModalAnswers answers({Answer("OK")});
    TfrmUserCommand w(dir.path());
    EXPECT_EQ(w.Names().first(), "0old"); // number 0
    EXPECT_EQ(answers.texts, QStringList{"このバージョンのファイルには対応していません。"});
}
