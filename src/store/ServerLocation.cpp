#include "store/ServerLocation.h"

#include <QByteArray>
#include <QStringList>

namespace {

// Decoding works on the UTF-8 bytes, so an escaped multi-byte character comes back whole;
// "%2Fvar%2Frun" becomes "/var/run", a socket folder.
QString Decode(const QString& part) {
    return QString::fromUtf8(QByteArray::fromPercentEncoding(part.toUtf8()));
}

} // namespace

bool ServerLocation::IsServerUri(const QString& location) {
    const QString s = location.trimmed();
    return s.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           s.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

Result<ServerLocation> ServerLocation::Parse(const QString& uri) {
    using Outcome = Result<ServerLocation>;
    ServerLocation location;
    const QString s = uri.trimmed();
    if (!IsServerUri(s))
        return Outcome::Failure(
            QStringLiteral("%1 není adresa serveru PostgreSQL (postgresql://uživatel@server:port/databáze).")
                .arg(s));
    // IsServerUri has just confirmed the scheme, so "://" is present and everything after it is
    // kept.
    QString rest = s.mid(s.indexOf(QLatin1String("://")) + 3);
    QString query;
    // The query is cut off first, so a '/' or '@' inside it is never read as part of the path or
    // user info.
    if (const int q = rest.indexOf(QLatin1Char('?')); q >= 0) {
        query = rest.mid(q + 1);
        rest = rest.left(q);
    }
    QString authority = rest;
    // Everything after the first slash is the database name. Without a slash the name stays empty
    // and the check at the end fails unless a dbname keyword sets it.
    if (const int slash = rest.indexOf(QLatin1Char('/')); slash >= 0) {
        authority = rest.left(slash);
        location.database = Decode(rest.mid(slash + 1));
    }
    // The last '@' splits, so an unescaped '@' inside the user name stays part of the user. A ':'
    // in the user info means a password and is refused.
    if (const int at = authority.lastIndexOf(QLatin1Char('@')); at >= 0) {
        const QString userInfo = authority.left(at);
        authority = authority.mid(at + 1);
        if (userInfo.contains(QLatin1Char(':')))
            return Outcome::Failure(
                QStringLiteral("Adresa serveru nesmí obsahovat heslo. Heslo patří do souboru ~/.pgpass "
                               "(nebo PGPASSFILE) uživatele, nikam jinam."));
        location.user = Decode(userInfo);
    }
    // host[:port]; an IPv6 address stands in brackets.
    QString hostPart = authority;
    QString portPart;
    // Example: "[::1]:5433" gives host "::1" and port "5433"; anything after ']' other than
    // ":port", or a missing ']', is refused.
    if (hostPart.startsWith(QLatin1Char('['))) {
        const int close = hostPart.indexOf(QLatin1Char(']'));
        if (close < 0)
            return Outcome::Failure(QStringLiteral("Adresa serveru %1 není úplná.").arg(s));
        portPart = hostPart.mid(close + 1);
        hostPart = hostPart.mid(1, close - 1);
        if (!portPart.isEmpty() && !portPart.startsWith(QLatin1Char(':')))
            return Outcome::Failure(QStringLiteral("Adresa serveru %1 není úplná.").arg(s));
        portPart = portPart.mid(1);
    } else if (const int colon = hostPart.lastIndexOf(QLatin1Char(':')); colon >= 0) {
        portPart = hostPart.mid(colon + 1);
        hostPart = hostPart.left(colon);
    }
    location.host = Decode(hostPart);
    // An empty port part leaves port at -1 (libpq's default). Otherwise only 1 to 65535 passes, so
    // "0" or "x" fails.
    if (!portPart.isEmpty()) {
        bool ok = false;
        location.port = portPart.toInt(&ok);
        if (!ok || location.port <= 0 || location.port > 65535)
            return Outcome::Failure(QStringLiteral("Port %1 v adrese serveru není platný.").arg(portPart));
    }
    // Pairs are split at '&', empty ones skipped; a pair without '=' gets an empty value.
    for (const QString& pair : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const QString key = Decode(pair.section(QLatin1Char('='), 0, 0)).trimmed();
        const QString value = Decode(pair.section(QLatin1Char('='), 1));
        // password, sslpassword (the key file's password) and any other keyword that carries one.
        if (key.contains(QLatin1String("password"), Qt::CaseInsensitive))
            return Outcome::Failure(
                QStringLiteral("Adresa serveru nesmí obsahovat heslo. Heslo patří do souboru ~/.pgpass "
                               "(nebo PGPASSFILE) uživatele, nikam jinam."));
        // Only plain keywords: a value is handed on to libpq, never a keyword made of it.
        bool plain = !key.isEmpty();
        // The keyword may hold only ASCII letters, digits and '_'. The value may hold no
        // whitespace, ';', quote or backslash, so it can neither end its entry nor start another
        // once OpenServer joins the options with ';'.
        for (const QChar c : key)
            plain = plain && (c.isLetterOrNumber() || c == QLatin1Char('_')) && c.unicode() < 0x80;
        bool plainValue = true;
        for (const QChar c : value)
            plainValue = plainValue && !c.isSpace() && c != QLatin1Char(';') && c != QLatin1Char('\'') &&
                         c != QLatin1Char('\\');
        if (!plain || !plainValue)
            return Outcome::Failure(QStringLiteral("Volba %1 v adrese serveru není platná.").arg(pair));
        // host, port, user and dbname from the query replace what the URI's own parts gave; any
        // other keyword is passed on as an option.
        if (key == QLatin1String("host"))
            location.host = value;
        else if (key == QLatin1String("port")) {
            bool ok = false;
            location.port = value.toInt(&ok);
            if (!ok)
                return Outcome::Failure(QStringLiteral("Port %1 v adrese serveru není platný.").arg(value));
        } else if (key == QLatin1String("user"))
            location.user = value;
        else if (key == QLatin1String("dbname"))
            location.database = value;
        else
            location.options.insert(key, value);
    }
    // A database name is required, from the path or from dbname.
    if (location.database.isEmpty())
        return Outcome::Failure(
            QStringLiteral("V adrese serveru %1 chybí jméno databáze (…/databáze).").arg(s));
    return Outcome::Success(location);
}

// Example: empty host and port -1 give "<database> na serveru localhost"; host "srv" and port 5433
// give "<database> na serveru srv:5433".
QString ServerLocation::DisplayName() const {
    QString server = host.isEmpty() ? QStringLiteral("localhost") : host;
    if (port > 0)
        server += QLatin1Char(':') + QString::number(port);
    return QStringLiteral("%1 na serveru %2").arg(database, server);
}
