#pragma once
// DB2's catalog columns as testdb/reference/catalog_columns.csv records them,
// and a reader of the catalog SQL written in the program's sources.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

struct CatalogColumn {
    QString view, column;
    QChar kind;      // C character, L LOB, B binary, N other
    int since = 0;   // server version number of the first release with it (ReleaseVersion)
};

class CatalogReference
{
public:
    // Reads the checked-in reference; Error() tells what went wrong.
    static CatalogReference Load();
    QString Error() const { return m_error; }
    bool HasView(const QString &view) const { return m_views.contains(view); }
    QStringList Views() const { return m_views.keys(); }
    // Columns of view that a server of version has; all releases when version is 0.
    QList<CatalogColumn> Columns(const QString &view, int version = 0) const;
    // The column's entry, or null when the view never had it.
    const CatalogColumn *Find(const QString &view, const QString &column) const;

private:
    QHash<QString, QList<CatalogColumn>> m_views;
    QString m_error;
};

// "9.7" -> 970000, "11.5" -> 110500000 (as ParseServerVersion counts); 0 when unreadable.
int ReleaseVersion(const QString &release);

// One catalog SQL text found in the sources: the string literals of one C++
// statement, joined; allowedVersion is the lowest server version it runs on
// (970000, or the threshold of a version check around it).
struct CatalogSqlText {
    QString file;
    int line = 0;
    QString sql;
    int allowedVersion = 970000;
};

// The catalog SQL texts of the program's source files below root.
QList<CatalogSqlText> CatalogSqlInSources(const QString &root);

// What a catalog SQL text reads that the reference does not allow: one
// message per fault ("SYSCAT.X has no column Y", "Y needs DB2 10.1").
QStringList CatalogReadFaults(const CatalogReference &reference, const CatalogSqlText &text);
