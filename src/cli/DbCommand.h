#pragma once

#include <QStringList>
#include <QTextStream>

// "telvar-cli db": a server database made ready for the program ("db init URI"), and the program's
// tables copied between a file and a server ("db copy --from SOURCE --to TARGET").
class DbCommand {
public:
    static QString Usage();
    // Exit code 0 when done, 1 when it failed (nothing changed then), 2 for bad arguments.
    static int Run(const QStringList& arguments, QTextStream& out, QTextStream& err);
};
