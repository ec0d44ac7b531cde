// Reading written PDFs back with poppler's tools: page count, text, words with their boxes in mm,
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

namespace PdfReadBack {

constexpr double kMmPerPoint = 25.4 / 72.0;

// One word of a PDF page; its box in mm from the sheet's top-left corner.
struct Word {
    int page = 0;
    QString text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// The standard output of a finished program, or an empty text when it failed.
inline QString Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline int PdfPageCount(const QString& pdf) {
    static const QRegularExpression pages(R"(Pages:\s+(\d+))");
    const auto m = pages.match(Run("pdfinfo", {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

inline QString PageText(const QString& pdf, int page) {
    return Run("pdftotext", {"-layout", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
}

inline QString Unescape(QString text) {
    return text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&amp;", "&");
}

inline QList<Word> ReadWords(const QString& pdf) {
    QList<Word> words;
    const QString html = Run("pdftotext", {"-bbox", pdf, "-"});
    static const QRegularExpression pageTag("<page ");
    static const QRegularExpression wordTag(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    const QStringList pages = html.split(pageTag);
    for (int page = 1; page < pages.size(); ++page) {
        auto it = wordTag.globalMatch(pages[page]);
        while (it.hasNext()) {
            const auto m = it.next();
            words.append({page, Unescape(m.captured(5)), m.captured(1).toDouble() * kMmPerPoint,
                          m.captured(2).toDouble() * kMmPerPoint, m.captured(3).toDouble() * kMmPerPoint,
                          m.captured(4).toDouble() * kMmPerPoint});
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
    std::sort(found.begin(), found.end(), [&](const Word& a, const Word& b) {
        return qAbs(a.xMin - x) + qAbs(a.yMin - y) < qAbs(b.xMin - x) + qAbs(b.yMin - y);
    });
    return found;
}

// One page rendered at `dpi` into a PNG beside the PDF, or a null image.
inline QImage RenderPage(const QString& pdf, int page, int dpi) {
    const QString prefix = pdf + QStringLiteral("-r%1-p%2").arg(dpi).arg(page);
    Run("pdftoppm", {"-r", QString::number(dpi), "-f", QString::number(page), "-l", QString::number(page),
                     "-png", "-singlefile", pdf, prefix});
    return QImage(prefix + ".png");
}

inline bool Near(QRgb pixel, const QColor& colour, int tolerance = 4) {
    return qAbs(qRed(pixel) - colour.red()) <= tolerance &&
           qAbs(qGreen(pixel) - colour.green()) <= tolerance &&
           qAbs(qBlue(pixel) - colour.blue()) <= tolerance;
}

} // namespace PdfReadBack
