/*
 * Registers the two SQL workbench actions so that each opens a new window of its kind for the
 * given context window, added to the main shell.
 */
#include "sql/ui/sqlservices.h"

#include "app/core/actionhandlers.h"
#include "controls/shell.h"
#include "sql/ui/execscriptwindow.h"
#include "sql/ui/sqlwindow.h"

template <class Window> static void OpenWindow(TzoContextWindow *context)
{
    Shell *main = AppShell();
    // No window opens without both a context window and a main shell.
    if (!context || !main)
        return;
    auto *window = new Window(context);
    main->AddChildWindow(window);
}

void InstallSqlWorkbench()
{
    RegisterActionHandler(QStringLiteral("actViewSQL"), &OpenWindow<TfrmSQL>);
    RegisterActionHandler(QStringLiteral("actViewScript"), &OpenWindow<TfrmExecScript>);
}
