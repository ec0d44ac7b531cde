/*
 * Builds the period extract. It first refuses when the database it reads is the extract file or
 * its backup, then counts the numbered certificates in the period. Only when there are any does it
 * have a new empty extract created and copy them into it. An empty period returns emptyPeriod
 * without touching the extract. Each failure returns a message and stops the remaining steps.
 */
#include "reports/PeriodExtract.h"

#include "store/CertificateStore.h"
#include "store/Database.h"
#include "store/PathJoin.h"
#include "store/SingleFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

Result<PeriodExtractSummary> Failed(const QString& error) {
    return Result<PeriodExtractSummary>::Failure(error);
}

// Whether two paths name the same file: the same resolved path, or (hard links) the same inode.
bool SameFile(const QString& a, const QString& b) {
    const QFileInfo fa(a), fb(b);
    if (fa.exists() && fb.exists()) {
        if (fa.canonicalFilePath() == fb.canonicalFilePath())
            return true;
        struct stat sa {
        }, sb{};
        return ::stat(QFile::encodeName(fa.absoluteFilePath()).constData(), &sa) == 0 &&
               ::stat(QFile::encodeName(fb.absoluteFilePath()).constData(), &sb) == 0 &&
               sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    }
    // When either file is missing there is nothing to resolve, so the cleaned absolute paths are
    // compared as text.
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

} // namespace

namespace PeriodExtract {

QString ExtractPath(const QString& programFolder) {
    return JoinRelative(programFolder, QLatin1String(DatabaseCreation::kExtractName));
}

QString BackupPath(const QString& programFolder) {
    return JoinRelative(programFolder, QLatin1String(DatabaseCreation::kExtractBackupName));
}

Result<PeriodExtractSummary> Build(const QString& certificatesDatabase, const QString& programFolder,
                                   const QDate& from, const QDate& to, const StoreNotify& notify,
                                   const std::function<void(int, int)>& progress) {
    // Making the extract replaces its file and its backup: neither may be the database it reads.
    for (const QString& replaced : {ExtractPath(programFolder), BackupPath(programFolder)}) {
        if (SameFile(certificatesDatabase, replaced))
            return Failed(
                QStringLiteral("Databáze certifikátů %1 je sama souborem výběru %2. Výběr by ji "
                               "přepsal, proto nebyl vytvořen; nastavte v Cestách jinou databázi.")
                    .arg(QDir::toNativeSeparators(certificatesDatabase), QDir::toNativeSeparators(replaced)));
    }

    Database source;
    // Read-only, so building an extract never changes the source database.
    if (!source.Open(certificatesDatabase, DatabaseAccess::ReadOnly)) {
        if (source.State() == DatabaseState::NotFound)
            return Failed(QStringLiteral("Databáze certifikátů %1 neexistuje.")
                              .arg(QDir::toNativeSeparators(certificatesDatabase)));
        return Failed(source.ErrorText());
    }
    CertificateStore store(source);
    PeriodFilter filter;
    filter.from = from;
    filter.to = to;
    filter.orderBy = QStringLiteral("ID_m");
    const Result<int> count = store.CountPeriod(filter);
    if (!count.Ok())
        return Failed(count.error);
    // Checked before creation, so an empty period neither replaces the extract nor creates a
    // backup.
    if (count.value == 0) {
        PeriodExtractSummary empty;
        empty.emptyPeriod = true;
        return Result<PeriodExtractSummary>::Success(empty);
    }

    // A failed creation has reported its steps; the old file may still hold records, so stop.
    if (!CreateEmptyCertificatesDatabase(programFolder, notify))
        return Failed(QStringLiteral("Výběr nebyl vytvořen: nový prázdný soubor %1 se nepodařilo založit.")
                          .arg(QDir::toNativeSeparators(ExtractPath(programFolder))));

    Database target;
    // An empty error text is replaced by kUnknownDatabaseError, so the failure always carries a
    // message.
    if (!target.Open(ExtractPath(programFolder), DatabaseAccess::ReadWrite))
        return Failed(target.ErrorText().isEmpty() ? kUnknownDatabaseError : target.ErrorText());
    // The same filter as the count, ordered by ID_m; progress gets the done and total counts.
    const Result<int> copied = store.CopyPeriod(filter, target, progress);
    if (!copied.Ok())
        return Failed(QStringLiteral("Výběr nebyl vytvořen, soubor %1 zůstal prázdný: %2")
                          .arg(QDir::toNativeSeparators(ExtractPath(programFolder)), copied.error));
    // The extract goes on as one file, without a journal beside it.
    const Status single = UseRollbackJournal(target);
    if (!single.Ok())
        return Failed(single.error);
    PeriodExtractSummary created;
    created.copied = copied.value;
    return Result<PeriodExtractSummary>::Success(created);
}

} // namespace PeriodExtract
