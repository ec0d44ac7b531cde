/*
 * Writes certificates files for the search and extract tests and reads them back. A Cert lists
 * only the fields the tests vary; Record fills in the rest with fixed values and derives dates and
 * the order text from it. Fill creates a new file and inserts the records in list order through
 * CertificateStore, returning false at the first step that fails, so earlier rows stay. Numbers
 * reduces search results to their certificate numbers, and RawRows reads PROTOCOL past the store,
 * giving each column's value beside its SQLite storage class.
 */
#pragma once

#include "store/CertificateStore.h"
#include "store/Database.h"
#include "store/DatabaseCreation.h"

#include <QSqlQuery>
#include <QTest>

// Certificates for the search and extract tests, written through the store.
namespace SearchTest {

// The fields a test chooses per certificate; kind goes to P_S_CO.
struct Cert {
    qint32 id;
    qint32 idM;
    QString number;
    QString customer;
    QString nuclide; // "<null>" for Null
    QString data;
    QDateTime issued;
    int kind = 1;
};

inline CertificateRecord Record(const Cert& c) {
    CertificateRecord r;
    r.ID = c.id;
    r.ID_m = c.idM;
    r.P_Number = c.number;
    // Year, short date text and date-time all come from one value, so they always agree.
    r.P_Year = c.issued.date().year();
    r.P_date = c.issued.toString(u"dd.MM.yy"_qs);
    r.P_datum = c.issued;
    // The order text follows the id: id 7 gives "OBJ-7".
    r.P_Order = u"OBJ-"_qs + QString::number(c.id);
    r.P_Customer = c.customer;
    r.P_S_type = u"BEK-1"_qs;
    // "<null>" asks for an SQL NULL through SetNull instead of storing that text.
    if (c.nuclide == u"<null>"_qs)
        r.SetNull(u"P_Nuclide"_qs);
    else
        r.P_Nuclide = c.nuclide;
    r.P_Activity = 1.1;
    r.P_A_degree = 6;
    r.P_Count = 1;
    r.P_S_CO = c.kind;
    r.P_Data = c.data;
    r.Toler_A = 10;
    return r;
}

// A new certificates file at `path` holding the certificates.
inline bool Fill(const QString& path, const std::vector<Cert>& certs) {
    // The file is created before it is opened; any failure ends Fill with false.
    if (!DatabaseCreation::CreateCertificatesDatabase(path).Ok())
        return false;
    Database db;
    if (!db.Open(path))
        return false;
    CertificateStore store(db);
    for (const Cert& c : certs) {
        if (!store.Insert(Record(c)).Ok())
            return false;
    }
    return true;
}

inline QStringList Numbers(const std::vector<CertificateListEntry>& entries) {
    QStringList out;
    for (const auto& e : entries)
        out << e.P_Number;
    return out;
}

// Every stored value of PROTOCOL with its SQLite storage class, row by row in ID_m order.
inline QList<QVariantList> RawRows(const QString& path) {
    Database db;
    // The result of Open is not checked; should it fail, the query fails too and an empty list is
    // returned.
    db.Open(path, DatabaseAccess::ReadOnly);
    QStringList columns;
    // Each column is followed by typeof() of itself, so a row holds a value at each even index and
    // its storage class at the next: ID at 0, its class at 1.
    for (const QString& c : CertificateStore::ColumnNames())
        columns << c << u"typeof("_qs + c + u")"_qs;
    QSqlQuery q(db.Connection());
    QList<QVariantList> rows;
    // rowid orders rows that share an ID_m, keeping the result stable.
    if (!q.exec(u"SELECT "_qs + columns.join(u", "_qs) + u" FROM PROTOCOL ORDER BY ID_m, rowid"_qs))
        return rows;
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < columns.size(); ++i)
            row << q.value(i);
        rows << row;
    }
    return rows;
}

} // namespace SearchTest
