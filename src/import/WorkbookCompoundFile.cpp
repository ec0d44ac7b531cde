/*
 * Reads the streams of a compound document held wholly in memory. Open keeps the file, and Parse
 * reads the header, gathers the allocation table from the sectors it lists, reads the directory
 * chain into entries, and loads the small-stream table and store through the root entry.
 * ReadStream finds an entry by name and follows its chain with ReadChain, either in the file's
 * sectors or in the small-stream store. Every chain walk checks ids against the table and the file
 * size and counts its steps, so a looping or out-of-range chain ends in failure.
 */
#include "import/WorkbookCompoundFile.h"

#include <QtEndian>

#include <vector>

namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kMaxRegular = 0xFFFFFFFA;

quint32 U32(const char* p) {
    return qFromLittleEndian<quint32>(p);
}
quint16 U16(const char* p) {
    return qFromLittleEndian<quint16>(p);
}

QString DamagedText() {
    return QStringLiteral("poškozená struktura souboru");
}

} // namespace

// Ids count from the first sector after the one-sector header: with a shift of 9, id 0 lies at
// byte 512 and id 3 at byte 2048. Null when the id is a marker above kMaxRegular or the sector
// runs past the file's end.
const char* WorkbookCompoundFile::Sector(quint32 id) const {
    const quint64 size = quint64(1) << m_sectorShift;
    const quint64 offset = (quint64(id) + 1) << m_sectorShift;
    if (id > kMaxRegular || offset + size > quint64(m_file.size()))
        return nullptr;
    return m_file.constData() + offset;
}

// Appends whole sectors until the chain ends or size bytes are gathered, then cuts data to exactly
// size: size 100 with shift 6 reads two 64-byte sectors and keeps 100 bytes. Sectors of the file
// itself go through Sector, which skips the header, while any other source is addressed from its
// first byte. False when the chain ends early, leaves the table or the source, or loops.
bool WorkbookCompoundFile::ReadChain(quint32 start, const std::vector<quint32>& fat, int shift,
                                     const QByteArray& source, quint64 size, QByteArray& data) const {
    data.clear();
    const quint64 sectorSize = quint64(1) << shift;
    quint32 id = start;
    size_t steps = 0;
    while (id != kEndOfChain && quint64(data.size()) < size) {
        // The step count can pass the table's size only if an id repeats, so this ends a looping
        // chain.
        if (id >= fat.size() || ++steps > fat.size())
            return false; // out of the table, or a loop
        if (&source == &m_file) {
            const char* sector = Sector(id);
            if (!sector)
                return false;
            data.append(sector, qsizetype(sectorSize));
        } else {
            const quint64 offset = quint64(id) << shift;
            if (offset + sectorSize > quint64(source.size()))
                return false;
            data.append(source.constData() + offset, qsizetype(sectorSize));
        }
        id = fat[id];
    }
    if (quint64(data.size()) < size)
        return false;
    data.truncate(qsizetype(size));
    return true;
}

Status WorkbookCompoundFile::Open(const QByteArray& file) {
    return Parse(file) ? OkStatus() : Status::Failure(DamagedText());
}

bool WorkbookCompoundFile::Parse(const QByteArray& file) {
    m_file = file;
    if (m_file.size() < 512 || !m_file.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return false;
    const char* header = m_file.constData();
    m_sectorShift = U16(header + 0x1E);
    if (m_sectorShift != 9 && m_sectorShift != 12)
        return false;
    if (U16(header + 0x20) != 6)
        return false;
    const quint32 fatSectors = U32(header + 0x2C);
    const quint32 firstDirectory = U32(header + 0x30);
    m_miniCutoff = U32(header + 0x38);
    const quint32 firstMiniFat = U32(header + 0x3C);
    const quint32 miniFatSectors = U32(header + 0x40);
    // The chain of further table-sector lists is followed only when the count at 0x48 is nonzero;
    // otherwise the walk below never starts.
    quint32 difat = U32(header + 0x48) ? U32(header + 0x44) : kEndOfChain;
    const quint64 sectorSize = quint64(1) << m_sectorShift;
    const quint64 sectorsInFile = quint64(m_file.size()) / sectorSize;
    if (fatSectors > sectorsInFile)
        return false;

    // The sectors of the allocation table: 109 in the header, the rest in a chain of their own.
    std::vector<quint32> fatIds;
    for (int i = 0; i < 109 && fatIds.size() < fatSectors; ++i)
        fatIds.push_back(U32(header + 0x4C + 4 * i));
    quint64 steps = 0;
    while (fatIds.size() < fatSectors && difat != kEndOfChain) {
        const char* sector = Sector(difat);
        if (!sector || ++steps > sectorsInFile)
            return false;
        // Each list sector holds sectorSize/4 - 1 ids, 127 for 512-byte sectors, and its last four
        // bytes give the next list sector.
        const quint64 perSector = sectorSize / 4 - 1;
        for (quint64 i = 0; i < perSector && fatIds.size() < fatSectors; ++i)
            fatIds.push_back(U32(sector + 4 * i));
        difat = U32(sector + 4 * perSector);
    }
    if (fatIds.size() < fatSectors)
        return false;
    m_fat.clear();
    // Each table sector adds sectorSize/4 entries, so three 512-byte table sectors give 384 sector
    // ids.
    m_fat.reserve(size_t(fatSectors * (sectorSize / 4)));
    for (quint32 id : fatIds) {
        const char* sector = Sector(id);
        if (!sector)
            return false;
        for (quint64 i = 0; i < sectorSize / 4; ++i)
            m_fat.push_back(U32(sector + 4 * i));
    }

    // The directory: 128-byte entries, the first one the root that holds the small-stream store.
    QByteArray directory;
    quint32 id = firstDirectory;
    size_t count = 0;
    while (id != kEndOfChain) {
        const char* sector = Sector(id);
        if (!sector || id >= m_fat.size() || ++count > m_fat.size())
            return false;
        directory.append(sector, qsizetype(sectorSize));
        id = m_fat[id];
    }
    m_entries.clear();
    for (qsizetype at = 0; at + 128 <= directory.size(); at += 128) {
        const char* entry = directory.constData() + at;
        const int nameBytes = U16(entry + 0x40);
        const int type = quint8(entry[0x42]);
        QString name;
        // The stored length counts bytes including a two-byte terminator, so 18 bytes give 8
        // characters; lengths outside 2..64 leave the name empty.
        if (nameBytes >= 2 && nameBytes <= 64)
            for (int i = 0; i < nameBytes / 2 - 1; ++i)
                name.append(QChar(U16(entry + 2 * i)));
        quint64 size = U32(entry + 0x78);
        if (m_sectorShift == 12)
            size |= quint64(U32(entry + 0x7C)) << 32;
        m_entries.push_back(Entry{name, type, U32(entry + 0x74), size});
    }
    if (m_entries.empty() || m_entries.front().type != 5)
        return false;

    // The small-stream store and its allocation table; a damaged one only matters to small streams.
    const Entry& root = m_entries.front();
    QByteArray miniFat;
    // A missing or unreadable small-stream table or store does not fail Parse; only a later read
    // of a small stream then fails.
    if (miniFatSectors > 0 && miniFatSectors <= sectorsInFile &&
        ReadChain(firstMiniFat, m_fat, m_sectorShift, m_file, quint64(miniFatSectors) * sectorSize,
                  miniFat)) {
        for (qsizetype i = 0; i + 4 <= miniFat.size(); i += 4)
            m_miniFat.push_back(U32(miniFat.constData() + i));
    }
    if (root.size > 0 && root.size <= quint64(m_file.size()))
        ReadChain(root.start, m_fat, m_sectorShift, m_file, root.size, m_miniStream);
    return true;
}

bool WorkbookCompoundFile::HasStream(const QString& name) const {
    for (const Entry& entry : m_entries)
        if (entry.type == 2 && entry.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

Result<QByteArray> WorkbookCompoundFile::ReadStream(const QString& name) const {
    for (const Entry& entry : m_entries) {
        if (entry.type != 2 || entry.name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        QByteArray data;
        // Streams smaller than the header's cutoff live in the small-stream store with 64-byte
        // sectors (shift 6) and its own table; larger ones use the file's sectors. A size above
        // the whole file's size fails before any chain is followed.
        const bool read = entry.size <= quint64(m_file.size()) &&
                          (entry.size < m_miniCutoff
                               ? ReadChain(entry.start, m_miniFat, 6, m_miniStream, entry.size, data)
                               : ReadChain(entry.start, m_fat, m_sectorShift, m_file, entry.size, data));
        return read ? Result<QByteArray>::Success(data) : Result<QByteArray>::Failure(DamagedText());
    }
    return Result<QByteArray>::Failure(QStringLiteral("chybí datový proud „%1“").arg(name));
}
