#include "cli/DbCommand.h"

#include "store/Database.h"
#include "store/DatabaseCopy.h"
#include "store/ServerLocation.h"
#include "store/ServerSchema.h"

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// db init (an empty database) or db upgrade (one made earlier: adds what it lacks).
int Prepare(const QString& command, const QString& uri, QTextStream& out, QTextStream& err) {
    if (!ServerLocation::IsServerUri(uri)) {
        err << "telvar-cli db " << command << ": " << uri << " is not a postgresql:// URI\n";
        return kExitUsage;
    }
    Database db;
    if (!db.Open(uri)) {
        err << db.ErrorText() << "\n";
        return kExitFailed;
    }
    const bool upgrade = command == QLatin1String("upgrade");
    const Status made = upgrade ? ServerSchema::Upgrade(db) : ServerSchema::Initialize(db);
    if (!made.Ok()) {
        err << made.error << "\n";
        return kExitFailed;
    }
    if (upgrade)
        out << "Databáze " << db.DisplayName()
            << " má vše, co tato verze potřebuje (tabulky, indexy, počítadlo "
            << "změn); záznamy zůstaly.\n";
    else
        out << "Databáze " << db.DisplayName() << " je připravena (PROTOCOL, SOURCE_O, CUSTOMERS).\n";
    return 0;
}

int Copy(const QString& from, const QString& to, QTextStream& out, QTextStream& err) {
    Database source;
    if (!source.Open(from, DatabaseAccess::ReadOnly)) {
        err << (source.ErrorText().isEmpty() ? source.WriteRefusal() : source.ErrorText()) << "\n";
        return kExitFailed;
    }
    Database target;
    const Status opened = DatabaseCopy::OpenTarget(to, source, target);
    if (!opened.Ok()) {
        err << opened.error << "\n";
        return kExitFailed;
    }
    const auto copied = DatabaseCopy::CopyAll(source, target, [&out](const QString& table, int rows) {
        out << table << ": " << rows << "\n";
        out.flush();
    });
    if (!copied.Ok()) {
        err << copied.error << "\n";
        return kExitFailed;
    }
    out << "Zkopírováno a zkontrolováno z " << source.DisplayName() << " do " << target.DisplayName()
        << ":\n";
    for (const CopiedTable& t : copied.value)
        out << "  " << t.table << " " << t.rows << "\n";
    return 0;
}

} // namespace

QString DbCommand::Usage() {
    return QStringLiteral(
        "usage: telvar-cli db init postgresql://USER@HOST:PORT/DATABASE\n"
        "       telvar-cli db upgrade postgresql://USER@HOST:PORT/DATABASE   (a database made earlier)\n"
        "       telvar-cli db copy --from SOURCE --to TARGET   (a file or a postgresql:// URI)\n");
}

int DbCommand::Run(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    const QString command = arguments.value(0);
    if ((command == QLatin1String("init") || command == QLatin1String("upgrade")) && arguments.size() == 2)
        return Prepare(command, arguments.at(1), out, err);
    if (command == QLatin1String("copy")) {
        QString from, to;
        for (int i = 1; i < arguments.size(); ++i) {
            const QString& name = arguments.at(i);
            QString* value = name == QLatin1String("--from") ? &from
                             : name == QLatin1String("--to") ? &to
                                                             : nullptr;
            if (!value || i + 1 >= arguments.size()) {
                err << Usage();
                return kExitUsage;
            }
            *value = arguments.at(++i);
        }
        if (!from.isEmpty() && !to.isEmpty())
            return Copy(from, to, out, err);
    }
    err << Usage();
    return kExitUsage;
}
