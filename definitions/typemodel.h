#pragma once
#include "definitions/defmodel.h"

// One user-defined type as the type window shows it, free of widgets: a
// distinct type (METATYPE 'T', one source type) or a structured type
// (METATYPE 'R', attributes). The window edits the CREATE text itself.
class TzoTypeModel : public TzoDefModel
{
public:
    TzoTypeModel() { id.kind = 55; }
    QString metatype;       // "T", "R" or "" (another kind: no script)
    QStringList body;       // "A INTEGER", "B DECIMAL(10, 2)" or the source type

    bool Load(TzoDBContext &db) override;
    std::unique_ptr<TzoDefModel> Clone() const override { return std::make_unique<TzoTypeModel>(*this); }
};

class TzoTypeGenerator : public TzoDDLGenerator<TzoTypeModel>
{
public:
    QStringList CreateScript(const TzoTypeModel &model, const TzoScriptContext &context) const override;
    // Types are changed through their source text: nothing to compare.
    TzoStatementList ChangeScript(const TzoTypeModel &, const TzoTypeModel &edited,
                                  const TzoScriptContext &context) const override;
    QString DropStatement(const TzoObjectId &id, const TzoScriptContext &context) const override;
    // The compile: for an existing type DROP TYPE and the editor's text in
    // one unit of work (a failing CREATE brings the type back); for a new
    // type the text alone.
    TzoStatementList CompileScript(const TzoObjectId &id, bool isNew, const QStringList &sourceLines,
                                   const TzoScriptContext &context) const;
    // The new type's template: both kinds of CREATE for the user to choose.
    static QStringList Template(const QString &schema, const QString &name, const TzoScriptContext &context);
    // Renames the schema (or the name) in every line that names it: the
    // first occurrence of the old quoted text, letter case ignored.
    static QStringList RenameSchema(const QStringList &lines, const QString &oldSchema, const QString &newSchema,
                                    const TzoScriptContext &context);
    static QStringList RenameName(const QStringList &lines, const QString &oldName, const QString &newName,
                                  const TzoScriptContext &context);
};

namespace TypeSql {
extern const QString Type, MetaType;
} // namespace TypeSql
