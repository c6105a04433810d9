/*
 * Keeps three process-wide hooks: a table of action handlers keyed by action name, one logon
 * dialog function and one SQL formatter. Each lives in a function-local static, so it exists on
 * first use. Code that provides a window or dialog installs or clears its hook, and the main
 * window looks it up. An empty std::function counts as not installed everywhere.
 */
#include "app/core/actionhandlers.h"

#include <QHash>

namespace {
QHash<QString, TzoActionHandler> &Handlers()
{
    static QHash<QString, TzoActionHandler> handlers;
    return handlers;
}
TzoLogonDialog &LogonDialog()
{
    static TzoLogonDialog dialog;
    return dialog;
}
TzoSqlFormatter &Formatter()
{
    static TzoSqlFormatter formatter;
    return formatter;
}
} // namespace

void RegisterActionHandler(const QString &actionName, TzoActionHandler handler)
{
    // Registering an empty handler removes the name, so FindActionHandler never hands out a
    // pointer to an empty function.
    if (handler)
        Handlers().insert(actionName, std::move(handler));
    else
        Handlers().remove(actionName);
}

void UnregisterActionHandler(const QString &actionName) { Handlers().remove(actionName); }

const TzoActionHandler *FindActionHandler(const QString &actionName)
{
    const auto it = Handlers().constFind(actionName);
    // The pointer addresses the entry inside the QHash, so a later insert or removal in the table
    // may invalidate it.
    return it == Handlers().constEnd() ? nullptr : &*it;
}

void SetLogonDialog(TzoLogonDialog dialog) { LogonDialog() = std::move(dialog); }
bool HasLogonDialog() { return bool(LogonDialog()); }

bool ShowLogonDialog(const QString &database, const QString &user, bool autoConnect, const QString &password)
{
    // A copy: the dialog may replace the installed function while it runs.
    const TzoLogonDialog dialog = LogonDialog();
    return dialog ? dialog(database, user, autoConnect, password) : false;
}

void SetSqlFormatter(TzoSqlFormatter formatter) { Formatter() = std::move(formatter); }

const TzoSqlFormatter *SqlFormatter() { return Formatter() ? &Formatter() : nullptr; }
