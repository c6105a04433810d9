// Test entry point: a QApplication on the offscreen platform, with the
// settings store and the standard folders redirected to a private folder so
// that no test touches the user's own settings.
#include "app/core/folders.h"
#include "app/core/registry.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Halvex"));
    QApplication::setApplicationName(QStringLiteral("ZEPH"));
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    SetRegistryFile(home.path() + "/settings.ini");
    InitFolders();
    return RUN_ALL_TESTS();
}
