/*
 * Decides how the table window's column grid behaves: which cells accept edits, what the default
 * cell offers, how typed names and types are cased, and what choosing a type does to the length.
 * The type pick list is read from the catalog and filtered through TypePickEntry. Validate returns
 * the first problem with its row and grid column, or a default Issue.
 */
#include "definitions/tablegrid.h"
#include "db/dbcontext.h"

namespace TableGrid {

bool CellEditable(const TzoTableColumn &row, int column)
{
    switch (column) {
    // The NotNull cell is never editable through this function.
    case NotNull: return false;
    case Type: return !row.name.trimmed().isEmpty();
    // Length is editable when the type takes one or when the cell already holds a value.
    case Length: return TableTypes::IsLengthType(row.type) || !row.length.trimmed().isEmpty();
    default: return true;
    }
}

bool DefaultIsPickList(const QString &type) { return TableTypes::IsIdentityType(type); }

QStringList DefaultPickItems(const QString &type)
{
    if (!DefaultIsPickList(type))
        return {};
    return {TableTypes::IdentityClause(QStringLiteral("1"), QStringLiteral("1"))};
}

QString TypedText(int column, const QString &text, bool userLowerName)
{
    // Only the Name and Type cells are upper-cased, and only when lower-case names are not
    // allowed.
    if ((column == Name || column == Type) && !userLowerName)
        return text.toUpper();
    return text;
}

void AcceptType(TzoTableColumn &row, const QString &type)
{
    row.type = type;
    // A type without a length drops any length left from the previous type.
    if (!TableTypes::IsLengthType(type))
        row.length.clear();
}

QString TypePickEntry(const QString &schema, const QString &typeName)
{
    const QString s = schema.trimmed();
    // SYSIBM types are listed unqualified except BOOLEAN, BINARY and VARBINARY. An empty result
    // means the entry is left out of the list.
    if (s == QLatin1String("SYSIBM")) {
        if (typeName == QLatin1String("BOOLEAN") || typeName == QLatin1String("BINARY")
            || typeName == QLatin1String("VARBINARY"))
            return {};
        return typeName;
    }
    if (s == QLatin1String("SYSIBMADM") || s == QLatin1String("SYSPROC"))
        return {};
    return QuoteName(s) + QLatin1Char('.') + QuoteName(typeName);
}

QStringList TypePickList(TzoDBContext &db)
{
    QStringList out;
    TzoSQLQuery &q = db.OpenQuery(TableSql::TypeList);
    while (!q.Eof()) {
        const QString entry = TypePickEntry(q.AsString(0), q.AsString(1));
        if (!entry.isEmpty())
            out << entry;
        q.Next();
    }
    q.Close();
    return out;
}

// The limit is in UTF-8 bytes: 85 three-byte characters make 255 bytes and are refused.
bool CommentTooLong(const QString &comment) { return comment.toUtf8().size() > 254; }

Issue Validate(const QVector<TzoTableColumn> &rows)
{
    bool named = false;
    for (int i = 0; i < rows.size(); ++i) {
        const TzoTableColumn &r = rows[i];
        const bool hasName = !r.name.trimmed().isEmpty();
        // A row without a name is ignored unless it holds a type, length, NOT NULL or default; a
        // comment alone does not count.
        if (!hasName) {
            if (!r.type.trimmed().isEmpty() || !r.length.trimmed().isEmpty() || r.notNull
                || !r.defaultValue.trimmed().isEmpty())
                return {QStringLiteral("列の名前を指定して下さい。"), i, Name};
            continue;
        }
        named = true;
        if (r.type.trimmed().isEmpty())
            return {QStringLiteral("列の型を指定して下さい。"), i, Type};
        if (TableTypes::NeedsLength(r.type) && r.length.trimmed().isEmpty())
            return {QStringLiteral("列の長さを指定して下さい。"), i, Length};
        if (CommentTooLong(r.comment))
            return {CommentTooLongText, i, Comment};
    }
    // At least one named column is required; the issue then names no row (-1).
    if (!named)
        return {QStringLiteral("項目列を１つ以上指定して下さい。"), -1, Name};
    return {};
}

} // namespace TableGrid
