#pragma once

#include "base/Result.h"

#include <QMap>
#include <QString>

// A PostgreSQL server database named by a connection URI in libpq's form
// ("postgresql://user@host:port/dbname?host=/socket/folder"). The password is never part of it:
// libpq finds it itself (~/.pgpass, PGPASSFILE) or the server needs none (peer, Kerberos).
struct ServerLocation {
    QString user;
    QString host; // a name, an address, or a socket folder (starts with "/"); empty: libpq's default
    int port = -1;
    QString database;
    QMap<QString, QString> options; // further libpq keywords from the query part (sslmode, ...)

    // Whether a configured location names a server rather than a file.
    static bool IsServerUri(const QString& location);
    // Reads a URI; a Czech reason for a malformed one or one holding a password.
    static Result<ServerLocation> Parse(const QString& uri);
    // "database on host:port" for messages; never a password.
    QString DisplayName() const;
};
