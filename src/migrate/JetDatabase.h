#pragma once

#include "base/Result.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

// Column types of a Jet table, as the old engine names them.
enum class JetType {
    Boolean,
    Byte,
    Integer,
    Long,
    Currency,
    Single,
    Double,
    DateTime,
    Binary,
    Text,
    Ole,
    Memo,
    Other
};

// One column of a Jet table.
struct JetColumn {
    QString name;
    JetType type = JetType::Other;
    int size = 0; // bytes of a fixed column, characters of a Text column
};

// What libmdb printed while it read: the number of lines and the first one.
struct JetMessages {
    int count = 0;
    QString first;
};

// A legacy Jet (Access .MDB) database file opened for reading only; the file is never changed.
// Values come as the old engine held them: Null as an invalid QVariant, Boolean as bool, Byte,
// Integer and Long as int, Single as float, Double and Currency as double, DateTime as a QDateTime
// (UTC spec, to the second), Text and Memo as QString, Binary and OLE as QByteArray.
class JetDatabase {
public:
    JetDatabase();
    ~JetDatabase();
    JetDatabase(const JetDatabase&) = delete;
    JetDatabase& operator=(const JetDatabase&) = delete;

    // Opens the file. Texts of a Jet 3 file are decoded from the code page its header names, or
    // from `codePage` (a Windows code page number such as 1250) when it is given.
    Status Open(const QString& path, int codePage = 0);
    void Close();
    bool IsOpen() const;
    QString Path() const { return m_path; }

    // "Jet 3", "Jet 4", "Access 2007" ...
    QString FormatName() const;
    // The code page Jet 3 texts are decoded from; 0 for later formats (their texts are Unicode).
    int CodePage() const { return m_codePage; }

    // User tables in catalogue order.
    QStringList Tables() const;
    // The table named in any letter case, in its stored spelling; empty when there is none.
    QString FindTable(const QString& name) const;

    // Columns of a table in their stored order; an error when the table cannot be read.
    Result<std::vector<JetColumn>> Columns(const QString& table);
    // Rows the table declares; -1 when it cannot be read.
    int RowCount(const QString& table);
    // Every row of a table in stored order, values in column order. `onRow` returns false to stop.
    // An error when the table cannot be read.
    Status ReadRows(const QString& table, const std::function<bool(const QVariantList& row)>& onRow);

    // libmdb's own messages since Open, kept from the terminal.
    const JetMessages& LibraryMessages() const { return m_messages; }

private:
    // The message for a file a guard found damaged; the handle is not used again.
    QString Damaged(const char* reason);

    struct Handle;
    std::unique_ptr<Handle> m_handle;
    QString m_path;
    int m_codePage = 0;
    JetMessages m_messages;
};
