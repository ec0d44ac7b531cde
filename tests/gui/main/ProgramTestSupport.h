#pragma once

#include "config/AdminMode.h"
#include "config/AppPaths.h"
#include "gui/editor/CertificateEditor.h"
#include "gui/main/MainWindow.h"
#include "gui/main/WindowFactories.h"
#include "store/CertificateStore.h"
#include "store/Database.h"
#include "store/DatabaseCreation.h"

#include <QDir>
#include <QTemporaryDir>
#include <memory>
#include <vector>

// One certificate of the program-level tests: issued 15.03.2024, one source of 1 MBq.
inline CertificateRecord ProgramRecord(int id, int idM, const QString& number, const QString& nuclide,
                                       int kind) {
    CertificateRecord r;
    r.ID = id;
    r.ID_m = idM;
    r.P_Year = 2024;
    r.P_Number = number;
    r.P_date = QStringLiteral("15.03.24");
    r.P_datum = QDateTime(QDate(2024, 3, 15), QTime(0, 0));
    r.P_Order = QStringLiteral("OBJ-") + number;
    r.P_Customer = QStringLiteral("Zákazník ") + number;
    r.P_S_type = QStringLiteral("BEBIG");
    r.P_Nuclide = nuclide;
    r.P_Count = 1;
    r.P_S_CO = kind;
    r.P_Data = QStringLiteral("SN-") + number + QStringLiteral("\t1\t1 MBq\t14.03.24\t");
    return r;
}

// A program folder with a real certificates database, configured for every location, and the real main
// window with the program's own windows, as an administrator sees it.
class ProgramFixture {
public:
    QTemporaryDir configHome;
    QTemporaryDir program;
    std::unique_ptr<MainWindow> frame;

    // Points the settings at a temporary home and makes the program folder.
    bool SetUpProgramFolder() {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome.path()));
        AppPaths::SetProgramFolder(program.path());
        return QDir(program.path()).mkpath(QStringLiteral("DATABASE"));
    }

    // A new certificates database in "data" holding `records`; "data" is every configured folder.
    bool FillCertificates(const std::vector<CertificateRecord>& records) {
        const QString data = program.filePath(QStringLiteral("data"));
        const QString certificates = data + QStringLiteral("/CERTIFIKATY.MDB");
        QDir(data).removeRecursively();
        if (!QDir(program.path()).mkpath(QStringLiteral("data")) ||
            !DatabaseCreation::CreateCertificatesDatabase(certificates).Ok())
            return false;
        Database db;
        if (!db.Open(certificates))
            return false;
        CertificateStore store(db);
        for (const CertificateRecord& record : records)
            if (!store.Insert(record).Ok())
                return false;
        AppPaths::SetValues({certificates, data + QStringLiteral("/TYPE_of_SOURCE.MDB"), data, data, data});
        return true;
    }

    void OpenMainWindow(const QSize& size = QSize()) {
        AdminMode::SetEnabled(true);
        frame = std::make_unique<MainWindow>();
        RegisterProgramWindows(*frame);
        frame->SetAdminMenuVisible(true);
        if (size.isValid())
            frame->resize(size);
        frame->show();
    }

    CertificateEditor* Editor() const {
        return qobject_cast<CertificateEditor*>(frame->LoadedWindow(WindowKind::CertificateEditor));
    }
};
