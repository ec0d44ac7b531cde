#pragma once

#include <QString>
#include <functional>

// Where long store operations (building indexes of a file) say what they do and how far they
// are. The program points it at the main window's status bar; without a hook nothing is shown.
namespace StoreProgress {

// text empty and total 0: the operation ended. total 0 with a text: no measure of progress.
using Hook = std::function<void(const QString& text, qint64 done, qint64 total)>;

void SetHook(Hook hook);
void Report(const QString& text, qint64 done = 0, qint64 total = 0);
void Finish();

} // namespace StoreProgress
