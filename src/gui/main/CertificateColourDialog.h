#pragma once

#include "config/CertificateColour.h"

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;
class QSlider;

// The certificate colour dialog "Barva pozadí certifikátu": three sliders with a live preview.
class CertificateColourDialog : public QDialog {
    Q_OBJECT

public:
    explicit CertificateColourDialog(QWidget* parent = nullptr);

    // 0 red, 1 green, 2 blue.
    QSlider* Slider(int index) const { return m_sliders.value(index); }
    QLabel* ValueBox(int index) const { return m_values.value(index); }
    QColor PreviewColour() const;
    QPushButton* SetButton() const { return m_set; }
    QPushButton* CloseButton() const { return m_close; }

    // "Nastav": the slider values become the certificate colour; the dialog stays open.
    void Apply();

private:
    void ShowSliderValues();

    QList<QSlider*> m_sliders;
    QList<QLabel*> m_values;
    QFrame* m_preview = nullptr;
    QPushButton* m_set = nullptr;
    QPushButton* m_close = nullptr;
};
