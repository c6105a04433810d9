// Saved passwords through the real secret store: a private D-Bus session with
// gnome-keyring's Secret Service, run as a child process of this test binary
// (so its session bus is the private one). The same inner test also runs
// with no store at all: nothing is saved, and never in the clear.
#include "app/core/registry.h"
#include "db/logonprofiles.h"
#include "db/passwordvault.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

const char kInner[] = "TALVANE_SECRET_STORE_INNER"; // "keyring" or "none" in the child

struct InnerRun {
    int exitCode = -1;
    QString output;
};

InnerRun RunInner(const QString &mode)
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    QDir().mkpath(home.filePath(QStringLiteral("run")));
    QFile::setPermissions(home.filePath(QStringLiteral("run")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
    env.insert(QString::fromLatin1(kInner), mode);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QString self = QCoreApplication::applicationFilePath();
    const QString filter = QStringLiteral("--gtest_filter=SecretStoreInner.*");
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setStandardInputFile(QProcess::nullDevice());
    if (mode == QLatin1String("keyring")) {
        p.setProcessEnvironment(env);
        // A throwaway password creates and unlocks the private login keyring
        // (with an empty one the daemon creates none and asks through a
        // prompter that a test machine does not have).
        p.start(QStringLiteral("dbus-run-session"),
                {QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"),
                 QStringLiteral("printf 'talvane-test' | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 "
                                "|| { echo DAEMON_DID_NOT_START; exit 0; }; exec \"$0\" \"$1\""),
                 self, filter});
    } else {
        // A session bus that is not there: no store answers.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                   QStringLiteral("unix:path=") + home.filePath(QStringLiteral("run/no-bus")));
        p.setProcessEnvironment(env);
        p.start(self, {filter});
    }
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAll())};
}

TEST(SecretStoreLive, SavesReadsAndDeletesThroughTheRealStore)
{
    if (qEnvironmentVariableIsSet(kInner))
        GTEST_SKIP() << "the inner run itself";
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-run-session")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon")).isEmpty())
        GTEST_SKIP() << "dbus-run-session or gnome-keyring-daemon is missing (scripts/deps installs them)";
    const InnerRun run = RunInner(QStringLiteral("keyring"));
    if (run.output.contains(QLatin1String("DAEMON_DID_NOT_START")))
        GTEST_SKIP() << "gnome-keyring-daemon could not start on this machine";
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QLatin1String("[  PASSED  ] 1 test"))) << run.output.toStdString();
}

TEST(SecretStoreLive, WithoutAStoreNothingIsSavedAndTheFailureIsTold)
{
    if (qEnvironmentVariableIsSet(kInner))
        GTEST_SKIP() << "the inner run itself";
    const InnerRun run = RunInner(QStringLiteral("none"));
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QLatin1String("[  PASSED  ] 1 test"))) << run.output.toStdString();
}

// Runs only as the child of the tests above.
TEST(SecretStoreInner, SaveReadDelete)
{
    const QByteArray mode = qgetenv(kInner);
    if (mode.isEmpty())
        GTEST_SKIP() << "runs only inside SecretStoreLive's private session";
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("settings.ini"));
    TzoRegistry reg(ini);
    PasswordVault &vault = SystemPasswordVault();
    const QString password = QStringLiteral("pw-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString key = SaveProfiles(reg, vault, {}, QStringLiteral("tvt_user"), password, QStringLiteral("TVTDB"), true, true);
    ASSERT_FALSE(key.isEmpty());
    reg.Flush();
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    EXPECT_TRUE(stored.contains("tvt_user")) << stored.toStdString();
    EXPECT_FALSE(stored.contains(password.toUtf8())); // never in the settings file

    const QVector<LogonProfile> profiles = LoadProfiles(reg, vault);
    ASSERT_EQ(profiles.size(), 1);
    if (mode == "keyring") {
        EXPECT_TRUE(vault.Failure().isEmpty()) << vault.Failure().toStdString();
        EXPECT_EQ(profiles[0].password, password);
        DeleteProfile(reg, vault, key);
        EXPECT_TRUE(vault.Read(ProfileVaultKey(key, QStringLiteral("tvt_user"), QStringLiteral("TVTDB"))).isEmpty());
    } else {
        EXPECT_FALSE(vault.Failure().isEmpty());
        EXPECT_TRUE(profiles[0].password.isEmpty());
    }
}

} // namespace
