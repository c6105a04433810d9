/*
 * Keeps user commands as XML files, one per command, in the USERCMD folder of a data directory,
 * and expands their placeholders for a selected object row. ReadUserCommand and WriteUserCommand
 * convert between a file and TzoUserCommand, ListUserCommands reads every .cmd file into sorted
 * entries, and the name checks guard the file name. ExpandUserCommand first marks each character
 * as literal, quoted name, comment or plain SQL, then replaces &OWNER, &NAME, &TYPE and &digits
 * with row values escaped for that spot.
 */
#include "objects/usercommand.h"
#include "db/sharedfuncs.h"
#include "sql/sqlscan.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <algorithm>

namespace {
const QString CmdNotXmlText = QStringLiteral("指定されたファイルの形式を認識できません。");
const QString CmdWrongVersionText = QStringLiteral("このバージョンのファイルには対応していません。");

// Files of any release wrote booleans differently: "1", "-1", "true", "True".
bool CmdLenientBool(const QString &text)
{
    // "True" and " yes " give true, "-1" and "1" parse as nonzero numbers, and "0", "" and "no"
    // give false.
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)
        return true;
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok && n != 0;
}

QString CmdBoolText(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }
} // namespace

QString UserCommandFolder(const QString &dataDir) { return QDir(dataDir).filePath(QStringLiteral("USERCMD")); }

// The file base name is the command name, which WriteUserCommand checks first with
// UserCommandNameProblem.
QString UserCommandPath(const QString &dataDir, const QString &name)
{
    return QDir(UserCommandFolder(dataDir)).filePath(name + QStringLiteral(".cmd"));
}

bool ReadUserCommand(const QString &path, UserCommandVersionRule rule, TzoUserCommand *command, QString *error)
{
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("ファイルを読み込めません。\r\n%1\r\n%2").arg(path, file.errorString()));
    QDomDocument doc;
    if (!doc.setContent(&file))
        return fail(CmdNotXmlText);
    const QDomElement root = doc.documentElement();
    if (root.tagName() != QLatin1String("ZODOC"))
        return fail(CmdWrongVersionText);
    // A file without ZODOC-VERSION reads as 0 and passes under MissingIsOld, otherwise as 99.9 and
    // fails.
    const QString missing = rule == UserCommandVersionRule::MissingIsOld ? QStringLiteral("0") : QStringLiteral("99.9");
    bool ok = false;
    const double version = root.attribute(QStringLiteral("ZODOC-VERSION"), missing).trimmed().toDouble(&ok);
    // Versions up to 2 pass, e.g. 1.5 passes and 2.1 fails; a non-numeric value fails too.
    if (!ok || version > 2)
        return fail(CmdWrongVersionText);
    const QDomElement e = root.firstChildElement(QStringLiteral("USERCMD"));
    if (e.isNull())
        return fail(CmdWrongVersionText);
    // c is filled in full and copied to command only at the end, so any failure leaves command
    // untouched.
    TzoUserCommand c;
    // The name comes from the file, not the stored NAME attribute, and completeBaseName keeps
    // inner dots: a.b.cmd gives a.b.
    c.name = QFileInfo(path).completeBaseName();
    c.seq = e.attribute(QStringLiteral("SEQ")).trimmed().toInt();
    // Missing or non-numeric SEQ and SHORTCUT read as 0, and only the low 16 bits of the shortcut
    // are kept, as on writing.
    c.shortcut = e.attribute(QStringLiteral("SHORTCUT")).trimmed().toInt() & 0xFFFF;
    c.dialog = CmdLenientBool(e.attribute(QStringLiteral("DIALOG")));
    c.sqlWindow = CmdLenientBool(e.attribute(QStringLiteral("SQLWINDOW")));
    c.ignoreErrors = CmdLenientBool(e.attribute(QStringLiteral("ERROR")));
    c.sql = e.attribute(QStringLiteral("SQL"));
    *command = c;
    return true;
}

bool WriteUserCommand(const QString &dataDir, const TzoUserCommand &command, QString *error)
{
    const QString problem = UserCommandNameProblem(command.name);
    if (!problem.isEmpty()) {
        if (error)
            *error = problem;
        return false;
    }
    const QString folder = UserCommandFolder(dataDir);
    const QString path = UserCommandPath(dataDir, command.name);
    QDomDocument doc;
    doc.appendChild(doc.createProcessingInstruction(QStringLiteral("xml"),
                                                    QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement root = doc.createElement(QStringLiteral("ZODOC"));
    root.setAttribute(QStringLiteral("ZODOC-VERSION"), QStringLiteral("2"));
    doc.appendChild(root);
    QDomElement e = doc.createElement(QStringLiteral("USERCMD"));
    e.setAttribute(QStringLiteral("SEQ"), QString::number(command.seq));
    e.setAttribute(QStringLiteral("NAME"), command.name);
    e.setAttribute(QStringLiteral("SHORTCUT"), QString::number(command.shortcut & 0xFFFF));
    e.setAttribute(QStringLiteral("DIALOG"), CmdBoolText(command.dialog));
    e.setAttribute(QStringLiteral("SQLWINDOW"), CmdBoolText(command.sqlWindow));
    e.setAttribute(QStringLiteral("ERROR"), CmdBoolText(command.ignoreErrors));
    // QDom writes line breaks and tabs of an attribute as character
    // references, so the SQL keeps them when read back.
    e.setAttribute(QStringLiteral("SQL"), command.sql);
    root.appendChild(e);
    const QByteArray bytes = doc.toByteArray(2);
    QSaveFile file(path);
    // Stops at the first failing step, a short write counting as failure; QSaveFile replaces an
    // existing file only on commit, so a failed save leaves it intact.
    if (QDir().mkpath(folder) && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    if (error)
        *error = QStringLiteral("ファイルに書き込めません。\r\n%1\r\n%2").arg(path, file.errorString());
    return false;
}

// Refuses a name that trims to . or .., that SafeFileName would change, or that holds a control
// character anywhere, a trailing tab included, since the control test uses the untrimmed name.
QString UserCommandNameProblem(const QString &name)
{
    const QString t = name.trimmed();
    bool control = false;
    for (const QChar c : name)
        control = control || c.category() == QChar::Other_Control;
    if (t == QLatin1String(".") || t == QLatin1String("..") || SafeFileName(name) != name || control)
        return QStringLiteral("コマンド名に次の文字は使用できません。\r\n/ \\ : * ? \" < > |\r\n"
                              "また \".\" と \"..\" だけの名前も使用できません。");
    return {};
}

// Checks run in order, blank name, bad name, blank SQL; the first problem is returned, and an
// empty string means the command can be saved.
QString UserCommandSaveProblem(const TzoUserCommand &command)
{
    if (command.name.trimmed().isEmpty())
        return QStringLiteral("名前を入力して下さい。");
    const QString problem = UserCommandNameProblem(command.name);
    if (!problem.isEmpty())
        return problem;
    if (command.sql.trimmed().isEmpty())
        return QStringLiteral("ＳＱＬ文を入力して下さい。");
    return {};
}

// The comparison ignores case, so Cmd and CMD collide; except skips the entry being edited, and -1
// checks them all.
bool UserCommandNameTaken(const QStringList &names, const QString &name, int except)
{
    for (int i = 0; i < names.size(); ++i)
        if (i != except && names[i].compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QVector<TzoUserCommandEntry> ListUserCommands(const QString &dataDir, UserCommandVersionRule rule)
{
    const QString folder = UserCommandFolder(dataDir);
    QStringList files = QDir(folder).entryList({QStringLiteral("*.cmd")}, QDir::Files | QDir::Readable | QDir::Hidden);
    QVector<TzoUserCommandEntry> entries;
    for (const QString &file : files) {
        TzoUserCommandEntry entry;
        entry.name = QFileInfo(file).completeBaseName();
        TzoUserCommand c;
        // A file that fails to read still gets an entry with valid false, so it is listed all the
        // same.
        if (ReadUserCommand(QDir(folder).filePath(file), rule, &c)) {
            entry.valid = true;
            entry.seq = c.seq;
            entry.shortcut = c.shortcut;
        }
        entries.append(entry);
    }
    // Case-insensitive order with a case-sensitive tie-break, so names such as ab and AB get a
    // fixed order before OrderByCommandNumber is applied on seq.
    std::sort(entries.begin(), entries.end(), [](const TzoUserCommandEntry &a, const TzoUserCommandEntry &b) {
        const int c = a.name.compare(b.name, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.name < b.name;
    });
    OrderByCommandNumber(entries, &TzoUserCommandEntry::seq);
    return entries;
}

// --- Placeholders ---

namespace {
enum class CmdSpot { Bare, Literal, QuotedName, Comment };

// Where each character of the text stands. The scanner gives literals and
// quoted names; what it skips that is not blank is a comment.
QVector<CmdSpot> CmdSpotsOf(const QString &sql)
{
    // Every character starts as Comment; blanks become Bare and each scanned token overwrites its
    // range, so only non-blank text outside every token stays Comment.
    QVector<CmdSpot> spots(sql.size(), CmdSpot::Comment);
    for (int i = 0; i < sql.size(); ++i)
        if (sql[i].isSpace())
            spots[i] = CmdSpot::Bare;
    for (const SqlScanToken &t : ScanSql(sql)) {
        const CmdSpot s = t.kind == SqlScanToken::Literal      ? CmdSpot::Literal
                       : t.kind == SqlScanToken::QuotedName ? CmdSpot::QuotedName
                                                            : CmdSpot::Bare;
        for (int i = t.start; i < t.end; ++i)
            spots[i] = s;
    }
    return spots;
}

enum class CmdRole { Name, Kind, Detail };

// A bare object name or schema. QuoteName lets a well-formed quoted name
// pass as it stands; a catalog name is never quoted yet, so such a name is
// quoted once more.
QString CmdBareName(const QString &value)
{
    // A value in double quotes that QuoteName passes unchanged is wrapped again with its quotes
    // doubled, so it names an object whose name holds the quotes.
    const QString q = QuoteName(value);
    if (q == value && value.trimmed().startsWith(QLatin1Char('"')))
        return QLatin1Char('"') + QString(value).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    return q;
}

bool CmdIsNumeric(const QString &value)
{
    // Optional sign, digits with an optional fraction or a leading-dot fraction, and an optional
    // exponent: 12, -3.5, .5 and 1e10 all match after trimming.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?$"));
    return number.match(value.trimmed()).hasMatch();
}

QString CmdQuoted(const QString &value, CmdSpot spot, CmdRole role)
{
    QString v = value;
    switch (spot) {
    case CmdSpot::Literal:
        return v.replace(QLatin1Char('\''), QStringLiteral("''"));
    case CmdSpot::QuotedName:
        return v.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    case CmdSpot::Comment:
        v.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        v.replace(QLatin1Char('\r'), QLatin1Char(' '));
        v.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return v.replace(QStringLiteral("*/"), QStringLiteral("* /"));
    case CmdSpot::Bare:
        break;
    }
    if (role == CmdRole::Kind)
        return v;
    if (role == CmdRole::Detail && CmdIsNumeric(v))
        return v.trimmed();
    return CmdBareName(v);
}
} // namespace

QString ExpandUserCommand(const QString &sql, const TzoCommandRow &row)
{
    // The spots come from the unexpanded text, indexed by the position of each &, so inserted
    // values never change how later ones are escaped.
    const QVector<CmdSpot> spots = CmdSpotsOf(sql);
    const int columns = int(row.details.size());
    auto detail = [&row](int k) { return k >= 1 && k <= row.details.size() ? row.details[k - 1] : QString(); };
    // Column 0 is the caption and 1 the owner, both names; 2 is the kind; 3 upward are details.
    auto roleOf = [](int k) { return k == 0 || k == 1 ? CmdRole::Name : k == 2 ? CmdRole::Kind : CmdRole::Detail; };
    struct Word {
        const char *text;
        int column;
    };
    // Words are tried before digits, case-insensitively and as prefixes: &owner works, and &NAMES
    // expands &NAME and keeps the S.
    static const Word words[] = {{"OWNER", 1}, {"NAME", 0}, {"TYPE", 2}};
    QString out;
    out.reserve(sql.size());
    const int n = int(sql.size());
    int i = 0;
    while (i < n) {
        if (sql[i] != QLatin1Char('&')) {
            out += sql[i++];
            continue;
        }
        int column = -1, length = 0;
        for (const Word &w : words) {
            const QLatin1String word(w.text);
            if (QStringView(sql).mid(i + 1, word.size()).compare(word, Qt::CaseInsensitive) == 0) {
                column = w.column;
                length = 1 + int(word.size());
                break;
            }
        }
        // Only ASCII digits count; &0 always takes one digit, so &07 is the caption followed by 7.
        if (column < 0 && i + 1 < n && sql[i + 1].isDigit() && sql[i + 1].unicode() < 0x80) {
            if (sql[i + 1] == QLatin1Char('0')) {
                column = 0;
                length = 2;
            } else {
                // The longest run of digits that names an existing column.
                int end = i + 1;
                while (end < n && sql[end].isDigit() && sql[end].unicode() < 0x80)
                    ++end;
                // The digit run is tried whole, then shorter: with 3 detail columns, &12 finds 12
                // too large and becomes column 1 followed by 2.
                for (int e = end; e > i + 1; --e) {
                    bool ok = false;
                    const int k = sql.mid(i + 1, e - i - 1).toInt(&ok);
                    if (ok && k >= 1 && k <= columns) {
                        column = k;
                        length = e - i;
                        break;
                    }
                }
            }
        }
        // A lone & or a number naming no column, such as &9 with fewer than 9 columns, stays as
        // written.
        if (column < 0) {
            out += sql[i++];
            continue;
        }
        const QString value = column == 0 ? row.caption : detail(column);
        // E.g. in WHERE X = '&1' a value a'b goes in as a''b.
        out += CmdQuoted(value, spots[i], roleOf(column));
        i += length;
    }
    return out;
}
