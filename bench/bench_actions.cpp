// What an operator waits for, on one certificates file: the editor opening, "Nový", "Uložit" of
// 200 sources with the list afterwards, "Zpět NEW", "Zpět EDIT", moving in the list, a one-year
// period query and the one-time serial index build.
//   bench_actions --db FILE [--without-indexes] [--runs N] [--editor-only] [--only serial|period]
// A copy of FILE is used, so FILE stays unchanged. --without-indexes drops the program's indexes
// and serial tables from the copy first, as in a file made by another tool; the first opening for
// writing then makes the indexes (index_creation_ms). --editor-only skips the serial index build and
// the period queries (the serial index is brought up to date first, untimed); --only serial,
// --only period or --only period-all runs just the serial index build, the period query of the
// listing columns or the one keeping every column. Without these each part runs in a process of
// its own (so no figure counts memory an earlier part kept).
//   bench_actions --prepare FILE
// builds the serial index in FILE itself, as the program's first save would, so that --editor-only
// runs start from a file in use. Prints one "name: value" a line.

#include "BenchSupport.h"
#include "certificate/EditorMode.h"
#include "certificate/ScriptedPrompt.h"
#include "gui/editor/CertificateEditor.h"
#include "store/CertificateStore.h"
#include "store/Database.h"
#include "store/DatabaseCreation.h"
#include "store/Schema.h"
#include "store/SerialIndex.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QListView>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <vector>

namespace {

double Ms(const QElapsedTimer& t) {
    return t.nsecsElapsed() / 1e6;
}

// CPU time of the process in milliseconds: on a busy machine the wall clock says little.
double CpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Wall and CPU time of one step.
struct Timer {
    QElapsedTimer wall;
    double cpuStart = 0;
    void restart() {
        wall.restart();
        cpuStart = CpuMs();
    }
    double WallMs() const { return Ms(wall); }
    double CpuMsSince() const { return CpuMs() - cpuStart; }
};

double Median(std::vector<double> values) {
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Minor page faults of the process so far: memory touched for the first time.
long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

double PeakMb() {
    return BenchSupport::ProcessStatusKb("VmHWM") / 1024.0;
}

// Resets the peak resident size so that VmHWM covers only what follows.
bool ResetPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

bool Exec(Database& db, const QString& sql) {
    QSqlQuery q(db.Connection());
    if (q.exec(sql))
        return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(q.lastError().text()));
    return false;
}

// Drops what the program adds to a file: its indexes, the serial number tables and triggers.
bool DropProgramIndexes(const QString& path) {
    // A plain connection: opening through Database would make the indexes again.
    QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_raw"));
    raw.setDatabaseName(path);
    bool ok = raw.open();
    {
        QSqlQuery q(raw);
        for (const IndexDefinition& index : Schema::Indexes())
            ok = ok && q.exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(QLatin1String(index.name)));
        for (const char* sql :
             {"DROP TRIGGER IF EXISTS SERIALS_PROTOCOL_INSERT",
              "DROP TRIGGER IF EXISTS SERIALS_PROTOCOL_DELETE",
              "DROP TRIGGER IF EXISTS SERIALS_PROTOCOL_UPDATE", "DROP TABLE IF EXISTS SERIALS",
              "DROP TABLE IF EXISTS SERIALS_PENDING", "DROP TABLE IF EXISTS SERIALS_META", "VACUUM"})
            ok = ok && q.exec(QLatin1String(sql));
    }
    raw.close();
    raw = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("bench_raw"));
    return ok;
}

// The serial number index made anew, as on a file that never had it.
double SerialIndexBuildMs(const QString& path, double& cpuMs) {
    Database db;
    if (!db.Open(path))
        return -1;
    for (const char* sql :
         {"DROP TRIGGER IF EXISTS SERIALS_PROTOCOL_INSERT", "DROP TRIGGER IF EXISTS SERIALS_PROTOCOL_DELETE",
          "DROP TRIGGER IF EXISTS SERIALS_PROTOCOL_UPDATE", "DROP TABLE IF EXISTS SERIALS",
          "DROP TABLE IF EXISTS SERIALS_PENDING", "DROP TABLE IF EXISTS SERIALS_META"}) {
        if (!Exec(db, QLatin1String(sql)))
            return -1;
    }
    SerialIndex index(db);
    Timer t;
    t.restart();
    const Status built = index.Sync();
    cpuMs = t.CpuMsSince();
    if (!built.Ok()) {
        std::fprintf(stderr, "serial index: %s\n", qPrintable(built.error));
        return -1;
    }
    return t.WallMs();
}

// A new sealed certificate of 200 sources, two rows each, that passes every check.
void FillNewCertificate(Certificate& c, int run) {
    c.order = QStringLiteral("OBJ-BENCH");
    c.customer = QStringLiteral("Chirana");
    c.sourceType = QStringLiteral("BEK-1 ->  NONE");
    c.isoClass = QStringLiteral("C43222");
    c.nuclide = QStringLiteral("Co-60");
    c.activity = QStringLiteral("5");
    c.activityUnit = 6;
    c.tolerance = QStringLiteral("10");
    c.note = QStringLiteral("Poznámka");
    c.signatory = QStringLiteral("Ing. Novák");
    c.kindSelected = true;
    c.kind = SourceKind::Sealed;
    c.sealedPanelShown = true;
    c.sealedCount = QStringLiteral("200");
    c.twoRow = true;
    c.workingLife = QStringLiteral("15");
    c.chemicalForm = QStringLiteral("Chemical form: metal");
    const QString date = c.issueDate;
    for (int k = 1; k <= 200; ++k) {
        c.grid.SetRow(2 * k - 1, {QStringLiteral("ACTIONS%1-%2").arg(run).arg(k, 3, 10, QLatin1Char('0')),
                                  QStringLiteral("1"), QStringLiteral("5.1 MBq"), date, QStringLiteral("1"),
                                  date, QStringLiteral("3"), date, date});
        c.grid.SetRow(2 * k, {QString(), QString(), QString(), QString(), QStringLiteral("2"), date,
                              QString(), QString(), QString()});
    }
}

struct PeriodFigures {
    double ms = -1;
    double cpuMs = -1;
    double peakMb = -1;
    long faults = 0;
    qint64 rows = 0;
};

// One year of certificates through the store, the columns a listing line needs, one at a time.
PeriodFigures PeriodYear(const QString& path, const QStringList& columns, bool keepAll) {
    PeriodFigures f;
    Database db;
    if (!db.Open(path, DatabaseAccess::ReadOnly))
        return f;
    CertificateStore store(db);
    PeriodFilter year;
    year.from = QDate(2020, 1, 1);
    year.to = QDate(2020, 12, 31);
    ResetPeak();
    const long faultsBefore = MinorFaults();
    Timer t;
    t.restart();
    if (keepAll) {
        const auto all = store.Period(year); // every column
        f.rows = qint64(all.value.size());
    } else {
        qint64 characters = 0;
        store.ForEachInPeriod(year, columns, [&](CertificateRecord&& r) {
            ++f.rows;
            characters += r.P_Number.size() + r.P_Data.size();
            return true;
        });
    }
    f.ms = t.WallMs();
    f.cpuMs = t.CpuMsSince();
    f.peakMb = PeakMb();
    f.faults = MinorFaults() - faultsBefore;
    return f;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString source;
    bool withoutIndexes = false;
    bool editorOnly = false;
    QString only;
    int runs = 3;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--db") && i + 1 < args.size())
            source = args[++i];
        else if (args[i] == QLatin1String("--without-indexes"))
            withoutIndexes = true;
        else if (args[i] == QLatin1String("--prepare") && i + 1 < args.size()) {
            Database db;
            if (!db.Open(args[++i]))
                return 1;
            const Status synced = SerialIndex(db).Sync();
            if (!synced.Ok())
                std::fprintf(stderr, "serial index: %s\n", qPrintable(synced.error));
            return synced.Ok() ? 0 : 1;
        } else if (args[i] == QLatin1String("--editor-only"))
            editorOnly = true;
        else if (args[i] == QLatin1String("--only") && i + 1 < args.size())
            only = args[++i];
        else if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            runs = qMax(1, args[++i].toInt());
    }
    if (source.isEmpty() || !QFileInfo::exists(source)) {
        std::fprintf(stderr, "usage: bench_actions --db FILE [--without-indexes] [--runs N]\n"
                             "(FILE: a certificates database, e.g. made by bench_store --db FILE)\n");
        return 1;
    }
    // Each figure in a process of its own, so that none inherits the memory or caches of another.
    if (only.isEmpty() && !editorOnly) {
        QStringList common = {QStringLiteral("--db"), source, QStringLiteral("--runs"),
                              QString::number(runs)};
        if (withoutIndexes)
            common << QStringLiteral("--without-indexes");
        QStringList seen;
        for (const QStringList& part : {QStringList{QStringLiteral("--editor-only")},
                                        QStringList{QStringLiteral("--only"), QStringLiteral("period")},
                                        QStringList{QStringLiteral("--only"), QStringLiteral("period-all")},
                                        QStringList{QStringLiteral("--only"), QStringLiteral("serial")}}) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(), common + part);
            if (!child.waitForFinished(-1) || child.exitCode() != 0) {
                std::fprintf(stderr, "bench_actions %s failed\n", qPrintable(part.join(u' ')));
                return 1;
            }
            for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
                const QString name = QString::fromUtf8(line.left(line.indexOf(':')));
                if (line.trimmed().isEmpty() || seen.contains(name))
                    continue;
                seen << name;
                std::printf("%s\n", line.constData());
            }
            std::fflush(stdout);
        }
        return 0;
    }
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("CERTIFIKATY.MDB"));
    if (!BenchSupport::CopyDatabase(source, path) || (withoutIndexes && !DropProgramIndexes(path))) {
        std::fprintf(stderr, "copying %s failed\n", qPrintable(source));
        return 1;
    }

    if (withoutIndexes) {
        Timer t;
        t.restart();
        Database db;
        db.Open(path);
        std::printf("index_creation_ms: %.0f (cpu %.0f)\n", t.WallMs(), t.CpuMsSince());
    }
    double serialCpu = -1;
    const double serialMs = only == QLatin1String("serial") ? SerialIndexBuildMs(path, serialCpu) : -1;
    if (only == QLatin1String("serial")) {
        std::printf("serial_index_build_ms: %.0f (cpu %.0f)\n", serialMs, serialCpu);
        return 0;
    }
    if (editorOnly) {
        Database db;
        if (!db.Open(path) || !SerialIndex(db).Sync().Ok())
            return 1;
    }

    const QStringList listingColumns = {
        QStringLiteral("ID"),         QStringLiteral("P_Number"),   QStringLiteral("P_date"),
        QStringLiteral("P_Customer"), QStringLiteral("P_S_type"),   QStringLiteral("P_S_typeS"),
        QStringLiteral("P_Nuclide"),  QStringLiteral("P_Activity"), QStringLiteral("P_A_degree"),
        QStringLiteral("P_Count"),    QStringLiteral("P_S_CO"),     QStringLiteral("P_Data")};
    if (only == QLatin1String("period")) {
        const PeriodFigures period = PeriodYear(path, listingColumns, false);
        std::printf("period_year_ms: %.1f (cpu %.1f, %lld certificates, listing columns, one at a time)\n",
                    period.ms, period.cpuMs, period.rows);
        std::printf("period_year_peak_mb: %.1f\n", period.peakMb);
        std::printf("period_year_page_faults: %ld\n", period.faults);
        return 0;
    }
    if (only == QLatin1String("period-all")) {
        const PeriodFigures periodAll = PeriodYear(path, {}, true);
        std::printf("period_year_all_columns_kept_ms: %.1f (cpu %.1f)\n", periodAll.ms, periodAll.cpuMs);
        std::printf("period_year_all_columns_kept_peak_mb: %.1f\n", periodAll.peakMb);
        std::printf("period_year_all_columns_kept_page_faults: %ld\n", periodAll.faults);
        return 0;
    }
    if (!only.isEmpty()) {
        std::fprintf(stderr, "unknown --only %s (serial, period, period-all)\n", qPrintable(only));
        return 2;
    }

    // The editor as the program opens it, in administrator mode so that "Změnit" is usable.
    CertificateEditor::Settings settings;
    settings.certificatesDatabase = path;
    settings.sourceTypesDatabase = temp.filePath(QStringLiteral("TYPE_of_SOURCE.MDB"));
    settings.filesFolder = temp.path();
    settings.administrator = true;
    DatabaseCreation::CreateSourceTypesDatabase(settings.sourceTypesDatabase);

    ResetPeak();
    Timer t;
    t.restart();
    auto editor = std::make_unique<CertificateEditor>(settings);
    editor->resize(1280, 740);
    editor->show();
    QApplication::processEvents();
    const double openMs = t.WallMs();
    const double openCpu = t.CpuMsSince();
    const double openPeak = PeakMb();
    const int certificates = editor->ListModel()->Count();

    // Each action: median wall and CPU time over the runs.
    struct Figure {
        std::vector<double> wall, cpu;
        void Add(const Timer& timer) {
            wall.push_back(timer.WallMs());
            cpu.push_back(timer.CpuMsSince());
        }
    };
    ScriptedPrompt prompt;
    Figure newMs, saveMs, cancelMs, editCancelMs, moveMs;
    for (int run = 0; run < runs; ++run) {
        t.restart();
        editor->RunCommand(EditorModes::kNew);
        newMs.Add(t);
        Certificate c = editor->Value();
        FillNewCertificate(c, run);
        editor->SetValue(c);
        prompt.Clear();
        t.restart();
        editor->RunCommand(EditorModes::kSave);
        saveMs.Add(t);
        if (editor->Mode() != EditorMode::View || !prompt.Shown().isEmpty()) {
            std::fprintf(stderr, "save %d stopped: %s\n", run,
                         qPrintable(prompt.MessageTexts().join(u" | ")));
            return 1;
        }
        editor->RunCommand(EditorModes::kNew);
        t.restart();
        editor->RunCommand(EditorModes::kNew); // "Zpět NEW"
        cancelMs.Add(t);
        editor->RunCommand(EditorModes::kChange);
        t.restart();
        editor->RunCommand(EditorModes::kNew); // "Zpět EDIT"
        editCancelMs.Add(t);
    }
    QRandomGenerator rng(11);
    for (int i = 0; i < 20; ++i) {
        const int row = int(rng.bounded(editor->ListModel()->Count()));
        t.restart();
        editor->SelectListRow(row);
        QApplication::processEvents();
        moveMs.Add(t);
    }

    const auto print = [](const char* name, const Figure& f) {
        std::printf("%s: %.1f (cpu %.1f)\n", name, Median(f.wall), Median(f.cpu));
    };
    std::printf("certificates: %d\n", certificates);
    std::printf("startup_ms: %.0f (cpu %.0f)\n", openMs, openCpu);
    std::printf("startup_peak_mb: %.0f\n", openPeak);
    print("new_ms", newMs);
    print("save_and_list_ms", saveMs);
    print("cancel_list_ms", cancelMs);
    print("cancel_edit_ms", editCancelMs);
    print("move_in_list_ms", moveMs);
    return 0;
}
