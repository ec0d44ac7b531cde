#include "store/CertificateStore.h"
#include "store/Database.h"
#include "store/DatabaseCreation.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <unistd.h>

namespace {

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

CertificateRecord Sample(const QString& number, qint32 idM) {
    CertificateRecord r;
    r.ID = idM;
    r.ID_m = idM;
    r.P_Year = 2024;
    r.P_date = u"05.03.24"_qs;
    r.P_datum = QDateTime(QDate(2024, 3, 5), QTime(0, 0));
    r.P_Number = number;
    r.P_Customer = u"ČEZ, a. s."_qs;
    r.P_S_type = u"BEK-1"_qs;
    r.P_Nuclide = u"Co-60"_qs;
    r.P_S_CO = 1;
    r.P_Count = 2;
    r.P_Data = u"A-001\t1\t1.23 MBq\t05.03.24\t"_qs;
    return r;
}

QString RunSqlite(const QString& file, const QString& sql) {
    QProcess p;
    p.start(u"sqlite3"_qs, {file, sql});
    if (!p.waitForFinished(10000))
        return u"<timeout>"_qs;
    return QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
}

} // namespace

// Opening files shared and writable: missing, foreign, read-only and locked files, awkward paths,
// column checks, and files the stock sqlite3 tool can read.
class TstStoreDatabase : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString NewCertificates(const QString& name) {
        const QString path = m_dir.filePath(name);
        const Status s = DatabaseCreation::CreateCertificatesDatabase(path);
        if (!s.Ok())
            qWarning() << s.error;
        return path;
    }

private Q_SLOTS:
    void missingFileIsNoRecordsAndStaysMissing() {
        const QString path = m_dir.filePath(u"chybi/CERTIFIKATY.MDB"_qs);
        const QString path2 = m_dir.filePath(u"NEEXISTUJE.MDB"_qs);
        for (const QString& p : {path, path2}) {
            Database db;
            QVERIFY(!db.Open(p));
            QCOMPARE(db.State(), DatabaseState::NotFound);
            QVERIFY(db.ErrorText().isEmpty());
            CertificateStore store(db);
            const auto list = store.ListEntries();
            QVERIFY(list.Ok());
            QVERIFY(list.value.empty());
            QVERIFY(store.Count().Ok());
            const auto added = store.Insert(Sample(u"000124"_qs, 1));
            QVERIFY(!added.Ok());
            QVERIFY(added.error.contains(u"nebyla nalezena"_qs));
            QVERIFY(!QFile::exists(p));
        }
        QVERIFY(QDir(m_dir.path()).entryList(QDir::Files).filter(u"NEEXISTUJE"_qs).isEmpty());
        // No path at all (a window loaded before the paths were set): said so, not an empty name.
        Database unset;
        QVERIFY(!unset.Open(QString()));
        QVERIFY2(unset.WriteRefusal().contains(u"cesta k ní není nastavena"_qs),
                 qPrintable(unset.WriteRefusal()));
    }

    void foreignFileIsRefusedAndUntouched_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("said");
        QTest::newRow("empty file") << QByteArray() << u"SQLite"_qs;
        // An old Jet file is named as such, with the command that brings it over.
        QTest::newRow("old Jet file")
            << QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(2000, 'x')
            << u"telvar-cli migrate --certificates"_qs;
        QTest::newRow("text") << QByteArray("ID;P_Number\n1;000124\n") << u"SQLite"_qs;
        QTest::newRow("sqlite header, broken body")
            << QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\xff') << u"SQLite"_qs;
    }

    void foreignFileIsRefusedAndUntouched() {
        QFETCH(QByteArray, content);
        QFETCH(QString, said);
        const QString path = m_dir.filePath(QStringLiteral("foreign_%1.MDB").arg(QTest::currentDataTag()));
        Write(path, content);
        Database db;
        QVERIFY(!db.Open(path));
        QCOMPARE(db.State(), DatabaseState::NotSqlite);
        QVERIFY2(db.ErrorText().contains(said), qPrintable(db.ErrorText()));
        CertificateStore store(db);
        QVERIFY(!store.Insert(Sample(u"000124"_qs, 1)).Ok());
        QVERIFY(!store.ListEntries().Ok());
        db.Close();
        QCOMPARE(ReadAll(path), content);
        QVERIFY(!QFile::exists(path + u"-wal"_qs));
    }

    void awkwardPathsOpen_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("space") << u"s mezerou/CERTIFIKATY.MDB"_qs;
        QTest::newRow("hash and question mark") << u"a#b?c/DB #1?.MDB"_qs;
        QTest::newRow("percent") << u"100%/x%20y%2F.MDB"_qs;
        QTest::newRow("Czech letters") << u"Zářiče ŽLUŤOUČKÝ/Certifikáty.mdb"_qs;
    }

    void awkwardPathsOpen() {
        QFETCH(QString, name);
        const QString path = m_dir.filePath(name);
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        // A missing file in such a folder is not created either.
        {
            Database db;
            QVERIFY(!db.Open(path));
            QCOMPARE(db.State(), DatabaseState::NotFound);
        }
        QVERIFY(!QFile::exists(path));
        QVERIFY(DatabaseCreation::CreateCertificatesDatabase(path).Ok());
        {
            Database db;
            QVERIFY2(db.Open(path), qPrintable(db.ErrorText()));
            CertificateStore store(db);
            QVERIFY(store.Insert(Sample(u"000124"_qs, 1)).Ok());
        }
        Database db;
        QVERIFY(db.Open(path));
        QCOMPARE(CertificateStore(db).Count().value, 1);
        // Nothing beside the file except its own journals.
        for (const QString& f : QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files))
            QVERIFY2(f.startsWith(QFileInfo(path).fileName()), qPrintable(f));
    }

    void readOnlyFileRefusesWrites() {
        const QString path = NewCertificates(u"readonly.MDB"_qs);
        {
            Database db;
            QVERIFY(db.Open(path));
            QVERIFY(CertificateStore(db).Insert(Sample(u"000124"_qs, 1)).Ok());
        }
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        bool immutable = false;
        if (::access(QFile::encodeName(path).constData(), W_OK) == 0) {
            // The super-user writes through permissions; an immutable file stops even him.
            immutable = QProcess::execute(u"chattr"_qs, {u"+i"_qs, path}) == 0;
            if (!immutable) {
                QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
                QSKIP("cannot make a file read-only for this user");
            }
        }
        const QByteArray before = ReadAll(path);
        {
            Database db;
            QVERIFY2(db.Open(path), qPrintable(db.ErrorText()));
            QVERIFY(db.IsReadOnly());
            CertificateStore store(db);
            QCOMPARE(store.Count().value, 1);
            const auto added = store.Insert(Sample(u"000224"_qs, 2));
            QVERIFY(!added.Ok());
            QVERIFY2(added.error.contains(u"jen pro čtení"_qs), qPrintable(added.error));
            QVERIFY(!db.Begin().Ok());
        }
        if (immutable)
            QProcess::execute(u"chattr"_qs, {u"-i"_qs, path});
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(ReadAll(path), before);
    }

    void lockedDatabaseGivesClearError() {
        const QString path = NewCertificates(u"locked.MDB"_qs);
        Database holder;
        QVERIFY(holder.Open(path));
        QVERIFY(holder.Begin().Ok());
        QVERIFY(CertificateStore(holder).Insert(Sample(u"000124"_qs, 1)).Ok());

        Database other;
        QVERIFY(other.Open(path));
        other.SetBusyTimeout(50);
        CertificateStore store(other);
        QCOMPARE(store.Count().value, 0); // readers go on while a write is pending
        const auto added = store.Insert(Sample(u"000224"_qs, 2));
        QVERIFY(!added.Ok());
        QVERIFY2(added.error.contains(u"uzamčena"_qs), qPrintable(added.error));
        WriteTransaction t(other);
        QVERIFY(!t.Started());

        QVERIFY(holder.Commit().Ok());
        QVERIFY(store.Insert(Sample(u"000224"_qs, 2)).Ok());
        QCOMPARE(store.Count().value, 2);
    }

    void transactionRollsBackUnlessCommitted() {
        const QString path = NewCertificates(u"transaction.MDB"_qs);
        Database db;
        QVERIFY(db.Open(path));
        CertificateStore store(db);
        {
            WriteTransaction t(db);
            QVERIFY(t.Started());
            QVERIFY(store.Insert(Sample(u"000124"_qs, 1)).Ok());
        }
        QCOMPARE(store.Count().value, 0);
        {
            WriteTransaction t(db);
            QVERIFY(store.Insert(Sample(u"000124"_qs, 1)).Ok());
            QVERIFY(t.Commit().Ok());
        }
        QCOMPARE(store.Count().value, 1);
    }

    void widthsAndRanges_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("P_date 8") << u"P_date"_qs << QVariant(u"05.03.24"_qs) << true;
        QTest::newRow("P_date 9") << u"P_date"_qs << QVariant(u"05.03.204"_qs) << false;
        QTest::newRow("P_Number 15") << u"P_Number"_qs << QVariant(QString(15, u'1')) << true;
        QTest::newRow("P_Number 16") << u"P_Number"_qs << QVariant(QString(16, u'1')) << false;
        QTest::newRow("P_Nuclide 10 Czech") << u"P_Nuclide"_qs << QVariant(QString(10, u'Ž')) << true;
        QTest::newRow("P_Nuclide 11") << u"P_Nuclide"_qs << QVariant(QString(11, u'Ž')) << false;
        QTest::newRow("P_Customer 100") << u"P_Customer"_qs << QVariant(QString(100, u'č')) << true;
        QTest::newRow("P_Customer 101") << u"P_Customer"_qs << QVariant(QString(101, u'c')) << false;
        QTest::newRow("P_Year max") << u"P_Year"_qs << QVariant(32767) << true;
        QTest::newRow("P_Year over") << u"P_Year"_qs << QVariant(32768) << false;
        QTest::newRow("P_Count under") << u"P_Count"_qs << QVariant(-32769) << false;
        QTest::newRow("P_S_CO 255") << u"P_S_CO"_qs << QVariant(255) << true;
        QTest::newRow("P_S_CO 256") << u"P_S_CO"_qs << QVariant(256) << false;
        QTest::newRow("P_S_CO negative") << u"P_S_CO"_qs << QVariant(-1) << false;
        QTest::newRow("Toler_A beyond single") << u"Toler_A"_qs << QVariant(1e39) << false;
    }

    void widthsAndRanges() {
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(bool, accepted);
        static const QString path = NewCertificates(u"widths.MDB"_qs);
        Database db;
        QVERIFY(db.Open(path));
        CertificateStore store(db);
        CertificateRecord r = Sample(u"000124"_qs, 1);
        QVERIFY(r.SetValue(column, value));
        const auto added = store.Insert(r);
        QCOMPARE(added.Ok(), accepted);
        if (!accepted)
            QVERIFY2(added.error.contains(column), qPrintable(added.error));
        else
            QCOMPARE(store.Load(added.value).value->Value(column), r.Value(column));
    }

    void nullsAndSinglePrecisionRoundTrip() {
        const QString path = NewCertificates(u"nulls.MDB"_qs);
        Database db;
        QVERIFY(db.Open(path));
        CertificateStore store(db);
        CertificateRecord r;   // every column Null except the ones set below
        r.P_Order = QString(); // empty, not Null
        r.SetNull(u"P_Number"_qs);
        r.SetNull(u"QR_code"_qs);
        r.P_Activity = 0.1;
        r.P_datum = QDateTime(QDate(2024, 12, 31), QTime(0, 0));
        const auto added = store.Insert(r);
        QVERIFY2(added.Ok(), qPrintable(added.error));
        const CertificateRecord back = *store.Load(added.value).value;
        QVERIFY(back.IsNull(u"P_Number"_qs));
        QVERIFY(back.IsNull(u"qr_CODE"_qs));
        QVERIFY(back.P_Number.isEmpty());
        QVERIFY(!back.IsNull(u"P_Order"_qs));
        QVERIFY(back.IsNull(u"P_A_degree"_qs) && !back.P_A_degree);
        QVERIFY(back.IsNull(u"Toler_A"_qs) && !back.Toler_A);
        QVERIFY(back.IsNull(u"P_S_CO"_qs) && !back.P_S_CO);
        QCOMPARE(*back.P_Activity, double(0.1f));
        QCOMPARE(back.P_datum, r.P_datum);
        QCOMPARE(
            RunSqlite(path, u"SELECT typeof(P_Number), typeof(P_Order), P_datum FROM PROTOCOL"_qs).trimmed(),
            u"null|text|2024-12-31 00:00:00"_qs);

        CertificateRecord edited = back;
        edited.QR_code = u"|KOM|A"_qs; // a text set after reading Null is stored as text
        QVERIFY(store.Update(edited).Ok());
        QCOMPARE(store.Load(added.value).value->QR_code, u"|KOM|A"_qs);
        QVERIFY(!store.Load(added.value).value->IsNull(u"QR_code"_qs));
    }

    void stockSqliteToolReadsTheFile() {
        const QString path = NewCertificates(u"stock tool.MDB"_qs);
        {
            Database db;
            QVERIFY(db.Open(path));
            CertificateStore store(db);
            for (int i = 3; i >= 1; --i) {
                CertificateRecord r =
                    Sample(QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')) + u"24"_qs, i);
                r.P_Customer = i == 2 ? u"Žďár O'Neil"_qs : u"ČEZ"_qs;
                QVERIFY(store.Insert(r).Ok());
            }
        }
        QCOMPARE(RunSqlite(path, u"PRAGMA integrity_check"_qs).trimmed(), u"ok"_qs);
        QCOMPARE(RunSqlite(path, u"SELECT P_Number FROM PROTOCOL WHERE P_Customer = 'ČEZ' ORDER BY ID_m"_qs),
                 u"000124\n000324\n"_qs);
        QCOMPARE(RunSqlite(path, u"SELECT P_Customer FROM PROTOCOL WHERE P_Customer LIKE '%o''neil'"_qs),
                 u"Žďár O'Neil\n"_qs);
        // Rows written by the stock tool are found through the indexes it maintained.
        QCOMPARE(
            RunSqlite(path,
                      u"INSERT INTO PROTOCOL (ID, ID_m, P_Number, P_S_CO) VALUES (9, 9, 'AB0924', 0)"_qs),
            QString());
        QCOMPARE(
            RunSqlite(path, u"INSERT INTO PROTOCOL (P_date) VALUES ('05.03.2024')"_qs).contains(u"CHECK"_qs),
            true);
        Database db;
        QVERIFY(db.Open(path));
        CertificateStore store(db);
        const auto found = store.FindByNumber(u"ab0924"_qs);
        QVERIFY(found.Ok() && found.value);
        QCOMPARE(*found.value->ID_m, 9);
        QCOMPARE(store.ListEntries().value.back().P_Number, u"AB0924"_qs);
    }
};

QTEST_GUILESS_MAIN(TstStoreDatabase)
#include "tst_store_database.moc"
