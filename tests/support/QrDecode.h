#pragma once

// Reads back the QR symbol of a rendered image with zxing, for the tests of pages and pictures.
#include <ZXing/ReadBarcode.h>

#include <QByteArray>
#include <QImage>

namespace QrDecode {

// The exact bytes of the QR symbol in the image, or a null array when none decoded.
inline QByteArray Bytes(const QImage& image) {
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                int(grey.bytesPerLine()));
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return {};
    const auto& bytes = result.bytes();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

} // namespace QrDecode
