#pragma once

#include <QString>

// The log of what an operator may have clicked away: database errors, failed prints, refused
// imports, migrations. One line an event, with time and user, in
// $XDG_STATE_HOME/TELVAR_CR/telvar.log (~/.local/state/TELVAR_CR/telvar.log); at 1 MB the file
// moves to telvar.log.1 (the older ones to .2 and .3, the oldest goes).
namespace EventLog {

// The file written to.
QString Path();
// Appends "YYYY-MM-DD HH:MM:SS user [kind] text" (line breaks of the text become " / "). A log
// that cannot be written is skipped: it never stops the program.
void Write(const QString& kind, const QString& text);

} // namespace EventLog
