#pragma once
// The private test server that scripts/test starts: its ODBC connection
// string, user and password come in TALVANE_DB, TALVANE_USER and
// TALVANE_PASSWORD. Tests that need it skip when TALVANE_DB is unset.
#include "db/dbconnection.h"
#include "db/dbcontext.h"

#include <QString>
#include <gtest/gtest.h>
#include <memory>

struct LiveDb {
    QString database, user, password;
};

bool HaveLiveDb();
LiveDb LiveDbSettings();
// A connected ODBC connection to the test server.
std::unique_ptr<DbConnection> ConnectLive();
// A connection context logged on to the test server (through driver when given).
std::unique_ptr<TzoDBContext> OpenLive(std::unique_ptr<DbConnection> driver = {});
// ctest runs tests as parallel processes: a test that drops and re-creates a
// shared schema holds that schema's lock until its process ends. ResetSchema
// takes it; tests that set up their schema by hand call this first.
void LockSchemaForThisProcess(const QString &schema);
// Drops the schema with everything in it and creates it anew, empty.
void ResetSchema(DbConnection &connection, const QString &schema);
// True when the server has the DB2 catalog views (SYSCAT).
bool HaveCatalog(DbConnection &connection);

#define REQUIRE_LIVE_DB()                                                                                    \
    do {                                                                                                     \
        if (!HaveLiveDb())                                                                                   \
            GTEST_SKIP() << "TALVANE_DB is not set: no test database";                                       \
    } while (0)
