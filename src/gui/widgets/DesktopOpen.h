#pragma once

#include <QString>
#include <QStringList>

// Opens a file or a folder in the program the desktop chooses for it, and tells whether one did.
//
// QDesktopServices::openUrl reports success as soon as it has started the desktop's opener, also
// when that opener then finds no program. Here the opener ("xdg-open", else "gio open") runs as a
// process: an exit code other than 0, or no opener at all, means nothing was opened. An opener
// that is still running after a few seconds is taken to have opened it (some wait for the program).
bool OpenWithDesktop(const QString& path);

// The openers tried, in order (each a program and its leading arguments); for tests.
QList<QStringList> DesktopOpeners();
void SetDesktopOpeners(const QList<QStringList>& openers);
