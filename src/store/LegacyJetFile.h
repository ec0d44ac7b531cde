#pragma once

#include <QString>

// Database files of the old program (Jet / Access .MDB), recognised by their header after SQLite
// has refused them, and the refusal that says how to bring them over.
namespace LegacyJetFile {

// Whether the file starts like a Jet or Access database. Reads the first bytes only; call it only
// for a file SQLite has refused, so no open connection's locks are disturbed.
bool LooksLikeJet(const QString& path);

// "The file is an old database; bring it over with: telvar-cli migrate …" for a Jet file; empty
// for any other file.
QString Refusal(const QString& path);

// The refusal of a file SQLite has refused: the way to bring it over for an old Jet file,
// otherwise SQLite's own refusal. Call it only after the refused connection is closed.
QString RefusalOfForeignFile(const QString& path, const QString& sqliteRefusal);

} // namespace LegacyJetFile
