#pragma once
#include <QString>

class QAction;
class QIcon;
class QObject;
class QToolButton;
class QWidget;

// Actions and tool buttons as every window makes them: named (tests and
// stored shortcuts find them by object name), with the window image of that
// index (-1: none). A hint "tip|status" gives the tool tip and the status
// text; without "|" it is the tool tip alone.
QAction *MakeAction(QObject *parent, const QString &name, const QString &caption, int image = -1,
                    const QString &hint = QString());

QToolButton *MakeToolButton(QWidget *parent, const QString &name, const QString &hint, const QIcon &icon,
                            const QString &text = QString(), bool checkable = false);
