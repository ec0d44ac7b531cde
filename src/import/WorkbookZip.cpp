/*
 * Reads a zip package through minizip. Open walks the central directory once and records each
 * entry's position under its lower-cased name; OpenEntry moves the archive's single handle to an
 * entry and wraps it in a ZipEntryDevice that unpacks on demand, counting bytes and checking the
 * checksum at the end. Errors met while reading are kept on the device, and EntryError and
 * XmlError read them back after the caller has finished reading.
 */
#include "import/WorkbookZip.h"

#include <QFile>

#include <minizip/unzip.h>

#include <limits>

namespace {

// Streams the current entry of an open zip; stops with an error at a damaged or oversized entry.
class ZipEntryDevice : public QIODevice {
public:
    explicit ZipEntryDevice(unzFile zip) : m_zip(zip) {}
    ~ZipEntryDevice() override {
        if (!m_closed)
            unzCloseCurrentFile(m_zip);
    }
    bool isSequential() const override { return true; }

    WorkbookError error = WorkbookError::None;
    QString detail;

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        if (m_closed || maxSize <= 0)
            return m_closed ? -1 : 0;
        // Reads at most 1 MiB per call; a negative result from minizip marks damaged data.
        const unsigned chunk = unsigned(std::min<qint64>(maxSize, 1 << 20));
        const int read = unzReadCurrentFile(m_zip, data, chunk);
        if (read < 0)
            return Fail(WorkbookError::Damaged, QStringLiteral("poškozená komprimovaná data"));
        // Zero bytes means the entry is done: the entry is closed here so that its checksum is
        // checked, and -1 reports end of data.
        if (read == 0) {
            m_closed = true;
            if (unzCloseCurrentFile(m_zip) == UNZ_CRCERROR)
                return Fail(WorkbookError::Damaged, QStringLiteral("chybný kontrolní součet dat"));
            return -1;
        }
        m_total += read;
        // The running total covers every byte returned, so an entry stops as soon as it unpacks
        // past kMaxEntrySize.
        if (m_total > WorkbookZip::kMaxEntrySize)
            return Fail(WorkbookError::TooLarge, QStringLiteral("část sešitu se rozbalí na více než %1 MB")
                                                     .arg(WorkbookZip::kMaxEntrySize / (1024 * 1024)));
        return read;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    // Keeps only the first error, closes the entry once, and returns -1 so the caller's read loop
    // ends.
    qint64 Fail(WorkbookError kind, const QString& text) {
        if (error == WorkbookError::None) {
            error = kind;
            detail = text;
        }
        if (!m_closed) {
            unzCloseCurrentFile(m_zip);
            m_closed = true;
        }
        return -1;
    }

    unzFile m_zip;
    qint64 m_total = 0;
    bool m_closed = false;
};

} // namespace

WorkbookZip::~WorkbookZip() {
    if (m_zip)
        unzClose(static_cast<unzFile>(m_zip));
}

bool WorkbookZip::Open(const QString& path) {
    unzFile zip = unzOpen64(QFile::encodeName(path).constData());
    if (!zip)
        return false;
    // The handle is stored before the directory walk, so the destructor closes it even when Open
    // returns false.
    m_zip = zip;
    int status = unzGoToFirstFile(zip);
    char name[1024];
    while (status == UNZ_OK && m_entries.size() < kMaxEntries) {
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
            return false;
        unz64_file_pos position;
        if (unzGetFilePos64(zip, &position) != UNZ_OK)
            return false;
        const QString key = QString::fromUtf8(name).toLower();
        // With duplicate names, the first entry in the directory wins; bit 0 of the general flags
        // marks an encrypted entry.
        if (!m_entries.contains(key))
            m_entries.insert(
                key, Position{position.pos_in_zip_directory, position.num_of_file, (info.flag & 1) != 0});
        status = unzGoToNextFile(zip);
    }
    // UNZ_OK here means the walk stopped at kMaxEntries; later entries are not recorded.
    return status == UNZ_END_OF_LIST_OF_FILE || status == UNZ_OK;
}

bool WorkbookZip::Contains(const QString& name) const {
    return m_entries.contains(name.toLower());
}

std::unique_ptr<QIODevice> WorkbookZip::OpenEntry(const QString& name, WorkbookError& error,
                                                  QString& detail) {
    const auto found = m_entries.constFind(name.toLower());
    if (!m_zip || found == m_entries.constEnd()) {
        error = WorkbookError::Damaged;
        detail = QStringLiteral("chybí část „%1“").arg(name);
        return nullptr;
    }
    if (found->encrypted) {
        error = WorkbookError::Encrypted;
        return nullptr;
    }
    unzFile zip = static_cast<unzFile>(m_zip);
    unz64_file_pos position{found->directoryOffset, found->fileNumber};
    if (unzGoToFilePos64(zip, &position) != UNZ_OK || unzOpenCurrentFile(zip) != UNZ_OK) {
        error = WorkbookError::Damaged;
        detail = QStringLiteral("část „%1“ nelze rozbalit").arg(name);
        return nullptr;
    }
    auto device = std::make_unique<ZipEntryDevice>(zip);
    // Unbuffered, so each read goes straight to readData and the size limit counts real unpacked
    // bytes.
    device->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    return device;
}

bool WorkbookZip::ReadEntry(const QString& name, QByteArray& data, WorkbookError& error, QString& detail) {
    std::unique_ptr<QIODevice> entry = OpenEntry(name, error, detail);
    if (!entry)
        return false;
    data.clear();
    char buffer[65536];
    for (;;) {
        const qint64 read = entry->read(buffer, sizeof buffer);
        if (read <= 0)
            break;
        data.append(buffer, read);
    }
    error = EntryError(entry.get(), detail);
    return error == WorkbookError::None;
}

WorkbookError WorkbookZip::EntryError(const QIODevice* entry, QString& detail) const {
    // The entry must come from OpenEntry, since the device is taken to be a ZipEntryDevice without
    // a check.
    const auto* device = static_cast<const ZipEntryDevice*>(entry);
    if (device->error != WorkbookError::None)
        detail = device->detail;
    return device->error;
}

WorkbookError WorkbookZip::XmlError(const QIODevice* entry, const QXmlStreamReader& xml, const QString& part,
                                    QString& detail) const {
    const WorkbookError error = EntryError(entry, detail);
    if (error != WorkbookError::None)
        return error;
    if (xml.hasError()) {
        detail = QStringLiteral("chybná data v části „%1“ na řádku %2").arg(part).arg(xml.lineNumber());
        return WorkbookError::Damaged;
    }
    return WorkbookError::None;
}
