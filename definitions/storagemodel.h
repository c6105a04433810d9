#pragma once
#include "definitions/scriptcontext.h"

#include <QString>
#include <QStringList>
#include <QVector>

class TzoDBContext;

// Where and how a table, index or materialized query table is stored: the
// values of the storage frame, free of widgets. The frame shows one; the
// owner's generator compares the loaded copy with the edited one.
struct TzoPartition {
    int position = 0; // 1-based as loaded, 0 for a partition the user added
    QString name, tbspace, longTbspace, lowValue, highValue;
    bool lowInclusive = true, highInclusive = true;
    QString indexTbspace; // the partition's partitioned indexes, when apart from its data
    bool operator==(const TzoPartition &) const = default;
};

struct TzoStorageModel {
    enum Type { Standard = 0, Temporary = 1, Partitioned = 2 };

    int ownerKind = 0;           // ObjectKind::Table, Index, Constraint or MQT
    int serverVersion = UnknownServerVersion;
    int type = Standard;
    QStringList typeItems;       // the storage types the owner offers, as codes
    bool compress = false;           // row compression (COMPRESS YES)
    bool valueCompression = false;   // VALUE COMPRESSION: another thing than row compression
    QString rowCompMode;             // ROWCOMPMODE (10.1+): "S" static, "A" adaptive, "" not read
    bool compressShown = true;
    bool tbspaceEnabled = true;  // an index's table space is only set for a partitioned table
    bool tablePartitioned = false; // an index owner's table is range-partitioned
    bool readOnlyPartitions = false;
    QString tbspace, indexTbspace, longTbspace;
    bool freeSpaceShown = false; // index free-space values
    QString pctFree = QStringLiteral("10"), level2PctFree = QStringLiteral("1"), minPctUsed = QStringLiteral("0");
    QString partitionColumns;    // partition key columns, comma-separated
    QString partitionIndexTbspace;
    QVector<TzoPartition> partitions;
    QString tempTbspace;
    bool onCommitDelete = false, onRollbackDelete = false, logged = false;

    bool operator==(const TzoStorageModel &) const = default;

    // Fits the model to its owner (the storage types offered, the values shown).
    void FitToOwner(int kind, int version, bool partitionedTable = false);
    bool HasType(int code) const;
    // ON ROLLBACK can only be chosen while the table is not logged.
    bool RollbackEnabled() const { return !logged; }
    void SetLogged(bool value);

    // Reads the storage of a table or MQT (schema, name) from the catalog.
    void LoadTable(TzoDBContext &db, const QString &schema, const QString &name);
    // Reads an index's storage; tableSchema/table are its table.
    void LoadIndex(TzoDBContext &db, const QString &indexSchema, const QString &indexName,
                   const QString &tableSchema, const QString &table);
};

// Whether the output of storage clauses is wanted: interactively the option
// ShowStorageSource, in written scripts always (standard and partition
// clauses further limited to the script option Tablespace).
struct TzoStorageGate {
    bool showStorageSource = true;
};

// A validation failure: the message and the field it names.
struct TzoStorageIssue {
    QString message;
    QString field;   // "partitionColumns", "partitionIndexTbspace", "partitions", "tempTbspace"
    int row = -1;    // partition row
    bool ok() const { return message.isEmpty(); }
};

namespace StorageDDL {
// The input of the shown page checked; empty message when it is valid.
TzoStorageIssue Validate(const TzoStorageModel &m);
// A change that only DROP and CREATE can apply.
bool NeedsRecreate(const TzoStorageModel &loaded, const TzoStorageModel &edited);
// Changes that the owner's ALTER statement can apply (compression).
bool HasAlterableChanges(const TzoStorageModel &loaded, const TzoStorageModel &edited);
// The storage clauses of the CREATE statement.
void AddClauses(const TzoStorageModel &m, const TzoScriptContext &c, const TzoStorageGate &g, QStringList &lines);
// The clauses of the owner's ALTER statement.
void AddAlterClauses(const TzoStorageModel &loaded, const TzoStorageModel &edited, const TzoScriptContext &c,
                     const TzoStorageGate &g, QStringList &lines);
// Complete further statements (compression of a partitioned table).
void AddStatements(const TzoStorageModel &loaded, const TzoStorageModel &edited, const QString &schema,
                   const QString &name, const TzoScriptContext &c, const TzoStorageGate &g, QStringList &lines);
// The partition key text split into column names (trimmed, empty ones dropped).
QStringList SplitColumns(const QString &text);
} // namespace StorageDDL
