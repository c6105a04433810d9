#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

// Small helpers every part of the program uses to build SQL and file names.

// An object name as stored in the catalog, as it must stand in SQL: ordinary
// upper-case identifiers unchanged, anything else (blanks, quotes and line
// breaks included) in double quotes with embedded quotes doubled.
QString QuoteName(const QString &name);
QString QuoteName(const QString &name, bool userLowerName);
// A name as typed in a grid or box: trimmed; a complete delimited identifier
// ("Emp", "A""B") stands as typed, anything else goes through QuoteName.
QString QuoteTypedName(const QString &text);
QString QuoteTypedName(const QString &text, bool userLowerName);
// A string literal: single quotes, embedded single quotes doubled; text with
// line breaks or other control characters (TAB aside) becomes a Unicode
// literal U&'..' with \000A escapes, so it never spans lines.
QString QuoteStr(const QString &text);
QString BytesToHex(const QByteArray &bytes);

double VarToFloatDef(const QVariant &value, double def);
qint64 VarToIntDef(const QVariant &value, qint64 def);
QDateTime VarToDateDef(const QVariant &value, const QDateTime &def);

// "10" for VARCHAR(10), "31, 10" for DECIMAL(31,10), "" for types without a size.
QString TypeSizeText(const QString &typeName, const QVariant &length, const QVariant &scale);

// A file name that does not exist yet: the name itself, else name01 .. name99,
// then name100, name101 ...
QString UniqueFileName(const QString &fileName);
// The text without characters that cannot stand in a file name.
QString SafeFileName(const QString &text);

// Deletes empty lines when written scripts are to leave them out (NullLine).
void RemoveBlankLines(QStringList &lines);
void RemoveBlankLines(QStringList &lines, bool nullLine);

QString TrimBlanks(const QString &text);
// Columns the text takes in a monospace font: East Asian wide and full-width
// characters two, combining marks none, the rest one (as the bytes of the
// double-byte code pages scripts were once laid out in).
int DisplayWidth(const QString &text);
// The text followed by spaces up to width display columns (never cut).
QString PadToWidth(const QString &text, int width);
// Characters first..last, 1-based and inclusive.
QString CopyRange(const QString &text, int first, int last);
// 1-based position of sub in text at or after start; 0 when absent.
int PosFrom(const QString &sub, const QString &text, int start);
bool InList(const QString &text, const QStringList &strings);
bool InListEx(const QString &text, const QStringList &strings, bool exact);

// The version number of a DB2 service level text ("DB2 v9.7.0.441" -> 970441);
// UnknownServerVersion when it cannot be read.
constexpr int UnknownServerVersion = 999999999;
int ParseServerVersion(const QString &serviceLevel);

// Version-dependent SQL: the new text when the server version is at least
// the threshold, else the old one.
inline QString VersionText(int serverVersion, int threshold, const QString &newText, const QString &oldText)
{
    return serverVersion >= threshold ? newText : oldText;
}
