#pragma once

#include <QString>
#include <QVariant>
#include <optional>

// One row of CUSTOMERS: a customer designation as printed on certificates.
struct CustomerRecord {
    qint64 rowId = 0; // hidden row number that addresses the stored record; 0 for a new one

    std::optional<qint32> ID;
    QString S_Customer;

    QVariant Value(int column) const;
    QVariant Value(const QString& column) const;
    bool SetValue(int column, const QVariant& value);
    bool SetValue(const QString& column, const QVariant& value);
    bool IsNull(const QString& column) const;
    void SetNull(const QString& column);

    quint32 nullTexts = 0; // bit per column position: the text was Null
};
