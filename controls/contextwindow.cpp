#include "controls/contextwindow.h"

TzoContextWindow::TzoContextWindow(QWidget *parent) : TzoChildWindow(nullptr, parent) {}

TzoContextWindow *TzoContextWindow::Context() const { return const_cast<TzoContextWindow *>(this); }

QString TzoContextWindow::ConnectText() const { return UserName() + QStringLiteral(" @ ") + DatabaseName(); }
