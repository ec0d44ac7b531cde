#pragma once

#include <QPlainTextEdit>

// A multi-line text box that refuses typing or pasting beyond a number of characters (0: no limit).
class LimitedTextEdit : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit LimitedTextEdit(int maxLength, QWidget* parent = nullptr);

    int MaxLength() const { return m_maxLength; }
    // Shows a text from the program; it is not cut to the limit.
    void SetText(const QString& text);
    QString Text() const { return toPlainText(); }

protected:
    void insertFromMimeData(const QMimeData* source) override;

private:
    void Enforce();

    int m_maxLength = 0;
    QString m_accepted;
    bool m_setting = false;
};
