// talvane-cli format: lays out SQL text as the editor's format action does.
#include "cli/command.h"
#include "cli/output.h"

#include "app/core/folders.h"
#include "app/core/options.h"
#include "app/core/optionstore.h"
#include "sql/sqlformatter.h"
#include "sql/textfile.h"

#include <QFile>
#include <cstdio>

namespace {

// Help text. Unlike the database commands, format takes no connection options, so this is the
// whole help.
const char FormatUsage[] =
    "Usage: talvane-cli format [--indent N] [--item-return 0|1] [--reserve-pos 0|1]\n"
    "                          [--comma-pos 0|1] [--and-pos 0|1] [--reserve-case 0|1|2]\n"
    "                          [--item-case 0|1|2] [--encoding NAME] [FILE]\n\n"
    "Formats the SQL text of FILE (or standard input) to standard output, in the\n"
    "encoding the text was read in. Text is read as UTF-8 when it is (a byte order\n"
    "mark or valid UTF-8), else in the legacy encoding of the settings (CP932\n"
    "unless set); bytes that cannot be read are reported with their offset.\n"
    "Options not given take the stored formatter settings.\n\n"
    "  --encoding NAME     read and write in this encoding only (UTF-8, CP932, EUC-JP ...)\n"
    "  --indent N          indentation width of blocks\n"
    "  --item-return 0|1   0 one list item per line, 1 items stay on one line\n"
    "  --reserve-pos 0|1   clause keywords 0 right-aligned, 1 left-aligned\n"
    "  --comma-pos 0|1     comma 0 at the start of the line, 1 at its end\n"
    "  --and-pos 0|1       AND / OR 0 at the start of the line, 1 at its end\n"
    "  --reserve-case 0|1|2  reserved words 0 upper case, 1 lower case, 2 unchanged\n"
    "  --item-case 0|1|2   other words 0 upper case, 1 lower case, 2 unchanged\n";

// Ties an option name to the TFormatOption member it sets and to the largest value it accepts. The
// smallest accepted value is 0.
struct FormatOptionArg {
    const char *name;
    int TFormatOption::*field;
    int max;
};

// Entries are matched by exact name. --indent takes 0 to 64, the position options 0 or 1, and the
// case options 0 to 2.
const FormatOptionArg OptionArgs[] = {
    {"--indent", &TFormatOption::Indent, 64},
    {"--item-return", &TFormatOption::ItemReturn, 1},
    {"--reserve-pos", &TFormatOption::ReservePos, 1},
    {"--comma-pos", &TFormatOption::CommaPos, 1},
    {"--and-pos", &TFormatOption::AndPos, 1},
    {"--reserve-case", &TFormatOption::ReserveTrans, 2},
    {"--item-case", &TFormatOption::ItemTrans, 2},
};

// Prints one message whose format takes a single %s for arg, and returns 2, the status for wrong
// arguments.
int Fail(const char *format, const QString &arg)
{
    std::fprintf(stderr, format, qPrintable(arg));
    return 2;
}

// Starts from the stored formatter settings, so options not given keep their stored values, then
// reads the arguments by hand. Both "--indent=4" and "--indent 4" work. The text is decoded,
// formatted and encoded back in the encoding it was read in.
int RunFormat(const QStringList &args)
{
    InitFolders();
    LoadOptions();
    // A copy: options given here change only this run, not the stored FormatOption.
    TFormatOption option = FormatOption;
    QString fileName, encoding;
    for (int i = 0; i < args.size(); ++i) {
        QString arg = args[i], value;
        // Only an argument starting with "--" is split at '='. "--indent=4" gives the name
        // "--indent" and the value "4", while a file name holding '=' stays whole.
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
            // Without '=' the value is the next argument; when none is left, the option fails.
            if (eq <= 0) {
                if (++i >= args.size())
                    return Fail("talvane-cli format: %s needs a value\n", arg);
                value = args[i];
            }
            bool ok = false;
            const int v = value.toInt(&ok);
            // Values run from 0 to the entry's max, e.g. --comma-pos 2 is refused because its max
            // is 1.
            if (!ok || v < 0 || v > known->max)
                return Fail("talvane-cli format: bad value for %s\n", arg);
            // Writes through the member pointer into the local copy.
            option.*(known->field) = v;
        } else if (arg == QLatin1String("--encoding")) {
            if (eq <= 0) {
                if (++i >= args.size())
                    return Fail("talvane-cli format: %s needs a value\n", arg);
                value = args[i];
            }
            if (!IsKnownEncoding(value))
                return Fail("talvane-cli format: unknown encoding %s\n", value);
            encoding = value;
        } else if (arg.startsWith(QLatin1String("--")) || !fileName.isEmpty()) {
            return Fail("talvane-cli format: unexpected argument \"%s\" (see --help)\n", args[i].section(u'=', 0, 0));
        } else {
            fileName = arg;
        }
    }

    QFile in;
    // No file name, or "-", reads standard input; otherwise the named file is opened.
    const bool opened = fileName.isEmpty() || fileName == QLatin1String("-")
        ? in.open(stdin, QIODevice::ReadOnly)
        : (in.setFileName(fileName), in.open(QIODevice::ReadOnly));
    if (!opened) {
        std::fprintf(stderr, "talvane-cli format: cannot read %s: %s\n", qPrintable(fileName),
                     qPrintable(in.errorString()));
        return 1;
    }
    const QByteArray bytes = in.readAll();
    QString text;
    TextFileFormat format;
    qsizetype bad = -1;
    // On success DecodeTextFile fills the text and the format it was read in. On failure, bad
    // holds the offset of the first unreadable byte.
    if (!DecodeTextFile(bytes, encoding, text, format, bad)) {
        // Guessing another encoding, or a stand-in character, could corrupt the text.
        const QString name = fileName.isEmpty() ? QStringLiteral("the input") : fileName;
        // The byte at bad is printed only when the offset lies inside the data; past the end, 0 is
        // shown.
        std::fprintf(stderr, "talvane-cli format: %s: byte offset %lld (0x%02X) cannot be read as %s\n",
                     qPrintable(name), static_cast<long long>(bad), static_cast<unsigned>(quint8(bad < bytes.size() ? bytes[bad] : 0)),
                     qPrintable(encoding.isEmpty() ? QStringLiteral("UTF-8 or %1").arg(LegacyEncoding()) : encoding));
        return 1;
    }

    // Output uses CRLF when the input held any CRLF, else LF.
    const QString lineBreak = text.contains(QLatin1String("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString result = FormatSql(text, option, lineBreak);
    // A trailing line break of the input is restored when the formatted text has lost it.
    if ((text.endsWith('\n') || text.endsWith('\r')) && !result.isEmpty()
        && !result.endsWith('\n') && !result.endsWith('\r'))
        result += lineBreak;
    QByteArray out;
    qsizetype badChar = -1;
    // Encodes back into the encoding the text was read in, so the output matches the input.
    if (!EncodeText(result, format.Encoding, out, badChar)) {
        std::fprintf(stderr, "talvane-cli format: the result cannot be written as %s\n", qPrintable(format.Encoding));
        return 1;
    }
    // The UTF-8 byte order mark is put back when the input had one.
    if (format.Bom)
        out.prepend("\xEF\xBB\xBF");
    CliStdout().Write(out);
    return CliStdout().Finish() ? 0 : 1;
}

// Constructing this object registers format with the command list.
const CliCommand formatCommand("format", "format SQL text", RunFormat, FormatUsage);

} // namespace
