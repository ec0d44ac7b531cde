/*
 * Maps the five location fields to indices 0 to 4, so that CERTI.INI can be read and written in a
 * loop by position. The file holds alternating header and value lines. Read takes the odd lines
 * only. Write encodes every header and value to Windows-1250 first, and replaces the file only
 * when all ten lines could be built.
 */
#include "config/CertiIni.h"

#include "store/ListFile.h"
#include "store/Windows1250.h"

#include <QFile>
#include <QSaveFile>

// Index order is the order of Headers() and of the file; any index outside 0 to 4 gives an empty
// string.
QString AppPathValues::At(int index) const {
    switch (index) {
    case 0:
        return certificatesDatabase;
    case 1:
        return sourceTypesDatabase;
    case 2:
        return productionDataFolder;
    case 3:
        return pdfFolder;
    case 4:
        return filesFolder;
    default:
        return {};
    }
}

// An index outside 0 to 4 is ignored.
void AppPathValues::SetAt(int index, const QString& value) {
    switch (index) {
    case 0:
        certificatesDatabase = value;
        break;
    case 1:
        sourceTypesDatabase = value;
        break;
    case 2:
        productionDataFolder = value;
        break;
    case 3:
        pdfFolder = value;
        break;
    case 4:
        filesFolder = value;
        break;
    default:
        break;
    }
}

bool AppPathValues::AnyEmpty() const {
    for (int i = 0; i < kCount; ++i)
        if (At(i).isEmpty())
            return true;
    return false;
}

const QStringList& CertiIni::Headers() {
    static const QStringList headers{
        QStringLiteral("[DATABAZE CERTIFIKATY]"), QStringLiteral("[DATABAZE TYPE_of_SOURCE]"),
        QStringLiteral("[DATA VYROBA]"), QStringLiteral("[TISK PDF]"), QStringLiteral("[FILES]")};
    return headers;
}

Result<AppPathValues> CertiIni::Read(const QString& path) {
    AppPathValues values;
    if (!QFile::exists(path))
        return Result<AppPathValues>::Success(values);
    QString why;
    // Failure is reported only through `why`: an empty text means the lines can be used.
    const QStringList lines = ReadListFile(path, &why);
    if (!why.isEmpty())
        return Result<AppPathValues>::Failure(QStringLiteral("Soubor %1 nelze přečíst: %2").arg(path, why));
    for (int i = 0; i < AppPathValues::kCount; ++i) {
        const int valueLine = 2 * i + 1;
        if (valueLine < lines.size())
            values.SetAt(i, lines.at(valueLine));
    }
    return Result<AppPathValues>::Success(values);
}

Status CertiIni::Write(const QString& path, const AppPathValues& values) {
    QByteArray content;
    for (int i = 0; i < AppPathValues::kCount; ++i) {
        const QString value = values.At(i);
        // A line break inside a value would shift every later header/value pair when the file is
        // read back by position.
        if (value.contains(u'\r') || value.contains(u'\n'))
            return Status::Failure(
                QStringLiteral("Cesta \"%1\" obsahuje konec řádku.").arg(value.simplified()));
        const Result<QByteArray> header = Windows1250::Encode(Headers().at(i));
        // The value is encoded only when the header was; otherwise the header's failure is
        // carried, so one check covers both.
        const Result<QByteArray> encoded = header ? Windows1250::Encode(value) : header;
        if (!encoded)
            return Status::Failure(QStringLiteral("Cestu \"%1\" nelze uložit: %2").arg(value, encoded.error));
        content += header.value + "\r\n" + encoded.value + "\r\n";
    }
    // QSaveFile writes to a temporary file and renames it on commit, so the old CERTI.INI stays
    // whole if any step fails.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        return Status::Failure(QStringLiteral("Soubor %1 nelze zapsat: %2").arg(path, file.errorString()));
    return OkStatus();
}
