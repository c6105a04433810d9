#pragma once
#include "definitions/defmodel.h"
#include "definitions/storagemodel.h"

// One index as the index window shows it, free of widgets.
class TzoIndexModel : public TzoDefModel
{
public:
    TzoIndexModel() { id.kind = 46; }
    QString tableSchema, table;
    bool unique = false, reverseScans = false, collectStatistics = false, cluster = false, include = false;
    QStringList keyColumns;        // in key order, as stored
    QStringList descendingColumns; // key columns kept in descending order
    QStringList randomColumns;     // key columns in random order (COLORDER 'R')
    bool excludeNullKeys = false;  // EXCLUDE NULL KEYS (NULLKEYS 'N', 10.5+)
    QStringList includeColumns;
    QStringList tableColumns;      // the table's columns, catalog order
    TzoStorageModel storage;

    bool Load(TzoDBContext &db) override;
    std::unique_ptr<TzoDefModel> Clone() const override { return std::make_unique<TzoIndexModel>(*this); }
    // Reads the table's column list (a new index, or a changed table).
    void LoadTableColumns(TzoDBContext &db);
    // Fits the storage model to an index of this table (partitioned or not).
    void FitStorage(TzoDBContext &db);
};

// A validation failure of the index window: message and field.
struct TzoIndexIssue {
    QString message, field; // field: "table", "keys", "include"
    bool ok() const { return message.isEmpty(); }
};

class TzoIndexGenerator : public TzoDDLGenerator<TzoIndexModel>
{
public:
    QStringList CreateScript(const TzoIndexModel &model, const TzoScriptContext &context) const override;
    QStringList CreateScript(const TzoIndexModel &model, const TzoScriptContext &context, const TzoStorageGate &gate) const;
    // DROP and CREATE (one unit of work) when the index must be re-created,
    // else ALTER INDEX for the compression and the further statements.
    TzoStatementList ChangeScript(const TzoIndexModel &loaded, const TzoIndexModel &edited,
                                  const TzoScriptContext &context) const override;
    TzoStatementList ChangeScript(const TzoIndexModel &loaded, const TzoIndexModel &edited, const TzoScriptContext &context,
                                  const TzoStorageGate &gate, bool sourceTab) const;
    QString DropStatement(const TzoObjectId &id, const TzoScriptContext &context) const override;

    // Everything but the compression re-creates an index.
    static bool NeedsRecreate(const TzoIndexModel &loaded, const TzoIndexModel &edited, const TzoScriptContext &context,
                              bool sourceTab);
    static TzoIndexIssue Validate(const TzoIndexModel &m);
};

namespace IndexSql {
QString Index(int serverVersion);
extern const QString TableColumns, KeyColumns, IncludeColumns, TableType;
} // namespace IndexSql
