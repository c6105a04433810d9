#pragma once
#include <QString>
#include <QStringList>

class DbError;
class TzoDBContext;

// The connection options every database command of talvane-cli takes.
struct CliConnectOptions {
    QString database;    // --db: data source name or connection string
    QString user;        // --user
    QString passwordEnv; // --password-env: environment variable holding the password
};

extern const char *const CliConnectUsage;
extern const int CliMaxConnectText; // what a 16-bit ODBC length count carries // their lines for a command's --help

// Takes the connection options (also as --opt=value) out of args. Returns an
// error text, or "" when they are fine: --password is refused without its
// value being echoed, a --password-env variable that is not set is named,
// and texts longer than CliMaxConnectText are refused.
QString TakeConnectOptions(QStringList &args, CliConnectOptions &options);
// Takes "--name VALUE" or "--name=VALUE" out of args. Returns false (and an
// error) when the option stands last without a value.
bool TakeOption(QStringList &args, const QString &name, QString &value, QString &error);

// The password: the named environment variable; when it is not set and a
// terminal is attached, asked for there without echo; else empty.
QString CliPassword(const CliConnectOptions &options);

// Opens the context on the options; on failure prints the error and returns false.
bool CliOpen(TzoDBContext &context, const CliConnectOptions &options);

// "talvane-cli: [SQLSTATE 42P01] message" on standard error.
void PrintDbError(const DbError &error);
void PrintCliError(const QString &text);
