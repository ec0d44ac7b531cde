/*
 * Encodes text as a byte-mode QR symbol with the qrcodegen library and turns the result into a
 * QRPicture. The settings choose level, version range, mask and module size; the library's module
 * matrix is copied row by row into FromModules. Failures give the null picture and a reason.
 * SetText1 resets the settings before generating and keeping the picture.
 */
#include "qr/QrGenerator.h"

#include <qrcodegen.hpp>

#include <exception>

using qrcodegen::QrCode;
using qrcodegen::QrSegment;

QByteArray StrToUtf8(const QString& text) {
    return text.toUtf8();
}

QrGenerator::QrGenerator() {
    SetText1(QString());
}

void QrGenerator::ApplyDefaultSettings() {
    m_settings = QRGenSettings();
}

QColor QrGenerator::ColourFromName(const QString& name) {
    // Lower-casing first lets "Red", "RED" and "red" match alike; any other name, the default
    // "Black" included, falls through to black.
    const QString key = name.toLower();
    if (key == QLatin1String("red"))
        return QColor(255, 0, 0);
    if (key == QLatin1String("green"))
        return QColor(0, 255, 0);
    if (key == QLatin1String("yellow"))
        return QColor(255, 255, 0);
    if (key == QLatin1String("blue"))
        return QColor(0, 0, 255);
    if (key == QLatin1String("magenta"))
        return QColor(255, 0, 255);
    if (key == QLatin1String("cyan"))
        return QColor(0, 255, 255);
    return QColor(0, 0, 0);
}

QRPicture QrGenerator::QRCodegenBarcode(const QString& text, QString* error) const {
    auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return QRPicture();
    };
    const QRGenSettings& s = m_settings;
    // Checked before the cast to QrCode::Ecc, which has only the values 0 to 3.
    if (s.xEcl < 0 || s.xEcl > 3)
        return fail(QStringLiteral("Neplatná úroveň opravy chyb: %1").arg(s.xEcl));
    if (s.xModuleSize <= 0)
        return fail(QStringLiteral("Neplatná velikost modulu: %1").arg(s.xModuleSize));

    const QByteArray bytes = StrToUtf8(text);
    std::vector<QrSegment> segments;
    // Empty text adds no segment, so the symbol carries no data.
    if (!bytes.isEmpty())
        segments.push_back(QrSegment::makeBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end())));

    try {
        const QrCode code = QrCode::encodeSegments(segments, static_cast<QrCode::Ecc>(s.xEcl), s.xMinVersion,
                                                   s.xMaxVersion, s.xMask, s.xBoostEcl);
        const int n = code.getSize();
        std::vector<bool> dark(std::size_t(n) * n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                dark[std::size_t(y) * n + x] = code.getModule(x, y);
        // error is cleared only on success, so a reused string never keeps an earlier reason.
        if (error)
            error->clear();
        return QRPicture::FromModules(n, dark, s.xModuleSize, ColourFromName(s.xColor), code.getVersion(),
                                      static_cast<int>(code.getErrorCorrectionLevel()), code.getMask());
    } catch (const qrcodegen::data_too_long&) {
        return fail(QStringLiteral("Text QR kódu je příliš dlouhý (%1 bajtů).").arg(bytes.size()));
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
}

void QrGenerator::SetText1(const QString& text) {
    // Resetting first discards any change made through Settings() before this text is encoded.
    ApplyDefaultSettings();
    m_text1 = text;
    m_image1 = QRCodegenBarcode(text);
}
