/*
 * Decodes the whole file from Windows-1250 and turns CR LF and lone CR into LF before splitting.
 */
#include "store/ListFile.h"

#include "store/Windows1250.h"

#include <QFile>

QStringList ReadListFile(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error != nullptr)
            *error = file.errorString();
        return {};
    }
    QString text = Windows1250::Decode(file.readAll());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    if (text.isEmpty())
        return {};
    // One final line end is dropped so that it adds no empty last line; an empty file gives an
    // empty list rather than one empty line.
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text.split(u'\n');
}
