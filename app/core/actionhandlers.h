#pragma once
#include <QString>
#include <functional>

class TzoContextWindow;

// Windows that the main window's actions open are plugged in here by the
// code that provides them, so the main window needs no edit when they arrive.
// The handler gets the current connection context (null for actions that do
// not need one). An action without a handler stays disabled.
using TzoActionHandler = std::function<void(TzoContextWindow *context)>;

void RegisterActionHandler(const QString &actionName, TzoActionHandler handler);
void UnregisterActionHandler(const QString &actionName);
// Null when nothing is registered for the action.
const TzoActionHandler *FindActionHandler(const QString &actionName);

// The logon dialog: (database, user, auto-connect, password) -> connected.
// Installed by the logon code; without it the logon action is disabled.
using TzoLogonDialog =
    std::function<bool(const QString &database, const QString &user, bool autoConnect, const QString &password)>;
void SetLogonDialog(TzoLogonDialog dialog);
bool HasLogonDialog();
// False when no dialog is installed.
bool ShowLogonDialog(const QString &database = QString(), const QString &user = QString(), bool autoConnect = false,
                     const QString &password = QString());

// The SQL formatter: SQL text -> formatted text. Without it the format action
// is disabled.
using TzoSqlFormatter = std::function<QString(const QString &sql)>;
void SetSqlFormatter(TzoSqlFormatter formatter);
const TzoSqlFormatter *SqlFormatter();
