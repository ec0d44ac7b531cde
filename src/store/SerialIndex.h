#pragma once

#include "base/Result.h"
#include "store/Database.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

// One stored certificate whose decoded grid holds a serial number in column 1.
struct SerialHit {
    qint64 rowId = 0;
    std::optional<qint32> ID;
    std::optional<qint32> ID_m;
    QString P_Number;
    QString P_S_type;
};

// Hits per serial number, each list in ID_m order (ties in storing order).
using SerialHits = QHash<QString, std::vector<SerialHit>>;

// The serial number index of PROTOCOL: table SERIALS (serial, ref = rowid of the certificate), kept
// in serial order, with the column 1 texts of every decoded grid, letter case folded. Triggers on
// PROTOCOL log each changed row with its old data into SERIALS_PENDING (plain SQL, so the stock sqlite3
// tool keeps the log too); the log is applied in the writer's transaction. A missing or altered trigger, or a
// row count that disagrees, means the table was changed behind the index's back: the index is rebuilt.
// Answers always equal decoding every stored certificate, also before the log is applied and on a read-only
// file. On a PostgreSQL server there is no such table: a trigram index on the lowered measurement data finds
// the candidates.
class SerialIndex {
public:
    explicit SerialIndex(Database& db);

    // Brings the index up to date in a write transaction of its own; creates or rebuilds it when
    // needed. Does not write when it is already current.
    Status Sync();
    // The same, for a caller that already holds the write transaction.
    Status SyncInTransaction();
    // Whether the index exists, its triggers are intact and no change is waiting in the log.
    Result<bool> IsCurrent();

    // Stored certificates whose decoded grid holds each serial in column 1, compared whole but
    // ignoring letter case ("a1" finds "A1", never "A12"); each requested spelling gets its hits.
    // Blank serials are never found.
    Result<SerialHits> Find(const QStringList& serials);

    // Column 1 texts of rows 1 to 500 of a decoded P_Data, blank cells left out, in row order.
    // Unsealed records lose their unit header first.
    static QStringList SerialsOf(const QString& pData, bool unsealed);
    // Whether a stored P_S_CO value decodes its grid as unsealed material (any value but 1;
    // Null counts as sealed).
    static bool DecodesUnsealed(const QVariant& kind);
    // The same walk over UTF-8 bytes; calls found(start, length) for each non-blank serial.
    static void ForEachSerial(const char* data, int length, bool unsealed,
                              const std::function<void(const char*, int)>& found);

private:
    enum class IndexState { NoTable, Missing, Stale, Trusted };
    Result<IndexState> State();
    Status RebuildLocked();
    Status ApplyPending();
    Result<SerialHits> FindIndexed(const QStringList& serials);
    Result<SerialHits> FindByScan(const QStringList& serials, const QString& where);
    // On a server: rows whose lowered text holds a serial (trigram index), then decoded here.
    Result<SerialHits> FindOnServer(const QStringList& serials);
    // A serial as the index compares it (letter case folded), and the serials of a request by
    // that key, each once, blanks left out; the same for a file and a server.
    static QByteArray KeyOf(const char* p, int length);
    static QHash<QByteArray, QStringList> Requested(const QStringList& serials);

    Database& m_db;
    // A trusted state stays trusted while no other connection committed and the schema is unchanged:
    // every change of this connection goes through the verified triggers.
    struct TrustMark {
        QString connection;
        qint64 dataVersion = -1;
        qint64 schemaVersion = -1;
        bool operator==(const TrustMark& other) const = default;
    };
    TrustMark CurrentMark();
    // Trusted marks by connection name (unique per open), shared by every index object.
    static std::optional<TrustMark> TrustedMark(const QString& connection);
    static void SetTrustedMark(const QString& connection, const std::optional<TrustMark>& mark);
    static QHash<QString, TrustMark>& TrustedMarks();

    // On a server: the last answer and the change count read before it. Asked again for the same
    // serials while the count is unchanged (nothing committed since, nothing written in this
    // transaction), the answer stands without looking again.
    struct ServerAnswer {
        QStringList serials;
        SerialHits hits;
        qint64 changes = -1;
    };
    std::optional<ServerAnswer> m_serverAnswer;
};
