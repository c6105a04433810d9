#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// The program's command line:
//   /U=user/password@database   log on at start (password part optional: a "/"
//                               before the first "@"; the database part may
//                               be a connection string holding "/")
//   /PWENV=NAME                 take the password from environment variable NAME;
//                               /U then holds no password part at all
//   /V=version                  fix the server version number (0 = not a number)
//   --help, -h, /?              print the usage and end
// Parameters are recognised in any letter case; values keep their case.
struct TzoCommandLine {
    bool hasUser = false;     // a /U= parameter was given
    QString user, password, database;
    bool hasPassword = false; // a password part ("/...") was typed
    QString passwordEnv;      // name given with /PWENV=
    bool hasVersion = false;
    int version = 0;
    bool help = false;
};

TzoCommandLine ParseCommandLine(const QStringList &arguments); // without the program name

// Fills the password from the named environment variable when the command
// line did not give one. Returns true when a password is known afterwards.
bool ResolvePassword(TzoCommandLine &line,
                     const std::function<QString(const QString &)> &environment);

// Whether the start-up logon may connect without showing the dialog: only
// with a user and a known password; otherwise the dialog asks, filled in.
bool AutoConnect(const TzoCommandLine &line);

// Hides the password of a /U= parameter in the process's own argument memory
// so that process listings no longer show it. Returns how many were hidden.
int MaskPasswordArguments(int argc, char **argv);

QString CommandLineHelp();

// The parsed command line of this run, for the logon dialog.
const TzoCommandLine &StartupCommandLine();
void SetStartupCommandLine(const TzoCommandLine &line);

// The /V= server version override for the database layer; 0 = none.
extern int CommandLineServerVersion;
