/*
 * Holds one process-wide pointer to the current main frame, which the code here does not own.
 * SetStatusMessage forwards to it and does nothing while none is set, and WindowKindName maps each
 * window kind to a short fixed key.
 */
#include "gui/widgets/MainFrame.h"

namespace {
MainFrame* g_current = nullptr;
}

MainFrame* MainFrame::Current() {
    return g_current;
}

void MainFrame::SetCurrent(MainFrame* frame) {
    // Passing null clears the frame, after which status messages are dropped.
    g_current = frame;
}

void SetStatusMessage(const QString& text) {
    if (g_current)
        g_current->SetStatusMessage(text);
}

QString WindowKindName(WindowKind kind) {
    switch (kind) {
    case WindowKind::CertificateEditor:
        return QStringLiteral("cert");
    case WindowKind::SourceTypes:
        return QStringLiteral("typ");
    case WindowKind::Customers:
        return QStringLiteral("cus");
    case WindowKind::List:
        return QStringLiteral("list");
    case WindowKind::Report:
        return QStringLiteral("report");
    case WindowKind::Labels:
        return QStringLiteral("labels");
    case WindowKind::Preview:
        return QStringLiteral("preview");
    case WindowKind::Query:
        return QStringLiteral("query");
    case WindowKind::Period:
        return QStringLiteral("period");
    }
    // Only a value outside the listed enumerators reaches this and gets an empty string.
    return QString();
}
