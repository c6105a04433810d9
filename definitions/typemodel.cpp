/*
 * Loads a DB2 user-defined type and writes its DDL. Load fills metatype and body from one union
 * query: attribute lines for a structured type, or the source type for a distinct one.
 * CreateScript turns these back into CREATE TYPE or CREATE DISTINCT TYPE text. Compiling runs an
 * existing type's text after a DROP TYPE in one statement group, and a new type's text alone. The
 * rename helpers rewrite names in the editor's lines, and a static initializer registers the model
 * and generator as the script writer for types.
 */
#include "definitions/typemodel.h"
#include "db/dbcontext.h"
#include "db/objectkind.h"
#include "db/sharedfuncs.h"
#include "definitions/defregistry.h"

namespace TypeSql {
// The first branch yields one row per attribute of a structured type, carrying the owning type's
// METATYPE from the join. The second yields a distinct type's own row, with an empty attribute
// name and ORDINAL 1.
const QString Type = QStringLiteral(
    "SELECT C.ATTR_NAME, C.ATTR_TYPENAME, C.LENGTH, C.SCALE, C.METATYPE, C.CODEPAGE, TRIM(C.ATTR_TYPESCHEMA) FROM( "
    "SELECT A.ATTR_NAME ATTR_NAME, A.ATTR_TYPENAME, A.LENGTH LENGTH, A.SCALE SCALE, D.METATYPE METATYPE, A.ORDINAL, "
    "A.CODEPAGE CODEPAGE, A.ATTR_TYPESCHEMA ATTR_TYPESCHEMA FROM SYSCAT.ATTRIBUTES A LEFT OUTER JOIN SYSCAT.DATATYPES D "
    "ON TRIM(A.TYPESCHEMA) = TRIM(D.TYPESCHEMA) AND A.TYPENAME = D.TYPENAME WHERE TRIM(A.TYPESCHEMA) = :OWNER   AND "
    "A.TYPENAME = :NAME UNION SELECT '' ATTR_NAME, SOURCENAME ATTR_TYPENAME, LENGTH, SCALE, METATYPE, 1 ORDINAL, "
    "CODEPAGE, '' ATTR_TYPESCHEMA FROM SYSCAT.DATATYPES WHERE TRIM(TYPESCHEMA) = :OWNER    AND TYPENAME = :NAME    "
    "AND METATYPE = 'T' ) C ORDER BY ORDINAL ");
// By schema and name and by column name: SELECT * counts differ by release,
// and another schema's type of the same name must not answer.
const QString MetaType = QStringLiteral(
    "SELECT METATYPE FROM SYSCAT.DATATYPES WHERE TRIM(TYPESCHEMA) = :OWNER AND TYPENAME = :NAME");
} // namespace TypeSql

// Character types with codepage "0" get FOR BIT DATA. For example, VARCHAR with codepage "0" is
// true and with any other codepage false; the type name is compared trimmed and uppercased.
static bool BitData(const QString &type, const QString &codepage)
{
    static const QStringList chars = {"CHAR", "CHARACTER", "VARCHAR", "VARCHAR2", "NCHAR", "NVARCHAR", "LONG VARCHAR"};
    return chars.contains(type.trimmed().toUpper()) && codepage.trimmed() == QLatin1String("0");
}

bool TzoTypeModel::Load(TzoDBContext &db)
{
    const QString owner = id.schema.trimmed();
    body.clear();
    metatype.clear();
    bool any = false;
    TzoSQLQuery &q = db.OpenQueryParams(TypeSql::Type, QStringList{owner, id.name});
    // Every row sets any, even a row of neither kind, so a type found with only such rows returns
    // true with an empty body.
    for (; !q.Eof(); q.Next()) {
        any = true;
        const QString meta = q.AsString(4).trimmed();
        const QString typeName = q.AsString(1).trimmed();
        QString text;
        if (meta == QLatin1String("R")) {
            const QString typeSchema = q.AsString(6).trimmed();
            text = q.AsString(0) + QLatin1Char(' ')
                   + (typeSchema == QLatin1String("SYSIBM") || typeSchema.isEmpty()
                          ? typeName
                          : QuoteName(typeSchema) + QLatin1Char('.') + QuoteName(typeName));
        } else if (meta == QLatin1String("T")) {
            text = typeName;
        } else {
            continue;
        }
        metatype = meta;
        // A size, when TypeSizeText gives one, goes in parentheses after the type, giving lines
        // such as "B DECIMAL(10, 2)".
        const QString size = TypeSizeText(typeName, q.AsString(2), q.AsString(3));
        if (!size.isEmpty())
            text += QLatin1Char('(') + size + QLatin1Char(')');
        if (BitData(typeName, q.AsString(5)))
            text += QStringLiteral(" FOR BIT DATA");
        body << text;
    }
    q.Close();
    if (!any)
        return false;
    // With no usable row, metatype comes from the catalog alone and is empty when that query finds
    // nothing, so CreateScript then writes no script.
    if (body.isEmpty()) {
        TzoSQLQuery &k = db.OpenQueryParams(TypeSql::MetaType, QStringList{owner, id.name});
        metatype = k.Eof() ? QString() : k.AsString(0).trimmed();
        k.Close();
    }
    isNew = false;
    return true;
}

QStringList TzoTypeGenerator::CreateScript(const TzoTypeModel &m, const TzoScriptContext &c) const
{
    QStringList lines;
    // A new type yields nothing, and so does any metatype other than R or T.
    if (m.isNew)
        return lines;
    const QString name = c.Prefix(m.id.schema) + c.Quote(m.id.name);
    if (m.metatype == QLatin1String("R")) {
        lines << QStringLiteral("CREATE TYPE ") + name << QStringLiteral("AS (");
        for (int i = 0; i < m.body.size(); ++i)
            lines << m.body[i] + (i + 1 < m.body.size() ? QStringLiteral(",") : QString());
        lines << QStringLiteral(") MODE DB2SQL") << c.separator;
    } else if (m.metatype == QLatin1String("T")) {
        lines << QStringLiteral("CREATE DISTINCT TYPE ") + name << QStringLiteral("AS ") + m.body.join(QStringLiteral(", "))
              << QStringLiteral("WITH COMPARISONS") << c.separator;
    }
    return lines;
}

TzoStatementList TzoTypeGenerator::ChangeScript(const TzoTypeModel &, const TzoTypeModel &edited,
                                                const TzoScriptContext &c) const
{
    // The original model is not consulted: the edited model's CREATE text is compiled as a whole.
    return CompileScript(edited.id, edited.isNew, CreateScript(edited, c), c);
}

QString TzoTypeGenerator::DropStatement(const TzoObjectId &id, const TzoScriptContext &c) const
{
    return QStringLiteral("DROP TYPE ") + c.Quote(id.schema.trimmed()) + QLatin1Char('.') + c.Quote(id.name);
}

TzoStatementList TzoTypeGenerator::CompileScript(const TzoObjectId &id, bool isNew, const QStringList &sourceLines,
                                                 const TzoScriptContext &c) const
{
    TzoStatementList list(c.separator);
    QStringList source = sourceLines;
    // A script ending in blank lines still ends with exactly one separator line. An empty source
    // gets none.
    while (!source.isEmpty() && source.last().trimmed().isEmpty())
        source.removeLast();
    if (!source.isEmpty() && source.last() != c.separator)
        source << c.separator;
    if (isNew) {
        list.AddScript(source);
        return list;
    }
    // For an existing type, the drop and the new text share one group; an empty source leaves the
    // drop alone in it.
    list.BeginGroup();
    list.AddStatement(DropStatement(id, c));
    list.AddScript(source);
    list.EndGroup();
    return list;
}

QStringList TzoTypeGenerator::Template(const QString &schema, const QString &name, const TzoScriptContext &c)
{
    const QString full = c.Prefix(schema) + c.Quote(name);
    return {QStringLiteral("-- 特殊型の場合"),
            QStringLiteral("CREATE DISTINCT TYPE ") + full,
            QStringLiteral("AS データ型"),
            QStringLiteral("WITH COMPARISONS"),
            QStringLiteral("-- 構造化の場合"),
            QStringLiteral("CREATE TYPE ") + full,
            QStringLiteral("AS (属性名 データ型,"),
            QStringLiteral("    属性名 データ型, ･･･"),
            QStringLiteral(") MODE DB2SQL")};
}

static QStringList ReplaceFirstInEachLine(const QStringList &lines, const QString &from, const QString &to)
{
    QStringList out = lines;
    // An empty search text would match at every line start, so the lines are returned unchanged.
    if (from.isEmpty())
        return out;
    for (QString &line : out) {
        // Only the first match per line is replaced, ignoring case. With from "a." and to "B.",
        // the line "x A.y a.z" becomes "x B.y a.z".
        const qsizetype at = line.indexOf(from, 0, Qt::CaseInsensitive);
        if (at >= 0)
            line.replace(at, from.size(), to);
    }
    return out;
}

QStringList TzoTypeGenerator::RenameSchema(const QStringList &lines, const QString &oldSchema, const QString &newSchema,
                                           const TzoScriptContext &c)
{
    if (oldSchema.trimmed().isEmpty())
        return lines;
    // The trailing dot limits matches to schema-qualified text; a blank old schema changes
    // nothing.
    return ReplaceFirstInEachLine(lines, c.Quote(oldSchema.trimmed()) + QLatin1Char('.'),
                                  c.Quote(newSchema.trimmed()) + QLatin1Char('.'));
}

QStringList TzoTypeGenerator::RenameName(const QStringList &lines, const QString &oldName, const QString &newName,
                                         const TzoScriptContext &c)
{
    if (oldName.isEmpty())
        return lines;
    // The leading dot limits matches to the qualified name, so an unqualified occurrence is left
    // alone.
    return ReplaceFirstInEachLine(lines, QLatin1Char('.') + c.Quote(oldName), QLatin1Char('.') + c.Quote(newName));
}

// Runs once during static initialization; the bool exists only to trigger the registration.
static const bool typeRegistered = [] {
    RegisterScriptWriter(ObjectKind::Type, ModelScriptWriter<TzoTypeModel, TzoTypeGenerator>());
    return true;
}();
