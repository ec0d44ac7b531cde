/*
 * Runs the migrate command. It parses the arguments into MigrateOptions and takes the target files
 * either from a program folder's CERTI.INI or from explicit paths, refusing any server target. It
 * then opens each given old Jet file and turns its tables into MigrationSource values, one
 * MigrationTarget per target file. Migration::Run writes every target in one call and prints
 * progress lines to out. Its report drives the summary table, the column and refused-row lists,
 * the shortfall warnings and one event log entry. Each failure before or during the run prints the
 * error, any libmdb messages and a "nothing was written" line, and returns 1.
 */
#include "cli/MigrateCommand.h"

#include "config/AppPaths.h"
#include "config/EventLog.h"
#include "migrate/JetDatabase.h"
#include "migrate/Migration.h"
#include "store/ServerLocation.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Exit codes follow MigrateCommand.h: 1 for a failed or incomplete run, 2 for bad arguments;
// success returns a literal 0.
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// Paths are shown and logged with the platform's separators.
QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

} // namespace

QString MigrateCommand::Usage() {
    return QStringLiteral(
        "usage: telvar-cli migrate [--certificates OLD_CERTIFIKATY.MDB] [--source-types "
        "OLD_TYPE_of_SOURCE.MDB]\n"
        "                          (--to PROGRAM_FOLDER | [--to-certificates NEW] [--to-source-types NEW])\n"
        "                          [--code-page N]\n");
}

// Every recognised option takes exactly one following value. The ternary chain picks the field
// that option fills, and a repeated option overwrites the earlier value. --code-page is kept as
// text until the checks at the end.
Result<MigrateOptions> MigrateCommand::ParseArguments(const QStringList& arguments) {
    MigrateOptions options;
    QString codePage;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& name = arguments.at(i);
        QString* target = name == QLatin1String("--certificates")      ? &options.certificates
                          : name == QLatin1String("--source-types")    ? &options.sourceTypes
                          : name == QLatin1String("--to")              ? &options.programFolder
                          : name == QLatin1String("--to-certificates") ? &options.toCertificates
                          : name == QLatin1String("--to-source-types") ? &options.toSourceTypes
                          : name == QLatin1String("--code-page")       ? &codePage
                                                                       : nullptr;
        if (!target)
            return Result<MigrateOptions>::Failure(QStringLiteral("unknown argument \"%1\"").arg(name));
        // A value is refused when it is missing, empty or starts with "--", so "--to --code-page
        // 1250" reports that --to needs a value instead of taking "--code-page" as a folder.
        if (i + 1 >= arguments.size() || arguments.at(i + 1).startsWith(QLatin1String("--")) ||
            arguments.at(i + 1).isEmpty())
            return Result<MigrateOptions>::Failure(QStringLiteral("%1 needs a value").arg(name));
        *target = arguments.at(++i);
    }
    // At least one old file must be given; which targets are needed depends on which of the two it
    // is.
    if (options.certificates.isEmpty() && options.sourceTypes.isEmpty())
        return Result<MigrateOptions>::Failure(QStringLiteral("give --certificates, --source-types or both"));
    const bool explicitTargets = !options.toCertificates.isEmpty() || !options.toSourceTypes.isEmpty();
    // Exactly one kind of target is allowed. With only --to this is false == true, which passes;
    // with neither or with both kinds the two sides are equal, which fails.
    if (options.programFolder.isEmpty() == !explicitTargets)
        return Result<MigrateOptions>::Failure(
            QStringLiteral("give either --to PROGRAM_FOLDER or --to-certificates/--to-source-types"));
    if (explicitTargets) {
        // With explicit targets each old file needs its matching new file and the reverse, so
        // --certificates without --to-certificates, or --to-certificates without --certificates,
        // fails.
        if (options.certificates.isEmpty() != options.toCertificates.isEmpty())
            return Result<MigrateOptions>::Failure(
                QStringLiteral("--certificates and --to-certificates go together"));
        if (options.sourceTypes.isEmpty() != options.toSourceTypes.isEmpty())
            return Result<MigrateOptions>::Failure(
                QStringLiteral("--source-types and --to-source-types go together"));
    }
    if (!codePage.isEmpty()) {
        bool ok = false;
        options.codePage = codePage.toInt(&ok);
        // Zero and negative numbers are rejected, so the 0 that means "the code page the file
        // names" can only come from leaving the option out.
        if (!ok || options.codePage < 1)
            return Result<MigrateOptions>::Failure(
                QStringLiteral("--code-page takes a Windows code page number such as 1250"));
    }
    return Result<MigrateOptions>::Success(options);
}

int MigrateCommand::Run(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    const Result<MigrateOptions> parsed = ParseArguments(arguments);
    if (!parsed) {
        err << "telvar-cli migrate: " << parsed.error << "\n" << Usage();
        err.flush();
        return kExitUsage;
    }
    // Copied because the program-folder branch fills in the target fields.
    MigrateOptions options = parsed.value;
    if (!options.programFolder.isEmpty()) {
        if (!QFileInfo(options.programFolder).isDir()) {
            err << "telvar-cli migrate: program folder \"" << options.programFolder << "\" does not exist"
                << Qt::endl;
            return kExitFailed;
        }
        // The order matters: the folder is set first, so the CERTI.INI path checked next, the file
        // read after it and the database names taken below all come from this folder.
        AppPaths::SetProgramFolder(options.programFolder);
        if (!QFileInfo::exists(AppPaths::CertiIniPath())) {
            err << "telvar-cli migrate: no CERTI.INI in \"" << options.programFolder << "\"" << Qt::endl;
            return kExitFailed;
        }
        if (const Status read = AppPaths::ReadCertiIni(); !read) {
            err << "telvar-cli migrate: " << read.error << Qt::endl;
            return kExitFailed;
        }
        // Both targets are set even when only one old file was given; addTarget skips a source
        // with no path, so the unused target gets no MigrationTarget.
        options.toCertificates = AppPaths::CertificatesDatabase();
        options.toSourceTypes = AppPaths::SourceTypesDatabase();
    }
    // The migration writes SQLite files; a server is filled from them by db copy.
    for (const QString& to : {options.toCertificates, options.toSourceTypes}) {
        // Checked before any Jet file is opened, so nothing is read or written. The message names
        // the server by its display name when the URI parses, else by the text given, and sends
        // the user to write files and then use db copy.
        if (ServerLocation::IsServerUri(to)) {
            const Result<ServerLocation> server = ServerLocation::Parse(to);
            err << "telvar-cli migrate: " << (server ? server.value.DisplayName() : to)
                << QStringLiteral(" je databázový server. Převod zapisuje do souborů: převeďte data do "
                                  "souborů (--to-certificates SOUBOR --to-source-types SOUBOR) a ty pak "
                                  "zkopírujte na server příkazem telvar-cli db copy --from SOUBOR --to URI.")
                << Qt::endl;
            err << QStringLiteral("telvar-cli migrate: nic nebylo zapsáno") << Qt::endl;
            return kExitFailed;
        }
    }

    // Declared outside the lambdas so libraryMessages can report on both files whichever step
    // failed.
    JetDatabase oldCertificates;
    JetDatabase oldSourceTypes;
    std::vector<MigrationTarget> targets;
    // For each of the two files with a positive message count, prints how many messages libmdb
    // gave while reading it and the first of them.
    auto libraryMessages = [&] {
        for (const JetDatabase* jet : {&oldCertificates, &oldSourceTypes}) {
            const JetMessages& m = jet->LibraryMessages();
            if (m.count > 0)
                err << QStringLiteral("telvar-cli migrate: knihovna libmdb při čtení %1 vypsala %2 hlášení, "
                                      "první: %3")
                           .arg(Native(jet->Path()))
                           .arg(m.count)
                           .arg(m.first)
                    << Qt::endl;
        }
    };
    // Returns true at once for an old file that was not given. Otherwise it opens the file with
    // the requested code page and prints its format. It builds one MigrationTarget holding a
    // source for each named table, in order. The target is appended only when every table was
    // read, so a false return leaves targets without a partial entry.
    auto addTarget = [&](JetDatabase& jet, const QString& path, const QString& to,
                         const QStringList& tables) {
        if (path.isEmpty())
            return true;
        if (const Status opened = jet.Open(path, options.codePage); !opened) {
            EventLog::Write(QStringLiteral("převod"), opened.error + QStringLiteral(" Nic nebylo zapsáno."));
            err << "telvar-cli migrate: " << opened.error << Qt::endl;
            libraryMessages();
            err << QStringLiteral("telvar-cli migrate: nic nebylo zapsáno") << Qt::endl;
            return false;
        }
        out << Native(path) << ": " << jet.FormatName();
        // The code page is shown only when it is positive.
        if (jet.CodePage() > 0)
            out << ", texts in code page " << jet.CodePage();
        out << Qt::endl;
        MigrationTarget target;
        target.path = to;
        for (const QString& table : tables) {
            Result<MigrationSource> source = Migration::SourceFromJet(jet, table);
            if (!source) {
                EventLog::Write(QStringLiteral("převod"),
                                source.error + QStringLiteral(" Nic nebylo zapsáno."));
                err << "telvar-cli migrate: " << source.error << Qt::endl;
                libraryMessages();
                err << QStringLiteral("telvar-cli migrate: nic nebylo zapsáno") << Qt::endl;
                return false;
            }
            target.tables.push_back(std::move(source.value));
        }
        targets.push_back(std::move(target));
        return true;
    };
    // The certificates file supplies PROTOCOL and the source-types file supplies SOURCE_O and
    // CUSTOMERS. Because of the short-circuit ||, a failure with the certificates file leaves the
    // source-types file unopened.
    if (!addTarget(oldCertificates, options.certificates, options.toCertificates,
                   {QStringLiteral("PROTOCOL")}) ||
        !addTarget(oldSourceTypes, options.sourceTypes, options.toSourceTypes,
                   {QStringLiteral("SOURCE_O"), QStringLiteral("CUSTOMERS")}))
        return kExitFailed;

    // All targets go to Migration::Run together, and the lambda forwards each progress line to
    // out.
    const MigrationReport report =
        Migration::Run(targets, [&out](const QString& line) { out << line << Qt::endl; });
    // The given old files, used in both event log entries.
    QStringList sources;
    for (const QString& old : {options.certificates, options.sourceTypes}) {
        if (!old.isEmpty())
            sources << Native(old);
    }
    // The run did not commit; the header promises nothing was written then, and this branch says
    // so.
    if (!report.committed) {
        EventLog::Write(QStringLiteral("převod"), QStringLiteral("%1: nic nebylo zapsáno: %2")
                                                      .arg(sources.join(QStringLiteral(", ")), report.error));
        err << "telvar-cli migrate: " << report.error << Qt::endl;
        libraryMessages();
        err << QStringLiteral("telvar-cli migrate: nic nebylo zapsáno") << Qt::endl;
        return kExitFailed;
    }
    // After a committed run the libmdb messages are still printed, as information next to the
    // results.
    libraryMessages();

    // A negative field width left-aligns the table name in 10 characters; the counts are
    // right-aligned in widths 8, 9, 8 and 11, the same as the rows below.
    out << Qt::endl
        << QStringLiteral("%1 %2 %3 %4 %5")
               .arg(QStringLiteral("Tabulka"), -10)
               .arg(QStringLiteral("Uvedeno"), 8)
               .arg(QStringLiteral("Přečteno"), 9)
               .arg(QStringLiteral("Zapsáno"), 8)
               .arg(QStringLiteral("Nepřevzato"), 11)
        << Qt::endl;
    // A negative declared count prints as "?". The last column is read minus written: 120 rows
    // read and 117 written shows 3.
    for (const TableTally& t : report.tables)
        out << QStringLiteral("%1 %2 %3 %4 %5")
                   .arg(t.table, -10)
                   .arg(t.declared >= 0 ? QString::number(t.declared) : QStringLiteral("?"), 8)
                   .arg(t.read, 9)
                   .arg(t.written, 8)
                   .arg(t.read - t.written, 11)
            << Qt::endl;
    // Lists the target columns the old file lacks, which stayed empty, and the old columns this
    // program lacks, which were not taken.
    for (const TableTally& t : report.tables) {
        if (!t.missing.isEmpty())
            out << t.table << QStringLiteral(": sloupce, které starý soubor nemá, zůstaly prázdné: ")
                << t.missing.join(QStringLiteral(", ")) << Qt::endl;
        if (!t.unused.isEmpty())
            out << t.table
                << QStringLiteral(": sloupce starého souboru, které tento program nemá, nepřevzaty: ")
                << t.unused.join(QStringLiteral(", ")) << Qt::endl;
    }
    if (!report.refused.empty())
        out << QStringLiteral("Nepřevzaté řádky:") << Qt::endl;
    // Each refused row with its table, row number, key when it has one, and reason.
    for (const RefusedRow& r : report.refused) {
        out << QStringLiteral("  %1 řádek %2").arg(r.table).arg(r.row);
        if (!r.key.isEmpty())
            out << " (" << r.key << ")";
        out << ": " << r.reason << Qt::endl;
    }
    // For each table Shortfalls returns, prints the row count the old file declares beside the
    // count read, as a sign of a damaged file.
    const std::vector<TableTally> shortfalls = report.Shortfalls();
    for (const TableTally& t : shortfalls)
        out << QStringLiteral("%1: starý soubor uvádí %2 řádků, přečteno %3 (soubor je poškozený?)")
                   .arg(t.table)
                   .arg(t.declared)
                   .arg(t.read)
            << Qt::endl;
    // The target paths, used in both the event log entry and the final line.
    QStringList written;
    for (const MigrationTarget& t : targets)
        written << Native(t.path);
    QStringList tallies;
    for (const TableTally& t : report.tables)
        tallies << QStringLiteral("%1 uvedeno %2, přečteno %3, zapsáno %4")
                       .arg(t.table)
                       .arg(t.declared)
                       .arg(t.read)
                       .arg(t.written);
    // One entry records sources, targets and per-table tallies, with a suffix when the report is
    // not complete.
    EventLog::Write(QStringLiteral("převod"),
                    QStringLiteral("%1 -> %2: %3%4")
                        .arg(sources.join(QStringLiteral(", ")), written.join(QStringLiteral(", ")),
                             tallies.join(QStringLiteral("; ")),
                             report.Complete() ? QString() : QStringLiteral(" (neúplné)")));
    if (report.Complete())
        out << QStringLiteral("Všechny řádky zapsány do %1").arg(written.join(QStringLiteral(", ")))
            << Qt::endl;
    else
        out << QStringLiteral("Nepřevzato %1 řádků, %2 tabulek nesouhlasí s počtem řádků starého souboru; "
                              "ostatní řádky zapsány do %3")
                   .arg(report.refused.size())
                   .arg(shortfalls.size())
                   .arg(written.join(QStringLiteral(", ")))
            << Qt::endl;
    // A committed run that left rows out still returns 1, although the other rows were written.
    return report.Complete() ? 0 : kExitFailed;
}
