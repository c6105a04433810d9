#pragma once
#include <QString>
#include <QStringList>
#include <utility>

// Text-level SQL helpers shared by the SQL window, script execution, explain,
// code assist and the index adviser. None of them talks to the database or
// keeps state between calls. Every character from U+0080 up counts as a word
// character, and case folding is ASCII-only, so positions never shift.

// Word boundaries for the editor side (word selection, error highlighting,
// code assist): blank, TAB, CR, LF and ()%;.,+-<>{}[]"'
extern const QString SqlDelimiters;
// The delimiters of ExtractToken.
extern const QString TokenDelimiters;
bool IsSqlDelimiter(QChar c);
bool IsTokenDelimiter(QChar c);

// An empty line, or one that reads REM / REMARK (alone or followed by a blank).
bool IsRemarkLine(const QString &line);

// Drops leading and trailing remark lines, then strips comments line by line.
// Lines are never joined, so line numbers inside the statement stay valid.
// With cutAtSemicolon the text ends at the first ";" outside quotes and
// comments. A line that starts or ends inside a string literal keeps the
// blanks that belong to the literal.
void CleanSqlLines(QStringList &lines, bool cutAtSemicolon);

// How a caller compares a line with the statement separator.
enum class SeparatorRule {
    SqlWindow,     // trimmed, letter case ignored (SQL window execution)
    Explain,       // trimmed, exact; only the text before the first separator counts
    Script,        // trimmed, exact (script execution)
    StatementList, // trimmed, exact (ExecScript of the object list)
    DdlLog,        // untrimmed, exact (DDL execution log)
};
// The comparison alone; a line inside a literal, quoted name or comment is no
// separator, which the splitters below (and SqlLineScanner) take care of.
bool IsSeparatorLine(const QString &line, const QString &separator, SeparatorRule rule);

// One statement of a script: its lines and the 0-based index of its first line.
struct SqlStatementLines {
    int FirstLine = 0;
    QStringList Lines;
};
// Splits lines into statements at separator lines (which belong to none);
// separator lines inside literals, quoted names and comments are text.
// Runs without any line are left out; with SeparatorRule::Explain only the
// first statement is returned.
QList<SqlStatementLines> SplitSqlStatements(const QStringList &lines, const QString &separator,
                                             SeparatorRule rule);

// Takes one token off the front of text (and everything before it).
QString ExtractToken(QString &text);

// The first word of a statement: empty when the text starts with the separator;
// a parenthesised or bracketed start is returned whole.
QString FirstSqlWord(const QString &text, const QString &separator);
bool IsSelectStatement(const QString &text, const QString &separator);
bool IsCreateStatement(const QString &text, const QString &separator);
bool IsDropStatement(const QString &text, const QString &separator);
// The current statement separator: Option.Separator, ";" when unset.
QString CurrentSeparator();
// The same with the current statement separator (Option.Separator, ";" when unset).
bool IsSelectStatement(const QString &text);
bool IsCreateStatement(const QString &text);
bool IsDropStatement(const QString &text);

// A name as typed by the user: a trailing ";" dropped, then dequoted when it
// starts with a double quote, else folded to upper case.
QString NormalizeIdentifier(const QString &text);
// "a""b"x -> a"b ; text that does not start with a double quote is returned as is.
QString DequoteIdentifier(const QString &text);
// ("SCHEMA", "TABLE") for "SCHEMA.TABLE"; (text, "") when the separator is absent.
std::pair<QString, QString> SplitAtLast(const QString &text, const QString &separator);

// ASCII-only case folding: positions and non-ASCII characters never change.
QString AsciiUpper(QStringView text);
QString AsciiLower(QStringView text);
