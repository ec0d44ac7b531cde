/*
 * Caps typing in a plain text box: after each change Enforce compares the text with the last
 * accepted one and restores it when the change made it longer and past the limit, while a paste is
 * cut to the room left before it goes in. SetText and Enforce's own restore set m_setting, so
 * their changes are taken as they are.
 */
#include "gui/catalogues/LimitedTextEdit.h"

#include <QMimeData>
#include <QScopedValueRollback>
#include <QTextCursor>

LimitedTextEdit::LimitedTextEdit(int maxLength, QWidget* parent)
    : QPlainTextEdit(parent), m_maxLength(maxLength) {
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, &LimitedTextEdit::Enforce);
}

void LimitedTextEdit::SetText(const QString& text) {
    const QScopedValueRollback setting(m_setting, true);
    setPlainText(text);
    m_accepted = toPlainText();
}

void LimitedTextEdit::Enforce() {
    if (m_setting)
        return;
    const QString now = toPlainText();
    // Shrinking always passes, so a text set over the limit can be edited down. Example: limit 10,
    // accepted 12 characters; one more typed gives 13 and is refused.
    if (m_maxLength <= 0 || now.size() <= m_maxLength || now.size() <= m_accepted.size()) {
        m_accepted = now;
        return;
    }
    // Too long: go back to the last accepted text, the cursor where the refused input began.
    const int position = std::max(0, int(textCursor().position() - (now.size() - m_accepted.size())));
    const QScopedValueRollback setting(m_setting, true);
    setPlainText(m_accepted);
    QTextCursor cursor = textCursor();
    cursor.setPosition(std::min(position, int(m_accepted.size())));
    setTextCursor(cursor);
}

void LimitedTextEdit::insertFromMimeData(const QMimeData* source) {
    if (m_maxLength <= 0 || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    // A paste is cut to what still fits.
    QTextCursor cursor = textCursor();
    const int room = m_maxLength - int(toPlainText().size() - cursor.selectedText().size());
    if (room > 0)
        cursor.insertText(source->text().left(room));
}
