#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class SettingsStore;

// The administrator login "Login": a password box, "OK" and "Storno".
//
// The login word is not kept in the program: the settings entry "TELVAR_CR" / "Properties" /
// "LoginHash" holds the hexadecimal SHA-256 of it; without that entry the hash of the shipped
// word applies.
class AdminLoginDialog : public QDialog {
    Q_OBJECT

public:
    enum class Outcome { Closed, LoggedIn, LoggedOut };

    explicit AdminLoginDialog(QWidget* parent = nullptr);

    QLineEdit* PasswordBox() const { return m_password; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }
    // What ended the dialog: a right word, "Storno", or the close box (mode unchanged).
    Outcome Result() const { return m_outcome; }

    // Compares exactly, letter case included, against the stored hash.
    static bool CheckWord(const QString& word, const SettingsStore& store);
    static bool CheckWord(const QString& word);
    static QString HashOf(const QString& word);
    static QString StoredHash(const SettingsStore& store);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Ok();
    void Cancel();

    QLineEdit* m_password = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    Outcome m_outcome = Outcome::Closed;
};
