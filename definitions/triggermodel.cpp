/*
 * Turns a DB2 trigger into the fields the trigger window edits. Load reads one SYSCAT.TRIGGERS
 * row, and SetCatalogLetters maps its timing, event and granularity letters to enums. SetText then
 * uses ParseTriggerText to split the stored CREATE TRIGGER text into header clauses and the
 * triggered action. SetText filters the parsed clauses by timing and event, so the letters must be
 * set first, as Load does. TriggerEnabling derives the control states from the three enums alone.
 */
#include "definitions/triggermodel.h"
#include "db/dbcontext.h"
#include "sql/sqlscan.h"

namespace TriggerSql {
// Binds the trimmed schema, then the name; Load reads columns 3 to 9 by position, so the select
// list order matters.
const QString Trigger = QStringLiteral(
    "SELECT TRIM(TRIGSCHEMA),TRIGNAME,OWNER,TRIM(TABSCHEMA),TABNAME,TRIGTIME,TRIGEVENT,GRANULARITY,TEXT,REMARKS"
    " FROM SYSCAT.TRIGGERS WHERE TRIM(TRIGSCHEMA) = :OWNER AND TRIGNAME = :NAME");
}

TzoTriggerEnabling TriggerEnabling(TzoTriggerTiming timing, TzoTriggerEvent event, TzoTriggerGranularity granularity)
{
    using T = TzoTriggerTiming;
    using E = TzoTriggerEvent;
    TzoTriggerEnabling e;
    const bool before = timing == T::Before, after = timing == T::After, instead = timing == T::InsteadOf;
    const bool insert = event == E::Insert, update = event == E::Update, del = event == E::Delete;
    e.statement = after;
    e.noCascade = before;
    // Transition variables exist for row triggers of any timing: DB2 takes
    // NEW AS in AFTER row triggers as well.
    const bool perStatement = e.statement && granularity == TzoTriggerGranularity::Statement;
    // Example: AFTER UPDATE FOR EACH STATEMENT enables updateColumns and both transition tables
    // but no row variables, while BEFORE INSERT enables only newRow and noCascade. perStatement
    // needs AFTER, so a BEFORE trigger keeps its row variables whatever the granularity.
    e.updateColumns = update && (before || after);
    e.newRow = (insert || update) && !perStatement;
    e.oldRow = (del || update) && !perStatement;
    e.newTable = (insert || update) && (after || instead);
    e.oldTable = (del || update) && (after || instead);
    return e;
}

namespace {
bool IsName(const SqlScanToken &t) { return t.kind == SqlScanToken::Word || t.kind == SqlScanToken::QuotedName; }
} // namespace

TzoTriggerText ParseTriggerText(const QString &text)
{
    TzoTriggerText out;
    // Only depth-0 keywords count, so words inside parentheses never end the header.
    const QVector<SqlScanToken> tokens = ScanSql(text);
    const int n = int(tokens.size());
    // The header ends at FOR EACH ROW / STATEMENT.
    int headerEnd = n;
    // Example: with FOR EACH ROW closing the second line, the whitespace skip crosses the newline
    // and bodyLine is 2, the action's 0-based line.
    for (int i = 0; i + 2 < n; ++i) {
        if (tokens[i].depth == 0 && tokens[i].isWord("FOR") && tokens[i + 1].isWord("EACH")
            && (tokens[i + 2].isWord("ROW") || tokens[i + 2].isWord("STATEMENT"))) {
            headerEnd = i;
            qsizetype from = tokens[i + 2].end;
            while (from < text.size() && text[from].isSpace())
                ++from;
            out.body = text.mid(from).trimmed();
            out.bodyLine = int(text.left(from).count(QLatin1Char('\n')));
            break;
        }
    }
    // Without FOR EACH, the whole trimmed text is the body. The header then ends at the first
    // depth-0 BEGIN or WHEN, or covers every token if neither occurs.
    if (headerEnd == n) {
        out.body = text.trimmed();
        qsizetype from = 0;
        while (from < text.size() && text[from].isSpace())
            ++from;
        out.bodyLine = int(text.left(from).count(QLatin1Char('\n')));
        // Without FOR EACH the header still ends where the action begins.
        for (int i = 0; i < n; ++i)
            if (tokens[i].depth == 0 && (tokens[i].isWord("BEGIN") || tokens[i].isWord("WHEN"))) {
                headerEnd = i;
                break;
            }
    }
    for (int i = 0; i < headerEnd; ++i) {
        const SqlScanToken &t = tokens[i];
        if (t.isWord("NO") && i + 1 < headerEnd && tokens[i + 1].isWord("CASCADE")) {
            out.noCascade = true;
        } else if (t.isWord("UPDATE") && i + 1 < headerEnd && tokens[i + 1].isWord("OF")) {
            // The list runs from after OF to the next depth-0 ON or the header end, simplified so
            // that "A,\n  B" becomes "A, B". The outer loop then resumes at ON, so listed names
            // are not read as clauses.
            int on = i + 2;
            while (on < headerEnd && !(tokens[on].depth == 0 && tokens[on].isWord("ON")))
                ++on;
            if (on > i + 2) {
                const int from = tokens[i + 1].end;
                const int to = on < n ? tokens[on].start : int(text.size());
                out.updateColumns = text.mid(from, to - from).simplified();
            }
            i = on - 1;
        } else if (t.isWord("REFERENCING")) {
            // Example: REFERENCING OLD AS O NEW ROW AS N NEW TABLE NT sets oldRow, newRow and
            // newTable. The clause ends at a word that starts no entry or at an entry lacking its
            // name, and the outer loop rereads that token.
            int j = i + 1;
            while (j < headerEnd) {
                QString *target = nullptr;
                if (tokens[j].isWord("OLD_TABLE") || tokens[j].isWord("NEW_TABLE")) {
                    target = tokens[j].isWord("OLD_TABLE") ? &out.oldTable : &out.newTable;
                    ++j;
                } else if (tokens[j].isWord("OLD") || tokens[j].isWord("NEW")) {
                    const bool old = tokens[j].isWord("OLD");
                    ++j;
                    if (j < headerEnd && tokens[j].isWord("TABLE")) {
                        target = old ? &out.oldTable : &out.newTable;
                        ++j;
                    } else {
                        if (j < headerEnd && tokens[j].isWord("ROW"))
                            ++j;
                        target = old ? &out.oldRow : &out.newRow;
                    }
                } else {
                    break;
                }
                if (j < headerEnd && tokens[j].isWord("AS"))
                    ++j;
                if (j >= headerEnd || !IsName(tokens[j]))
                    break;
                *target = tokens[j].text;
                ++j;
            }
            i = j - 1;
        }
    }
    return out;
}

void TzoTriggerModel::SetCatalogLetters(const QString &trigTime, const QString &trigEvent, const QString &gran)
{
    // Unknown or empty letters map to None, so granularity can become None although the model
    // defaults to Row.
    const QString t = trigTime.trimmed(), e = trigEvent.trimmed(), g = gran.trimmed();
    timing = t == QLatin1String("B")   ? TzoTriggerTiming::Before
             : t == QLatin1String("A") ? TzoTriggerTiming::After
             : t == QLatin1String("I") ? TzoTriggerTiming::InsteadOf
                                       : TzoTriggerTiming::None;
    event = e == QLatin1String("I")   ? TzoTriggerEvent::Insert
            : e == QLatin1String("U") ? TzoTriggerEvent::Update
            : e == QLatin1String("D") ? TzoTriggerEvent::Delete
                                      : TzoTriggerEvent::None;
    granularity = g == QLatin1String("S") ? TzoTriggerGranularity::Statement
                  : g == QLatin1String("R") ? TzoTriggerGranularity::Row
                                            : TzoTriggerGranularity::None;
}

void TzoTriggerModel::SetText(const QString &stored)
{
    text = stored;
    const TzoTriggerText parts = ParseTriggerText(stored);
    // UPDATE OF survives only for UPDATE triggers and NO CASCADE only for BEFORE ones, so timing
    // and event must be set beforehand.
    updateColumns = event == TzoTriggerEvent::Update ? parts.updateColumns : QString();
    oldRow = parts.oldRow;
    newRow = parts.newRow;
    oldTable = parts.oldTable;
    newTable = parts.newTable;
    noCascade = timing == TzoTriggerTiming::Before && parts.noCascade;
    body = parts.body;
}

bool TzoTriggerModel::Load(TzoDBContext &db)
{
    // Both paths close the query. The values are held in locals, so parsing happens after Close.
    // Without a row, the model is left as it was.
    TzoSQLQuery &q = db.OpenQueryParams(TriggerSql::Trigger, QStringList{id.schema.trimmed(), id.name});
    if (q.Eof()) {
        q.Close();
        return false;
    }
    tableSchema = q.AsString(3).trimmed();
    table = q.AsString(4);
    SetCatalogLetters(q.AsString(5), q.AsString(6), q.AsString(7));
    const QString stored = q.AsString(8);
    const QString remarks = q.AsString(9);
    q.Close();
    SetText(stored);
    // A whitespace-only remark becomes an empty comment; any other remark is kept untrimmed.
    comment = remarks.trimmed().isEmpty() ? QString() : remarks;
    isNew = false;
    return true;
}

// BEGIN ATOMIC and END, with an empty line between for the action.
QStringList NewTriggerBody() { return {QStringLiteral("BEGIN ATOMIC"), QString(), QStringLiteral("END")}; }
