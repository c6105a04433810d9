/*
 * Holds the option dialog's rules as plain functions with no widgets. CheckOptionInput tests the
 * texts of nine fields in a fixed order and reports the first failure: its tab, the control's
 * object name and the message. The dialog uses that to switch tabs and move focus. The remaining
 * helpers resolve a font size field when it is left, strip dots from the indent text, build
 * spreadsheet column names, and decide what a key press on a shortcut row does, mapping shifted
 * US-layout symbols back to their keys.
 */
#include "app/optionchecks.h"
#include "app/usermenus.h"
#include "sql/textfile.h"

namespace {
// The text is trimmed and parsed as a base-10 int. Empty, non-numeric or overflowing text fails,
// and both bounds are inclusive. For example, " 0 " fails against a low bound of 1, while "65535"
// passes 1..65535.
bool OptIntIn(const QString &text, int low, int high)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok && n >= low && n <= high;
}
} // namespace

std::optional<TzoOptionCheckFailure> CheckOptionInput(const TzoOptionCheckInput &in)
{
    // This is the largest int, so for these fields the check only asks for an integer of at least
    // 1.
    const int big = 2147483647;
    struct Check {
        bool ok;
        OptionTab tab;
        const char *field, *message;
    };
    // Table order is check order. The first false entry decides which tab is shown and which
    // control gets focus. The encoding passes when empty and is otherwise checked by
    // IsKnownEncoding.
    const Check checks[] = {
        {OptIntIn(in.dataFontSize, 1, big), TabData, "txtDataFontSize", "サイズ(pt)は1以上の整数で入力して下さい。"},
        {OptIntIn(in.diagramFontSize, 1, big), TabSqlWindow, "txtDiagramFontSize",
         "ダイアグラム部 サイズ(pt)は1以上の整数で入力して下さい。"},
        {OptIntIn(in.gridFontSize, 1, big), TabSqlWindow, "txtGridFontSize", "グリッド部 サイズ(pt)は1以上の整数で入力して下さい。"},
        {OptIntIn(in.defTopRecord, 1, big), TabData, "txtDefTopRecord",
         "件数を指定して開く場合の既定レコード件数は1以上の整数で入力して下さい。"},
        {OptIntIn(in.sqlTop, 1, 65535), TabOutput, "txtSQLTop", "開始行は1から65535までの整数で入力して下さい。"},
        {OptIntIn(in.matrixRow, 1, 65535), TabOutput, "txtMatrixRow", "頁行数は1から65535までの整数で入力して下さい。"},
        {OptIntIn(in.matrixCol, 1, 255), TabOutput, "txtMatrixCol", "桁数は1から255までの整数で入力して下さい。"},
        {!in.separator.trimmed().isEmpty(), TabSqlWindow, "txtSeparator", "区切り文字を入力して下さい。"},
        {in.legacyEncoding.trimmed().isEmpty() || IsKnownEncoding(in.legacyEncoding.trimmed()), TabSqlWindow, "txtLegacyEncoding",
         "文字コードの名前が正しくありません。CP932 や EUC-JP のように入力して下さい。"},
    };
    for (const Check &c : checks)
        if (!c.ok)
            return TzoOptionCheckFailure{c.tab, QString::fromLatin1(c.field), QString::fromUtf8(c.message)};
    return std::nullopt;
}

// Empty text gives back the sample's current size. Text that parses gives its number, including 0.
// Anything else, including an overflowing number, gives 10.
int LeftFontSize(const QString &text, int sampleSize)
{
    if (text.isEmpty())
        return sampleSize;
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 10;
}

// Removes every dot in the text, not only the last one typed. For example, "1.2" becomes "12".
QString IndentWithoutPoint(const QString &text) { return QString(text).remove(QLatin1Char('.')); }

// The first 26 entries are single letters. Later entries add a leading letter from i / 26 - 1. For
// example, i = 26 gives "AA" and i = 255 gives 255 / 26 = 9, so 'I', and 255 % 26 = 21, so 'V':
// "IV".
QStringList ExcelColumnLetters()
{
    QStringList letters;
    for (int i = 0; i < 256; ++i) {
        QString s;
        if (i >= 26)
            s += QChar('A' + i / 26 - 1);
        s += QChar('A' + i % 26);
        letters << s;
    }
    return letters;
}

namespace {
// The key under a shifted symbol on the US layout.
int OptUnshiftedKey(int key)
{
    struct Pair {
        int shifted, key;
    };
    static const Pair pairs[] = {
        {Qt::Key_Exclam, Qt::Key_1},        {Qt::Key_At, Qt::Key_2},           {Qt::Key_NumberSign, Qt::Key_3},
        {Qt::Key_Dollar, Qt::Key_4},        {Qt::Key_Percent, Qt::Key_5},      {Qt::Key_AsciiCircum, Qt::Key_6},
        {Qt::Key_Ampersand, Qt::Key_7},     {Qt::Key_Asterisk, Qt::Key_8},     {Qt::Key_ParenLeft, Qt::Key_9},
        {Qt::Key_ParenRight, Qt::Key_0},    {Qt::Key_Underscore, Qt::Key_Minus}, {Qt::Key_BraceLeft, Qt::Key_BracketLeft},
        {Qt::Key_BraceRight, Qt::Key_BracketRight}, {Qt::Key_Bar, Qt::Key_Backslash}, {Qt::Key_Colon, Qt::Key_Semicolon},
        {Qt::Key_QuoteDbl, Qt::Key_Apostrophe}, {Qt::Key_Less, Qt::Key_Comma}, {Qt::Key_Greater, Qt::Key_Period},
        {Qt::Key_Question, Qt::Key_Slash},  {Qt::Key_AsciiTilde, Qt::Key_QuoteLeft},
    };
    // A linear search over 20 pairs. A key without a pair is returned unchanged.
    for (const Pair &p : pairs)
        if (p.shifted == key)
            return p.key;
    return key;
}
} // namespace

TzoKeyCapture CaptureShortcutKey(int key, Qt::KeyboardModifiers modifiers)
{
    // Only Shift, Ctrl and Alt are kept. Other flags, such as Meta or the keypad flag, do not take
    // part in the result.
    const Qt::KeyboardModifiers mods = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    // Space clears the row whatever modifiers are held.
    if (key == Qt::Key_Space)
        return {TzoKeyCapture::Clear, {}};
    // The key reported for Shift+1 is the "!" symbol. It is turned back into 1 while Shift stays
    // in the modifiers, so the binding becomes Shift+1.
    if (mods & Qt::ShiftModifier)
        key = OptUnshiftedKey(key);
    const bool letterOrDigit = (key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z);
    const bool function = key >= Qt::Key_F1 && key <= Qt::Key_F10;
    const bool punctuation = IsStoredPunctuationKey(key);
    // Bare letters and digits are ignored so that typing in the tree does not rebind. For example,
    // plain A gives Ignore, Ctrl+A gives Set, and bare F5 gives Set.
    if (!(function || punctuation || (letterOrDigit && mods != Qt::NoModifier)))
        return {};
    return {TzoKeyCapture::Set, QKeySequence(QKeyCombination(mods, Qt::Key(key)))};
}
