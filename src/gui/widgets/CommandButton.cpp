/*
 * Paints the button by hand rather than through the style. The face colour is chosen in the order
 * pressed, hover, normal, and the border is highlighted on hover or focus. An optional picture
 * goes left of the text, or in the centre when there is no text. The text is then drawn with its
 * access key underlined. sizeHint measures the same parts, and m_hover is kept by the enter and
 * leave events, which need WA_Hover.
 */
#include "gui/widgets/CommandButton.h"

#include <QEnterEvent>
#include <QPainter>
#include <QStyle>

namespace {
const QColor kFace(236, 233, 216);
const QColor kHoverFace(250, 240, 200);
const QColor kPressedFace(210, 200, 170);
const QColor kBorder(128, 128, 128);
const QColor kHoverBorder(200, 150, 50);
constexpr int kPictureGap = 4;
} // namespace

CommandButton::CommandButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
}

void CommandButton::SetPicture(const QPixmap& picture) {
    m_picture = picture;
    updateGeometry();
    update();
}

void CommandButton::SetTextColours(const QColor& enabled, const QColor& disabled) {
    m_enabledText = enabled;
    m_disabledText = disabled;
    update();
}

QSize CommandButton::sizeHint() const {
    const QFontMetrics metrics(font());
    QString plain = text();
    // The "&" is drawn as an underline, not as a character, so it takes no width.
    plain.remove(QLatin1Char('&'));
    // Example: text 40 wide, font height 14 and a 16×16 picture give 40+12+16+4 = 72 by max(22,
    // 22) = 22.
    int width = metrics.horizontalAdvance(plain) + 12;
    int height = metrics.height() + 8;
    if (!m_picture.isNull()) {
        width += m_picture.width() + kPictureGap;
        height = qMax(height, m_picture.height() + 6);
    }
    return {width, height};
}

void CommandButton::enterEvent(QEnterEvent* event) {
    m_hover = true;
    update();
    QPushButton::enterEvent(event);
}

void CommandButton::leaveEvent(QEvent* event) {
    m_hover = false;
    update();
    QPushButton::leaveEvent(event);
}

void CommandButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // A checked button keeps the pressed look.
    const bool pressed = isDown() || isChecked();
    const bool hover = m_hover && isEnabled();
    // One pixel less on the right and bottom keeps drawRect's outline inside the widget.
    const QRect face = rect().adjusted(0, 0, -1, -1);
    painter.fillRect(face, pressed ? kPressedFace : hover ? kHoverFace : kFace);
    painter.setPen(hover || hasFocus() ? kHoverBorder : kBorder);
    painter.drawRect(face);

    QRect content = rect().adjusted(3, 2, -3, -2);
    // Pressed contents shift one pixel down and right.
    if (pressed)
        content.translate(1, 1);
    if (!m_picture.isNull()) {
        // The picture shrinks to fit the content rectangle but is never enlarged beyond its own
        // size.
        const QSize size =
            m_picture.size().scaled(content.size(), Qt::KeepAspectRatio).boundedTo(m_picture.size());
        const bool pictureOnly = text().isEmpty();
        QRect target(QPoint(0, 0), size);
        target.moveCenter(content.center());
        if (!pictureOnly) {
            target.moveLeft(content.left());
            // The text area begins after the picture and the gap.
            content.setLeft(target.right() + kPictureGap);
        }
        painter.drawPixmap(
            target, isEnabled() ? m_picture
                                : QPixmap(style()->generatedIconPixmap(QIcon::Disabled, m_picture, nullptr)));
    }
    painter.setPen(TextColour());
    painter.setFont(font());
    // drawItemText with no text role uses the painter's pen, so the colour set just above decides
    // the text colour.
    style()->drawItemText(&painter, content, Qt::AlignCenter | Qt::TextShowMnemonic, palette(), true, text());
}
