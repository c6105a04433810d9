#include "controls/windowsize.h"
#include "app/core/registry.h"

#include <QWidget>


static bool IsNormal(const QWidget *w)
{
    return !(w->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

void RestoreWindowSize(TzoRegistry &reg, QWidget *window, const QString &name)
{
    if (!IsNormal(window))
        return;
    reg.OpenKey(WindowKey(name));
    const int w = reg.ReadIntDef("Width", window->width());
    const int h = reg.ReadIntDef("Height", window->height());
    reg.CloseKey();
    window->resize(w, h);
}

void StoreWindowSize(TzoRegistry &reg, QWidget *window, const QString &name)
{
    if (!IsNormal(window))
        return;
    reg.OpenKey(WindowKey(name));
    reg.WriteInteger("Width", window->width());
    reg.WriteInteger("Height", window->height());
    reg.CloseKey();
}

void RestoreWindowSize(QWidget *window, const QString &name) { RestoreWindowSize(Registry(), window, name); }
void StoreWindowSize(QWidget *window, const QString &name) { StoreWindowSize(Registry(), window, name); }

void RestoreWindowPlacement(QWidget *window, const QString &name)
{
    TzoRegistry &reg = Registry();
    reg.OpenKey(WindowKey(name));
    const int w = reg.ReadIntDef(QStringLiteral("Width"), window->width());
    const int h = reg.ReadIntDef(QStringLiteral("Height"), window->height());
    const int x = reg.ReadIntDef(QStringLiteral("Left"), -1);
    const int y = reg.ReadIntDef(QStringLiteral("Top"), -1);
    reg.CloseKey();
    window->resize(w, h);
    if (x >= 0 && y >= 0)
        window->move(x, y);
}

void StoreWindowPlacement(QWidget *window, const QString &name)
{
    TzoRegistry &reg = Registry();
    reg.OpenKey(WindowKey(name));
    reg.WriteInteger(QStringLiteral("Left"), window->x());
    reg.WriteInteger(QStringLiteral("Top"), window->y());
    reg.WriteInteger(QStringLiteral("Width"), window->width());
    reg.WriteInteger(QStringLiteral("Height"), window->height());
    reg.CloseKey();
}
