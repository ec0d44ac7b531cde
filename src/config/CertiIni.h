#pragma once

#include "base/Result.h"

#include <QString>
#include <QStringList>

// The five configured locations, in the order of CERTI.INI.
struct AppPathValues {
    QString certificatesDatabase; // file of the certificates database
    QString sourceTypesDatabase;  // file of the source types database
    QString productionDataFolder; // start folder of the production data imports
    QString pdfFolder;            // where certificate PDFs are written
    QString filesFolder;          // list files, logos and signatures

    static constexpr int kCount = 5;
    QString At(int index) const;
    void SetAt(int index, const QString& value);
    // True when at least one of the five values is empty.
    bool AnyEmpty() const;
    bool operator==(const AppPathValues&) const = default;
};

// Reader and writer of CERTI.INI: ten lines in Windows-1250, a header line and a value line for
// each of the five locations. Values are taken by position; header lines are never compared.
class CertiIni {
public:
    // The header lines the writer puts above each value.
    static const QStringList& Headers();

    // Reads the values of the file at path. A missing file, or missing lines, give empty values
    // and count as success; an error only when an existing file cannot be read.
    static Result<AppPathValues> Read(const QString& path);

    // Replaces the file with the five headers and values (CR LF line ends). Refuses values that
    // would not read back the same: line breaks, characters outside Windows-1250.
    static Status Write(const QString& path, const AppPathValues& values);
};
