// talvane-cli exec: runs SQL script files with the script execution core.
#include "cli/command.h"
#include "cli/connect_options.h"
#include "cli/output.h"
#include "cli/signals.h"
#include "db/dbcontext.h"
#include "db/scriptsplit.h"
#include "sql/scriptrun.h"
#include "sql/textfile.h"

#include <cstdio>

// Help text for exec; ExecHelp below appends the connection options' usage to it.
static const char *const ExecUsage =
    "Usage: talvane-cli exec --db ALIAS [--user NAME] [--password-env VAR]\n"
    "                        [--separator S | --terminator C] [--encoding NAME]\n"
    "                        [--stop-on-error] FILE ...\n\n"
    "Runs the scripts in order, statement by statement. Statements are separated by\n"
    "lines that hold only the separator (\";\" unless given; compared exactly, blanks\n"
    "around it ignored). With --terminator, as with db2 -td, a statement ends at the\n"
    "terminator C written after it (outside literals, names, comments and the body of\n"
    "a compound statement), and a line \"--#SET TERMINATOR X\" switches it to X.\n"
    "The log of the run goes to standard output: it names the rule, then one line per\n"
    "statement, failing statements with their text and the database's message.\n"
    "Each statement takes effect in automatic commit mode. INSERT, UPDATE, DELETE\n"
    "and MERGE log the number of rows they changed, and say so when it is none.\n"
    "Scripts are read as UTF-8 when they are (a byte order mark or valid UTF-8),\n"
    "else as CP932 (Shift-JIS); a file with bytes neither can read is refused with\n"
    "its byte offset. SIGINT or SIGTERM cancels the running statement,\n"
    "ends the run and tells how many statements were committed (status 130, 143).\n"
    "The exit status is 0 only when every statement succeeded, 1 otherwise, 2 for\n"
    "wrong arguments.\n\nOptions:\n"
    "  --separator S      the statement separator\n"
    "  --terminator C     the statement terminator (one or two characters, e.g. ; or @)\n"
    "  --encoding NAME    read the scripts in this encoding only (UTF-8, CP932, EUC-JP ...)\n"
    "  --stop-on-error    end the run at the first failing statement\n";

// Parses the options, opens the connection, then hands the script files to TzoScriptRunner. The
// runner gets callbacks that run each statement, report its row count, log lines and check for
// cancellation. Every argument error returns 2 before any connection is made, and a failed open
// returns 1.
static int RunExec(const QStringList &arguments)
{
    QStringList args = arguments;
    CliConnectOptions options;
    if (const QString error = TakeConnectOptions(args, options); !error.isEmpty()) {
        PrintCliError(error);
        return 2;
    }
    // The separator defaults to ";". It is passed on trimmed, so " ; " and ";" are the same
    // separator.
    QString separator = QStringLiteral(";"), error;
    if (!TakeOption(args, QStringLiteral("--separator"), separator, error)) {
        PrintCliError(error);
        return 2;
    }
    // A separator made only of blanks trims to an empty string, which is refused.
    if (separator.trimmed().isEmpty()) {
        PrintCliError(QStringLiteral("the separator must not be empty"));
        return 2;
    }
    QString terminator;
    bool terminated = false;
    // Records whether --terminator was given at all before it is taken out of args. An explicitly
    // given value that trims to empty is then still checked, instead of being read as no
    // terminator.
    for (const QString &arg : args)
        terminated = terminated || arg == QLatin1String("--terminator") || arg.startsWith(QLatin1String("--terminator="));
    if (!TakeOption(args, QStringLiteral("--terminator"), terminator, error)) {
        PrintCliError(error);
        return 2;
    }
    if (terminated && !ClpStatementSplitter::IsValidTerminator(terminator.trimmed())) {
        PrintCliError(QStringLiteral("the terminator must be one or two characters other than letters, digits, "
                                     "blanks and quotes"));
        return 2;
    }
    QString encoding;
    if (!TakeOption(args, QStringLiteral("--encoding"), encoding, error)) {
        PrintCliError(error);
        return 2;
    }
    // An empty encoding means none was fixed, and the choice is left to the runner.
    if (!encoding.isEmpty() && !IsKnownEncoding(encoding)) {
        PrintCliError(QStringLiteral("unknown encoding %1").arg(encoding));
        return 2;
    }
    // removeAll drops every repetition of the flag, and any count above zero turns it on.
    const bool stopOnError = args.removeAll(QStringLiteral("--stop-on-error")) > 0;
    // A bare "--" is dropped wherever it stands. After this, anything still starting with "--"
    // counts as an unknown option.
    args.removeAll(QStringLiteral("--"));
    for (const QString &arg : args) {
        if (arg.startsWith(QLatin1String("--"))) {
            // Only the part before '=' is named, e.g. "--sep=x" is reported as "--sep".
            PrintCliError(QStringLiteral("unknown option %1 (see exec --help)").arg(arg.section(u'=', 0, 0)));
            return 2;
        }
    }
    if (args.isEmpty()) {
        PrintCliError(QStringLiteral("exec needs at least one script file (see exec --help)"));
        return 2;
    }
    TzoDBContext context;
    if (!CliOpen(context, options))
        return 1;

    // Kept alive until RunExec returns, so it spans the whole run.
    const CliCancelScope cancel(context);

    // rows is shared by the two callbacks. The executor stores the count ExecSQL returns for the
    // last statement, and RowsChanged hands that value to the runner. It starts at -1.
    qint64 rows = -1;
    TzoScriptRunner runner([&context, &rows](const QString &sql) { rows = context.ExecSQL(sql); });
    runner.RowsChanged = [&rows] { return rows; };
    runner.Separator = separator.trimmed();
    runner.Terminator = terminator.trimmed();
    runner.Encoding = encoding;
    runner.StopOnError = stopOnError;
    // A signal, or output nobody can read any more, ends the run.
    runner.Escape = [] { return CliSignal() != 0 || CliStdout().Failed(); };
    CliOutput &out = CliStdout();
    QByteArray buffer;
    // Log lines pile up in buffer and are written once it passes 65536 bytes (1 << 16), so the log
    // goes out in large chunks. The second argument is ignored here.
    runner.Log = [&buffer, &out](const QString &line, bool) {
        buffer += line.toUtf8() + '\n';
        if (buffer.size() > (1 << 16)) {
            out.Write(buffer);
            buffer.clear();
        }
    };
    // Lets the runner ask the connection whether a transaction is open.
    runner.InTransaction = [&context] { return context.InTransaction(); };
    QList<TzoScriptEntry> entries;
    for (const QString &file : args)
        entries << TzoScriptEntry{file, TzoScriptEntry::NotRun};
    const TzoScriptRunSummary summary = runner.Run(entries);
    // The summary joins whatever log is still buffered. Its CRLF breaks become LF, so all of
    // standard output uses "\n".
    buffer += ScriptSummaryText(summary).replace(QLatin1String("\r\n"), QLatin1String("\n")).toUtf8() + '\n';
    out.Write(buffer);
    // Finish flushes and reports a write failure once. written is false if any log write failed,
    // which makes the status 1.
    const bool written = out.Finish();
    if (!summary.FileError.isEmpty())
        PrintCliError(QString(summary.FileError).replace(QLatin1String("\r\n"), QLatin1String(" ")));
    // The signal is checked after the log is flushed, so the interruption message follows a
    // complete log. The status is 128 plus the signal number, e.g. SIGINT (2) gives 130 and
    // SIGTERM (15) gives 143. With 10 statements and 2 errors, the message reports 8 completed and
    // 2 failed or cancelled.
    if (const int sig = CliSignal()) {
        // Automatic commit: every statement that succeeded is committed.
        PrintCliError(QStringLiteral("interrupted by %1: the running statement was cancelled; %2 statement(s) "
                                     "completed and committed, %3 failed or cancelled")
                          .arg(QLatin1String(CliSignalName(sig)))
                          .arg(summary.Statements - summary.Errors)
                          .arg(summary.Errors));
        return 128 + sig;
    }
    // Status 0 needs all three: every write arrived, no statement failed, and the run was not
    // stopped early.
    return written && summary.Errors == 0 && !summary.Stopped ? 0 : 1;
}

// Kept in a static QByteArray so the pointer handed to CliCommand stays valid for the life of the
// program.
static const QByteArray ExecHelp = QByteArray(ExecUsage) + CliConnectUsage;
// Constructing this static object registers exec in the command list that main searches.
static CliCommand exec("exec", "run SQL script files and print the log", RunExec, ExecHelp.constData());
