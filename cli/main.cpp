/*
 * Runs the command-line tool. Each command file defines a static CliCommand whose constructor adds
 * it to a shared list. main takes the first argument, answers --help and --version itself, finds
 * the command by name and runs it with the remaining arguments. A command's --help prints its
 * usage instead of running it, and a signal seen by the end turns any status into 128 plus the
 * signal number.
 */
#include "cli/command.h"
#include "cli/output.h"
#include "cli/signals.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <vector>

// A function-local static exists from its first call, so registration from other files' static
// objects works whatever order they are initialized in.
static std::vector<const CliCommand *> &Commands()
{
    static std::vector<const CliCommand *> commands;
    return commands;
}

// The list keeps the order of construction, which the general usage follows.
CliCommand::CliCommand(const char *name, const char *summary, Runner run, const char *usage)
    : name(name), summary(summary), run(std::move(run)), usage(usage)
{
    Commands().push_back(this);
}

const std::vector<const CliCommand *> &CliCommands() { return Commands(); }

static void PrintUsage(FILE *out)
{
    std::fputs("Usage: talvane-cli [--help] [--version] COMMAND [OPTIONS]\n\n"
               "The command-line tool of Talvane for DB2.\n\n"
               "Commands:\n", out);
    for (const CliCommand *c : Commands())
        std::fprintf(out, "  %-10s %s\n", c->name, c->summary);
    std::fputs("\nOptions:\n"
               "  --help       show this help (or a command's help) and exit\n"
               "  --version    show the version and exit\n", out);
}

int main(int argc, char *argv[])
{
    StartCliSignalThread(); // before Qt starts threads of its own
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Halvex"));
    QCoreApplication::setApplicationName(QStringLiteral("ZEPH"));
    // Drops the program name.
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        PrintUsage(stderr);
        return 2;
    }
    const QString first = args.first();
    if (first == QLatin1String("--help") || first == QLatin1String("-h")) {
        PrintUsage(stdout);
        return CliStdout().Finish() ? 0 : 1;
    }
    if (first == QLatin1String("--version")) {
        CliStdout().Write(QByteArray("talvane-cli ") + TALVANE_VERSION + '\n');
        return CliStdout().Finish() ? 0 : 1;
    }
    for (const CliCommand *c : Commands()) {
        if (first != QLatin1String(c->name))
            continue;
        const QStringList rest = args.mid(1);
        if (rest.contains(QStringLiteral("--help"))) {
            CliStdout().Write(QByteArray(c->usage));
            return CliStdout().Finish() ? 0 : 1;
        }
        const int status = c->run(rest);
        if (const int sig = CliSignal())
            return 128 + sig;
        return status;
    }
    // Only the part before '=' is shown for an unknown command, and the status is 2.
    std::fprintf(stderr, "talvane-cli: unknown command \"%s\" (see --help)\n", qPrintable(first.section(u'=', 0, 0)));
    return 2;
}
