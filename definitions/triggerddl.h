#pragma once
#include "definitions/triggermodel.h"

// The trigger's DDL in the trigger window's line layout. Pure text from the
// model; nothing is read here.
class TzoTriggerGenerator : public TzoDDLGenerator<TzoTriggerModel>
{
public:
    // CREATE TRIGGER for a new trigger or below DB2 9.7, CREATE OR REPLACE
    // TRIGGER for an existing one from 9.7 on; the separator after the body
    // unless the body already ends with it; COMMENT ON TRIGGER when there is
    // a comment.
    QStringList CreateScript(const TzoTriggerModel &model, const TzoScriptContext &context) const override;
    // The definition tab's compile: the edited trigger's CREATE script, after
    // the DROP that must precede it below 9.7 (the two in one group).
    TzoStatementList ChangeScript(const TzoTriggerModel &loaded, const TzoTriggerModel &edited,
                                  const TzoScriptContext &context) const override;
    // "DROP TRIGGER schema.name" (quoted schema, as the delete action runs it).
    QString DropStatement(const TzoObjectId &id, const TzoScriptContext &context) const override;

    // The compile list of a CREATE script (generated or as edited): below
    // 9.7 an existing trigger is dropped first, in one group with the
    // CREATE. A blank script gives an empty list: never a DROP alone.
    TzoStatementList CompileStatements(const TzoObjectId &id, bool existing, const QStringList &createLines,
                                       const TzoScriptContext &context) const;
    // The lines CreateScript writes before the body (the server counts them
    // in an error's line number; the body editor does not hold them).
    int HeaderLineCount(const TzoTriggerModel &model, const TzoScriptContext &context) const;

    static bool ReplaceAllowed(const TzoScriptContext &context) { return context.serverVersion >= 970000; }
};
