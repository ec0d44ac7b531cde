/*
 * Recognises a database of the old program by its first 32 bytes and builds the message telling
 * the user how to migrate it. RefusalOfForeignFile shows that message instead of SQLite's own
 * refusal only when the header matches.
 */
#include "store/LegacyJetFile.h"

#include <QDir>
#include <QFile>

namespace LegacyJetFile {

bool LooksLikeJet(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A file shorter than 32 bytes is never taken as Jet. The four leading bytes must match,
    // followed at offset 4 by one of the two names.
    const QByteArray head = file.read(32);
    return head.size() == 32 && head.startsWith(QByteArray("\x00\x01\x00\x00", 4)) &&
           (head.mid(4).startsWith("Standard Jet DB") || head.mid(4).startsWith("Standard ACE DB"));
}

QString Refusal(const QString& path) {
    if (!LooksLikeJet(path))
        return QString();
    return QStringLiteral("Soubor %1 je databáze starého programu (Access). Převeďte ji do tohoto programu "
                          "příkazem:\ntelvar-cli migrate --certificates STARÝ_CERTIFIKATY.MDB --source-types "
                          "STARÝ_TYPE_of_SOURCE.MDB --to SLOŽKA_PROGRAMU")
        .arg(QDir::toNativeSeparators(path));
}

QString RefusalOfForeignFile(const QString& path, const QString& sqliteRefusal) {
    const QString legacy = Refusal(path);
    return legacy.isEmpty() ? sqliteRefusal : legacy;
}

} // namespace LegacyJetFile
