// Peak memory of formatting a large script, as talvane-cli format does it:
// the input read as bytes, decoded, formatted and encoded again.
// Target: the peak above the starting point under 4 times the input's size.
//
// Usage: bench_format_memory [--size MB]   (default 50)
#include "app/core/options.h"
#include "bench/benchsupport.h"
#include "sql/sqlformatter.h"

#include <QCoreApplication>
#include <QStringDecoder>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    qint64 megabytes = 50;
    const QStringList args = app.arguments();
    if (const qsizetype at = args.indexOf(QStringLiteral("--size")); at >= 0 && at + 1 < args.size())
        megabytes = std::max<qint64>(1, args[at + 1].toLongLong());

    // Statements of several shapes, numbered so that nothing repeats exactly.
    QByteArray input;
    for (int n = 0; input.size() < megabytes * 1048576; ++n)
        input += QStringLiteral("select a.c%1, b.name as \"Name %1\", 'it''s %1' from t%1 a join u%1 b on a.id = b.id "
                                "where a.x = %1 and (b.y > 2 or b.z in (1, 2, 3)) -- note %1\n;\n"
                                "update t%1 set v = v + 1 where id = %1\n;\n")
                     .arg(n)
                     .toUtf8();
    const qint64 before = Bench::StatusKiB("VmHWM:");
    {
        QStringDecoder decode(QStringDecoder::Utf8);
        const QString text = decode(input);
        const QByteArray out = FormatSql(text, FormatOption, QStringLiteral("\n")).toUtf8();
        std::printf("formatted %.1f MB into %.1f MB\n", input.size() / 1048576.0, out.size() / 1048576.0);
    }
    const qint64 peak = Bench::StatusKiB("VmHWM:");
    const double ratio = double(peak - before) * 1024.0 / double(input.size());
    std::printf("  peak RSS %.1f MB (%.1f MB before): %.1f times the input\n", peak / 1024.0, before / 1024.0, ratio);
    std::printf("  target: under 4 times the input: %s\n", ratio < 4.0 ? "met" : "NOT met");
    return 0;
}
