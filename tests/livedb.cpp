#include "tests/livedb.h"

#include "db/dberror.h"

#include <QCryptographicHash>
#include <QDir>
#include <QSet>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>

// ctest runs tests as separate processes in parallel, and the tests of one
// suite share their schema: a test holds its schema's lock from its reset
// until the process ends, so that another test cannot drop the schema under it.
void LockSchemaForThisProcess(const QString &schema)
{
    static QSet<QString> held;
    const QString key = LiveDbSettings().database + QLatin1Char('\n') + schema.toUpper();
    if (held.contains(key))
        return;
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    const QByteArray path = QDir::tempPath().toLocal8Bit() + "/talvane-schema-" + hash + ".lock";
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return;
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    held.insert(key); // the descriptor stays open: the lock ends with the process
}

bool HaveLiveDb() { return !qEnvironmentVariableIsEmpty("TALVANE_DB"); }

LiveDb LiveDbSettings()
{
    return LiveDb{qEnvironmentVariable("TALVANE_DB"), qEnvironmentVariable("TALVANE_USER"),
                  qEnvironmentVariable("TALVANE_PASSWORD")};
}

std::unique_ptr<DbConnection> ConnectLive()
{
    const LiveDb live = LiveDbSettings();
    auto connection = NewDefaultConnection();
    connection->Connect(live.user, live.password, live.database);
    return connection;
}

std::unique_ptr<TzoDBContext> OpenLive(std::unique_ptr<DbConnection> driver)
{
    const LiveDb live = LiveDbSettings();
    auto context = std::make_unique<TzoDBContext>(std::move(driver));
    context->Open(live.user, live.password, live.database, TzoOpenSettings{});
    return context;
}

void ResetSchema(DbConnection &connection, const QString &schema)
{
    LockSchemaForThisProcess(schema);
    connection.Execute(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(schema));
    connection.Execute(QStringLiteral("CREATE SCHEMA %1").arg(schema));
}

bool HaveCatalog(DbConnection &connection)
{
    try {
        auto cursor = connection.Open(QStringLiteral("SELECT COUNT(*) FROM SYSCAT.TABLES"));
        return cursor->Next();
    } catch (const DbError &) {
        return false;
    }
}
