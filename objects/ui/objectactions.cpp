/*
 * Builds the object list window's menu and actions and runs them on the items selected in the
 * window's list. Make registers each action by name in m_actions, and the actions are also added
 * to the window so that their shortcuts work without the menu. The report and user-command
 * submenus are refilled from the main window's menus each time the menu opens. UpdateEnabled runs
 * on every selection or tree change. Most work actions go through ForEachSelected, which walks the
 * selected top-level items in order and deselects each one it finishes.
 */
#include "objects/ui/objectactions.h"
#include "app/core/actionhandlers.h"
#include "app/core/options.h"
#include "app/core/workspace.h"
#include "controls/commandwidgets.h"
#include "controls/guard.h"
#include "controls/images.h"
#include "controls/inputguard.h"
#include "controls/messagebox.h"
#include "controls/shell.h"
#include "db/objectkind.h"
#include "db/sqlwait.h"
#include "definitions/ui/openobject.h"
#include "objects/copybuffer.h"
#include "objects/ui/listview.h"
#include "objects/ui/objectlistwindow.h"

#include <QAction>
#include <algorithm>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QTreeWidget>

namespace {
// Column 2 holds the kind name, column 1 the schema and column 0 the object name, and every action
// here reads them this way.
int ItemKind(const QTreeWidgetItem *item) { return KindOfName(item->text(2)); }

struct NewKind {
    const char *name, *caption;
    int kind;
};
// Each entry gives the action name, its caption and the kind passed to NewObject; the kind is also
// given to Make as the action's image.
const NewKind kNewKinds[] = {
    {"actNewTable", "テーブル(&T)", 45},  {"actNewIndex", "インデックス(&I)", 46}, {"actNewView", "ビュー(&V)", 47},
    {"actNewProc", "プロシージャ(&P)", 51}, {"actNewFunc", "ファンクション(&F)", 52}, {"actNewType", "タイプ(&O)", 55},
    {"actNewTrigger", "トリガー(&G)", 57}, {"actNewSeq", "シーケンス(&Q)", 58},    {"actNewSynonym", "エイリアス(&S)", 60},
    {"actNewMView", "マテリアライズド照会表(&M)", 61}, {"actNewConst", "制約(&N)", 66},
};

// Actions that need a selected list item.
const char *const kSelectionActions[] = {"actOpen",    "actOpenDefine", "actOpenSource", "actOpenData",
                                         "actOpenDataTop", "actExec",   "actScript",     "actPrint",
                                         "actSynonym", "actCross",      "actMatrix",     "actGrant",
                                         "actAnalyze", "actCopy",       "actDelete",     "actAddWorkSpace"};
// The captions of the list's own actions; the option dialog's shortcut tree
// shows them too.
struct ObjectActionText {
    const char *name, *caption;
};
// ObjectActionCaption searches this table linearly, so a name that is missing here gets an empty
// caption.
const ObjectActionText kActionTexts[] = {
    {"actNew", "新規作成(&N)"},
    {"actCopy", "コピー(&C)"},
    {"actPaste", "貼り付け(&V)"},
    {"actDelete", "削除(&D)"},
    {"actOpenDefine", "定義情報を開く"},
    {"actOpenData", "データを開く"},
    {"actOpenDataTop", "データを開く(件数指定)"},
    {"actOpenSource", "ソースを開く"},
    {"actScript", "スクリプト出力(&S)"},
    {"actPrint", "印刷(&P)"},
    {"actGrant", "特権(&G)"},
    {"actCross", "相関 - クロスリファレンス(&F)"},
    {"actMatrix", "マトリックス表(&M)"},
    {"actAnalyze", "統計情報(&A)"},
    {"actComment", "コメントチェック(&O)"},
    {"actExec", "実行(&E)"},
    {"actSynonym", "エイリアス作成(&Y)"},
    {"actGrep", "全文検索"},
    {"actAddWorkSpace", "ワークスペースに追加(&W)"},
    {"actOpen", "開く(&O)"},
};
} // namespace

QString ObjectActionCaption(const QString &name)
{
    for (const ObjectActionText &t : kActionTexts)
        if (name == QLatin1String(t.name))
            return QString::fromUtf8(t.caption);
    return {};
}

TzoObjectActions::TzoObjectActions(TfrmObject *window) : QObject(window), m_window(window)
{
    m_menu = new QMenu(QStringLiteral("オブジェクトリスト(&O)"), window);
    m_menu->setObjectName(QStringLiteral("mnuObject"));
    m_mnuNew = m_menu->addMenu(QStringLiteral("新規作成(&N)"));
    m_mnuNew->setObjectName(QStringLiteral("mnuNew"));
    // Each kind action captures its own copy of the kind. These actions are not wrapped in the
    // exception-to-message handling that add gives below.
    for (const NewKind &k : kNewKinds) {
        QAction *a = Make(k.name, QString::fromUtf8(k.caption), k.kind);
        m_mnuNew->addAction(a);
        const int kind = k.kind;
        connect(a, &QAction::triggered, this, Guarded([this, kind] { NewObject(kind); }));
    }
    // Creates, registers and adds one menu action whose caption comes from kActionTexts. run is
    // copied into the slot, and any std::exception it throws is shown in an error box.
    auto add = [this](const char *name, const std::function<void()> &run, int image = -1) {
        QAction *a = Make(name, ObjectActionCaption(QLatin1String(name)), image);
        m_menu->addAction(a);
        connect(a, &QAction::triggered, this, Guarded([this, run] {
            try {
                run();
            } catch (const std::exception &e) {
                ShowMessageBox(QString::fromUtf8(e.what()), MB::OK | MB::IconError);
            }
        }));
        return a;
    };
    add("actNew", [this] { NewOfSelectedNode(); });
    add("actCopy", [this] { Copy(); });
    add("actPaste", [this] { Paste(); });
    add("actDelete", [this] { Delete(); });
    m_menu->addSeparator();
    // The page argument selects which part opens, matching the captions: 0 for the definition, 2
    // for the data, and 1 for the source below.
    add("actOpenDefine", [this] { Open(0); });
    add("actOpenData", [this] { Open(2); });
    add("actOpenDataTop", [this] { OpenDataTop(); });
    add("actOpenSource", [this] { Open(1); });
    m_menu->addSeparator();
    add("actScript", [this] { ScriptOutput(); });
    m_mnuReport = m_menu->addMenu(QStringLiteral("レポート出力(&X)"));
    m_mnuReport->setObjectName(QStringLiteral("mnuReport"));
    add("actPrint", [this] { RunHandlerOrNotYet("actPrint", QStringLiteral("印刷")); });
    m_menu->addSeparator();
    // The shell's field-view action is shared rather than copied, and only when the shell exists
    // and has it.
    if (AppShell() && AppShell()->Action(QStringLiteral("actViewField")))
        m_menu->addAction(AppShell()->Action(QStringLiteral("actViewField")));
    add("actGrant", [this] { RunHandlerOrNotYet("actGrant", QStringLiteral("特権付与")); });
    add("actCross", [this] { Cross(); });
    add("actMatrix",
        [this] { RunHandlerOrNotYet("actMatrix", QStringLiteral("マトリックス表")); });
    add("actAnalyze", [this] { RunHandlerOrNotYet("actAnalyze", QStringLiteral("統計情報")); });
    add("actComment",
        [this] { RunHandlerOrNotYet("actComment", QStringLiteral("コメントチェック")); });
    m_mnuCommand = m_menu->addMenu(QStringLiteral("ユーザー定義コマンド(&U)"));
    m_mnuCommand->setObjectName(QStringLiteral("mnuCommand"));
    m_menu->addSeparator();
    add("actExec", [this] { Execute(); });
    add("actSynonym", [this] { Synonym(); });
    add("actGrep", [this] { Grep(); });
    add("actAddWorkSpace", [this] { AddToWorkSpace(); });
    // In no menu: the double click and Enter.
    QAction *open = Make("actOpen", ObjectActionCaption(QStringLiteral("actOpen")));
    window->addAction(open);
    // The page is Option.OpenMode as read at trigger time.
    connect(open, &QAction::triggered, this, Guarded([this] { Open(Option.OpenMode); }));
    // Adding the actions to the window is what makes their shortcuts work before the menu is
    // opened. Submenu entries are skipped, and the new-kind actions are added from their own
    // submenu.
    for (QAction *a : m_menu->actions())
        if (!a->isSeparator() && !a->menu())
            window->addAction(a);
    for (QAction *a : m_mnuNew->actions())
        window->addAction(a);
    // Applies only to actions made through Make, not the shared field-view action. The shortcut
    // context limits the keys to this window and its children, so several object list windows can
    // hold the same keys.
    for (QAction *a : m_actions)
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(m_menu, &QMenu::aboutToShow, this, Guarded(this, &TzoObjectActions::UpdateActions));
    // Double click, Enter and the shortcuts work before the menu was ever opened.
    connect(window->lstObject, &QTreeWidget::itemSelectionChanged, this, Guarded(this, &TzoObjectActions::UpdateEnabled));
    connect(window->lstTree, &QTreeWidget::currentItemChanged, this, Guarded(this, &TzoObjectActions::UpdateEnabled));
    // The shortcuts are copied before the first enabling pass, which covers the current selection.
    CopyActionShortcuts();
    UpdateActions();
}

QAction *TzoObjectActions::Make(const char *name, const QString &caption, int image)
{
    QAction *a = MakeAction(this, QLatin1String(name), caption, image);
    m_actions.insert(QLatin1String(name), a);
    return a;
}

// Decides by depth whether the node is a kind node. With TreeSort 0 only depth 2 counts; otherwise
// any depth from 1 counts. With TreeSort 1 at depth 2 the kind name is the parent's text,
// otherwise the node's own text. Text that KindOfName maps to Unknown gives false, and kind is
// written only when the result is true.
bool TzoObjectActions::KindNodeSelected(int *kind) const
{
    const QTreeWidgetItem *node = m_window->lstTree->currentItem();
    if (!node)
        return false;
    int level = 0;
    for (const QTreeWidgetItem *p = node->parent(); p; p = p->parent())
        ++level;
    const bool kindNode = Option.TreeSort == 0 ? level == 2 : level >= 1;
    if (!kindNode)
        return false;
    const int k = KindOfName(Option.TreeSort == 1 && level == 2 ? node->parent()->text(0) : node->text(0));
    if (k == ObjectKind::Unknown)
        return false;
    if (kind)
        *kind = k;
    return true;
}

void TzoObjectActions::UpdateEnabled()
{
    int kind = 0;
    const bool kindNode = KindNodeSelected(&kind);
    // The kind submenu and the single New action swap visibility: on a kind node only New shows,
    // with that kind's icon.
    m_mnuNew->menuAction()->setVisible(!kindNode);
    Action("actNew")->setVisible(kindNode);
    if (kindNode)
        Action("actNew")->setIcon(MainImage(kind));
    const QList<QTreeWidgetItem *> selected = m_window->lstObject->selectedItems();
    // Every selection action is enabled exactly when at least one list item is selected.
    for (const char *name : kSelectionActions)
        Action(QLatin1String(name))->setEnabled(!selected.isEmpty());
    // Paste is enabled only while the shared copy buffer holds entries.
    Action("actPaste")->setEnabled(!CopyObjectList().isEmpty());
    // The comment check is enabled when any selected item is a procedure, function or trigger.
    bool routine = false;
    for (const QTreeWidgetItem *item : selected) {
        const int k = ItemKind(item);
        routine = routine || k == ObjectKind::Procedure || k == ObjectKind::Function || k == ObjectKind::Trigger;
    }
    Action("actComment")->setEnabled(routine);
}

void TzoObjectActions::UpdateActions()
{
    UpdateEnabled();
    // Reports need a selection; user commands do not.
    const bool anySelected = !m_window->lstObject->selectedItems().isEmpty();

    // The report and user command submenus copy the main window's items.
    auto copyItems = [this](QMenu *target, QMenu *source, bool report) {
        // Copies only the source items before its first separator. Each copy keeps the text and
        // shortcut and runs by that text, with the report mode taken from the source action's data
        // (0 when unset).
        target->clear();
        if (!source)
            return;
        for (QAction *a : source->actions()) {
            if (a->isSeparator())
                break;
            QAction *copy = target->addAction(a->text());
            copy->setShortcut(a->shortcut());
            const QString name = a->text();
            const int mode = a->data().toInt();
            connect(copy, &QAction::triggered, this, Guarded([this, name, mode, report] {
                if (report)
                    m_window->RunReport(name, mode);
                else
                    m_window->RunUserCommand(name);
            }));
        }
    };
    // Without a shell both submenus are cleared and then disabled because they are empty.
    copyItems(m_mnuReport, AppShell() ? AppShell()->ReportMenu() : nullptr, true);
    copyItems(m_mnuCommand, AppShell() ? AppShell()->UserCommandMenu() : nullptr, false);
    m_mnuReport->setEnabled(!m_mnuReport->isEmpty() && anySelected);
    m_mnuCommand->setEnabled(!m_mnuCommand->isEmpty());
}

// Each listed action takes the main window's effective shortcut of the same name, and Delete takes
// the edit-delete key. Copy and paste get no shortcut here; HandleListKey routes those keys.
void TzoObjectActions::CopyActionShortcuts()
{
    if (!AppShell())
        return;
    for (const char *name : {"actNew", "actOpen", "actOpenDefine", "actOpenSource", "actOpenData", "actOpenDataTop",
                             "actExec", "actScript", "actPrint", "actSynonym", "actCross", "actMatrix", "actGrant",
                             "actAnalyze", "actGrep"})
        Action(QLatin1String(name))->setShortcut(AppShell()->EffectiveShortcut(QLatin1String(name)));
    Action("actDelete")->setShortcut(AppShell()->EffectiveShortcut(QStringLiteral("actEditDelete")));
}

// Compares the pressed key with the main window's edit copy and paste shortcuts; an empty shortcut
// never matches. On a match the event is accepted either way. The override pass only claims the
// key, while the real press refreshes enabling and then triggers the action if it is enabled.
// Returns true for any match, even when the action was disabled.
bool TzoObjectActions::HandleListKey(QKeyEvent *event, bool shortcutOverride)
{
    if (!AppShell())
        return false;
    const QKeySequence pressed(event->keyCombination());
    for (const auto &[main, own] : {std::pair{"actEditCopy", "actCopy"}, std::pair{"actEditPaste", "actPaste"}}) {
        const QKeySequence key = AppShell()->EffectiveShortcut(QLatin1String(main));
        if (key.isEmpty() || key != pressed)
            continue;
        event->accept();
        if (!shortcutOverride) {
            UpdateActions();
            if (Action(QLatin1String(own))->isEnabled())
                Action(QLatin1String(own))->trigger();
        }
        return true;
    }
    return false;
}

void TzoObjectActions::NotYet(const QString &caption)
{
    ShowMessageBox(caption + QStringLiteral(" はまだ使用できません。"), MB::OK | MB::IconInformation);
}

void TzoObjectActions::RunHandlerOrNotYet(const char *name, const QString &caption)
{
    // Every name except statistics needs a selection and silently returns without one.
    const bool needsSelection = qstrcmp(name, "actAnalyze") != 0;
    if (needsSelection && m_window->lstObject->selectedItems().isEmpty())
        return;
    // A registered handler takes priority over the not-yet-available message.
    if (const TzoActionHandler *handler = FindActionHandler(QLatin1String(name))) {
        (*handler)(m_window);
        return;
    }
    NotYet(caption);
}

// Only top-level items are considered, in display order rather than the order selectedItems
// returns.
QList<QTreeWidgetItem *> TzoObjectActions::SelectedItems() const
{
    TzoListView *list = m_window->lstObject;
    QList<QTreeWidgetItem *> items;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->isSelected())
            items << list->topLevelItem(i);
    return items;
}

void TzoObjectActions::ForEachSelected(bool scrollIntoView, const std::function<void(QTreeWidgetItem *)> &work)
{
    ForEachSelectedWhile(scrollIntoView, [&work](QTreeWidgetItem *item) {
        work(item);
        return true;
    });
}

// Blocks the list's signals so that deselecting each item does not emit a selection change.
// Restore runs on every exit, including an exception from work, and restores the previous blocking
// state, the object count and the enabling. Escape stops before the next item, and a false from
// work stops with that item still selected. Example: with 3 items and a failure on the 2nd, item 1
// is deselected, items 2 and 3 stay selected, and progress showed 1/3 and 2/3.
void TzoObjectActions::ForEachSelectedWhile(bool scrollIntoView, const std::function<bool(QTreeWidgetItem *)> &work)
{
    TzoListView *list = m_window->lstObject;
    const QList<QTreeWidgetItem *> items = SelectedItems();
    if (items.isEmpty())
        return;
    TzoWaitCursor wait;
    struct Restore {
        TzoListView *list;
        bool blocked;
        TfrmObject *window;
        TzoObjectActions *actions;
        ~Restore()
        {
            list->blockSignals(blocked);
            window->ShowObjectCount();
            actions->UpdateEnabled(); // the items were deselected while the list was quiet
        }
    } restore{list, list->blockSignals(true), m_window, this};
    // The items are a snapshot, so deselecting them does not disturb the loop.
    const int count = int(items.size());
    for (int i = 0; i < count; ++i) {
        if (EscapePressed())
            break;
        QTreeWidgetItem *item = items[i];
        if (scrollIntoView)
            list->scrollToItem(item);
        m_window->ShowProgress(i + 1, count);
        if (!work(item))
            break;
        item->setSelected(false);
    }
}

// Each distinct failure reason is collected once, and all are shown together after the walk.
void TzoObjectActions::Open(int page, int topCount)
{
    QStringList notes;
    ForEachSelected(false, [&](QTreeWidgetItem *item) {
        TzoOpenRequest r;
        r.kind = ItemKind(item);
        r.schema = item->text(1);
        r.name = item->text(0);
        r.page = page;
        r.topCount = topCount;
        QString why;
        if (!OpenObjectWindow(m_window, r, &why) && !why.isEmpty() && !notes.contains(why))
            notes << why;
    });
    if (!notes.isEmpty())
        ShowMessageBox(notes.join(QLatin1Char('\n')), MB::OK | MB::IconInformation);
}

// The default comes from Option.DefTopRecord. Blank or non-numeric input gives 0. The default is
// saved only when its box is checked and the count is positive. Example: entering 500 with the box
// checked sets DefTopRecord to 500 and opens the data with 500 rows.
void TzoObjectActions::OpenDataTop()
{
    if (m_window->lstObject->selectedItems().isEmpty())
        return;
    QString value = QString::number(Option.DefTopRecord);
    QVector<CheckEntry> checks{{QStringLiteral("既定値にする"), false}};
    if (!ShowInputBox(Action("actOpenDataTop")->text(), QStringLiteral("レコード件数"), value, true, &checks))
        return;
    const int count = value.trimmed().isEmpty() ? 0 : value.trimmed().toInt();
    if (checks[0].checked && count > 0)
        Option.DefTopRecord = count;
    Open(2, count);
}

// Opens an empty object of the kind in the connection's current schema; no name is given.
void TzoObjectActions::NewObject(int kind)
{
    TzoOpenRequest r;
    r.kind = kind;
    r.schema = m_window->Db().Connection().CurrentSchema;
    QString why;
    if (!OpenObjectWindow(m_window, r, &why) && !why.isEmpty())
        ShowMessageBox(why, MB::OK | MB::IconInformation);
}

// Does nothing unless the tree's current node is a kind node.
void TzoObjectActions::NewOfSelectedNode()
{
    int kind = 0;
    if (KindNodeSelected(&kind))
        NewObject(kind);
}

// Only procedures and functions run, but every other selected item is still walked and deselected.
void TzoObjectActions::Execute()
{
    ForEachSelected(true, [&](QTreeWidgetItem *item) {
        const int kind = ItemKind(item);
        if (kind == ObjectKind::Procedure || kind == ObjectKind::Function)
            m_window->ExecuteRoutine(kind, item->text(1), item->text(0));
    });
}

// Tables, views and aliases always qualify, and sequences only above the compared server version;
// other items are skipped but still deselected. The new alias is placed in the current schema and
// targets the item.
void TzoObjectActions::Synonym()
{
    QStringList notes;
    ForEachSelected(false, [&](QTreeWidgetItem *item) {
        const int kind = ItemKind(item);
        using namespace ObjectKind;
        if (!(kind == Table || kind == View || kind == Alias || (kind == Sequence && m_window->ServerVersion() > 969999)))
            return;
        TzoOpenRequest r;
        r.kind = Alias;
        r.schema = m_window->Db().Connection().CurrentSchema;
        r.targetKind = item->text(2);
        r.targetName = item->text(0);
        r.targetSchema = item->text(1);
        QString why;
        if (!OpenObjectWindow(m_window, r, &why) && !why.isEmpty() && !notes.contains(why))
            notes << why;
    });
    if (!notes.isEmpty())
        ShowMessageBox(notes.join(QLatin1Char('\n')), MB::OK | MB::IconInformation);
}

// Opens page 3 with selectPage set, and only for the listed kinds; other items are skipped.
void TzoObjectActions::Cross()
{
    QStringList notes;
    ForEachSelected(true, [&](QTreeWidgetItem *item) {
        using namespace ObjectKind;
        const int kind = ItemKind(item);
        if (!QList<int>{Table, View, Procedure, Function, Type, Trigger, Sequence, Alias, MQT}.contains(kind))
            return;
        TzoOpenRequest r;
        r.kind = kind;
        r.schema = item->text(1);
        r.name = item->text(0);
        r.page = 3;
        r.selectPage = true;
        QString why;
        if (!OpenObjectWindow(m_window, r, &why) && !why.isEmpty() && !notes.contains(why))
            notes << why;
    });
    if (!notes.isEmpty())
        ShowMessageBox(notes.join(QLatin1Char('\n')), MB::OK | MB::IconInformation);
}

// Replaces the shared copy buffer with the selected top-level items in list order, each as schema,
// name and kind, and puts their names on the clipboard separated by CRLF. With nothing selected
// the buffer is still emptied but the clipboard is left as it was.
void TzoObjectActions::Copy()
{
    TzoListView *list = m_window->lstObject;
    QVector<TCopyObjectList> &buffer = CopyObjectList();
    buffer.clear();
    QStringList names;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = list->topLevelItem(i);
        if (!item->isSelected())
            continue;
        buffer.append({item->text(1), item->text(0), ItemKind(item)});
        names << item->text(0);
    }
    if (!names.isEmpty())
        QApplication::clipboard()->setText(names.join(QStringLiteral("\r\n")));
}

// An entry counts as a duplicate when kind, name, schema and connection text all match, so the
// same object from another connection is added again. The display text is "name (schema)". The
// workspace is saved and the shell's list refreshed only when something was added.
void TzoObjectActions::AddToWorkSpace()
{
    TzoListView *list = m_window->lstObject;
    const QString connect = m_window->ConnectText();
    bool added = false;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = list->topLevelItem(i);
        if (!item->isSelected())
            continue;
        const TzoWorkSpace entry{ItemKind(item), item->text(0) + QStringLiteral(" (") + item->text(1) + ')',
                                 item->text(1), item->text(0), connect};
        const bool present = std::any_of(WorkSpaces.begin(), WorkSpaces.end(), [&](const TzoWorkSpace &w) {
            return w.ObjectType == entry.ObjectType && w.ObjectName == entry.ObjectName && w.Schema == entry.Schema &&
                   w.Connect == entry.Connect;
        });
        if (!present) {
            WorkSpaces.append(entry);
            added = true;
        }
    }
    if (added) {
        SaveWorkSpace();
        if (AppShell())
            AppShell()->RefreshWorkSpaceList();
    }
}
