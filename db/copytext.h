#pragma once
#include <QByteArray>
#include <QVariant>

class DbCursor;
struct DbRawValue;

// One value in the text format of PostgreSQL's COPY: "\N" for NULL;
// backslash, backspace, form feed, newline, carriage return, tab and vertical
// tab as backslash escapes; booleans as t and f; binary as \\x and hex
// digits; floating point in its shortest exact form. UTF-8.
QByteArray CopyTextField(const QVariant &value);
// Appends the fields of one row, tab-separated and ended by a newline.
void AppendCopyTextRow(QByteArray &out, const QVariantList &row);
// The same for a value read raw from a cursor: the same text as its QVariant gives.
void AppendCopyTextValue(QByteArray &out, const DbRawValue &value);
// Appends the current row of a cursor, each value read raw where the cursor
// can, else through Value(). When a value fails, nothing of the row stays.
void AppendCopyTextCursorRow(QByteArray &out, DbCursor &cursor);
