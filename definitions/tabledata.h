#pragma once
#include "db/dbcursor.h"
#include "definitions/scriptcontext.h"

#include <QStringList>
#include <QVector>

class TzoDBContext;

// A table's rows as INSERT statements (script output with data), and the
// query of the table window's data tab. Free of widgets.

// One value of a row as it stands in an INSERT statement: NULL, a quoted
// string (an empty one as "' '"), dates and times quoted with every digit the
// server sent, binary values as hex literals, numbers as their text.
QString InsertValueText(const QVariant &value, const DbColumn &column);

// The INSERT statements of all rows of schema.table, each followed by a
// separator line; target is the prefixed, quoted name written after INSERT INTO.
QStringList TableInsertScript(TzoDBContext &db, const QString &schema, const QString &table, const QString &target,
                              const TzoScriptContext &context);
// One statement's lines for the values of a row.
QStringList InsertStatementLines(const QString &target, const QStringList &values);

// Where a table's INSERT statements go (InsertMode): into its own script, a
// file of its own or one file shared by every table of the run.
struct TzoDataScriptTarget {
    bool ownScript = true;
    QString path;       // the file, when not ownScript
    bool shared = false; // mode 2: every table appends to the same file
    QString error;      // a name that cannot make a file name inside the folder
};
TzoDataScriptTarget DataScriptTarget(const QString &outputDir, const QString &schema, const QString &table,
                                     int insertMode, bool oneScript, bool schemaFirst, bool subDir);

// The data tab's condition grid: one row per column.
struct TzoWhereRow {
    QString column; // as the grid shows it (quoted by the identifier rule)
    QString type;
    QString eq, ne, le, ge, like, sort;
    bool operator==(const TzoWhereRow &) const = default;
};
// WhereAutoQuote: character values and date/time bounds get single quotes,
// embedded quotes doubled.
void AutoQuoteWhereRow(TzoWhereRow &row);

struct TzoDataQueryInput {
    QString schema, table;
    QStringList displayColumns;
    QVector<TzoWhereRow> rows;
    QString freeCondition;
    QString recordCount;
    // Names always in double quotes and no VARCHAR conversion (the MQT's
    // data tab, whose names may be stored in any case).
    bool quoteAll = false;
};
struct TzoDataQuery {
    QString sql;
    QString error;             // the record count refused
    QStringList sortCells;     // the sort cells rewritten, one per row
};
TzoDataQuery BuildDataQuery(const TzoDataQueryInput &input, const TzoScriptContext &context);
