#pragma once

#include "base/Result.h"

#include <QString>

// Per-user settings: text values addressed by application name, section and key.
//
// Kept as one JSON file per user in the user's configuration folder (XDG), an object of
// application names holding objects of sections holding key/value texts. JSON keeps every name
// verbatim, so an application name such as "C:\TELVAR_CR.INI" stays a plain name (an INI-style
// store would treat its backslash as a group separator). The file is replaced atomically.
class SettingsStore {
public:
    // The store of the current user.
    SettingsStore();
    explicit SettingsStore(const QString& filePath);

    static QString UserFilePath();

    // The stored text, or defaultValue when the entry (or the whole store) is missing or unreadable.
    QString Value(const QString& application, const QString& section, const QString& key,
                  const QString& defaultValue = QString()) const;

    // Stores the text. A store file that cannot be parsed is kept beside as "<name>.broken" (or ".broken-N")
    // and a fresh one started, so that nothing already stored is lost silently.
    Status SetValue(const QString& application, const QString& section, const QString& key,
                    const QString& value);

private:
    QString m_filePath;
};
