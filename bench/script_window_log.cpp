// The script window's log under a long script, on the test server (testdb/start
// prints the TALVANE_DB, TALVANE_USER and TALVANE_PASSWORD it needs): a script
// of 100,000 lines (20,000 statements, one in ten failing with a logged text
// and message) is run through the window. Reported: the run's time, the log's
// lines, and the longest stretch in which the window could not repaint.
// Target: no stretch above 0.25 s.
//
// Usage: bench_script_window_log [--lines N]
#include "app/core/options.h"
#include "editor/ui/memo.h"
#include "objects/ui/objectlistwindow.h"
#include "sql/textfile.h"
#include "sql/ui/execscriptwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int lineCount = 100000;
    const QStringList args = app.arguments();
    if (const qsizetype i = args.indexOf(QStringLiteral("--lines")); i > 0 && i + 1 < args.size())
        lineCount = args[i + 1].toInt();
    const QString connection = qEnvironmentVariable("TALVANE_DB");
    if (connection.isEmpty()) {
        std::fprintf(stderr, "TALVANE_DB is not set (see testdb/start)\n");
        return 2;
    }
    Option = DefaultOption();
    Option.Separator = QStringLiteral(";");
    Option.ScriptErrStop = false;
    Option.ScriptCompDel = false;

    QTemporaryDir dir;
    QStringList lines;
    for (int n = 0; lines.size() < lineCount; ++n) {
        lines << QStringLiteral("-- statement %1").arg(n) << QStringLiteral("SELECT %1").arg(n)
              << (n % 10 == 9 ? QStringLiteral("  FROM NO_SUCH_TABLE") : QStringLiteral("  FROM SYSIBM.SYSDUMMY1"))
              << QStringLiteral("  WHERE 1 = 1") << QStringLiteral(";");
    }
    const QString script = dir.filePath(QStringLiteral("long.sql"));
    WriteTextLines(script, lines);

    TfrmObject list(qEnvironmentVariable("TALVANE_PASSWORD"), qEnvironmentVariable("TALVANE_USER"), connection);
    TfrmExecScript window(&list);
    window.resize(900, 700);
    window.show();
    window.AddScripts({script});

    QElapsedTimer sinceTick;
    qint64 longest = 0;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longest = qMax(longest, sinceTick.elapsed());
        sinceTick.restart();
    });
    ticker.start();
    sinceTick.start();
    QElapsedTimer timer;
    timer.start();
    const TzoScriptRunSummary summary = window.RunScripts();
    const double seconds = timer.nsecsElapsed() / 1e9;
    longest = qMax(longest, sinceTick.elapsed());

    std::printf("script lines %lld, statements %d, errors %d\n", static_cast<long long>(lines.size()),
                summary.Statements, summary.Errors);
    std::printf("run         %8.3f s\n", seconds);
    std::printf("log lines   %d\n", window.txtLog->lines());
    std::printf("longest gap %8.3f s (target 0.25)\n", longest / 1000.0);
    window.close();
    list.close();
    return longest <= 250 ? 0 : 1;
}
