/*
 * Reads the issuer's INI file from the auxiliary files folder and turns it into signatories and
 * two footer lines for DocumentSettings. Parse decodes the bytes and gathers key=value pairs under
 * upper-cased keys. It then builds exactly four signatory slots and the identity lines. Read adds
 * file access and treats a missing file as the defaults. Apply copies the result into the settings
 * even when reading failed.
 */
#include "document/IssuerConfig.h"

#include "store/PathJoin.h"
#include "store/Windows1250.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>

namespace {

constexpr int kSignatoryCount = 4;

// Bytes that decode as valid UTF-8 are taken as such; anything else is decoded as Windows-1250.
QString DecodeText(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return Windows1250::Decode(bytes);
}

} // namespace

QString IssuerConfig::FileName() {
    return QStringLiteral("\\ISSUER.INI");
}

IssuerData IssuerConfig::Defaults() {
    IssuerData data;
    // Two empty lines keep the footer's two-line shape when no file exists.
    data.identityLines = {QString(), QString()};
    return data;
}

QString IssuerConfig::IdentityLine(const QStringList& items) {
    QStringList shown;
    for (const QString& item : items)
        if (!item.isEmpty())
            shown.append(item);
    // Empty items are dropped so separators never double up: company, an empty street and a city
    // give "company • city".
    return shown.join(QStringLiteral(" \u2022 "));
}

IssuerData IssuerConfig::Parse(const QByteArray& bytes) {
    QHash<QString, QString> values;
    const QString text = DecodeText(bytes);
    // Splitting on \n alone also handles CRLF files, because trimmed removes the trailing \r.
    for (QString line : text.split(u'\n')) {
        line = line.trimmed();
        // Section headers are skipped rather than tracked, so a key counts in any section, and a
        // later duplicate key replaces the earlier one.
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#') || line.startsWith(u'['))
            continue;
        const int equals = line.indexOf(u'=');
        // A line without '=', or one starting with it, has no key and is ignored.
        if (equals <= 0)
            continue;
        values.insert(line.left(equals).trimmed().toUpper(), line.mid(equals + 1).trimmed());
    }

    IssuerData data;
    for (int i = 1; i <= kSignatoryCount; ++i) {
        const QString entry = values.value(QStringLiteral("SIGNATORY%1").arg(i));
        // Entries have the form name|picture; without a bar, both parts stay empty.
        const int bar = entry.indexOf(u'|');
        Signatory signatory;
        if (bar >= 0) {
            signatory.name = entry.left(bar).trimmed();
            signatory.pictureFile = entry.mid(bar + 1).trimmed();
        }
        if (signatory.pictureFile.isEmpty())
            signatory.name.clear(); // without a picture the entry can never match
        data.signatories.append(signatory);
    }
    auto value = [&](const char* key) { return values.value(QString::fromLatin1(key)); };
    auto labelled = [&](const QString& label, const char* key) {
        const QString v = value(key);
        // A label is added only when its value exists, so an absent REGNO or TEL adds nothing to
        // the line.
        return v.isEmpty() ? QString() : label + v;
    };
    data.identityLines = {
        IdentityLine({value("COMPANY"), value("STREET"), value("CITY"), value("COUNTRY"),
                      labelled(QStringLiteral("reg.no (IČ):"), "REGNO")}),
        IdentityLine({labelled(QStringLiteral("tel. "), "TEL"), labelled(QStringLiteral("fax. "), "FAX"),
                      value("WEB"), value("EMAIL")}),
    };
    return data;
}

Result<IssuerData> IssuerConfig::Read(const QString& filesFolder) {
    const QString path = JoinRelative(filesFolder, FileName());
    QFile file(path);
    // A missing file is not an error: the defaults are returned as a success.
    if (!file.exists())
        return Result<IssuerData>::Success(Defaults());
    if (!file.open(QIODevice::ReadOnly))
        return Result<IssuerData>::Failure(
            QStringLiteral("Soubor %1 nelze přečíst: %2").arg(path, file.errorString()));
    return Result<IssuerData>::Success(Parse(file.readAll()));
}

Status IssuerConfig::Apply(const QString& filesFolder, DocumentSettings& settings) {
    const Result<IssuerData> read = Read(filesFolder);
    // On a read failure the defaults are applied and the error is still returned, so the settings
    // are always filled and the caller still learns why.
    const IssuerData data = read.Ok() ? read.value : Defaults();
    settings.filesFolder = filesFolder;
    settings.signatories = data.signatories;
    settings.issuerLines = data.identityLines;
    return read.Ok() ? OkStatus() : Status::Failure(read.error);
}
