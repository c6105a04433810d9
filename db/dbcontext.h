#pragma once
#include "db/dmdb2.h"
#include "db/sharedfuncs.h"

#include <QMap>
#include <optional>
#include <QStringList>
#include <QVector>
#include <functional>

// What the opening sequence takes from the options and the command line.
struct TzoOpenSettings {
    QString AutoSQL;  // run right after connecting
    int IsoLevel = 0; // 1 RR, 2 RS, 3 CS, 4 UR, 0 the server's default
    int Version = 0;  // a server version from the command line; > 0 replaces asking the server
    // AutoSQL and IsoLevel of the loaded options, with the command line's version.
    static TzoOpenSettings FromOptions(int commandLineVersion = 0);
};

// One connection context: the data module with its connection, the server
// version and the query services that every window bound to the context
// uses. Free of widgets: the object list window owns one, talvane-cli too.
// All services run on the thread that owns the context.
class TzoDBContext
{
public:
    explicit TzoDBContext(std::unique_ptr<DbConnection> driver = {});
    ~TzoDBContext(); // disconnects; an open unit of work is rolled back
    TzoDBContext(const TzoDBContext &) = delete;
    TzoDBContext &operator=(const TzoDBContext &) = delete;

    static inline const QString ConnectingText = QStringLiteral("データベースに接続中です．．．");
    // Receives the status texts of the opening sequence (the main window's panel 2).
    std::function<void(const QString &)> OnStatus;

    // The opening sequence: connect, AutoSQL, server version, CURRENT USER and
    // CURRENT SCHEMA, isolation. Connection and AutoSQL errors propagate
    // (and leave the context disconnected).
    void Open(const QString &user, const QString &password, const QString &database,
              const TzoOpenSettings &settings);
    void Close();

    TdmDB2 DataModule;
    TzoSQLQuery qryExec;   // the query of all services below
    TzoSQLQuery qryObject; // fills the object list
    int ServerVersion = UnknownServerVersion;
    TzoSQLConnection &Connection() { return DataModule.Connection; }

    // Query services. Driver errors propagate unchanged.
    // Runs a statement without a result; returns the rows it changed (-1 unknown).
    qint64 ExecSQL(const QString &sql);
    // Runs the statements of a script split at lines holding only the
    // separator (the Separator option when none is given).
    void ExecScript(const QStringList &lines, bool ignoreErrors);
    void ExecScript(const QStringList &lines, bool ignoreErrors, const QString &separator);
    TzoSQLQuery &OpenQuery(const QString &sql);
    // values are assigned in order to the parameters the text names (":OWNER" ...).
    TzoSQLQuery &OpenQueryParams(const QString &sql, const QStringList &values);
    // The same with the values given by parameter name (without ":", any case);
    // a name of the text missing from params fails with 07002.
    TzoSQLQuery &OpenQueryParams(const QString &sql, const QMap<QString, QString> &params);
    // Every row of a query with named parameters (none: a plain query), each
    // value as text; the cursor is closed afterwards.
    QVector<QStringList> QueryRows(const QString &sql, const QMap<QString, QString> &params = {});

    // List services: each clears the list, then fills it.
    void ListUsers(QStringList &list);
    void ListGroups(QStringList &list);
    void ListSchemas(QStringList &list);
    void ListTableSpaces(QStringList &list);
    void ListRoles(QStringList &list);
    void ListTypes(QStringList &list);
    // Names of the objects of one owner and kind (LIKE patterns; "" is "%").
    void FetchObjectNames(QStringList &list, const QString &owner, const QString &kind);

    // A database configuration parameter (SYSIBMADM.DBCFG, its lower-case
    // name), the view read once per connection; "" where the view cannot be
    // read (its privileges are not everybody's) or lacks the parameter.
    QString DatabaseConfig(const QString &name);

    // newText when ServerVersion >= threshold, else oldText.
    QString VersionText(int threshold, const QString &newText, const QString &oldText) const;

    // The one transaction of the context (its TransDesc).
    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const;

private:
    void FillList(QStringList &list, const QString &sql, bool trim);
    std::optional<QMap<QString, QString>> m_databaseConfig;
};

// The entry ListTypes makes of a row of SYSCAT.DATATYPES; "" when it is left out.
QString TypeListEntry(const QString &schema, const QString &typeName);

// Statement texts of the services, for those that need to recognise them.
namespace ContextSql {
extern const QString CurrentUser, CurrentSchema, Users, Groups, Schemas, TableSpaces, Roles,
    Types, ObjectNames;
}
