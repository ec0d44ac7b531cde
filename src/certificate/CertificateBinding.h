#pragma once

#include "certificate/Certificate.h"
#include "store/CertificateRecord.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

// Moving a certificate between its stored record and the editor's value: what the editor shows
// for a record, what a save writes, and the emptied editor. Plain functions; the window calls
// them and shows the value.
namespace CertificateBinding {

// First entry of the source type list, and the customer list's first entries (at opening and
// after "Nový").
inline const QString kSourceTypeSeparator = QStringLiteral("--------------");
inline const QString kCustomerSeparator = QString(43, QLatin1Char('-'));
inline const QString kNewCustomerSeparator = QString(14, QLatin1Char('-'));

// "TYPE -> SUB" as the editor shows a stored type; "TYPE ->  ?" when the subtype is missing.
QString SourceTypeText(const QString& type, const QString& subtype, bool subtypeMissing);
// A list entry of the catalogue: "TYPE -> SUB", or "TYPE -> ?" without a subtype.
QString CatalogueEntryText(const QString& type, const QString& subtype, bool subtypeMissing);

// The type (before " ->") and the subtype (after " -> ") of a source type text; a text without
// " ->" is all type and no subtype.
struct SourceTypeParts {
    QString type;
    QString subtype;
    bool hasArrow = false;
};
SourceTypeParts SplitSourceType(const QString& text);

// "ID_m (ID)"; a missing number leaves its place empty.
QString RecordNumberText(std::optional<qint32> idM, std::optional<qint32> id);
// The whole number at the start of the record number display; 0 when there is none.
qint64 LeadingWholeNumber(const QString& text);

// A date of issue or grid date "dd.mm.yy" (or with four year digits); two-digit years 00 to 29
// are 20xx, 30 to 99 19xx. Nothing when the text does not read as a date.
std::optional<QDate> ReadCertificateDate(const QString& text);

// The creation date display of a stored P_datum.
QString CreationDateText(const QDateTime& datum);

// The emptied editor: the header and panel texts, the grid rows 1 to 500; the source type and
// customer select their first list entries. The record number, tag segments, two-row switch,
// signatory and unit selections stay.
void ClearEditor(Certificate& certificate, const QString& sourceTypeFirst = kSourceTypeSeparator,
                 const QString& customerFirst = kCustomerSeparator);

// Fills a cleared value from a stored record. The activity and numbers are shown with the
// locale's decimal separator.
void LoadCertificate(const CertificateRecord& record, Certificate& certificate,
                     const QLocale& locale = QLocale());

// A column a save could not write: its value did not fit or did not convert, so the column kept
// what it held.
struct SkippedColumn {
    QString column;
    QString fieldLabel;
    int width = 0; // characters the column holds, 0 when the value did not convert
};

// Writes the value into the record being added (isNew) or changed; today gives the year and
// creation date of a new certificate. The grid and unsealed texts of the value are updated to
// what is stored (cells and fields sanitised). Returns the columns left as they were.
QList<SkippedColumn> StoreCertificate(Certificate& certificate, CertificateRecord& record, bool isNew,
                                      const QDate& today);

// Texts of the value that are longer than their columns hold, as a message for the operator;
// empty when everything fits. A save refuses such a value so that nothing is dropped silently.
QString TooLongFieldsMessage(const Certificate& certificate);

} // namespace CertificateBinding
