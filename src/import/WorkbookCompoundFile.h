#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QString>

// A compound document file (the container of .xls workbooks): its streams by name, every sector
// chain checked against the file so that a damaged file fails cleanly.
class WorkbookCompoundFile {
public:
    // The reason when the container is damaged.
    Status Open(const QByteArray& file);
    bool HasStream(const QString& name) const;
    // The stream's bytes; the reason when its chain is damaged or it is missing.
    Result<QByteArray> ReadStream(const QString& name) const;

private:
    // False when the container is damaged.
    bool Parse(const QByteArray& file);
    struct Entry {
        QString name;
        int type;
        quint32 start;
        quint64 size;
    };
    bool ReadChain(quint32 start, const std::vector<quint32>& fat, int shift, const QByteArray& source,
                   quint64 size, QByteArray& data) const;
    const char* Sector(quint32 id) const;

    QByteArray m_file;
    int m_sectorShift = 9;
    std::vector<quint32> m_fat;
    std::vector<quint32> m_miniFat;
    QByteArray m_miniStream;
    quint32 m_miniCutoff = 4096;
    std::vector<Entry> m_entries;
};
