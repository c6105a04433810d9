#pragma once
#include "db/sharedfuncs.h"

#include <QString>

class TzoDBContext;
struct TScriptOption;

// Everything a DDL generator depends on besides the object itself: how names
// are prefixed and quoted, the separator, the server version and the script
// output options. Built once per window or per script output run.
struct TzoScriptContext {
    // How the schema prefix is chosen in written scripts (ScriptOption.Schema).
    enum SchemaRule { Always = 0, UnlessLoginUser = 1, UnlessOwner = 2, Never = 3 };

    bool scriptMode = false;   // false: a window's own DDL, the schema is always written
    int schemaRule = Always;   // used in script mode only
    QString loginUser;         // the connection's user name
    QString currentSchema;     // the connection's CURRENT SCHEMA
    QString databaseName;
    int serverVersion = UnknownServerVersion;
    QString separator = QStringLiteral(";");
    bool userLowerName = false;

    // Script output options that some kinds read.
    bool nullLine = false;     // blank lines left out of written scripts
    bool withIndexes = false;  // a table's script carries its indexes
    bool withInsert = false;   // a table's script carries its rows
    int insertMode = 0;
    bool tablespace = false;
    bool viewColumns = false;

    // Quoted schema and "." or nothing: the schema prefix of a name in a
    // statement that belongs to an object of schema owner.
    QString Prefix(const QString &schema, const QString &owner) const;
    QString Prefix(const QString &schema) const { return Prefix(schema, schema); }
    // A catalog name as it stands in SQL.
    QString Quote(const QString &name) const { return QuoteName(name, userLowerName); }
    // A name as typed in a grid or box ("Emp" typed with its quotes stands as is).
    QString QuoteTyped(const QString &text) const { return QuoteTypedName(text, userLowerName); }
    // Prefix and quoted name.
    QString Qualified(const QString &schema, const QString &name) const { return Prefix(schema) + Quote(name); }

    // A window's context: the connection's values and the general options.
    static TzoScriptContext Interactive(TzoDBContext &db);
    // Script output's context: as Interactive, with the script options.
    static TzoScriptContext ForScript(TzoDBContext &db, const TScriptOption &options);
};
