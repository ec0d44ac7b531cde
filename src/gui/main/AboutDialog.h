#pragma once

#include <QDialog>
#include <QStringList>

class MainWindow;
class QLabel;
class QPushButton;

// The about box "O programu TELVAR_CR"; a double-click on its icon leads to the administrator login.
class AboutDialog : public QDialog {
    Q_OBJECT

public:
    // frame receives the mode after a login (menu items, editor reload); may be null.
    explicit AboutDialog(MainWindow* frame, QWidget* parent = nullptr);

    // Fills caption, title, version and the icon of the current mode and shows the box (not modal).
    void ShowAbout();
    // Closes the box, asks for the login word, applies the mode and shows the box again.
    void LoginSequence();
    // "&Ok": stores the current mode and closes.
    void Ok();
    // "&System Info...": starts the desktop's system information program.
    void StartSystemInfo();

    // "Verze 1.0.0" from the program's version.
    static QString VersionText();
    // The programs looked for in PATH by "&System Info...", first found is started.
    static QStringList SystemInfoPrograms();
    static void SetSystemInfoPrograms(const QStringList& programs);

    QLabel* IconLabel() const { return m_icon; }
    QLabel* ProgramFolderLabel() const { return m_folder; }
    bool ShowsAdministratorIcon() const { return m_adminIcon; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* SystemInfoButton() const { return m_sysInfo; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowModeIcon();

    MainWindow* m_frame = nullptr;
    QLabel* m_icon = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_version = nullptr;
    QLabel* m_folder = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_sysInfo = nullptr;
    bool m_adminIcon = false;
};
