#pragma once

#include "app/MDIForm1.h"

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

// Registers plain windows for the working window keys and records their life: "load:key",
// "gone:key" and "lock" for the editor hook.
struct WindowLog {
    QStringList events;

    void Register(MDIForm1& frame, const QStringList& keys = {"cert", "typ", "cus", "list", "report",
                                                              "labels", "preview", "query"}) {
        for (const QString& key : keys) {
            frame.SetWindowFactory(key, [this, key](MDIForm1&) {
                events << "load:" + key;
                auto* window = new QWidget;
                window->setObjectName(key);
                window->setWindowTitle(MDIForm1::PlaceholderCaption(key));
                QObject::connect(window, &QObject::destroyed, [this, key] { events << "gone:" + key; });
                return window;
            });
        }
        frame.SetLockEditorHook([this](QWidget* editor) { events << "lock:" + editor->objectName(); });
    }
    QStringList Matching(const QString& prefix) const { return events.filter(prefix); }
};
