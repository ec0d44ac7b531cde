#pragma once

#include "base/Result.h"
#include "config/CertiIni.h"

#include <QString>
#include <QStringList>

// A new site: the locations proposed for a program folder without CERTI.INI, and empty databases
// made for configured files that do not exist yet.
class SiteSetup {
public:
    // The locations proposed for a program folder: both databases and the auxiliary files inside
    // it, production data in the user's documents folder, PDF files in the folder "PDF" there.
    static AppPathValues DefaultValues(const QString& programFolder);

    // Configured database files (not servers) that do not exist: certificates first.
    static QStringList MissingDatabases(const AppPathValues& values);

    // Creates the missing database files of the values (with their folders), each empty with the
    // program's tables. `created` receives the files made; stops at the first failure.
    static Status CreateMissingDatabases(const AppPathValues& values, QStringList* created = nullptr);
};
