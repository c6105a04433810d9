// talvane-cli objects: the names of the catalog objects of an owner and kind.
#include "cli/command.h"
#include "cli/connect_options.h"
#include "cli/output.h"
#include "cli/signals.h"
#include "db/copytext.h"
#include "db/dbcontext.h"
#include "db/dberror.h"

#include <cstdio>

static const char *const ObjectsUsage =
    "Usage: talvane-cli objects --db ALIAS [--user NAME] [--password-env VAR]\n"
    "                           [--owner PATTERN] [--kind KIND]\n\n"
    "Prints the names of the objects whose owner and kind match the LIKE patterns\n"
    "(default %: all), one per line, in name order; tabs, line breaks and backslashes\n"
    "in names are escaped as query escapes them. KIND is TABLE, VIEW, INDEX, ALIAS,\n"
    "MQT, CONSTRAINT, FUNCTION, METHOD, PROCEDURE, TRIGGER, TYPE or SEQUENCE.\n\nOptions:\n";

// Takes owner, kind and connection options, then fetches the matching names through the context
// and prints one escaped name per line. Argument errors return 2; database errors and failed
// output return 1.
static int RunObjects(const QStringList &arguments)
{
    QStringList args = arguments;
    CliConnectOptions options;
    // owner and kind stay empty when not given and are passed on as they are.
    QString owner, kind, error;
    if (!TakeOption(args, QStringLiteral("--owner"), owner, error)
        || !TakeOption(args, QStringLiteral("--kind"), kind, error)
        || !(error = TakeConnectOptions(args, options)).isEmpty()) {
        PrintCliError(error);
        return 2;
    }
    // objects takes no positional arguments.
    if (!args.isEmpty()) {
        PrintCliError(QStringLiteral("objects: unexpected argument \"%1\"").arg(args.first().section(u'=', 0, 0)));
        return 2;
    }
    TzoDBContext context;
    if (!CliOpen(context, options))
        return 1;
    const CliCancelScope cancel(context);
    QStringList names;
    try {
        // FetchObjectNames fills names. A DbError prints the database's message and returns 1.
        context.FetchObjectNames(names, owner, kind);
    } catch (const DbError &e) {
        PrintDbError(e);
        return 1;
    }
    // Escaped as query escapes values: a name holding a line break or a tab
    // stays one line.
    QByteArray out;
    for (const QString &name : names)
        AppendCopyTextRow(out, QVariantList{name});
    // Written in one piece at the end; Finish decides the status.
    CliStdout().Write(out);
    return CliStdout().Finish() ? 0 : 1;
}

static const QByteArray ObjectsHelp = QByteArray(ObjectsUsage) + CliConnectUsage;
static CliCommand objects("objects", "list the names of catalog objects", RunObjects, ObjectsHelp.constData());
