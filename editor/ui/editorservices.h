#pragma once
#include <QString>

// The editor's part of the program services: the main window's format action
// (the formatter with the stored format options) and the editor option dialog
// action. Called by InstallProgramServices.
void InstallEditorServices();

// What the format action runs: FormatSql with the stored FormatOption, line
// breaks as the text already has them.
QString FormatWithStoredOptions(const QString &sql);
