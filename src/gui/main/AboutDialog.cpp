#include "gui/main/AboutDialog.h"

#include "certificate/Prompt.h"
#include "config/AdminMode.h"
#include "config/ProgramFolder.h"
#include "config/SettingsStore.h"
#include "gui/main/AdminLoginDialog.h"
#include "gui/main/AppIcons.h"
#include "gui/main/MainWindow.h"
#include "gui/widgets/CommandButton.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {
// Shared by every about box and replaceable through SetSystemInfoPrograms; the order is the order
// of preference, because StartSystemInfo stops at the first program that starts.
QStringList g_systemInfoPrograms{
    QStringLiteral("hardinfo2"),           QStringLiteral("hardinfo"),
    QStringLiteral("kinfocenter"),         QStringLiteral("gnome-system-monitor"),
    QStringLiteral("mate-system-monitor"), QStringLiteral("xfce4-taskmanager")};
}

AboutDialog::AboutDialog(MainWindow* frame, QWidget* parent)
    : QDialog(parent ? parent : frame), m_frame(frame) {
    setObjectName(QStringLiteral("AboutDialog"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setModal(false);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    m_icon = new QLabel;
    m_icon->setObjectName(QStringLiteral("picIcon"));
    m_icon->setFixedSize(48, 48);
    // QLabel has no double-click signal, so the dialog filters the icon's events to catch the
    // double-click that opens the login.
    m_icon->installEventFilter(this);
    m_title = new QLabel;
    m_title->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont(QStringLiteral("Arial"));
    titleFont.setPointSize(20);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_version = new QLabel;
    m_version->setObjectName(QStringLiteral("lblVersion"));
    m_folder = new QLabel;
    m_folder->setObjectName(QStringLiteral("lblProgramFolder"));
    m_folder->setWordWrap(true);
    // Selectable so the folder description can be copied with the mouse.
    m_folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto* disclaimer = new QLabel(
        QStringLiteral("Upozornění: tento program je chráněn autorským právem. Neoprávněné kopírování, "
                       "šíření nebo úpravy programu nebo jeho části jsou zakázány."));
    disclaimer->setObjectName(QStringLiteral("lblDisclaimer"));
    disclaimer->setWordWrap(true);
    disclaimer->setStyleSheet(QStringLiteral("color: red;"));
    m_ok = new CommandButton(QStringLiteral("&Ok"));
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setMinimumWidth(90);
    m_ok->setDefault(true);
    m_sysInfo = new CommandButton(QStringLiteral("&System Info..."));
    m_sysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    m_sysInfo->setMinimumWidth(90);
    connect(m_ok, &QPushButton::clicked, this, &AboutDialog::Ok);
    connect(m_sysInfo, &QPushButton::clicked, this, &AboutDialog::StartSystemInfo);

    auto* head = new QGridLayout;
    head->addWidget(m_icon, 0, 0, 3, 1, Qt::AlignTop);
    head->addWidget(m_title, 0, 1);
    head->addWidget(m_version, 1, 1);
    head->addWidget(m_folder, 2, 1);
    head->setColumnStretch(1, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_ok);
    buttons->addWidget(m_sysInfo);
    auto* foot = new QHBoxLayout;
    foot->addWidget(disclaimer, 1);
    foot->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(line);
    layout->addLayout(foot);
    // Only the width is fixed here; the height is fixed in ShowAbout, once the wrapped folder text
    // is known.
    setFixedWidth(460);
}

QString AboutDialog::VersionText() {
    // Each arg fills the next placeholder from the build-time version macros, so major 1, minor 0,
    // patch 0 gives "Verze 1.0.0".
    return QStringLiteral("Verze %1.%2.%3")
        .arg(TELVAR_VERSION_MAJOR)
        .arg(TELVAR_VERSION_MINOR)
        .arg(TELVAR_VERSION_PATCH);
}

QStringList AboutDialog::SystemInfoPrograms() {
    return g_systemInfoPrograms;
}

void AboutDialog::SetSystemInfoPrograms(const QStringList& programs) {
    g_systemInfoPrograms = programs;
}

void AboutDialog::ShowModeIcon() {
    // Remembered so ShowsAdministratorIcon reports the icon actually shown, which can differ from
    // AdminMode until the next ShowModeIcon.
    m_adminIcon = AdminMode::Enabled();
    m_icon->setPixmap(AppIcons::Program(m_adminIcon, 48));
}

void AboutDialog::ShowAbout() {
    setWindowTitle(QStringLiteral("O programu TELVAR_CR"));
    m_title->setText(QStringLiteral("TELVAR_CR"));
    m_version->setText(VersionText());
    m_folder->setText(ProgramFolder::Description());
    ShowModeIcon();
    // A fixed box: its height follows the filled texts and cannot be dragged.
    const int height = layout()->totalHeightForWidth(width());
    // A layout without height-for-width reports -1, so any non-positive height falls back to the
    // size hint.
    setFixedHeight(height > 0 ? height : sizeHint().height());
    show();
    // show alone does not bring an already visible box forward, so it is raised and activated as
    // well.
    raise();
    activateWindow();
}

void AboutDialog::LoginSequence() {
    // Hidden so the on-top box cannot cover the modal login dialog.
    hide();
    {
        // Scoped so the login dialog is destroyed before the box reappears; it is parented to the
        // frame when there is one.
        AdminLoginDialog login(m_frame ? static_cast<QWidget*>(m_frame) : parentWidget());
        login.exec();
    }
    // The login can leave the mode on (OK), off (Storno or Escape) or unchanged (close box), so
    // the icon is reread in every case.
    ShowModeIcon();
    if (m_frame) {
        m_frame->SetAdminMenuVisible(AdminMode::Enabled());
        m_frame->ReloadEditor();
    }
    ShowAbout();
}

void AboutDialog::Ok() {
    SettingsStore store;
    // Saves whatever mode is current; a failed save shows its error, but the box closes anyway.
    if (const Status saved = AdminMode::Save(store); !saved)
        Prompt::Current().Message(saved.error, QStringLiteral("TELVAR_CR"), PromptIcon::Error);
    close();
}

void AboutDialog::StartSystemInfo() {
    for (const QString& name : std::as_const(g_systemInfoPrograms)) {
        const QString path = QStandardPaths::findExecutable(name);
        // findExecutable returns an empty path for a program not on PATH; a program that fails to
        // start falls through to the next one in the list.
        if (!path.isEmpty() && QProcess::startDetached(path, {}))
            return;
    }
    // Reached when the list is empty or no program in it could be started.
    Prompt::Current().Message(QStringLiteral("System Information Is Unavailable At This Time"),
                              QStringLiteral("TELVAR_CR"), PromptIcon::None);
}

bool AboutDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_icon && event->type() == QEvent::MouseButtonDblClick) {
        LoginSequence();
        // Returning true consumes the double-click so the label does not also handle it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
