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
            ObjectListRow row = RowOf(query, m_query.hiddenField);
            // Owner, type and the like repeat from row to row: equal texts
            // share the previous row's copy, which keeps a long list small.
            if (!m_rows.isEmpty()) {
                const ObjectListRow &last = m_rows.constLast();
                if (row.kindName == last.kindName)
                    row.kindName = last.kindName;
                for (qsizetype i = 0; i < row.texts.size() && i < last.texts.size(); ++i)
                    if (row.texts.at(i) == last.texts.at(i))
                        row.texts[i] = last.texts.at(i);
                if (row.dropDetail == last.dropDetail)
                    row.dropDetail = last.dropDetail;
            }
            m_rows.append(std::move(row));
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
    // The order is found on indexes and then applied by swapping rows in
    // place: moving whole rows through the sort's buffer costs more.
    std::vector<int> order(size_t(m_rows.size()));
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return CompareListItems(m_rows.at(a).texts, m_rows.at(b).texts, sortColumn, right) < 0;
    });
    // Position i takes the row at order[i]: follow each cycle once.
    for (size_t i = 0; i < order.size(); ++i) {
        size_t at = i;
        while (order[at] != int(i)) {
            const size_t from = size_t(order[at]);
            m_rows.swapItemsAt(qsizetype(at), qsizetype(from));
            order[at] = int(at);
            at = from;
        }
        order[at] = int(at);
    }
}
