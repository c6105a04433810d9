#pragma once
#include <QHash>
#include <QSet>
#include <QString>

// Where script output writes each object's script and GRANT statements.
// Free of widgets and of the database: the name table's answer comes in as
// an argument. Every path component taken from the catalog or the name table
// is cleaned (SafeFileName); a component that is empty, "." or ".." is
// refused, and every path must stay under the output folder.
struct TzoScriptPlanOptions {
    bool oneScript = false; // everything into the one file `path`
    bool subDir = false;    // per-object files in schema and kind subfolders
    bool sameName = false;  // a file used first in a run is replaced, else appended to
    bool grant = false;     // GRANT statements are written too
    int grantMode = 0;      // 0 after the script, 1 a GRANT folder, 2 one _GRANT.SQL per folder
    bool kindsFirst = false; // the object tree shows kinds first (subfolder order)
    QString path;           // the output folder, or with oneScript the output file
};

// One file of the run: its path and whether this use empties it first.
struct TzoScriptFileUse {
    QString file;
    bool truncate = false;
    bool IsNull() const { return file.isEmpty(); }
};

struct TzoScriptPlan {
    QString error;          // non-empty: the object cannot be written (bad name)
    TzoScriptFileUse script;
    TzoScriptFileUse grant; // null: no GRANT file of its own (none, or into the script file)
    bool grantIntoScript = false;
};

class TzoScriptPlanner
{
public:
    explicit TzoScriptPlanner(TzoScriptPlanOptions options);

    // The files of one object of the run. scriptName: the name table's
    // SCRIPT_NAME for it, or empty for name + ".SQL". Within one run, a file
    // is emptied (with sameName) on its first use only; later uses append.
    // Two objects whose names become the same file name (A/B and A*B both
    // give AB.SQL) never share it: the later one gets AB01.SQL, AB02.SQL...
    TzoScriptPlan Plan(int kind, const QString &schema, const QString &name, const QString &scriptName = QString());

    const TzoScriptPlanOptions &Options() const { return m_options; }
    const QString &Root() const { return m_root; }

    // Another file of the run (a table's rows written apart): the same rule.
    TzoScriptFileUse Use(const QString &file);

    // The component as a file or folder name; empty when it cannot be one.
    static QString CleanComponent(const QString &text);

private:
    // folder + components, cleaned and checked; empty (and error set) when refused.
    QString Join(const QStringList &components, QString &error) const;

    TzoScriptPlanOptions m_options;
    QString m_root;
    QSet<QString> m_used;
    QHash<QString, QString> m_scriptOwner; // script file -> the object written into it
};

// The script name table's name as it stands in SQL: a stored "SCHEMA.NAME"
// is split at its last ".", each part quoted; a bare name is quoted alone.
QString NameTableSql(const QString &stored);

// The name table stored for a database in ScriptOption.NameTable lines
// ("database=table"); empty when there is none.
QString NameTableFor(const QStringList &lines, const QString &database);
void SetNameTableFor(QStringList &lines, const QString &database, const QString &table);

// The file SaveSourceBefore/After writes: folder/schema/kind/base.SQL, or
// numbered base_00.SQL .. base_99.SQL (the first that does not exist; 100
// when all do). Empty (and error set) when a component is refused.
QString SaveSourceFileName(const QString &folder, const QString &schema, int kind, const QString &base,
                           bool numbered, QString &error);
