#pragma once

// The editor window tests' set-up: both databases and a files folder in a temporary folder, an
// editor on them, and what its status and print hooks received. Each test fills the catalogues
// and list files it needs.
#include "gui/editor/CertificateEditor.h"
#include "store/DatabaseCreation.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

// A sealed-source certificate as the editor tests store it; each test adds customer, data and
// what else it checks.
inline CertificateRecord EditorRecord(int idM, const QString& number) {
    CertificateRecord r;
    r.ID = idM;
    r.ID_m = idM;
    r.P_Year = 2024;
    r.P_Number = number;
    r.P_date = QStringLiteral("15.03.24");
    r.P_Order = QStringLiteral("OBJ-%1").arg(idM);
    r.P_S_type = QStringLiteral("BEBIG");
    r.P_S_typeS = QStringLiteral("A86");
    r.P_Nuclide = QStringLiteral("Co-60");
    r.P_Activity = 74.0;
    r.P_A_degree = 7;
    r.P_Count = 1;
    r.P_S_CO = 1;
    r.Toler_A = 10.0;
    r.P_datum = QDateTime(QDate(2024, 3, 15), QTime(0, 0));
    return r;
}

struct EditorFixture {
    QTemporaryDir dir;
    CertificateEditor::Settings settings;
    Database db;
    std::unique_ptr<CertificateStore> store;
    std::unique_ptr<CertificateEditor> editor;
    QDate today{2024, 5, 6};
    QStringList status;
    QList<std::pair<Certificate, CertificateEditor::PrintLayout>> printed;
    bool printAccepted = true; // what the print hook answers

    explicit EditorFixture(bool administrator = false) {
        settings.certificatesDatabase = dir.filePath(QStringLiteral("CERTIFIKATY.MDB"));
        settings.sourceTypesDatabase = dir.filePath(QStringLiteral("TYPE_of_SOURCE.MDB"));
        settings.filesFolder = dir.path();
        settings.administrator = administrator;
        DatabaseCreation::CreateCertificatesDatabase(settings.certificatesDatabase);
        DatabaseCreation::CreateSourceTypesDatabase(settings.sourceTypesDatabase);
        db.Open(settings.certificatesDatabase);
        store = std::make_unique<CertificateStore>(db);
    }
    // A list file (NAMELST.TAB, UNIT.Tab ...) in the files folder.
    void WriteFile(const QString& name, const char* text) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    void Add(const CertificateRecord& record) { QVERIFY(store->Insert(record).Ok()); }
    CertificateEditor& Open() {
        editor = std::make_unique<CertificateEditor>(settings);
        editor->SetTodayFunction([this] { return today; });
        editor->SetStatusHook([this](const QString& text) { status << text; });
        editor->SetPrintHook([this](const Certificate& c, CertificateEditor::PrintLayout layout) {
            printed.append({c, layout});
            return printAccepted;
        });
        editor->resize(1280, 740);
        editor->show();
        return *editor;
    }
    void Press(int index) { QTest::mouseClick(editor->CommandButtonAt(index), Qt::LeftButton); }
    int SelectedRow() const { return editor->CertificateList()->currentIndex().row(); }
    // Changes the shown certificate as typing would, for the parts a case does not type itself.
    void Edit(const std::function<void(Certificate&)>& change) {
        Certificate value = editor->Value();
        change(value);
        editor->SetValue(value);
    }
};
