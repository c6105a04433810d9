#pragma once
#include <QStringList>

// The SQL history index: file names "SQLLOGn.SQL", newest first, kept in
// SQLLOG.IDX (one name a line) in the work folder. Each name is a file in
// the same folder holding one executed editor text.
QStringList &SQLLogIndex();
inline QStringList &SqlHistory() { return SQLLogIndex(); }

// A missing or unreadable file leaves the list empty. Lines that are not
// history file names (or repeat one) are dropped, so that the index never
// points outside the work folder.
void LoadSQLLogIndex(const QString &folder);
// Creates the folder when needed; false when the file cannot be written.
bool SaveSQLLogIndex(const QString &folder);

// "SQLLOG12.SQL" and the like (any letter case).
bool IsSqlLogName(const QString &name);

// Records lines as the newest entry. The list is first cut down to sqlBuf - 1
// entries, dropping the oldest (their files stay and are reused), so that a
// lowered SQLBuf takes effect at once; the first name SQLLOG1 .. SQLLOG<sqlBuf>
// not in the list gets the text and goes to the top; the index file is
// rewritten. False (list unchanged) when sqlBuf < 1 or the entry cannot be
// written.
bool AddToSqlHistory(QStringList &index, const QString &folder, int sqlBuf, const QStringList &lines);
// The same on the program's history, work folder and SQLBuf option.
bool AddToSqlHistory(const QStringList &lines);

// The text of entry position; false when the position is outside the list or
// the file cannot be read.
bool ReadSqlHistoryEntry(const QStringList &index, const QString &folder, int position, QStringList &lines);
bool ReadSqlHistoryEntry(int position, QStringList &lines);

// A history position kept inside -1 .. count - 1.
int ClampHistoryPosition(int position, int count);
