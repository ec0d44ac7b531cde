/*
 * Lays out and prints the 70 x 53 mm package label. Propose turns a certificate into eight
 * suggested values. FromEntries turns the operator's entries into a Label whose values keep
 * trailing blanks as NUL characters. Draw puts the frame, logo, trefoil, captions, warning and
 * values on a PageContext. Captions sit at fixed millimetre positions, while each value starts at
 * a point found from its character count, and FitValue shrinks and wraps a value only when that
 * start would reach into its caption. WritePdf runs Draw into a QPdfWriter over a QSaveFile, so
 * the file at the path is replaced only when drawing succeeds.
 */
#include "reports/PackageLabel.h"

#include "certificate/ActivityUnit.h"
#include "certificate/CertificateBinding.h"
#include "document/LayoutText.h"
#include "document/PageContext.h"

#include <QPdfWriter>
#include <QSaveFile>
#include <QtMath>

namespace PackageLabel {

namespace {

// Indexed by Field, not by drawing order: caption tops are in millimetres, 3.35 mm apart.
constexpr std::array<double, FieldCount> kCaptionY{2.00, 5.35, 8.70, 12.05, 15.40, 18.75, 22.10, 25.45};
// Value tops are in points, each kValueStep (9.6) below the previous one, so a wrapped value's
// cell is exactly one field high.
constexpr std::array<double, FieldCount> kValueY{6.0, 15.6, 25.2, 34.8, 44.4, 54.0, 63.6, 73.2};
// Captions and values are drawn in this order: the package line comes before the certificate line.
constexpr std::array<int, FieldCount> kDrawingOrder{RefNr,   Radionuclide, Type,      ActivityPerPiece,
                                                    RefDate, Quantity,     PackageNr, CertNr};

// Pictures in inches from the label's corner.
constexpr double kLogoX = 0.41, kLogoY = 1.28, kLogoWidth = 1.20, kLogoHeight = 0.29;
constexpr double kTrefoilX = 2.15, kTrefoilY = 1.28, kTrefoilSide = 0.25;

constexpr double kMmPerPoint = 25.4 / 72.0;
// Distance between two value lines (points).
constexpr double kValueStep = 9.6;
constexpr double kTouching = 0.1; // mm

// Keeps only the first message: a null pointer or a text already set leaves it unchanged, so later
// failures in Draw cannot hide the first one.
void Note(QString* error, const QString& text) {
    if (error && error->isEmpty())
        *error = text;
}

} // namespace

// In millimetres, while the value positions are in points; FitValue converts with kMmPerPoint
// before comparing.
double CaptionRight(int field) {
    return kCaptionX + TextWidthMm(kFontName, kFontSize, true, false, Caption(field));
}

// For example, a 3-character value starts at 170 - 15 = 155 points, about 54.7 mm. It is kept as
// one 8-point line when that is no more than 0.1 mm left of the caption's right edge. Otherwise
// FitText gets the room from the caption plus kCaptionGap to 170 points.
ValueLines FitValue(int field, const QString& mockupText) {
    ValueLines fit;
    fit.size = kFontSize;
    fit.x = ValueX(mockupText);
    fit.y = ValueY(field);
    fit.lines = QStringList{VisibleText(mockupText)};
    // A value that starts where the caption's last advance ends only touches it (its colon's ink
    // stands in the middle of the advance).
    if (fit.x * kMmPerPoint >= CaptionRight(field) - kTouching)
        return fit;
    const double left = CaptionRight(field) + kCaptionGap;
    // Too long for the room after its caption: smaller, then wrapped, as on the certificates.
    const double top = fit.y * kMmPerPoint;
    // The cell is in millimetres, padded by kCellPadding on both sides, and is one value step tall
    // starting at the value's own top.
    const Cell cell{left - kCellPadding, top, kValueRightX * kMmPerPoint + kCellPadding,
                    top + kValueStep * kMmPerPoint};
    const FittedText fitted =
        FitText(fit.lines.first(), kFontName, kFontSize, true, false, cell.left, top, cell);
    // FitText answers in millimetres; each position and the line height are converted back to
    // points, the unit Draw prints values in.
    fit.size = fitted.size;
    fit.x = fitted.x / kMmPerPoint;
    fit.y = fitted.y / kMmPerPoint;
    fit.lineHeight = fitted.lineHeight / kMmPerPoint;
    fit.lines = fitted.lines;
    return fit;
}

QString Caption(int field) {
    static const std::array<QString, FieldCount> captions{
        QStringLiteral("REF. Nr.:"),       QStringLiteral("RADIONUCLIDE :"), QStringLiteral("TYPE :"),
        QStringLiteral("ACTIVITY / PC :"), QStringLiteral("REF. DATE :"),    QStringLiteral("QUANTITY :"),
        QStringLiteral("CERT. Nr.:"),      QStringLiteral("PACKAGE Nr.:")};
    // Out-of-range fields give an empty caption, as CaptionY and ValueY give 0, instead of
    // indexing past the array.
    return field >= 0 && field < FieldCount ? captions[size_t(field)] : QString();
}

double CaptionY(int field) {
    return field >= 0 && field < FieldCount ? kCaptionY[size_t(field)] : 0.0;
}

double ValueY(int field) {
    return field >= 0 && field < FieldCount ? kValueY[size_t(field)] : 0.0;
}

QString WarningText() {
    return QStringLiteral("CAUTION: RADIOACTIVE MATERIAL");
}

QString Unproposed() {
    return QStringLiteral("?");
}

// Only one blank before the arrow is removed: "ABC  -> 2" gives "ABC " and a text without "->" is
// returned whole.
QString TypeOf(const QString& sourceTypeText) {
    const qsizetype arrow = sourceTypeText.indexOf(QLatin1String("->"));
    if (arrow < 0)
        return sourceTypeText;
    QString type = sourceTypeText.left(arrow);
    if (type.endsWith(u' '))
        type.chop(1);
    return type;
}

QString DateText(const QDate& date, const QLocale& locale) {
    QChar separator = u'/';
    // Takes the first character of the locale's short format that is neither letter nor blank. The
    // order stays day, month, year whatever the locale's own order; a format with no such
    // character keeps "/".
    for (const QChar c : locale.dateFormat(QLocale::ShortFormat)) {
        if (!c.isLetter() && !c.isSpace()) {
            separator = c;
            break;
        }
    }
    return date.toString(QStringLiteral("dd") + separator + QStringLiteral("MM") + separator +
                         QStringLiteral("yyyy"));
}

Values Propose(const Certificate& certificate, QString* error, const QLocale& locale) {
    Values values;
    // Every field starts as "?", so the early return below leaves RefDate, Quantity and CertNr as
    // "?", and PackageNr is never proposed.
    values.fill(Unproposed());
    values[RefNr] = certificate.order;
    values[Radionuclide] = certificate.nuclide;
    values[Type] = TypeOf(certificate.sourceType);
    values[ActivityPerPiece] = certificate.activity + u' ' + ActivityUnitText(certificate.activityUnit);
    // The first grid row's measurement date; it is trimmed before parsing, but the unparsed,
    // untrimmed text goes into the message.
    const QString dateCell = certificate.grid.cell(1, 4);
    const std::optional<QDate> date = CertificateBinding::ReadCertificateDate(dateCell.trimmed());
    if (!date) {
        Note(error,
             QStringLiteral("Datum měření v prvním řádku tabulky („%1“) není platné datum.").arg(dateCell));
        return values;
    }
    values[RefDate] = DateText(*date, locale);
    values[Quantity] = certificate.CountText();
    values[CertNr] = certificate.number + certificate.numberYear;
    return values;
}

// Only blanks at the end become NUL, and the size stays the same: "AB  " keeps 4 characters, so
// ValueX gives 150 points while VisibleText shows "AB". An all-blank entry becomes all NULs.
QString MockupText(const QString& entry) {
    QString text = entry;
    for (qsizetype i = text.size() - 1; i >= 0 && text[i] == u' '; --i)
        text[i] = QChar(u'\0');
    return text;
}

bool HasPackageNumber(const QString& entry) {
    return !entry.isEmpty() && entry != Unproposed();
}

double ValueX(const QString& mockupText) {
    return kValueRightX - kPointsPerCharacter * double(mockupText.size());
}

QString VisibleText(const QString& mockupText) {
    QString text = mockupText;
    text.remove(QChar(u'\0'));
    return text;
}

Label InitialLabel() {
    Label label;
    label.values.fill(Unproposed());
    label.packageShown = false;
    return label;
}

Label FromEntries(const Values& entries, const QImage& logo) {
    Label label;
    for (int f = 0; f < FieldCount; ++f)
        label.values[size_t(f)] = MockupText(entries[size_t(f)]);
    // The decision uses the raw entry, so an entry of "?" or "" hides the package line and its
    // value is cleared.
    label.packageShown = HasPackageNumber(entries[PackageNr]);
    if (!label.packageShown)
        label.values[PackageNr].clear();
    label.logo = logo;
    return label;
}

QPainterPath TrefoilPath() {
    // Radii in units of the inner circle's radius.
    constexpr double kInner = 1.5, kOuter = 5.0;
    constexpr int kSteps = 24;
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    // The central disc has radius 1. Winding fill keeps every blade and the disc filled wherever
    // their outlines overlap.
    path.addEllipse(QPointF(0, 0), 1.0, 1.0);
    // Blades 60 degrees wide, one pointing down and two up, y downwards.
    for (const double centre : {90.0, 210.0, 330.0}) {
        QPolygonF blade;
        // Each blade runs along the outer arc forward and back along the inner arc, then closes,
        // which gives a ring sector from 1.5 to 5. With y downwards the 90-degree blade points
        // down.
        for (int i = 0; i <= kSteps; ++i) {
            const double a = qDegreesToRadians(centre - 30.0 + 60.0 * i / kSteps);
            blade << QPointF(kOuter * std::cos(a), kOuter * std::sin(a));
        }
        for (int i = kSteps; i >= 0; --i) {
            const double a = qDegreesToRadians(centre - 30.0 + 60.0 * i / kSteps);
            blade << QPointF(kInner * std::cos(a), kInner * std::sin(a));
        }
        blade << blade.first();
        path.addPolygon(blade);
    }
    return path;
}

QRectF TrefoilBox() {
    // Centred on the origin and as wide as the outer radius on each side, so DrawPath can scale
    // the whole trefoil into its square.
    return QRectF(-5.0, -5.0, 10.0, 10.0);
}

Status Draw(PageContext& page, const Label& label) {
    QString firstError;
    QString* error = &firstError;
    bool ok = true;
    // Only a page that cannot be started stops drawing at once; every later step runs even when an
    // earlier one failed.
    if (!page.BeginWithoutOffsets(kLabelWidth, kLabelHeight, PageUnit::Millimetre))
        return Status::Failure(page.LastError());
    page.DrawBox(9, 0, 56, 41);
    if (!label.logo.isNull())
        page.DrawPicture(label.logo, kLogoX, kLogoY, kLogoWidth, kLogoHeight);
    page.DrawPath(TrefoilPath(), TrefoilBox(), kTrefoilX, kTrefoilY, kTrefoilSide, kTrefoilSide);
    // Captions and the warning are placed in millimetres. Values are placed in points after the
    // switch below, matching the units of kCaptionY and kValueY.
    page.SetUnit(PageUnit::Millimetre);

    page.SetFontName(kFontName);
    page.SetFontSize(kFontSize);
    page.SetFontBold(true);
    page.SetFontItalic(false);
    for (const int field : kDrawingOrder) {
        if (field == PackageNr && !label.packageShown)
            continue;
        page.SetX(kCaptionX);
        page.SetY(kCaptionY[size_t(field)]);
        page.PrintText(Caption(field));
    }
    page.SetFontSize(7);
    page.SetX(kWarningX);
    page.SetY(kWarningY);
    page.PrintText(WarningText());

    page.SetUnit(PageUnit::Point);
    page.SetFontSize(kFontSize);
    for (const int field : kDrawingOrder) {
        if (field == PackageNr && !label.packageShown)
            continue;
        const QString& value = label.values[size_t(field)];
        // A shrunk value changes the font size only for its own lines; the size is set back so the
        // next value starts at kFontSize.
        const ValueLines fit = FitValue(field, value);
        if (fit.size != kFontSize)
            page.SetFontSize(fit.size);
        for (int i = 0; i < fit.lines.size(); ++i) {
            page.SetX(fit.x);
            page.SetY(fit.y + i * fit.lineHeight);
            page.PrintText(fit.lines.at(i));
        }
        if (fit.size != kFontSize)
            page.SetFontSize(kFontSize);
    }
    // A page that stopped being active is reported, but EndDocument is still called so the
    // document is closed.
    if (!page.IsActive()) {
        Note(error, page.LastError().isEmpty() ? QStringLiteral("Tiskárna přestala přijímat štítek.")
                                               : page.LastError());
        ok = false;
    }
    if (!page.EndDocument()) {
        Note(error, page.LastError());
        ok = false;
    }
    return ok ? OkStatus() : Status::Failure(firstError);
}

Status WritePdf(const Label& label, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Status::Failure(QStringLiteral("Soubor %1 nelze vytvořit: %2").arg(path, file.errorString()));
    Status drawn = OkStatus();
    {
        QPdfWriter writer(&file);
        writer.setPageSize(QPageSize(QSizeF(kLabelWidth, kLabelHeight), QPageSize::Millimeter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setCreator(QStringLiteral("TELVAR_CR"));
        writer.setTitle(QStringLiteral("Štítek"));
        PageContext page;
        page.SetPrinter(&writer);
        drawn = Draw(page, label);
    }
    if (!drawn) {
        // Cancelling discards what was written, so a file already at the path is left untouched.
        file.cancelWriting();
        return drawn;
    }
    if (!file.commit())
        return Status::Failure(QStringLiteral("Soubor %1 nelze zapsat: %2").arg(path, file.errorString()));
    return OkStatus();
}

} // namespace PackageLabel
