/*
 * Lets the user pick the certificate background colour with three sliders for red, green and blue.
 * The constructor seeds the sliders from the shared CertificateColour::Current() and connects each
 * slider's valueChanged to ShowSliderValues, which repaints the preview frame and the number
 * boxes. Only Apply writes back to the shared colour, so moving the sliders and then closing
 * leaves the colour unchanged.
 */
#include "gui/main/CertificateColourDialog.h"

#include "gui/widgets/DialogButtons.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

CertificateColourDialog::CertificateColourDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CertificateColourDialog"));
    setWindowTitle(QStringLiteral("Barva pozadí certifikátu"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);

    const CertificateColour& colour = CertificateColour::Current();
    // The order red, green, blue must match indexes 0, 1 and 2 as used by ShowSliderValues and
    // Apply.
    const int start[3] = {colour.red, colour.green, colour.blue};
    const QString names[3] = {QStringLiteral("R"), QStringLiteral("G"), QStringLiteral("B")};
    auto* grid = new QGridLayout;
    for (int i = 0; i < 3; ++i) {
        auto* slider = new QSlider(Qt::Horizontal);
        slider->setObjectName(QStringLiteral("Slider_") + names[i]);
        // The range 0..255 keeps every slider value within a byte, so the quint8 casts in Apply
        // cannot cut anything off.
        slider->setRange(0, 255);
        slider->setValue(start[i]);
        slider->setMinimumWidth(256);
        auto* value = new QLabel;
        value->setObjectName(QStringLiteral("Value_") + names[i]);
        value->setFrameShape(QFrame::Panel);
        value->setFrameShadow(QFrame::Sunken);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setMinimumWidth(40);
        grid->addWidget(new QLabel(names[i]), i, 0);
        grid->addWidget(slider, i, 1);
        grid->addWidget(value, i, 2);
        m_sliders.append(slider);
        m_values.append(value);
        // valueChanged also fires while dragging, so the preview follows the mouse.
        connect(slider, &QSlider::valueChanged, this, &CertificateColourDialog::ShowSliderValues);
    }
    m_preview = new QFrame;
    m_preview->setObjectName(QStringLiteral("Picture1"));
    m_preview->setFrameShape(QFrame::Box);
    m_preview->setMinimumSize(120, 90);
    // Without auto-fill the frame would not paint its Window palette colour, and the preview would
    // stay blank.
    m_preview->setAutoFillBackground(true);

    m_set = DialogButtons::Create(QStringLiteral("Nastav"), QStringLiteral("cmdNastav"));
    m_close = DialogButtons::Create(QStringLiteral("Zavřít"), QStringLiteral("cmdZavrit"));
    connect(m_set, &QPushButton::clicked, this, &CertificateColourDialog::Apply);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addLayout(grid, 1);
    top->addWidget(m_preview);
    auto* buttons = DialogButtons::Row({m_set, m_close});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    // The fixed size constraint makes the dialog take exactly its layout's size, so the user
    // cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // setValue ran before the connect, so no slot fired for the starting values. This call paints
    // the starting colour and numbers once all three sliders exist.
    ShowSliderValues();
}

QColor CertificateColourDialog::PreviewColour() const {
    // Reads back the colour that ShowSliderValues put into the palette. For example, sliders at
    // 255, 128 and 0 give QColor(255, 128, 0).
    return m_preview->palette().color(QPalette::Window);
}

void CertificateColourDialog::ShowSliderValues() {
    const QColor colour(m_sliders[0]->value(), m_sliders[1]->value(), m_sliders[2]->value());
    QPalette palette = m_preview->palette();
    palette.setColor(QPalette::Window, colour);
    m_preview->setPalette(palette);
    for (int i = 0; i < 3; ++i)
        m_values[i]->setText(QString::number(m_sliders[i]->value()));
}

// Writes the three values in place into the shared colour object. Slider moves after this take
// effect only on another Apply.
void CertificateColourDialog::Apply() {
    CertificateColour& colour = CertificateColour::Current();
    colour.red = quint8(m_sliders[0]->value());
    colour.green = quint8(m_sliders[1]->value());
    colour.blue = quint8(m_sliders[2]->value());
}
