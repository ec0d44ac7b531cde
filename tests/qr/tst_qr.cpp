#define ZX_USE_UTF8
#include "support/QrDecode.h"

#include "qr/QRPicture.h"
#include "qr/QrGenerator.h"

#include <QPainter>
#include <QtTest>

namespace {

// Decodes the QR symbol in an image with zxing; the exact bytes, or a null array when none decoded.
QByteArray DecodeImage(const QImage& image) {
    return QrDecode::Bytes(image);
}

// Renders the picture at a whole number of pixels per module, with extra white around it as on a
// page, and decodes it.
QByteArray Decode(const QRPicture& picture, int pixelsPerModule = 4) {
    const int side = (picture.Modules() + 1) * pixelsPerModule;
    const int border = 4 * pixelsPerModule;
    QImage image(side + 2 * border, side + 2 * border, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    picture.Draw(painter, QRectF(border, border, side, side));
    painter.end();
    return DecodeImage(image);
}

// Whether the mask pattern inverts the module at row i, column j.
bool MaskBit(int mask, int i, int j) {
    switch (mask) {
    case 0:
        return (i + j) % 2 == 0;
    case 1:
        return i % 2 == 0;
    case 2:
        return j % 3 == 0;
    case 3:
        return (i + j) % 3 == 0;
    case 4:
        return (i / 2 + j / 3) % 2 == 0;
    case 5:
        return (i * j) % 2 + (i * j) % 3 == 0;
    case 6:
        return ((i * j) % 2 + (i * j) % 3) % 2 == 0;
    default:
        return ((i + j) % 2 + (i * j) % 3) % 2 == 0;
    }
}

// The first four data bits of the symbol (the mode indicator of its first segment), read from the
// module matrix: they sit in the bottom-right 2 x 2 modules, placed upwards, right column first.
int FirstModeIndicator(const QRPicture& picture) {
    const int n = picture.Modules();
    const QPoint places[4] = {{n - 1, n - 1}, {n - 2, n - 1}, {n - 1, n - 2}, {n - 2, n - 2}};
    int mode = 0;
    for (const QPoint& p : places)
        mode = (mode << 1) | int(picture.IsDark(p.x(), p.y()) != MaskBit(picture.Mask(), p.y(), p.x()));
    return mode;
}

// Pixel at the centre of module (x, y) in an image of the whole picture.
QRgb ModulePixel(const QRPicture& picture, const QImage& image, int x, int y) {
    const int m = picture.ModuleSize();
    const double scale = double(image.width()) / picture.SizeTwips();
    return image.pixel(int((x * m + m - 1) * scale), int((y * m + m + 1) * scale));
}

QString Repeat(const QString& unit, int count) {
    return unit.repeated(count);
}

const QString kCzechText = QStringLiteral("Žluťoučký kůň úpěl ďábelské ódy: ř ů Ř Ů");
const QString kTagText = QStringLiteral("|KOM|4711|KPOS|10|MAT|CS-137 ř|X_PNO|KJ 123|X_DNO||X_DAT1|"
                                        "|X_DAT2||X_SFORM||X_STYP||X_AKT||BEST|B-1|BESTPOS|2|"
                                        "X_PRODUCTCODE|X|X_ORDER_NO_QTV|0123/26/01");
const int kByteMode = 0b0100;

} // namespace

// Tests of the QR picture: byte-mode encoding, geometry, outlines and decoding by a real reader.
class TestQr : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void utf8_data();
    void utf8();
    void decodesToSameBytes_data();
    void decodesToSameBytes();
    void tooLongGivesNoPicture_data();
    void tooLongGivesNoPicture();
    void emptyTextGivesEmptySymbol();
    void sameTextTwiceGivesSamePicture();
    void outlinesMatchMatrix_data();
    void outlinesMatchMatrix();
    void enclosedLightModuleStaysWhite();
    void colours_data();
    void colours();
    void drawStaysInsideTarget();
};

void TestQr::utf8_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("ascii") << QStringLiteral("AB1") << QByteArray("AB1");
    QTest::newRow("czech two bytes each") << QStringLiteral("řů") << QByteArray("\xC5\x99\xC5\xAF");
}

void TestQr::utf8() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(StrToUtf8(text), bytes);
}

void TestQr::decodesToSameBytes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("version");

    QTest::newRow("short text, version 1") << QStringLiteral("A") << 1;
    QTest::newRow("20 bytes, version 2") << Repeat(QStringLiteral("x"), 20) << 2;
    // A mode-choosing encoder would put 50 digits into version 2 (numeric mode).
    QTest::newRow("digits only stay bytes") << Repeat(QStringLiteral("0123456789"), 5) << 4;
    QTest::newRow("czech letters") << kCzechText << 0;
    QTest::newRow("customer tag text") << kTagText << 0;
    QTest::newRow("2331 ascii bytes") << Repeat(QStringLiteral("Aa0-"), 583).left(2331) << 40;
    QTest::newRow("2331 bytes of czech letters")
        << Repeat(QStringLiteral("ř"), 1165) + QStringLiteral("a") << 40;
}

void TestQr::decodesToSameBytes() {
    QFETCH(QString, text);
    QFETCH(int, version);

    QrGenerator gen;
    gen.SetText1(text);
    const QRPicture& picture = gen.Image1();
    QVERIFY(!picture.IsNull());
    if (version > 0)
        QCOMPARE(picture.Version(), version);
    QCOMPARE(picture.Modules(), 17 + 4 * picture.Version());
    QCOMPARE(picture.SizeTwips(), (picture.Modules() + 1) * 120);
    QVERIFY(picture.Ecl() >= 1); // level M at least, raised when it fits
    QCOMPARE(FirstModeIndicator(picture), kByteMode);
    QCOMPARE(Decode(picture), StrToUtf8(text));
}

void TestQr::tooLongGivesNoPicture_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("2332 ascii bytes") << Repeat(QStringLiteral("x"), 2332);
    QTest::newRow("2332 bytes of czech letters") << Repeat(QStringLiteral("ů"), 1166);
    QTest::newRow("far too long") << Repeat(QStringLiteral("x"), 100000);
}

void TestQr::tooLongGivesNoPicture() {
    QFETCH(QString, text);

    QrGenerator gen;
    QString error;
    const QRPicture picture = gen.QRCodegenBarcode(text, &error);
    QVERIFY(picture.IsNull());
    QVERIFY(!error.isEmpty());
    QVERIFY(picture.ToImage(100).isNull());

    // The previous picture does not survive a failed text.
    gen.SetText1(QStringLiteral("before"));
    QVERIFY(!gen.Image1().IsNull());
    gen.SetText1(text);
    QVERIFY(gen.Image1().IsNull());
    QCOMPARE(gen.Text1(), text);

    QImage page(50, 50, QImage::Format_RGB32);
    page.fill(Qt::gray);
    QPainter painter(&page);
    gen.Image1().Draw(painter, QRectF(0, 0, 50, 50));
    painter.end();
    QCOMPARE(page.pixel(25, 25), QColor(Qt::gray).rgb());
}

void TestQr::emptyTextGivesEmptySymbol() {
    const QrGenerator gen;
    QVERIFY(gen.Text1().isEmpty());
    const QRPicture& picture = gen.Image1();
    QVERIFY(!picture.IsNull());
    QCOMPARE(picture.Version(), 1);
    QCOMPARE(picture.SizeTwips(), 2640);
    QCOMPARE(FirstModeIndicator(picture), 0); // no segment: the data starts with the terminator
    QCOMPARE(picture, gen.QRCodegenBarcode(QString()));
}

void TestQr::sameTextTwiceGivesSamePicture() {
    // A text whose symbol needs a mask other than 0 and a raised level.
    QrGenerator gen;
    QString text;
    for (int i = 0; i < 50 && text.isEmpty(); ++i) {
        const QString candidate = QStringLiteral("ř%1").arg(i);
        const QRPicture picture = gen.QRCodegenBarcode(candidate);
        if (picture.Mask() != 0 && picture.Ecl() > 1)
            text = candidate;
    }
    QVERIFY(!text.isEmpty());

    gen.SetText1(text);
    const QRPicture first = gen.Image1();
    const QImage firstImage = first.ToImage(300);

    // Settings changed in between are not carried into the next text.
    gen.SetText1(kCzechText);
    gen.Settings().xEcl = 0;
    gen.Settings().xMask = 0;
    gen.Settings().xBoostEcl = false;
    gen.Settings().xColor = QStringLiteral("red");
    gen.Settings().xModuleSize = 10;
    gen.SetText1(text);
    QCOMPARE(gen.Image1(), first);
    QVERIFY(gen.Image1().Path() == first.Path());
    QCOMPARE(gen.Image1().ToImage(300), firstImage);

    // A direct call uses the settings as set and leaves them as they are.
    gen.Settings().xMask = 3;
    QCOMPARE(gen.QRCodegenBarcode(text).Mask(), 3);
    QCOMPARE(gen.Settings().xMask, 3);
    QCOMPARE(gen.Settings().xEcl, 1);
}

void TestQr::outlinesMatchMatrix_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("version 1") << QStringLiteral("A");
    QTest::newRow("czech") << kCzechText;
    QTest::newRow("version 10") << Repeat(QStringLiteral("Telvar "), 30);
}

void TestQr::outlinesMatchMatrix() {
    QFETCH(QString, text);
    const QRPicture picture = QrGenerator().QRCodegenBarcode(text);
    QVERIFY(!picture.IsNull());
    const int n = picture.Modules();
    const QPainterPath& path = picture.Path();
    QCOMPARE(path.fillRule(), Qt::OddEvenFill);

    // Vertices only at lattice points, edges axis-parallel and turning at every vertex.
    QList<QPointF> subpath;
    auto checkSubpath = [&]() {
        if (subpath.isEmpty())
            return true;
        if (subpath.size() < 5 || subpath.first() != subpath.last())
            return false;
        subpath.removeLast();
        const qsizetype count = subpath.size();
        for (qsizetype i = 0; i < count; ++i) {
            const QPointF a = subpath[i], b = subpath[(i + 1) % count], c = subpath[(i + 2) % count];
            const bool abHorizontal = a.y() == b.y() && a.x() != b.x();
            const bool abVertical = a.x() == b.x() && a.y() != b.y();
            const bool bcHorizontal = b.y() == c.y() && b.x() != c.x();
            if (!(abHorizontal || abVertical) || abHorizontal == bcHorizontal)
                return false;
        }
        subpath.clear();
        return true;
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        QVERIFY(e.isMoveTo() || e.isLineTo());
        const int x = int(e.x) - 59, y = int(e.y) - 61;
        QVERIFY2(e.x == int(e.x) && e.y == int(e.y) && x % 120 == 0 && y % 120 == 0 && x >= 0 && y >= 0 &&
                     x <= n * 120 && y <= n * 120,
                 qPrintable(QStringLiteral("vertex off the lattice: %1, %2").arg(e.x).arg(e.y)));
        if (e.isMoveTo())
            QVERIFY(checkSubpath());
        subpath.append(QPointF(e.x, e.y));
    }
    QVERIFY(checkSubpath());
    // The finder patterns reach the symbol's corners: half a module of margin to within a twip.
    QCOMPARE(path.boundingRect(), QRectF(59, 61, n * 120, n * 120));

    // Filled with the even-odd rule, the outlines give back every module.
    const QImage image = picture.ToImage((n + 1) * 6);
    int wrong = 0;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            if ((ModulePixel(picture, image, x, y) == qRgb(0, 0, 0)) != picture.IsDark(x, y))
                ++wrong;
    QCOMPARE(wrong, 0);
    QCOMPARE(image.pixel(1, 1), qRgb(255, 255, 255));
    QCOMPARE(image.pixel(image.width() - 2, image.height() - 2), qRgb(255, 255, 255));
}

void TestQr::enclosedLightModuleStaysWhite() {
    const QRPicture picture = QrGenerator().QRCodegenBarcode(Repeat(QStringLiteral("Telvar "), 30));
    const int n = picture.Modules();
    QPoint hole(-1, -1);
    for (int y = 1; y < n - 1 && hole.x() < 0; ++y) {
        for (int x = 1; x < n - 1 && hole.x() < 0; ++x) {
            bool enclosed = !picture.IsDark(x, y);
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (dx != 0 || dy != 0)
                        enclosed = enclosed && picture.IsDark(x + dx, y + dy);
            if (enclosed)
                hole = QPoint(x, y);
        }
    }
    QVERIFY2(hole.x() >= 0, "no light module with eight dark neighbours in the symbol");

    const QImage image = picture.ToImage((n + 1) * 8);
    QCOMPARE(ModulePixel(picture, image, hole.x(), hole.y()), qRgb(255, 255, 255));
    QCOMPARE(ModulePixel(picture, image, hole.x() - 1, hole.y() - 1), qRgb(0, 0, 0));
    QCOMPARE(ModulePixel(picture, image, hole.x() + 1, hole.y()), qRgb(0, 0, 0));
    // The light ring of a finder pattern, enclosed by its dark ring, stays white too.
    QCOMPARE(ModulePixel(picture, image, 1, 1), qRgb(255, 255, 255));
    QCOMPARE(ModulePixel(picture, image, 3, 3), qRgb(0, 0, 0));
}

void TestQr::colours_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("Black") << QStringLiteral("Black") << QColor(0, 0, 0);
    QTest::newRow("RED") << QStringLiteral("RED") << QColor(255, 0, 0);
    QTest::newRow("green") << QStringLiteral("green") << QColor(0, 255, 0);
    QTest::newRow("Yellow") << QStringLiteral("Yellow") << QColor(255, 255, 0);
    QTest::newRow("blue") << QStringLiteral("blue") << QColor(0, 0, 255);
    QTest::newRow("Magenta") << QStringLiteral("Magenta") << QColor(255, 0, 255);
    QTest::newRow("cyan") << QStringLiteral("cyan") << QColor(0, 255, 255);
    QTest::newRow("unknown name") << QStringLiteral("purple") << QColor(0, 0, 0);
    QTest::newRow("empty name") << QString() << QColor(0, 0, 0);
}

void TestQr::colours() {
    QFETCH(QString, name);
    QFETCH(QColor, colour);
    QrGenerator gen;
    gen.Settings().xColor = name;
    const QRPicture picture = gen.QRCodegenBarcode(QStringLiteral("1"));
    const QImage image = picture.ToImage(22 * 6);
    QCOMPARE(ModulePixel(picture, image, 0, 0), colour.rgb());
    QCOMPARE(ModulePixel(picture, image, 1, 1), qRgb(255, 255, 255));
    QCOMPARE(image.pixel(0, 0), qRgb(255, 255, 255));
}

void TestQr::drawStaysInsideTarget() {
    // As on a page: a box at an odd position and size, the picture stretched into it.
    const QRPicture picture = QrGenerator().QRCodegenBarcode(kCzechText);
    QImage page(600, 500, QImage::Format_RGB32);
    page.fill(QColor(255, 200, 200));
    const QRectF box(103.5, 77.25, 321.7, 321.7);
    QPainter painter(&page);
    picture.Draw(painter, box);
    painter.end();

    QCOMPARE(page.pixel(100, 200), QColor(255, 200, 200).rgb());
    QCOMPARE(page.pixel(430, 200), QColor(255, 200, 200).rgb());
    QCOMPARE(page.pixel(200, 400), QColor(255, 200, 200).rgb());
    QCOMPARE(page.pixel(105, 79), qRgb(255, 255, 255)); // the white margin inside the box

    QCOMPARE(DecodeImage(page), StrToUtf8(kCzechText));
}

QTEST_MAIN(TestQr)
#include "tst_qr.moc"
