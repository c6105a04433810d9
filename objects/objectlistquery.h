#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

// The catalog statements behind the object list, with the list columns each
// one fills. Widget-free: the object list window runs what this builds.

struct ObjectListColumn {
    QString title;      // header text
    QString key;        // value name of the stored width ("TABLE0" ...)
    int width = 0;      // default width in pixels
    bool rightAligned = false;
};

struct ObjectListQuery {
    QString sql;                       // empty: nothing is listed for this kind
    QVector<ObjectListColumn> columns;
    QString columnKeyPrefix;           // prefix of the stored column widths
    // A field not shown that the DROP needs: a routine's specific name (the
    // one routine of an overloaded name), "SEQUENCE" for an alias of a
    // sequence, "" for the rest. -1: the statement has none.
    int hiddenField = -1;
};

// The owner condition C: "IN ('A','B')" for the chosen schemas of display
// mode 2, else "LIKE 'OWNER'".
QString OwnerCondition(const QString &owner, int displayMode, const QStringList &schemaSetting);

// The name pattern F (unquoted): "%" when no filter applies; with automatic
// matching a filter without "%" matches anywhere in the name.
QString NamePattern(const QString &filterText, bool findOption, bool findAuto, bool ignoreFilter);

// The statement and columns for kind K ("%" for all kinds, else a kind name).
ObjectListQuery BuildObjectListQuery(const QString &kind, const QString &ownerCondition,
                                     const QString &namePattern, bool detail, int serverVersion);
