#pragma once
#include "definitions/defmodel.h"

// One alias as the alias window shows it, free of widgets: a table, view or
// alias alias (SYSCAT.TABLES, TYPE 'A') or, from 9.7, a sequence alias
// (SYSCAT.SEQUENCES, SEQTYPE 'A'). A public alias has the schema SYSPUBLIC.
class TzoAliasModel : public TzoDefModel
{
public:
    TzoAliasModel() { id.kind = 60; }
    bool publicAlias = false;
    QString targetSchema, targetName;
    QString targetKind; // "TABLE", "VIEW", "ALIAS", "SEQUENCE" ... ("" unknown)

    bool Load(TzoDBContext &db) override;
    std::unique_ptr<TzoDefModel> Clone() const override { return std::make_unique<TzoAliasModel>(*this); }
    // The kind word of the target from the catalog ("" when not found).
    static QString TargetKind(TzoDBContext &db, const QString &schema, const QString &name);
    bool IsSequenceAlias() const { return targetKind == QLatin1String("SEQUENCE"); }
};

class TzoAliasGenerator : public TzoDDLGenerator<TzoAliasModel>
{
public:
    QStringList CreateScript(const TzoAliasModel &model, const TzoScriptContext &context) const override;
    // A new alias: CREATE. An existing one: CREATE OR REPLACE from 9.7, else
    // DROP and CREATE in one unit of work.
    TzoStatementList ChangeScript(const TzoAliasModel &loaded, const TzoAliasModel &edited,
                                  const TzoScriptContext &context) const override;
    // The "ソース" tab's text, after the DROP (below 9.7) in one unit of work.
    TzoStatementList SourceScript(const TzoAliasModel &loaded, const QStringList &sourceLines,
                                  const TzoScriptContext &context) const;
    QString DropStatement(const TzoObjectId &id, const TzoScriptContext &context) const override;
    // DROP [PUBLIC] ALIAS name [FOR SEQUENCE].
    static QString DropStatement(const TzoAliasModel &model, const TzoScriptContext &context);
};

namespace AliasSql {
extern const QString Definition, SequenceDefinition;
QString TargetKind(int serverVersion);
} // namespace AliasSql
