#pragma once

#include "import/Workbook.h"

#include <QByteArray>
#include <QHash>
#include <QIODevice>
#include <QXmlStreamReader>

#include <memory>

// A zip package (.xlsx, .ods) read entry by entry; no entry may unpack to more than kMaxEntrySize.
class WorkbookZip {
public:
    static constexpr qint64 kMaxEntrySize = 200LL * 1024 * 1024;
    static constexpr int kMaxEntries = 100000;

    WorkbookZip() = default;
    ~WorkbookZip();
    WorkbookZip(const WorkbookZip&) = delete;
    WorkbookZip& operator=(const WorkbookZip&) = delete;

    // False when the file is no readable zip archive.
    bool Open(const QString& path);
    // Entry names compare case-insensitively, as the office formats allow.
    bool Contains(const QString& name) const;

    // A stream of the entry's unpacked bytes; null with the reason when it cannot be read. The
    // stream reports a damaged or oversized entry through EntryError() after reading.
    std::unique_ptr<QIODevice> OpenEntry(const QString& name, WorkbookError& error, QString& detail);
    bool ReadEntry(const QString& name, QByteArray& data, WorkbookError& error, QString& detail);
    // Why the last entry stream stopped early (None when it was read whole and intact).
    WorkbookError EntryError(const QIODevice* entry, QString& detail) const;
    // After an XML part was read: the entry's own error, else the XML error, else None.
    WorkbookError XmlError(const QIODevice* entry, const QXmlStreamReader& xml, const QString& part,
                           QString& detail) const;

private:
    void* m_zip = nullptr;
    struct Position {
        quint64 directoryOffset;
        quint64 fileNumber;
        bool encrypted;
    };
    QHash<QString, Position> m_entries; // by lower-case name
};
