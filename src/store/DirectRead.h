#pragma once

#include "base/Result.h"
#include "store/CertificateStore.h"
#include "store/Database.h"

#include <QByteArray>
#include <optional>
#include <vector>

// Long reads straight through SQLite's own interface: a million rows through QSqlQuery cost a
// QVariant per value. Values come out as QSqlQuery would give them.
namespace DirectRead {

// The list entries of every certificate in ID_m order, ties in storing order (rowid), as
// "ORDER BY ID_m, rowid" gives them; nothing when the connection is not an SQLite one (the caller
// reads through QSqlQuery then).
std::optional<Result<std::vector<CertificateListEntry>>> ListEntries(const Database& db);

} // namespace DirectRead
