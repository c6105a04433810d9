#pragma once
#include <QString>
#include <QVector>

class TzoRegistry;

// One object the user placed in the main window's workspace list.
struct TzoWorkSpace {
    int ObjectType = 0;
    QString Title, Schema, ObjectName, Connect;
    bool operator==(const TzoWorkSpace &) const = default;
};

extern QVector<TzoWorkSpace> WorkSpaces;

void LoadWorkSpace(TzoRegistry &reg);
void SaveWorkSpace(TzoRegistry &reg);
void LoadWorkSpace();
void SaveWorkSpace();
