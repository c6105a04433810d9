#pragma once
#include <QKeyEvent>

// Return on the main keyboard or Enter on the keypad.
inline bool IsEnterKey(const QKeyEvent *e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }
