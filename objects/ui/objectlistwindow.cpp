/*
 * Shows one connection's database objects: on the left a tree of the database, its schemas and
 * object kinds, and on the right a filterable list of the objects under the selected tree node.
 * The constructor opens the connection through TzoDBContext, reads saved display settings, builds
 * the widgets and then the tree. BuildObjectTree ends by calling FillObjectList, and choosing
 * another tree node, pressing Enter in the filter or clicking its button refills the list.
 * m_filling marks a fill or rebuild in progress so that signal handlers do not start another.
 * Object actions live in TzoObjectActions, which receives the list's keys and menu; layout, column
 * widths and display mode are kept in the registry and written again on close.
 */
#include "objects/ui/objectlistwindow.h"
#include "objects/objectlistmodel.h"
#include "app/core/actionhandlers.h"
#include "app/core/commandline.h"
#include "app/core/options.h"
#include "app/core/registry.h"
#include "db/connectname.h"
#include "controls/commandwidgets.h"
#include "controls/guard.h"
#include "controls/images.h"
#include "controls/inputguard.h"
#include "controls/messagebox.h"
#include "controls/shell.h"
#include "controls/windowsize.h"
#include "db/dberror.h"
#include "db/objectkind.h"
#include "db/sharedfuncs.h"
#include "db/ui/logondialog.h"
#include "db/wherehistory.h"
#include "definitions/ui/openobject.h"
#include "objects/copybuffer.h"
#include "objects/objecttree.h"
#include "objects/ui/listview.h"
#include "objects/ui/objectactions.h"
#include "objects/ui/schemasettingdialog.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QAction>
#include <QMenu>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Serves as both the window kind and the window's icon index.
constexpr int WindowImage = 94;
// Cap on the filter history, applied in ApplyFilterHistory.
constexpr int MaxFilterHistory = 20;

} // namespace

// The connection opens first. Widgets and actions are made next, then saved tree settings are
// read, and the tree is built last because building it also fills the object list.
TfrmObject::TfrmObject(const QString &password, const QString &user, const QString &database,
                       std::unique_ptr<DbConnection> driver, QWidget *parent)
    : TzoContextWindow(parent), m_db(std::make_unique<TzoDBContext>(std::move(driver)))
{
    setObjectName("frmObject");
    setAttribute(Qt::WA_DeleteOnClose);
    // Set before Open so that status text produced while opening shows in the window's status
    // pane; the empty status afterwards clears it.
    m_db->OnStatus = [this](const QString &text) { ShowStatus(text); };
    const TzoCommandLine &line = StartupCommandLine();
    // A version given on the command line is used; otherwise 0 is passed.
    m_db->Open(user, password, database, TzoOpenSettings::FromOptions(line.hasVersion ? line.version : 0));
    ShowStatus(QString());

    SetKind(WindowImage);
    setWindowIcon(MainImage(WindowImage));
    setWindowTitle("オブジェクトリスト - " + ConnectText());
    SetTaskCaption(UserName() + "@" + DatabaseShortName(DatabaseName()));
    CreateWidgets();
    m_actions = new TzoObjectActions(this);

    TzoRegistry &reg = Registry();
    if (reg.KeyExists(TreeKey())) {
        reg.OpenKey(TreeKey());
        // Clamped to the three entries of cmbTree, so a stored 5 becomes 2.
        m_displayMode = std::clamp(reg.ReadIntDef("Disp", 0), 0, 2);
        // The schema list is stored joined by CR LF, the same form SetDisplayMode writes.
        m_schemaSetting = reg.ReadStrDef("Schema", QString()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        reg.CloseKey();
    }
    cmbTree->setCurrentIndex(m_displayMode);
    (Option.TreeSort == 1 ? btnTree2 : btnTree1)->setChecked(true);
    btnLevel0->setChecked(Option.ShowLevel0);
    btnLevel1->setChecked(Option.ShowLevel1);
    UpdateLevelHints();
    // ReadLayout needs the splitter created in CreateWidgets.
    ReadLayout();
    lstObject->setSelectionBehavior(Option.RowSelect ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    cmbFind->parentWidget()->setVisible(Option.Find);
    // The "%" keys match those ApplyFilterHistory uses when it saves.
    LoadWhereHistory("%", "%", m_filterHistory);
    cmbFind->addItems(m_filterHistory);
    // Adding items to the empty editable combo shows the first one. The edit text is emptied so
    // that the first fill is unfiltered.
    cmbFind->setCurrentText(QString());
    BuildObjectTree();
}

TfrmObject::~TfrmObject() = default;

// The left pane holds the tool buttons and the tree; the right pane holds the filter box, its
// buttons and the object list. The signal wiring at the end drives every refill.
void TfrmObject::CreateWidgets()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_splitter = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(m_splitter);

    auto *left = new QWidget(m_splitter);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto *pnlTool = new QWidget(left);
    pnlTool->setObjectName("pnlTool");
    auto *toolLayout = new QHBoxLayout(pnlTool);
    toolLayout->setContentsMargins(2, 2, 2, 2);
    btnTree1 = MakeToolButton(pnlTool, QStringLiteral("btnTree1"), QStringLiteral("スキーマ→オブジェクト順に表示"), MainImage(4), QString(), true);
    btnTree2 = MakeToolButton(pnlTool, QStringLiteral("btnTree2"), QStringLiteral("オブジェクト→スキーマ順に表示"), MainImage(45), QString(), true);
    // Being auto-exclusive, the two sort buttons act as a radio pair.
    btnTree1->setAutoExclusive(true);
    btnTree2->setAutoExclusive(true);
    btnLevel0 = MakeToolButton(pnlTool, QStringLiteral("btnLevel0"), QStringLiteral("データベース選択時にオブジェクト一覧を表示する"), MainImage(1), QString(), true);
    btnLevel1 = MakeToolButton(pnlTool, QStringLiteral("btnLevel1"), QStringLiteral("スキーマ選択時に従属オブジェクトを表示する"), MainImage(117), QString(), true);
    cmbTree = new QComboBox(pnlTool);
    cmbTree->setObjectName("cmbTree");
    cmbTree->addItems({QStringLiteral("すべてのスキーマ"), QStringLiteral("ログインスキーマ"), QStringLiteral("設定")});
    for (QWidget *w : std::initializer_list<QWidget *>{btnTree1, btnTree2, btnLevel0, btnLevel1, cmbTree})
        toolLayout->addWidget(w);
    toolLayout->addStretch();
    leftLayout->addWidget(pnlTool);
    lstTree = new QTreeWidget(left);
    lstTree->setObjectName("lstTree");
    lstTree->setHeaderHidden(true);
    lstTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    leftLayout->addWidget(lstTree);

    auto *right = new QWidget(m_splitter);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto *pnlFind = new QWidget(right);
    pnlFind->setObjectName("pnlFind");
    auto *findLayout = new QHBoxLayout(pnlFind);
    findLayout->setContentsMargins(2, 2, 2, 2);
    cmbFind = new QComboBox(pnlFind);
    cmbFind->setObjectName("cmbFind");
    cmbFind->setEditable(true);
    cmbFind->setMaxVisibleItems(20);
    // The combo never adds typed text itself; ApplyFilterHistory manages the entries.
    cmbFind->setInsertPolicy(QComboBox::NoInsert);
    cmbFind->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    btnWhere = MakeToolButton(pnlFind, QStringLiteral("btnWhere"), QStringLiteral("オブジェクト名検索"), MainImage(23), QString(), false);
    btnGrep = MakeToolButton(pnlFind, QStringLiteral("btnGrep"), QString(), MainImage(23), QString(), false);
    findLayout->addWidget(cmbFind);
    findLayout->addWidget(btnWhere);
    findLayout->addWidget(btnGrep);
    rightLayout->addWidget(pnlFind);
    lstObject = new TzoListView(right);
    lstObject->setObjectName("lstObject");
    lstObject->setDragEnabled(true);
    // The window handles the list's key events in eventFilter.
    lstObject->installEventFilter(this);
    rightLayout->addWidget(lstObject);
    // Extra width goes to the list pane.
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({200, 600});

    // The filter box takes upper-case input.
    connect(cmbFind->lineEdit(), &QLineEdit::textEdited, this, Guarded([this](const QString &text) {
        // setText moves the cursor to the end, so the cursor position is saved and put back.
        const int pos = cmbFind->lineEdit()->cursorPosition();
        cmbFind->lineEdit()->setText(Option.UserLowerName ? text : text.toUpper());
        cmbFind->lineEdit()->setCursorPosition(pos);
    }));
    connect(cmbFind->lineEdit(), &QLineEdit::returnPressed, this, Guarded([this] { FillObjectList(false); }));
    connect(btnWhere, &QToolButton::clicked, this, Guarded([this] { FillObjectList(false); }));
    // BuildObjectTree and FillObjectList set m_filling while they change the tree, so those
    // changes do not start a second fill.
    connect(lstTree, &QTreeWidget::currentItemChanged, this, Guarded([this] {
        if (!m_filling)
            FillObjectList(false);
    }));
    // Changing the sort rebuilds the whole tree, which also refills the list.
    connect(btnTree1, &QToolButton::clicked, this, Guarded([this] {
        Option.TreeSort = 0;
        UpdateLevelHints();
        BuildObjectTree();
    }));
    connect(btnTree2, &QToolButton::clicked, this, Guarded([this] {
        Option.TreeSort = 1;
        UpdateLevelHints();
        BuildObjectTree();
    }));
    // The level buttons only store options; the next fill uses them.
    connect(btnLevel0, &QToolButton::toggled, this, Guarded([](bool on) { Option.ShowLevel0 = on; }));
    connect(btnLevel1, &QToolButton::toggled, this, Guarded([](bool on) { Option.ShowLevel1 = on; }));
    // activated fires only on a user choice, so the setCurrentIndex calls in SetDisplayMode and
    // the constructor do not re-enter it.
    connect(cmbTree, &QComboBox::activated, this, Guarded([this](int index) { SetDisplayMode(index); }));
    // Columns 2, 1 and 0 give the kind name, schema and name.
    connect(lstObject, &QTreeWidget::itemDoubleClicked, this, Guarded([this](QTreeWidgetItem *item) {
        Q_EMIT openRequested(KindOfName(item->text(2)), item->text(1), item->text(0));
        m_actions->Action(QStringLiteral("actOpen"))->trigger();
    }));
    lstObject->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lstObject, &QWidget::customContextMenuRequested, this, Guarded([this](const QPoint &pos) {
        m_actions->Menu()->exec(lstObject->viewport()->mapToGlobal(pos));
    }));
    connect(btnGrep, &QToolButton::clicked, this, Guarded([this] { m_actions->Action(QStringLiteral("actGrep"))->trigger(); }));
    connect(lstObject, &QTreeWidget::itemSelectionChanged, this, Guarded([this] { ShowObjectCount(); }));
    lstTree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lstTree, &QWidget::customContextMenuRequested, this, Guarded([this](const QPoint &pos) {
        // Right-click selects the node under the mouse first.
        if (QTreeWidgetItem *item = lstTree->itemAt(pos)) {
            lstTree->setCurrentItem(item);
            ShowTreeMenu(item, lstTree->viewport()->mapToGlobal(pos));
        }
    }));
    // Only an F2 edit sets m_renameOld, and the code's own setText calls run under a
    // QSignalBlocker, so only the user's edit reaches RenameObject.
    connect(lstObject, &QTreeWidget::itemChanged, this, Guarded([this](QTreeWidgetItem *item, int column) {
        if (column == 0 && !m_renameOld.isEmpty())
            RenameObject(item, item->text(0));
    }));
}

QString TfrmObject::UserName() const { return m_db->DataModule.Connection.UserName; }
QString TfrmObject::DatabaseName() const { return m_db->DataModule.Connection.DatabaseName; }
int TfrmObject::ServerVersion() const { return m_db->ServerVersion; }

void TfrmObject::Commit()
{
    // A new transaction starts right after the commit, so later statements again run inside one.
    m_db->Commit();
    m_db->StartTransaction();
}

void TfrmObject::Rollback()
{
    // As in Commit, a fresh transaction follows the rollback.
    m_db->Rollback();
    m_db->StartTransaction();
}

QVector<QStringList> TfrmObject::QueryRows(const QString &sql, const QMap<QString, QString> &params)
{
    return m_db->QueryRows(sql, params);
}

void TfrmObject::RunNewObject(int kind) { m_actions->NewObject(kind); }

// The main window's open actions (workspace, the editor's definition action)
// follow an alias to the object it stands for.
void TfrmObject::OpenObject(int kind, const QString &schema, const QString &name, int mode, int topCount)
{
    TzoOpenRequest r;
    r.kind = kind;
    r.schema = schema;
    r.name = name;
    r.page = mode;
    r.topCount = topCount;
    r.followAlias = true;
    QString why;
    // The reason is shown only when OpenObjectWindow failed and gave one.
    if (!OpenObjectWindow(this, r, &why) && !why.isEmpty())
        ShowMessageBox(why, MB::OK | MB::IconInformation);
}

// Null while the actions object does not exist yet.
QMenu *TfrmObject::MergedMenu() const { return m_actions ? m_actions->Menu() : nullptr; }
void TfrmObject::Activated() { m_actions->UpdateEnabled(); }
void TfrmObject::RefreshUserCommandMenu() { m_actions->UpdateActions(); }
void TfrmObject::RefreshReportMenu() { m_actions->UpdateActions(); }

void TfrmObject::ExecuteRoutine(int, const QString &, const QString &)
{
    ShowMessageBox(QStringLiteral("ルーチンの実行はまだ使用できません。"), MB::OK | MB::IconInformation);
}

void TfrmObject::RunReport(const QString &, int) {}

void TfrmObject::ApplyListOptions(int previousTreeSort)
{
    // click() runs the button's handler, which sets TreeSort again and rebuilds the tree, so the
    // tree is rebuilt only when the sort changed.
    if (Option.TreeSort != previousTreeSort)
        (Option.TreeSort == 1 ? btnTree2 : btnTree1)->click();
    cmbFind->parentWidget()->setVisible(Option.Find);
    lstObject->setSelectionBehavior(Option.RowSelect ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

int TfrmObject::ItemCount() const { return lstObject->topLevelItemCount(); }
int TfrmObject::SelectedCount() const { return int(lstObject->selectedItems().size()); }
void TfrmObject::SetReportStyle(bool report) { lstObject->SetReportStyle(report); }
// Reload keeps the current filter text.
void TfrmObject::Reload() { FillObjectList(false); }

bool TfrmObject::CanClose() { return true; }

// Tree settings are kept per database, under a key made file-name-safe from the database name.
QString TfrmObject::TreeKey() const { return "\\Software\\Halvex\\ZEPH\\OBJECTTREE\\" + SafeFileName(DatabaseName()); }

// Counts the node's ancestors: the root is 0, its children are 1, and so on.
int TfrmObject::NodeLevel(const QTreeWidgetItem *item)
{
    int level = 0;
    for (const QTreeWidgetItem *p = item->parent(); p; p = p->parent())
        ++level;
    return level;
}

void TfrmObject::ShowTreeMenu(QTreeWidgetItem *item, const QPoint &globalPos)
{
    QMenu popTree(this);
    popTree.setObjectName("popTree");
    const int level = NodeLevel(item);
    const int icon = item->data(0, Qt::UserRole).toInt();
    // Schema nodes offer a logon that uses the node's text as the user.
    if (icon == ObjectKind::Schema || icon == ObjectKind::UserSchema) {
        const QString user = item->text(0);
        popTree.addAction(QStringLiteral("接続(&C)"), this, [this, user] {
            ::ShowLogonDialog(DatabaseName(), user, false, QString());
        });
    }
    // Under TreeSort 0 the kind nodes sit at level 2. Under TreeSort 1 any non-root node whose
    // text names a kind counts, and at level 2 the kind is read from the parent's text.
    const bool kindNode = (Option.TreeSort == 0 && level == 2) || (Option.TreeSort == 1 && level >= 1 &&
                                                                    KindOfName(item->text(0)) != ObjectKind::Unknown);
    if (kindNode) {
        const int kind = KindOfName(level == 2 && Option.TreeSort == 1 ? item->parent()->text(0) : item->text(0));
        popTree.addAction(MainImage(kind), QStringLiteral("新規作成(&N)"), this, [this, kind] { RunNewObject(kind); });
    }
    // The root node lists the admin actions. An action whose handler is not registered stays
    // disabled, and the handler is copied into the connection so the action keeps it.
    if (level == 0) {
        const std::pair<const char *, const char *> admin[] = {
            {"ユーザー情報(&U)", "actAdminUser"},       {"表スペース情報(&T)", "actAdminStorage"},
            {"アプリケーション情報(&S)", "actAdminSession"}, {"ロック情報(&L)", "actAdminLock"},
            {"データベース情報(&D)", "actAdminDatabase"}, {"バックアップ(&B)", "actAdminBackup"},
        };
        for (const auto &[caption, action] : admin) {
            const TzoActionHandler *handler = FindActionHandler(action);
            QAction *a = popTree.addAction(QString::fromUtf8(caption));
            a->setEnabled(handler != nullptr);
            if (handler) {
                const TzoActionHandler run = *handler;
                connect(a, &QAction::triggered, this, Guarded([this, run] { run(this); }));
            }
        }
    }
    // A node that matched none of the cases shows no menu.
    if (!popTree.isEmpty())
        popTree.exec(globalPos);
}

void TfrmObject::ShowStatus(const QString &text)
{
    // Status pane 2.
    ShowStatusText(2, text);
}

void TfrmObject::UpdateLevelHints()
{
    btnLevel1->setToolTip(Option.TreeSort == 1 ? QStringLiteral("オブジェクトタイプ選択時にオブジェクト一覧を表示する")
                                               : QStringLiteral("スキーマ選択時にオブジェクト一覧を表示する"));
}

// ::BuildObjectTree lays out the nodes from these inputs. This method only turns them into tree
// items, selects the remembered node and fills the list once.
void TfrmObject::BuildObjectTree()
{
    ObjectTreeInput in;
    in.databaseName = DatabaseShortName(DatabaseName());
    m_db->ListSchemas(in.schemas);
    in.userName = UserName();
    in.userFirst = Option.UserFirst;
    in.treeSort = Option.TreeSort;
    in.displayMode = m_displayMode;
    in.schemaSetting = m_schemaSetting;
    in.kinds = EnabledTreeKinds(Option);
    const ObjectTree tree = ::BuildObjectTree(in);

    // m_filling stops the currentItemChanged handler from filling during the rebuild.
    m_filling = true;
    lstTree->clear();
    std::function<QTreeWidgetItem *(const ObjectTreeNode &, QTreeWidgetItem *)> add =
        [&](const ObjectTreeNode &node, QTreeWidgetItem *parent) {
            auto *item = parent ? new QTreeWidgetItem(parent, {node.text}) : new QTreeWidgetItem(lstTree, {node.text});
            item->setIcon(0, MainImage(node.icon));
            // The node's icon number is kept in UserRole; the tree menu and Paste read it to tell
            // node kinds apart.
            item->setData(0, Qt::UserRole, node.icon);
            for (const auto &child : node.children)
                add(child, item);
            item->setExpanded(node.expanded);
            return item;
        };
    QTreeWidgetItem *root = add(tree.root, nullptr);
    root->setToolTip(0, ConnectToolTip());
    QTreeWidgetItem *selected = root;
    // Each index descends one level when it is in range. An index out of range is skipped, and the
    // next index applies to the same node. Example: for the path 0, 5, 1, where the first child
    // has 3 children, that child's child 1 is selected.
    for (int index : tree.selectedPath)
        if (index < selected->childCount())
            selected = selected->child(index);
    lstTree->setCurrentItem(selected);
    lstTree->scrollToItem(selected, QAbstractItemView::PositionAtTop);
    m_filling = false;
    // Called after m_filling is cleared, since FillObjectList returns at once while it is set.
    FillObjectList(false);
}

QStringList TfrmObject::SelectedNodePath() const
{
    QStringList path;
    // Texts from the root down to the current node; empty when no node is current.
    for (QTreeWidgetItem *item = lstTree->currentItem(); item; item = item->parent())
        path.prepend(item->text(0));
    return path;
}

void TfrmObject::ApplyFilterHistory(const QString &text)
{
    // The text moves to the front without duplicates, and the list is cut to MaxFilterHistory.
    // Example: history B, A becomes A, B when A is used.
    m_filterHistory.removeAll(text);
    m_filterHistory.prepend(text);
    while (m_filterHistory.size() > MaxFilterHistory)
        m_filterHistory.removeLast();
    // The blocker keeps clear and addItems from firing the combo's signals while it is refilled.
    const QSignalBlocker block(cmbFind);
    cmbFind->clear();
    cmbFind->addItems(m_filterHistory);
    cmbFind->setCurrentText(text);
    SaveWhereHistory("%", "%", m_filterHistory);
}

// Refills the list for the current tree node. Columns and SQL come from BuildObjectListQuery,
// column widths from the registry, and rows from the context's shared query.
void TfrmObject::FillObjectList(bool ignoreFilter)
{
    if (m_filling)
        return;
    // Widths are saved before SetColumns({}) drops the old columns.
    if (lstObject->columnCount() > 0)
        SaveColumnWidths();
    lstObject->SetColumns({});
    m_columns.clear();
    const QStringList path = SelectedNodePath();
    // With no current node, the list is left with no columns.
    if (path.isEmpty())
        return;
    const ObjectListTarget target = ResolveTreeNode(path, Option.TreeSort, Option.ShowLevel0, Option.ShowLevel1,
                                                    m_displayMode, m_db->Connection().CurrentSchema);
    if (target.listNothing) {
        ShowObjectCount();
        return;
    }
    const QString filterText = cmbFind->currentText().trimmed();
    const QString pattern = NamePattern(filterText, Option.Find, Option.FindAuto, ignoreFilter);
    // The text is recorded when it narrowed the pattern, or when it was used as a filter even
    // though the pattern came out as "%".
    if (pattern != QLatin1String("%") || (!filterText.isEmpty() && Option.Find && !ignoreFilter))
        ApplyFilterHistory(filterText);
    const ObjectListQuery q = BuildObjectListQuery(target.kind, OwnerCondition(target.owner, m_displayMode, m_schemaSetting),
                                                   pattern, Option.TreeData, ServerVersion());
    // An empty query leaves the list with no columns and only updates the count.
    if (q.sql.isEmpty()) {
        ShowObjectCount();
        return;
    }
    m_columns = q.columns;
    m_columnKeyPrefix = q.columnKeyPrefix;
    TzoRegistry &reg = Registry();
    reg.OpenKey(WindowKey("OBJECT"));
    QVector<TzoListView::Column> columns;
    // Each width is read under the column's key, falling back to the query's width when none is
    // stored.
    for (const auto &c : q.columns)
        columns.append({c.title, reg.ReadIntDef(c.key, c.width), c.rightAligned});
    reg.CloseKey();
    lstObject->SetColumns(columns);

    // Set while rows are added, so that tree changes and re-entrant calls do not start another
    // fill.
    m_filling = true;
    ShowProgress(0, 0);
    const bool progress = Option.Progress;
    // Without progress display, the list is not repainted until the fill ends.
    if (!progress)
        lstObject->setUpdatesEnabled(false);
    try {
        // qryObject belongs to the context and is reused on every fill.
        TzoSQLQuery &query = m_db->qryObject;
        query.SetConnection(&m_db->Connection());
        query.SetSQL(q.sql);
        query.Open();
        int rows = 0;
        for (; !query.Eof(); query.Next()) {
            // The same row as talvane-cli list prints.
            ObjectListRow row = ObjectListModel::RowOf(query, q.hiddenField);
            const QString caption = row.texts.takeFirst();
            QTreeWidgetItem *item = lstObject->AddItem(caption, row.texts, MainImage(KindOfName(row.kindName)));
            if (q.hiddenField >= 0)
                item->setData(0, DropDetailRole, row.dropDetail);
            // Escape stops the fill and keeps what was read.
            if (++rows % 50 == 0) {
                // The progress display and the Escape check run every 50 rows, e.g. after rows 50
                // and 100.
                ShowProgress(rows, 0);
                if (EscapePressed())
                    break;
            }
        }
        query.Close();
    } catch (...) {
        lstObject->setUpdatesEnabled(true);
        m_filling = false;
        ShowObjectCount();
        throw;
    }
    // Repainting and m_filling are restored on this path and on the exception path alike.
    lstObject->setUpdatesEnabled(true);
    m_filling = false;
    // Rows arrive in query order and are sorted once here.
    lstObject->SortNow();
    ShowObjectCount();
}

// Writes the widths of the visible columns under their keys; hidden columns keep the width stored
// earlier. Both m_columns and the view's column count bound the loop.
void TfrmObject::SaveColumnWidths()
{
    if (m_columns.isEmpty())
        return;
    TzoRegistry &reg = Registry();
    reg.OpenKey(WindowKey("OBJECT"));
    for (int i = 0; i < m_columns.size() && i < lstObject->columnCount(); ++i)
        if (!lstObject->isColumnHidden(i))
            reg.WriteInteger(m_columns[i].key, lstObject->columnWidth(i));
    reg.CloseKey();
}

void TfrmObject::SetDisplayMode(int mode)
{
    // Mode 2 first asks which schemas to show. Cancelling puts the combo back to the current mode
    // and changes nothing.
    if (mode == 2) {
        QStringList schemas;
        m_db->ListSchemas(schemas);
        TfrmProject dialog(schemas, m_schemaSetting, this);
        if (dialog.exec() != QDialog::Accepted) {
            cmbTree->setCurrentIndex(m_displayMode);
            return;
        }
        m_schemaSetting = dialog.CheckedSchemas();
        Registry().OpenKey(TreeKey());
        Registry().WriteString("Schema", m_schemaSetting.join(QStringLiteral("\r\n")));
        Registry().CloseKey();
    }
    // The mode is stored and the tree rebuilt only after the dialog step succeeded or was not
    // needed.
    m_displayMode = mode;
    cmbTree->setCurrentIndex(mode);
    Registry().OpenKey(TreeKey());
    Registry().WriteInteger("Disp", mode);
    Registry().CloseKey();
    BuildObjectTree();
}

// Called from itemChanged after an F2 edit. m_renameOld is cleared at once so that later text
// changes are not taken as renames, and the item stays uneditable until the next F2.
bool TfrmObject::RenameObject(QTreeWidgetItem *item, const QString &newName)
{
    const QString old = m_renameOld;
    m_renameOld.clear();
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    QString name = newName.trimmed();
    if (!Option.UserLowerName)
        name = name.toUpper();
    // Example: "  emp " becomes "EMP". Empty text, or the old name, puts the old text back without
    // running any SQL.
    if (name.isEmpty() || name == old) {
        const QSignalBlocker block(lstObject);
        item->setText(0, old);
        return false;
    }
    const QString schema = item->text(1);
    // An index needs its own keyword: a bare RENAME names a table.
    const QString what = KindOfName(item->text(2)) == ObjectKind::Index ? "RENAME INDEX " : "RENAME TABLE ";
    try {
        // Only the old name is schema-qualified; the new name is quoted on its own after TO.
        m_db->ExecSQL(what + QuoteName(schema) + "." + QuoteName(old) + " TO " + QuoteName(name));
        const QSignalBlocker block(lstObject);
        item->setText(0, name);
        return true;
    } catch (const std::exception &e) {
        const QSignalBlocker block(lstObject);
        item->setText(0, old);
        ShowMessageBox(QString::fromUtf8(e.what()), MB::OK | MB::IconError);
        return false;
    }
}

bool TfrmObject::eventFilter(QObject *watched, QEvent *event)
{
    // All list key handling runs inside Guard. The actions see the key first as a shortcut
    // override, then as a key press; when they take it, the event stops here.
    return Guard([&]() -> bool {
        if (watched == lstObject && event->type() == QEvent::ShortcutOverride &&
            m_actions->HandleListKey(static_cast<QKeyEvent *>(event), true))
            return true;
        if (watched == lstObject && event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (m_actions->HandleListKey(key, false))
                return true;
            QTreeWidgetItem *item = lstObject->currentItem();
            // F2 starts an in-place edit only for a table or an index in the connection's current
            // schema; F2 is consumed either way when an item is current.
            if (key->key() == Qt::Key_F2 && item) {
                const int kind = KindOfName(item->text(2));
                if ((kind == ObjectKind::Table || kind == ObjectKind::Index) &&
                    item->text(1) == m_db->Connection().CurrentSchema) {
                    m_renameOld = item->text(0);
                    const QSignalBlocker block(lstObject);
                    item->setFlags(item->flags() | Qt::ItemIsEditable);
                    lstObject->editItem(item, 0);
                }
                return true;
            }
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && item) {
                m_actions->Action(QStringLiteral("actOpen"))->trigger();
                return true;
            }
            // Delete without modifiers triggers the delete action even with no current item;
            // Delete itself returns when nothing is selected.
            if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
                m_actions->Action(QStringLiteral("actDelete"))->trigger();
                return true;
            }
        }

        // Other events go to the base class filter.
        return TzoContextWindow::eventFilter(watched, event);
    });
}

void TfrmObject::ReadLayout()
{
    TzoRegistry &reg = Registry();
    reg.OpenKey(WindowKey("OBJECT"));
    // The tree pane is at least 30 wide and the list pane at least 100. Example: with a width of
    // 800 and a stored 200, the sizes are 200 and 600.
    const int treeWidth = std::max(30, reg.ReadIntDef("TreeWidth", 200));
    resize(UsableWindowSize(reg.ReadIntDef("Width", 800), reg.ReadIntDef("Height", 500), QSize(800, 500),
                            AvailableScreenArea(this)));
    // 2 marks the maximized state, the value WriteLayout stores.
    SetStartsMaximized(reg.ReadIntDef("WindowState", 0) == 2);
    reg.CloseKey();
    m_splitter->setSizes({treeWidth, std::max(100, width() - treeWidth)});
}

void TfrmObject::WriteLayout()
{
    TzoRegistry &reg = Registry();
    reg.OpenKey(WindowKey("OBJECT"));
    // When the window has a parent widget, the parent's state is the one checked.
    const QWidget *frame = parentWidget() ? parentWidget() : this;
    const bool maximized = frame->isMaximized();
    reg.WriteInteger("WindowState", maximized ? 2 : 0);
    // Size is stored only in the normal state, so the remembered size stays the restored one.
    if (!maximized && !frame->isMinimized()) {
        reg.WriteInteger("Width", width());
        reg.WriteInteger("Height", height());
    }
    reg.WriteInteger("TreeWidth", m_splitter->sizes().value(0, 200));
    reg.CloseKey();
}

void TfrmObject::closeEvent(QCloseEvent *event)
{
    Guard([&] {
        const IgnoreEventOnThrow keepOpen(event);
        ShowStatus(QString());
        // Errors while writing settings are swallowed, so the connection is still closed.
        try {
            WriteLayout();
            SaveColumnWidths();
            Registry().OpenKey(TreeKey());
            Registry().WriteInteger("Disp", m_displayMode);
            Registry().CloseKey();
        } catch (...) {
            // Closing goes on whatever the settings say.
        }
        // The shared copy buffer is emptied whenever an object list closes.
        CopyObjectList().clear();
        m_db->Close();
        TzoContextWindow::closeEvent(event);
    });
}

// Registers the logon dialog. Each successful logon creates a new object list window, which is
// added to the shell when there is one and otherwise shown on its own.
void InstallObjectListLogon()
{
    SetLogonDialog([](const QString &database, const QString &user, bool autoConnect, const QString &password) {
        return ShowLogonDialog(database, user, autoConnect, password,
                               [](const QString &u, const QString &p, const QString &d) {
                                   // The constructor takes password, user, database, so the
                                   // callback's values are passed in that reordered form.
                                   auto *window = new TfrmObject(p, u, d);
                                   if (AppShell())
                                       AppShell()->AddChildWindow(window);
                                   else
                                       window->show();
                               });
    });
}
