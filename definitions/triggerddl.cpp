/*
 * Builds a trigger's CREATE text from the model and turns it into a compile list. HeaderLines
 * writes the CREATE, timing and event, ON, REFERENCING and FOR EACH lines, which CreateScript puts
 * before the body and HeaderLineCount counts. CompileStatements chooses between the CREATE alone
 * and a DROP plus CREATE in one group, by the version check in ReplaceAllowed. ChangeScript feeds
 * it the edited model's script.
 */
#include "definitions/triggerddl.h"

namespace {
// m.Enabling() tells which clauses the trigger allows; a clause is written only when it is allowed
// and filled in.
QStringList HeaderLines(const TzoTriggerModel &m, const TzoScriptContext &c)
{
    using T = TzoTriggerTiming;
    using E = TzoTriggerEvent;
    const TzoTriggerEnabling on = m.Enabling();
    QStringList lines;
    // A new trigger always gets a plain CREATE, since there is nothing to replace.
    const bool replace = !m.isNew && TzoTriggerGenerator::ReplaceAllowed(c);
    lines << (replace ? QStringLiteral("CREATE OR REPLACE TRIGGER ") : QStringLiteral("CREATE TRIGGER "))
                 + c.Prefix(m.id.schema) + c.Quote(m.id.name);
    QString line;
    switch (m.timing) {
    case T::Before: line = m.noCascade ? QStringLiteral("NO CASCADE BEFORE ") : QStringLiteral("BEFORE "); break;
    case T::After: line = QStringLiteral("AFTER "); break;
    case T::InsteadOf: line = QStringLiteral("INSTEAD OF "); break;
    // With no timing or event the line stays empty but is still written, so the header's line
    // count does not change.
    case T::None: break;
    }
    switch (m.event) {
    case E::Insert: line += QStringLiteral("INSERT "); break;
    case E::Delete: line += QStringLiteral("DELETE "); break;
    case E::Update:
        line += QStringLiteral("UPDATE ");
        if (on.updateColumns && !m.updateColumns.trimmed().isEmpty())
            line += QStringLiteral("OF ") + m.updateColumns;
        break;
    case E::None: break;
    }
    lines << line;
    lines << QStringLiteral("ON ") + c.Prefix(m.tableSchema, m.id.schema) + c.Quote(m.table);
    QString parts;
    const auto add = [&parts](bool enabled, const QString &word, const QString &name) {
        if (enabled && !name.trimmed().isEmpty())
            parts += word + name.trimmed() + QLatin1Char('\n');
    };
    add(on.oldRow, QStringLiteral("OLD AS "), m.oldRow);
    add(on.newRow, QStringLiteral("NEW AS "), m.newRow);
    add(on.oldTable, QStringLiteral("OLD TABLE AS "), m.oldTable);
    add(on.newTable, QStringLiteral("NEW TABLE AS "), m.newTable);
    // parts ends with a newline, so the split leaves a trailing empty line: two clauses give three
    // lines.
    if (!parts.isEmpty())
        lines << (QStringLiteral("REFERENCING ") + parts).split(QLatin1Char('\n'));
    if (on.statement && m.granularity == TzoTriggerGranularity::Statement)
        lines << QStringLiteral("FOR EACH STATEMENT ");
    else if (m.granularity == TzoTriggerGranularity::Row)
        lines << QStringLiteral("FOR EACH ROW ");
    else
        lines << QString();
    return lines;
}
} // namespace

int TzoTriggerGenerator::HeaderLineCount(const TzoTriggerModel &m, const TzoScriptContext &c) const
{
    // The count must match CreateScript's header exactly, because the server's error line numbers
    // include those lines.
    return int(HeaderLines(m, c).size());
}

QStringList TzoTriggerGenerator::CreateScript(const TzoTriggerModel &m, const TzoScriptContext &c) const
{
    QStringList lines = HeaderLines(m, c);
    QString body = m.body;
    // CRLF from the editor becomes LF, so each body line becomes one list entry.
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList bodyLines = body.split(QLatin1Char('\n'));
    lines << bodyLines;
    // split always returns at least one entry, so last() exists even for an empty body.
    if (bodyLines.last().trimmed() != c.separator)
        lines << c.separator;
    if (!m.comment.trimmed().isEmpty())
        lines << QStringLiteral("COMMENT ON TRIGGER ") + c.Prefix(m.id.schema) + c.Quote(m.id.name) + QStringLiteral(" IS ")
                     + QuoteStr(m.comment)
              << c.separator;
    return lines;
}

TzoStatementList TzoTriggerGenerator::CompileStatements(const TzoObjectId &id, bool existing,
                                                        const QStringList &createLines, const TzoScriptContext &c) const
{
    TzoStatementList create(createLines, c.separator);
    if (create.StatementCount() == 0)
        return TzoStatementList(c.separator); // nothing to run, and never a DROP alone
    // Below 970000 an existing trigger is dropped and re-created in one group, so the runner rolls
    // back the DROP when the CREATE fails.
    if (!existing || ReplaceAllowed(c))
        return create;
    TzoStatementList list(c.separator);
    list.BeginGroup();
    list.AddStatement(QStringLiteral("DROP TRIGGER ") + c.Prefix(id.schema) + c.Quote(id.name));
    list.AddScript(createLines);
    list.EndGroup();
    return list;
}

TzoStatementList TzoTriggerGenerator::ChangeScript(const TzoTriggerModel &loaded, const TzoTriggerModel &edited,
                                                   const TzoScriptContext &c) const
{
    return CompileStatements(loaded.id, !loaded.isNew, CreateScript(edited, c), c);
}

QString TzoTriggerGenerator::DropStatement(const TzoObjectId &id, const TzoScriptContext &c) const
{
    // Unlike CreateScript, which goes through Prefix, this always writes the schema, quoted.
    return QStringLiteral("DROP TRIGGER ") + c.Quote(id.schema.trimmed()) + QLatin1Char('.') + c.Quote(id.name);
}
