#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QString>

// Text conversion to and from the Windows-1250 code page of the configuration and list files.
class Windows1250 {
public:
    static QString Decode(const QByteArray& bytes);
    // Fails, naming the first offending character, when the text has characters the code page lacks.
    static Result<QByteArray> Encode(const QString& text);
};
