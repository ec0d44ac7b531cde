/*
 * Tries a replaceable list of opener commands in order. An opener whose program is not on PATH, or
 * that fails to start, passes to the next. The first one that starts decides the result, and later
 * openers are not tried.
 */
#include "gui/widgets/DesktopOpen.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>

namespace {

// A function-local static, so the list exists on first use and SetDesktopOpeners can replace it
// wholesale.
QList<QStringList>& Openers() {
    static QList<QStringList> openers{{QStringLiteral("xdg-open")},
                                      {QStringLiteral("gio"), QStringLiteral("open")}};
    return openers;
}

constexpr int kWaitMs = 4000;

} // namespace

QList<QStringList> DesktopOpeners() {
    return Openers();
}

void SetDesktopOpeners(const QList<QStringList>& openers) {
    Openers() = openers;
}

bool OpenWithDesktop(const QString& path) {
    for (const QStringList& opener : std::as_const(Openers())) {
        if (opener.isEmpty())
            continue;
        const QString program = QStandardPaths::findExecutable(opener.first());
        if (program.isEmpty())
            continue;
        // Lives on when the opener keeps running with the program it started.
        auto* process = new QProcess(qApp);
        process->setProgram(program);
        // The leading arguments come before the path: {"gio", "open"} runs "gio open <path>".
        process->setArguments(opener.mid(1) << path);
        process->setStandardInputFile(QProcess::nullDevice());
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        process->start();
        // A process that did not start is dropped, and the next opener is tried.
        if (!process->waitForStarted(kWaitMs)) {
            process->deleteLater();
            continue;
        }
        const QDeadlineTimer deadline(kWaitMs);
        // Polls in 50 ms steps until the opener exits or kWaitMs has passed.
        while (process->state() != QProcess::NotRunning && !deadline.hasExpired())
            process->waitForFinished(50);
        // The still-running process stays parented to qApp and deletes itself when it finishes.
        if (process->state() != QProcess::NotRunning)
            return true;
        return process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    }
    return false;
}
