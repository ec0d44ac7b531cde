#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

// One row of PROTOCOL: an issued certificate. Texts read Null as empty (IsNull tells them apart);
// numbers are empty optionals when Null; P_datum is invalid when Null.
struct CertificateRecord {
    qint64 rowId = 0; // hidden row number that addresses the stored record; 0 for a new one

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

    // Column values by position in PROTOCOL order, or by name in any letter case: a null QVariant
    // for Null, otherwise int, double, QString or QDateTime.
    QVariant Value(int column) const;
    QVariant Value(const QString& column) const;
    // Sets a column; a null QVariant makes it Null. Returns false for an unknown column or a value
    // that does not convert to the column's type.
    bool SetValue(int column, const QVariant& value);
    bool SetValue(const QString& column, const QVariant& value);

    // Whether a column is Null; a text column is Null when it was read as Null (or set so) and
    // has stayed empty since.
    bool IsNull(const QString& column) const;
    void SetNull(const QString& column);

    quint32 nullTexts = 0; // bit per column position: the text was Null
};
