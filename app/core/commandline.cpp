/*
 * Parses the program's arguments into a TzoCommandLine, fills a missing password from an
 * environment variable, and overwrites password text in the raw argv so process listings no longer
 * show it. ParseCommandLine and MaskPasswordArguments must agree on where the password lies. Both
 * treat any /PWENV= as meaning /U has no password part, and both take only a slash before the
 * first "@". The run's parsed line is kept in a static, and SetStartupCommandLine mirrors its
 * version into CommandLineServerVersion.
 */
#include "app/core/commandline.h"

#include <cstring>
#include <strings.h>

// Set by SetStartupCommandLine: 0 when /V= was absent or its value was not a number.
int CommandLineServerVersion = 0;

namespace {
TzoCommandLine &Startup()
{
    static TzoCommandLine line;
    return line;
}

bool StartsWithCi(const QString &text, const char *prefix)
{
    return text.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

// Offsets of the password part inside the text after "/U=": [from, to).
// Only a "/" before the first "@" starts one: the database part may be a
// connection string holding "/" (a driver path).
bool PasswordSpan(QStringView logon, qsizetype &from, qsizetype &to)
{
    // Example: for "scott/tiger@db/x" the "@" is at 11 and the slash at 5, so the span is [6, 11),
    // which is "tiger". The "/" after the "@" is ignored, and without an "@" the span runs to the
    // end.
    const qsizetype at = logon.indexOf(u'@');
    const qsizetype slash = (at < 0 ? logon : logon.left(at)).indexOf(u'/');
    if (slash < 0)
        return false;
    from = slash + 1;
    to = at < 0 ? logon.size() : at;
    return true;
}

bool HasPasswordEnv(const QStringList &arguments)
{
    for (const QString &arg : arguments)
        if (StartsWithCi(arg, "/PWENV="))
            return true;
    return false;
}
} // namespace

TzoCommandLine ParseCommandLine(const QStringList &arguments)
{
    TzoCommandLine line;
    // With /PWENV the password comes from there alone: /U holds no password part.
    const bool passwordEnv = HasPasswordEnv(arguments);
    // Later parameters of the same kind overwrite earlier ones, and each /U= resets user, password
    // and database together.
    for (const QString &arg : arguments) {
        if (StartsWithCi(arg, "/U=")) {
            const QString logon = arg.mid(3);
            line.hasUser = true;
            qsizetype from = 0, to = 0;
            if (!passwordEnv && PasswordSpan(logon, from, to)) {
                // from - 1 is the slash, so the user is everything before it. The database is what
                // follows the "@", or empty when there is none.
                line.user = logon.left(from - 1);
                line.password = logon.mid(from, to - from);
                line.hasPassword = true;
                line.database = to < logon.size() ? logon.mid(to + 1) : QString();
            } else {
                // With /PWENV, or with no slash before the "@", any "/" stays inside the user or
                // database text unchanged.
                const int at = logon.indexOf('@');
                line.user = at < 0 ? logon : logon.left(at);
                line.password.clear();
                line.hasPassword = false;
                line.database = at < 0 ? QString() : logon.mid(at + 1);
            }
        } else if (StartsWithCi(arg, "/PWENV=")) {
            line.passwordEnv = arg.mid(7);
        } else if (StartsWithCi(arg, "/V=")) {
            bool ok = false;
            const int v = arg.mid(3).trimmed().toInt(&ok);
            line.hasVersion = true;
            // A non-numeric value still sets hasVersion but stores 0, the same as no override.
            line.version = ok ? v : 0;
        } else if (arg == QLatin1String("--help") || arg == QLatin1String("-h") || arg == QLatin1String("/?")) {
            line.help = true;
        }
    }
    return line;
}

bool ResolvePassword(TzoCommandLine &line, const std::function<QString(const QString &)> &environment)
{
    // A password typed in /U wins over /PWENV. A null result from the environment function leaves
    // hasPassword false, while an empty but non-null string is taken as the password.
    if (!line.hasPassword && !line.passwordEnv.isEmpty() && environment) {
        const QString value = environment(line.passwordEnv);
        if (!value.isNull()) {
            line.password = value;
            line.hasPassword = true;
        }
    }
    return line.hasPassword;
}

bool AutoConnect(const TzoCommandLine &line) { return line.hasUser && line.hasPassword; }

int MaskPasswordArguments(int argc, char **argv)
{
    // Mirrors ParseCommandLine: when any /PWENV= argument is present, no /U= argument is touched.
    for (int i = 1; i < argc; ++i)
        if (strncasecmp(argv[i], "/PWENV=", 7) == 0)
            return 0; // no password part in /U, as ParseCommandLine reads it
    int masked = 0;
    for (int i = 1; i < argc; ++i) {
        char *arg = argv[i];
        // Only "/U=" or "/u=" arguments are considered, matching the case-insensitive test in
        // ParseCommandLine.
        if (std::strlen(arg) < 3 || arg[0] != '/' || (arg[1] != 'U' && arg[1] != 'u') || arg[2] != '=')
            continue;
        // Byte offsets: '/' and '@' are single bytes in UTF-8. As PasswordSpan:
        // only a "/" before the first "@".
        char *at = std::strchr(arg + 3, '@');
        char *slash = std::strchr(arg + 3, '/');
        if (!slash || (at && slash > at))
            continue;
        char *end = at ? at : slash + std::strlen(slash);
        for (char *p = slash + 1; p < end; ++p)
            *p = '*';
        ++masked;
    }
    return masked;
}

QString CommandLineHelp()
{
    return QStringLiteral(
        "Usage: talvane [/U=user[/password]@database] [/PWENV=NAME] [/V=version]\n"
        "\n"
        "  /U=user@database              log on at start; the logon dialog asks for the password\n"
        "  /U=user@database /PWENV=NAME  log on at start with the password held in the\n"
        "                                environment variable NAME (not shown in process lists)\n"
        "  /U=user/password@database     log on at start with the password given here; other\n"
        "                                users of this computer may see it (process list, shell\n"
        "                                history), so prefer /PWENV=NAME or the dialog\n"
        "  /V=version                    use this server version number instead of the server's\n"
        "                                own (for example 970000)\n"
        "  --help                        show this text\n");
}

const TzoCommandLine &StartupCommandLine() { return Startup(); }

void SetStartupCommandLine(const TzoCommandLine &line)
{
    Startup() = line;
    // No /V= gives 0, the value that also stands for "not a number".
    CommandLineServerVersion = line.hasVersion ? line.version : 0;
}
