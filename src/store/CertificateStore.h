#pragma once

#include "base/Result.h"
#include "store/CertificateRecord.h"
#include "store/Database.h"

#include <QDate>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>
#include <vector>

// One line of the certificate list: only what the list shows and what addresses the record.
struct CertificateListEntry {
    qint64 rowId = 0;
    std::optional<qint32> ID_m;
    std::optional<qint32> ID;
    QString P_Number;
    std::optional<qint32> P_S_CO;
};

// A certificate number rewritten with leading zeros.
struct PaddedNumber {
    qint64 rowId = 0;
    QString P_Number;
};

// The proposed number of a new certificate: running number and the year's two digits.
struct NextCertificateNumber {
    qint64 running = 1;
    QString runningText;                                      // at least four digits, "0124"
    QString yearText;                                         // two digits, "24"
    QString Number() const { return runningText + yearText; } // "012424"
};

// What a new certificate starts with: record number and certificate number, both from one read
// of the last record.
struct NewCertificateProposal {
    qint32 recordNumber = 1;
    NextCertificateNumber number;
};

// Certificates issued in a period, from the first to the last day inclusive; certificates
// without a number are never included. Unset filters do not restrict.
struct PeriodFilter {
    QDate from;
    QDate to;
    std::optional<QString> nuclideLike;       // P_Nuclide Like this pattern
    std::optional<QString> customer;          // P_Customer equal (letter case ignored)
    std::optional<QString> sourceType;        // P_S_type equal
    std::optional<QString> sourceSubtype;     // P_S_typeS equal
    QString orderBy = QStringLiteral("ID_m"); // any column of PROTOCOL, in any letter case
};

// One condition of a search: column (any letter case), operator "=", "<>", ">", ">=", "<", "<="
// or "Like" (the value is then looked for anywhere, its wildcards keep their meaning), value as
// typed.
struct QueryCondition {
    QString column;
    QString op;
    QString value;
};

// The certificates table PROTOCOL: list, look-ups, writes, key rules and period queries. Every
// value is bound; column names come only from the table's own list.
class CertificateStore {
public:
    explicit CertificateStore(Database& db);

    Database& Db() { return m_db; }

    // Column names of PROTOCOL in their order.
    static QStringList ColumnNames();
    // Rule for the next certificate number after the last record's number, in the year of today.
    static NextCertificateNumber NextNumberAfter(const QString& lastNumber, const QDate& today);

    Result<int> Count();
    // The certificate list in ID_m order (ties in storing order); no record texts are loaded.
    Result<std::vector<CertificateListEntry>> ListEntries();
    // The list entry of one stored certificate.
    Result<std::optional<CertificateListEntry>> Entry(qint64 rowId);
    // Changes whenever another connection (another program, another window) has committed a
    // change to the file since; writes through this connection leave it as it is (on a server:
    // its write transactions; a change it makes outside one moves the mark too).
    Result<qint64> ChangeMark();

    Result<std::optional<CertificateRecord>> Load(qint64 rowId);
    // First certificate (ID_m order) with this number, letter case ignored.
    Result<std::optional<CertificateRecord>> FindByNumber(const QString& number);
    Result<std::optional<CertificateRecord>> FindByIdM(qint32 idM);
    // The last certificate in ID_m order.
    Result<std::optional<CertificateRecord>> LastRecord();

    // Adds a certificate; returns its row number.
    Result<qint64> Insert(const CertificateRecord& record);
    // Rewrites the certificate addressed by record.rowId.
    Status Update(const CertificateRecord& record);
    Status Remove(qint64 rowId);

    // The last record's ID_m plus 1 (1 for an empty table).
    Result<qint32> NextRecordNumber();
    // The number proposed for a new certificate (see NextNumberAfter).
    Result<NextCertificateNumber> NextNumber(const QDate& today);
    // Record number and certificate number of a new certificate from one consistent read.
    Result<NewCertificateProposal> ProposeNew(const QDate& today);
    // The same from the last record already read (none for an empty table).
    static NewCertificateProposal ProposalAfter(const std::optional<CertificateRecord>& last,
                                                const QDate& today);
    // The record number a new certificate gets when saved (call inside the write transaction):
    // `wanted` when no record holds it as ID or ID_m, otherwise the highest of both plus 1.
    Result<qint32> FreeRecordNumber(qint32 wanted);
    // The first certificate number of the year `yearText` above `runningText` (and above the
    // last record's number of that year) that no certificate holds.
    Result<NextCertificateNumber> NextFreeNumber(const QString& runningText, const QString& yearText);

    Result<std::vector<CertificateRecord>> Period(const PeriodFilter& filter);
    // How many certificates the period holds.
    Result<int> CountPeriod(const PeriodFilter& filter);
    // Whether a condition can run: known column and operator, a value that fits a number or date
    // column. The error text is ready to be shown.
    static Status CheckCondition(const QueryCondition& condition);
    // The same records one at a time, with only the named columns read (any letter case; empty:
    // all, the others stay Null); `each` returns false to stop. With dataCells > 0, P_Data holds
    // only its text through its dataCells-th TAB (the first cells of the first row).
    Status ForEachInPeriod(const PeriodFilter& filter, const QStringList& columns,
                           const std::function<bool(CertificateRecord&&)>& each, int dataCells = 0);
    // Certificates the last period read found listed but could not read (a damaged file).
    int UnreadInLastPeriod() const { return m_unreadRows; }
    // Certificates meeting all conditions, in the given column's order.
    Result<std::vector<CertificateListEntry>> Search(const std::vector<QueryCondition>& conditions,
                                                     const QString& orderBy = QStringLiteral("ID"));
    // Certificates of a source type whose measurement data hold the serial number as plain
    // text (letter case ignored, no wildcards), in ID_m order.
    Result<std::vector<CertificateListEntry>> FindWithSerial(const QString& sourceType,
                                                             const QString& serial);
    // Distinct present values of a column, in the column's order.
    Result<QVariantList> DistinctValues(const QString& column);
    // Pads every certificate number of 1 to 5 characters with leading zeros to six characters;
    // returns the rewritten records with their new numbers.
    Result<std::vector<PaddedNumber>> PadShortNumbers();

    // Copies the certificates of a period, every column unchanged (Nulls stay Null), into an
    // empty PROTOCOL of another file in one transaction. Refuses the same file and a target that
    // already holds records. Returns the number of records copied.
    Result<int> CopyPeriod(const PeriodFilter& filter, Database& target,
                           const std::function<void(int done, int total)>& progress = {});

private:
    Result<std::vector<CertificateListEntry>> Entries(const QString& tail, const QVariantList& values);
    // The WHERE and ORDER BY part of a period query, with the values it binds.
    struct PeriodSql {
        QString tail;
        QVariantList values;
    };
    Result<PeriodSql> BuildPeriod(const PeriodFilter& filter) const;

    Database& m_db;
    int m_unreadRows = 0;
};
