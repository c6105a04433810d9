/*
 * Makes the object list window its own context and composes its connection texts from the user and
 * database names its subclass supplies.
 */
#include "controls/contextwindow.h"
#include "db/connectname.h"

TzoContextWindow::TzoContextWindow(QWidget *parent) : TzoChildWindow(nullptr, parent) {}

TzoContextWindow *TzoContextWindow::Context() const { return const_cast<TzoContextWindow *>(this); }

QString TzoContextWindow::ConnectText() const
{
    return UserName() + QStringLiteral(" @ ") + DatabaseShortName(DatabaseName());
}

QString TzoContextWindow::ConnectToolTip() const
{
    return UserName() + QStringLiteral(" @ ") + ConnectionStringForDisplay(DatabaseName());
}

bool TzoContextWindow::IsConnect(const QString &connect) const
{
    // A key matches with either the short or the full database name after the user.
    return connect == ConnectText() || connect == UserName() + QStringLiteral(" @ ") + DatabaseName();
}
