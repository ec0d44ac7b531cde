#pragma once

#include <QWidget>

class QLabel;

// The start-up splash: title, version and a status line over a picture; closes itself 500 ms after
// it is shown.
class SplashWindow : public QWidget {
    Q_OBJECT

public:
    explicit SplashWindow(QWidget* parent = nullptr);
    ~SplashWindow() override;

    // "Ver.: 1.0.0." from the program's version.
    static QString VersionText();
    static constexpr int kCloseAfterMs = 500;
    // Closes the splash of this run if it is still open.
    static void CloseIfOpen();
    static SplashWindow* Instance();

    QString StatusText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_status = nullptr;
    bool m_timerStarted = false;
};
