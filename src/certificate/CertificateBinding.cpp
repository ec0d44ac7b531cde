/*
 * Converts between a CertificateRecord and the editor's Certificate value. LoadCertificate turns
 * stored columns into display texts (numbers through FormatGeneral, the number split into its
 * running part and year, the kind choosing which panel and grid decoding apply). StoreCertificate
 * goes the other way in a fixed order. Each text column is written by PutText only when it fits
 * its width in Schema::Protocol, and the columns it skips are returned. TooLongFieldsMessage runs
 * the same width checks beforehand, so a save can refuse the value instead of getting skipped
 * columns.
 */
#include "certificate/CertificateBinding.h"
#include "store/MeasurementLayout.h"

#include "certificate/NumberFormat.h"
#include "store/MeasurementData.h"
#include "store/Schema.h"
#include "store/TagSegments.h"
#include "store/UnsealedNotes.h"

#include <QRegularExpression>

namespace CertificateBinding {

namespace {

// Width of a column in the Protocol schema; 0 for a column the schema does not list, which PutText
// then writes without a length check.
int ColumnWidth(const QString& column) {
    const auto& columns = Schema::Protocol();
    const int index = Schema::IndexOf(columns, column);
    return index < 0 ? 0 : columns[size_t(index)].width;
}

// Writes a text column unless the text is longer than the column holds.
void PutText(CertificateRecord& record, const QString& column, const QString& label, const QString& text,
             QList<SkippedColumn>& skipped) {
    // A skipped column keeps whatever the record already held for it, and its entry carries the
    // width so the message can state the limit.
    const int width = ColumnWidth(column);
    if (width > 0 && text.size() > width) {
        skipped.append({column, label, width});
        return;
    }
    record.SetValue(column, text);
}

// A whole number in the range of a SHORT column, written as typed digits only.
void PutShort(CertificateRecord& record, const QString& column, const QString& label, const QString& text,
              QList<SkippedColumn>& skipped) {
    // Trimmed text must parse as an int within -32768..32767: " 12 " stores 12, while "40000", ""
    // or "1,5" are skipped with width 0 to mark a failed conversion rather than an overflowing
    // text.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < -32768 || value > 32767) {
        skipped.append({column, label, 0});
        return;
    }
    record.SetValue(column, value);
}

// Stored floating values are shown with seven significant digits and the locale's decimal
// separator through FormatGeneral.
QString FormatStored(double value, const QLocale& locale) {
    return FormatGeneral(value, 7, locale);
}

// One row of the length check: the label shown to the operator, the column whose width applies,
// and the text that would be written.
struct FieldCheck {
    QString label;
    QString column;
    QString text;
};

} // namespace

// The missing-subtype form has two spaces before "?", unlike CatalogueEntryText, so a shown type
// and a catalogue entry for the same type differ in text.
QString SourceTypeText(const QString& type, const QString& subtype, bool subtypeMissing) {
    return subtypeMissing ? type + QStringLiteral(" ->  ?") : type + QStringLiteral(" -> ") + subtype;
}

QString CatalogueEntryText(const QString& type, const QString& subtype, bool subtypeMissing) {
    return subtypeMissing ? type + QStringLiteral(" -> ?") : type + QStringLiteral(" -> ") + subtype;
}

// "AB -> CD" gives type "AB" and subtype "CD". Only one space after the arrow is dropped. "AB->CD"
// has no " ->", so all of it is type.
SourceTypeParts SplitSourceType(const QString& text) {
    SourceTypeParts parts;
    const int arrow = text.indexOf(QStringLiteral(" ->"));
    if (arrow < 0) {
        parts.type = text;
        return parts;
    }
    parts.hasArrow = true;
    parts.type = text.left(arrow);
    QString rest = text.mid(arrow + 3);
    if (rest.startsWith(QLatin1Char(' ')))
        rest.remove(0, 1);
    parts.subtype = rest;
    return parts;
}

// Id 5 with no ID_m gives " (5)", and ID_m 7 with no ID gives "7 ()".
QString RecordNumberText(std::optional<qint32> idM, std::optional<qint32> id) {
    const QString m = idM ? QString::number(*idM) : QString();
    const QString i = id ? QString::number(*id) : QString();
    return m + QStringLiteral(" (") + i + QLatin1Char(')');
}

// At most ten digits are read, so the value always fits qint64. "17 (17)" gives 17, "(17)" gives
// 0, and a longer run of digits yields its first ten.
qint64 LeadingWholeNumber(const QString& text) {
    static const QRegularExpression leading(QStringLiteral("^\\s*(\\d{1,10})"));
    const QRegularExpressionMatch match = leading.match(text);
    if (!match.hasMatch())
        return 0;
    return match.captured(1).toLongLong();
}

// "5.3.24" gives 5 March 2024 and "1.1.95" gives 1 January 1995. "31.2.24" matches the pattern but
// QDate rejects it, so nothing is returned.
std::optional<QDate> ReadCertificateDate(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(\\d{1,2})\\.(\\d{1,2})\\.(\\d{2}|\\d{4})\\s*$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    int year = match.captured(3).toInt();
    if (match.captured(3).size() == 2)
        year += year < 30 ? 2000 : 1900;
    const QDate date(year, match.captured(2).toInt(), match.captured(1).toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QString CreationDateText(const QDateTime& datum) {
    if (!datum.isValid())
        return QString();
    // A midnight time is what a new certificate is stored with, so only the date is shown then.
    if (datum.time() == QTime(0, 0))
        return datum.date().toString(QStringLiteral("dd.MM.yyyy"));
    return datum.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

void ClearEditor(Certificate& c, const QString& sourceTypeFirst, const QString& customerFirst) {
    for (QString* text :
         {&c.number, &c.numberYear, &c.order, &c.isoClass, &c.nuclide, &c.activity, &c.tolerance, &c.note,
          &c.issueDate, &c.sealedCount, &c.workingLife, &c.chemicalForm, &c.physicalForm, &c.dimension,
          &c.sealingTechnique, &c.unsealedCount}) {
        text->clear();
    }
    // The unsealed fields are emptied in place, keeping their number of entries.
    for (QString& field : c.unsealedFields)
        field.clear();
    c.sourceType = sourceTypeFirst;
    c.customer = customerFirst;
    c.grid.Clear();
}

// The kind is assigned only when P_S_CO is present. The value should therefore be cleared first,
// or a record without a kind keeps the previous certificate's selection.
void LoadCertificate(const CertificateRecord& r, Certificate& c, const QLocale& locale) {
    // 1. Record number, creation date, year
    c.recordNumber = RecordNumberText(r.ID_m, r.ID);
    c.creationDate = CreationDateText(r.P_datum);
    c.yearDisplay = r.P_Year ? QString::number(*r.P_Year) : QString();

    // 2. Kind; a missing kind keeps the option but shows the unsealed panel
    const bool sealed = r.P_S_CO && *r.P_S_CO == 1;
    // Any stored kind other than 1 (not only 0) selects Unsealed.
    if (r.P_S_CO) {
        c.kind = sealed ? SourceKind::Sealed : SourceKind::Unsealed;
        c.kindSelected = true;
    }
    c.sealedPanelShown = sealed;

    // 3. Number and its year
    if (r.IsNull(QStringLiteral("P_Number"))) {
        c.number.clear();
        c.numberYear = QStringLiteral("?");
    } else if (r.P_Number.size() < 2) {
        c.number.clear();
        c.numberYear = r.P_Number;
    } else {
        c.number = r.P_Number.left(r.P_Number.size() - 2);
        c.numberYear = r.P_Number.right(2);
    }

    // 4.-6. Texts, type, activity
    c.order = r.P_Order;
    c.customer = r.P_Customer;
    c.sourceType = SourceTypeText(r.P_S_type, r.P_S_typeS, r.IsNull(QStringLiteral("P_S_typeS")));
    c.nuclide = r.P_Nuclide;
    c.isoClass = r.P_ISO_clas;
    c.activity = r.P_Activity ? FormatStored(*r.P_Activity, locale) : QString();
    // Without a stored unit the previous selection stays. A stored value outside 0..8 clears the
    // selection to -1.
    if (r.P_A_degree)
        c.activityUnit = (*r.P_A_degree >= 0 && *r.P_A_degree <= 8) ? *r.P_A_degree : -1;

    // 7. Tolerance
    c.tolerance = r.Toler_A ? FormatStored(*r.Toler_A, locale) : QStringLiteral("?");

    // 8. Customer data
    c.tagSegments = SplitTagSegments(r.QR_code);

    // A missing count is passed to grid decoding as 0 and shown as an empty field.
    const int storedCount = r.P_Count.value_or(0);
    const QString count = r.P_Count ? QString::number(*r.P_Count) : QString();
    c.issueDate = r.P_date;
    c.signatory = r.P_name;
    // The note comes straight from P_Notes for a sealed source. For an unsealed one, P_Notes is
    // decoded into the note and the unsealed fields.
    if (sealed) {
        // 10. Sealed panel and grid
        c.sealedCount = count;
        c.workingLife = r.P_Interval ? FormatStored(*r.P_Interval, locale) : QString();
        c.chemicalForm = r.P_Ch_form;
        c.physicalForm = r.P_F_form;
        c.dimension = r.P_Total_dimension;
        c.sealingTechnique = r.P_Sealing_technique;
        c.note = r.P_Notes;
        DecodeMeasurementData(r.P_Data, SourceKind::Sealed, storedCount, c.grid, c.twoRow, c.unsealedUnits);
    } else {
        // 11. Unsealed panel, notes and grid with its units
        c.unsealedCount = count;
        const UnsealedNotes notes = DecodeUnsealedNotes(r.P_Notes);
        c.note = notes.note;
        c.unsealedFields = notes.fields;
        DecodeMeasurementData(r.P_Data, SourceKind::Unsealed, storedCount, c.grid, c.twoRow, c.unsealedUnits);
    }
}

// Step 10 runs after step 3, because it compares P_date with what step 3 tried to write.
QList<SkippedColumn> StoreCertificate(Certificate& c, CertificateRecord& r, bool isNew, const QDate& today) {
    QList<SkippedColumn> skipped;

    // 1. Record numbers
    const qint64 id = LeadingWholeNumber(c.recordNumber);
    if (id <= 2147483647) {
        r.ID = qint32(id);
        r.ID_m = qint32(id);
    } else {
        skipped.append({QStringLiteral("ID_m"), QStringLiteral("ID:"), 0});
    }

    // 2. Year and creation date of a new certificate
    if (isNew) {
        r.P_Year = today.year();
        r.P_datum = QDateTime(today, QTime(0, 0));
    }

    // 3. Number, order, customer, date of issue
    PutText(r, QStringLiteral("P_Number"), QStringLiteral("Číslo osvědčení :"), c.number + c.numberYear,
            skipped);
    PutText(r, QStringLiteral("P_Order"), QStringLiteral("Č.obj.:"), c.order, skipped);
    PutText(r, QStringLiteral("P_Customer"), QStringLiteral("Odběratel :"), c.customer, skipped);
    PutText(r, QStringLiteral("P_date"), QStringLiteral("Datum vystavení :"), c.issueDate, skipped);

    // 4. Source type and subtype
    const SourceTypeParts parts = SplitSourceType(c.sourceType);
    PutText(r, QStringLiteral("P_S_type"), QStringLiteral("Typ zářiče :"), parts.type, skipped);
    PutText(r, QStringLiteral("P_S_typeS"), QStringLiteral("Typ zářiče :"), parts.subtype, skipped);

    // 5. Nuclide, classification, activity, unit, tolerance
    PutText(r, QStringLiteral("P_Nuclide"), QStringLiteral("Nuklid :"), c.nuclide, skipped);
    PutText(r, QStringLiteral("P_ISO_clas"), QStringLiteral("ISO klasifikace :"), c.isoClass, skipped);
    // Activity and tolerance are converted with ParseDecimal in single precision and then widened,
    // so stored values carry float precision.
    r.P_Activity = double(ParseDecimal(c.activity));
    // With no unit selected (-1), P_A_degree keeps its stored value.
    if (c.activityUnit >= 0 && c.activityUnit <= 8)
        r.P_A_degree = c.activityUnit;
    r.Toler_A = double(ParseDecimal(c.tolerance));

    // 6. Kind
    const bool unsealed = c.kindSelected && c.kind == SourceKind::Unsealed;
    r.P_S_CO = unsealed ? 0 : 1;

    // 7. Customer data
    r.QR_code = JoinTagSegments(c.tagSegments);
    // Clears QR_code's bit in nullTexts at its Protocol schema position, because the column was
    // assigned directly rather than through SetValue.
    r.nullTexts &= ~(1u << Schema::IndexOf(Schema::Protocol(), QStringLiteral("QR_code")));

    // 8., 9. Panel, grid and notes
    if (!unsealed) {
        PutShort(r, QStringLiteral("P_Count"), QStringLiteral("Počet kusů :"), c.sealedCount, skipped);
        r.P_Interval = double(ParseDecimal(c.workingLife));
        PutText(r, QStringLiteral("P_Ch_form"), QStringLiteral("Chemická forma :"), c.chemicalForm, skipped);
        PutText(r, QStringLiteral("P_F_form"), QStringLiteral("Fyzikální forma :"), c.physicalForm, skipped);
        PutText(r, QStringLiteral("P_Total_dimension"), QStringLiteral("Rozměr :"), c.dimension, skipped);
        PutText(r, QStringLiteral("P_Sealing_technique"), QStringLiteral("Technologie uz. :"),
                c.sealingTechnique, skipped);
        // A sealed grid is encoded with default unsealed units and the two-row switch. An unsealed
        // grid uses the value's column units instead.
        r.SetValue(QStringLiteral("P_Data"), EncodeMeasurementData(c.grid, SourceKind::Sealed, c.sealedCount,
                                                                   UnsealedColumnUnits(), c.twoRow));
        r.SetValue(QStringLiteral("P_Notes"), c.note);
    } else {
        PutShort(r, QStringLiteral("P_Count"), QStringLiteral("Počet kusů :"), c.unsealedCount, skipped);
        r.SetValue(QStringLiteral("P_Data"),
                   EncodeMeasurementData(c.grid, SourceKind::Unsealed, c.unsealedCount, c.unsealedUnits));
        // Encoding may change the note and fields, and the value takes them back so the editor
        // shows what P_Notes now holds.
        UnsealedNotes notes{c.note, c.unsealedFields};
        r.SetValue(QStringLiteral("P_Notes"), EncodeUnsealedNotes(notes));
        c.note = notes.note;
        c.unsealedFields = notes.fields;
    }

    // 10., 11. Date of issue as the creation date and its year
    if (const std::optional<QDate> issued = ReadCertificateDate(c.issueDate);
        issued && r.P_date == c.issueDate)
        r.P_datum = QDateTime(*issued, QTime(0, 0));
    // The year follows the creation date whenever they disagree or the year is missing. A stored
    // 2023 with a creation date in 2024 becomes 2024.
    if (r.P_datum.isValid() && (!r.P_Year || *r.P_Year != r.P_datum.date().year()))
        r.P_Year = r.P_datum.date().year();

    // 12. Signatory
    PutText(r, QStringLiteral("P_name"), QStringLiteral("Jméno :"), c.signatory, skipped);
    return skipped;
}

// Lists the same columns and labels that StoreCertificate writes with PutText. The sealed-panel
// texts are included under the same condition that selects the sealed branch there.
QString TooLongFieldsMessage(const Certificate& c) {
    const SourceTypeParts parts = SplitSourceType(c.sourceType);
    QList<FieldCheck> checks{
        {QStringLiteral("Číslo osvědčení :"), QStringLiteral("P_Number"), c.number + c.numberYear},
        {QStringLiteral("Č.obj.:"), QStringLiteral("P_Order"), c.order},
        {QStringLiteral("Odběratel :"), QStringLiteral("P_Customer"), c.customer},
        {QStringLiteral("Typ zářiče :"), QStringLiteral("P_S_type"), parts.type},
        {QStringLiteral("Typ zářiče :"), QStringLiteral("P_S_typeS"), parts.subtype},
        {QStringLiteral("ISO klasifikace :"), QStringLiteral("P_ISO_clas"), c.isoClass},
        {QStringLiteral("Nuklid :"), QStringLiteral("P_Nuclide"), c.nuclide},
        {QStringLiteral("Datum vystavení :"), QStringLiteral("P_date"), c.issueDate},
        {QStringLiteral("Jméno :"), QStringLiteral("P_name"), c.signatory},
    };
    if (!(c.kindSelected && c.kind == SourceKind::Unsealed)) {
        checks.append({QStringLiteral("Chemická forma :"), QStringLiteral("P_Ch_form"), c.chemicalForm});
        checks.append({QStringLiteral("Fyzikální forma :"), QStringLiteral("P_F_form"), c.physicalForm});
        checks.append({QStringLiteral("Rozměr :"), QStringLiteral("P_Total_dimension"), c.dimension});
        checks.append(
            {QStringLiteral("Technologie uz. :"), QStringLiteral("P_Sealing_technique"), c.sealingTechnique});
    }
    QStringList lines;
    for (const FieldCheck& check : checks) {
        const int width = ColumnWidth(check.column);
        // A column of width 10 with 12 typed characters yields "Label nejvýše 10 znaků (zadáno
        // 12)".
        if (width > 0 && check.text.size() > width) {
            lines << QStringLiteral("%1 nejvýše %2 znaků (zadáno %3)")
                         .arg(check.label)
                         .arg(width)
                         .arg(check.text.size());
        }
    }
    if (lines.isEmpty())
        return QString();
    return QStringLiteral("Záznam nelze uložit, tyto údaje jsou příliš dlouhé:\n") + lines.join(u'\n');
}

} // namespace CertificateBinding
