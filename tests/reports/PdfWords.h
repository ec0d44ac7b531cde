// Reading a label PDF back with poppler's tools: page count, words with their boxes in mm,
// rendered pages, and comparing pixel colours.
#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace PdfWords {

using namespace Qt::Literals::StringLiterals;

// pdftotext reports boxes in points; 72 points make an inch of 25.4 mm, so one point is about
// 0.3528 mm.
constexpr double kMmPerPoint = 25.4 / 72.0;

// One word as pdftotext found it: its page counted from 1 and its box converted to millimetres.
struct Word {
    int page = 0;
    QString text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// Waits at most 60 s; a timeout or a non-zero exit code gives an empty string, so callers find no
// matches instead of half an output, and standard error is never read.
inline QString Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// An empty output from a failed pdfinfo has no "Pages:" line, so failure and a missing line both
// give -1.
inline int PdfPageCount(const QString& pdf) {
    static const QRegularExpression pages(u"Pages:\\s+(\\d+)"_s);
    const auto m = pages.match(Run(u"pdfinfo"_s, {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

inline QList<Word> ReadWords(const QString& pdf) {
    QList<Word> words;
    // "-" as the output file sends the bbox HTML to standard output.
    QString html = Run(u"pdftotext"_s, {u"-bbox"_s, pdf, u"-"_s});
    // &amp; is decoded only later, in each word's text, so an escaped "&lt;" in the page text
    // comes out as "&lt;" and not as "<".
    html.replace(u"&lt;"_s, u"<"_s).replace(u"&gt;"_s, u">"_s).replace(u"&quot;"_s, u"\""_s);
    static const QRegularExpression wordTag(
        u"<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"_s);
    // Element 0 is the document head before the first page tag, so the loop starts at 1 and that
    // index is the page number.
    const QStringList pages = html.split(u"<page "_s);
    for (int page = 1; page < pages.size(); ++page) {
        auto it = wordTag.globalMatch(pages[page]);
        while (it.hasNext()) {
            const auto m = it.next();
            // Capture 5 is the text and captures 1 to 4 the box; an xMin of 72 points becomes 25.4
            // mm.
            words.append({page, m.captured(5).replace(u"&amp;"_s, u"&"_s),
                          m.captured(1).toDouble() * kMmPerPoint, m.captured(2).toDouble() * kMmPerPoint,
                          m.captured(3).toDouble() * kMmPerPoint, m.captured(4).toDouble() * kMmPerPoint});
        }
    }
    return words;
}

// The words of a page that read `text`, nearest to (x, y) first.
inline QList<Word> FindWords(const QList<Word>& words, int page, const QString& text, double x = 0,
                             double y = 0) {
    QList<Word> found;
    for (const Word& word : words)
        if (word.page == page && word.text == text)
            found.append(word);
    // Orders by the Manhattan distance of each box's top-left corner from (x, y): for the point
    // (10, 10), a word at (12, 10) is at 2 and comes before one at (10, 15) at 5.
    std::sort(found.begin(), found.end(), [&](const Word& a, const Word& b) {
        return qAbs(a.xMin - x) + qAbs(a.yMin - y) < qAbs(b.xMin - x) + qAbs(b.yMin - y);
    });
    return found;
}

// The prefix carries dpi and page so renders of one PDF don't overwrite each other; -singlefile
// makes pdftoppm write exactly prefix.png, and a failed run leaves no file, so the QImage is null.
inline QImage RenderPage(const QString& pdf, int page, int dpi) {
    const QString prefix = pdf + u"-r%1-p%2"_s.arg(dpi).arg(page);
    Run(u"pdftoppm"_s, {u"-r"_s, QString::number(dpi), u"-f"_s, QString::number(page), u"-l"_s,
                        QString::number(page), u"-png"_s, u"-singlefile"_s, pdf, prefix});
    return QImage(prefix + u".png"_s);
}

// Each of red, green and blue must lie within the tolerance, inclusive, and alpha is ignored:
// against white with 4, a channel of 251 passes and 250 fails.
inline bool Near(QRgb pixel, const QColor& colour, int tolerance = 4) {
    return qAbs(qRed(pixel) - colour.red()) <= tolerance &&
           qAbs(qGreen(pixel) - colour.green()) <= tolerance &&
           qAbs(qBlue(pixel) - colour.blue()) <= tolerance;
}

} // namespace PdfWords
