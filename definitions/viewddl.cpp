/*
 * Turns view models into DDL text and edits a new view's source. CreateScript lays out the stored
 * text, then one COMMENT for the view and one for each commented column, each followed by the
 * separator. ChangeScript emits COMMENTs only for what differs between the loaded and edited
 * models, matching columns by tag. SourceStatements wraps the editor text for the source tab's
 * compile, and the free functions write the CREATE VIEW template and rename schema or name in it.
 */
#include "definitions/viewddl.h"
#include "app/core/options.h"
#include "db/objectkind.h"
#include "sql/sqlformatter.h"

QStringList TzoViewGenerator::TextLines(const QString &text, bool format)
{
    QString t = text;
    // CR LF becomes LF before splitting, so no line keeps a trailing CR.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (format)
        t = FormatSql(t, FormatOption, QStringLiteral("\n"));
    QStringList lines = t.split(QLatin1Char('\n'));
    // Trailing blank lines are dropped so the separator follows the last line of text.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    return lines;
}

QString TzoViewGenerator::TableComment(const QString &schema, const QString &name, const QString &comment,
                                       const TzoScriptContext &c)
{
    // The comment text goes through QuoteStr; the name through the context's schema prefix and
    // quoting.
    return QStringLiteral("COMMENT ON TABLE ") + c.Prefix(schema) + c.Quote(name) + QStringLiteral(" IS ") + QuoteStr(comment);
}

QString TzoViewGenerator::ColumnComment(const QString &schema, const QString &name, const QString &column,
                                        const QString &comment, const TzoScriptContext &c)
{
    return QStringLiteral("COMMENT ON COLUMN ") + c.Prefix(schema) + c.Quote(name) + QLatin1Char('.') + c.Quote(column)
           + QStringLiteral(" IS ") + QuoteStr(comment);
}

QStringList TzoViewGenerator::CreateScript(const TzoViewModel &m, const TzoScriptContext &c) const
{
    return CreateScript(m, c, TzoViewDDLOptions{});
}

QStringList TzoViewGenerator::CreateScript(const TzoViewModel &m, const TzoScriptContext &c,
                                           const TzoViewDDLOptions &o) const
{
    // An empty target keeps the model's own schema or name, so the options rename only what they
    // set.
    const QString schema = o.targetSchema.isEmpty() ? m.id.schema : o.targetSchema;
    const QString name = o.targetName.isEmpty() ? m.id.name : o.targetName;
    // Script output writes the stored text as it is when ViewCol is off.
    QStringList lines = TextLines(m.text, !c.scriptMode || c.viewColumns);
    // Outside script mode the text is always formatted; in script mode only when viewColumns is
    // set.
    lines << c.separator;
    if (!m.comment.isEmpty())
        lines << TableComment(schema, name, m.comment, c) << c.separator;
    for (const TzoViewColumn &col : m.columns)
        if (!col.name.isEmpty() && !col.comment.isEmpty())
            lines << ColumnComment(schema, name, col.name, col.comment, c) << c.separator;
    return lines;
}

TzoStatementList TzoViewGenerator::ChangeScript(const TzoViewModel &loaded, const TzoViewModel &edited,
                                                const TzoScriptContext &c) const
{
    TzoStatementList list(c.separator);
    const QString schema = edited.id.schema, name = edited.id.name;
    if (edited.comment != loaded.comment)
        list.AddStatement(TableComment(schema, name, edited.comment, c));
    for (const TzoViewColumn &col : edited.columns) {
        // A column with no loaded counterpart of the same tag gets no statement. A comment changed
        // to empty is still scripted.
        const TzoViewColumn *was = loaded.ColumnByTag(col.tag);
        if (!col.name.isEmpty() && was && was->comment != col.comment)
            list.AddStatement(ColumnComment(schema, name, col.name, col.comment, c));
    }
    return list;
}

QString TzoViewGenerator::DropStatement(const TzoObjectId &id, const TzoScriptContext &c) const
{
    // The schema is trimmed and the name used as it is, and no context prefix is added, unlike the
    // COMMENT statements.
    return QStringLiteral("DROP VIEW ") + c.Quote(id.schema.trimmed()) + QLatin1Char('.') + c.Quote(id.name);
}

TzoStatementList TzoViewGenerator::SourceStatements(const TzoObjectId &id, bool existing, const QStringList &editorLines,
                                                    const TzoScriptContext &c) const
{
    TzoStatementList list(editorLines, c.separator);
    // A text with no statement returns an empty list rather than one holding only the DROP.
    if (list.StatementCount() == 0)
        return TzoStatementList(c.separator); // nothing to run, and never a DROP alone
    if (!existing)
        return list;
    // The DROP only ever comes with the CREATE that replaces it.
    TzoStatementList replace(c.separator);
    replace.BeginGroup();
    replace.AddStatement(DropStatement(id, c));
    replace.AddScript(editorLines);
    // The separator is added when the editor's last line is not one, so the group's final
    // statement is closed.
    if (!editorLines.isEmpty() && editorLines.last() != c.separator)
        replace.AddScript({c.separator});
    replace.EndGroup();
    return replace;
}

QStringList ViewSourceTemplate(const QString &schema, const QString &name, const TzoScriptContext &c)
{
    return {QStringLiteral("CREATE VIEW ") + c.Prefix(schema) + c.Quote(name) + QStringLiteral(" AS"), QStringLiteral("SELECT")};
}

bool RenameInSource(QStringList &lines, const QString &from, const QString &to)
{
    if (from.isEmpty())
        return false;
    for (QString &line : lines) {
        // The search ignores case, and only the first matching line's first occurrence changes.
        // Example: from "S1." to "S2." turns "CREATE VIEW s1.V AS" into "CREATE VIEW S2.V AS".
        const qsizetype at = line.indexOf(from, 0, Qt::CaseInsensitive);
        if (at >= 0) {
            line.replace(at, from.size(), to);
            return true;
        }
    }
    return false;
}

bool UpdateViewSource(QStringList &lines, bool schemaField, const QString &saved, const QString &schema,
                      const QString &name, const TzoScriptContext &c)
{
    // A source that is blank across all lines is replaced whole by the template, but only once a
    // name is typed; a schema alone writes nothing.
    if (lines.join(QString()).trimmed().isEmpty()) {
        if (name.trimmed().isEmpty())
            return false;
        lines = ViewSourceTemplate(schema.trimmed(), name.trimmed(), c);
        return true;
    }
    const QString now = (schemaField ? schema : name).trimmed();
    // Nothing is renamed when the saved or current value is empty or the two are equal after
    // trimming.
    if (saved.trimmed().isEmpty() || now.isEmpty() || saved.trimmed() == now)
        return false;
    // Example: the schema box with saved "S1" and "S2" now looks for "S1."; the name edit with
    // saved "V1" and "V2" now looks for ".V1", so a name written without a schema is not matched.
    return schemaField ? RenameInSource(lines, saved.trimmed() + QLatin1Char('.'), now + QLatin1Char('.'))
                       : RenameInSource(lines, QLatin1Char('.') + saved.trimmed(), QLatin1Char('.') + now);
}
