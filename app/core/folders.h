#pragma once
#include <QString>

// The program's standard folders. Each ends in "/". Computed once by
// InitFolders() before any window exists; DocDir and DataDir are created.
extern QString AppDir;
extern QString DocDir;
extern QString DataDir;

void InitFolders();

// The work folder: the TempDir option, falling back to DataDir + "temp/".
QString WorkDir();

// Makes sure a folder path ends with "/".
QString WithSlash(const QString &path);
