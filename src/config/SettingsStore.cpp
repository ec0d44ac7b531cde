/*
 * Stores per-user text settings in one JSON file of nested objects: application, then section,
 * then key. Each Value and SetValue call rereads the file through Load, so only the path is held
 * and a change written by another instance is seen. SetValue rewrites the whole file.
 */
#include "config/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

namespace {
enum class LoadState { Missing, Loaded, Broken, Unreadable };

LoadState Load(const QString& path, QJsonObject& root) {
    // Cleared first, so any result other than Loaded leaves an empty object behind.
    root = QJsonObject();
    QFile file(path);
    if (!file.exists())
        return LoadState::Missing;
    if (!file.open(QIODevice::ReadOnly))
        return LoadState::Unreadable;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    // Valid JSON that is not an object, such as an array, also counts as Broken.
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return LoadState::Broken;
    root = document.object();
    return LoadState::Loaded;
}
} // namespace

// The path is fixed when the store is built.
SettingsStore::SettingsStore() : m_filePath(UserFilePath()) {}

SettingsStore::SettingsStore(const QString& filePath) : m_filePath(filePath) {}

QString SettingsStore::UserFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/TELVAR_CR/settings.json");
}

QString SettingsStore::Value(const QString& application, const QString& section, const QString& key,
                             const QString& defaultValue) const {
    QJsonObject root;
    if (Load(m_filePath, root) != LoadState::Loaded)
        return defaultValue;
    // toObject on a missing or non-object level gives an empty object, so any gap ends in the
    // default; a non-string value such as the number 1 does too.
    const QJsonValue value = root.value(application).toObject().value(section).toObject().value(key);
    return value.isString() ? value.toString() : defaultValue;
}

Status SettingsStore::SetValue(const QString& application, const QString& section, const QString& key,
                               const QString& value) {
    QJsonObject root;
    switch (Load(m_filePath, root)) {
    // Writing here would replace entries that could not be seen, so the call fails instead.
    case LoadState::Unreadable:
        return Status::Failure(QStringLiteral("Nastavení %1 nelze přečíst.").arg(m_filePath));
    case LoadState::Broken: {
        // When settings.json.broken already exists, the next names tried are .broken-2, .broken-3
        // and so on.
        QString kept = m_filePath + QStringLiteral(".broken");
        for (int n = 2; QFile::exists(kept); ++n)
            kept = m_filePath + QStringLiteral(".broken-%1").arg(n);
        // Load left root empty, so after the rename the new file holds only this one key.
        if (!QFile::rename(m_filePath, kept)) {
            return Status::Failure(QStringLiteral("Poškozené nastavení %1 nelze odložit.").arg(m_filePath));
        }
        break;
    }
    case LoadState::Missing:
    case LoadState::Loaded:
        break;
    }

    // QJsonObject levels are values, so each changed level must be inserted back into its parent
    // in turn.
    QJsonObject applicationObject = root.value(application).toObject();
    QJsonObject sectionObject = applicationObject.value(section).toObject();
    sectionObject.insert(key, value);
    applicationObject.insert(section, sectionObject);
    root.insert(application, applicationObject);

    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(QFileInfo(m_filePath).absolutePath())) {
        return Status::Failure(
            QStringLiteral("Adresář nastavení %1 nelze vytvořit.").arg(QFileInfo(m_filePath).absolutePath()));
    }
    const QByteArray content = QJsonDocument(root).toJson(QJsonDocument::Indented);
    QSaveFile file(m_filePath);
    // QSaveFile replaces the file only on commit, so a failed write leaves the previous settings
    // intact.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
        return Status::Failure(
            QStringLiteral("Nastavení %1 nelze uložit: %2").arg(m_filePath, file.errorString()));
    }
    return OkStatus();
}
