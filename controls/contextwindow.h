#pragma once
#include "controls/childwindow.h"

#include <QMap>

class TzoDBContext;
#include <QStringList>
#include <QVector>

// A connection context as the main window sees it: the object list window of
// one logon. The main window lists these in its database selector, runs
// commit and rollback on the current one and asks it to open objects.
//
// Errors: operations that talk to the database throw the driver's error (an
// exception derived from std::exception whose what() is the message to show).
class TzoContextWindow : public TzoChildWindow
{
    Q_OBJECT
public:
    explicit TzoContextWindow(QWidget *parent = nullptr);

    TzoContextWindow *Context() const override;

    // The connection this window's database work runs through (null when it
    // has none, as fakes in tests).
    virtual TzoDBContext *DbContext() { return nullptr; }

    virtual QString UserName() const = 0;
    virtual QString DatabaseName() const = 0;
    // The integer server version (970441 for 9.7.0 fix level 441).
    virtual int ServerVersion() const = 0;
    // User name, " @ " and the database's short name (data source, or a
    // connection string's database and remote host): the selector entry,
    // titles and the workspace's connection key.
    virtual QString ConnectText() const;
    // The user and the whole connection string without its password: the tool tip.
    QString ConnectToolTip() const;
    // The connection key names this window: ConnectText, or the whole-string
    // form older workspaces stored.
    bool IsConnect(const QString &connect) const;

    // End the current transaction and start the next one.
    virtual void Commit() = 0;
    virtual void Rollback() = 0;

    // Rows of a catalog query with named string parameters (":NAME").
    virtual QVector<QStringList> QueryRows(const QString &sql, const QMap<QString, QString> &params) = 0;

    // Object services.
    virtual void RunNewObject(int kind) = 0;
    // mode: 0 definition, 1 source, 2 data; topCount: row limit of data (0 = none).
    virtual void OpenObject(int kind, const QString &schema, const QString &name, int mode, int topCount = 0) = 0;
    // Opens the routine execution window for a procedure or function.
    virtual void ExecuteRoutine(int kind, const QString &schema, const QString &name) = 0;
    // Runs a user command (its name, the menu caption) on the selected objects.
    virtual void RunUserCommand(const QString &name) = 0;
    // Runs a report definition (its name) with the output mode of its menu tag.
    virtual void RunReport(const QString &name, int mode) = 0;

    // The object list's items, for the status bar and the report menu.
    virtual int ItemCount() const = 0;
    virtual int SelectedCount() const = 0;

    // Report style (true) or list style of the object list.
    virtual void SetReportStyle(bool report) = 0;

    // The user command and report menus of the main window were rebuilt.
    virtual void RefreshUserCommandMenu() {}
    virtual void RefreshReportMenu() {}
};
