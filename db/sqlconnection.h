#pragma once
#include "db/dbconnection.h"

#include <QString>
#include <functional>
#include <memory>

// The transaction descriptor: DB2 has one unit of work per connection, so
// every window of a connection context works with this one.
struct TransactionSettings {
    enum Isolation { ReadCommitted, RepeatableRead, DirtyRead, Custom };
    int TransactionID = 0;
    Isolation IsolationLevel = ReadCommitted;
};

// The connection of a connection context: the logon values and the driver
// connection underneath (ODBC unless another is given, as the tests do).
class TzoSQLConnection
{
public:
    explicit TzoSQLConnection(std::unique_ptr<DbConnection> driver = {});
    ~TzoSQLConnection();
    TzoSQLConnection(const TzoSQLConnection &) = delete;
    TzoSQLConnection &operator=(const TzoSQLConnection &) = delete;

    QString ConnectionName = QStringLiteral("DB2Connection");
    QString UserName;      // as given at logon, then the server's CURRENT USER
    QString LogonUser;     // as typed at logon, never replaced
    QString Password;      // never logged or shown
    QString CurrentSchema; // the server's CURRENT SCHEMA after connecting
    QString DatabaseName;  // data source name or connection string
    TransactionSettings TransDesc;

    // Connects with UserName, Password and DatabaseName and resets TransDesc.
    // Driver errors propagate.
    void ConnectDatabase();
    // Disconnects; an open unit of work is rolled back. Never throws.
    void Close();
    bool Connected() const;

    void StartTransaction(const TransactionSettings &desc);
    void Commit(const TransactionSettings &desc);
    void Rollback(const TransactionSettings &desc);
    bool InTransaction() const;

    // Runs a blocking call on this connection without freezing the program
    // (see RunSqlWait); Escape cancels the running statement. A call made
    // while another one still runs fails with HY010.
    void RunWaiting(const std::function<void()> &work);
    bool Busy() const { return m_busy; }

    DbConnection &Driver() { return *m_driver; }

private:
    std::unique_ptr<DbConnection> m_driver;
    bool m_busy = false;
};
