// The object list's paste action: new names asked, scripts written from this
// window's catalog under the new names (objects/pasterewrite.h), previewed
// and run.
#include "app/core/options.h"
#include "controls/messagebox.h"
#include "controls/shell.h"
#include "db/dbcontext.h"
#include "db/objectkind.h"
#include "objects/copybuffer.h"
#include "objects/objectscript.h"
#include "objects/pasterewrite.h"
#include "objects/ui/ddlrunner.h"
#include "objects/ui/objectactions.h"
#include "objects/ui/objectlistwindow.h"

#include <QInputDialog>
#include <QTreeWidget>

// For each copied object, asks for the new name (and, for tables, whether to include indexes and
// data, plus new index names). It then writes the object's script under the old name, rewrites it
// to the new names and runs it, and reloads once at the end.
void TzoObjectActions::Paste()
{
    // CopyObjectList is the shared copy buffer; it is emptied when an object list window closes.
    const QVector<TCopyObjectList> entries = CopyObjectList();
    if (entries.isEmpty())
        return;
    // The options the scripts are written with, put back in every case.
    const TScriptOption saved = ScriptOption;
    // Restore holds a copy of the whole ScriptOption, so the early returns on a cancelled prompt
    // also put it back.
    struct Restore {
        TScriptOption saved;
        ~Restore() { ScriptOption = saved; }
    } restore{saved};
    ScriptOption.Insert = false;
    ScriptOption.Schema = 0;

    TzoDBContext &db = m_window->Db();
    const QTreeWidgetItem *node = m_window->lstTree->currentItem();
    const QString current = db.Connection().CurrentSchema;
    // indexNames is declared outside the loop, so each request receives every old/new index pair
    // gathered so far, including those from earlier tables.
    QVector<QPair<QString, QString>> indexNames;
    for (const TCopyObjectList &entry : entries) {
        // The target schema follows the current tree node's icon kind, its text and its parent's
        // text under the current tree sort. With no current node it is the connection's current
        // schema.
        const QString newSchema =
            node ? PasteTargetSchema(node->data(0, Qt::UserRole).toInt(), node->text(0),
                                     node->parent() ? node->parent()->text(0) : QString(), Option.TreeSort, current)
                 : current;
        QString newName = entry.name;
        const bool table = entry.kind == ObjectKind::Table;
        QVector<CheckEntry> checks;
        // Both boxes start checked: checks[0] includes indexes and checks[1] includes table data.
        // Other kinds get no boxes and checks stays empty, which is why every read of it is
        // guarded by table.
        if (table)
            checks = {{QStringLiteral("インデックスも含める"), true}, {QStringLiteral("テーブルデータも含める"), true}};
        if (!ShowInputBox(AppTitle(), QStringLiteral("新規オブジェクト名"), newName, false, table ? &checks : nullptr))
            return; // the whole paste ends, nothing reloads
        newName = newName.trimmed();
        // Example: " emp " becomes "EMP" unless lower-case names are allowed.
        if (!Option.UserLowerName)
            newName = newName.toUpper();
        const bool withIndexes = table && checks[0].checked;
        ScriptOption.Index = withIndexes;
        if (withIndexes) {
            // Lists the source table's indexes whose UNIQUERULE is U or D, ordered by name; one
            // rename prompt is shown for each.
            TzoSQLQuery &q = db.OpenQueryParams(
                QStringLiteral("SELECT INDNAME FROM SYSCAT.INDEXES WHERE UNIQUERULE IN('U', 'D') AND TRIM(TABSCHEMA) "
                               "= :OWNER AND TABNAME = :TABLENAME ORDER BY INDNAME"),
                QMap<QString, QString>{{QStringLiteral("OWNER"), entry.schema},
                                       {QStringLiteral("TABLENAME"), entry.name}});
            QStringList indexes;
            for (; !q.Eof(); q.Next())
                indexes << q.AsString(0).trimmed();
            q.Close();
            for (const QString &index : std::as_const(indexes)) {
                bool ok = false;
                const QString answer = QInputDialog::getText(m_window, AppTitle(), QStringLiteral("新規インデックス名"),
                                                             QLineEdit::Normal, index, &ok);
                // Cancelling an index prompt ends the whole paste, as the name prompt does;
                // objects pasted before stay in place.
                if (!ok)
                    return;
                indexNames.append({index, Option.UserLowerName ? answer.trimmed() : answer.trimmed().toUpper()});
            }
        }
        const TzoObjectScript script = WriteObjectScript(db, entry.kind, entry.schema, entry.name,
                                                         TzoScriptContext::ForScript(db, ScriptOption), newName,
                                                         newSchema);
        // An object whose script came out empty is skipped without a message.
        if (script.lines.isEmpty())
            continue;
        TzoPasteRequest request;
        request.kind = entry.kind;
        request.oldSchema = entry.schema;
        request.oldName = entry.name;
        request.newSchema = newSchema;
        request.newName = newName;
        request.indexNames = indexNames;
        request.withData = table && checks[1].checked;
        request.separator = Option.Separator.isEmpty() ? QStringLiteral(";") : Option.Separator;
        const QStringList lines = RewritePasteScript(script.lines, request);
        // A failure in one object does not stop the loop; the next entry is still pasted.
        try {
            RunObjectDDL(m_window, lines, newSchema, newName);
        } catch (...) {
            // The execution log has shown the statement errors.
        }
    }
    // The active child is reloaded when there is one, otherwise this window.
    if (AppShell() && AppShell()->ActiveChildWindow())
        AppShell()->ActiveChildWindow()->Reload();
    else
        m_window->Reload();
}
