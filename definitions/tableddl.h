#pragma once
#include "definitions/tablemodel.h"

#include <QDateTime>

// Options of the table DDL besides the script context.
struct TzoTableDDLOptions {
    TzoStorageGate storage;            // ShowStorageSource
    // Copy output: the script is written for another schema and name.
    QString targetSchema, targetName;
    bool includeIndexes = true;        // copy output: constraints written at all
    // Columns whose identity is written BY DEFAULT whatever the model says:
    // the restore of a re-creation inserts their old values.
    QStringList identityByDefault;
};

// Which tab the compile runs from; it decides what the list holds.
enum class TzoTableTab { Definition, Source, Storage, Grant };

// The table's DDL: CREATE script, ALTER statements, the re-creation
// decision and DROP. Pure text from the models; nothing is read here.
class TzoTableGenerator : public TzoDDLGenerator<TzoTableModel>
{
public:
    QStringList CreateScript(const TzoTableModel &model, const TzoScriptContext &context) const override;
    QStringList CreateScript(const TzoTableModel &model, const TzoScriptContext &context,
                             const TzoTableDDLOptions &options) const;
    // The ALTER statements (the table is not re-created); the column changes
    // form one unit of work, and a REORG call ends the list when one of them
    // leaves the table reorg-pending.
    TzoStatementList ChangeScript(const TzoTableModel &loaded, const TzoTableModel &edited,
                                  const TzoScriptContext &context) const override;
    TzoStatementList AlterStatements(const TzoTableModel &loaded, const TzoTableModel &edited,
                                     const TzoScriptContext &context, const TzoTableDDLOptions &options) const;
    QString DropStatement(const TzoObjectId &id, const TzoScriptContext &context) const override;

    // True when the change can only be made by dropping and creating the table.
    static bool NeedsRecreate(const TzoTableModel &loaded, const TzoTableModel &edited,
                              const TzoScriptContext &context, TzoTableTab tab);
    // The backup table's name: the first 19 characters of the table name (18
    // when the 19th would split a character), "_" and MMddhhmmss.
    static QString BackupName(const QString &table, const QDateTime &now);
    // One column line of the CREATE statement (without the trailing comma).
    static QString ColumnLine(const TzoTableColumn &col, const TzoScriptContext &c, bool identityByDefault);
    // The constraint body after "CONSTRAINT name ".
    static QString ConstraintBody(const TzoTableConstraint &k, const TzoScriptContext &c);
    // " ON DELETE ..." + " ON UPDATE ..." of a foreign key, from the catalog letters.
    static QString ForeignKeyRules(const QString &deleteRule, const QString &updateRule);
    // The REORG call that ends an ALTER list (its command as a string literal).
    static QString ReorgCall(const QString &schema, const QString &table, const TzoScriptContext &c);
};

// The DefaultAutoQuote rule: a default value the user typed that is plain
// text gets single quotes; numbers, NULL, special registers, expressions,
// identity clauses and values already quoted are left alone.
QString AutoQuoteDefault(const QString &value);
// Applies AutoQuoteDefault to the defaults that differ from the loaded ones.
void AutoQuoteDefaults(const TzoTableModel &loaded, TzoTableModel &edited);
