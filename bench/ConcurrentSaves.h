#pragma once

// Several processes saving new certificates into one file at once, as several copies of the
// program do: each worker proposes numbers as "Nový" does and saves as "Uložit" does, answering
// like an operator. The summary reads the file afterwards and counts what went wrong.

#include "certificate/Prompt.h"
#include "certificate/SaveValidation.h"
#include "store/CertificateStore.h"
#include "store/Database.h"
#include "store/SerialIndex.h"

#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QSqlQuery>
#include <QTextStream>

#include <memory>
#include <vector>

namespace ConcurrentSaves {

const QDate kToday(2024, 12, 31);

// Answers as an operator outside administrator mode: Yes to saving under the next free number,
// the default button to everything else. Counts what it was shown.
class OperatorPrompt : public Prompt {
public:
    int shown = 0;
    int nextFreeOffers = 0;
    PromptAnswer Show(const PromptMessage& message) override {
        ++shown;
        if (message.text.contains(QStringLiteral("dalším volným číslem"))) {
            ++nextFreeOffers;
            return PromptAnswer::Yes;
        }
        return message.defaultAnswer;
    }
    bool InputText(const QString&, const QString&, QString&) override { return false; }
    QString OpenFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString SaveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString FolderName(const QString&, const QString&) override { return {}; }
    int ChooseItem(const QString&, const QStringList&, int) override { return -1; }
};

// Every fifth save of every worker uses a serial number the other workers use too: only one of
// them may store it for the type, the others must be refused.
inline QString SerialFor(int worker, int save) {
    if (save % 5 == 0)
        return QStringLiteral("SHARED-%1").arg(save);
    return QStringLiteral("W%1-%2").arg(worker).arg(save);
}

// One workstation saving `saves` new certificates. Prints "saved NUMBER" for each stored
// certificate, then "refused N", "untold N" (a save that stopped without a word to the user) and
// "stuck 0|1" (ten saves in a row failed for no reason the user could change).
inline int RunWorker(const QString& path, int worker, int saves, QTextStream& out) {
    Database db;
    if (!db.Open(path)) {
        out << "error " << db.ErrorText() << "\n";
        return 1;
    }
    CertificateStore store(db);
    int refused = 0;
    int untold = 0;
    int failuresInRow = 0;
    bool stuck = false;
    for (int i = 0; i < saves && !stuck; ++i) {
        const auto proposal = store.ProposeNew(kToday);
        Certificate c;
        c.recordNumber = QString::number(proposal ? proposal.value.recordNumber : 1);
        c.number = proposal ? proposal.value.number.runningText : QStringLiteral("0001");
        c.numberYear = proposal ? proposal.value.number.yearText : QStringLiteral("24");
        c.order = QStringLiteral("OBJ-%1").arg(worker);
        c.customer = QStringLiteral("Chirana");
        c.sourceType = QStringLiteral("BEK-1 ->  NONE");
        c.nuclide = QStringLiteral("Co-60");
        c.activity = QStringLiteral("5");
        c.activityUnit = 6;
        c.issueDate = QStringLiteral("31.12.24");
        c.sealedCount = QStringLiteral("1");
        c.chemicalForm = QStringLiteral("Chemical form: metal");
        c.grid.SetRow(1, {SerialFor(worker, i), QStringLiteral("1"), QStringLiteral("5.1 MBq"),
                          QStringLiteral("30.12.24")});
        OperatorPrompt prompt;
        SaveValidation save(store, prompt);
        save.SetToday(kToday);
        save.SetOfferNextFreeNumber(true);
        const SaveResult result = save.SaveCertificate(c, true);
        if (result.Saved()) {
            out << "saved " << c.number + c.numberYear << "\n";
            failuresInRow = 0;
            continue;
        }
        ++refused;
        if (prompt.shown == 0)
            ++untold;
        const bool sharedSerial = i % 5 == 0;
        if (!sharedSerial && ++failuresInRow >= 10)
            stuck = true;
    }
    out << "refused " << refused << "\n"
        << "untold " << untold << "\n"
        << "stuck " << (stuck ? 1 : 0) << "\n";
    out.flush();
    return 0;
}

struct Figures {
    int concurrentSaves = 0;
    int duplicateRecordNumbers = 0;
    int duplicateCertificateNumbers = 0;
    int duplicateTypeSerials = 0;
    int lostSaves = 0;
    int stuckProcesses = 0;
    int refused = 0;
    int untold = 0;
    double wallSeconds = 0;
    QString error;
};

// Records beyond the first of each value of an expression.
inline int Surplus(Database& db, const QString& expression) {
    QSqlQuery q(db.Connection());
    if (!q.exec(QStringLiteral("SELECT coalesce(sum(n - 1), 0) FROM (SELECT count(*) AS n FROM PROTOCOL "
                               "GROUP BY %1 HAVING count(*) > 1) AS groups")
                    .arg(expression)) ||
        !q.next())
        return -1;
    return q.value(0).toInt();
}

// Starts `workers` processes of `program` with `arguments` + worker number, waits for them and
// counts in the file what they left.
inline Figures Run(const QString& program, const QStringList& arguments, const QString& path, int workers) {
    Figures f;
    QElapsedTimer wall;
    wall.start();
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int w = 0; w < workers; ++w) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(program, arguments + QStringList{QString::number(w)});
        processes.push_back(std::move(p));
    }
    QStringList saved;
    for (auto& p : processes) {
        const bool finished = p->waitForFinished(30 * 60 * 1000);
        const QStringList lines = QString::fromUtf8(p->readAllStandardOutput()).split(QLatin1Char('\n'));
        bool reported = false;
        for (const QString& line : lines) {
            const QString value = line.section(QLatin1Char(' '), 1);
            if (line.startsWith(QLatin1String("saved ")))
                saved << value;
            else if (line.startsWith(QLatin1String("refused ")))
                f.refused += value.toInt();
            else if (line.startsWith(QLatin1String("untold ")))
                f.untold += value.toInt();
            else if (line.startsWith(QLatin1String("stuck "))) {
                f.stuckProcesses += value.toInt();
                reported = true;
            } else if (line.startsWith(QLatin1String("error ")))
                f.error = value;
        }
        if (!finished || p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0 || !reported)
            ++f.stuckProcesses;
    }
    f.wallSeconds = wall.nsecsElapsed() / 1e9;
    f.concurrentSaves = int(saved.size());

    Database db;
    if (!db.Open(path, DatabaseAccess::ReadOnly)) {
        f.error = db.ErrorText();
        return f;
    }
    f.duplicateRecordNumbers = Surplus(db, QStringLiteral("ID")) + Surplus(db, QStringLiteral("ID_m"));
    f.duplicateCertificateNumbers = Surplus(db, QStringLiteral("P_Number"));
    // Serial numbers of one type on more than one certificate, decoded from the stored grids.
    QSqlQuery q(db.Connection());
    q.exec(QStringLiteral("SELECT P_S_type, P_Data, P_S_CO, P_Number FROM PROTOCOL"));
    QHash<QString, int> perTypeSerial;
    QSet<QString> stored;
    while (q.next()) {
        stored.insert(q.value(3).toString());
        for (const QString& s :
             SerialIndex::SerialsOf(q.value(1).toString(), SerialIndex::DecodesUnsealed(q.value(2))))
            ++perTypeSerial[q.value(0).toString() + QLatin1Char('\t') + s];
    }
    for (const int n : perTypeSerial)
        f.duplicateTypeSerials += n - 1;
    for (const QString& number : saved) {
        if (!stored.contains(number))
            ++f.lostSaves;
    }
    // A save stopped without a word is lost to the operator too.
    f.lostSaves += f.untold;
    return f;
}

inline void Print(QTextStream& out, const Figures& f) {
    out << "concurrent_saves: " << f.concurrentSaves << "\n"
        << "duplicate_record_numbers: " << f.duplicateRecordNumbers << "\n"
        << "duplicate_certificate_numbers: " << f.duplicateCertificateNumbers << "\n"
        << "duplicate_type_serials: " << f.duplicateTypeSerials << "\n"
        << "lost_saves: " << f.lostSaves << "\n"
        << "stuck_processes: " << f.stuckProcesses << "\n"
        << "wall_s: " << QString::number(f.wallSeconds, 'f', 2) << "\n";
    out.flush();
}

} // namespace ConcurrentSaves
