#pragma once

#include <QString>

// What both programs do before any Qt application object exists.
namespace CommandLine {

// A private runtime folder when XDG_RUNTIME_DIR is not set (root's shell, cron): the one Qt would
// pick, made beforehand so that Qt does not warn about it on every run.
void EnsureRuntimeFolder();

// "1.0.0" from the build.
QString Version();

// True when an argument asks for the help or the version ("--help", "-h", "--version", "-v");
// `which` receives "help" or "version".
bool AsksFor(int argc, char** argv, QString& which);

// Writes text to the standard output as UTF-8.
void Print(const QString& text);

} // namespace CommandLine
