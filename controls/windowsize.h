#pragma once
#include "app/core/registry.h"

#include <QString>

class QWidget;
class TzoRegistry;

class QRect;
class QSize;

// Stored sizes and places come from a file anyone can edit: a width or
// height below 1 falls back to fallback, a larger one than the screen's
// available area is cut to it, and a place off that area is dropped (-1).
QSize UsableWindowSize(int width, int height, const QSize &fallback, const QRect &available);
bool UsableWindowPlace(int x, int y, const QRect &available);
// The available area of the screen the window is on (or the primary one).
QRect AvailableScreenArea(const QWidget *window);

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

