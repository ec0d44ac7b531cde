// Serial numbers on a PostgreSQL server: the candidates come from the index of the lowered cells
// of the measurement data (or the trigram index), the decoding and the comparison are the same as
// for a file.
#include "store/SerialIndex.h"
#include "store/ServerQuery.h"
#include "store/ServerSchema.h"
#include "store/TableAccess.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

namespace {

constexpr int kChunk = 200; // serials per look-up statement

// "%text%" for LIKE, the wildcards of the value made literal.
QString ContainsPattern(const QString& lowered) {
    QString out = QStringLiteral("%");
    for (const QChar c : lowered) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out + QLatin1Char('%');
}

bool HitBefore(const SerialHit& a, const SerialHit& b) {
    if (a.ID_m != b.ID_m)
        return a.ID_m < b.ID_m; // an empty optional sorts first, as Null does
    return a.rowId < b.rowId;
}

std::optional<qint32> OptionalInt(const QVariant& v) {
    if (v.isNull())
        return std::nullopt;
    return v.toInt();
}

} // namespace

Result<SerialHits> SerialIndex::FindOnServer(const QStringList& serials) {
    using Outcome = Result<SerialHits>;
    if (!m_db.EnsureOpen())
        return Outcome::Failure(m_db.WriteRefusal());
    const QHash<QByteArray, QStringList> wanted = Requested(serials);
    SerialHits hits;
    if (wanted.isEmpty())
        return Outcome::Success(hits);
    // Whether anything changed the certificates since the last answer for the same serials. An
    // answer is kept only when read outside a transaction: a transaction that then changes rows
    // moves the count at its first change, so the count tells its own changes too.
    const std::optional<Result<qint64>> changes = m_db.ServerChangeCount();
    if (changes && !changes->Ok())
        return Outcome::Failure(changes->error);
    const qint64 count = changes ? changes->value : -1; // -1: not counted
    if (count >= 0 && m_serverAnswer && m_serverAnswer->changes == count &&
        m_serverAnswer->serials == serials)
        return Outcome::Success(m_serverAnswer->hits);
    m_serverAnswer.reset();
    const bool keep = count >= 0 && !ServerQuery::InTransaction(m_db.Connection());
    QSet<QPair<QByteArray, qint64>> found;
    const QList<QByteArray> keys = wanted.keys();
    for (qsizetype first = 0; first < keys.size(); first += kChunk) {
        const qsizetype n = qMin<qsizetype>(kChunk, keys.size() - first);
        QStringList marks;
        QVariantList values;
        bool scanAll = false;
        bool wholeCells = m_db.HasServerSerialCells();
        for (qsizetype i = 0; i < n; ++i) {
            const QString key = QString::fromUtf8(keys.at(first + i));
            // Lowering and folding agree for nearly every letter; where not, every row is decoded.
            if (key != key.toLower())
                scanAll = true;
            // A serial with a cell or header separator in it is not one whole cell of the index.
            if (key.contains(QLatin1Char('\t')) || key.contains(QLatin1Char('|')))
                wholeCells = false;
            marks << QStringLiteral("?");
            values << key.toLower();
        }
        QString sql =
            QStringLiteral("SELECT rowid, ID, ID_m, P_Number, P_S_type, P_S_CO, P_Data FROM PROTOCOL");
        // One index look-up per serial (a test of all at once tempts the planner to read every row).
        const QString perSerial =
            QStringLiteral(" WHERE rowid = ANY (ARRAY(SELECT p.rowid FROM unnest(ARRAY[%1]::text[]) AS s(v), "
                           "LATERAL (SELECT rowid FROM PROTOCOL WHERE %2) AS p))");
        if (scanAll) {
            values.clear();
        } else if (wholeCells) {
            // Rows holding the serial as a whole cell, through the index of the cells.
            sql += perSerial.arg(marks.join(QStringLiteral(", ")),
                                 QLatin1String(ServerSchema::kCellsExpression) +
                                     QStringLiteral(" @> ARRAY[s.v]"));
        } else {
            // Rows holding the serial anywhere, through the trigram index.
            for (QVariant& v : values)
                v = ContainsPattern(v.toString());
            sql += perSerial.arg(marks.join(QStringLiteral(", ")),
                                 QStringLiteral("lower(P_Data COLLATE czech_exact) LIKE s.v"));
        }
        TableAccess::Query q(m_db);
        if (!q.Run(sql, values))
            return Outcome::Failure(m_db.Describe(q.lastError()));
        while (q.next()) {
            const QByteArray data = q.value(6).toString().toUtf8();
            SerialHit hit;
            hit.rowId = q.value(0).toLongLong();
            hit.ID = OptionalInt(q.value(1));
            hit.ID_m = OptionalInt(q.value(2));
            hit.P_Number = q.value(3).toString();
            hit.P_S_type = q.value(4).toString();
            ForEachSerial(data.constData(), int(data.size()), DecodesUnsealed(q.value(5)),
                          [&](const char* p, int length) {
                              const QByteArray key = KeyOf(p, length);
                              const auto it = wanted.constFind(key);
                              if (it == wanted.constEnd() || found.contains({key, hit.rowId}))
                                  return;
                              found.insert({key, hit.rowId});
                              for (const QString& requested : it.value())
                                  hits[requested].push_back(hit);
                          });
        }
        if (q.lastError().isValid())
            return Outcome::Failure(m_db.Describe(q.lastError()));
    }
    for (std::vector<SerialHit>& list : hits)
        std::sort(list.begin(), list.end(), HitBefore);
    if (keep)
        m_serverAnswer = ServerAnswer{serials, hits, count};
    return Outcome::Success(hits);
}
