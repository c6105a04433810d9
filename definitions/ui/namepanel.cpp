/*
 * Builds the head that definition windows share: a row with an editable schema combo and a
 * stretching name edit, then a tab widget taking the rest of the height. AddFramePage puts a frame
 * alone in a new page so it fills that tab. Every widget is parented to the window or the tab
 * widget.
 */
#include "definitions/ui/namepanel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

TzoNamePanel AddNamePanel(QWidget *window, QVBoxLayout *layout)
{
    TzoNamePanel panel;
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("スキーマ"), window));
    panel.schema = new QComboBox(window);
    panel.schema->setEditable(true);
    // Wide enough for a schema name however empty the box starts.
    panel.schema->setMinimumContentsLength(18);
    panel.schema->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    row->addWidget(panel.schema);
    row->addWidget(new QLabel(QStringLiteral("名前"), window));
    panel.name = new QLineEdit(window);
    // Stretch 1 gives the name edit the row's spare width.
    row->addWidget(panel.name, 1);
    layout->addLayout(row);
    panel.pages = new QTabWidget(window);
    layout->addWidget(panel.pages, 1);
    return panel;
}

QWidget *AddFramePage(QTabWidget *pages, QWidget *frame, const QString &caption)
{
    auto *page = new QWidget(pages);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(frame);
    pages->addTab(page, caption);
    return page;
}
