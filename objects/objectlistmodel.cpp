#include "objects/objectlistmodel.h"

#include "db/sqlquery.h"
#include "objects/objecttree.h"

#include <algorithm>

ObjectListRow ObjectListModel::RowOf(const TzoSQLQuery &query, int hiddenField)
{
    ObjectListRow row;
    row.kindName = query.AsString(0);
    const int shown = hiddenField >= 0 ? hiddenField : query.FieldCount();
    row.texts.reserve(std::max(shown - 1, 1));
    row.texts << query.AsString(1).trimmed();
    for (int i = 2; i < shown; ++i)
        row.texts << query.AsString(i).trimmed();
    if (hiddenField >= 0)
        row.dropDetail = query.AsString(hiddenField).trimmed();
    return row;
}

void ObjectListModel::Fill(TzoSQLQuery &query, const std::function<bool(int)> &progress)
{
    m_rows.clear();
    if (m_query.sql.isEmpty())
        return;
    query.SetSQL(m_query.sql);
    query.Open();
    try {
        for (; !query.Eof(); query.Next()) {
            m_rows.append(RowOf(query, m_query.hiddenField));
            if (progress && m_rows.size() % 50 == 0 && !progress(int(m_rows.size())))
                break;
        }
    } catch (...) {
        query.Close();
        throw;
    }
    query.Close();
}

void ObjectListModel::Sort(int sortColumn)
{
    if (sortColumn == 0)
        sortColumn = 1;
    const int column = std::abs(sortColumn);
    const bool right = column - 1 < m_query.columns.size() && m_query.columns[column - 1].rightAligned;
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const ObjectListRow &a, const ObjectListRow &b) {
        return CompareListItems(a.texts, b.texts, sortColumn, right) < 0;
    });
}
