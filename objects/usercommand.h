#pragma once
#include <QString>
#include <QStringList>
#include <QVector>
#include <utility>

// A user-defined command: SQL with placeholders that runs on the objects
// selected in an object list. Kept as "<name>.cmd" in DataDir/USERCMD, an
// XML document with the root ZODOC (version 2) and one USERCMD element.
struct TzoUserCommand {
    QString name;          // the file name without extension
    int seq = 0;           // "コマンド番号": orders menus and lists
    int shortcut = 0;      // 16-bit key code (ShortcutToCode), 0 = none
    bool dialog = false;   // ask before running
    bool sqlWindow = false; // run in a new SQL window
    bool ignoreErrors = false;
    QString sql;
};

QString UserCommandFolder(const QString &dataDir);
QString UserCommandPath(const QString &dataDir, const QString &name);

// Which files count as readable. The menu takes a file without a version as
// version 0; the command window takes it as 99.9 and refuses it.
enum class UserCommandVersionRule { MissingIsOld, MissingIsNew };

// False with error set to the message to show: "指定されたファイルの形式を
// 認識できません。" (not XML), "このバージョンのファイルには対応していません。"
// (other root or a version above 2), or the reason the file cannot be read.
bool ReadUserCommand(const QString &path, UserCommandVersionRule rule, TzoUserCommand *command,
                     QString *error = nullptr);
// Writes DataDir/USERCMD/<name>.cmd atomically, creating the folder.
bool WriteUserCommand(const QString &dataDir, const TzoUserCommand &command, QString *error = nullptr);

// Why a name cannot be a command's file name; empty when it can. Path
// separators, "." and "..", the characters SafeFileName removes and control
// characters are refused: the file would land outside USERCMD or never be listed.
QString UserCommandNameProblem(const QString &name);

// Why a command cannot be saved, in the order the window checks; empty when
// it can: "名前を入力して下さい。", a name that cannot be a file name, and
// "ＳＱＬ文を入力して下さい。" for SQL that is empty after trimming.
QString UserCommandSaveProblem(const TzoUserCommand &command);
// Whether names holds name (letter case ignored), skipping index except.
bool UserCommandNameTaken(const QStringList &names, const QString &name, int except = -1);

// A command's name and number as the lists show them.
struct TzoUserCommandEntry {
    QString name;
    int seq = 0;
    int shortcut = 0;
    bool valid = false;
};
// USERCMD/*.cmd sorted by name (case-insensitive), then reordered by number
// with the exchange pass (not stable: a1 b1 c0 gives c b a). Files that
// cannot be read under the rule get number 0.
QVector<TzoUserCommandEntry> ListUserCommands(const QString &dataDir, UserCommandVersionRule rule);
// The exchange pass over any list with a number field.
template <class T, class N> void OrderByCommandNumber(QVector<T> &entries, N T::*number)
{
    for (int i = 0; i < entries.size(); ++i)
        for (int j = i + 1; j < entries.size(); ++j)
            if (entries[j].*number < entries[i].*number)
                std::swap(entries[i], entries[j]);
}

// One object list row as the placeholders see it: the caption (object name)
// and the detail columns numbered from 1 (1 schema, 2 kind text, 3.. the
// kind's own columns).
struct TzoCommandRow {
    QString caption;
    QStringList details;
};

// The command text for one row. One pass over the text, the longest
// placeholder first: "&NAME"/"&0" the caption, "&OWNER"/"&1" the schema,
// "&TYPE"/"&2" the kind text, "&k" detail column k (the longest number that
// names an existing column; "&10" is column 1 and "0" with fewer than ten).
// Letter case is ignored; replaced values are not scanned again. Each value is
// quoted by where it stands: inside '...' with quotes doubled, inside "..."
// with double quotes doubled, in a comment without line breaks or comment
// ends, bare names and schemas through QuoteName, bare detail values as they
// are only when numeric, the kind word as it is.
QString ExpandUserCommand(const QString &sql, const TzoCommandRow &row);
