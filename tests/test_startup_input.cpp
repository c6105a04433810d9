// Start-up input from files anyone can edit: stored window sizes and places
// are limited to the screen, and a settings file that cannot be read is kept
// untouched while the run works on defaults.
#include "app/core/registry.h"
#include "controls/windowsize.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRect>
#include <QSize>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

TEST(StartupInput, StoredSizesAreLimitedToTheScreen)
{
    const QRect screen(0, 0, 1920, 1040);
    const QSize fallback(400, 300);
    struct Case {
        int w, h;
        QSize expected;
    } cases[] = {
        {800, 600, QSize(800, 600)},
        {2147483647, 2147483647, QSize(1920, 1040)},
        {0, -5, fallback},
        {-2147483647, 700, QSize(400, 700)},
        {5000, 200, QSize(1920, 200)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(UsableWindowSize(c.w, c.h, fallback, screen), c.expected) << c.w << "x" << c.h;
    EXPECT_TRUE(UsableWindowPlace(10, 10, screen));
    EXPECT_FALSE(UsableWindowPlace(-1, 10, screen));
    EXPECT_FALSE(UsableWindowPlace(2147483647, 10, screen));
    EXPECT_FALSE(UsableWindowPlace(100, 5000, screen));
}

std::string Read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("<unreadable>");
}

TEST(StartupInput, AnUnusableSettingsFileIsToldOfAndNeverSavedOver)
{
    QTemporaryDir dir;
    // A folder where the file should be.
    const QString folder = dir.filePath(QStringLiteral("folder.conf"));
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        TzoRegistry reg(folder);
        EXPECT_FALSE(reg.Problem().isEmpty());
        EXPECT_TRUE(reg.Problem().contains(folder));
        reg.OpenKey(QStringLiteral("GUI\\LOGON"));
        reg.WriteInteger(QStringLiteral("Width"), 500);
        EXPECT_EQ(reg.ReadIntDef(QStringLiteral("Width"), 0), 500); // the run goes on with its own values
        reg.Flush();
    }
    EXPECT_TRUE(QFileInfo(folder).isDir());

    // A file that cannot be read (unless the tests run as root).
    const QString locked = dir.filePath(QStringLiteral("locked.conf"));
    {
        QFile f(locked);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[GUI]\nkeep=me\n");
    }
    QFile::setPermissions(locked, QFileDevice::WriteOwner);
    if (::geteuid() != 0) {
        {
            TzoRegistry reg(locked);
            EXPECT_FALSE(reg.Problem().isEmpty());
            reg.WriteString(QStringLiteral("other"), QStringLiteral("value"));
            reg.Flush();
        }
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        EXPECT_EQ(Read(locked), "[GUI]\nkeep=me\n");
    }

    // A readable file has no problem.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    TzoRegistry fine(locked);
    EXPECT_TRUE(fine.Problem().isEmpty());
}

} // namespace
