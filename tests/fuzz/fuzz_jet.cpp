// libFuzzer target for the Jet reader. An input is a list of changes to one of the real Jet files
// of the tests: byte 0 chooses the file (even DateTestDatabase.mdb, odd nwind.mdb), bytes 1-4 the
// length to cut it to (little endian, 0 keeps it whole, taken modulo the size), then any number of
// patches: a 4-byte offset (modulo the size), a length byte and that many bytes written there.
// The damaged file is opened and every table's columns and first rows are read; a loop, a crash or
// libmdb reading past the end shows up here.
#include "migrate/JetDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QtEndian>

#include <cstddef>
#include <cstdint>

namespace {

constexpr int kRowsPerTable = 200;

QByteArray Base(bool northwind) {
    static const QByteArray dates = [] {
        QFile f(QStringLiteral(TELVAR_TEST_DATA "/jet/DateTestDatabase.mdb"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    static const QByteArray nwind = [] {
        QFile f(QStringLiteral(TELVAR_TEST_DATA "/jet/nwind.mdb"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    return northwind ? nwind : dates;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5)
        return 0;
    QByteArray file = Base((data[0] & 1) != 0);
    if (file.isEmpty())
        return 0;
    const quint32 cut = qFromLittleEndian<quint32>(data + 1);
    for (size_t at = 5; at + 5 <= size;) {
        const qsizetype offset = qsizetype(qFromLittleEndian<quint32>(data + at) % quint32(file.size()));
        const size_t length = std::min<size_t>(data[at + 4], size - at - 5);
        at += 5;
        for (size_t i = 0; i < length && offset + qsizetype(i) < file.size(); ++i)
            file[offset + qsizetype(i)] = char(data[at + i]);
        at += length;
    }
    if (cut != 0)
        file.truncate(qsizetype(cut % quint32(file.size())));

    static const QString path =
        QStringLiteral("/tmp/fuzz_jet_%1.mdb").arg(QCoreApplication::applicationPid());
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    out.write(file);
    out.close();

    JetDatabase jet;
    if (jet.Open(path)) {
        for (const QString& table : jet.Tables()) {
            jet.Columns(table);
            jet.RowCount(table);
            int rows = 0;
            jet.ReadRows(table, [&rows](const QVariantList&) { return ++rows < kRowsPerTable; });
        }
    }
    jet.Close();
    QFile::remove(path);
    return 0;
}
