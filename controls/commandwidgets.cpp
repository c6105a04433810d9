/*
 * Builds named actions and auto-raised tool buttons from the captions, icons and tips the windows
 * pass in.
 */
#include "controls/commandwidgets.h"
#include "controls/images.h"

#include <QAction>
#include <QIcon>
#include <QToolButton>

QAction *MakeAction(QObject *parent, const QString &name, const QString &caption, int image, const QString &hint)
{
    auto *a = new QAction(caption, parent);
    a->setObjectName(name);
    if (image >= 0)
        a->setIcon(MainImage(image));
    if (!hint.isEmpty()) {
        // For "Save|Saves the file" the tool tip is "Save" and the status tip "Saves the file".
        // Without a bar, section 1 is empty and no status tip is set.
        a->setToolTip(hint.section(u'|', 0, 0));
        a->setStatusTip(hint.section(u'|', 1));
    }
    return a;
}

QToolButton *MakeToolButton(QWidget *parent, const QString &name, const QString &hint, const QIcon &icon,
                            const QString &text, bool checkable)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setText(text);
    b->setIcon(icon);
    b->setCheckable(checkable);
    b->setAutoRaise(true);
    return b;
}
