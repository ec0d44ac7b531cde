#pragma once

#include "gui/main/MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>

// Acts on the first visible top-level widget of type T once it shows (a modal dialog run by the code
// under test); gives up after five seconds.
template <class T> void WhenShown(std::function<void(T*)> act) {
    auto* timer = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, clock, act] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<T*>(widget); found && found->isVisible()) {
                timer->stop();
                timer->deleteLater();
                delete clock;
                act(found);
                return;
            }
        }
        if (clock->elapsed() > 5000) {
            timer->stop();
            timer->deleteLater();
            delete clock;
        }
    });
    timer->start();
}

// Registers plain windows for the working window kinds and records their life by the kinds' names:
// "load:cert", "gone:cert" and "lock:cert" for the editor hook.
struct WindowLog {
    QStringList events;

    void Register(MainWindow& frame, const QList<WindowKind>& kinds = {
                                         WindowKind::CertificateEditor, WindowKind::SourceTypes,
                                         WindowKind::Customers, WindowKind::List, WindowKind::Report,
                                         WindowKind::Labels, WindowKind::Preview, WindowKind::Query}) {
        for (const WindowKind kind : kinds) {
            const QString key = WindowKindName(kind);
            frame.SetWindowFactory(kind, [this, kind, key](MainWindow&) {
                events << "load:" + key;
                auto* window = new QWidget;
                window->setObjectName(key);
                window->setWindowTitle(MainWindow::PlaceholderCaption(kind));
                QObject::connect(window, &QObject::destroyed, [this, key] { events << "gone:" + key; });
                return window;
            });
        }
        frame.SetLockEditorHook([this](QWidget* editor) { events << "lock:" + editor->objectName(); });
    }
    QStringList Matching(const QString& prefix) const { return events.filter(prefix); }
};
