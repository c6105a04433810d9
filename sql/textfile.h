#pragma once
#include <QString>
#include <QStringList>

// Script and history files: written as UTF-8 with CR LF line ends; read as
// UTF-8, or in the locale's encoding when the bytes are not valid UTF-8
// (files of older releases). A byte order mark is dropped.

// Splits text at CR LF, LF or CR. A final line end does not make an empty
// last line.
QStringList SplitTextLines(const QString &text);
// Decodes file contents as described above.
QString DecodeTextBytes(const QByteArray &bytes);

// False with error set (in the program's words) when the file cannot be read.
bool ReadTextLines(const QString &path, QStringList &lines, QString *error = nullptr);
// A script that is run without being shown first: UTF-8 only (a byte order
// mark is dropped). Other bytes are refused with error set, never guessed at,
// since a wrong guess would send altered text to the database.
bool ReadScriptLines(const QString &path, QStringList &lines, QString *error = nullptr);
// Atomic write: the old file stays whole when writing fails.
bool WriteTextLines(const QString &path, const QStringList &lines, QString *error = nullptr);
