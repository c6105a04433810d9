// User-defined commands on the selected objects: the runner does the work,
// this window gives it the rows, the connection and its messages.
#include "app/core/folders.h"
#include "controls/messagebox.h"
#include "controls/shell.h"
#include "db/sqlwait.h"
#include "objects/usercommandrunner.h"
#include "objects/ui/listview.h"
#include "objects/ui/objectactions.h"
#include "objects/ui/objectlistwindow.h"
#include "sql/ui/sqlwindow.h"
#include "editor/ui/memo.h"

#include <QTreeWidget>

namespace {
// Column 0 becomes the caption and each further column, in order, a detail; a single-column item
// gives no details.
TzoCommandRow CommandRowOf(const QTreeWidgetItem *item)
{
    TzoCommandRow row;
    row.caption = item->text(0);
    for (int c = 1; c < item->columnCount(); ++c)
        row.details << item->text(c);
    return row;
}
} // namespace

// With a shell the window is handed to it; without one it deletes itself when closed. The text is
// marked unmodified before it runs, so the loaded SQL counts as unchanged.
TfrmSQL *TfrmObject::OpenSqlWindowWith(const QString &sql)
{
    auto *window = new TfrmSQL(this);
    if (AppShell())
        AppShell()->AddChildWindow(window);
    else
        window->setAttribute(Qt::WA_DeleteOnClose);
    window->txtSQL->setText(sql);
    window->txtSQL->setModified(false);
    window->Run();
    return window;
}

// Asks for confirmation, then runs once under a wait cursor or once per selected row. In the
// per-row case a false from RunRow stops with that row still selected. A collected error is shown
// afterwards and skips Finish; Finish runs only when RowsRun is positive.
void TfrmObject::RunUserCommand(const QString &name)
{
    TzoUserCommand command;
    // A command the menu lists but that cannot be read does nothing.
    if (!ReadUserCommand(UserCommandPath(DataDir, name), UserCommandVersionRule::MissingIsOld, &command))
        return;
    UserCommandRunner::Hooks hooks;
    hooks.confirm = [](const QString &question) {
        return ShowMessageBox(question, MB::YesNo | MB::IconQuestion) == IDYES;
    };
    hooks.execute = [this](const QString &sql) { m_db->ExecSQL(sql); };
    hooks.openInSqlWindow = [this](const QString &sql) { OpenSqlWindowWith(sql); };
    // Shown once the wait cursor is gone.
    QString error;
    // Captured by reference, so the last reported error is the one shown.
    hooks.showError = [&error](const QString &text) { error = text; };
    hooks.showInformation = [](const QString &text) { ShowMessageBox(text, MB::OK | MB::IconInformation); };
    UserCommandRunner runner(command, hooks);
    if (!runner.Confirm())
        return;
    if (!runner.PerRow()) {
        {
            TzoWaitCursor wait;
            runner.RunOnce();
        }
    } else {
        m_actions->ForEachSelectedWhile(true, [&runner](QTreeWidgetItem *item) { return runner.RunRow(CommandRowOf(item)); });
    }
    if (!error.isEmpty())
        ShowMessageBox(error, MB::OK | MB::IconError);
    else if (runner.RowsRun() > 0)
        runner.Finish();
}
