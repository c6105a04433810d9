// talvane-cli query: runs one statement and prints its result as text.
#include "cli/command.h"
#include "cli/connect_options.h"
#include "cli/output.h"
#include "cli/signals.h"
#include "db/copytext.h"
#include "db/dbcontext.h"
#include "db/dberror.h"

#include <cstdio>

static const char *const QueryUsage =
    "Usage: talvane-cli query --db ALIAS [--user NAME] [--password-env VAR] \"SQL\"\n\n"
    "Runs the statement and prints its result on standard output in the text format\n"
    "of PostgreSQL's COPY: a first line with the column names, then one line per row,\n"
    "columns separated by tabs, NULL as \\N, backslash escapes for tab, newline,\n"
    "carriage return and backslash. Errors go to standard error with their SQLSTATE\n"
    "and end the command with status 1.\n\nOptions:\n";

// Runs the one SQL text and prints the column names, then the rows, as copy text, buffering about
// 1 MiB between writes. Argument errors return 2, database errors 1, and a signal 128 plus its
// number.
static int RunQuery(const QStringList &arguments)
{
    QStringList args = arguments;
    CliConnectOptions options;
    if (const QString error = TakeConnectOptions(args, options); !error.isEmpty()) {
        PrintCliError(error);
        return 2;
    }
    // A bare "--" is dropped, so what remains must be exactly the SQL text.
    args.removeAll(QStringLiteral("--"));
    if (args.size() != 1) {
        PrintCliError(QStringLiteral("query takes exactly one SQL text (see query --help)"));
        return 2;
    }
    TzoDBContext context;
    if (!CliOpen(context, options))
        return 1;
    const CliCancelScope cancel(context);
    CliOutput &stdOut = CliStdout();
    QByteArray out;
    try {
        TzoSQLQuery &q = context.OpenQuery(args.first());
        QVariantList names;
        for (const DbColumn &c : q.Columns())
            names << c.name;
        AppendCopyTextRow(out, names);
        // Reserving 2097152 bytes (2 << 20), twice the flush threshold, means the buffer normally
        // never grows while rows are added.
        out.reserve(2 << 20);
        // Values go from the cursor's buffers straight into the text.
        for (; !q.Eof() && !CliSignal(); q.Next()) {
            AppendCopyTextCursorRow(out, *q.Cursor());
            // Flushed once the text passes 1048576 bytes (1 << 20).
            if (out.size() > (1 << 20)) {
                if (!stdOut.Write(out))
                    break; // nobody reads the rest
                out.resize(0); // keeps the buffer
            }
        }
        q.Close();
    } catch (const DbError &e) {
        // Rows fetched before the error are still written, then the error is reported.
        stdOut.Write(out);
        stdOut.Finish();
        // After a signal, the error is the cancelled statement.
        if (const int sig = CliSignal()) {
            PrintCliError(QStringLiteral("interrupted by %1: the statement was cancelled").arg(QLatin1String(CliSignalName(sig))));
            return 128 + sig;
        }
        PrintDbError(e);
        return 1;
    }
    stdOut.Write(out);
    const bool written = stdOut.Finish();
    // A signal that ended the loop leaves the output short. This is reported after the rows that
    // were printed.
    if (const int sig = CliSignal()) {
        PrintCliError(QStringLiteral("interrupted by %1: the output is incomplete").arg(QLatin1String(CliSignalName(sig))));
        return 128 + sig;
    }
    return written ? 0 : 1;
}

static const QByteArray QueryHelp = QByteArray(QueryUsage) + CliConnectUsage;
static CliCommand query("query", "run one SQL statement and print its result", RunQuery, QueryHelp.constData());
