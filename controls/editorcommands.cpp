/*
 * Walks up the parent chain, without crossing the top-level window, to find an editor's commands.
 */
#include "controls/editorcommands.h"

#include <QWidget>

TzoEditorCommands *EditorCommandsOf(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *commands = dynamic_cast<TzoEditorCommands *>(w))
            return commands;
        if (w->isWindow())
            break;
    }
    return nullptr;
}
