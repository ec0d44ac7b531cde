/*
 * Holds one process-wide current MainFrame; the free SetStatusMessage does nothing while none is
 * set.
 */
#include "ui/MainFrame.h"

namespace {
MainFrame* g_current = nullptr;
}

MainFrame* MainFrame::Current() {
    return g_current;
}

void MainFrame::SetCurrent(MainFrame* frame) {
    g_current = frame;
}

void SetStatusMessage(const QString& text) {
    if (g_current)
        g_current->SetStatusMessage(text);
}
