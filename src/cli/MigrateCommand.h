#pragma once

#include "base/Result.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

// What "telvar-cli migrate" was asked for.
struct MigrateOptions {
    QString certificates;   // old certificates file (CERTIFIKATY.MDB)
    QString sourceTypes;    // old source types file (TYPE_of_SOURCE.MDB)
    QString programFolder;  // targets are the databases named in its CERTI.INI, or
    QString toCertificates; // explicit target files
    QString toSourceTypes;
    int codePage = 0; // code page of Jet 3 texts; 0 = the one the file names
};

// "telvar-cli migrate": the tables of the old program's Jet files brought into new databases of
// this program, with progress, a table of rows read and written, and every row left out.
class MigrateCommand {
public:
    static QString Usage();
    // The arguments after "migrate". The reason for anything missing or malformed.
    static Result<MigrateOptions> ParseArguments(const QStringList& arguments);
    // Exit code 0 when every row was written, 1 when a row was left out or the run failed
    // (nothing written then), 2 for bad arguments.
    static int Run(const QStringList& arguments, QTextStream& out, QTextStream& err);
};
