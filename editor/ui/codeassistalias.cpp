#include "editor/ui/codeassist.h"
#include "sql/sqlanalyzer.h"
#include "sql/sqltext.h"
#include <QRegularExpression>

// The first table reference of the editor's statement whose alias is the
// given one. The analysis is lenient and its errors are ignored: what was
// read before an error still counts.
QString AliasTableInText(const QStringList &lines, const QString &alias)
{
    if (alias.isEmpty())
        return QString();
    QStringList cleaned = lines;
    CleanSqlLines(cleaned, false);
    SqlAnalysis analysis;
    AnalyzeSql(cleaned.join(QStringLiteral("\r\n")), QString(), analysis);
    // "dept AS d" is recorded as name "dept AS" and alias "d".
    static const QRegularExpression trailingAs(QStringLiteral("\\s+AS$"), QRegularExpression::CaseInsensitiveOption);
    for (int i = 0; i < analysis.Tables.Count(); ++i)
        if (analysis.Tables.GetAlias(i).compare(alias, Qt::CaseInsensitive) == 0)
            return analysis.Tables.GetName(i).remove(trailingAs);
    return QString();
}
