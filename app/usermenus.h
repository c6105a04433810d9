#pragma once
#include <QKeySequence>
#include <QString>
#include <QVector>

// One entry of the user command or report menu, read from its file.
struct TzoMenuFile {
    QString name;     // file name without extension: the menu caption
    int tag = 0;      // user commands: SEQ; reports: output mode (0 list report, 1 book per object, 2 sheet per object)
    int shortcut = 0; // user commands: the stored 16-bit key code
    bool valid = false;
};

// USERCMD\*.cmd in the folder: sorted by name, then reordered by SEQ with the
// exchange pass of the command list (not stable: A1, B1, C0 gives C, B, A).
QVector<TzoMenuFile> ReadUserCommandFiles(const QString &dataDir);
void OrderUserCommands(QVector<TzoMenuFile> &files);

// xlsdef\*.def in the folder, sorted by name.
QVector<TzoMenuFile> ReadReportFiles(const QString &dataDir);

// The stored 16-bit shortcut code (virtual key in the low byte, 0x2000
// Shift, 0x4000 Ctrl, 0x8000 Alt) and back; 0 / empty for none.
QKeySequence ShortcutFromCode(int code);
int ShortcutToCode(const QKeySequence &key);
// The punctuation keys of the stored code table (";", "+", ",", "-", ".",
// "/", "`", "[", "\\", "]", "'").
bool IsStoredPunctuationKey(int qtKey);
