#pragma once
#include "definitions/defmodel.h"
#include "definitions/storagemodel.h"

#include <QDateTime>

// One materialized query table as the MQT window shows it, free of widgets.
class TzoMqtModel : public TzoDefModel
{
public:
    TzoMqtModel() { id.kind = 61; }
    bool refreshDeferred = false;  // "手動": REFRESH DEFERRED, else IMMEDIATE
    bool optimization = true;      // ENABLE QUERY OPTIMIZATION
    bool maintainedByUser = false; // MAINTAINED BY USER: the rows are the user's
    QString query;                 // the full-select
    QStringList columns;           // catalog order
    TzoStorageModel storage;

    bool Load(TzoDBContext &db) override;
    std::unique_ptr<TzoDefModel> Clone() const override { return std::make_unique<TzoMqtModel>(*this); }
    void FitStorage(int serverVersion);
};

// The full-select of a stored CREATE TABLE ... AS (...) text and where the
// text goes on after its closing parenthesis (-1 when there is no query).
struct TzoMqtQueryText {
    QString query;
    qsizetype end = -1;
};
TzoMqtQueryText ExtractMqtQuery(const QString &text);

// What the MQT compile runs: the statements and what the window must say.
struct TzoMqtPlan {
    TzoStatementList list;
    bool recreate = false;
    QStringList dependentViews;   // views and MQTs that the DROP makes inoperative
    QString backupName;           // the user's rows kept here first (user-maintained)
    QStringList missingDependents;
    QStringList notes;
};

class TzoMqtGenerator : public TzoDDLGenerator<TzoMqtModel>
{
public:
    QStringList CreateScript(const TzoMqtModel &model, const TzoScriptContext &context) const override;
    QStringList CreateScript(const TzoMqtModel &model, const TzoScriptContext &context, const TzoStorageGate &gate) const;
    // The CREATE TABLE statement alone, without its population.
    QStringList CreateStatement(const TzoMqtModel &model, const TzoScriptContext &context, const TzoStorageGate &gate) const;
    // How the new table gets its rows: REFRESH TABLE for a system-maintained
    // MQT (never an empty table that counts as current), SET INTEGRITY ...
    // IMMEDIATE UNCHECKED for a user-maintained one (the user fills it).
    QStringList Population(const TzoMqtModel &model, const TzoScriptContext &context) const;
    // CREATE for a new MQT; otherwise ALTER TABLE with the storage frame's
    // alterable clauses, or nothing. Re-creation needs the catalog: BuildMqtPlan.
    TzoStatementList ChangeScript(const TzoMqtModel &loaded, const TzoMqtModel &edited,
                                  const TzoScriptContext &context) const override;
    TzoStatementList AlterScript(const TzoMqtModel &loaded, const TzoMqtModel &edited, const TzoScriptContext &context,
                                 const TzoStorageGate &gate) const;
    QString DropStatement(const TzoObjectId &id, const TzoScriptContext &context) const override;
    static bool NeedsRecreate(const TzoMqtModel &loaded, const TzoMqtModel &edited, const TzoScriptContext &context,
                              bool sourceTab);
    // "REFRESH TABLE ... ALLOW QUERY OPTIMIZATION ..." of the "更新(&F)" button.
    static QString RefreshStatement(const TzoObjectId &id);
};

struct TzoMqtCompileInput {
    TzoMqtModel loaded, edited;
    bool sourceTab = false;
    QStringList sourceLines; // the "ソース" tab's text
    TzoStorageGate gate;
    QDateTime now = QDateTime::currentDateTime();
};
// The statements of an MQT compile on the definition, storage or source tab.
// A re-creation is one unit of work: DROP, CREATE, the population, the
// indexes and the privileges; a user-maintained MQT's rows are copied to a
// backup table first and restored inside the unit.
TzoMqtPlan BuildMqtPlan(TzoDBContext &db, const TzoMqtCompileInput &input, const TzoScriptContext &context);

namespace MqtSql {
extern const QString Definition, Columns, Indexes;
} // namespace MqtSql
