/*
 * Asks for the administrator password in a modal dialog and switches administrator mode from the
 * answer. Ok hashes the typed word with SHA-256 and compares its hex form with the hash stored
 * under Properties/LoginHash, or with the built-in hash when that value is empty. A match enables
 * the mode and accepts the dialog. A miss shows a message and keeps the dialog open. Storno and
 * Escape disable the mode and reject, and m_outcome records which of these two ended the dialog.
 */
#include "gui/main/AdminLoginDialog.h"

#include "certificate/Prompt.h"
#include "config/AdminMode.h"
#include "config/SettingsStore.h"
#include "gui/widgets/DialogButtons.h"

#include <QCryptographicHash>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
const QString kApplication = QStringLiteral("TELVAR_CR");
const QString kSection = QStringLiteral("Properties");
const QString kHashKey = QStringLiteral("LoginHash");
// SHA-256 of the login word the program ships with.
const QString kDefaultHash =
    QStringLiteral("a01ea91ecc9b81ad59ad45e01b74a780ebd2b0c6dd300b89a2848bd50e6dc891");
} // namespace

AdminLoginDialog::AdminLoginDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AdminLoginDialog"));
    setWindowTitle(QStringLiteral("Login"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);

    auto* label = new QLabel(QStringLiteral("&Heslo"));
    m_password = new QLineEdit;
    m_password->setObjectName(QStringLiteral("txtPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // '*'
    m_password->setMinimumWidth(180);
    label->setBuddy(m_password);
    // OK is the default and auto-default button and Storno is not, so Enter in the password field
    // always means OK.
    m_ok = DialogButtons::Create(QStringLiteral("OK"), QStringLiteral("cmdOK"));
    m_ok->setDefault(true);
    m_ok->setAutoDefault(true);
    m_cancel = DialogButtons::Create(QStringLiteral("Storno"), QStringLiteral("cmdCancel"));
    m_cancel->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &AdminLoginDialog::Ok);
    connect(m_cancel, &QPushButton::clicked, this, &AdminLoginDialog::Cancel);

    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(m_password, 1);
    auto* buttons = DialogButtons::Row({m_ok, m_cancel});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_password->setFocus();
}

QString AdminLoginDialog::HashOf(const QString& word) {
    // toHex gives lowercase hex, 64 characters for the 32-byte digest; the word is hashed as
    // UTF-8, so accented letters always give the same bytes.
    return QString::fromLatin1(QCryptographicHash::hash(word.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString AdminLoginDialog::StoredHash(const SettingsStore& store) {
    // Trimmed and lowercased so a stored hash with upper-case letters or surrounding spaces still
    // matches HashOf's output; an empty or missing value means the built-in hash.
    const QString stored = store.Value(kApplication, kSection, kHashKey).trimmed().toLower();
    return stored.isEmpty() ? kDefaultHash : stored;
}

bool AdminLoginDialog::CheckWord(const QString& word, const SettingsStore& store) {
    const QByteArray expected = StoredHash(store).toLatin1();
    const QByteArray actual = HashOf(word).toLatin1();
    // Compared in full whatever differs first.
    if (expected.size() != actual.size())
        return false;
    char diff = 0;
    // OR of the XORed bytes stays zero only when every byte pair is equal.
    for (qsizetype i = 0; i < actual.size(); ++i)
        diff |= char(expected[i] ^ actual[i]);
    return diff == 0;
}

bool AdminLoginDialog::CheckWord(const QString& word) {
    // Checks against a default-constructed SettingsStore.
    return CheckWord(word, SettingsStore());
}

void AdminLoginDialog::Ok() {
    if (CheckWord(m_password->text())) {
        // The mode is set before accept, so the caller only needs to read AdminMode after exec
        // returns.
        AdminMode::SetEnabled(true);
        m_outcome = Outcome::LoggedIn;
        accept();
        return;
    }
    Prompt::Current().Show({QStringLiteral("Invalid Password, try again!"), QStringLiteral("Login"),
                            PromptIcon::None, PromptButtons::Ok, PromptAnswer::Ok});
    // The dialog stays open; selecting the text lets the next try overwrite the wrong word.
    m_password->setFocus();
    m_password->selectAll();
}

void AdminLoginDialog::Cancel() {
    // Storno actively turns the mode off, so it also logs out after an earlier login.
    AdminMode::SetEnabled(false);
    m_outcome = Outcome::LoggedOut;
    reject();
}

void AdminLoginDialog::keyPressEvent(QKeyEvent* event) {
    // Escape presses "Storno"; the close box alone leaves the mode as it was.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // click emits clicked, so Escape runs Cancel; QDialog's own Escape handling would only
        // reject and leave the mode unchanged.
        m_cancel->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
