// The object list's delete action: confirmation, the DROP statements and the
// passes over the selection (objects/objectdelete.h).
#include "app/core/options.h"
#include "controls/inputguard.h"
#include "controls/messagebox.h"
#include "controls/shell.h"
#include "db/objectkind.h"
#include "db/sqlwait.h"
#include "objects/objectdelete.h"
#include "objects/ui/listview.h"
#include "objects/ui/objectactions.h"
#include "objects/ui/objectlistwindow.h"

#include <QTreeWidget>

namespace {
// The first column of the query's only row; "" when it has none, or several
// (then the name alone cannot tell which object is meant).
QString OnlyValue(TzoDBContext &db, const QString &sql, const QMap<QString, QString> &params)
{
    // The query object belongs to the context. The first row's value is kept, then one Next shows
    // whether a second row exists. Example: rows T1 and T2 give "", a single row " T1 " gives
    // "T1", and no rows give "".
    TzoSQLQuery &q = db.OpenQueryParams(sql, params);
    QString value;
    if (!q.Eof())
        value = q.AsString(0).trimmed();
    q.Next();
    if (!q.Eof())
        value.clear();
    q.Close();
    return value;
}

// A constraint listed without its table (the list of all kinds).
QString ConstraintTable(TzoDBContext &db, const TzoDeleteItem &item)
{
    // UNION drops duplicate rows, so a constraint listed in both TABCONST and CHECKS for the same
    // table still yields one row. The same constraint name on two tables of the schema yields two
    // rows, and so "". The schema column is compared trimmed so that trailing blanks in it do not
    // stop a match.
    return OnlyValue(
        db,
        QStringLiteral("SELECT TABNAME FROM SYSCAT.TABCONST WHERE TRIM(TABSCHEMA) = :OWNER AND CONSTNAME = :NAME "
                       "UNION SELECT TABNAME FROM SYSCAT.CHECKS WHERE TRIM(TABSCHEMA) = :OWNER AND CONSTNAME = :NAME "
                       "UNION SELECT TABNAME FROM SYSCAT.REFERENCES WHERE TRIM(TABSCHEMA) = :OWNER AND CONSTNAME = "
                       ":NAME"),
        {{QStringLiteral("OWNER"), item.schema}, {QStringLiteral("NAME"), item.name}});
}

// A routine's specific name when its name is not overloaded.
QString RoutineSpecificName(TzoDBContext &db, const TzoDeleteItem &item)
{
    // ROUTINETYPE is P for a procedure and F for every other kind passed in. An overloaded name
    // returns one row per specific name, so the result is "" and the caller gets no specific name.
    return OnlyValue(db,
                     QStringLiteral("SELECT SPECIFICNAME FROM SYSCAT.ROUTINES WHERE TRIM(ROUTINESCHEMA) = :OWNER AND "
                                    "ROUTINENAME = :NAME AND ROUTINETYPE = :TYPE"),
                     {{QStringLiteral("OWNER"), item.schema},
                      {QStringLiteral("NAME"), item.name},
                      {QStringLiteral("TYPE"),
                       item.kind == ObjectKind::Procedure ? QStringLiteral("P") : QStringLiteral("F")}});
}
} // namespace

// Builds one TzoDeleteItem per selected row, in selection order, and hands them to TzoDeleteRun.
// The run's callbacks execute the SQL, look up missing tables and specific names, report progress
// and remove deleted rows from the list.
void TzoObjectActions::Delete()
{
    TzoListView *list = m_window->lstObject;
    QList<QTreeWidgetItem *> items = SelectedItems();
    if (items.isEmpty())
        return;
    const QString question = QStringLiteral("オブジェクトを削除しますか？");
    const int flags = MB::YesNo | MB::IconQuestion | MB::DefButton2;
    int answer;
    // Only a multi-item delete offers the ignore-errors check box, and its state is saved to
    // Option.DelErr. A single delete reuses the stored value unchanged, since the run reads
    // Option.DelErr either way.
    if (items.size() > 1) {
        QVector<CheckEntry> checks{{QStringLiteral("削除時のエラーを無視する"), Option.DelErr}};
        answer = ShowCheckMessageBox(question, flags, checks);
        Option.DelErr = checks[0].checked;
    } else {
        answer = ShowMessageBox(question, flags);
    }
    // DefButton2 makes No the default button, so pressing Enter cancels.
    if (answer != IDYES)
        return;

    // Only the constraint list carries the table name, in column 4. Elsewhere the table stays
    // empty, and resolveTable is there to look it up.
    const bool constraintList = m_window->ColumnKeyPrefix() == QLatin1String("CONSTRAINT");
    QVector<TzoDeleteItem> targets;
    for (QTreeWidgetItem *item : items) {
        // Columns are 0 name, 1 schema and 2 kind name.
        TzoDeleteItem target{KindOfName(item->text(2)), item->text(1), item->text(0),
                             constraintList ? item->text(4) : QString(), QString()};
        // The hidden drop detail is empty when the list query had no hidden field, which makes
        // sequenceAlias false and specificName empty.
        const QString detail = item->data(0, DropDetailRole).toString();
        if (target.kind == ObjectKind::Alias)
            target.sequenceAlias = detail == QLatin1String("SEQUENCE");
        else if (target.kind == ObjectKind::Function || target.kind == ObjectKind::Procedure)
            target.specificName = detail;
        targets.append(target);
    }

    TzoWaitCursor wait;
    // Signals stay blocked while rows are deleted, so the removals do not fire selection handlers.
    // The old state is put back on both the normal path and the exception path.
    const bool blocked = list->blockSignals(true);
    TzoDeleteOutcome out;
    try {
        TzoDeleteRun run;
        run.ignoreErrors = Option.DelErr;
        run.exec = [this](const QString &sql) { m_window->Db().ExecSQL(sql); };
        run.resolveTable = [this](const TzoDeleteItem &item) { return ConstraintTable(m_window->Db(), item); };
        run.resolveSpecific = [this](const TzoDeleteItem &item) { return RoutineSpecificName(m_window->Db(), item); };
        // index is a position in targets, which has the same order as items, so it picks the
        // matching row. Returning false on Escape asks the run to stop.
        run.progress = [&](int index, int running, int count) {
            if (EscapePressed())
                return false;
            list->scrollToItem(items[index]);
            m_window->ShowProgress(running, count);
            return true;
        };
        // Deleting a QTreeWidgetItem removes it from its tree. The slot is set to nullptr so that
        // the vector holds no pointer to a freed item.
        run.removed = [&](int index) {
            delete items[index];
            items[index] = nullptr;
        };
        out = run.Run(targets);
    } catch (...) {
        list->blockSignals(blocked);
        m_window->ShowObjectCount();
        throw;
    }
    list->blockSignals(blocked);
    m_window->ShowObjectCount();
    // A stop error takes precedence over the summary. The summary gets a warning icon when any
    // object failed, and nothing is shown when the summary is empty.
    if (!out.stopError.isEmpty())
        ShowMessageBox(out.stopError, MB::OK | MB::IconError);
    else if (const QString message = out.Message(); !message.isEmpty())
        ShowMessageBox(message, MB::OK | (out.failures.isEmpty() ? MB::IconInformation : MB::IconWarning));
}
