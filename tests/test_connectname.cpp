// How a database is shown: its data source name, or a connection string's
// database (and remote host); the whole string only without its password.
#include "db/connectname.h"

#include <gtest/gtest.h>

TEST(ConnectName, ShortNamesOfDataSourcesAndConnectionStrings)
{
    const struct {
        const char *database, *shortName;
    } cases[] = {
        {"SAMPLE", "SAMPLE"},
        {"DSN=PROD;UID=app", "PROD"},
        {"Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=55432;Database=talvane_demo;SSLmode=disable", "talvane_demo"},
        {"DRIVER={IBM DB2 ODBC DRIVER};DATABASE=SAMPLE;HOSTNAME=db2.example.com;PORT=50000;PROTOCOL=TCPIP",
         "SAMPLE (db2.example.com)"},
        {"DATABASE=SAMPLE;HOSTNAME=localhost;PORT=50000", "SAMPLE"},
        {"Driver={A;B}}C};Database={my;db};Server=/var/run/postgresql", "my;db"},
        {"Driver=X;Server=host1", "Driver=X;Server=host1"}, // no database named: the string itself
    };
    for (const auto &c : cases)
        EXPECT_EQ(DatabaseShortName(QString::fromUtf8(c.database)), QString::fromUtf8(c.shortName)) << c.database;
}

TEST(ConnectName, TheDisplayedStringNeverCarriesThePassword)
{
    EXPECT_EQ(ConnectionStringForDisplay("DATABASE=SAMPLE;UID=app;PWD={se;cret}};x};PORT=1"),
              "DATABASE=SAMPLE;UID=app;PORT=1");
    EXPECT_EQ(ConnectionStringForDisplay("Database=d;Password=hunter2"), "Database=d");
    EXPECT_EQ(DatabaseShortName("Driver=X;Server=h;Pwd=hunter2"), "Driver=X;Server=h");
    EXPECT_EQ(ConnectionStringForDisplay("SAMPLE"), "SAMPLE");
}
