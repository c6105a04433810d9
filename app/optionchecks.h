#pragma once
#include "app/mainactions.h"

#include <QKeySequence>
#include <QString>
#include <optional>
#include <vector>

// The option dialog's rules, free of widgets.

// The tabs of the option dialog, in order.
enum OptionTab {
    TabObjectList, TabDefinition, TabSqlWindow, TabData, TabFormat, TabKeys, TabOutput, TabDetails
};

// The texts of the fields that OK checks.
struct TzoOptionCheckInput {
    QString dataFontSize, diagramFontSize, gridFontSize, defTopRecord, sqlTop, matrixRow, matrixCol, separator;
    QString legacyEncoding;
};
struct TzoOptionCheckFailure {
    OptionTab tab;
    QString field; // the control's object name
    QString message;
};
// The checks of OK in their order; the first failure, none when all pass.
// An empty separator is refused last: every blank line would end a statement.
std::optional<TzoOptionCheckFailure> CheckOptionInput(const TzoOptionCheckInput &input);

// A font size field being left: empty takes the sample's size back; a number
// is the new size; anything else is 10.
int LeftFontSize(const QString &text, int sampleSize);
// The indentation field without the "." the user typed.
QString IndentWithoutPoint(const QString &text);

// Spreadsheet column letters "A" .. "IV" (256).
QStringList ExcelColumnLetters();

// What a key released on a shortcut row does: nothing, clear the row, or
// set it. Space clears; 0-9 and A-Z only with Shift, Ctrl or Alt; F1-F10;
// the punctuation keys of the stored key code table. A shifted symbol
// ("!" for Shift+1) counts as its key on the US layout.
struct TzoKeyCapture {
    enum Kind { Ignore, Clear, Set } kind = Ignore;
    QKeySequence key;
};
TzoKeyCapture CaptureShortcutKey(int key, Qt::KeyboardModifiers modifiers);

inline QString DuplicateShortcutText() { return QStringLiteral("同じショートカットが既に存在しています。"); }
