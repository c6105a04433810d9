#pragma once
// What the benchmarks share: process measurements and the fetch table of
// the database benchmarks (1,000,000 rows of every common type by default).
#include "db/dbconnection.h"
#include "db/dberror.h"

#include <QFile>
#include <QString>
#include <cstdio>
#include <ctime>

namespace Bench {

inline const QString FetchQuery =
    QStringLiteral("SELECT ID, QTY, SMALL, PRICE, RATE, CODE, NAME, NOTE, D, TS FROM TVB_FETCH.T");

// A value of /proc/self/status in KiB ("VmRSS:", "VmHWM:"); -1 when unreadable.
inline qint64 StatusKiB(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toLongLong();
    return -1;
}

// CPU time of this process: on a busy machine a fairer measure of the
// client's own work than the wall clock.
inline double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

// Creates TVB_FETCH.T with the given number of rows unless it already has them.
inline void PrepareFetchTable(DbConnection &db, qint64 rows)
{
    try {
        auto c = db.Open(QStringLiteral("SELECT COUNT(*) FROM TVB_FETCH.T"));
        if (c->Next() && c->Value(0).toLongLong() == rows)
            return;
    } catch (const DbError &) {
    }
    std::printf("creating %lld rows...\n", static_cast<long long>(rows));
    std::fflush(stdout);
    db.Execute(QStringLiteral("DROP SCHEMA IF EXISTS TVB_FETCH CASCADE"));
    db.Execute(QStringLiteral("CREATE SCHEMA TVB_FETCH"));
    db.Execute(QStringLiteral(
        "CREATE TABLE TVB_FETCH.T (ID BIGINT NOT NULL, QTY INTEGER, SMALL SMALLINT, PRICE DECIMAL(15,2),"
        " RATE DOUBLE PRECISION, CODE CHAR(10), NAME VARCHAR(40), NOTE VARCHAR(60), D DATE, TS TIMESTAMP(6))"));
    db.Execute(QStringLiteral(
                   "INSERT INTO TVB_FETCH.T SELECT G, G % 100000, G % 30000, (G * 7 % 1000000) / 100.0,"
                   " G / 7.0, 'C' || (G % 1000), 'name ' || G, CASE WHEN G % 10 = 0 THEN NULL ELSE 'メモ 日本語 ' || G END,"
                   " DATE '2000-01-01' + (G % 9000), TIMESTAMP '2020-01-01 00:00:00' + G * INTERVAL '1.000001 second'"
                   " FROM GENERATE_SERIES(1, %1) G")
                   .arg(rows));
    db.Execute(QStringLiteral("ANALYZE TVB_FETCH.T"));
}

// The mixed result of the command-line and grid measurements: integers,
// DECIMALs, VARCHARs (a quarter of one of them Japanese), TIMESTAMP, DATE,
// BOOLEAN and a column that is always NULL.
inline const QString MixedQuery = QStringLiteral(
    "SELECT ID, QTY, PRICE, AMOUNT, NAME, NOTE, TS, D, FLAG, NOTHING FROM TVB_MIXED.T");

// Creates TVB_MIXED.T with the given number of rows unless it already has them.
inline void PrepareMixedTable(DbConnection &db, qint64 rows)
{
    try {
        auto c = db.Open(QStringLiteral("SELECT COUNT(*) FROM TVB_MIXED.T"));
        if (c->Next() && c->Value(0).toLongLong() == rows)
            return;
    } catch (const DbError &) {
    }
    std::printf("creating %lld mixed rows...\n", static_cast<long long>(rows));
    std::fflush(stdout);
    db.Execute(QStringLiteral("DROP SCHEMA IF EXISTS TVB_MIXED CASCADE"));
    db.Execute(QStringLiteral("CREATE SCHEMA TVB_MIXED"));
    db.Execute(QStringLiteral(
        "CREATE TABLE TVB_MIXED.T (ID INTEGER NOT NULL, QTY INTEGER, PRICE DECIMAL(15,2), AMOUNT DECIMAL(31,8),"
        " NAME VARCHAR(40), NOTE VARCHAR(60), TS TIMESTAMP(6), D DATE, FLAG BOOLEAN, NOTHING VARCHAR(20))"));
    db.Execute(QStringLiteral(
                   "INSERT INTO TVB_MIXED.T SELECT G, G % 100000, (G * 7 % 1000000) / 100.0, G * 1234.56789012 / 7,"
                   " 'name ' || G, CASE WHEN G % 4 = 0 THEN 'メモ 日本語 ' || G ELSE 'note ' || G END,"
                   " TIMESTAMP '2020-01-01 00:00:00' + G * INTERVAL '1.000001 second', DATE '2000-01-01' + (G % 9000),"
                   " G % 3 = 0, NULL FROM GENERATE_SERIES(1, %1) G")
                   .arg(rows));
    db.Execute(QStringLiteral("ANALYZE TVB_MIXED.T"));
}

} // namespace Bench
