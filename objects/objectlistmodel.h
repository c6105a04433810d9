#pragma once
#include "objects/objectlistquery.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class TzoSQLQuery;

// One object of the list: what a row of the list statement shows.
struct ObjectListRow {
    QString kindName;   // the statement's first field: the kind behind the row's icon
    QStringList texts;  // the caption, then the sub-items, each trimmed
    QString dropDetail; // the hidden field (a specific name, "SEQUENCE"), "" when none
};
Q_DECLARE_TYPEINFO(ObjectListRow, Q_RELOCATABLE_TYPE); // a list of 50,000 grows by moving bytes

// The rows of one object list statement, read and sorted as the object list
// shows them; widget-free, so that the window and talvane-cli list agree.
class ObjectListModel
{
public:
    explicit ObjectListModel(ObjectListQuery query) : m_query(std::move(query)) {}

    const ObjectListQuery &Query() const { return m_query; }
    const QVector<ObjectListRow> &Rows() const { return m_rows; }

    // The row the open query stands on.
    static ObjectListRow RowOf(const TzoSQLQuery &query, int hiddenField);
    // Runs the statement on query and reads every row. progress gets the rows
    // read so far every 50 rows and returns false to stop there: the rows read
    // stay. Errors propagate with the rows read before them kept.
    void Fill(TzoSQLQuery &query, const std::function<bool(int)> &progress = {});
    // Orders the rows as the list does for a signed, 1-based sort column.
    void Sort(int sortColumn);

private:
    ObjectListQuery m_query;
    QVector<ObjectListRow> m_rows;
};
