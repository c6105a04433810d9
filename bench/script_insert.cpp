// A script of INSERT statements run three ways on the test server (testdb/start
// prints the TALVANE_DB, TALVANE_USER and TALVANE_PASSWORD it needs):
//   runner - the script execution core, each statement through the
//            connection context as the script window sends it
//   cli    - talvane-cli exec (built beside this program), log to /dev/null
//   psql   - the server's own client: psql -f on the same file
// Targets: the runner within 1.3 times psql, talvane-cli exec within 1.1
// times psql (both processes start, connect and read the file).
//
// Usage: bench_script_insert [--statements N] [--repeat R]
#include "db/dbcontext.h"
#include "db/dberror.h"
#include "sql/scriptrun.h"
#include "sql/textfile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>

namespace {

QString Attribute(const QString &connection, const QString &name)
{
    const QRegularExpression re(QStringLiteral("(?:^|;)\\s*%1\\s*=([^;]*)").arg(name),
                                QRegularExpression::CaseInsensitiveOption);
    return re.match(connection).captured(1).trimmed();
}

qint64 Count(TzoDBContext &db)
{
    TzoSQLQuery &q = db.OpenQuery(QStringLiteral("SELECT COUNT(*) FROM TVB_SCRIPT.T"));
    const qint64 n = q.Value(0).toLongLong();
    q.Close();
    return n;
}

// CPU seconds of this process, and of its finished children.
double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

double ChildrenCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Wall seconds; cpu gets the child's CPU seconds.
double Seconds(QProcess &process, const QString &program, const QStringList &args, double &cpu)
{
    const double before = ChildrenCpuSeconds();
    QElapsedTimer timer;
    timer.start();
    process.start(program, args);
    process.waitForFinished(-1);
    cpu = ChildrenCpuSeconds() - before;
    return timer.nsecsElapsed() / 1e9;
}

void Recreate(TzoDBContext &db)
{
    db.ExecSQL(QStringLiteral("DROP SCHEMA IF EXISTS TVB_SCRIPT CASCADE"));
    db.ExecSQL(QStringLiteral("CREATE SCHEMA TVB_SCRIPT"));
    db.ExecSQL(QStringLiteral("CREATE TABLE TVB_SCRIPT.T (ID INTEGER NOT NULL, NAME VARCHAR(40), "
                              "AMOUNT DECIMAL(12,2), CREATED DATE)"));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int statements = 10000, repeat = 1;
    const QStringList args = app.arguments();
    if (const qsizetype i = args.indexOf(QStringLiteral("--statements")); i > 0 && i + 1 < args.size())
        statements = args[i + 1].toInt();
    if (const qsizetype i = args.indexOf(QStringLiteral("--repeat")); i > 0 && i + 1 < args.size())
        repeat = std::max(1, args[i + 1].toInt());
    const QString connection = qEnvironmentVariable("TALVANE_DB");
    const QString user = qEnvironmentVariable("TALVANE_USER");
    const QString password = qEnvironmentVariable("TALVANE_PASSWORD");
    if (connection.isEmpty()) {
        std::fprintf(stderr, "TALVANE_DB is not set (see testdb/start)\n");
        return 2;
    }

    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("inserts.sql"));
    QStringList lines;
    lines.reserve(statements * 2);
    for (int i = 1; i <= statements; ++i) {
        lines << QStringLiteral("INSERT INTO TVB_SCRIPT.T VALUES (%1, 'name %1', %1.25, DATE '2024-01-01')").arg(i);
        // A line of its own ends the statement for the runner and for psql alike.
        lines << QStringLiteral(";");
    }
    WriteTextLines(script, lines);

    TzoDBContext db;
    try {
        db.Open(user, password, connection, TzoOpenSettings{});
        Recreate(db);
    } catch (const DbError &e) {
        std::fprintf(stderr, "cannot prepare: %s\n", e.what());
        return 1;
    }

    double runnerSeconds = 0, cliSeconds = 0, psqlSeconds = 0, runnerCpu = 0, cliCpu = 0, psqlCpu = 0, cpu = 0;
    qint64 runnerRows = 0, cliRows = 0, psqlRows = 0;
    int runnerErrors = 0, cliExit = 0, psqlExit = 0;
    const auto best = [](double &kept, double s) { kept = kept == 0 ? s : std::min(kept, s); };
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), password);
    env.insert(QStringLiteral("TVB_PASSWORD"), password);
    for (int round = 0; round < repeat; ++round) {
        TzoScriptRunner runner([&db](const QString &sql) { db.ExecSQL(sql); });
        QList<TzoScriptEntry> entries{{script, TzoScriptEntry::NotRun}};
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = CpuSeconds();
        const TzoScriptRunSummary summary = runner.Run(entries);
        best(runnerSeconds, timer.nsecsElapsed() / 1e9);
        best(runnerCpu, CpuSeconds() - cpuStart);
        runnerErrors = std::max(runnerErrors, summary.Errors);
        runnerRows = Count(db);
        Recreate(db);

        QProcess cli;
        cli.setProcessEnvironment(env);
        cli.setStandardInputFile(QProcess::nullDevice());
        cli.setStandardOutputFile(QProcess::nullDevice());
        best(cliSeconds, Seconds(cli, QCoreApplication::applicationDirPath() + QStringLiteral("/talvane-cli"),
                                 {QStringLiteral("exec"), QStringLiteral("--db"), connection, QStringLiteral("--user"), user,
                                  QStringLiteral("--password-env"), QStringLiteral("TVB_PASSWORD"), script},
                                 cpu));
        best(cliCpu, cpu);
        cliExit = std::max(cliExit, cli.exitCode());
        if (cli.exitCode() != 0)
            std::fprintf(stderr, "talvane-cli exec failed: %s\n", cli.readAllStandardError().constData());
        cliRows = Count(db);
        Recreate(db);

        QProcess psql;
        psql.setProcessEnvironment(env);
        psql.setStandardOutputFile(QProcess::nullDevice());
        best(psqlSeconds,
             Seconds(psql, QStringLiteral("psql"),
                     {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-h"), Attribute(connection, "Server"),
                      QStringLiteral("-p"), Attribute(connection, "Port"), QStringLiteral("-U"), user,
                      QStringLiteral("-d"), Attribute(connection, "Database"), QStringLiteral("-f"), script},
                     cpu));
        best(psqlCpu, cpu);
        psqlExit = std::max(psqlExit, psql.exitCode());
        psqlRows = Count(db);
        Recreate(db);
    }
    db.ExecSQL(QStringLiteral("DROP SCHEMA IF EXISTS TVB_SCRIPT CASCADE"));

    std::printf("statements %d (best of %d)\n", statements, repeat);
    // CPU seconds are the client's own work: on a busy machine a fairer
    // measure than the wall clock, which also holds the server's time.
    std::printf("runner  %8.3f s  cpu %6.3f s  rows %lld  errors %d\n", runnerSeconds, runnerCpu,
                static_cast<long long>(runnerRows), runnerErrors);
    std::printf("cli     %8.3f s  cpu %6.3f s  rows %lld  exit %d\n", cliSeconds, cliCpu,
                static_cast<long long>(cliRows), cliExit);
    std::printf("psql    %8.3f s  cpu %6.3f s  rows %lld  exit %d\n", psqlSeconds, psqlCpu,
                static_cast<long long>(psqlRows), psqlExit);
    const double runnerRatio = runnerSeconds / psqlSeconds, cliRatio = cliSeconds / psqlSeconds;
    std::printf("runner / psql %6.2f  (target <= 1.3: %s)\n", runnerRatio, runnerRatio <= 1.3 ? "met" : "MISSED");
    std::printf("cli / psql    %6.2f  (target <= 1.1: %s)\n", cliRatio, cliRatio <= 1.1 ? "met" : "MISSED");
    return runnerErrors == 0 && cliExit == 0 && psqlExit == 0 && runnerRows == statements && cliRows == statements &&
                   psqlRows == statements
               ? 0
               : 1;
}
