#pragma once

#include "store/Database.h"
#include "store/DatabaseCreation.h"
#include "store/ServerLocation.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <time.h>
#include <vector>

// Shared pieces of the benchmarks: generated certificate contents and process memory figures.
namespace BenchSupport {

// Creates a new certificates file at `path` and opens it in `db`.
inline bool CreateAndOpen(const QString& path, Database& db) {
    // A server database is made ready beforehand ("telvar-cli db init").
    if (ServerLocation::IsServerUri(path))
        return db.Open(path);
    return DatabaseCreation::CreateCertificatesDatabase(path).Ok() && db.Open(path);
}

// Copies a certificates file with its write-ahead log, if any, so the copy holds every commit.
inline bool CopyDatabase(const QString& from, const QString& to) {
    if (!QFile::copy(from, to))
        return false;
    for (const char* suffix : {"-wal", "-shm"}) {
        const QString side = from + QLatin1String(suffix);
        if (QFileInfo::exists(side) && !QFile::copy(side, to + QLatin1String(suffix)))
            return false;
    }
    return true;
}

// Makes the 100,000-certificate file at `path` with bench_store (beside this program) unless it exists.
inline bool EnsureBenchStoreFile(const QString& path) {
    if (QFileInfo::exists(path))
        return true;
    std::printf("making %s with bench_store ...\n", qPrintable(path));
    std::fflush(stdout);
    const QString maker = QCoreApplication::applicationDirPath() + QStringLiteral("/bench_store");
    if (QProcess::execute(maker, {QStringLiteral("--db"), path}) != 0 || !QFileInfo::exists(path)) {
        std::fprintf(stderr, "bench_store could not make %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// Mostly small deliveries, some large ones, up to 200 sources.
inline int SourceCount(QRandomGenerator& rng) {
    const int p = int(rng.bounded(100));
    if (p < 70)
        return 1 + int(rng.bounded(10));
    if (p < 95)
        return 11 + int(rng.bounded(40));
    return 51 + int(rng.bounded(150));
}

// The measurement text of `sources` sources in two rows each, serial numbers `prefix`0001 on.
inline QString MeasurementText(QRandomGenerator& rng, int sources, const QString& prefix,
                               const QString& date) {
    QString out;
    out.reserve(sources * 90);
    for (int s = 1; s <= sources; ++s) {
        const QString activity = QString::number(1.0 + rng.bounded(900) / 100.0, 'f', 2) + u" MBq"_qs;
        out += prefix + QStringLiteral("%1").arg(s, 4, 10, QLatin1Char('0')) + u'\t' + u"1\t"_qs + activity +
               u'\t' + date + u"\t1\t"_qs + date + u"\t3\t"_qs + date + u'\t' + date + u'\t';
        out += u" \t \t \t \t2\t"_qs + date + u"\t \t \t \t"_qs;
    }
    return out;
}

// A "Vm…:" line of /proc/self/status (VmHWM, VmRSS) in kB, -1 when unreadable.
inline double ProcessStatusKb(const char* key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toDouble();
    return -1;
}

// Processor time of this process in milliseconds: on a busy machine it shows what the wall clock
// would be without the other processes.
inline double CpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

inline double WallMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Median of `runs` timed calls after one untimed call: CPU time of this process, or wall time
// when the work happens elsewhere (on a server).
inline double MedianMs(int runs, const std::function<void()>& call, bool wall = false) {
    call();
    std::vector<double> times;
    for (int i = 0; i < std::max(1, runs); ++i) {
        const double start = wall ? WallMs() : CpuMs();
        call();
        times.push_back((wall ? WallMs() : CpuMs()) - start);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The floor of a query: the same SQL straight through the sqlite3 library (a file) or libpq (a
// server, wall time), every value of every row fetched, without the program's layers. Median of
// `runs`; -1 when the query cannot run. `rows` receives the row count.
inline double FloorMs(const QString& location, const QByteArray& sql, int runs = 3, qint64* rows = nullptr) {
    if (ServerLocation::IsServerUri(location)) {
        PGconn* conn = PQconnectdb(location.trimmed().toUtf8().constData());
        if (PQstatus(conn) != CONNECTION_OK) {
            std::fprintf(stderr, "floor: %s\n", PQerrorMessage(conn));
            PQfinish(conn);
            return -1;
        }
        bool ok = true;
        const double ms = MedianMs(
            runs,
            [&] {
                PGresult* r = PQexec(conn, sql.constData());
                ok = ok && PQresultStatus(r) == PGRES_TUPLES_OK;
                if (!ok)
                    std::fprintf(stderr, "floor: %s\n", PQresultErrorMessage(r));
                if (rows)
                    *rows = PQntuples(r);
                PQclear(r);
            },
            true);
        PQfinish(conn);
        return ok ? ms : -1;
    }
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(location.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(h);
        return -1;
    }
    bool ok = true;
    const double ms = MedianMs(runs, [&] {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(h, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "floor: %s\n", sqlite3_errmsg(h));
            ok = false;
            return;
        }
        qint64 n = 0;
        qint64 bytes = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            ++n;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                if (sqlite3_column_type(stmt, c) == SQLITE_TEXT)
                    bytes += sqlite3_column_bytes(stmt, c) + (sqlite3_column_text(stmt, c) ? 1 : 0);
                else
                    bytes += qint64(sqlite3_column_double(stmt, c));
            }
        }
        sqlite3_finalize(stmt);
        if (rows)
            *rows = n;
    });
    sqlite3_close(h);
    return ok ? ms : -1;
}

inline void PrintFloor(const QString& name, double ms, double floorMs);

// "name_ms", "name_floor_ms" and "name_ratio" lines.
inline void PrintBesideFloor(const QString& name, double ms, double floorMs,
                             const QString& note = QString()) {
    std::printf("%s_ms: %.1f ms%s\n", qPrintable(name), ms,
                note.isEmpty() ? "" : qPrintable(QStringLiteral(" (") + note + QLatin1Char(')')));
    PrintFloor(name, ms, floorMs);
}

// Only the "name_floor_ms" and "name_ratio" lines, beside a "name_ms" line printed already.
inline void PrintFloor(const QString& name, double ms, double floorMs) {
    std::printf("%s_floor_ms: %.1f ms\n", qPrintable(name), floorMs);
    if (floorMs > 0)
        std::printf("%s_ratio: %.2f\n", qPrintable(name), ms / floorMs);
    std::fflush(stdout);
}

// "100k" or "1m": the size of the file in figure names.
inline QString SizeLabel(qint64 certificates) {
    return certificates >= 500000 ? QStringLiteral("1m") : QStringLiteral("100k");
}

} // namespace BenchSupport
