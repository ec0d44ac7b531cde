/*
 * Trims trailing '/' or '\' from the folder and leading separators from the normalised name, then
 * joins them with one '/'. For example, "C:\data\" and "\LOGO\logo.jpg" give
 * "C:\data/LOGO/logo.jpg".
 */
#include "store/PathJoin.h"

QString JoinRelative(const QString& folder, const QString& relativeName) {
    QString head = folder;
    while (head.endsWith(QLatin1Char('/')) || head.endsWith(QLatin1Char('\\')))
        head.chop(1);
    QString tail = relativeName;
    tail.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (tail.startsWith(QLatin1Char('/')))
        tail.remove(0, 1);
    if (tail.isEmpty())
        return head.isEmpty() ? QStringLiteral("/") : head;
    return head + QLatin1Char('/') + tail;
}
