/*
 * Shows a fixed-size, frameless start-up window with the product name, version and a status line
 * over a painted background, centred on the primary screen. The newest window is tracked in
 * g_instance, so Instance and CloseIfOpen can reach it from anywhere. The window is deleted when
 * it closes, which also clears g_instance. Showing it starts a single timer that closes it after
 * kCloseAfterMs.
 */
#include "gui/main/SplashWindow.h"

#include "gui/main/AppIcons.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// A QPointer, so it becomes null once the splash is deleted after closing. Instance and
// CloseIfOpen then see no splash.
QPointer<SplashWindow> g_instance;

QLabel* AddLabel(QVBoxLayout* layout, const QString& name, const QString& text, int pointSize, bool bold) {
    auto* label = new QLabel(text);
    label->setObjectName(name);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(pointSize);
    font.setBold(bold);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    layout->addWidget(label);
    return label;
}
} // namespace

SplashWindow::SplashWindow(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("SplashWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(520, 300);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 12);
    AddLabel(layout, QStringLiteral("lblProductName"), QStringLiteral("TELVAR_CR"), 28, true);
    AddLabel(layout, QStringLiteral("lblVersion"), VersionText(), 11, false);
    // The version resource's comments: empty in this build.
    AddLabel(layout, QStringLiteral("lblComments"), QString(), 9, false);
    layout->addStretch(1);
    m_status = AddLabel(layout, QStringLiteral("lblStatus"),
                        QStringLiteral("Inicializace programu, čekejte prosím ..."), 10, true);
    AddLabel(layout, QStringLiteral("lblBottom"),
             QStringLiteral("Databáze certifikátů radioaktivních zářičů"), 8, false);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    g_instance = this;
}

SplashWindow::~SplashWindow() = default;

QString SplashWindow::VersionText() {
    return QStringLiteral("Ver.: %1.%2.%3.")
        .arg(TELVAR_VERSION_MAJOR)
        .arg(TELVAR_VERSION_MINOR)
        .arg(TELVAR_VERSION_PATCH);
}

void SplashWindow::CloseIfOpen() {
    if (g_instance)
        g_instance->close();
}

SplashWindow* SplashWindow::Instance() {
    return g_instance.data();
}

QString SplashWindow::StatusText() const {
    return m_status->text();
}

void SplashWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, AppIcons::SplashBackground(size()));
    painter.setPen(QPen(QColor(255, 255, 255, 160), 1));
    // The rectangle is shrunk by one pixel on the right and bottom so the border is drawn inside
    // the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void SplashWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The flag keeps a second show, for example after the window is restored, from starting
    // another close timer.
    if (!m_timerStarted) {
        m_timerStarted = true;
        QTimer::singleShot(kCloseAfterMs, this, &QWidget::close);
    }
}
