#pragma once
#include "definitions/viewmodel.h"

// Options of the view's CREATE script besides the script context.
struct TzoViewDDLOptions {
    // Copy output: the COMMENT statements name this schema and view.
    QString targetSchema, targetName;
};

// The view's DDL: the CREATE script (the stored text laid out by the
// formatter, then the comments), the comment changes and the DROP. Pure
// text from the models; nothing is read here.
class TzoViewGenerator : public TzoDDLGenerator<TzoViewModel>
{
public:
    QStringList CreateScript(const TzoViewModel &model, const TzoScriptContext &context) const override;
    QStringList CreateScript(const TzoViewModel &model, const TzoScriptContext &context,
                             const TzoViewDDLOptions &options) const;
    // COMMENT ON TABLE when the view's comment changed, COMMENT ON COLUMN for
    // each column whose comment changed.
    TzoStatementList ChangeScript(const TzoViewModel &loaded, const TzoViewModel &edited,
                                  const TzoScriptContext &context) const override;
    // "DROP VIEW schema.name" (quoted schema, as the delete action runs it).
    QString DropStatement(const TzoObjectId &id, const TzoScriptContext &context) const override;
    // The "ソース" tab's compile: an existing view is dropped and the edited
    // text run in one group, so a failing CREATE leaves the old view;
    // a new view runs the text alone. A blank text gives an empty list.
    TzoStatementList SourceStatements(const TzoObjectId &id, bool existing, const QStringList &editorLines,
                                      const TzoScriptContext &context) const;

    // The stored text as script lines: through the formatter when format is set.
    static QStringList TextLines(const QString &text, bool format);
    static QString TableComment(const QString &schema, const QString &name, const QString &comment,
                                const TzoScriptContext &context);
    static QString ColumnComment(const QString &schema, const QString &name, const QString &column,
                                 const QString &comment, const TzoScriptContext &context);
};

// The source of a new view once its schema and name are known:
// "CREATE VIEW " + prefixed name + " AS" and "SELECT".
QStringList ViewSourceTemplate(const QString &schema, const QString &name, const TzoScriptContext &context);

// Renames in a definition's source: the first line that contains from
// (letter case ignored) gets its first occurrence replaced by to. False,
// and the lines untouched, when no line contains it.
bool RenameInSource(QStringList &lines, const QString &from, const QString &to);

// What leaving the schema box (schemaField) or the name edit does to a view's
// source: an empty source becomes the template once the name is known; else
// the first line holding the saved schema and "." (or "." and the saved
// name) gets the current one. False when the lines stay as they were.
bool UpdateViewSource(QStringList &lines, bool schemaField, const QString &saved, const QString &schema,
                      const QString &name, const TzoScriptContext &context);
