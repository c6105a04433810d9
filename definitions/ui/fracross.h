#pragma once
#include "definitions/crossmodel.h"

#include <QMap>
#include <QWidget>

class QLabel;
class QMenu;
class QSplitter;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TzoForm;

// The cross-reference tab ("相関"): what the object references (left tree)
// and what references it (right tree), to the depth of "CrossLevel", for the
// kinds whose buttons are down. A node opens its object's window.
class TfraCross : public QWidget
{
    Q_OBJECT
public:
    explicit TfraCross(TzoForm *owner, QWidget *parent = nullptr);

    // Fills both trees from the catalog.
    void LoadCross(const QString &schema, const QString &name);
    // Fills both trees through a query of the caller's (tests).
    void LoadCross(const QString &schema, const QString &name, const TzoCrossBuilder::Query &query);
    QSet<int> ShownKinds() const;
    // Opens the object of a node: the text before the first "." is the
    // schema, the rest the name, the node's kind the kind.
    void OpenNode(QTreeWidgetItem *item);

    QTreeWidget *tvwLeft, *tvwRight;
    QLabel *lblLeft, *lblRight;
    QSplitter *splCross;
    QMap<int, QToolButton *> kindButtons;
    QMenu *popCross;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void Fill(QTreeWidget *tree, const TzoCrossNode &root);
    void SplitHalf();
    QTreeWidget *MenuTree() const;
    TzoForm *m_owner;
};
