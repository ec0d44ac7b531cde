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
#include <cstdio>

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

} // namespace BenchSupport
