#pragma once
// What the screenshot tests of the whole program share: the folder to write
// to (empty, and the test skips, unless TALVANE_SHOTS_DIR is set and a real
// display is used), and a private settings file, data folder and default
// options for the test's lifetime.
#include "app/core/folders.h"
#include "app/core/options.h"
#include "app/core/registry.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

inline QString ScreenshotFolder()
{
    const QString folder = qEnvironmentVariable("TALVANE_SHOTS_DIR");
    if (folder.isEmpty() || QGuiApplication::platformName() == QLatin1String("offscreen"))
        return {};
    QDir().mkpath(folder);
    return folder;
}

class PrivateProgramSettings
{
public:
    PrivateProgramSettings() : m_savedRegistry(Registry().Settings().fileName()), m_savedDataDir(DataDir)
    {
        SetRegistryFile(m_dir.filePath("zeph.ini"));
        DataDir = m_dir.path() + "/";
        Option = DefaultOption();
        Option.TempDir = m_dir.path() + "/";
    }
    ~PrivateProgramSettings()
    {
        SetRegistryFile(m_savedRegistry);
        DataDir = m_savedDataDir;
    }
    PrivateProgramSettings(const PrivateProgramSettings &) = delete;
    PrivateProgramSettings &operator=(const PrivateProgramSettings &) = delete;

private:
    QTemporaryDir m_dir;
    QString m_savedRegistry, m_savedDataDir;
};
