/*
 * Keeps the SQL history index as one list shared across the program, loads it from and saves it to
 * SQLLOG.IDX in a folder, and writes and reads the entry files it names. AddToSqlHistory trims the
 * list, takes the lowest free numbered name, writes the text, puts that name first and rewrites
 * the index. Reading looks up a position in the index and checks the name again before opening the
 * file.
 */
#include "sql/sqlhistory.h"

#include "app/core/folders.h"
#include "app/core/options.h"
#include "sql/textfile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

QStringList &SQLLogIndex()
{
    static QStringList index;
    return index;
}

bool IsSqlLogName(const QString &name)
{
    // The match is anchored and ignores case, and the number starts with 1-9 and has at most nine
    // digits, so "SQLLOG0.SQL" and paths fail.
    static const QRegularExpression pattern(QStringLiteral("^SQLLOG[1-9][0-9]{0,8}\\.SQL$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(name).hasMatch();
}

void LoadSQLLogIndex(const QString &folder)
{
    QStringList &index = SQLLogIndex();
    index.clear();
    QStringList lines;
    if (!ReadTextLines(QDir(folder).filePath(QStringLiteral("SQLLOG.IDX")), lines))
        return;
    for (const QString &line : lines) {
        const QString name = line.trimmed();
        if (IsSqlLogName(name) && !index.contains(name, Qt::CaseInsensitive))
            index.append(name);
    }
}

static bool WriteIndex(const QStringList &index, const QString &folder)
{
    if (!QDir().mkpath(folder))
        return false;
    // QSaveFile replaces SQLLOG.IDX only on commit(), so a failed write keeps the old index.
    QSaveFile file(QDir(folder).filePath(QStringLiteral("SQLLOG.IDX")));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray bytes;
    for (const QString &name : index)
        bytes += name.toUtf8() + "\r\n";
    return file.write(bytes) == bytes.size() && file.commit();
}

bool SaveSQLLogIndex(const QString &folder) { return WriteIndex(SQLLogIndex(), folder); }

bool AddToSqlHistory(QStringList &index, const QString &folder, int sqlBuf, const QStringList &lines)
{
    if (sqlBuf < 1 || !QDir().mkpath(folder))
        return false;
    QStringList list = index;
    // Example: sqlBuf 3 with five names cuts the list to two, so one of SQLLOG1..SQLLOG3 is always
    // free below.
    while (list.size() > sqlBuf - 1)
        list.removeLast();
    for (int n = 1; n <= sqlBuf; ++n) {
        const QString name = QStringLiteral("SQLLOG%1.SQL").arg(n);
        if (list.contains(name, Qt::CaseInsensitive))
            continue;
        if (!WriteTextLines(QDir(folder).filePath(name), lines))
            return false;
        list.prepend(name);
        // The caller's index changes only after the entry file is written.
        index = list;
        WriteIndex(index, folder); // the main window writes it again at the end
        return true;
    }
    return false; // not reached: the list holds fewer than sqlBuf names
}

bool AddToSqlHistory(const QStringList &lines)
{
    return AddToSqlHistory(SQLLogIndex(), WorkDir(), Option.SQLBuf, lines);
}

bool ReadSqlHistoryEntry(const QStringList &index, const QString &folder, int position, QStringList &lines)
{
    lines.clear();
    if (position < 0 || position >= index.size() || !IsSqlLogName(index[position]))
        return false;
    return ReadTextLines(QDir(folder).filePath(index[position]), lines);
}

bool ReadSqlHistoryEntry(int position, QStringList &lines)
{
    return ReadSqlHistoryEntry(SQLLogIndex(), WorkDir(), position, lines);
}

int ClampHistoryPosition(int position, int count)
{
    if (position >= count)
        position = count - 1;
    // Example: count 0 gives -1, and position -5 also gives -1.
    return position < -1 ? -1 : position;
}
