#pragma once
#include "app/core/registry.h"

#include <QString>

class QWidget;
class TzoRegistry;

// Window sizes live under GUI\<NAME> as Width and Height and are applied and
// stored only while the window is in its normal state.
void RestoreWindowSize(QWidget *window, const QString &name);
void StoreWindowSize(QWidget *window, const QString &name);
void RestoreWindowSize(TzoRegistry &reg, QWidget *window, const QString &name);
void StoreWindowSize(TzoRegistry &reg, QWidget *window, const QString &name);

// Dialogs that keep their place too: Left, Top, Width and Height under GUI\<NAME>
// (no position stored yet: the window stays where it is).
void RestoreWindowPlacement(QWidget *window, const QString &name);
void StoreWindowPlacement(QWidget *window, const QString &name);

