#pragma once
#include "db/dberror.h"

#include <QString>
#include <QStringList>

// Where the SQL window points after a failed statement.

// A stretch of editor text: lines and character indexes, To exclusive.
struct TzoTextRange {
    int LineFrom = 0, IndexFrom = 0, LineTo = 0, IndexTo = 0;
};

// The object or column an undefined-name error is about (DB2's SQL0204N and
// SQL0206N, SQLSTATE 42704 and 42703): the first double-quoted text of the
// message. "" for every other error.
QString UndefinedNameOf(const DbError &error);

// The first occurrence of name in lines first..last (compared in upper case)
// that stands between SQL delimiters or line ends. A qualified name not found
// whole is looked for by its last part. False when there is none.
bool FindNameInLines(const QStringList &lines, int first, int last, const QString &name, TzoTextRange &range);

// What to select for an error of the statement on lines first..last: the
// name the error is about when it can be found there, else the statement's
// lines whole.
TzoTextRange ErrorSelection(const QStringList &lines, int first, int last, const DbError &error);

// Where DB2 says a compile error is: the message's "LINE NUMBER=n" (up to
// ".  SQLSTATE") and the column between its first "," and the first ":"
// after it. Both 1-based; 0 when the text there is not a number.
struct TzoErrorPosition {
    int line = 0, column = 0;
    bool operator==(const TzoErrorPosition &) const = default;
};
TzoErrorPosition ErrorPositionOf(const QString &message);
TzoErrorPosition ErrorPositionOf(const DbError &error); // reads Text()

// The caret (0-based line and character index, as TzoMemo counts them) for
// an error position in lines: headerLines are lines the server counted
// that the editor does not hold (the generated head of a statement whose
// body alone is edited). A line past the text goes to the start of the last
// line, a column past the line's end to its end.
struct TzoCaret {
    int line = 0, index = 0;
    bool operator==(const TzoCaret &) const = default;
};
TzoCaret ErrorCaret(const QStringList &lines, const TzoErrorPosition &position, int headerLines = 0);
