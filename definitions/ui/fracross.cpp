/*
 * Builds the cross-reference panel and fills it. A row of checkable kind buttons chooses which
 * object kinds to include. A horizontal splitter holds two trees. LoadCross clears both trees and
 * sets up a TzoCrossBuilder with the configured depth and the checked kinds. It then builds one
 * node tree per direction (true for the left tree, false for the right) and copies each into tree
 * items, storing each node's kind in a custom item role. A double click, or the context menu's
 * first action, reads that role and the item text back to open the object through the owner's
 * context.
 */
#include "definitions/ui/fracross.h"
#include "app/core/options.h"
#include "controls/contextwindow.h"
#include "controls/guard.h"
#include "controls/images.h"
#include "db/objectkind.h"
#include "definitions/ui/form.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Item data role that carries a node's object kind from Fill/AddNodes to OpenNode.
constexpr int CrossKindRole = Qt::UserRole + 1;

// One kind button: kind keys kindButtons and picks the icon; visible and down give the button's
// starting state.
struct KindButton {
    int kind;
    const char *caption;
    bool visible, down;
};
// "クラスタ" has no kind of its own in this program's catalog: no button.
const KindButton Buttons[] = {
    {ObjectKind::Table, "テーブル", true, true},      {ObjectKind::Index, "インデックス", false, false},
    {ObjectKind::View, "ビュー", true, true},         {ObjectKind::Function, "ファンクション", false, false},
    {ObjectKind::Type, "タイプ", true, true},         {ObjectKind::Trigger, "トリガー", true, true},
    {ObjectKind::Sequence, "シーケンス", false, false}, {ObjectKind::Alias, "エイリアス", true, true},
    {ObjectKind::MQT, "MQT", true, true},
};

// Depth-first copy of the node tree. Each child gets its text, its kind in CrossKindRole and, when
// image is not negative, an icon. Its own children follow. The parent is expanded after its
// children are added, so every loaded branch starts open.
void AddNodes(QTreeWidgetItem *parent, const TzoCrossNode &node)
{
    for (const TzoCrossNode &c : node.children) {
        auto *item = new QTreeWidgetItem(parent, {c.Text()});
        item->setData(0, CrossKindRole, c.kind);
        if (c.image >= 0)
            item->setIcon(0, MainImage(c.image));
        AddNodes(item, c);
    }
    parent->setExpanded(true);
}

// Applies one expanded state to an item and its whole subtree; the "全て開く" and "全て閉じる" actions use
// it.
void SetExpandedAll(QTreeWidgetItem *item, bool expanded)
{
    item->setExpanded(expanded);
    for (int i = 0; i < item->childCount(); ++i)
        SetExpandedAll(item->child(i), expanded);
}
} // namespace

TfraCross::TfraCross(TzoForm *owner, QWidget *parent) : QWidget(parent), m_owner(owner)
{
    setObjectName(QStringLiteral("fraCross"));
    auto *lay = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral(" 表示対象オブジェクト "), this);
    auto *buttons = new QHBoxLayout(group);
    // Buttons are laid out in table order, but kindButtons is a QMap keyed by kind, so a repeated
    // kind would replace the earlier entry.
    for (const KindButton &b : Buttons) {
        auto *button = new QToolButton(group);
        button->setText(QString::fromUtf8(b.caption));
        button->setIcon(MainImage(b.kind));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setCheckable(true);
        button->setChecked(b.down);
        button->setVisible(b.visible);
        buttons->addWidget(button);
        kindButtons.insert(b.kind, button);
    }
    buttons->addStretch(1);
    lay->addWidget(group);
    splCross = new QSplitter(Qt::Horizontal, this);
    // Creates a title label and a tree in a panel and hands them back through the reference
    // arguments. The call order makes the left panel the splitter's first widget.
    const auto side = [this](const QString &title, QLabel *&label, QTreeWidget *&tree) {
        auto *panel = new QWidget(splCross);
        auto *v = new QVBoxLayout(panel);
        v->setContentsMargins(0, 0, 0, 0);
        label = new QLabel(title, panel);
        tree = new QTreeWidget(panel);
        tree->setHeaderHidden(true);
        tree->setContextMenuPolicy(Qt::CustomContextMenu);
        v->addWidget(label);
        v->addWidget(tree, 1);
        splCross->addWidget(panel);
    };
    side(QStringLiteral(" 【 参　照 】"), lblLeft, tvwLeft);
    side(QStringLiteral(" 【 被参照 】"), lblRight, tvwRight);
    tvwLeft->setObjectName(QStringLiteral("tvwLeft"));
    tvwRight->setObjectName(QStringLiteral("tvwRight"));
    lay->addWidget(splCross, 1);

    popCross = new QMenu(this);
    QAction *open = popCross->addAction(MainImage(17), QStringLiteral("オブジェクト情報を表示"));
    QAction *expand = popCross->addAction(QStringLiteral("開く"));
    QAction *collapse = popCross->addAction(QStringLiteral("閉じる"));
    QAction *expandAll = popCross->addAction(QStringLiteral("全て開く"));
    QAction *collapseAll = popCross->addAction(QStringLiteral("全て閉じる"));
    // Current item of the tree chosen by MenuTree, or null when that tree has none; each action
    // below does nothing on null.
    const auto current = [this] {
        QTreeWidget *t = MenuTree();
        return t ? t->currentItem() : nullptr;
    };
    connect(open, &QAction::triggered, this, Guarded([this, current] { OpenNode(current()); }));
    connect(expand, &QAction::triggered, this, Guarded([current] {
        if (QTreeWidgetItem *i = current())
            i->setExpanded(true);
    }));
    connect(collapse, &QAction::triggered, this, Guarded([current] {
        if (QTreeWidgetItem *i = current())
            i->setExpanded(false);
    }));
    connect(expandAll, &QAction::triggered, this, Guarded([current] {
        if (QTreeWidgetItem *i = current())
            SetExpandedAll(i, true);
    }));
    connect(collapseAll, &QAction::triggered, this, Guarded([current] {
        if (QTreeWidgetItem *i = current())
            SetExpandedAll(i, false);
    }));
    for (QTreeWidget *tree : {tvwLeft, tvwRight}) {
        connect(tree, &QTreeWidget::itemDoubleClicked, this, Guarded([this](QTreeWidgetItem *item) { OpenNode(item); }));
        // A right click on empty space keeps the previous current item. Focus is moved to this
        // tree so that MenuTree resolves to it when an action runs.
        connect(tree, &QWidget::customContextMenuRequested, this, Guarded([this, tree](const QPoint &pos) {
            if (QTreeWidgetItem *item = tree->itemAt(pos))
                tree->setCurrentItem(item); // a right click selects the node under the mouse
            tree->setFocus();
            popCross->popup(tree->viewport()->mapToGlobal(pos));
        }));
    }
}

// The menu has no memory of which tree opened it, so focus decides: the right tree only when it
// has focus, the left tree otherwise.
QTreeWidget *TfraCross::MenuTree() const { return tvwRight->hasFocus() ? tvwRight : tvwLeft; }

// Kinds whose buttons are checked, in ascending kind order; hidden buttons start unchecked, so
// their kinds stay out unless they are checked elsewhere.
QSet<int> TfraCross::ShownKinds() const
{
    QSet<int> kinds;
    for (auto it = kindButtons.cbegin(); it != kindButtons.cend(); ++it)
        if (it.value()->isChecked())
            kinds << it.key();
    return kinds;
}

// Builds the catalog query from the owner's database and delegates to the overload below.
void TfraCross::LoadCross(const QString &schema, const QString &name)
{
    LoadCross(schema, name, TzoCrossBuilder::DbQuery(m_owner->Db()));
}

// Both trees are cleared first. If the right-hand Build throws after the left tree was filled, the
// left tree stays filled and the right stays empty. In either case the wait cursor is restored and
// the exception is rethrown.
void TfraCross::LoadCross(const QString &schema, const QString &name, const TzoCrossBuilder::Query &query)
{
    tvwLeft->clear();
    tvwRight->clear();
    TzoCrossBuilder builder(query);
    builder.crossLevel = Option.CrossLevel;
    builder.shownKinds = ShownKinds();
    // Without an owner the builder gets kind 0.
    const int kind = m_owner ? m_owner->Kind() : 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        Fill(tvwLeft, builder.Build(true, kind, schema, name));
        Fill(tvwRight, builder.Build(false, kind, schema, name));
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
}

// The root gets an icon unconditionally, unlike the children in AddNodes, which skip negative
// images.
void TfraCross::Fill(QTreeWidget *tree, const TzoCrossNode &root)
{
    auto *item = new QTreeWidgetItem(tree, {root.Text()});
    item->setData(0, CrossKindRole, root.kind);
    item->setIcon(0, MainImage(root.image));
    AddNodes(item, root);
}

// Splits at the first dot. "APP.ORDERS" opens schema "APP", name "ORDERS"; "S.A.B" gives schema
// "S", name "A.B". Text with no dot opens nothing.
void TfraCross::OpenNode(QTreeWidgetItem *item)
{
    if (!item || !m_owner || !m_owner->Context())
        return;
    const QString text = item->text(0);
    const int dot = int(text.indexOf(QLatin1Char('.')));
    if (dot < 0)
        return;
    m_owner->Context()->OpenObject(item->data(0, CrossKindRole).toInt(), text.left(dot), text.mid(dot + 1), Option.OpenMode);
}

// Gives both sides equal width. Width 405 with handle 5 gives {200, 200}; width 406 gives {200,
// 201}. max keeps half at 0 when the width is smaller than the handle.
void TfraCross::SplitHalf()
{
    const int handle = splCross->handleWidth();
    const int half = std::max(0, (splCross->width() - handle) / 2);
    splCross->setSizes({half, splCross->width() - handle - half});
}

// Resplits on every resize, so a splitter position the user dragged does not survive a resize.
void TfraCross::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    SplitHalf();
}

void TfraCross::showEvent(QShowEvent *event)
{
    Guard([&] {
        QWidget::showEvent(event);
        SplitHalf();
    });
}
