#pragma once

// A throwaway PostgreSQL cluster for the tests: initdb into a temporary folder, a server that
// listens only on a Unix socket there, started on first use and stopped at the end. As root
// (CI) the server runs as an ordinary user, since PostgreSQL refuses to run as root.

#include "store/Database.h"
#include "store/DatabaseCreation.h"
#include "store/ServerSchema.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <pwd.h>
#include <unistd.h>

class TestServer {
public:
    // The folder with initdb and pg_ctl (TELVAR_PG_BIN, else Debian's newest); empty when none.
    static QString BinDir() {
        const QString fromEnv = qEnvironmentVariable("TELVAR_PG_BIN");
        if (!fromEnv.isEmpty())
            return QFile::exists(fromEnv + u"/initdb"_qs) ? fromEnv : QString();
        QDir versions(u"/usr/lib/postgresql"_qs);
        QStringList found = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        std::sort(found.begin(), found.end(),
                  [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
        for (const QString& v : found) {
            const QString bin = versions.filePath(v + u"/bin"_qs);
            if (QFile::exists(bin + u"/initdb"_qs) && QFile::exists(bin + u"/pg_ctl"_qs))
                return bin;
        }
        return QString();
    }

    // The one server of this test process; nullptr with the reason when it cannot run.
    static TestServer* Shared(QString& reason) {
        static std::unique_ptr<TestServer> server;
        static QString failure;
        if (!server && failure.isEmpty()) {
            auto s = std::make_unique<TestServer>();
            if (s->Start(failure))
                server = std::move(s);
        }
        reason = failure;
        return server.get();
    }

    ~TestServer() {
        if (m_started)
            Run(m_bin + u"/pg_ctl"_qs,
                {u"stop"_qs, u"-D"_qs, DataDir(), u"-m"_qs, u"immediate"_qs, u"-w"_qs});
    }

    QString SocketDir() const { return m_dir.path(); }
    int Port() const { return kPort; }
    QString Uri(const QString& database) const {
        return u"postgresql://telvar@/%1?host=%2&port=%3"_qs.arg(database, m_dir.path()).arg(kPort);
    }

    // A new database with the program's tables (copied from an initialised template).
    QString NewDatabase() {
        const QString name = u"db%1"_qs.arg(++m_databases);
        const QString out = Psql(u"postgres"_qs, u"CREATE DATABASE %1 TEMPLATE telvar_template"_qs.arg(name));
        if (!out.isEmpty())
            qWarning() << "CREATE DATABASE:" << out;
        return Uri(name);
    }
    // A new database without any table.
    QString NewEmptyDatabase() {
        const QString name = u"empty%1"_qs.arg(++m_databases);
        Psql(u"postgres"_qs, u"CREATE DATABASE %1"_qs.arg(name));
        return Uri(name);
    }

    // psql -At: the output and errors of a statement, trimmed.
    QString Psql(const QString& database, const QString& sql) const {
        QProcess p;
        p.start(m_bin + u"/psql"_qs,
                {u"-X"_qs, u"-At"_qs, u"-q"_qs, u"-h"_qs, m_dir.path(), u"-p"_qs, QString::number(kPort),
                 u"-U"_qs, u"telvar"_qs, u"-d"_qs, database, u"-c"_qs, sql});
        if (!p.waitForFinished(60000))
            return u"<timeout>"_qs;
        return (QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError()))
            .trimmed();
    }

    bool Stop() {
        return Run(m_bin + u"/pg_ctl"_qs, {u"stop"_qs, u"-D"_qs, DataDir(), u"-m"_qs, u"fast"_qs, u"-w"_qs});
    }
    bool Restart() { return Launch(); }

private:
    static constexpr int kPort = 54329;
    QTemporaryDir m_dir;
    QString m_bin;
    bool m_started = false;
    int m_databases = 0;
    uid_t m_uid = 0;
    gid_t m_gid = 0;

    QString DataDir() const { return m_dir.filePath(u"data"_qs); }

    bool Run(const QString& program, const QStringList& arguments, QString* output = nullptr) const {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        if (::geteuid() == 0) {
            p.start(u"setpriv"_qs, QStringList{u"--reuid=%1"_qs.arg(m_uid), u"--regid=%1"_qs.arg(m_gid),
                                               u"--clear-groups"_qs, program} +
                                       arguments);
        } else {
            p.start(program, arguments);
        }
        const bool done = p.waitForFinished(120000);
        if (output)
            *output = QString::fromLocal8Bit(p.readAll());
        return done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    bool Launch() {
        const QString options = u"-k %1 -c listen_addresses='' -p %2 -c fsync=off -c full_page_writes=off "
                                "-c synchronous_commit=off"_qs.arg(m_dir.path())
                                    .arg(kPort);
        QString output;
        if (!Run(m_bin + u"/pg_ctl"_qs,
                 {u"start"_qs, u"-w"_qs, u"-D"_qs, DataDir(), u"-l"_qs, m_dir.filePath(u"server.log"_qs),
                  u"-o"_qs, options},
                 &output)) {
            qWarning() << output;
            return false;
        }
        return true;
    }

public:
    bool Start(QString& reason) {
        m_bin = BinDir();
        if (m_bin.isEmpty()) {
            reason = u"PostgreSQL server programs (initdb, pg_ctl) are not installed"_qs;
            return false;
        }
        if (!m_dir.isValid()) {
            reason = u"no temporary folder"_qs;
            return false;
        }
        if (::geteuid() == 0) {
            // The server refuses root: run it as the postgres user, or nobody.
            const passwd* pw = ::getpwnam("postgres");
            if (!pw)
                pw = ::getpwnam("nobody");
            if (!pw) {
                reason = u"no ordinary user to run the server as"_qs;
                return false;
            }
            m_uid = pw->pw_uid;
            m_gid = pw->pw_gid;
            if (::chown(QFile::encodeName(m_dir.path()).constData(), m_uid, m_gid) != 0) {
                reason = u"cannot hand the temporary folder to the server's user"_qs;
                return false;
            }
        }
        QString output;
        if (!Run(m_bin + u"/initdb"_qs,
                 {u"-D"_qs, DataDir(), u"-U"_qs, u"telvar"_qs, u"--auth=trust"_qs, u"-E"_qs, u"UTF8"_qs,
                  u"--locale=C.UTF-8"_qs, u"--no-sync"_qs},
                 &output)) {
            reason = u"initdb failed: "_qs + output;
            return false;
        }
        if (!Launch()) {
            reason = u"the server did not start (see server.log)"_qs;
            return false;
        }
        m_started = true;
        const QString made = Psql(u"postgres"_qs, u"CREATE DATABASE telvar_template"_qs);
        if (!made.isEmpty()) {
            reason = u"CREATE DATABASE failed: "_qs + made;
            return false;
        }
        Database db;
        if (!db.Open(Uri(u"telvar_template"_qs))) {
            reason = u"cannot connect: "_qs + db.ErrorText();
            return false;
        }
        const Status init = ServerSchema::Initialize(db);
        db.Close();
        if (!init.Ok()) {
            reason = u"db init failed: "_qs + init.error;
            return false;
        }
        return true;
    }
};

// Where the store tests keep their databases: files in a temporary folder, or databases on the
// test server. Chosen per test by the global data column "server".
class TestBackend {
public:
    explicit TestBackend(QTemporaryDir& dir) : m_dir(dir) {}

    static void AddBackends() {
        QTest::addColumn<bool>("server");
        QTest::newRow("file") << false;
        QTest::newRow("server") << true;
    }
    // Call from init(): skips the server row when no server can run here.
    static bool SkipWithoutServer(bool server, QString& reason) {
        if (!server)
            return false;
        return TestServer::Shared(reason) == nullptr;
    }

    // A new certificates database (PROTOCOL), empty.
    QString NewCertificates(bool server) {
        if (server)
            return Server()->NewDatabase();
        const QString path = m_dir.filePath(u"c%1.MDB"_qs.arg(++m_files));
        return DatabaseCreation::CreateCertificatesDatabase(path).Ok() ? path : QString();
    }
    // A new source types database (SOURCE_O, CUSTOMERS), empty.
    QString NewSourceTypes(bool server) {
        if (server)
            return Server()->NewDatabase();
        const QString path = m_dir.filePath(u"t%1.MDB"_qs.arg(++m_files));
        return DatabaseCreation::CreateSourceTypesDatabase(path).Ok() ? path : QString();
    }

    static TestServer* Server() {
        QString reason;
        return TestServer::Shared(reason);
    }

private:
    QTemporaryDir& m_dir;
    int m_files = 0;
};
