#pragma once
#include "definitions/defmodel.h"
#include "definitions/storagemodel.h"

#include <QVector>
#include <utility>

// One row of the table window's column grid.
struct TzoTableColumn {
    int tag = 0;              // 1-based position as loaded; 0 for a column the user added
    QString name;             // as the identifier quoting rule writes it
    QString type;             // type name; user types of other schemas qualified and quoted
    QString length;           // "10", "10, 2" or ""
    bool notNull = false;
    QString defaultValue;     // default text, or "IDENTITY(START WITH s INCREMENT BY i)"
    QString comment;
    // Catalog facts the grid does not show but a re-created table must keep.
    QString catalogName;      // COLNAME as stored
    QString generated;        // identity generation: "A" always, "D" by default, "" none
    bool forBitData = false;  // character data stored as binary (CODEPAGE 0)
    QString generatedText;    // a generated column's "AS (expression)" (COLUMNS.TEXT)
    bool rowChangeTimestamp = false; // FOR EACH ROW ON UPDATE AS ROW CHANGE TIMESTAMP
    bool implicitlyHidden = false;   // HIDDEN 'I': left out of SELECT *
    bool lobNotLogged = false, lobCompact = false; // LOB options (LOGGED 'N', COMPACT 'Y')
    int inlineLength = 0;            // INLINE LENGTH set for the column; 0 none
    QString stringUnits;             // "CODEUNITS32" when the length counts characters (10.5+)

    // DB2 fills the column itself: an INSERT may not name it.
    bool IsGeneratedAlways() const;

    bool IsBlank() const;     // nothing typed in the row
    bool HasIdentity() const; // the default holds an identity clause
    bool operator==(const TzoTableColumn &) const = default;
};

// A node of the constraint tree: constraints, indexes and triggers of the table.
struct TzoTableConstraint {
    enum Kind { Primary, Foreign, Check, Unique };
    Kind kind = Primary;
    QString name;
    QString schema;              // the table's schema
    QStringList columns;         // key columns as stored, in key order
    QString refSchema, refTable, refKeyName;
    QStringList refColumns;      // parent key columns, in key order
    QString deleteRule = QStringLiteral("A"), updateRule = QStringLiteral("A"); // catalog letters
    QString checkText;
    bool enforced = true, enableQueryOpt = true;
    bool trusted = true;         // an informational key DB2 may rely on (TRUSTED, 10.1+)

    static TzoTableConstraint Make(Kind kind, const QString &name, const QString &schema, const QStringList &columns = {})
    {
        TzoTableConstraint k;
        k.kind = kind;
        k.name = name;
        k.schema = schema;
        k.columns = columns;
        return k;
    }
    QString TypeText() const;    // "PRIMARY KEY", "FOREIGN KEY", "CHECK", "UNIQUE"
    // The tree's parameter text (column names as stored).
    QString Parameter(const TzoScriptContext &c) const;
    bool operator==(const TzoTableConstraint &) const = default;
};

struct TzoTableIndexNode {
    QString schema, name;
    bool unique = false;
    QStringList columns;
    bool operator==(const TzoTableIndexNode &) const = default;
};

struct TzoTableTriggerNode {
    QString schema, name;
    bool operator==(const TzoTableTriggerNode &) const = default;
};

// Table attributes the window does not show but a re-created table keeps
// (SYSCAT.TABLES): DATACAPTURE, APPEND_MODE, VOLATILE, PCTFREE, LOCKSIZE.
struct TzoTableOptions {
    QString dataCapture = QStringLiteral("N"); // Y changes, L changes with long columns
    bool append = false;
    bool volatileCardinality = false;
    int pctFree = -1;                           // -1: never set
    QString lockSize = QStringLiteral("R");     // R row, T table, I block insert
    QString organization;                       // TABLEORG (10.5+): R row, C column, "" not read
    bool rowOrganizationSaid = false;           // the database's default organisation is not (known to be) ROW
    QStringList distributionKey;                // DISTRIBUTE BY HASH columns, catalog names in key order
    QVector<QStringList> dimensions;            // ORGANIZE BY DIMENSIONS, in clause order
    bool operator==(const TzoTableOptions &) const = default;
};

// A regular table as the table window shows it, free of widgets.
class TzoTableModel : public TzoDefModel
{
public:
    TzoTableModel() { id.kind = 45; }
    QString comment;
    bool invalid = false;              // STATUS is not 'N'
    QVector<TzoTableColumn> columns;   // data rows in grid order
    QVector<TzoTableConstraint> constraints;
    QVector<TzoTableIndexNode> indexes;
    QVector<TzoTableTriggerNode> triggers;
    TzoStorageModel storage;
    TzoTableOptions options;
    int loadedColumnCount = 0;
    QString currentSchema;             // the connection's, for naming user types

    bool Load(TzoDBContext &db) override;
    std::unique_ptr<TzoDefModel> Clone() const override { return std::make_unique<TzoTableModel>(*this); }

    // Named columns, in grid order.
    QVector<TzoTableColumn> NamedColumns() const;
    // The loaded column for a tag (null when absent).
    const TzoTableColumn *ColumnByTag(int tag) const;
};

// Type lists of the table window (exact, upper-case comparison).
namespace TableTypes {
bool IsLengthType(const QString &type);
bool IsScaleType(const QString &type);
bool NeedsLength(const QString &type);
bool IsIdentityType(const QString &type);
bool IsGraphicType(const QString &type);
bool IsCharacterType(const QString &type); // condition quoting of the data tab
// "IDENTITY(START WITH s INCREMENT BY i" + options + ")"; options start with a blank.
QString IdentityClause(const QString &start, const QString &increment, const QString &options = {});
// The lowest and highest value an identity of the type can take (DB2's
// MINVALUE and MAXVALUE when none is given).
std::pair<QString, QString> IdentityBounds(const QString &type, const QString &precision);
} // namespace TableTypes

// Catalog queries of the table window.
namespace TableSql {
extern const QString Table, Columns, Identity, Constraints, KeyColumns, ForeignKeys, ParentKeyColumns,
    ParentIndexColumns, Checks, Indexes, IndexColumns, Triggers, ReferencingKeys, DependentViews, TypeList;
}
