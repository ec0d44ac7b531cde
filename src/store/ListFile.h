#pragma once

#include <QString>
#include <QStringList>

// The lines of a Windows-1250 list file (NUKLID.TAB, NAMELST.TAB, UNIT.Tab, KUNDE.TAB) in file
// order; CR LF, CR or LF ends a line. A missing or unreadable file gives an empty list; *error
// (if given) then says why.
QStringList ReadListFile(const QString& path, QString* error = nullptr);
