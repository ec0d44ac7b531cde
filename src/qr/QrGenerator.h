#pragma once

#include "qr/QRPicture.h"

#include <QByteArray>
#include <QColor>
#include <QString>

// The UTF-8 bytes of a text: no terminating zero, no byte-order mark; empty text, empty bytes.
QByteArray StrToUtf8(const QString& text);

// Encoding and drawing settings of the QR generator; the defaults are the values always used.
struct QRGenSettings {
    qint32 xEcl = 1;                          // 0 = L, 1 = M, 2 = Q, 3 = H
    bool xBoostEcl = true;                    // raise the level while the data still fits the version
    qint32 xMinVersion = 1;                   // smallest symbol version tried
    qint32 xMaxVersion = 40;                  // largest symbol version tried
    qint32 xMask = -1;                        // mask pattern 0 to 7, -1 = automatic
    qint32 xModuleSize = 120;                 // side of one module in twips
    bool xSquare = true;                      // modules drawn as plain squares (the only shape drawn)
    QString xColor = QStringLiteral("Black"); // colour name of the dark modules
};

// QR code generator: turns a text into the picture of a byte-mode QR symbol; also keeps the
// hidden generator window's behaviour (settings re-applied before every text, last text and picture).
class QrGenerator {
public:
    // Applies the settings and generates the picture of the empty text (an empty symbol).
    QrGenerator();

    QRGenSettings& Settings() { return m_settings; }
    const QRGenSettings& Settings() const { return m_settings; }
    // Sets the settings back to the values always used.
    void ApplyDefaultSettings();

    // Encodes the text with the current settings: one byte-mode segment of its UTF-8 bytes.
    // Returns the null picture when the text does not fit (more than 2331 bytes at level M) or a
    // setting is out of range; error (when given) then receives the reason. The settings are
    // left unchanged: the level and mask actually used are kept in the picture.
    QRPicture QRCodegenBarcode(const QString& text, QString* error = nullptr) const;

    // Sets the text: re-applies the settings, generates and keeps the picture (possibly null).
    void SetText1(const QString& text);
    const QString& Text1() const { return m_text1; }
    const QRPicture& Image1() const { return m_image1; }

    // Colour of a colour name, compared without regard to case; unknown names give black.
    static QColor ColourFromName(const QString& name);

private:
    QRGenSettings m_settings;
    QString m_text1;
    QRPicture m_image1;
};
