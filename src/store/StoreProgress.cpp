/*
 * Keeps one process-wide hook in a function-local static; Report calls it only when set, and
 * Finish sends empty text with total 0.
 */
#include "store/StoreProgress.h"

namespace StoreProgress {

namespace {
Hook& Current() {
    static Hook hook;
    return hook;
}
} // namespace

void SetHook(Hook hook) {
    Current() = std::move(hook);
}

void Report(const QString& text, qint64 done, qint64 total) {
    if (Current())
        Current()(text, done, total);
}

void Finish() {
    Report(QString(), 0, 0);
}

} // namespace StoreProgress
