// The object list's full-text search: the CREATE scripts of the candidates
// searched for a text; only the objects that hold it stay in the list.
#include "app/core/options.h"
#include "controls/images.h"
#include "controls/inputguard.h"
#include "controls/messagebox.h"
#include "controls/shell.h"
#include "db/objectkind.h"
#include "db/sqlwait.h"
#include "objects/objectscript.h"
#include "objects/ui/grepdialog.h"
#include "objects/ui/listview.h"
#include "objects/ui/objectactions.h"
#include "objects/ui/objectlistwindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QTreeWidget>

// Rebuilds the list from scratch. The candidates are copied out and the list is cleared; then each
// candidate's CREATE script is written, and the candidate is added back only when its script
// contains the text.
void TzoObjectActions::Grep()
{
    // Runs only when this window is the active child, or when there is no shell or no active
    // child.
    if (AppShell() && AppShell()->ActiveChildWindow() && AppShell()->ActiveChildWindow() != m_window)
        return;
    TzoListView *list = m_window->lstObject;
    TfrmGrep dialog(m_window->cmbFind->currentText(), !list->selectedItems().isEmpty(), m_window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString text = dialog.SearchText();
    const bool caseSensitive = dialog.chkCase->isChecked();
    // The scope id decides the candidates: 0 keeps only the selected rows, 1 takes the list as
    // shown, 2 refills first with the filter ignored, and 3 also moves the tree to its root node
    // before refilling.
    const int scope = dialog.rdoTarget->checkedId();
    if (text.trimmed().isEmpty())
        return;

    // Restore's destructor runs on every exit, including the early returns below and exceptions.
    // It puts back Insert, both lists' signal states and the count display. Its block flags start
    // false and are filled in only once the lists are blocked.
    const bool savedInsert = ScriptOption.Insert;
    struct Restore {
        bool insert;
        TzoListView *list;
        QTreeWidget *tree;
        bool listBlocked = false, treeBlocked = false;
        TfrmObject *window;
        ~Restore()
        {
            ScriptOption.Insert = insert;
            list->blockSignals(listBlocked);
            tree->blockSignals(treeBlocked);
            window->ShowObjectCount();
        }
    } restore{savedInsert, list, m_window->lstTree, false, false, m_window};
    ScriptOption.Insert = false;
    TzoWaitCursor wait;

    // The blocker stops currentItemChanged from refilling here, so the list is filled once, by the
    // call below.
    if (scope == 3 && m_window->lstTree->topLevelItemCount() > 0) {
        const QSignalBlocker block(m_window->lstTree);
        m_window->lstTree->setCurrentItem(m_window->lstTree->topLevelItem(0));
    }
    if (scope >= 2)
        m_window->FillObjectList(true);
    // Candidates hold copies of the texts and the icon because clearing the list frees the items.
    struct Candidate {
        QString caption;
        QStringList subItems;
        QIcon icon;
    };
    QVector<Candidate> candidates;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = list->topLevelItem(i);
        if (scope == 0 && !item->isSelected())
            continue;
        QStringList sub;
        for (int c = 1; c < item->columnCount(); ++c)
            sub << item->text(c);
        candidates.append({item->text(0), sub, item->icon(0)});
    }
    if (candidates.isEmpty())
        return;
    restore.listBlocked = list->blockSignals(true);
    restore.treeBlocked = m_window->lstTree->blockSignals(true);
    list->clear();

    // One script context serves every candidate.
    const TzoScriptContext context = TzoScriptContext::ForScript(m_window->Db(), ScriptOption);
    const int count = int(candidates.size());
    bool completed = true;
    for (int i = 0; i < count; ++i) {
        if (EscapePressed()) {
            completed = false;
            break;
        }
        m_window->ShowProgress(i + 1, count);
        const Candidate &c = candidates[i];
        // subItems starts at column 1, so value(0) is the schema and value(1) is the kind name;
        // value returns an empty string past the end.
        const TzoObjectScript script =
            WriteObjectScript(m_window->Db(), KindOfName(c.subItems.value(1)), c.subItems.value(0), c.caption, context);
        if (ScriptContains(script.lines, text, caseSensitive))
            list->AddItem(c.caption, c.subItems, c.icon);
    }
    // After Escape the list keeps the matches found so far, and no message is shown.
    if (completed)
        ShowMessageBox(QStringLiteral("検索を完了しました。"), MB::OK | MB::IconInformation);
}
