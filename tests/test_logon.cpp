/*
 * Tests logon profiles kept as DATABASE\DBnnn keys in an ini file through TzoRegistry, with their
 * passwords held apart in a MemoryVault. It covers how profiles are saved, matched, numbered,
 * ordered and deleted, then the logon dialog's checks and reordering. Last, it covers
 * ShowLogonDialog, which reports a failed automatic connect and brings the dialog back filled in
 * for a retry. Modal boxes are answered from timers set up by OnModal before the call that opens
 * them.
 */
#include "app/core/registry.h"
#include "db/ui/logondialog.h"
#include "tests/memoryvault.h"
#include "tests/qtprinters.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {
// Each test gets a fresh settings file in its own temporary directory and an empty vault.
class Logon : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    TzoRegistry reg{dir.filePath("zeph.ini")};
    MemoryVault vault;

    QStringList KeyNames()
    {
        reg.OpenKey("DATABASE");
        return reg.GetKeyNames();
    }
    // Writes a profile directly, without SaveProfiles. The password goes only into the vault,
    // under the key built from name, user and database.
    void AddProfile(const QString &name, const QString &user, const QString &db, const QString &pw)
    {
        reg.OpenKey("DATABASE\\" + name);
        reg.WriteString("UserID", user);
        reg.WriteString("Database", db);
        vault.Write(ProfileVaultKey(name, user, db), pw);
    }
};

// Answers every modal dialog in turn with the given actions.
void OnModal(std::function<void(QWidget *)> act)
{
    // The zero timeout defers the work until the event loop runs, which happens inside the modal
    // call. From then on the 10 ms timer polls for a modal widget. It stops and schedules its own
    // deletion before acting, so each OnModal call answers exactly one dialog.
    QTimer::singleShot(0, [act] {
        auto *timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [timer, act] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                timer->stop();
                timer->deleteLater();
                act(w);
            }
        });
        timer->start(10);
    });
}
} // namespace

TEST_F(Logon, ProfilesKeepTheirOrderAndMatchRules)
{
    EXPECT_TRUE(LoadProfiles(reg, vault).isEmpty());
    // First logon with "save" checked creates DB000; passwords never reach the settings file.
    EXPECT_EQ(SaveProfiles(reg, vault, {}, "SCOTT", "tiger", "SAMPLE", true, true), "DB000");
    auto list = LoadProfiles(reg, vault);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].password, "tiger");
    QFile file(dir.filePath("zeph.ini"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("tiger"));

    // The same user again rewrites the password; "scott" is another profile.
    EXPECT_EQ(SaveProfiles(reg, vault, list, "SCOTT", "lion", "sample", true, true), "");
    EXPECT_EQ(LoadProfiles(reg, vault)[0].password, "lion");
    EXPECT_EQ(SaveProfiles(reg, vault, LoadProfiles(reg, vault), "scott", "cat", "SAMPLE", true, true), "DB001");
    // ... while filling in a password ignores case.
    list = LoadProfiles(reg, vault);
    EXPECT_EQ(SavedPasswordFor(list, "Scott", "Sample"), "cat");

    // A gap in the numbering is filled; the stored order wins, deleted names drop out.
    AddProfile("DB003", "APP", "DEMO", "x");
    DeleteProfile(reg, vault, "DB001");
    // DB000 and DB003 remain, so the lowest free number, DB001, is chosen.
    EXPECT_EQ(NewProfileName(KeyNames()), "DB001");
    reg.OpenKey("DATABASE");
    // The Sort value lists key names separated by CRLF. DB001 no longer exists, so it is skipped.
    reg.WriteString("Sort", "DB003\r\nDB001\r\nDB000");
    list = LoadProfiles(reg, vault);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].keyName, "DB003");
    EXPECT_EQ(list[1].keyName, "DB000");
    EXPECT_TRUE(vault.Read(ProfileVaultKey("DB001", "scott", "SAMPLE")).isEmpty());
}

TEST_F(Logon, DialogRulesAndReorder)
{
    AddProfile("DB000", "A", "D1", "p1");
    AddProfile("DB001", "B", "D2", "p2");
    TfrmLogon dialog(reg, vault);
    // The lower-case "b" and "d2" still select profile B/D2, and its password p2 is filled in.
    dialog.SetValues("b", "", "d2");
    dialog.LoadProfiles();
    EXPECT_EQ(dialog.Password(), "p2"); // filled in from the matching profile
    EXPECT_TRUE(dialog.btnOk->isEnabled());
    dialog.txtPassword->clear();
    EXPECT_FALSE(dialog.btnOk->isEnabled());

    dialog.lstUserID->setCurrentItem(dialog.lstUserID->topLevelItem(1));
    EXPECT_EQ(dialog.UserID(), "B");
    // B is the last row, so it cannot move down.
    EXPECT_FALSE(dialog.actDown->isEnabled());
    dialog.actUp->trigger();
    dialog.SaveProfiles(false);
    EXPECT_EQ(LoadProfiles(reg, vault)[0].keyName, "DB001");

    // An empty database is refused with a message and the dialog stays open.
    dialog.txtDatabase->setText("  ");
    QString message;
    // The click blocks in the message box's modal loop, so the answer has to be arranged before
    // the click.
    OnModal([&](QWidget *w) {
        message = qobject_cast<QMessageBox *>(w)->text();
        w->close();
    });
    dialog.btnOk->click();
    EXPECT_EQ(message, "データベースを入力して下さい。");
    EXPECT_EQ(dialog.result(), 0);
}

TEST_F(Logon, FailedAutoConnectComesBackFilledIn)
{
    int attempts = 0;
    QStringList seen;
    // The connector fails for any password other than "right".
    auto connector = [&](const QString &u, const QString &p, const QString &d) {
        ++attempts;
        seen << u + "/" + p + "@" + d;
        if (p != "right")
            throw std::runtime_error("SQL30082N  Security processing failed");
    };
    QString error, userShown;
    OnModal([&](QWidget *box) {
        error = qobject_cast<QMessageBox *>(box)->text();
        box->close();
        OnModal([&](QWidget *w) {
            auto *logon = qobject_cast<TfrmLogon *>(w);
            userShown = logon->UserID();
            logon->txtPassword->setText("right");
            logon->chkSave->setChecked(true);
            logon->btnOk->click();
        });
    });
    // Working through it: the automatic connect with "wrong" fails, and the error box is answered.
    // The dialog then comes back showing DB2INST1, and the test types the right password with
    // saving checked. The second attempt succeeds, which gives two attempts, a saved last logon
    // and one profile.
    EXPECT_TRUE(ShowLogonDialog("SAMPLE", "DB2INST1", true, "wrong", connector, reg, vault));
    EXPECT_EQ(attempts, 2);
    EXPECT_TRUE(error.startsWith("SQL30082N"));
    EXPECT_EQ(userShown, "DB2INST1");
    EXPECT_EQ(seen.last(), "DB2INST1/right@SAMPLE");
    EXPECT_EQ(ReadLastLogon(reg).database, "SAMPLE");
    EXPECT_EQ(LoadProfiles(reg, vault).size(), 1);

    // Cancelling the dialog ends the logon.
    OnModal([](QWidget *w) { qobject_cast<TfrmLogon *>(w)->btnCancel->click(); });
    // Cancel makes ShowLogonDialog return false, and the connector is not called again.
    EXPECT_FALSE(ShowLogonDialog("", "", false, "", connector, reg, vault));
}
