/*
 * Maps image indexes to SVG resources through a fixed table searched linearly, and turns them into
 * icons cached per index for the life of the program. An index missing from the table gives an
 * empty path and a null icon. The table's order is the order MainImageIndexes returns.
 */
#include "controls/images.h"

#include <QHash>
#include <algorithm>

namespace {
// One table row: the image index and the base name of its SVG under :/icons.
struct ImageEntry {
    int index;
    const char *file;
};

// Index -> picture under :/icons. The kind codes must stay as they are: the
// catalog kinds (db/objectkind.h) and other windows address them by number.
const ImageEntry Images[] = {
    {0, "app"},
    {1, "database"},
    {3, "user"},
    {4, "schema"},
    {5, "application"},
    {6, "lock"},
    {7, "backup"},
    {8, "restore"},
    {10, "sql"},
    {11, "script"},
    {12, "tablecolumn"},
    {13, "logon"},
    {14, "logoff"},
    {15, "commit"},
    {16, "rollback"},
    {19, "undo"},
    {20, "cut"},
    {21, "copy"},
    {22, "paste"},
    {23, "find"},
    {25, "cascade"},
    {26, "tileh"},
    {27, "tilev"},
    {45, "table"},
    {46, "index"},
    {47, "view"},
    {51, "procedure"},
    {52, "function"},
    {55, "type"},
    {57, "trigger"},
    {58, "sequence"},
    {60, "alias"},
    {61, "mqt"},
    {66, "constraint"},
    {69, "tablespace"},
    {94, "objectlist"},
    {105, "sqlcatch"},
    {106, "tableaccess"},
    {117, "userschema"},
};

const ImageEntry *Find(int index)
{
    const auto it = std::find_if(std::begin(Images), std::end(Images),
                                 [index](const ImageEntry &e) { return e.index == index; });
    // Gaps in the numbering, such as 2, 9 or 17, are simply absent rows, so Find returns null for
    // them.
    return it == std::end(Images) ? nullptr : it;
}
} // namespace

QString MainImageFile(int index)
{
    const ImageEntry *e = Find(index);
    return e ? QStringLiteral(":/icons/%1.svg").arg(QLatin1String(e->file)) : QString();
}

bool HasMainImage(int index) { return Find(index) != nullptr; }

QIcon MainImage(int index)
{
    // Misses are cached too, as null icons, so each index builds its QIcon at most once.
    static QHash<int, QIcon> cache;
    const auto it = cache.constFind(index);
    if (it != cache.constEnd())
        return *it;
    const QString file = MainImageFile(index);
    const QIcon icon = file.isEmpty() ? QIcon() : QIcon(file);
    cache.insert(index, icon);
    return icon;
}

QList<int> MainImageIndexes()
{
    QList<int> list;
    for (const auto &e : Images)
        list.append(e.index);
    return list;
}
