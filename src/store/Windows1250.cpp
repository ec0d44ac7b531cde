/*
 * Converts between QString and Windows-1250 bytes. Qt's QStringEncoder and QStringDecoder are used
 * first, with iconv through UTF-8 as the fallback when Qt lacks the code page. When encoding
 * fails, each character is encoded again on its own so the message can name the first one the code
 * page cannot hold.
 */
#include "store/Windows1250.h"

#include <QStringConverter>

#include <cerrno>
#include <iconv.h>

namespace {
constexpr const char* kCodePage = "windows-1250";

// Fallback for a Qt built without ICU: glibc's converter. Returns false on a character the
// target lacks or when the converter is unavailable.
bool IconvConvert(const char* to, const char* from, const QByteArray& input, QByteArray& output) {
    output.clear();
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    // The buffer has four bytes per input byte plus 16, which is room for any UTF-8 result of a
    // single-byte code page. A too-small buffer would make iconv fail rather than truncate.
    QByteArray buffer(input.size() * 4 + 16, '\0');
    // iconv takes a non-const char** but only advances the pointer; it does not write through it.
    char* in = const_cast<char*>(input.constData());
    size_t inLeft = size_t(input.size());
    char* out = buffer.data();
    size_t outLeft = size_t(buffer.size());
    // A single call converts the whole input and returns -1 on an unconvertible or incomplete
    // sequence.
    const size_t result = iconv(cd, &in, &inLeft, &out, &outLeft);
    iconv_close(cd);
    if (result == size_t(-1))
        return false;
    // The bytes used are the buffer size minus what iconv left unfilled.
    output = buffer.left(buffer.size() - qsizetype(outLeft));
    return true;
}

bool EncodeOne(const QString& text, QByteArray& bytes) {
    QStringEncoder encoder(kCodePage);
    if (encoder.isValid()) {
        bytes = encoder.encode(text);
        return !encoder.hasError();
    }
    return IconvConvert("WINDOWS-1250", "UTF-8", text.toUtf8(), bytes);
}
} // namespace

QString Windows1250::Decode(const QByteArray& bytes) {
    QStringDecoder decoder(kCodePage);
    if (decoder.isValid())
        return decoder.decode(bytes);
    QByteArray utf8;
    if (IconvConvert("UTF-8", "WINDOWS-1250", bytes, utf8))
        return QString::fromUtf8(utf8);
    // As a last resort each byte maps to the code point of the same value, which cannot fail.
    return QString::fromLatin1(bytes);
}

Result<QByteArray> Windows1250::Encode(const QString& text) {
    QByteArray bytes;
    if (EncodeOne(text, bytes))
        return Result<QByteArray>::Success(bytes);
    // Name the first character the code page lacks.
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is tried as one piece, so the message shows the whole character rather
        // than half of it.
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString piece = text.mid(i, length);
        QByteArray ignored;
        if (!EncodeOne(piece, ignored))
            return Result<QByteArray>::Failure(
                QStringLiteral("Znak \"%1\" nelze zapsat v kódování Windows-1250.").arg(piece));
        i += length;
    }
    // This is reached only when no single character fails on its own.
    return Result<QByteArray>::Failure(QStringLiteral("Text nelze převést do kódování Windows-1250."));
}
