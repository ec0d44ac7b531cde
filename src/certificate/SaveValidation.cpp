/*
 * Runs the checks a certificate must pass before it is stored, then writes it inside a database
 * transaction. SaveCertificate first settles an earlier save whose commit outcome is unknown, then
 * Check runs the numbered steps in order; each step may tell the operator something through the
 * Prompt, mark grid cells pink through the mark callback, or stop the save, and some steps also
 * change the certificate (trimmed serials, completed dates, the HASS sentence, a new number).
 * Write repeats WriteOnce while the number turns out taken and the operator accepts the next free
 * one, copying the working copy back only after a commit.
 */
#include "certificate/SaveValidation.h"

#include "certificate/ActivityTolerance.h"
#include "certificate/ActivityUnit.h"
#include "certificate/CertificateBinding.h"
#include "certificate/GridRules.h"
#include "certificate/Hass.h"
#include "certificate/NumberFormat.h"
#include "certificate/SerialLookAlike.h"
#include "store/CzechText.h"
#include "store/MeasurementData.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <cmath>

namespace {

const QString kAppTitle = QStringLiteral("TELVAR_CR");
const QString kBreak = QStringLiteral("\n");
// Grid column holding the serial number; the result column below is the one checked against the
// nominal activity.
constexpr int kSerialColumn = 1;
constexpr int kResultColumn = 3;
// At most this many certificate numbers are listed in one warning; more end in an ellipsis.
constexpr int kListedNumbers = 10;

// A certificate is stored as sealed unless unsealed material is selected.
bool IsSealed(const Certificate& c) {
    // With no kind selected the certificate counts as sealed.
    return !(c.kindSelected && c.kind == SourceKind::Unsealed);
}

QString NumberOf(const Certificate& c) {
    // The full number is the running part followed by the year, with no separator between them.
    return c.number + c.numberYear;
}

bool HasSerial(const Certificate& c, int row) {
    return !c.grid.IsBlankCell(row, kSerialColumn);
}

// Serial numbers are the same when they differ only in letter case, as the database-wide check
// compares them.
QString SerialKey(const QString& serial) {
    return serial.toCaseFolded();
}

// A cell is written back only when trimming changed its text.
void TrimSerials(Certificate& c) {
    for (int row = 1; row <= MeasurementGrid::kLastDataRow; ++row) {
        if (!HasSerial(c, row))
            continue;
        const QString& serial = c.grid.cell(row, kSerialColumn);
        if (const QString trimmed = serial.trimmed(); trimmed.size() != serial.size())
            c.grid.setCell(row, kSerialColumn, trimmed);
    }
}

// Where the unit stands in a result text. A unit preceded by a letter is part of another unit
// ("Ci" inside "mCi", "Bq" inside "MBq") and does not count. An empty unit stands at the start.
int UnitPosition(const QString& result, const QString& unit) {
    if (unit.isEmpty())
        return 0;
    // Example: unit "Ci" in "5 mCi" is found at 3, after the letter 'm', so it is skipped; the
    // search resumes at 4, finds nothing and gives -1.
    for (int from = 0;;) {
        const int at = result.indexOf(unit, from);
        if (at < 0)
            return -1;
        if (at == 0 || !result.at(at - 1).isLetter())
            return at;
        from = at + 1;
    }
}

struct DateColumn {
    int column;
    const char* message;
};

// For each kind, the grid columns whose dates are compared with the date of issue, each with its
// warning text.
const DateColumn kSealedDates[] = {
    {4, "Referenční datum je níže datumu vydaní certifikátu."},
    {6, "Datum provedení zkoušky těsnosti je níže datumu vydaní certifikátu."},
    {8, "Datum provedení zkoušky povrchové kontaminace je níže datumu vydaní certifikátu."},
    {9, "Datum provedení vizuální zkoušky je níže datumu vydaní certifikátu."},
};
const DateColumn kUnsealedDates[] = {
    {6, "Datum měření je níže datumu vydaní certifikátu."},
};

// What a date column holds, for the message about a date that is no real date.
QString DateColumnName(bool sealed, int column) {
    // An unsealed grid names only column 6; any other column gets a generic name.
    if (!sealed)
        return column == 6 ? QStringLiteral("Datum měření") : QStringLiteral("Datum");
    switch (column) {
    case 4:
        return QStringLiteral("Referenční datum");
    case 6:
        return QStringLiteral("Datum provedení zkoušky těsnosti");
    case 8:
        return QStringLiteral("Datum provedení zkoušky povrchové kontaminace");
    default:
        return QStringLiteral("Datum provedení vizuální zkoušky");
    }
}

// Rows filled past the quantity would be stored (or dropped) and printed under it: the operator
// empties them (Yes) or the save stops with their serial cells pink.
bool CheckRowsBeyondCount(Certificate& c, Prompt& prompt, const std::function<void(int, int, bool)>& mark) {
    const bool sealed = IsSealed(c);
    const SourceKind kind = sealed ? SourceKind::Sealed : SourceKind::Unsealed;
    const QString& countText = sealed ? c.sealedCount : c.unsealedCount;
    // Only a plain whole number above zero can say which rows lie beyond the count; anything else
    // is left to CheckCount.
    static const QRegularExpression wholeNumber(QStringLiteral("^\\s*\\d+\\s*$"));
    if (!wholeNumber.match(countText).hasMatch() || ParseCountText(countText) <= 0)
        return true; // no usable count: refused by the count check
    // The two-row layout applies to sealed certificates only.
    const bool twoRow = sealed && c.twoRow;
    const QList<int> rows = GridRules::FilledRowsBeyond(c.grid, kind, countText, twoRow);
    if (rows.isEmpty())
        return true;
    const QString text =
        QStringLiteral("Pozor, počet kusů je %1, ale v tabulce jsou vyplněny i řádky za posledním %2: %3.")
            .arg(countText.trimmed(), sealed ? QStringLiteral("zdrojem") : QStringLiteral("kusem"),
                 GridRules::DescribeRows(c.grid, rows)) +
        kBreak + QStringLiteral("Do certifikátu tyto řádky nepatří. Chcete je vymazat a záznam uložit ?");
    const PromptAnswer answer = prompt.Show(
        {text, QStringLiteral("Pozor"), PromptIcon::Warning, PromptButtons::YesNo, PromptAnswer::No});
    // Any answer but Yes, a closed box included, stops the save with those rows' serial cells
    // pink.
    if (answer != PromptAnswer::Yes) {
        for (const int row : rows)
            mark(row, kSerialColumn, true);
        return false;
    }
    for (const int row : rows) {
        // Every stored column of such a row is emptied and unmarked, not only the serial.
        for (int column = 1; column <= MeasurementGrid::kStoredColumns; ++column) {
            c.grid.setCell(row, column, QString());
            mark(row, column, false);
        }
    }
    return true;
}

} // namespace

// Today's date is taken once, at construction, and handed to StoreCertificate on each write.
SaveValidation::SaveValidation(CertificateStore& store, Prompt& prompt)
    : m_store(store), m_index(store.Db()), m_prompt(prompt), m_today(QDate::currentDate()) {}

void SaveValidation::Mark(int row, int column, bool pink) const {
    // Marking and status are optional callbacks; without them the checks run the same, only
    // nothing is shown.
    if (m_markCell)
        m_markCell(row, column, pink);
}

void SaveValidation::Status(const QString& text) const {
    if (m_status)
        m_status(text);
}

void SaveValidation::Fail(const QString& text) {
    // Every failure adds that the record was not saved and the entries stay in the editor.
    m_prompt.Message(text + kBreak + QStringLiteral("Záznam nebyl uložen, zadané údaje zůstaly v editoru."),
                     kAppTitle, PromptIcon::Error);
}

SaveResult SaveValidation::SaveCertificate(Certificate& certificate, bool isNew, qint64 rowId) {
    // A settled earlier save can end the call before any check: stopped when its fate is still
    // unknown, or saved when it stored this very certificate.
    if (const std::optional<SaveResult> settled = SettleUncertainSave(certificate, isNew, rowId))
        return *settled;
    const SaveOutcome checked = Check(certificate, isNew);
    if (checked != SaveOutcome::Passed)
        return {checked, 0, {}};
    SaveResult result = Write(certificate, isNew, rowId);
    // Rows left with a unit mismatch are handed back only when the save succeeded.
    if (result.Saved())
        result.unitMismatchRows = m_unitMismatchRows;
    return result;
}

SaveOutcome SaveValidation::Check(Certificate& c, bool isNew) {
    // 1. Record number
    if (CertificateBinding::LeadingWholeNumber(c.recordNumber) <= 0)
        return SaveOutcome::NoRecordNumber;
    // Cleared on each run, so rows found by an earlier attempt do not carry over.
    m_unitMismatchRows.clear();
    // A serial number never begins or ends with a blank.
    TrimSerials(c);
    if (!CheckRowsBeyondCount(c, m_prompt,
                              [this](int row, int column, bool pink) { Mark(row, column, pink); }))
        return SaveOutcome::Stopped;
    // 2. Dates: real dates, then against the date of issue
    if (!CheckRealDates(c) || !CheckDates(c))
        return SaveOutcome::Stopped;
    // 3. Serial numbers in the whole database (warnings)
    Status(QStringLiteral(
        "Probíhá kontrola jedinečnosti výrobního čísla zářiče v celé databázi, čekejte prosím..."));
    m_index.Sync(); // the look-up is right without it, only slower
    // One look-up of all serials serves both warnings here and CheckNewSerials in step 7.
    const std::optional<SerialHits> hits = LookUpSerials(c);
    if (!hits) {
        Status(QString());
        return SaveOutcome::Stopped;
    }
    WarnKnownSerials(c, *hits);
    WarnLookAlikeSerials(c, *hits);
    Status(QString());
    // 4. Serial numbers within the certificate
    if (!CheckDuplicateSerials(c))
        return SaveOutcome::Stopped;
    // The activity and unit steps apply to sealed certificates only.
    if (IsSealed(c)) {
        // 5. HASS, 6. activities and units
        if (!CheckNominalActivity(c))
            return SaveOutcome::Stopped;
        // Changes the caller's note at this point, so the sentence stays in the certificate even
        // when a later step stops the save.
        AddHassSentence(c);
        if (!CheckActivities(c))
            return SaveOutcome::Stopped;
    }
    // 7. A new certificate's number, and its serial numbers for the same type
    if (isNew) {
        if (!CheckNewNumber(c))
            return SaveOutcome::Stopped;
        // Uses the hits from step 3; WriteOnce repeats this check with a fresh look-up inside its
        // transaction.
        if (IsSealed(c) && !CheckNewSerials(c, *hits))
            return SaveOutcome::Stopped;
    }
    // 8. Count
    if (!CheckCount(c))
        return SaveOutcome::Stopped;
    return SaveOutcome::Passed;
}

bool SaveValidation::CheckRealDates(Certificate& c) {
    const bool sealed = IsSealed(c);
    const SourceKind kind = sealed ? SourceKind::Sealed : SourceKind::Unsealed;
    // Dates typed short are completed as leaving their field does.
    c.issueDate = GridRules::CompleteDateText(c.issueDate);
    // Grid date cells are completed before they are checked, as the date of issue was just above.
    for (int row = 1; row <= MeasurementGrid::kLastDataRow; ++row) {
        for (int column = 1; column < MeasurementGrid::kColumns; ++column) {
            if (GridRules::IsDateColumn(kind, column) && !c.grid.cell(row, column).isEmpty())
                c.grid.setCell(row, column, GridRules::CompleteDateText(c.grid.cell(row, column)));
        }
    }
    const QString title = QStringLiteral("Chyba");
    // An empty date of issue gets its own message; any other unreadable one is quoted in it.
    if (!CertificateBinding::ReadCertificateDate(c.issueDate)) {
        m_prompt.Message(c.issueDate.trimmed().isEmpty()
                             ? QStringLiteral("Není zadáno datum vydání certifikátu.")
                             : QStringLiteral("Datum vydání certifikátu ") + c.issueDate +
                                   QStringLiteral(" není platné datum."),
                         title, PromptIcon::Error);
        return false;
    }
    for (int row = 1; row <= MeasurementGrid::kLastDataRow; ++row) {
        for (int column = 1; column < MeasurementGrid::kColumns; ++column) {
            const QString& text = c.grid.cell(row, column);
            // Stops at the first impossible date and leaves that cell pink; later cells are not
            // checked.
            if (!GridRules::IsDateColumn(kind, column) || !GridRules::IsImpossibleDate(text))
                continue;
            Mark(row, column, true);
            m_prompt.Message(DateColumnName(sealed, column) + QStringLiteral(" v řádku č. ") +
                                 QString::number(row) + QStringLiteral(" (") + text +
                                 QStringLiteral(") není platné datum."),
                             title, PromptIcon::Error);
            return false;
        }
    }
    return true;
}

bool SaveValidation::CheckDates(const Certificate& c) {
    const std::optional<QDate> issued = CertificateBinding::ReadCertificateDate(c.issueDate);
    const bool sealed = IsSealed(c);
    const DateColumn* first = sealed ? std::begin(kSealedDates) : std::begin(kUnsealedDates);
    const DateColumn* last = sealed ? std::end(kSealedDates) : std::end(kUnsealedDates);
    for (int row = 1; row <= MeasurementGrid::kLastDataRow; ++row) {
        for (const DateColumn* d = first; d != last; ++d) {
            const QString& text = c.grid.cell(row, d->column);
            // Texts shorter than 8 characters are not compared with the date of issue.
            if (text.size() < 8)
                continue;
            const std::optional<QDate> date = CertificateBinding::ReadCertificateDate(text);
            // An unreadable date of issue counts as the earliest date: every grid date is later.
            if (!date || (issued && *date <= *issued))
                continue;
            Mark(row, d->column, true);
            const PromptAnswer answer = m_prompt.Show(
                {QString::fromUtf8(d->message) + kBreak + QStringLiteral("Chcete pokračovat ?"),
                 QStringLiteral("Pozor"), PromptIcon::Warning, PromptButtons::YesNo, PromptAnswer::No});
            // No stops the save with the cell still pink; Yes unmarks it and goes on to the next
            // date.
            if (answer != PromptAnswer::Yes)
                return false;
            Mark(row, d->column, false);
        }
    }
    return true;
}

std::optional<SerialHits> SaveValidation::LookUpSerials(const Certificate& c) {
    QStringList serials;
    for (int row = 1; row <= MeasurementGrid::kLastDataRow; ++row) {
        const QString& s = c.grid.cell(row, kSerialColumn);
        // Blank cells and the markers of unmarked sources are not looked up.
        if (!HasSerial(c, row) || IsUnmarkedSerial(s))
            continue;
        serials << s;
        // The plain spelling finds a stored serial this one only looks like.
        if (const QString plain = SerialLookAlike::Plain(s); plain != s)
            serials << plain;
    }
    const Result<SerialHits> found = m_index.Find(serials);
    // A failed look-up is reported and stops the save; Check then clears the status line.
    if (!found.Ok()) {
        Fail(found.error);
        return std::nullopt;
    }
    return found.value;
}

void SaveValidation::WarnKnownSerials(const Certificate& c, const SerialHits& hits) {
    const QString number = NumberOf(c);
    QSet<QString> warned;
    for (int row = 1; row <= MeasurementGrid::kLastDataRow; ++row) {
        const QString& s = c.grid.cell(row, kSerialColumn);
        // Markers of unmarked sources are not serial numbers.
        if (!HasSerial(c, row) || IsUnmarkedSerial(s) || warned.contains(s))
            continue;
        QStringList numbers;
        for (const SerialHit& hit : hits.value(s)) {
            // Hits stored under this certificate's own number do not count.
            if (CzechText::Compare(hit.P_Number, number) != 0)
                numbers << hit.P_Number;
        }
        if (numbers.isEmpty())
            continue;
        // Each distinct serial warns once, however many rows carry it.
        warned.insert(s);
        // Rows from this one down with the same serial are marked; it first appears here, since an
        // earlier row with it would have warned already.
        for (int other = row; other <= MeasurementGrid::kLastDataRow; ++other) {
            if (c.grid.cell(other, kSerialColumn) == s)
                Mark(other, kSerialColumn, true);
        }
        QString list = QStringList(numbers.mid(0, kListedNumbers)).join(QStringLiteral(", "));
        if (numbers.size() > kListedNumbers)
            list += QStringLiteral(", …");
        m_prompt.Message(QStringLiteral("Pozor, výrobní číslo ") + s + QStringLiteral(" již existuje,") +
                             kBreak + QStringLiteral("bylo použito v osvědčení č.: ") + list,
                         kAppTitle, PromptIcon::Warning);
    }
}

void SaveValidation::WarnLookAlikeSerials(const Certificate& c, const SerialHits& hits) {
    const QString number = NumberOf(c);
    const QString type = CertificateBinding::SplitSourceType(c.sourceType).type;
    QSet<QString> warned;
    for (int row = 1; row <= MeasurementGrid::kLastDataRow; ++row) {
        const QString& s = c.grid.cell(row, kSerialColumn);
        if (!HasSerial(c, row) || IsUnmarkedSerial(s) || warned.contains(s))
            continue;
        const QString plain = SerialLookAlike::Plain(s);
        // Only a serial whose plain spelling differs can look like another one.
        if (plain == s)
            continue;
        QStringList numbers;
        for (const SerialHit& hit : hits.value(plain)) {
            // A look-alike counts only for the same source type and another certificate number,
            // and each number is listed once.
            if (CzechText::Compare(hit.P_S_type, type) == 0 &&
                CzechText::Compare(hit.P_Number, number) != 0 && !numbers.contains(hit.P_Number))
                numbers << hit.P_Number;
        }
        if (numbers.isEmpty())
            continue;
        warned.insert(s);
        // Unlike the exact-match warning, only this row is marked.
        Mark(row, kSerialColumn, true);
        QString list = QStringList(numbers.mid(0, kListedNumbers)).join(QStringLiteral(", "));
        if (numbers.size() > kListedNumbers)
            list += QStringLiteral(", …");
        m_prompt.Message(QStringLiteral("Pozor, výrobní číslo ") + s +
                             QStringLiteral(" se od výrobního čísla v osvědčení č.: ") + list +
                             QStringLiteral(" (stejný typ zářiče) liší jen podobně vypadajícími znaky: ") +
                             SerialLookAlike::Describe(s) + kBreak +
                             QStringLiteral("Zkontrolujte, zda jde o jiný zářič."),
                         kAppTitle, PromptIcon::Warning);
    }
}

bool SaveValidation::CheckDuplicateSerials(const Certificate& c) {
    // Rows are grouped by their case-folded serial, so "ab1" and "AB1" count as duplicates.
    QHash<QString, QList<int>> rowsOf;
    for (int row = 1; row <= MeasurementGrid::kLastDataRow; ++row) {
        if (HasSerial(c, row))
            rowsOf[SerialKey(c.grid.cell(row, kSerialColumn))] << row;
    }
    for (int row = 1; row <= MeasurementGrid::kLastDataRow; ++row) {
        if (!HasSerial(c, row))
            continue;
        // Each row is unmarked before it is judged, which clears marks left by the warnings above,
        // up to the first duplicate found.
        Mark(row, kSerialColumn, false);
        const QList<int>& rows = rowsOf[SerialKey(c.grid.cell(row, kSerialColumn))];
        if (rows.size() < 2)
            continue;
        // The partner shown is the group's first row, or its second when this row is the first.
        const int other = rows.at(0) == row ? rows.at(1) : rows.at(0);
        Mark(row, kSerialColumn, true);
        Mark(other, kSerialColumn, true);
        m_prompt.Message(QStringLiteral("Pozor, je zadáno stejné číslo zářiče v jednom certifikátu ."),
                         kAppTitle, PromptIcon::Error);
        return false;
    }
    return true;
}

// A nominal activity that is typed must be a number above zero: otherwise the activity checks
// would be skipped and 0 stored.
bool SaveValidation::CheckNominalActivity(const Certificate& c) {
    // A blank nominal activity passes, and so does any text reading above zero; text without a
    // number reads as 0 and is refused.
    if (c.activity.trimmed().isEmpty() || ParseDecimal(c.activity) > 0.0f)
        return true;
    m_prompt.Message(
        QStringLiteral("Nominální aktivita „") + c.activity +
            QStringLiteral("“ není číslo větší než nula. Opravte ji v poli „Nominální aktivita“."),
        kAppTitle, PromptIcon::Error);
    return false;
}

void SaveValidation::AddHassSentence(Certificate& c) {
    c.note = Hass::NoteWithSentence(c.note, c.nuclide, c.activity, ActivityUnitText(c.activityUnit),
                                    c.chemicalForm);
}

bool SaveValidation::CheckActivities(const Certificate& c) {
    const float nominal = ParseDecimal(c.activity);
    // Without a nominal activity above zero there is nothing to compare with.
    if (nominal <= 0.0f)
        return true;
    const QString unit = ActivityUnitText(c.activityUnit);
    const QString title = QStringLiteral("POZOR ...");
    // The last answer decides how later unit mismatches are treated: while unset they are only
    // collected, after a Yes one question covers them all.
    std::optional<PromptAnswer> lastAnswer;
    for (int row = 1; row <= MeasurementGrid::kLastDataRow; ++row) {
        if (!HasSerial(c, row))
            continue;
        const QString& result = c.grid.cell(row, kResultColumn);
        const int at = UnitPosition(result, unit);
        // The result does not carry the unit: row 1 is asked about directly, later rows are
        // collected or asked about once for all.
        if (at < 0) {
            Mark(row, kResultColumn, true);
            // The question for row 1 shows the serial of row 1, not a row number.
            if (row == 1) {
                lastAnswer =
                    m_prompt.Show({QStringLiteral("Pozor, nesouhlasí hodnota jednotky v řádku č.:") +
                                       c.grid.cell(1, kSerialColumn) + kBreak +
                                       QStringLiteral("Přejete si záznam uložit ?"),
                                   title, PromptIcon::Question, PromptButtons::YesNo, PromptAnswer::Yes});
                if (*lastAnswer != PromptAnswer::Yes)
                    return false;
                Mark(row, kResultColumn, false);
            } else if (lastAnswer != PromptAnswer::Yes) {
                // Collected without asking and left pink; these rows come back in the result's
                // unitMismatchRows.
                m_unitMismatchRows << row;
            } else {
                lastAnswer =
                    m_prompt.Show({QStringLiteral("Pozor, nesouhlasí hodnota jednotky ve více řádcích.") +
                                       kBreak + QStringLiteral("Přejete si i tak záznam uložit ?"),
                                   title, PromptIcon::Question, PromptButtons::YesNo, PromptAnswer::Yes});
                if (*lastAnswer != PromptAnswer::Yes)
                    return false;
                Mark(row, kResultColumn, false);
                // A Yes here ends the whole check, so rows below are not looked at for unit or
                // activity.
                return true;
            }
            continue;
        }
        // The text compared runs up to and including the first character of the unit: "5.2 MBq"
        // with unit "MBq" at 4 passes "5.2 M"; with an empty unit the whole result is passed.
        const ToleranceFinding finding = CompareWithTolerance(unit.isEmpty() ? result : result.left(at + 1),
                                                              c.activity, c.tolerance, m_locale);
        if (!finding.exceeds)
            continue;
        Mark(row, kResultColumn, true);
        lastAnswer =
            m_prompt.Show({QStringLiteral("Pozor, nesouhlasí hodnota aktivity v řádku č.:") +
                               c.grid.cell(row, kSerialColumn) + kBreak + QStringLiteral("Rozdíl je : ") +
                               finding.differenceText + QStringLiteral(" %") + kBreak +
                               QStringLiteral("Přejete si záznam uložit ?"),
                           title, PromptIcon::Question, PromptButtons::YesNo, PromptAnswer::No});
        // The preselected answer here is No, unlike the unit questions, where it is Yes.
        if (*lastAnswer != PromptAnswer::Yes)
            return false;
        Mark(row, kResultColumn, false);
    }
    return true;
}

namespace {
QString TakenNumberText(const QString& number) {
    return QStringLiteral("Certifikát č.:") + number + QStringLiteral(" již existuje ! Záznam nelze uložit.");
}
} // namespace

bool SaveValidation::AcceptNextFree(Certificate& c, const NextCertificateNumber& next) {
    // Yes is preselected; on Yes the certificate takes the next free running number and year,
    // which the caller then writes.
    const bool yes = m_prompt.Show({TakenNumberText(NumberOf(c)) + kBreak +
                                        QStringLiteral("Chcete certifikát uložit pod dalším volným číslem ") +
                                        next.Number() + QStringLiteral(" ?"),
                                    QStringLiteral("POZOR !"), PromptIcon::Warning, PromptButtons::YesNo,
                                    PromptAnswer::Yes}) == PromptAnswer::Yes;
    if (yes) {
        c.number = next.runningText;
        c.numberYear = next.yearText;
    }
    return yes;
}

bool SaveValidation::CheckNewNumber(Certificate& c) {
    // Typed in administrator mode: the stored number is digits, its last two the year.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    static const QRegularExpression year(QStringLiteral("^[0-9]{2}$"));
    // Example: number "123" with year "07" passes; "12a" or a one-digit year is refused.
    if (!digits.match(c.number).hasMatch() || !year.match(c.numberYear).hasMatch()) {
        m_prompt.Message(
            QStringLiteral("Číslo osvědčení smí obsahovat jen číslice, rok dvě číslice (zadáno „") +
                c.number + QStringLiteral("“ / „") + c.numberYear + QStringLiteral("“)."),
            QStringLiteral("POZOR !"), PromptIcon::Warning);
        return false;
    }
    const QString number = NumberOf(c);
    // A failed look-up stops the save; no record under the number means it is free.
    const auto found = m_store.FindByNumber(number);
    if (!found.Ok()) {
        Fail(found.error);
        return false;
    }
    if (!found.value)
        return true;
    // With the next-free offer on, a taken number may be replaced; otherwise the save stops.
    if (m_offerNextFree) {
        const auto next = m_store.NextFreeNumber(c.number, c.numberYear);
        if (!next.Ok()) {
            Fail(next.error);
            return false;
        }
        return AcceptNextFree(c, next.value);
    }
    m_prompt.Message(TakenNumberText(number), QStringLiteral("POZOR !"), PromptIcon::Warning);
    return false;
}

bool SaveValidation::CheckNewSerials(const Certificate& c, const SerialHits& hits) {
    const QString type = CertificateBinding::SplitSourceType(c.sourceType).type;
    const qint64 recordNumber = CertificateBinding::LeadingWholeNumber(c.recordNumber);
    for (int row = 1; row <= MeasurementGrid::kLastDataRow; ++row) {
        const QString& s = c.grid.cell(row, kSerialColumn);
        if (!HasSerial(c, row) || IsUnmarkedSerial(s))
            continue;
        for (const SerialHit& hit : hits.value(s)) {
            // Hits of another source type, or of this same record number, do not count.
            if (CzechText::Compare(hit.P_S_type, type) != 0 || (hit.ID && *hit.ID == recordNumber))
                continue;
            m_prompt.Message(QStringLiteral("Certifikát s typem zářiče : ") + type +
                                 QStringLiteral(" a s uvedeným výrobní číslem ") + s +
                                 QStringLiteral(" již existuje !") + QStringLiteral("Je to certifikát č. ") +
                                 hit.P_Number + QStringLiteral(" ."),
                             QStringLiteral(" Pozor ..."), PromptIcon::Error);
            return false;
        }
    }
    return true;
}

bool SaveValidation::CheckCount(const Certificate& c) {
    // Both counts are read whatever the kind, so this message appears only when neither holds a
    // number above zero.
    if (ParseDecimal(c.sealedCount) <= 0.0f && ParseDecimal(c.unsealedCount) <= 0.0f) {
        m_prompt.Message(QStringLiteral("Pozor, nemáte zadaný počet zářičů !"), kAppTitle,
                         PromptIcon::Warning);
        return false;
    }
    // The count numbers the grid's rows and is stored whole: refused rather than stored as Null.
    const bool sealed = IsSealed(c);
    const QString& text = sealed ? c.sealedCount : c.unsealedCount;
    // The upper limit depends on the kind and, for sealed certificates, on the row layout.
    const int most =
        !sealed ? kMaxStoredSources : (c.twoRow ? GridRules::kMaxTwoRowCount : GridRules::kMaxOneRowCount);
    // At most nine digits keeps toInt within int range; " 12 " passes after trimming, "12.5" or
    // "1e3" does not.
    static const QRegularExpression whole(QStringLiteral("^[0-9]{1,9}$"));
    const QString trimmed = text.trimmed();
    if (whole.match(trimmed).hasMatch()) {
        const int count = trimmed.toInt();
        if (count >= 1 && count <= most)
            return true;
    }
    m_prompt.Message(QStringLiteral("Pole „Počet kusů :“ musí obsahovat celé číslo od 1 do ") +
                         QString::number(most) + QStringLiteral(" (zadáno „") + text + QStringLiteral("“)."),
                     kAppTitle, PromptIcon::Warning);
    return false;
}

std::optional<SaveResult> SaveValidation::SettleUncertainSave(const Certificate& certificate, bool isNew,
                                                              qint64 rowId) {
    // An earlier save whose commit lost its connection: the server is asked first, so that this
    // attempt never stores the same certificate a second time.
    Database& db = m_store.Db();
    if (!db.HasUncertainCommit())
        return std::nullopt;
    const qint64 earlierRow = db.UncertainCommitRow();
    switch (db.ResolveUncertainCommit()) {
    case Database::CommitFate::Unknown:
        // Fate still unknown: the save stops rather than risk storing the certificate twice.
        Fail(UncertainCommitText(db.DisplayName()));
        return SaveResult{SaveOutcome::Stopped, 0, {}};
    case Database::CommitFate::RolledBack:
        // Rolled back: the save goes on as a fresh attempt.
        return std::nullopt;
    case Database::CommitFate::Committed:
        break;
    }
    // Stored after all: when it is this certificate, the save is done.
    const auto stored = earlierRow > 0 ? m_store.Load(earlierRow) : decltype(m_store.Load(0))();
    // A new certificate is matched by its full number, an edited one by its row id.
    const bool same = stored.Ok() && stored.value &&
                      (isNew ? stored.value->P_Number == NumberOf(certificate) : earlierRow == rowId);
    if (same) {
        m_prompt.Message(QStringLiteral("Po novém připojení k serveru databáze %1 se ukázalo, že předchozí "
                                        "pokus o uložení certifikátu č.: %2 uspěl. Záznam je uložen a "
                                        "znovu se neukládá.")
                             .arg(db.DisplayName(), stored.value->P_Number),
                         kAppTitle, PromptIcon::Information);
        return SaveResult{SaveOutcome::Saved, earlierRow, {}};
    }
    // The earlier commit stored some other certificate: the operator is told and this save goes on
    // with its checks.
    m_prompt.Message(QStringLiteral("Po novém připojení k serveru databáze %1 se ukázalo, že předchozí "
                                    "pokus o uložení uspěl.")
                         .arg(db.DisplayName()),
                     kAppTitle, PromptIcon::Information);
    return std::nullopt;
}

SaveResult SaveValidation::Write(Certificate& certificate, bool isNew, qint64 rowId) {
    // Fields too long for the store stop the save before any transaction starts.
    const QString tooLong = CertificateBinding::TooLongFieldsMessage(certificate);
    if (!tooLong.isEmpty()) {
        m_prompt.Message(tooLong, kAppTitle, PromptIcon::Warning);
        return {SaveOutcome::Stopped, 0, {}};
    }
    // The editor keeps what was typed unless the write succeeds.
    Certificate working = certificate;
    for (;;) {
        // Starts as rowId, so an update reports the row it wrote.
        qint64 written = rowId;
        NextCertificateNumber next;
        switch (WriteOnce(working, isNew, rowId, written, next)) {
        case WriteStep::Written:
            certificate = working;
            return {SaveOutcome::Saved, written, {}};
        case WriteStep::Stopped:
            return {SaveOutcome::Stopped, 0, {}};
        case WriteStep::NumberTaken:
            // Asked with the transaction closed, so other workstations are not held up.
            if (!AcceptNextFree(working, next))
                return {SaveOutcome::Stopped, 0, {}};
            // Loops to write again with the new number in a fresh transaction.
            break;
        }
    }
}

SaveValidation::WriteStep SaveValidation::WriteOnce(Certificate& working, bool isNew, qint64 rowId,
                                                    qint64& written, NextCertificateNumber& nextFree) {
    // Every re-check and write below runs in this one transaction, which ends with the Commit at
    // the bottom.
    WriteTransaction transaction(m_store.Db());
    if (!transaction.Started()) {
        Fail(transaction.Started().error);
        return WriteStep::Stopped;
    }
    // Another workstation may have stored the same numbers or serial since the checks ran.
    if (isNew) {
        // The record number is checked again: if it was taken meanwhile, the store gives a free
        // one and the working copy takes it without asking.
        const qint32 wanted = qint32(CertificateBinding::LeadingWholeNumber(working.recordNumber));
        const Result<qint32> free = m_store.FreeRecordNumber(wanted);
        if (!free.Ok()) {
            Fail(free.error);
            return WriteStep::Stopped;
        }
        if (free.value != wanted)
            working.recordNumber = QString::number(free.value);
        const QString number = NumberOf(working);
        const auto found = m_store.FindByNumber(number);
        if (!found.Ok()) {
            Fail(found.error);
            return WriteStep::Stopped;
        }
        if (found.value) {
            if (!m_offerNextFree) {
                m_prompt.Message(TakenNumberText(number), QStringLiteral("POZOR !"), PromptIcon::Warning);
                return WriteStep::Stopped;
            }
            const auto next = m_store.NextFreeNumber(working.number, working.numberYear);
            if (!next.Ok()) {
                Fail(next.error);
                return WriteStep::Stopped;
            }
            nextFree = next.value;
            // Returns the next number instead of asking here, so the question comes after the
            // transaction is closed.
            return WriteStep::NumberTaken;
        }
        if (IsSealed(working)) {
            const std::optional<SerialHits> hits = LookUpSerials(working);
            // Serials are looked up again inside the transaction, since another workstation may
            // have stored the same one after Check.
            if (!hits || !CheckNewSerials(working, *hits))
                return WriteStep::Stopped;
        }
    }
    CertificateRecord record;
    // An update starts from the stored record; a record deleted meanwhile stops the save with its
    // own message.
    if (!isNew) {
        const auto loaded = m_store.Load(rowId);
        if (!loaded.Ok() || !loaded.value) {
            Fail(loaded.Ok() ? QStringLiteral("Záznam už v databázi není (mezitím byl vymazán).")
                             : loaded.error);
            return WriteStep::Stopped;
        }
        record = *loaded.value;
    }
    // An installed writer replaces the standard mapping of certificate fields onto the record.
    if (m_writer)
        m_writer(working, record, isNew);
    else
        CertificateBinding::StoreCertificate(working, record, isNew, m_today);
    if (isNew) {
        const Result<qint64> inserted = m_store.Insert(record);
        if (!inserted.Ok()) {
            Fail(inserted.error);
            return WriteStep::Stopped;
        }
        written = inserted.value;
        m_store.Db().SetTransactionRow(written);
    } else {
        m_store.Db().SetTransactionRow(rowId);
        record.rowId = rowId;
        const ::Status updated = m_store.Update(record);
        if (!updated.Ok()) {
            Fail(updated.error);
            return WriteStep::Stopped;
        }
    }
    // The serial index is brought up to date in the same transaction, so it commits together with
    // the record.
    const ::Status indexed = m_index.SyncInTransaction();
    if (!indexed.Ok()) {
        Fail(indexed.error);
        return WriteStep::Stopped;
    }
    const ::Status committed = transaction.Commit();
    // A failed commit stops the save; the working copy is not copied back, so the editor keeps
    // what was typed.
    if (!committed.Ok()) {
        Fail(committed.error);
        return WriteStep::Stopped;
    }
    // The connection broke at the commit, yet the server stored it: say so.
    if (const QString notice = m_store.Db().TakeCommitNotice(); !notice.isEmpty())
        m_prompt.Message(notice, kAppTitle, PromptIcon::Information);
    return WriteStep::Written;
}
