#pragma once

#include "store/ColumnRecord.h"

#include <QDateTime>
#include <QString>
#include <optional>

// One row of PROTOCOL: an issued certificate. Texts read Null as empty (IsNull tells them apart);
// numbers are empty optionals when Null; P_datum is invalid when Null.
struct CertificateRecord : ColumnRecord<CertificateRecord> {
    std::optional<qint32> ID;
    std::optional<qint32> P_Year;
    QString P_date; // "dd.mm.yy"
    QString P_Number;
    QString P_Order;
    QString P_Customer;
    QString P_S_type;
    QString P_ISO_clas;
    QString P_Nuclide;
    std::optional<double> P_Activity; // stored in single precision
    std::optional<qint32> P_A_degree; // ActivityUnit index
    std::optional<qint32> P_Count;
    std::optional<double> P_Interval; // stored in single precision
    QString P_Ch_form;
    QString P_F_form;
    QString P_Total_dimension;
    QString P_Sealing_technique;
    QString P_name;
    QString P_S_typeS;
    std::optional<qint32> ID_m;
    QDateTime P_datum;            // date of issue as a date value; invalid when Null
    std::optional<qint32> P_S_CO; // SourceKind: 1 sealed, 0 unsealed
    QString P_Notes;
    QString P_Data;
    std::optional<double> Toler_A; // stored in single precision
    QString QR_code;

    // The columns of PROTOCOL in order, and a member for each.
    static const std::vector<ColumnInfo>& Columns() { return Schema::Protocol(); }
    static std::span<const RecordFields::Field<CertificateRecord>> Fields();
};
