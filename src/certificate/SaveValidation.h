#pragma once

#include "certificate/Certificate.h"
#include "certificate/Prompt.h"
#include "store/CertificateRecord.h"
#include "store/CertificateStore.h"
#include "store/SerialIndex.h"

#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>
#include <functional>
#include <optional>

// How "Uložit" ended.
enum class SaveOutcome {
    Saved,          // written: the editor locks and returns to View mode
    Passed,         // the checks passed (Check only); nothing written yet
    Stopped,        // a refusal, a No or a failed write: mode and typed values stay, "Uložit" usable again
    NoRecordNumber, // the record number is not above 0: back to View mode, nothing asked or written
};

struct SaveResult {
    SaveOutcome outcome = SaveOutcome::Stopped;
    qint64 rowId = 0; // the written record
    // Rows whose result lacked the unit of the nominal activity and were saved without a question
    // (rows after the first while no Yes was given): the editor names them after the save.
    QList<int> unitMismatchRows;
    bool Saved() const { return outcome == SaveOutcome::Saved; }
};

// Colours a grid cell pink (a finding) or white again.
using CellMarker = std::function<void(int row, int column, bool pink)>;
// Puts a text into the status bar; an empty text clears it.
using StatusSink = std::function<void(const QString& text)>;
// Fills the record being added (isNew) or changed from the certificate, as the editor stores it.
using RecordWriter = std::function<void(Certificate& certificate, CertificateRecord& record, bool isNew)>;

// "Uložit": the checks a certificate passes before it is stored, in their fixed order (dates,
// serial numbers in the database and within the certificate, HASS, activities and units, number
// and serial uniqueness of a new certificate, count), and the write in one transaction that
// repeats the uniqueness checks, so two workstations never store the same number.
class SaveValidation {
public:
    SaveValidation(CertificateStore& store, Prompt& prompt);

    void SetCellMarker(CellMarker marker) { m_markCell = std::move(marker); }
    void SetStatusSink(StatusSink sink) { m_status = std::move(sink); }
    // Default: CertificateBinding::StoreCertificate with today's date.
    void SetRecordWriter(RecordWriter writer) { m_writer = std::move(writer); }
    // The user's locale shows the difference of the activity question ("11,00" in Czech).
    void SetLocale(const QLocale& locale) { m_locale = locale; }
    void SetToday(const QDate& today) { m_today = today; }
    // Where the operator cannot edit the number (outside administrator mode), a number taken in
    // the meantime is not a dead end: the save offers the next free number.
    void SetOfferNextFreeNumber(bool offer) { m_offerNextFree = offer; }

    // The whole save. certificate: the note may gain the HASS sentence, which stays even when the
    // save stops; after a write the value shows exactly what was stored, after a failed write it is
    // as typed. rowId addresses the shown record when changing one (isNew false).
    SaveResult SaveCertificate(Certificate& certificate, bool isNew, qint64 rowId = 0);

    // The checks alone (record number to count); Passed when the write may follow.
    SaveOutcome Check(Certificate& certificate, bool isNew);
    // The write alone: one transaction that checks a new certificate's number (and serial numbers
    // of its type) again, adds or rewrites the record and updates the serial index. A failure
    // leaves the database as it was and is told through the prompt.
    SaveResult Write(Certificate& certificate, bool isNew, qint64 rowId = 0);

private:
    // A save whose commit lost its server connection before: settled first (nothing when this
    // save goes on).
    std::optional<SaveResult> SettleUncertainSave(const Certificate& certificate, bool isNew, qint64 rowId);
    bool CheckRealDates(Certificate& c);
    bool CheckDates(const Certificate& c);
    void WarnKnownSerials(const Certificate& c, const SerialHits& hits);
    void WarnLookAlikeSerials(const Certificate& c, const SerialHits& hits);
    bool CheckDuplicateSerials(const Certificate& c);
    bool CheckNominalActivity(const Certificate& c);
    void AddHassSentence(Certificate& c);
    bool CheckActivities(const Certificate& c);
    bool CheckNewNumber(Certificate& c);
    enum class WriteStep { Written, Stopped, NumberTaken };
    WriteStep WriteOnce(Certificate& working, bool isNew, qint64 rowId, qint64& written,
                        NextCertificateNumber& nextFree);
    bool AcceptNextFree(Certificate& c, const NextCertificateNumber& next);
    bool CheckNewSerials(const Certificate& c, const SerialHits& hits);
    bool CheckCount(const Certificate& c);

    std::optional<SerialHits> LookUpSerials(const Certificate& c);
    void Mark(int row, int column, bool pink) const;
    void Status(const QString& text) const;
    void Fail(const QString& text);

    CertificateStore& m_store;
    SerialIndex m_index;
    Prompt& m_prompt;
    CellMarker m_markCell;
    StatusSink m_status;
    RecordWriter m_writer;
    QLocale m_locale;
    QDate m_today;
    bool m_offerNextFree = false;
    QList<int> m_unitMismatchRows;
};
