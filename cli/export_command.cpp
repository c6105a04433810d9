// talvane-cli export: writes one statement's result to a spreadsheet, as the
// result grid's spreadsheet output does.
#include "cli/command.h"
#include "cli/connect_options.h"
#include "cli/output.h"
#include "cli/signals.h"
#include "db/dbcontext.h"
#include "db/dberror.h"
#include "sql/resultexport.h"

#include <cstdio>

static const char *const ExportUsage =
    "Usage: talvane-cli export --db ALIAS --xlsx FILE [--sheet NAME] [--by-column]\n"
    "                          [--title 0|1|2] [--user NAME] [--password-env VAR] \"SQL\"\n\n"
    "Runs the statement and writes its result to the workbook FILE (.xlsx), as the\n"
    "result grid's spreadsheet output does: one record per row (with --by-column one\n"
    "record per column), a title line with the column names (--title 0, the default),\n"
    "the column comments of a single-table query (--title 1) or none (--title 2).\n"
    "Numbers become numbers, all other values text; cells cut to the 32767 characters\n"
    "a cell holds are named on standard error. FILE must be a regular file or a new\n"
    "path. Errors go to standard error and end the command with status 1.\n\nOptions:\n";

// Takes the connection options, then the workbook options. --xlsx is required, and exactly one SQL
// text must remain. Argument errors return 2; connection, database and output errors return 1.
static int RunExport(const QStringList &arguments)
{
    QStringList args = arguments;
    CliConnectOptions connect;
    if (const QString error = TakeConnectOptions(args, connect); !error.isEmpty()) {
        PrintCliError(error);
        return 2;
    }
    TzoXlsExportOptions options;
    QString title, error;
    // The || chain stops at the first option that fails, leaving its message in error.
    if (!TakeOption(args, QStringLiteral("--xlsx"), options.file, error) ||
        !TakeOption(args, QStringLiteral("--sheet"), options.sheet, error) ||
        !TakeOption(args, QStringLiteral("--title"), title, error)) {
        PrintCliError(error);
        return 2;
    }
    // --by-column switches the record layout to mode 1. Without it the mode keeps the
    // TzoXlsExportOptions default.
    if (args.removeAll(QStringLiteral("--by-column")) > 0)
        options.mode = 1;
    args.removeAll(QStringLiteral("--"));
    if (options.file.isEmpty()) {
        PrintCliError(QStringLiteral("export needs --xlsx FILE (see export --help)"));
        return 2;
    }
    // --title is parsed only when given. A non-number fails toInt, and anything outside 0..2 is
    // refused, e.g. "3" or "-1".
    if (!title.isEmpty()) {
        bool ok = false;
        options.title = title.toInt(&ok);
        if (!ok || options.title < 0 || options.title > 2) {
            PrintCliError(QStringLiteral("--title takes 0, 1 or 2"));
            return 2;
        }
    }
    if (args.size() != 1) {
        PrintCliError(QStringLiteral("export takes exactly one SQL text (see export --help)"));
        return 2;
    }
    TzoDBContext context;
    if (!CliOpen(context, connect))
        return 1;
    const CliCancelScope cancel(context);
    try {
        TzoResultModel model;
        model.Open(context.Connection(), args.first());
        QStringList comments;
        // Column comments are looked up only for --title 1. Otherwise comments stays empty, and
        // the lookup below yields an empty string for every field, since QList::value returns a
        // default for indexes it lacks.
        if (options.title == 1)
            comments = ResultColumnComments(context.Connection(), args.first(), model.Columns());
        QString note;
        // The second callback lets the export go on only while no signal has been seen. note
        // receives the text naming cut cells.
        const QString message = ExportResultXlsx(
            model, options, [&comments](int field) { return comments.value(field); },
            [](qint64) { return CliSignal() == 0; }, &note);
        // A signal is reported before any export message, since the file may then hold only part
        // of the result.
        if (const int sig = CliSignal()) {
            PrintCliError(QStringLiteral("interrupted by %1: %2 may hold only part of the result")
                              .arg(QLatin1String(CliSignalName(sig)), options.file));
            return 128 + sig;
        }
        if (!message.isEmpty()) {
            PrintCliError(message);
            return 1;
        }
        // A note about cut cells goes to standard error but does not change the status.
        if (!note.isEmpty())
            PrintCliError(note);
        // The count printed is the rows the model fetched.
        CliStdout().Write(QStringLiteral("%1 rows written to %2\n").arg(model.FetchedRows()).arg(options.file));
        if (!CliStdout().Finish())
            return 1;
    } catch (const DbError &e) {
        PrintDbError(e);
        return 1;
    }
    return 0;
}

static const QByteArray ExportHelp = QByteArray(ExportUsage) + CliConnectUsage;
static CliCommand exportCommand("export", "write one statement's result to an .xlsx workbook", RunExport,
                                ExportHelp.constData());
