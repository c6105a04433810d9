// The object list's script output action: the options dialog, then the run
// over the selection (objects/scriptoutput.h) with progress and Escape.
#include "app/core/options.h"
#include "controls/inputguard.h"
#include "controls/messagebox.h"
#include "controls/shell.h"
#include "db/objectkind.h"
#include "db/sqlwait.h"
#include "objects/scriptoutput.h"
#include "objects/ui/listview.h"
#include "objects/ui/objectactions.h"
#include "objects/ui/objectlistwindow.h"
#include "objects/ui/scriptoptiondialog.h"

#include <QTreeWidget>

// Writes scripts for the selected objects through TzoScriptOutputRun. Each object is deselected
// once it is finished, so only unprocessed or failed objects stay selected.
void TzoObjectActions::ScriptOutput()
{
    TzoListView *list = m_window->lstObject;
    const QList<QTreeWidgetItem *> items = SelectedItems();
    if (items.isEmpty())
        return;
    QString path, nameTable;
    // The dialog fills path and nameTable; cancelling it ends the action.
    if (!ShowScriptOptionDialog(m_window, path, nameTable))
        return;
    QVector<TzoScriptItem> objects;
    for (const QTreeWidgetItem *item : items)
        objects.append({KindOfName(item->text(2)), item->text(1), item->text(0)});

    TzoScriptOutputResult result;
    {
        // The wait cursor and the signal block live only in this block, so both are gone before
        // the result message box appears.
        TzoWaitCursor wait;
        const bool blocked = list->blockSignals(true);
        // The last argument is true under the object-then-schema tree sort.
        TzoScriptOutputRun run(m_window->Db(), ScriptOption, path, nameTable, Option.TreeSort == 1);
        int previous = -1;
        // running is 1-based. Example: on the call with running 3, item 1 is deselected and item 2
        // is scrolled to; if Escape stops the run there, item 2 stays selected.
        run.progress = [&](int running, int count) {
            // The item before this one is done: it leaves the selection.
            if (previous >= 0)
                items[previous]->setSelected(false);
            if (EscapePressed())
                return false;
            previous = running - 1;
            list->scrollToItem(items[previous]);
            m_window->ShowProgress(running, count);
            return true;
        };
        try {
            result = run.Run(objects);
        } catch (...) {
            list->blockSignals(blocked);
            m_window->ShowObjectCount();
            throw;
        }
        // No later progress call deselects the last item, so it is done here unless the run
        // stopped. Below, a failure string that starts with "schema.name (" reselects the object
        // with that schema and name.
        if (!result.stopped && previous >= 0)
            items[previous]->setSelected(false);
        // Failed objects stay selected, ready for another try.
        for (int i = 0; i < objects.size(); ++i)
            for (const QString &f : std::as_const(result.failures))
                if (f.startsWith(QStringLiteral("%1.%2 (").arg(objects[i].schema, objects[i].name)))
                    items[i]->setSelected(true);
        list->blockSignals(blocked);
        m_window->ShowObjectCount();
    }
    ShowMessageBox(TzoScriptOutputRun::ResultMessage(result),
                   MB::OK | (result.failures.isEmpty() ? MB::IconInformation : MB::IconWarning));
}
