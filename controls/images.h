#pragma once
#include <QIcon>
#include <QList>
#include <QString>

// The main image list shared by every window: an index per picture. Object
// kinds use their kind code as index; index 0 is the program's own icon.
QIcon MainImage(int index); // a null icon when the list has nothing there
bool HasMainImage(int index);
QList<int> MainImageIndexes();
// The resource path of an index's picture ("" when none).
QString MainImageFile(int index);
