/*
 * Plans and runs the statements that apply an edited table definition to DB2: a plain ALTER, grant
 * or source script, or a full re-creation. For a re-creation, BuildTablePlan first reads the
 * catalog and the live table, scripting indexes, triggers, other tables' foreign keys and
 * privileges. It then lays out a backup copy, followed by one group holding the drops, the CREATE,
 * the restore INSERT, the identity restarts and the dependents. RunTablePlan feeds that list to
 * RunStatementList, which drives the caller's TzoRunHooks so that each group commits or rolls back
 * as one unit. The backup is dropped only after a run without errors.
 */
#include "definitions/tablerecreate.h"
#include "db/dbcontext.h"
#include "db/dberror.h"
#include "db/objectkind.h"
#include "definitions/constmodel.h"
#include "definitions/defregistry.h"
#include "definitions/indexmodel.h"

#include <QRegularExpression>

// Shown when plan.askDataLoss is set, that is, for a re-creation that makes no backup copy.
const QString TableDataLossQuestion = QStringLiteral(
    "テーブルを再作成する為、既存のデータは全て失われます。\r\nまた、テーブルの作成に失敗しても、テーブルは削除されますので"
    "ご注意ください。\r\n処理を続行しますか？");
// Paired with plan.askSourceBackup: on the source tab the data are copied aside, but the restore
// runs only from the definition and storage tabs, so the re-created table stays empty.
const QString TableSourceBackupQuestion = QStringLiteral(
    "ソース修正時には、既存のデータは別テーブルに退避され、再作成後のテーブルは空になります。\r\n処理を続行しますか？");

// Puts each dependent view on its own line between the fixed lead-in and the closing question,
// using CRLF line ends like the other messages.
QString DependentViewsWarning(const QStringList &views)
{
    return QStringLiteral("テーブルを再作成すると、次のビューは使用できなくなります。\r\n") + views.join(QStringLiteral("\r\n"))
           + QStringLiteral("\r\n処理を続行しますか？");
}

// %1 receives the quoted, schema-qualified name that BackupText builds.
QString BackupKeptMessage(const QString &backup)
{
    return QStringLiteral("テーブルの再作成中にエラーが発生しました。\r\n元のデータは退避テーブル %1 に残っています。").arg(backup);
}

// Built from schema and backupName, so it names a real table only after BuildTablePlan has set
// backupName, which it does only when backup is true.
QString TzoTablePlan::BackupText(const TzoScriptContext &c) const
{
    return c.Quote(schema.trimmed()) + QLatin1Char('.') + c.Quote(backupName);
}

QString TzoTablePlan::DropBackupStatement(const TzoScriptContext &c) const
{
    return QStringLiteral("DROP TABLE ") + BackupText(c);
}

namespace {

// Both values are kept as the text the regular expression captured; RestartValue converts them to
// numbers.
struct Identity {
    QString start, increment;
};

// Example: "START WITH 100 INCREMENT BY 5" gives {"100", "5"}. START must come before INCREMENT in
// the clause; when either is missing the pattern fails and 1 and 1 are assumed.
Identity ParseIdentity(const QString &clause)
{
    static const QRegularExpression re(QStringLiteral("START\\s+WITH\\s+([-+]?\\d+).*INCREMENT\\s+BY\\s+([-+]?\\d+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(clause);
    if (!m.hasMatch())
        return {QStringLiteral("1"), QStringLiteral("1")};
    return {m.captured(1), m.captured(2)};
}

// The value the identity must go on from so that it never repeats a
// restored value: past the highest (or lowest, counting down) and never
// before the start the user asked for.
QString RestartValue(TzoDBContext &db, const QString &table, const QString &oldColumn, const Identity &ident,
                     const TzoScriptContext &c)
{
    // toLongLong gives 0 on text it cannot read, and a zero increment makes the function return
    // empty below.
    const qint64 inc = ident.increment.toLongLong();
    const qint64 start = ident.start.toLongLong();
    // Runs against the table as it stands at planning time, before any DROP, so the values read
    // are the ones the restore will copy back.
    TzoSQLQuery &q = db.OpenQuery(QStringLiteral("SELECT MAX(") + c.Quote(oldColumn) + QStringLiteral("), MIN(")
                                  + c.Quote(oldColumn) + QStringLiteral(") FROM ") + table);
    // On an empty table MAX is NULL, which the check below treats as nothing to restart from.
    const QVariant hi = q.Eof() ? QVariant() : q.Value(0);
    const QVariant lo = q.Eof() ? QVariant() : q.Value(1);
    q.Close();
    if (hi.isNull() || inc == 0)
        return {}; // nothing restored: the identity starts where it is declared
    bool ok = false;
    // The value may come back as decimal text, so only the part before the point is parsed; for
    // example "41.0" gives 41.
    const qint64 edge = (inc > 0 ? hi : lo).toString().trimmed().section(QLatin1Char('.'), 0, 0).toLongLong(&ok);
    if (!ok)
        return {};
    // Example: increment 1, start 1, MAX 41 gives next 42 and max(1, 42) = 42. Increment -1, start
    // 100, MIN 3 gives next 2 and min(100, 2) = 2.
    const qint64 next = edge + inc;
    return QString::number(inc > 0 ? std::max(start, next) : std::min(start, next));
}

// Granting CONTROL takes ACCESSCTRL or SECADM: without it, one GRANT CONTROL
// would make the whole re-creation group fail. The authority counts when
// held by the user, by PUBLIC, or by a role granted to either; operating
// system groups are not in the catalog and are not seen.
bool MayGrantControl(TzoDBContext &db, const TzoScriptContext &c)
{
    // The query trims the catalog grantee names, so the login name is trimmed too; it is bound
    // twice, once for the direct grant and once for role membership.
    const QString user = c.loginUser.trimmed();
    TzoSQLQuery &q = db.OpenQueryParams(
        QStringLiteral("SELECT ACCESSCTRLAUTH, SECURITYADMAUTH FROM SYSCAT.DBAUTH"
                       " WHERE (GRANTEETYPE = 'U' AND TRIM(GRANTEE) = :USER)"
                       " OR (GRANTEETYPE = 'G' AND TRIM(GRANTEE) = 'PUBLIC')"
                       " OR (GRANTEETYPE = 'R' AND GRANTEE IN (SELECT ROLENAME FROM SYSCAT.ROLEAUTH"
                       " WHERE (GRANTEETYPE = 'U' AND TRIM(GRANTEE) = :ROLEUSER)"
                       " OR (GRANTEETYPE = 'G' AND TRIM(GRANTEE) = 'PUBLIC')))"),
        QStringList{user, user});
    bool may = false;
    // Several rows can match (the user, PUBLIC, roles), so the result is an OR over all of them;
    // one Y in either column is enough.
    for (; !q.Eof(); q.Next())
        may = may || q.AsString(0).trimmed() == QLatin1String("Y") || q.AsString(1).trimmed() == QLatin1String("Y");
    q.Close();
    return may;
}

// The table's privileges granted again, each a statement followed by a
// separator line. Rows granted by SYSIBM (the creator's own) come with the
// new table; CONTROL is left out, with a note in the script, when the user
// may not grant it.
QStringList GrantStatements(TzoDBContext &db, const QString &schema, const QString &table, const TzoScriptContext &c,
                            QStringList &notes)
{
    // The order matches the catalog columns CONTROLAUTH through UPDATEAUTH, read at positions 3 to
    // 10, so values[i] belongs to names[i]; index 0 is CONTROL, which is handled separately.
    static const char *const names[] = {"CONTROL", "ALTER", "DELETE", "INDEX", "INSERT", "REFERENCES", "SELECT", "UPDATE"};
    struct Row {
        QString to;
        QStringList values; // one per name
    };
    QVector<Row> rows;
    bool anyControl = false;
    TzoSQLQuery &q = db.OpenQueryParams(
        QStringLiteral("SELECT TRIM(GRANTOR), TRIM(GRANTEE), GRANTEETYPE, CONTROLAUTH, ALTERAUTH, DELETEAUTH, INDEXAUTH,"
                       " INSERTAUTH, REFAUTH, SELECTAUTH, UPDATEAUTH FROM SYSCAT.TABAUTH"
                       " WHERE TRIM(TABSCHEMA) = :OWNER AND TABNAME = :NAME ORDER BY GRANTEE"),
        QStringList{schema.trimmed(), table});
    for (; !q.Eof(); q.Next()) {
        const QString grantor = q.AsString(0), grantee = q.AsString(1), type = q.AsString(2).trimmed();
        // The creator's own privileges come with the new table.
        if (grantor == QLatin1String("SYSIBM") || grantee == c.loginUser)
            continue;
        Row row;
        // PUBLIC as a group is granted with the bare keyword. Every other grantee is quoted and
        // prefixed with its kind, and any type other than G or R is taken as a user.
        if (grantee == QLatin1String("PUBLIC") && type == QLatin1String("G"))
            row.to = QStringLiteral("PUBLIC");
        else
            row.to = (type == QLatin1String("G")   ? QStringLiteral("GROUP ")
                      : type == QLatin1String("R") ? QStringLiteral("ROLE ")
                                                   : QStringLiteral("USER "))
                     + c.Quote(grantee);
        for (int i = 0; i < 8; ++i)
            row.values << q.AsString(3 + i).trimmed();
        // Y means the privilege is held, G means it is held with grant option; both count as
        // holding CONTROL.
        anyControl = anyControl || row.values[0] == QLatin1String("Y") || row.values[0] == QLatin1String("G");
        rows << row;
    }
    q.Close();
    // MayGrantControl's catalog read happens only when some row holds CONTROL.
    const bool mayControl = anyControl && MayGrantControl(db, c);

    const QString target = QStringLiteral(" ON TABLE ") + c.Quote(schema.trimmed()) + QLatin1Char('.') + c.Quote(table);
    QStringList out;
    for (const Row &row : rows) {
        QString note;
        for (int i = 0; i < 8; ++i) {
            const QString &v = row.values[i];
            // Any other value means the privilege is not held and produces no statement.
            if (v != QLatin1String("Y") && v != QLatin1String("G"))
                continue;
            // A skipped CONTROL is added to notes and kept as a comment line for the next GRANT of
            // the same row; note starts empty for each row.
            if (i == 0 && !mayControl) {
                notes << QStringLiteral("CONTROL for %1 is not granted again: it needs ACCESSCTRL or SECADM").arg(row.to);
                note = QStringLiteral("-- ") + notes.last();
                continue;
            }
            QStringList statement;
            if (!note.isEmpty())
                statement << note; // the script says why CONTROL is missing
            note.clear();
            // WITH GRANT OPTION is added only for privileges other than CONTROL (i > 0) that are
            // held as G.
            statement << QStringLiteral("GRANT ") + QLatin1String(names[i]) + target + QStringLiteral(" TO ") + row.to
                             + (v == QLatin1String("G") && i > 0 ? QStringLiteral(" WITH GRANT OPTION") : QString());
            // Each statement is followed by its own separator entry, so the statement list can
            // split them.
            out << statement.join(u'\n') << c.separator;
        }
    }
    return out;
}

// The session's function path, to set back after a trigger's own.
QString CurrentPath(TzoDBContext &db)
{
    // A failing query is swallowed so that reading the path never stops the trigger script; the
    // fallback below is returned instead.
    try {
        TzoSQLQuery &q = db.OpenQuery(QStringLiteral("VALUES(CURRENT PATH)"));
        const QString path = q.Eof() ? QString() : q.AsString(0).trimmed();
        q.Close();
        if (!path.isEmpty())
            return path;
    } catch (const DbError &) {
    }
    return QStringLiteral("SYSTEM PATH, USER");
}

// Triggers: the trigger kind's own script when it is registered; otherwise
// the statement the catalog keeps, run with the default schema and function
// path it was created with (QUALIFIER, FUNC_PATH), both set back after it.
QStringList TriggerScript(TzoDBContext &db, const TzoTableTriggerNode &t, const TzoScriptContext &c)
{
    // When a writer is registered for triggers, its output is returned as is and the catalog is
    // not read here.
    if (const TzoScriptWriter *writer = FindScriptWriter(ObjectKind::Trigger)) {
        TzoScriptRequest r;
        r.id = {ObjectKind::Trigger, t.schema, t.name};
        r.context = c;
        return (*writer)(db, r);
    }
    TzoSQLQuery &q = db.OpenQueryParams(
        QStringLiteral("SELECT TEXT, QUALIFIER, FUNC_PATH FROM SYSCAT.TRIGGERS WHERE TRIM(TRIGSCHEMA) = :OWNER"
                       " AND TRIGNAME = :NAME"),
        QStringList{t.schema.trimmed(), t.name});
    // All three values are read before Close. With no row the text is empty, and the empty result
    // below is what BuildTablePlan records as a missing dependent.
    const QString text = q.Eof() ? QString() : q.AsString(0);
    const QString qualifier = q.Eof() ? QString() : q.AsString(1).trimmed();
    const QString path = q.Eof() ? QString() : q.AsString(2).trimmed();
    q.Close();
    if (text.trimmed().isEmpty())
        return {};
    QStringList lines;
    // An empty QUALIFIER falls back to the trigger's own schema.
    lines << QStringLiteral("SET CURRENT SCHEMA = ") + c.Quote(qualifier.isEmpty() ? t.schema.trimmed() : qualifier)
          << c.separator;
    if (!path.isEmpty())
        lines << QStringLiteral("SET CURRENT PATH = ") + path << c.separator;
    lines << text.split(QLatin1Char('\n')) << c.separator;
    // The schema set back is the context's current schema, or the login user when none is set.
    const QString back = c.currentSchema.trimmed().isEmpty() ? c.loginUser : c.currentSchema.trimmed();
    lines << QStringLiteral("SET CURRENT SCHEMA = ") + c.Quote(back) << c.separator;
    if (!path.isEmpty())
        lines << QStringLiteral("SET CURRENT PATH = ") + CurrentPath(db) << c.separator;
    return lines;
}

} // namespace

// in is taken by value, so AutoQuoteDefaults rewrites only this copy of loaded and edited.
TzoTablePlan BuildTablePlan(TzoDBContext &db, TzoTableCompileInput in, const TzoScriptContext &c)
{
    TzoTablePlan plan;
    plan.list = TzoStatementList(c.separator);
    plan.schema = in.edited.id.schema.trimmed();
    plan.table = in.edited.id.name;
    if (in.defaultAutoQuote)
        AutoQuoteDefaults(in.loaded, in.edited);
    const TzoTableGenerator gen;
    const bool exists = !in.edited.isNew;
    const bool definitionTab = in.tab == TzoTableTab::Definition || in.tab == TzoTableTab::Storage;
    // The grant tab never re-creates; NeedsRecreate decides for every other tab.
    plan.recreate = in.tab != TzoTableTab::Grant && TzoTableGenerator::NeedsRecreate(in.loaded, in.edited, c, in.tab);
    const bool temporary = in.edited.storage.type == TzoStorageModel::Temporary;
    // A backup needs a table that exists, is valid and is not temporary; a new table has no data
    // to keep.
    plan.backup = in.backupData && exists && plan.recreate && !in.edited.invalid && !temporary;

    // Without re-creation, the statements are the grant tab's script, the source tab's text, or
    // generated ALTERs for the other tabs.
    if (!plan.recreate) {
        if (in.tab == TzoTableTab::Grant)
            plan.list.AddScript(in.grantScript);
        else if (in.tab == TzoTableTab::Source)
            plan.list.AddScript(in.sourceLines);
        else
            plan.list = gen.AlterStatements(in.loaded, in.edited, c, in.options);
        return plan;
    }
    // A new table has nothing to drop, back up or re-create around it.
    if (!exists) {
        if (in.tab == TzoTableTab::Source)
            plan.list.AddScript(in.sourceLines);
        else
            plan.list.AddScript(gen.CreateScript(in.edited, c, in.options));
        return plan;
    }

    // Statements that run are always fully qualified.
    TzoScriptContext run = c;
    run.scriptMode = false;
    const QString S = plan.schema, T = plan.table;
    const QString qualified = run.Quote(S) + QLatin1Char('.') + run.Quote(T);

    // What depends on the table, scripted before anything is dropped.
    QStringList dependents;
    // Every dependent is scripted now, while the table and its catalog entries still exist. An
    // index that fails to load, or throws, goes to missingDependents instead of stopping the plan.
    for (const TzoTableIndexNode &ix : in.loaded.indexes) {
        try {
            TzoIndexModel m;
            m.id = {ObjectKind::Index, ix.schema, ix.name};
            if (m.Load(db))
                dependents << TzoIndexGenerator().CreateScript(m, run, in.options.storage);
            else
                plan.missingDependents << ix.schema.trimmed() + QLatin1Char('.') + ix.name;
        } catch (const DbError &) {
            plan.missingDependents << ix.schema.trimmed() + QLatin1Char('.') + ix.name;
        }
    }
    for (const TzoTableTriggerNode &t : in.loaded.triggers) {
        try {
            // An empty script is reported as missing; appending it adds nothing.
            const QStringList s = TriggerScript(db, t, run);
            if (s.isEmpty())
                plan.missingDependents << t.schema.trimmed() + QLatin1Char('.') + t.name;
            dependents << s;
        } catch (const DbError &) {
            plan.missingDependents << t.schema.trimmed() + QLatin1Char('.') + t.name;
        }
    }
    // Foreign keys of other tables: a self-reference is part of the CREATE.
    QVector<TzoConstraintModel> referencing;
    for (const TzoForeignKeyRef &ref : ReferencingForeignKeys(db, S, T)) {
        // A foreign key from the table to itself is skipped because the CREATE script carries it.
        if (ref.schema.trimmed() == S && ref.table == T)
            continue;
        TzoConstraintModel fk;
        fk.id = {ObjectKind::Constraint, ref.schema, ref.name};
        fk.table = ref.table;
        try {
            if (fk.Load(db))
                referencing << fk;
            else
                plan.missingDependents << ref.schema + QLatin1Char('.') + ref.table + QLatin1Char('.') + ref.name;
        } catch (const DbError &) {
            plan.missingDependents << ref.schema + QLatin1Char('.') + ref.table + QLatin1Char('.') + ref.name;
        }
    }
    const TzoConstraintGenerator constGen;
    for (const TzoConstraintModel &fk : referencing)
        dependents << constGen.CreateScript(fk, run);
    // Privileges come last among the dependents; a CONTROL that is left out adds its reason to
    // plan.notes.
    dependents << GrantStatements(db, S, T, run, plan.notes);
    {
        // Views are collected only for the warning; they are not re-created.
        TzoSQLQuery &q = db.OpenQueryParams(TableSql::DependentViews, QStringList{S, T});
        while (!q.Eof()) {
            plan.dependentViews << q.AsString(0) + QLatin1Char('.') + q.AsString(1);
            q.Next();
        }
        q.Close();
    }

    // The restore pairs each kept column's new name with its old one.
    QStringList newNames, oldNames;
    QStringList restartLines;
    TzoTableDDLOptions createOptions = in.options;
    const bool restore = plan.backup && definitionTab;
    if (restore) {
        // Columns are matched to the old table by tag, not by name, so a renamed column still gets
        // its data back. A column with tag 0 or no loaded match is new and keeps its default.
        for (const TzoTableColumn &col : in.edited.columns) {
            const TzoTableColumn *was = col.tag > 0 ? in.loaded.ColumnByTag(col.tag) : nullptr;
            // DB2 computes generated columns itself: the restore leaves them out.
            if (!was || col.name.trimmed().isEmpty() || col.IsGeneratedAlways())
                continue;
            // newNames and oldNames grow together, so the nth new column receives the nth old
            // column in the restore INSERT.
            newNames << run.QuoteTyped(col.name.trimmed());
            // The old side is read from the backup made by CREATE LIKE; a known catalog name is
            // quoted exactly, otherwise the model name is quoted as typed.
            oldNames << (was->catalogName.isEmpty() ? run.QuoteTyped(was->name) : run.Quote(was->catalogName));
            if (col.HasIdentity()) {
                // Inserted through BY DEFAULT, then restarted past the old values.
                createOptions.identityByDefault << col.name.trimmed();
                const QString restart = RestartValue(db, qualified, was->catalogName.isEmpty() ? was->name.trimmed()
                                                                                               : was->catalogName,
                                                     ParseIdentity(col.defaultValue), run);
                const QString head = QStringLiteral("ALTER TABLE ") + qualified + QStringLiteral(" ALTER COLUMN ")
                                     + run.QuoteTyped(col.name.trimmed());
                if (!restart.isEmpty())
                    restartLines << head + QStringLiteral(" RESTART WITH ") + restart << run.separator;
                if (col.generated != QLatin1String("D"))
                    restartLines << head + QStringLiteral(" SET GENERATED ALWAYS") << run.separator;
            }
        }
    }

    // The copy runs before the group, outside its unit of work, so it stays when the group rolls
    // back. RunTablePlan counts on it being exactly these two statements.
    if (plan.backup) {
        plan.backupName = TzoTableGenerator::BackupName(T, in.now);
        const QString backup = plan.BackupText(run);
        plan.list.AddStatement(QStringLiteral("CREATE TABLE ") + backup + QStringLiteral(" LIKE ") + qualified);
        // SELECT * leaves implicitly hidden columns out: then every column is named.
        QStringList all;
        bool hidden = false;
        for (const TzoTableColumn &col : in.loaded.columns) {
            all << run.Quote(col.catalogName.isEmpty() ? col.name.trimmed() : col.catalogName);
            hidden = hidden || col.implicitlyHidden;
        }
        // When no column is hidden, SELECT * copies every column in order into the LIKE copy.
        if (hidden)
            plan.list.AddStatement(QStringLiteral("INSERT INTO ") + backup + QStringLiteral(" (") + all.join(QStringLiteral(", "))
                                   + QStringLiteral(") SELECT ") + all.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
                                   + qualified);
        else
            plan.list.AddStatement(QStringLiteral("INSERT INTO ") + backup + QStringLiteral(" SELECT * FROM ") + qualified);
    }
    // From the first DROP to the last dependent object: one unit of work, so
    // that a failure leaves the original table as it was.
    plan.list.BeginGroup();
    // Other tables' foreign keys are dropped before the table and re-created with the dependents
    // at the end of the same group.
    for (const TzoConstraintModel &fk : referencing)
        plan.list.AddStatement(constGen.DropStatement(fk, run));
    plan.list.AddStatement(gen.DropStatement(in.edited.id, run));
    // The source tab runs the user's text as the CREATE. The other tabs use the generated script
    // with createOptions, which holds the BY DEFAULT identity columns.
    if (in.tab == TzoTableTab::Source)
        plan.list.AddScript(in.sourceLines);
    else
        plan.list.AddScript(gen.CreateScript(in.edited, c, createOptions));
    // The restore needs a backup, a definition or storage tab, and at least one kept column.
    if (restore && !newNames.isEmpty()) {
        plan.list.AddStatement({QStringLiteral("INSERT INTO ") + qualified,
                                QStringLiteral("  (") + newNames.join(QStringLiteral(", ")) + QLatin1Char(')'),
                                QStringLiteral("  SELECT ") + oldNames.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
                                    + plan.BackupText(run)});
        plan.list.AddScript(restartLines);
    }
    // Dependents follow the restored data inside the same group, so a failing index or grant rolls
    // back the whole re-creation.
    plan.list.AddScript(dependents);
    plan.list.EndGroup();

    // Temporary tables skip the question.
    plan.askDataLoss = !plan.backup && !temporary;
    plan.askSourceBackup = plan.backup && in.tab == TzoTableTab::Source;
    return plan;
}

// Each hook captures db by reference, so the hooks must not outlive it.
TzoRunHooks ContextRunHooks(TzoDBContext &db)
{
    TzoRunHooks h;
    h.exec = [&db](const QString &sql) { db.ExecSQL(sql); };
    h.begin = [&db] {
        // An open transaction is joined rather than started again.
        if (!db.InTransaction())
            db.StartTransaction();
    };
    h.commit = [&db] { db.Commit(); };
    h.rollback = [&db] {
        // A failing rollback is ignored, so the statement's own error stays the one reported.
        try {
            db.Rollback();
        } catch (const DbError &) {
        }
    };
    return h;
}

TzoRunResult RunStatementList(const TzoStatementList &list, const TzoRunHooks &hooks)
{
    TzoRunResult result;
    const QStringList statements = list.Statements();
    int groupEnd = -1; // one past the running group's last statement
    for (int i = 0; i < statements.size(); ++i) {
        // Example: a group with first 2 and count 3 sets groupEnd to 5; it begins before statement
        // 2 and commits after statement 4 succeeds. begin is called only when the hook is set.
        for (const TzoStatementList::Group &g : list.Groups())
            if (g.first == i && hooks.begin) {
                hooks.begin();
                groupEnd = g.first + g.count;
            }
        try {
            hooks.exec(statements[i]);
            ++result.succeeded;
        } catch (const DbError &e) {
            ++result.failed;
            result.errors << e.Message();
            // Inside a group, the group is rolled back and skipped. With groupEnd 5 and a failure
            // at statement 3, i becomes 4 and the loop resumes at 5. A failure outside a group is
            // only counted.
            if (groupEnd > i) {
                if (hooks.rollback)
                    hooks.rollback();
                i = groupEnd - 1; // the rest of the group is not run
                groupEnd = -1;
            }
            // stopOnError defaults to true, so by default the first failure ends the run.
            if (hooks.stopOnError)
                return result;
            continue;
        }
        // Statements outside any group get no commit here.
        if (groupEnd == i + 1) {
            if (hooks.commit)
                hooks.commit();
            groupEnd = -1;
        }
    }
    return result;
}

TzoRunResult RunTablePlan(const TzoTablePlan &plan, TzoTableTab tab, const TzoRunHooks &hooks,
                          const TzoScriptContext &c, QString &message)
{
    // message stays empty on success, and also when the failure came before the backup existed.
    message.clear();
    TzoRunResult result = RunStatementList(plan.list, hooks);
    if (!result.ok()) {
        // The backup exists once its two statements ran.
        if (plan.backup && result.succeeded >= 2)
            message = BackupKeptMessage(plan.BackupText(c));
        return result;
    }
    // The source and grant tabs keep the backup; otherwise it is dropped after a run without
    // errors.
    if (plan.DropsBackup(tab)) {
        try {
            // A failing drop leaves result unchanged; only message reports it, naming the backup
            // table.
            hooks.exec(plan.DropBackupStatement(c));
        } catch (const DbError &e) {
            message = QStringLiteral("退避テーブル %1 を削除できませんでした。\r\n").arg(plan.BackupText(c)) + e.Message();
        }
    }
    return result;
}

QStringList TableGrantStatements(TzoDBContext &db, const QString &schema, const QString &table, const TzoScriptContext &c,
                                 QStringList &notes)
{
    // Gives callers outside this file the anonymous-namespace builder. It reads SYSCAT.TABAUTH,
    // and SYSCAT.DBAUTH when CONTROL is held.
    return GrantStatements(db, schema, table, c, notes);
}
