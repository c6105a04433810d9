#pragma once
#include "definitions/tablemodel.h"

// The cell rules of the table window's column grid, free of widgets.
namespace TableGrid {
enum Column { Name = 0, Type = 1, Length = 2, NotNull = 3, Default = 4, Comment = 5 };

// Whether a cell takes the text editor: the check-box column never does, the
// type only in a named row, the length only for length types or when it
// already holds something.
bool CellEditable(const TzoTableColumn &row, int column);
// The default cell offers the identity clause for identity-capable types.
bool DefaultIsPickList(const QString &type);
QStringList DefaultPickItems(const QString &type);
// Typed text as the cell keeps it: names and types in capitals unless lower
// case is allowed.
QString TypedText(int column, const QString &text, bool userLowerName);
// A type accepted from the pick list: a type without length empties the length.
void AcceptType(TzoTableColumn &row, const QString &type);
// The entry of the type pick list for a row of SYSCAT.DATATYPES; "" when left out.
QString TypePickEntry(const QString &schema, const QString &typeName);
QStringList TypePickList(TzoDBContext &db);

struct Issue {
    QString message;
    int row = -1;    // index into the rows; -1 for the whole grid
    int column = -1;
    bool ok() const { return message.isEmpty(); }
};
// The checks of a compile on the definition tab, in their order.
Issue Validate(const QVector<TzoTableColumn> &rows);
// DB2 keeps at most 254 bytes of a comment (REMARKS VARCHAR(254)) and
// refuses a longer COMMENT ON (SQL0107N).
bool CommentTooLong(const QString &comment);
inline const QString CommentTooLongText = QStringLiteral("コメントは254バイト以内で指定して下さい。");
} // namespace TableGrid
