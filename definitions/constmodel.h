#pragma once
#include "definitions/defmodel.h"

class TzoDBContext;

// One table constraint (primary key, unique key, foreign key, check) as the
// constraint window shows it, free of widgets. A constraint belongs to a
// table: its identity alone does not name it, so the table is part of the model.
class TzoConstraintModel : public TzoDefModel
{
public:
    enum Type { Primary = 0, Unique = 1, Foreign = 2, Check = 3 };
    TzoConstraintModel() { id.kind = 66; }
    QString table;
    int type = Primary;
    QStringList keyColumns;           // primary and unique keys, in key order
    QString refSchema, refTable, refKeyName;
    QStringList refColumns;           // parent key columns, in key order
    QStringList childColumns;         // the table's column paired with each parent column
    QString deleteRule = QStringLiteral("A"), updateRule = QStringLiteral("A"); // catalog letters C N A R / A R
    QString checkText;
    bool enforced = true, enableQueryOpt = true;
    bool trusted = true;              // TRUSTED (10.1+): DB2 may rely on an informational key

    bool Load(TzoDBContext &db) override;
    std::unique_ptr<TzoDefModel> Clone() const override { return std::make_unique<TzoConstraintModel>(*this); }
    // The parent key's columns (in key order) for the chosen parent.
    static QStringList ParentKeyColumns(TzoDBContext &db, const QString &schema, const QString &table,
                                        const QString &keyName);
};

struct TzoConstraintIssue {
    QString message, field; // table, refSchema, refTable, refKey, name, schema, keys
    bool ok() const { return message.isEmpty(); }
};

class TzoConstraintGenerator : public TzoDDLGenerator<TzoConstraintModel>
{
public:
    // The ALTER TABLE ... ADD CONSTRAINT statement.
    QStringList CreateScript(const TzoConstraintModel &model, const TzoScriptContext &context) const override;
    // A constraint is never altered: DROP and ADD in one unit of work.
    TzoStatementList ChangeScript(const TzoConstraintModel &loaded, const TzoConstraintModel &edited,
                                  const TzoScriptContext &context) const override;
    QString DropStatement(const TzoObjectId &id, const TzoScriptContext &context) const override;
    QString DropStatement(const TzoConstraintModel &m, const TzoScriptContext &context) const;
    static TzoConstraintIssue Validate(const TzoConstraintModel &m);
};

// A referencing foreign key of another table: its table and name.
struct TzoForeignKeyRef {
    QString schema, table, name;
};
// Foreign keys of other tables that refer to schema.table; with keyName only
// those on that parent key.
QVector<TzoForeignKeyRef> ReferencingForeignKeys(TzoDBContext &db, const QString &schema, const QString &table,
                                                 const QString &keyName = QString());

// Replacing a primary or unique key drops the foreign keys that refer to it:
// the change script of such a key drops them first and adds them again after
// the new key, all in one unit of work.
TzoStatementList ConstraintReplaceScript(TzoDBContext &db, const TzoConstraintModel &loaded,
                                         const TzoConstraintModel &edited, const TzoScriptContext &context);

namespace ConstSql {
extern const QString Constraint, KeyColumns, ChildColumns, ParentKeys;
}
