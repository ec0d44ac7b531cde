#pragma once

#include "base/Result.h"

#include "certificate/Certificate.h"

#include <QDate>
#include <QImage>
#include <QLocale>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <array>

class PageContext;

// The package label of a shipment: eight values in the order they are entered, printed as a
// 70 x 53 mm label with captions, a warning line, the issuer's logo and the radiation trefoil.
namespace PackageLabel {

enum Field { RefNr, Radionuclide, Type, ActivityPerPiece, RefDate, Quantity, CertNr, PackageNr, FieldCount };

// "REF. Nr.:", "RADIONUCLIDE :", ... "PACKAGE Nr.:"
QString Caption(int field);
// Where the caption is printed (mm) and where the value is printed (points).
double CaptionY(int field);
double ValueY(int field);
constexpr double kCaptionX = 15.0;     // mm
constexpr double kWarningX = 16.0;     // mm
constexpr double kWarningY = 29.1;     // mm
constexpr double kValueRightX = 170.0; // points: a value of n characters starts at 170 - 5 n
constexpr double kPointsPerCharacter = 5.0;
constexpr double kLabelWidth = 70.0;  // mm
constexpr double kLabelHeight = 53.0; // mm
inline const QString kFontName = QStringLiteral("Courier New");
constexpr double kFontSize = 8.0;   // captions and values (points)
constexpr double kCaptionGap = 0.8; // mm kept between a caption and a value made to fit
QString WarningText();              // "CAUTION: RADIOACTIVE MATERIAL"
QString Unproposed();               // "?"

using Values = std::array<QString, FieldCount>;

// The proposal for a certificate; the package number stays "?". A first grid row whose
// measurement date is not a date stops the proposal there (*error says why): the fields after it
// keep "?".
Values Propose(const Certificate& certificate, QString* error = nullptr, const QLocale& locale = QLocale());
// The type text up to the blank before "->" ("ABC -> 2" gives "ABC").
QString TypeOf(const QString& sourceTypeText);
// "dd/mm/yyyy" with the locale's date separator in place of "/".
QString DateText(const QDate& date, const QLocale& locale = QLocale());

// Entry text as the mock-up keeps it: trailing blanks become NUL characters, which print as
// nothing but count for the alignment.
QString MockupText(const QString& entry);
// Whether the package number is printed: neither empty nor "?".
bool HasPackageNumber(const QString& entry);
// The x (points) a value starts at: 170 - 5 x number of characters.
double ValueX(const QString& mockupText);
// What a value shows: the text without its NUL characters.
QString VisibleText(const QString& mockupText);

// Where a caption ends (mm from the label's left edge).
double CaptionRight(int field);
// A value as printed: at 170 - 5 n points in 8 points when it clears its caption; otherwise made
// smaller, then wrapped, between the caption and 170 points, so that it never covers the caption.
struct ValueLines {
    double size = 0;       // points
    double x = 0;          // points
    double y = 0;          // points, the first line
    double lineHeight = 0; // points
    QStringList lines;
};
ValueLines FitValue(int field, const QString& mockupText);

// What is printed: the mock-up's values (as of the last "Vyplnit") and the pictures.
struct Label {
    Values values; // mock-up texts
    bool packageShown = false;
    QImage logo; // the issuer's logo; a null picture is left out
};

// The label shown before the first "Vyplnit": every value "?", no package line.
Label InitialLabel();
// Label from the entry texts ("Vyplnit").
Label FromEntries(const Values& entries, const QImage& logo);

// The radiation trefoil in its standard proportions (inner circle radius R, blades from 1.5 R to
// 5 R, 60 degrees wide), centred in its box of 10 R x 10 R.
QPainterPath TrefoilPath();
QRectF TrefoilBox();

// Draws the label on a context whose printer is set: frame, pictures, captions, warning, values.
// Goes on past a failing step; returns the first failure's text.
Status Draw(PageContext& page, const Label& label);

// Writes the label as a one-page PDF of 70 x 53 mm; the reason when it fails.
Status WritePdf(const Label& label, const QString& path);

} // namespace PackageLabel
