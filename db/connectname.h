#pragma once
#include <QString>

// How a database is shown. A logon names an ODBC data source, or gives a whole
// connection string (driver, host, port and options); people know a database
// by its short name, as DB2 users know a catalogued alias.

// The data source name as it is; for a connection string its DSN= value, else
// its DATABASE= value with " (host)" when the host is not this computer.
QString DatabaseShortName(const QString &database);
// The connection string without its password value, for a tool tip.
QString ConnectionStringForDisplay(const QString &database);
