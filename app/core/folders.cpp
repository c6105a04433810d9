/*
 * Computes the program's folders once and derives the work folder from the TempDir option.
 * InitFolders must run before folder-based option defaults are evaluated, because those defaults
 * read these strings.
 */
#include "app/core/folders.h"
#include "app/core/options.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

QString AppDir;
QString DocDir;
QString DataDir;

QString WithSlash(const QString &path)
{
    if (path.isEmpty() || path.endsWith('/'))
        return path;
    return path + '/';
}

static QString CreatedOr(const QString &path, const QString &fallback)
{
    // A missing or uncreatable location falls back to the given folder, here AppDir.
    if (path.isEmpty() || !QDir().mkpath(path))
        return fallback;
    return WithSlash(QDir::cleanPath(path));
}

void InitFolders()
{
    AppDir = WithSlash(QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                    : QDir::currentPath());
    DocDir = CreatedOr(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), AppDir);
    QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    DataDir = CreatedOr(data.isEmpty() ? QString() : WithSlash(data) + "ZEPH", AppDir);
}

QString WorkDir()
{
    // A user-set TempDir may lack the trailing "/", and WithSlash adds it.
    const QString dir = Option.TempDir.isEmpty() ? DataDir + "temp/" : Option.TempDir;
    return WithSlash(dir);
}
