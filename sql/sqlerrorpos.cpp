/*
 * Turns a failed statement's DB2 error into editor positions: a selection and a caret.
 * UndefinedNameOf takes the quoted name out of an undefined-name message. FindNameInLines looks
 * for that name as a whole word in the statement's lines, and ErrorSelection falls back to all of
 * the statement's lines when the name is not found. Separately, ErrorPositionOf reads the 1-based
 * line and column out of the message text, and ErrorCaret clamps them into the editor's 0-based
 * lines.
 */
#include "sql/sqlerrorpos.h"

#include "sql/sqltext.h"

QString UndefinedNameOf(const DbError &error)
{
    const QString code = error.Db2Code();
    // Either the DB2 code or the SQLSTATE alone is enough to count the error as an undefined name.
    const bool undefined = code == QLatin1String("SQL0204N") || code == QLatin1String("SQL0206N") ||
                           error.SqlState() == QLatin1String("42704") ||
                           error.SqlState() == QLatin1String("42703");
    if (!undefined)
        return QString();
    const QString text = error.Text();
    const qsizetype open = text.indexOf(u'"');
    // If there is no opening quote, or no closing one after it, close stays negative and "" is
    // returned. Example: text `"SCH.TAB" is an undefined name` gives open 0, close 8, and mid(1,
    // 7) = SCH.TAB.
    const qsizetype close = open < 0 ? -1 : text.indexOf(u'"', open + 1);
    if (close < 0)
        return QString();
    return text.mid(open + 1, close - open - 1).trimmed();
}

static bool FindWord(const QStringList &lines, int first, int last, const QString &word, TzoTextRange &range)
{
    if (word.isEmpty())
        return false;
    for (int line = qMax(first, 0); line <= last && line < lines.size(); ++line) {
        const QString upper = AsciiUpper(lines[line]);
        // Every occurrence is tried, because a hit inside a longer word (ID inside IDX) fails the
        // delimiter test and the search must go on from the next character.
        for (qsizetype at = upper.indexOf(word); at >= 0; at = upper.indexOf(word, at + 1)) {
            const qsizetype end = at + word.size();
            const bool startOk = at == 0 || IsSqlDelimiter(upper[at - 1]);
            const bool endOk = end == upper.size() || IsSqlDelimiter(upper[end]);
            if (startOk && endOk) {
                range = {line, int(at), line, int(end)};
                return true;
            }
        }
    }
    return false;
}

bool FindNameInLines(const QStringList &lines, int first, int last, const QString &name, TzoTextRange &range)
{
    const QString upper = AsciiUpper(name.trimmed());
    if (FindWord(lines, first, last, upper, range))
        return true;
    const qsizetype dot = upper.lastIndexOf(u'.');
    // Example: SCH.TAB not found whole is looked for again as TAB.
    return dot >= 0 && FindWord(lines, first, last, upper.mid(dot + 1), range);
}

TzoTextRange ErrorSelection(const QStringList &lines, int first, int last, const DbError &error)
{
    TzoTextRange range;
    const QString name = UndefinedNameOf(error);
    if (!name.isEmpty() && FindNameInLines(lines, first, last, name, range))
        return range;
    last = qMin(last, int(lines.size()) - 1);
    first = qBound(0, first, qMax(last, 0));
    range = {first, 0, qMax(last, first), last >= 0 && last < lines.size() ? int(lines[last].size()) : 0};
    return range;
}

static int NumberIn(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok && n > 0 ? n : 0;
}

TzoErrorPosition ErrorPositionOf(const QString &message)
{
    TzoErrorPosition p;
    const QString marker = QStringLiteral("LINE NUMBER=");
    const qsizetype at = message.indexOf(marker);
    if (at >= 0) {
        const qsizetype from = at + marker.size();
        const qsizetype end = message.indexOf(QStringLiteral(".  SQLSTATE"), from);
        if (end >= 0)
            p.line = NumberIn(message.mid(from, end - from));
    }
    // The column is whatever stands between the first comma anywhere in the message and the next
    // colon, independent of where LINE NUMBER= was found.
    const qsizetype comma = message.indexOf(u',');
    if (comma >= 0) {
        const qsizetype colon = message.indexOf(u':', comma + 1);
        if (colon >= 0)
            p.column = NumberIn(message.mid(comma + 1, colon - comma - 1));
    }
    return p;
}

TzoErrorPosition ErrorPositionOf(const DbError &error) { return ErrorPositionOf(error.Text()); }

TzoCaret ErrorCaret(const QStringList &lines, const TzoErrorPosition &position, int headerLines)
{
    TzoCaret c;
    if (lines.isEmpty())
        return c;
    const int last = int(lines.size()) - 1;
    const int line = qMax(0, position.line - 1 - qMax(0, headerLines));
    if (line > last) {
        c.line = last;
        return c;
    }
    c.line = line;
    // A missing column (0) becomes -1 and is clamped to the line start.
    c.index = qBound(0, position.column - 1, int(lines[line].size()));
    return c;
}
