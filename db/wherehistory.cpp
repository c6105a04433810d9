#include "db/wherehistory.h"

#include "app/core/folders.h"
#include "db/sharedfuncs.h"

#include <QDir>
#include <QSettings>

static constexpr int kEntries = 20;

static QString HistoryKey(int i) { return QStringLiteral("WHERE/%1").arg(i, 2, 10, QLatin1Char('0')); }

QString WhereHistoryFile(const QString &schema, const QString &table)
{
    return WorkDir() + SafeFileName(schema + u'.' + table + QStringLiteral(".ini"));
}

void LoadWhereHistory(const QString &schema, const QString &table, QStringList &list)
{
    list.clear();
    QDir().mkpath(WorkDir());
    if (table.isEmpty())
        return;
    const QSettings ini(WhereHistoryFile(schema, table), QSettings::IniFormat);
    for (int i = 0; i < kEntries; ++i) {
        const QString value = ini.value(HistoryKey(i)).toString();
        if (!value.isEmpty())
            list << value;
    }
}

void SaveWhereHistory(const QString &schema, const QString &table, const QStringList &list)
{
    QDir().mkpath(WorkDir());
    QSettings ini(WhereHistoryFile(schema, table), QSettings::IniFormat);
    // Entries beyond the new list would otherwise come back on the next load.
    ini.remove(QStringLiteral("WHERE"));
    for (int i = 0; i < kEntries && i < list.size(); ++i)
        ini.setValue(HistoryKey(i), list[i]);
    ini.sync(); // QSettings replaces the file as a whole (write to a temporary, then rename)
}
