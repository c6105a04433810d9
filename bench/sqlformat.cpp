// Formatting a 1 MB SQL script three ways, in one run:
//   ours      - FormatSql with the default options, in process
//   pg_format - pgFormatter (Debian package pgformatter)
//   sqlparse  - sqlformat / python3 -m sqlparse (Debian package python3-sqlparse)
// The outside formatters run as processes on a file, so their times include
// their start-up (measured on an empty file and shown too) and are wall
// times; ours are the thread's CPU time (at most the wall time).
// Also: our time for twice the input (linear means at most twice the time,
// judged with the allocator keeping its memory, within 1% for timer noise)
// and the main window's format action on a 10,000-line editor text.
// Target: ours at least 10 times faster than the faster of the other two, and
// linear. scripts/deps bench installs the two formatters.
//
// Usage: bench_sqlformat [--size KB] [--repeat R] [--no-external]
#include "app/core/options.h"
#include "editor/ui/memo.h"
#include "sql/sqlformatter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <malloc.h>

namespace {

// One block of the script: DML in several shapes, comments, literals and
// procedural code. Numbers keep the names apart so that nothing repeats exactly.
QString Block(int n)
{
    const QString i = QString::number(n);
    return QStringLiteral(
               "-- block %1: reports of the sales department\n"
               "select e.empno, e.lastname, d.deptname, sum(s.amount) as total /* per person */\n"
               "from db2inst1.employee e inner join department d on e.workdept = d.deptno\n"
               "left outer join sales_%1 s on s.sales_person = e.lastname\n"
               "where e.salary between 1000 and 90000 and e.lastname like 'A%''s' or d.deptno in ('A00', 'B01', 'C%1')\n"
               "group by e.empno, e.lastname, d.deptname having count(*) > %1 order by total desc, e.empno;\n"
               "INSERT INTO T%1 (ID, NAME, CREATED, NOTE) VALUES (%1, 'name %1', CURRENT TIMESTAMP, NULL);\n"
               "UPDATE T%1 SET NAME = 'x' || NAME, CREATED = CURRENT DATE - 1 DAY WHERE ID = %1 AND NOTE IS NULL;\n"
               "DELETE FROM T%1 WHERE ID IN (SELECT ID FROM U%1 WHERE FLAG = 'D') AND ID <> -1;\n"
               "SELECT A.X, B.Y FROM T%1 A, U%1 B WHERE A.ID = B.ID UNION ALL SELECT X, Y FROM V%1 FOR READ ONLY;\n"
               "CREATE PROCEDURE P%1 (IN P_ID INTEGER, OUT P_NAME VARCHAR(40))\n"
               "LANGUAGE SQL\n"
               "BEGIN\n"
               "  DECLARE V_COUNT INTEGER DEFAULT 0;\n"
               "  DECLARE C1 CURSOR FOR SELECT NAME FROM T%1 WHERE ID = P_ID;\n"
               "  IF P_ID > 0 THEN\n"
               "    SET V_COUNT = V_COUNT + 1;\n"
               "    OPEN C1;\n"
               "    FETCH C1 INTO P_NAME;\n"
               "    CLOSE C1;\n"
               "  ELSE\n"
               "    SET P_NAME = 'none';\n"
               "  END IF;\n"
               "  WHILE V_COUNT < 10 DO\n"
               "    SET V_COUNT = V_COUNT + 1;\n"
               "  END WHILE;\n"
               "END;\n"
               "\n")
        .arg(i);
}

QString Script(qsizetype bytes)
{
    QString s;
    s.reserve(bytes + 4096);
    for (int n = 1; s.size() < bytes; ++n)
        s += Block(n);
    return s;
}

// CPU time of this thread: on a shared machine the time slices other
// programs take would otherwise count against the larger input more often.
double ThreadMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// The best of several runs, in milliseconds of thread CPU time.
template <class F> double Best(int repeat, F run)
{
    double best = 1e300;
    for (int r = 0; r < repeat; ++r) {
        const double start = ThreadMs();
        run();
        best = std::min(best, ThreadMs() - start);
    }
    return best;
}

struct Tool {
    QString name, program;
    QStringList arguments; // the input file name is appended
};

// -1 when the tool failed.
double RunTool(const Tool &tool, const QString &file, qsizetype *outBytes = nullptr)
{
    QProcess p;
    p.setStandardInputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(tool.program, tool.arguments + QStringList{file});
    if (!p.waitForStarted(10000) || !p.waitForFinished(30 * 60 * 1000) || p.exitStatus() != QProcess::NormalExit ||
        p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(tool.name), p.readAllStandardError().left(400).constData());
        return -1;
    }
    const double ms = t.nsecsElapsed() / 1e6;
    if (outBytes)
        *outBytes = p.readAllStandardOutput().size();
    return ms;
}

QList<Tool> Tools()
{
    QList<Tool> tools;
    const QString pg = QStandardPaths::findExecutable(QStringLiteral("pg_format"));
    if (!pg.isEmpty())
        tools.append({QStringLiteral("pg_format"), pg, {}});
    else
        std::fprintf(stderr, "pg_format not found (scripts/deps bench installs it)\n");
    // Debian's package has no sqlformat script; its module runs the same tool.
    const QString sf = QStandardPaths::findExecutable(QStringLiteral("sqlformat"));
    const QStringList options{QStringLiteral("--reindent"), QStringLiteral("--keywords"), QStringLiteral("upper")};
    if (!sf.isEmpty()) {
        tools.append({QStringLiteral("sqlparse"), sf, options});
    } else {
        QProcess probe;
        probe.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import sqlparse")});
        if (probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
            tools.append({QStringLiteral("sqlparse"), QStringLiteral("/usr/bin/python3"),
                          QStringList{QStringLiteral("-m"), QStringLiteral("sqlparse")} + options});
        else
            std::fprintf(stderr, "sqlparse not found (scripts/deps bench installs it)\n");
    }
    return tools;
}

bool Save(const QString &path, const QString &text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) >= 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int sizeKb = 1024, repeat = 9;
    bool external = true;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--size") && i + 1 < args.size())
            sizeKb = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--repeat") && i + 1 < args.size())
            repeat = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--no-external"))
            external = false;
        else {
            std::fprintf(stderr, "usage: bench_sqlformat [--size KB] [--repeat R] [--no-external]\n");
            return 2;
        }
    }

    const TFormatOption option = DefaultFormatOption();
    const QString script = Script(qsizetype(sizeKb) * 1024);
    const QString twice = Script(qsizetype(sizeKb) * 2048);
    QString formatted;
    // The two sizes take turns, so that what else the machine does weighs on
    // both alike; the best run of each counts.
    const auto measure = [&](double &one, double &two) {
        one = two = 1e300;
        for (int r = 0; r < repeat; ++r) {
            one = std::min(one, Best(1, [&] { formatted = FormatSql(script, option, QStringLiteral("\n")); }));
            two = std::min(two, Best(1, [&] { FormatSql(twice, option, QStringLiteral("\n")); }));
        }
    };
    double ours, ours2, keptOurs, keptOurs2;
    measure(ours, ours2);
    // glibc hands large freed blocks back to the system by thresholds that
    // adapt to what was freed; the larger input then pays fresh page faults
    // in every run. Measured again with the memory kept, the formatter's own
    // growth shows alone.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    measure(keptOurs, keptOurs2);
    const int lines = int(script.count(QLatin1Char('\n')));
    std::printf("input: %lld characters, %d lines (%d KB asked); output %lld characters\n",
                (long long)script.size(), lines, sizeKb, (long long)formatted.size());
    std::printf("%-10s %10.1f ms (CPU, best of %d)\n", "ours", ours, repeat);

    // The format action's share of the editor: a 10,000-line text replaced in
    // the editor as one undo step.
    {
        QStringList head = script.split(QLatin1Char('\n')).mid(0, 10000);
        TzoMemo memo;
        memo.resize(1000, 800);
        const QString text = head.join(QLatin1Char('\n'));
        const double action = Best(repeat, [&] {
            memo.setText(text);
            memo.FormatWith([&](const QString &sql) { return FormatSql(sql, option); });
        });
        std::printf("%-10s %10.1f ms (format action on a 10,000-line editor text, %lld characters)\n", "editor",
                    action, (long long)text.size());
    }

    const double linear = ours2 / ours, keptLinear = keptOurs2 / keptOurs;
    std::printf("linearity: twice the input takes %.2f times as long (%.1f ms); with the allocator keeping its"
                " memory %.2f times (%.1f / %.1f ms) - %s\n",
                linear, ours2, keptLinear, keptOurs, keptOurs2, keptLinear <= 2.02 ? "linear" : "NOT linear");

    if (!external)
        return 0;
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("script.sql"));
    const QString empty = dir.filePath(QStringLiteral("empty.sql"));
    if (!Save(input, script) || !Save(empty, QString())) {
        std::fprintf(stderr, "cannot write the input files\n");
        return 1;
    }
    double fastest = -1;
    QString fastestName;
    for (const Tool &tool : Tools()) {
        const double start = RunTool(tool, empty);
        qsizetype outBytes = 0;
        const double ms = RunTool(tool, input, &outBytes);
        if (ms < 0)
            continue;
        std::printf("%-10s %10.1f ms (start-up alone %.1f ms; %lld bytes out) - ours is %.1f times faster\n",
                    qPrintable(tool.name), ms, start, (long long)outBytes, ms / ours);
        if (fastest < 0 || ms < fastest) {
            fastest = ms;
            fastestName = tool.name;
        }
    }
    if (fastest < 0) {
        std::printf("no outside formatter ran: run scripts/deps bench\n");
        return 0;
    }
    const double ratio = fastest / ours;
    std::printf("target: at least 10 times faster than the faster (%s): %.1f times - %s\n", qPrintable(fastestName),
                ratio, ratio >= 10 ? "met" : "NOT met");
    return 0;
}
