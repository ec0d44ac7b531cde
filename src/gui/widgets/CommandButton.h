#pragma once

#include <QColor>
#include <QPixmap>
#include <QPushButton>

// The program's command button: a flat face with a hover and pressed look, text colours for the
// enabled and disabled state, an optional picture beside the text and an access key from "&".
class CommandButton : public QPushButton {
    Q_OBJECT

public:
    explicit CommandButton(const QString& text = QString(), QWidget* parent = nullptr);

    void SetPicture(const QPixmap& picture);
    const QPixmap& Picture() const { return m_picture; }
    void SetTextColours(const QColor& enabled, const QColor& disabled);
    QColor TextColour() const { return isEnabled() ? m_enabledText : m_disabledText; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QPixmap m_picture;
    QColor m_enabledText{Qt::black};
    QColor m_disabledText{128, 128, 128};
    bool m_hover = false;
};
