#pragma once
#include <QColor>

// Stored colour numbers (0x00BBGGRR, system colours 0xFF0000nn, NoColor) as
// Qt colours and back. NoColor gives an invalid QColor.
QColor ColorFromNumber(int number);
int NumberFromColor(const QColor &color);
bool IsSystemColorNumber(int number);
