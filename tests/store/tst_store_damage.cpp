#include "store/CertificateStore.h"
#include "store/Database.h"
#include "store/DatabaseCreation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

CertificateRecord Sample(int idM) {
    CertificateRecord r;
    r.ID = idM;
    r.ID_m = idM;
    r.P_Year = 2024;
    r.P_date = u"05.03.24"_qs;
    r.P_datum = QDateTime(QDate(2024, 3, 5), QTime(0, 0));
    r.P_Number = u"%1"_qs.arg(idM, 4, 10, QChar(u'0')) + u"24"_qs;
    r.P_Customer = u"ČEZ, a. s."_qs;
    r.P_S_CO = 1;
    r.P_Notes = QString(300, u'n');
    r.P_Data = u"A-%1\t1\t1.23 MBq\t05.03.24\t"_qs.arg(idM);
    return r;
}

// Runs the rest of a case as an ordinary user when the tests run as root (root writes through
// every permission); back to root at the end.
class AsOrdinaryUser {
public:
    AsOrdinaryUser() {
        if (::geteuid() != 0)
            return;
        const passwd* pw = ::getpwnam("nobody");
        if (pw && ::setegid(pw->pw_gid) == 0 && ::seteuid(pw->pw_uid) == 0)
            m_switched = true;
    }
    ~AsOrdinaryUser() {
        if (m_switched) {
            (void)::seteuid(0);
            (void)::setegid(0);
        }
    }
    bool Ok() const { return ::geteuid() != 0; }

private:
    bool m_switched = false;
};

} // namespace

// Damaged files and the leftovers of read-only users: never written into damaged, never blocking
// a writer.
class TstStoreDamage : public QObject {
    Q_OBJECT

private:
    QString NewFile(QTemporaryDir& dir, int records) {
        const QString path = dir.filePath(u"CERTIFIKATY.MDB"_qs);
        if (!DatabaseCreation::CreateCertificatesDatabase(path).Ok())
            return QString();
        Database db;
        if (!db.Open(path))
            return QString();
        CertificateStore store(db);
        WriteTransaction t(db);
        for (int i = 1; i <= records; ++i)
            store.Insert(Sample(i));
        t.Commit();
        return path;
    }

private Q_SLOTS:
    // A user who may only read the file leaves -wal and -shm files of his own that the writer may
    // not write; the writer still saves.
    void readersLeftoversDoNotBlockAWriter() {
        QTemporaryDir dir;
        const QString path = NewFile(dir, 3);
        QVERIFY(!path.isEmpty());
        QVERIFY(!QFile::exists(path + u"-wal"_qs));
        if (::geteuid() == 0) {
            const passwd* pw = ::getpwnam("nobody");
            QVERIFY(pw);
            QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
            QCOMPARE(::chown(QFile::encodeName(path).constData(), pw->pw_uid, pw->pw_gid), 0);
        }
        AsOrdinaryUser user;
        if (!user.Ok())
            QSKIP("no ordinary user to run as");
        // The reader: the file itself is read-only for him, its folder is not.
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0444), 0);
        {
            Database reader;
            QVERIFY2(reader.Open(path), qPrintable(reader.ErrorText()));
            QVERIFY(reader.IsReadOnly());
            QCOMPARE(CertificateStore(reader).Count().value, 3);
        }
        QVERIFY(QFile::exists(path + u"-shm"_qs));
        QVERIFY(::faccessat(AT_FDCWD, QFile::encodeName(path + u"-shm"_qs).constData(), W_OK, AT_EACCESS) !=
                0);
        // The writer.
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0644), 0);
        Database writer;
        QVERIFY2(writer.Open(path), qPrintable(writer.ErrorText()));
        QVERIFY(!writer.IsReadOnly());
        const auto added = CertificateStore(writer).Insert(Sample(4));
        QVERIFY2(added.Ok(), qPrintable(added.error));
        QCOMPARE(CertificateStore(writer).Count().value, 4);
    }

    // A damaged file: opened for writing it is checked, kept read-only and the operator is told
    // how to restore the last backup; nothing is written into it.
    void damagedFileIsNeverWritten() {
        QTemporaryDir dir;
        const QString path = NewFile(dir, 400);
        QVERIFY(!path.isEmpty());
        QByteArray bytes = ReadAll(path);
        const int pageSize = (quint8(bytes[16]) << 8) | quint8(bytes[17]);
        QVERIFY(pageSize >= 512);
        // A table leaf page in the middle gets an invalid page type.
        int damaged = -1;
        for (int page = int(bytes.size() / pageSize) / 2; page < bytes.size() / pageSize && damaged < 0;
             ++page) {
            if (quint8(bytes[page * pageSize]) == 0x0D)
                damaged = page;
        }
        QVERIFY(damaged > 0);
        bytes[damaged * pageSize] = char(0x6B);
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        Database db;
        QVERIFY2(db.Open(path), qPrintable(db.ErrorText()));
        QVERIFY(db.IsDamaged());
        QVERIFY(db.IsReadOnly());
        const QString refusal = db.WriteRefusal();
        QVERIFY2(refusal.contains(u"poškozena"_qs) && refusal.contains(u"zálohu"_qs) &&
                     refusal.contains(QDir::toNativeSeparators(path)),
                 qPrintable(refusal));
        const auto added = CertificateStore(db).Insert(Sample(401));
        QVERIFY(!added.Ok());
        QCOMPARE(added.error, refusal);
        QVERIFY(!db.Begin().Ok());
        db.Close();
        QCOMPARE(ReadAll(path), bytes);
        // A sound file is written as before.
        QTemporaryDir other;
        const QString sound = NewFile(other, 2);
        Database ok;
        QVERIFY(ok.Open(sound));
        QVERIFY(!ok.IsDamaged() && !ok.IsReadOnly());
        QVERIFY(CertificateStore(ok).Insert(Sample(3)).Ok());
    }
};

QTEST_GUILESS_MAIN(TstStoreDamage)
#include "tst_store_damage.moc"
