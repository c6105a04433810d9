/*
 * A single-message error list that sits in an editor's splitter and sets its own pane size.
 * ShowError and Collapse set the wanted height, MoveTo reparents the list into another splitter,
 * and ApplyHeight writes the sizes from that height. A double click emits the position parsed from
 * the item's text.
 */
#include "definitions/ui/sourceerrorlist.h"
#include "controls/guard.h"

#include <QSplitter>

SourceErrorList::SourceErrorList(QWidget *parent) : QListWidget(parent)
{
    setObjectName(QStringLiteral("lstError"));
    setMinimumHeight(0);
    connect(this, &QListWidget::itemDoubleClicked, this, Guarded([this](QListWidgetItem *item) {
        if (item)
            Q_EMIT positionChosen(ErrorPositionOf(item->text()));
    }));
}

void SourceErrorList::MoveTo(QSplitter *splitter)
{
    if (!splitter)
        return;
    if (parentWidget() != splitter)
        splitter->addWidget(this);
    splitter->setCollapsible(splitter->indexOf(this), true);
    show();
    ApplyHeight();
}

void SourceErrorList::ShowError(const QString &message, int height)
{
    clear();
    addItem(message);
    // The height is at least 1, so a shown error always asks for some room.
    m_height = qMax(1, height);
    ApplyHeight();
}

void SourceErrorList::Collapse()
{
    clear();
    m_height = 0;
    ApplyHeight();
}

void SourceErrorList::ApplyHeight()
{
    auto *splitter = qobject_cast<QSplitter *>(parentWidget());
    if (!splitter)
        return;
    QList<int> sizes = splitter->sizes();
    const int me = splitter->indexOf(this);
    if (me < 0 || sizes.size() < 2)
        return;
    int total = 0;
    for (int s : sizes)
        total += s;
    // When the sizes add up to zero or less, the splitter's own height stands in.
    if (total <= 0)
        total = splitter->height();
    for (int &s : sizes)
        s = 0;
    // The editor above keeps at least half of the room.
    sizes[me] = qMin(m_height, total / 2);
    // Example: sizes {300, 0} with the list second and m_height 120 give total 300, list 120,
    // editor 180. With m_height 200 the list is held to 150.
    sizes[me == 0 ? 1 : 0] = qMax(0, total - sizes[me]);
    splitter->setSizes(sizes);
}
