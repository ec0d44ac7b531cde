#pragma once

#include "base/Result.h"

#include <QString>
#include <functional>

// Shows a message of the store to the user (the caller puts it through the Prompt):
// information when isError is false, error icon otherwise.
using StoreNotify = std::function<void(const QString& text, bool isError)>;

// Creation of new database files and the copy step that keeps a backup.
namespace DatabaseCreation {

// The program's own extract file and its backup, relative to the program folder.
inline constexpr const char* kExtractName = "\\DATABASE\\CERTIFIKATY.MDB";
inline constexpr const char* kExtractBackupName = "\\DATABASE\\CERTIFIKATY_BACK.MDB";

// A new certificates file with an empty PROTOCOL; refuses a path where a file already exists.
Status CreateCertificatesDatabase(const QString& path);
// A new source types file with empty SOURCE_O and CUSTOMERS; refuses an existing path.
Status CreateSourceTypesDatabase(const QString& path);

} // namespace DatabaseCreation

// Copies a file over the destination (replaced only when the copy is complete) and tells the
// user "Soubor byl zkopírován." or "Nastala chyba při kopírování !". Returns success.
bool CopyDatabaseFile(const QString& source, const QString& destination, const StoreNotify& notify);

// Replaces "<program folder>\DATABASE\CERTIFIKATY.MDB" by a new file with an empty PROTOCOL,
// after copying an existing one to "CERTIFIKATY_BACK.MDB". Each step runs even when an earlier
// one failed and reports its own failure. Returns true only when a new empty file was created,
// so a caller never fills an old file.
bool CreateEmptyCertificatesDatabase(const QString& programFolder, const StoreNotify& notify);
