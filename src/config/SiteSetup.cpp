/*
 * Proposes paths for a new installation and creates the database files those paths name when they
 * are absent. DefaultValues fills an AppPathValues from a program folder. MissingDatabases narrows
 * its two database paths down to local files that do not exist. CreateMissingDatabases walks that
 * list and builds each file through DatabaseCreation.
 */
#include "config/SiteSetup.h"

#include "store/DatabaseCreation.h"
#include "store/ServerLocation.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

AppPathValues SiteSetup::DefaultValues(const QString& programFolder) {
    // cleanPath drops a trailing separator and resolves "..", so "/opt/prog/" joins to
    // "/opt/prog/CERTIFIKATY.MDB".
    const QString folder = QDir::cleanPath(programFolder);
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Without a documents location, production data falls back to the home folder.
    if (documents.isEmpty())
        documents = QDir::homePath();
    AppPathValues values;
    values.certificatesDatabase = QDir(folder).filePath(QStringLiteral("CERTIFIKATY.MDB"));
    values.sourceTypesDatabase = QDir(folder).filePath(QStringLiteral("TYPE_of_SOURCE.MDB"));
    values.productionDataFolder = documents;
    values.pdfFolder = QDir(folder).filePath(QStringLiteral("PDF"));
    values.filesFolder = QDir(folder).filePath(QStringLiteral("FILES"));
    return values;
}

QStringList SiteSetup::MissingDatabases(const AppPathValues& values) {
    QStringList missing;
    for (const QString& path : {values.certificatesDatabase, values.sourceTypesDatabase}) {
        // An empty path means not configured and a server URI is not a file, so neither is
        // reported; the initializer order lists certificates first.
        if (!path.isEmpty() && !ServerLocation::IsServerUri(path) && !QFileInfo::exists(path))
            missing << path;
    }
    return missing;
}

Status SiteSetup::CreateMissingDatabases(const AppPathValues& values, QStringList* created) {
    for (const QString& path : MissingDatabases(values)) {
        const QString folder = QFileInfo(path).absolutePath();
        if (!QDir().mkpath(folder))
            return Status::Failure(
                QStringLiteral("Složku %1 nelze vytvořit.").arg(QDir::toNativeSeparators(folder)));
        // A path equal to the configured certificates path gets that schema; any other missing
        // path gets the source-types schema.
        const bool certificates = path == values.certificatesDatabase;
        const Status made = certificates ? DatabaseCreation::CreateCertificatesDatabase(path)
                                         : DatabaseCreation::CreateSourceTypesDatabase(path);
        if (!made.Ok())
            return made;
        // Files made before a later failure stay on disk and stay listed in created.
        if (created)
            *created << path;
    }
    return OkStatus();
}
