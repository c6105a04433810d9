// talvane-cli format: lays out SQL text as the editor's format action does.
#include "cli/command.h"
#include "cli/output.h"

#include "app/core/folders.h"
#include "app/core/options.h"
#include "app/core/optionstore.h"
#include "sql/sqlformatter.h"

#include <QFile>
#include <QStringDecoder>
#include <cstdio>

namespace {

const char FormatUsage[] =
    "Usage: talvane-cli format [--indent N] [--item-return 0|1] [--reserve-pos 0|1]\n"
    "                          [--comma-pos 0|1] [--and-pos 0|1] [--reserve-case 0|1|2]\n"
    "                          [--item-case 0|1|2] [FILE]\n\n"
    "Formats the SQL text of FILE (or standard input, UTF-8) to standard output.\n"
    "Options not given take the stored formatter settings.\n\n"
    "  --indent N          indentation width of blocks\n"
    "  --item-return 0|1   0 one list item per line, 1 items stay on one line\n"
    "  --reserve-pos 0|1   clause keywords 0 right-aligned, 1 left-aligned\n"
    "  --comma-pos 0|1     comma 0 at the start of the line, 1 at its end\n"
    "  --and-pos 0|1       AND / OR 0 at the start of the line, 1 at its end\n"
    "  --reserve-case 0|1|2  reserved words 0 upper case, 1 lower case, 2 unchanged\n"
    "  --item-case 0|1|2   other words 0 upper case, 1 lower case, 2 unchanged\n";

struct FormatOptionArg {
    const char *name;
    int TFormatOption::*field;
    int max;
};

const FormatOptionArg OptionArgs[] = {
    {"--indent", &TFormatOption::Indent, 64},
    {"--item-return", &TFormatOption::ItemReturn, 1},
    {"--reserve-pos", &TFormatOption::ReservePos, 1},
    {"--comma-pos", &TFormatOption::CommaPos, 1},
    {"--and-pos", &TFormatOption::AndPos, 1},
    {"--reserve-case", &TFormatOption::ReserveTrans, 2},
    {"--item-case", &TFormatOption::ItemTrans, 2},
};

int Fail(const char *format, const QString &arg)
{
    std::fprintf(stderr, format, qPrintable(arg));
    return 2;
}

int RunFormat(const QStringList &args)
{
    InitFolders();
    LoadOptions();
    TFormatOption option = FormatOption;
    QString fileName;
    for (int i = 0; i < args.size(); ++i) {
        QString arg = args[i], value;
        const qsizetype eq = arg.indexOf('=');
        if (arg.startsWith(QLatin1String("--")) && eq > 0) {
            value = arg.mid(eq + 1);
            arg.truncate(eq);
        }
        const FormatOptionArg *known = nullptr;
        for (const FormatOptionArg &o : OptionArgs)
            if (arg == QLatin1String(o.name))
                known = &o;
        if (known) {
            if (eq <= 0) {
                if (++i >= args.size())
                    return Fail("talvane-cli format: %s needs a value\n", arg);
                value = args[i];
            }
            bool ok = false;
            const int v = value.toInt(&ok);
            if (!ok || v < 0 || v > known->max)
                return Fail("talvane-cli format: bad value for %s\n", arg);
            option.*(known->field) = v;
        } else if (arg.startsWith(QLatin1String("--")) || !fileName.isEmpty()) {
            return Fail("talvane-cli format: unexpected argument \"%s\" (see --help)\n", args[i].section(u'=', 0, 0));
        } else {
            fileName = arg;
        }
    }

    QFile in;
    const bool opened = fileName.isEmpty() || fileName == QLatin1String("-")
        ? in.open(stdin, QIODevice::ReadOnly)
        : (in.setFileName(fileName), in.open(QIODevice::ReadOnly));
    if (!opened) {
        std::fprintf(stderr, "talvane-cli format: cannot read %s: %s\n", qPrintable(fileName),
                     qPrintable(in.errorString()));
        return 1;
    }
    const QByteArray bytes = in.readAll();
    QStringDecoder decode(QStringDecoder::Utf8);
    const QString text = decode(bytes);
    if (decode.hasError()) {
        // Guessing another encoding could corrupt the text; say so instead.
        std::fprintf(stderr, "talvane-cli format: %s is not UTF-8 text\n",
                     fileName.isEmpty() ? "the input" : qPrintable(fileName));
        return 1;
    }

    const QString lineBreak = text.contains(QLatin1String("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString result = FormatSql(text, option, lineBreak);
    if ((text.endsWith('\n') || text.endsWith('\r')) && !result.isEmpty()
        && !result.endsWith('\n') && !result.endsWith('\r'))
        result += lineBreak;
    CliStdout().Write(result.toUtf8());
    return CliStdout().Finish() ? 0 : 1;
}

const CliCommand formatCommand("format", "format SQL text", RunFormat, FormatUsage);

} // namespace
