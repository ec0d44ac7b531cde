// Saving a new certificate of 200 sources with every check ("Uložit"), into the 100,000-certificate
// file of bench_store and into a 1,000-certificate one.
//   bench_save [--db FILE] [--runs N]
//   bench_save --db postgresql://URI [--small postgresql://URI] [--runs N]
// FILE (default /work/bench100k.db, made by bench_store --db FILE) is copied into a temporary
// folder first, so it stays unchanged and reusable. The serial index is built once on each copy
// (reported apart); the saves are timed after it, each with fresh numbers and serial numbers.
// A server database (filled by bench_store or "telvar-cli db copy") is saved into directly and
// the saved certificates are removed again at the end; --small names a second server database
// (after "telvar-cli db init") that gets the 1,000 certificates, else the 1,000 figures are left out.

#include "BenchSupport.h"
#include "certificate/SaveValidation.h"
#include "certificate/ScriptedPrompt.h"
#include "store/CertificateStore.h"
#include "store/Database.h"
#include "store/SerialIndex.h"
#include "store/ServerLocation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

const QDate kToday(2024, 12, 31);

// A file of `count` certificates shaped like bench_store's.
bool Fill(const QString& path, int count) {
    Database db;
    if (!BenchSupport::CreateAndOpen(path, db))
        return false;
    CertificateStore store(db);
    QRandomGenerator rng(1000);
    WriteTransaction t(db);
    for (int id = 1; id <= count; ++id) {
        const QDate day = QDate(2024, 1, 1).addDays(id * 360 / count);
        CertificateRecord r;
        r.ID = id;
        r.ID_m = id;
        r.P_Year = 2024;
        r.P_date = day.toString(u"dd.MM.yy"_qs);
        r.P_datum = QDateTime(day, QTime(0, 0));
        r.P_Number = QStringLiteral("%1").arg(id, 4, 10, QLatin1Char('0')) + u"24"_qs;
        r.P_S_type = id % 3 ? u"BEK-1"_qs : u"CSE-2"_qs;
        r.P_S_typeS = u" NONE"_qs;
        r.P_Nuclide = u"Co-60"_qs;
        r.P_Activity = 100;
        r.P_A_degree = 6;
        const int sources = BenchSupport::SourceCount(rng);
        r.P_Count = sources;
        r.P_S_CO = 1;
        r.P_Data = BenchSupport::MeasurementText(rng, sources, QStringLiteral("CO24%1-").arg(id), r.P_date);
        if (!store.Insert(r).Ok())
            return false;
    }
    return t.Commit().Ok();
}

// A new sealed certificate of 200 sources that passes every check.
Certificate NewCertificate(CertificateStore& store, int run) {
    Certificate c;
    c.recordNumber = QString::number(store.NextRecordNumber().value);
    // A number no certificate holds: a database holding certificates of a later year than the
    // fixed date proposes numbers of that date's year already taken.
    const NextCertificateNumber proposed = store.NextNumber(kToday).value;
    const NextCertificateNumber next =
        store.NextFreeNumber(QString::number(proposed.running - 1), proposed.yearText).value;
    c.number = next.runningText;
    c.numberYear = next.yearText;
    c.order = u"OBJ-BENCH"_qs;
    c.customer = u"Chirana"_qs;
    c.sourceType = u"BEK-1 ->  NONE"_qs;
    c.isoClass = u"C43222"_qs;
    c.nuclide = u"Co-60"_qs;
    c.activity = u"5"_qs;
    c.activityUnit = 6;
    c.tolerance = u"10"_qs;
    c.note = u"Poznámka"_qs;
    c.issueDate = u"31.12.24"_qs;
    c.signatory = u"Ing. Novák"_qs;
    c.sealedCount = u"200"_qs;
    c.twoRow = true;
    c.workingLife = u"15"_qs;
    c.chemicalForm = u"Chemical form: metal"_qs;
    for (int k = 1; k <= 200; ++k) {
        // Serial numbers of this process only, so a database reused after a stopped run still takes them.
        c.grid.SetRow(2 * k - 1, {QStringLiteral("BENCH%1R%2-%3")
                                      .arg(QCoreApplication::applicationPid())
                                      .arg(run)
                                      .arg(k, 3, 10, QLatin1Char('0')),
                                  u"1"_qs, u"5.1 MBq"_qs, u"30.12.24"_qs, u"1"_qs, u"30.12.24"_qs, u"3"_qs,
                                  u"30.12.24"_qs, u"30.12.24"_qs});
        c.grid.SetRow(2 * k, {QString(), QString(), QString(), QString(), u"2"_qs, u"30.12.24"_qs, QString(),
                              QString(), QString()});
    }
    return c;
}

struct Figures {
    double indexBuildMs = -1;
    double firstMs = -1;
    double medianMs = -1;
    double checkMs = -1; // median of the checks alone
    double writeMs = -1; // median of the write alone
    bool ok = false;
    bool measured = false;
};

double Median(std::vector<double> values) {
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

Figures Measure(const QString& path, int runs) {
    Figures f;
    Database db;
    if (!db.Open(path)) {
        std::fprintf(stderr, "%s\n", qPrintable(db.ErrorText()));
        return f;
    }
    CertificateStore store(db);
    SerialIndex index(db);
    QElapsedTimer t;
    t.start();
    if (!index.Sync().Ok())
        return f;
    f.indexBuildMs = t.nsecsElapsed() / 1e6;
    std::vector<double> times;
    std::vector<double> checks;
    std::vector<double> writes;
    std::vector<qint64> saved;
    // A server database is reused: what the runs saved goes again, whatever happens.
    struct Cleanup {
        Database& db;
        std::vector<qint64>& rows;
        ~Cleanup() {
            if (!db.IsServer())
                return;
            CertificateStore store(db);
            for (const qint64 row : rows)
                store.Remove(row);
        }
    } cleanup{db, saved};
    for (int run = 0; run <= runs; ++run) {
        ScriptedPrompt prompt;
        SaveValidation save(store, prompt);
        save.SetToday(kToday);
        Certificate c = NewCertificate(store, run);
        t.restart();
        // What SaveCertificate does, timed in its two halves.
        const SaveOutcome checked = save.Check(c, true);
        const double checkMs = t.nsecsElapsed() / 1e6;
        const SaveResult result =
            checked == SaveOutcome::Passed ? save.Write(c, true) : SaveResult{checked, 0, {}};
        const double ms = t.nsecsElapsed() / 1e6;
        if (run > 0) {
            checks.push_back(checkMs);
            writes.push_back(ms - checkMs);
        }
        if (result.Saved())
            saved.push_back(result.rowId);
        if (!result.Saved() || !prompt.Shown().isEmpty()) {
            std::fprintf(stderr, "save %d stopped: %s\n", run,
                         qPrintable(prompt.MessageTexts().join(u" | "_qs)));
            return f;
        }
        if (run == 0)
            f.firstMs = ms;
        else
            times.push_back(ms);
    }
    f.medianMs = times.empty() ? f.firstMs : Median(times);
    f.checkMs = Median(checks);
    f.writeMs = Median(writes);
    f.ok = true;
    f.measured = true;
    return f;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString source = u"/work/bench100k.db"_qs;
    QString smallServer;
    int runs = 5;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == u"--db"_qs && i + 1 < args.size())
            source = args[++i];
        else if (args[i] == u"--small"_qs && i + 1 < args.size())
            smallServer = args[++i];
        else if (args[i] == u"--runs"_qs && i + 1 < args.size())
            runs = qMax(1, args[++i].toInt());
    }
    const bool server = ServerLocation::IsServerUri(source);
    if (!server && !QFileInfo::exists(source)) {
        std::fprintf(stderr, "%s is missing: run bench_store --db %s first\n", qPrintable(source),
                     qPrintable(source));
        return 1;
    }
    QTemporaryDir temp;
    QString big = temp.filePath(u"CERTIFIKATY_100k.MDB"_qs);
    QString small = temp.filePath(u"CERTIFIKATY_1k.MDB"_qs);
    bool prepared = true;
    if (server) {
        big = source;
        small = smallServer;
        if (!small.isEmpty()) {
            // An empty server database gets the 1,000 certificates once.
            Database probe;
            prepared = probe.Open(small);
            const Result<int> count = CertificateStore(probe).Count();
            probe.Close();
            prepared = prepared && count.Ok() && (count.value > 0 || Fill(small, 1000));
        }
    } else {
        prepared = BenchSupport::CopyDatabase(source, big) && Fill(small, 1000);
    }
    if (!prepared) {
        std::fprintf(stderr, "preparing the databases failed\n");
        return 1;
    }
    const Figures large = Measure(big, runs);
    const Figures little = small.isEmpty() ? Figures{} : Measure(small, runs);
    if (!large.ok || (!small.isEmpty() && !little.ok))
        return 1;
    std::printf("backend: %s\n", server ? "server" : "file");
    std::printf("serial_index_build_100k_ms: %.0f ms (once per file)\n", large.indexBuildMs);
    std::printf("save_200_sources_100k_first_ms: %.1f ms\n", large.firstMs);
    std::printf("save_200_sources_100k_ms: %.1f ms (median of %d)\n", large.medianMs, runs);
    std::printf("save_checks_100k_ms: %.1f ms, save_write_100k_ms: %.1f ms (medians)\n", large.checkMs,
                large.writeMs);
    if (!little.measured)
        return 0;
    std::printf("serial_index_build_1k_ms: %.1f ms (once per file)\n", little.indexBuildMs);
    std::printf("save_200_sources_1k_first_ms: %.1f ms\n", little.firstMs);
    std::printf("save_200_sources_1k_ms: %.1f ms (median of %d)\n", little.medianMs, runs);
    std::printf("save_checks_1k_ms: %.1f ms, save_write_1k_ms: %.1f ms (medians)\n", little.checkMs,
                little.writeMs);
    std::printf("ratio_100k_to_1k: %.2f\n", little.medianMs > 0 ? large.medianMs / little.medianMs : 0.0);
    return 0;
}
