#pragma once
#include <QString>
#include <QVector>

class QMimeData;

// Objects dragged out of an object list, in a data format of our own so that
// the workspace accepts nothing else.
inline constexpr char ObjectDragMimeType[] = "application/x-talvane-objects";

struct TzoDraggedObject {
    int kind = 0;
    QString schema, name;
};

// The connect text names the source object list's connection.
QMimeData *MakeObjectDrag(const QString &connect, const QVector<TzoDraggedObject> &objects);
bool ReadObjectDrag(const QMimeData *mime, QString &connect, QVector<TzoDraggedObject> &objects);
