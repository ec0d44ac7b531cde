#pragma once

#include "base/Result.h"
#include "store/DatabaseCreation.h"

#include <QDate>
#include <QString>
#include <functional>

// What a built period extract holds.
struct PeriodExtractSummary {
    bool emptyPeriod = false; // the period holds no numbered certificate: no file was written
    int copied = 0;
};

// The period extract: the numbered certificates issued from the first to the last day of a period,
// copied with every column unchanged into a new "<program folder>\DATABASE\CERTIFIKATY.MDB" (the
// previous file becomes the backup). The copy is one transaction; nothing is ever appended to a
// file that holds records, and the configured certificates database itself is never replaced.
namespace PeriodExtract {

// The extract file and its backup in a program folder.
QString ExtractPath(const QString& programFolder);
QString BackupPath(const QString& programFolder);

// Builds the extract. `notify` shows the creation's messages; `progress` is called after each
// copied certificate with the count done and the total.
Result<PeriodExtractSummary> Build(const QString& certificatesDatabase, const QString& programFolder,
                                   const QDate& from, const QDate& to, const StoreNotify& notify,
                                   const std::function<void(int done, int total)>& progress = {});

} // namespace PeriodExtract
