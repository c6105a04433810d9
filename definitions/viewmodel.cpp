/*
 * Reads a view from the SYSCAT catalog into TzoViewModel. Load fetches the stored text, then
 * LoadColumns reads the view comment, the columns in column order and, when a column is an
 * identity, its identity attributes. The schema is compared trimmed on both sides, the name as
 * stored. LengthText shapes length, scale and code page into the grid's length text.
 */
#include "definitions/viewmodel.h"
#include "db/dbcontext.h"
#include "definitions/tablemodel.h"

namespace ViewSql {
const QString Text = QStringLiteral("SELECT TEXT FROM SYSCAT.VIEWS WHERE TRIM(VIEWSCHEMA) = :OWNER AND VIEWNAME = :NAME");
// The stored name is compared as it is: a view named in mixed case has its
// columns under that name. DEFAULT is a reserved word: qualified, as the
// table window reads it.
const QString Columns = QStringLiteral(
    "SELECT C.COLNAME, C.TYPENAME, C.LENGTH, C.SCALE, C.CODEPAGE, C.NULLS, C.DEFAULT, C.REMARKS, C.IDENTITY"
    " FROM SYSCAT.COLUMNS C WHERE TRIM(C.TABSCHEMA) = :OWNER AND C.TABNAME = :TABLENAME ORDER BY C.COLNO");
// TYPE = 'V' limits the comment row to views, so LoadColumns returns false for a table of that
// name.
const QString Comment = QStringLiteral(
    "SELECT REMARKS FROM SYSCAT.TABLES WHERE TYPE = 'V' AND TRIM(TABSCHEMA) = :OWNER AND TABNAME = :NAME");
const QString Identity = QStringLiteral(
    "SELECT INCREMENT, START FROM SYSCAT.COLIDENTATTRIBUTES WHERE TABSCHEMA = :OWNER AND TABNAME = :NAME");
} // namespace ViewSql

namespace ViewTypes {
QString LengthText(const QString &type, const QString &length, const QString &scale, const QString &codepage)
{
    const QString t = type.trimmed().toUpper();
    QString text;
    // A scale type gives "length, scale", e.g. "10, 2"; a length type gives the length alone; any
    // other type gives empty text.
    if (TableTypes::IsScaleType(t))
        text = length.trimmed() + QStringLiteral(", ") + scale.trimmed();
    else if (TableTypes::IsLengthType(t))
        text = length.trimmed();
    static const QStringList bitTypes{QStringLiteral("CHAR"),     QStringLiteral("CHARACTER"), QStringLiteral("VARCHAR"),
                                      QStringLiteral("VARCHAR2"), QStringLiteral("NCHAR"),     QStringLiteral("NVARCHAR"),
                                      QStringLiteral("LONG VARCHAR")};
    // Code page 0 on a listed character type adds the bit-data suffix, e.g. "20" becomes "20 FOR
    // BIT DATA".
    if (codepage.trimmed() == QLatin1String("0") && bitTypes.contains(t))
        text += QStringLiteral(" FOR BIT DATA");
    return text;
}
} // namespace ViewTypes

const TzoViewColumn *TzoViewModel::ColumnByTag(int tag) const
{
    for (const TzoViewColumn &c : columns)
        if (c.tag == tag)
            return &c;
    return nullptr;
}

bool TzoViewModel::Load(TzoDBContext &db)
{
    // Only the schema is trimmed, matching the queries, which trim the catalog's schema column
    // only.
    const QStringList params{id.schema.trimmed(), id.name};
    {
        TzoSQLQuery &q = db.OpenQueryParams(ViewSql::Text, params);
        // No text row means no such view: false, with the columns untouched.
        if (q.Eof()) {
            q.Close();
            return false;
        }
        text = q.AsString(0);
        q.Close();
    }
    return LoadColumns(db);
}

bool TzoViewModel::LoadColumns(TzoDBContext &db)
{
    const QStringList params{id.schema.trimmed(), id.name};
    bool found = false;
    {
        TzoSQLQuery &q = db.OpenQueryParams(ViewSql::Comment, params);
        found = !q.Eof();
        comment = found ? q.AsString(0) : QString();
        q.Close();
    }
    // The comment row decides whether the view exists; only then is isNew cleared and the columns
    // reread.
    if (!found)
        return false;
    isNew = false;
    columns.clear();
    bool identity = false;
    {
        TzoSQLQuery &q = db.OpenQueryParams(ViewSql::Columns, params);
        while (!q.Eof()) {
            TzoViewColumn c;
            // Tags count from 1 in column order, so 0 never names a column; EditedModel relies on
            // tag > 0.
            c.tag = int(columns.size()) + 1;
            c.name = q.AsString(0);
            c.type = q.AsString(1).trimmed();
            c.length = ViewTypes::LengthText(c.type, q.AsString(2), q.AsString(3), q.AsString(4));
            c.notNull = q.AsString(5).trimmed() == QLatin1String("N");
            const QString def = q.Value(6).isNull() ? QString() : q.AsString(6).trimmed();
            // A null default and the text NULL both show as no default.
            c.defaultValue = def == QLatin1String("NULL") ? QString() : def;
            c.comment = q.AsString(7);
            // An identity column shows IDENTITY until the identity query replaces it with the full
            // clause.
            if (q.AsString(8).trimmed() == QLatin1String("Y")) {
                c.defaultValue = QStringLiteral("IDENTITY");
                identity = true;
            }
            columns << c;
            q.Next();
        }
        q.Close();
    }
    if (identity) {
        TzoSQLQuery &q = db.OpenQueryParams(ViewSql::Identity, params);
        // Only the first row is read: its START and INCREMENT go to every column marked IDENTITY.
        // With no row those columns keep the plain word.
        if (!q.Eof())
            for (TzoViewColumn &c : columns)
                if (c.defaultValue == QLatin1String("IDENTITY"))
                    c.defaultValue = TableTypes::IdentityClause(q.AsString(1).trimmed(), q.AsString(0).trimmed());
        q.Close();
    }
    return true;
}
