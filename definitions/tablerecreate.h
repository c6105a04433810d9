#pragma once
#include "definitions/tableddl.h"

#include <functional>

// What the table window's compile hands to the planner.
struct TzoTableCompileInput {
    TzoTableModel loaded;
    TzoTableModel edited;
    TzoTableTab tab = TzoTableTab::Definition;
    QStringList sourceLines;   // the "ソース" tab's editor text
    QStringList grantScript;   // the "特権" tab's statements
    bool backupData = true;    // option BackupData
    bool defaultAutoQuote = false;
    TzoTableDDLOptions options;
    QDateTime now = QDateTime::currentDateTime();
};

// The statements of a table compile and what the window must ask or say.
struct TzoTablePlan {
    TzoStatementList list;
    bool recreate = false;
    bool backup = false;           // the data are copied to a backup table first
    QString schema, table, backupName;
    bool askDataLoss = false;      // re-creation without backup: the data-loss question
    bool askSourceBackup = false;  // source tab with backup: the empty-table question
    QStringList dependentViews;    // views and MQTs that the DROP makes inoperative
    QStringList missingDependents; // dependent objects that could not be scripted
    QStringList notes;             // what the re-creation leaves out, and why (also in the script)

    bool IsEmpty() const { return list.IsBlank(); }
    // The backup's qualified name, as the messages show it.
    QString BackupText(const TzoScriptContext &c) const;
    QString DropBackupStatement(const TzoScriptContext &c) const;
    // Whether the backup is dropped after a run without errors.
    bool DropsBackup(TzoTableTab tab) const { return backup && tab != TzoTableTab::Source && tab != TzoTableTab::Grant; }
};

// Builds the compile's statement list. For a re-creation: the backup copy,
// then one unit of work with the foreign keys of other tables dropped, DROP,
// CREATE, the restore INSERT, the identity restarts and every dependent
// object (indexes, triggers, foreign keys of other tables, privileges)
// re-created fully qualified. Reads the catalog and the table (highest
// identity values) through db.
TzoTablePlan BuildTablePlan(TzoDBContext &db, TzoTableCompileInput input, const TzoScriptContext &context);

// The data-loss question and the backup question of the compile.
extern const QString TableDataLossQuestion, TableSourceBackupQuestion;
QString DependentViewsWarning(const QStringList &views);
// The privileges others hold on a table (or MQT) granted again, each a
// statement followed by a separator line; notes says what was left out.
QStringList TableGrantStatements(TzoDBContext &db, const QString &schema, const QString &table, const TzoScriptContext &c,
                                 QStringList &notes);

// Runs a statement list statement by statement: groups in their own unit of
// work, rolled back when one of their statements fails.
struct TzoRunHooks {
    std::function<void(const QString &)> exec;
    std::function<void()> begin, commit, rollback;
    bool stopOnError = true;
};
TzoRunHooks ContextRunHooks(TzoDBContext &db);

struct TzoRunResult {
    int succeeded = 0, failed = 0;
    QStringList errors;
    bool ok() const { return failed == 0; }
};
TzoRunResult RunStatementList(const TzoStatementList &list, const TzoRunHooks &hooks);

// Runs a table plan: after a run without errors the backup is dropped; after
// a failure it stays and message names it. message is empty on success.
TzoRunResult RunTablePlan(const TzoTablePlan &plan, TzoTableTab tab, const TzoRunHooks &hooks,
                          const TzoScriptContext &context, QString &message);
// The message after a run that failed while the backup holds the data.
QString BackupKeptMessage(const QString &backup);
