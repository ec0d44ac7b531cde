#include "store/Database.h"

#include "store/CzechText.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QVariant>
#include <sqlite3.h>

namespace {

QAtomicInteger<quint64> g_connectionCounter;

const char kSqliteHeader[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};

int CzechCollate(void*, int lengthA, const void* a, int lengthB, const void* b) {
    return CzechText::CompareUtf8(static_cast<const char*>(a), lengthA, static_cast<const char*>(b), lengthB);
}

void DeleteCompiledLike(void* p) {
    delete static_cast<std::shared_ptr<const CzechText::CompiledLike>*>(p);
}

// jetlike(pattern, text): Null when either is Null.
void JetLikeFunction(sqlite3_context* context, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    auto* cached =
        static_cast<std::shared_ptr<const CzechText::CompiledLike>*>(sqlite3_get_auxdata(context, 0));
    if (!cached) {
        const char* pattern = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
        const int patternLength = sqlite3_value_bytes(argv[0]);
        auto* compiled = new std::shared_ptr<const CzechText::CompiledLike>(
            CzechText::CompileLike(pattern, patternLength));
        sqlite3_set_auxdata(context, 0, compiled, DeleteCompiledLike);
        cached =
            static_cast<std::shared_ptr<const CzechText::CompiledLike>*>(sqlite3_get_auxdata(context, 0));
        if (!cached) {
            // SQLite dropped the cache at once (a non-constant pattern): match without it.
            const auto once = CzechText::CompileLike(pattern, patternLength);
            const char* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
            sqlite3_result_int(context,
                               CzechText::MatchLike(*once, text, sqlite3_value_bytes(argv[1])) ? 1 : 0);
            return;
        }
    }
    const char* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    sqlite3_result_int(context, CzechText::MatchLike(**cached, text, sqlite3_value_bytes(argv[1])) ? 1 : 0);
}

sqlite3* Handle(const QSqlDatabase& db) {
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

} // namespace

Database::~Database() {
    Close();
}

QString Database::UriForPath(const QString& path) {
    const QByteArray utf8 = QFileInfo(path).absoluteFilePath().toUtf8();
    QByteArray encoded;
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
        if (plain)
            encoded += char(c);
        else
            encoded += '%' + QByteArray::number(c, 16).rightJustified(2, '0').toUpper();
    }
    if (!encoded.startsWith('/'))
        encoded.prepend('/');
    return QStringLiteral("file://") + QString::fromLatin1(encoded);
}

bool Database::HasSqliteHeader(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error =
                QStringLiteral("Soubor databáze %1 nelze číst: %2").arg(Native(path), file.errorString());
        return false;
    }
    const QByteArray head = file.read(16);
    if (head.isEmpty()) {
        if (error)
            *error =
                QStringLiteral("Soubor %1 je prázdný, není to databáze SQLite. Soubor zůstal beze změny.")
                    .arg(Native(path));
        return false;
    }
    if (head != QByteArray(kSqliteHeader, 16)) {
        if (error)
            *error = QStringLiteral("Soubor %1 není databáze SQLite (například starší databáze Access). "
                                    "Program do něj nezapisuje.")
                         .arg(Native(path));
        return false;
    }
    return true;
}

bool Database::Open(const QString& path) {
    Close();
    m_path = path;
    m_error.clear();
    const QFileInfo info(path);
    if (path.trimmed().isEmpty() || !info.exists()) {
        m_state = DatabaseState::NotFound;
        return false;
    }
    if (info.isDir()) {
        m_state = DatabaseState::Failed;
        m_error = QStringLiteral("%1 je složka, ne soubor databáze.").arg(Native(path));
        return false;
    }
    QString headerError;
    if (!HasSqliteHeader(path, &headerError)) {
        QFile probe(path);
        m_state = probe.open(QIODevice::ReadOnly) ? DatabaseState::NotSqlite : DatabaseState::Failed;
        m_error = headerError;
        return false;
    }

    m_connectionName = QStringLiteral("telvar_store_%1").arg(++g_connectionCounter);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
        // mode=rw opens an existing file for writing and never creates one.
        db.setDatabaseName(UriForPath(path) + QStringLiteral("?mode=rw"));
        if (!db.open()) {
            m_state = DatabaseState::Failed;
            m_error = Describe(db.lastError());
        }
    }
    if (m_state == DatabaseState::Failed) {
        Close();
        m_state = DatabaseState::Failed;
        return false;
    }
    if (!RegisterFunctions()) {
        Close();
        m_state = DatabaseState::Failed;
        m_error = QStringLiteral("Databázi %1 nelze připravit (porovnávání textů).").arg(Native(path));
        return false;
    }
    sqlite3* h = Handle(Connection());
    sqlite3_busy_timeout(h, m_busyTimeout);
    m_readOnly = sqlite3_db_readonly(h, "main") == 1;

    QSqlQuery check(Connection());
    if (!check.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        const QString text = Describe(check.lastError());
        const bool notDb = check.lastError().nativeErrorCode().toInt() % 256 == SQLITE_NOTADB;
        check = QSqlQuery();
        Close();
        m_state = notDb ? DatabaseState::NotSqlite : DatabaseState::Failed;
        m_error = text;
        return false;
    }
    check = QSqlQuery();
    if (!m_readOnly) {
        // WAL lets readers and the writer work at the same time; a folder without write access
        // keeps the file's own journal mode.
        QSqlQuery wal(Connection());
        wal.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    }
    m_state = DatabaseState::Open;
    return true;
}

void Database::Close() {
    if (!m_connectionName.isEmpty()) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(m_connectionName);
        m_connectionName.clear();
    }
    m_state = DatabaseState::Closed;
    m_readOnly = false;
}

QSqlDatabase Database::Connection() const {
    if (m_connectionName.isEmpty())
        return QSqlDatabase();
    return QSqlDatabase::database(m_connectionName, false);
}

void Database::SetBusyTimeout(int milliseconds) {
    m_busyTimeout = milliseconds;
    if (sqlite3* h = Handle(Connection()))
        sqlite3_busy_timeout(h, milliseconds);
}

bool Database::RegisterFunctions() {
    sqlite3* h = Handle(Connection());
    if (!h)
        return false;
    if (sqlite3_create_collation_v2(h, CzechText::kCollation, SQLITE_UTF8, nullptr, CzechCollate, nullptr) !=
        SQLITE_OK)
        return false;
    return sqlite3_create_function_v2(h, CzechText::kLikeFunction, 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                      nullptr, JetLikeFunction, nullptr, nullptr, nullptr) == SQLITE_OK;
}

Status Database::Exec(const QString& sql) {
    QSqlQuery q(Connection());
    if (!q.exec(sql))
        return Status::Failure(Describe(q.lastError()));
    return OkStatus();
}

Status Database::Begin() {
    const QString refusal = WriteRefusal();
    if (!refusal.isEmpty())
        return Status::Failure(refusal);
    return Exec(QStringLiteral("BEGIN IMMEDIATE"));
}

Status Database::Commit() {
    if (!IsOpen())
        return Status::Failure(WriteRefusal());
    return Exec(QStringLiteral("COMMIT"));
}

Status Database::Rollback() {
    if (!IsOpen())
        return Status::Failure(WriteRefusal());
    sqlite3* h = Handle(Connection());
    if (h && sqlite3_get_autocommit(h))
        return OkStatus();
    return Exec(QStringLiteral("ROLLBACK"));
}

bool Database::HasTable(const QString& table) const {
    if (!IsOpen())
        return false;
    QSqlQuery q(Connection());
    q.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"));
    q.addBindValue(table);
    return q.exec() && q.next();
}

QString Database::WriteRefusal() const {
    switch (m_state) {
    case DatabaseState::Open:
        if (m_readOnly)
            return QStringLiteral("Databáze %1 je jen pro čtení; změny nelze uložit.").arg(Native(m_path));
        return QString();
    case DatabaseState::NotFound:
        return QStringLiteral("Databáze %1 nebyla nalezena.").arg(Native(m_path));
    case DatabaseState::NotSqlite:
    case DatabaseState::Failed:
        return m_error;
    case DatabaseState::Closed:
        break;
    }
    return QStringLiteral("Databáze není otevřena.");
}

QString Database::Describe(const QSqlError& error) const {
    const QString file = Native(m_path);
    const int code = error.nativeErrorCode().toInt() & 0xff;
    const QString detail = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    switch (code) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("Databáze %1 je uzamčena jiným programem nebo pracovní stanicí. "
                              "Zkuste akci za chvíli zopakovat.")
            .arg(file);
    case SQLITE_READONLY:
        return QStringLiteral("Databáze %1 je jen pro čtení; změny nelze uložit.").arg(file);
    case SQLITE_CANTOPEN:
        return QStringLiteral("Soubor databáze %1 nelze otevřít (chybí nebo k němu či jeho složce "
                              "nejsou oprávnění).")
            .arg(file);
    case SQLITE_NOTADB:
        return QStringLiteral("Soubor %1 není databáze SQLite. Program do něj nezapisuje.").arg(file);
    case SQLITE_CORRUPT:
        return QStringLiteral("Databáze %1 je poškozena.").arg(file);
    case SQLITE_FULL:
        return QStringLiteral("Na disku není místo pro databázi %1.").arg(file);
    case SQLITE_CONSTRAINT: {
        const QString marker = QStringLiteral("CHECK constraint failed: ");
        const int at = detail.indexOf(marker);
        if (at >= 0) {
            const QString column = detail.mid(at + marker.size()).section(QLatin1Char(' '), 0, 0);
            return QStringLiteral("Hodnotu sloupce %1 nelze uložit: je delší, než sloupec dovoluje, "
                                  "nebo mimo jeho rozsah.")
                .arg(column);
        }
        break;
    }
    default:
        break;
    }
    return QStringLiteral("Chyba databáze %1: %2").arg(file, detail);
}

WriteTransaction::WriteTransaction(Database& db) : m_db(db), m_started(db.Begin()) {}

WriteTransaction::~WriteTransaction() {
    if (m_started.Ok() && !m_done)
        m_db.Rollback();
}

Status WriteTransaction::Commit() {
    if (!m_started.Ok())
        return m_started;
    Status s = m_db.Commit();
    if (s.Ok())
        m_done = true;
    return s;
}
