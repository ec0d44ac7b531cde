#pragma once

#include "store/ColumnRecord.h"

#include <QString>
#include <optional>

// One row of CUSTOMERS: a customer designation as printed on certificates.
struct CustomerRecord : ColumnRecord<CustomerRecord> {
    std::optional<qint32> ID;
    QString S_Customer;

    // The columns of CUSTOMERS in order, and a member for each.
    static const std::vector<ColumnInfo>& Columns() { return Schema::Customers(); }
    static std::span<const RecordFields::Field<CustomerRecord>> Fields();
};
