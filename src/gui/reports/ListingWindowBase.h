#pragma once

#include "reports/ListingTableModel.h"
#include "reports/ListingWorkbook.h"
#include "reports/PeriodListing.h"
#include "store/CertificateStore.h"
#include "store/Database.h"

#include <QWidget>

#include <functional>

class CommandButton;
class QComboBox;
class QDateEdit;
class QLabel;
class QTableView;

// What both listing windows share: the period and nuclide controls, the grid, reading the
// certificates database and the export into a workbook opened in the user's spreadsheet program.
class ListingWindowBase : public QWidget {
    Q_OBJECT

public:
    struct Settings {
        QString certificatesDatabase;
        QString sourceTypesDatabase; // CUSTOMERS
        QString filesFolder;         // NUKLID.TAB
        QString exportFolder;        // empty: a folder under the temporary folder
    };
    // Opens a written workbook or its folder; returns false when no program took it (the desktop's
    // opener run as a process by default).
    using OpenHook = std::function<bool(const QString& path)>;

    QDateEdit* FromDate() const { return m_from; }
    QDateEdit* ToDate() const { return m_to; }
    QComboBox* NuclideList() const { return m_nuclide; }
    QTableView* Grid() const { return m_grid; }
    ListingTableModel* Model() const { return m_model; }
    CommandButton* ListButton() const { return m_list; }
    CommandButton* ExportButton() const { return m_export; }
    CommandButton* CloseButton() const { return m_close; }
    // The workbook the last export wrote.
    QString LastExport() const { return m_lastExport; }
    void SetOpenHook(OpenHook hook) { m_open = std::move(hook); }

    static QString EmptyExportMessage() {
        return QStringLiteral("Nemáte žádná data k přesunití do MS Excelu.");
    }
    static QString LoadingText() { return QStringLiteral("Načítám data dle výběru, čekejte prosím."); }
    static QString ExportingText() { return QStringLiteral("Načítám data do MS Excel, čekejte prosím."); }
    // Where an export was written (status bar), and what is said when no program opened it.
    static QString WrittenText(const QString& path) { return QStringLiteral("Sešit uložen: %1").arg(path); }
    static QString NotOpenedMessage(const QString& path, const QString& folder) {
        return QStringLiteral("Žádný tabulkový program sešit neotevřel. Výpis je uložen v souboru:\n%1\n\n"
                              "Otevřít složku %2 ?")
            .arg(path, folder);
    }
    static QString FolderNotOpenedMessage(const QString& folder) {
        return QStringLiteral("Složku se nepodařilo otevřít: žádný správce souborů není k dispozici.\n"
                              "Sešit najdete ve složce:\n%1")
            .arg(folder);
    }

protected:
    ListingWindowBase(const Settings& settings, const QStringList& header,
                      const QList<Qt::Alignment>& alignments, const QString& listCaption, QWidget* parent);

    // The choice the controls hold now.
    virtual ListingChoice CurrentChoice() const;
    // Builds the listing of the choice into the grid; the reason when it fails.
    virtual Status Fill(const ListingChoice& choice) = 0;
    // The sheet of the listing shown; `title` names the file.
    virtual ListingSheet SheetOfShown() const = 0;
    virtual QString ExportTitle() const = 0;
    // Whether the grid holds a listing to export.
    virtual bool HasData() const = 0;
    virtual void CloseCommand() = 0;

    // Opens the certificates database for a command; the reason when it cannot.
    Status EnsureDatabase();
    void ListCommand();
    void ExportCommand();
    // Shows a failure of a command.
    void ShowFailure(const QString& text);
    // The window's frame: the sub-window in the main window, else the window itself.
    QWidget* Frame();

    static int Twips(int twips) { return twips / 15; }

    Settings m_settings;
    Database m_db;
    CertificateStore m_store{m_db};
    ListingTableModel* m_model = nullptr;
    QTableView* m_grid = nullptr;
    QLabel* m_fromLabel = nullptr;
    QLabel* m_toLabel = nullptr;
    QLabel* m_nuclideLabel = nullptr;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QComboBox* m_nuclide = nullptr;
    CommandButton* m_list = nullptr;
    CommandButton* m_export = nullptr;
    CommandButton* m_close = nullptr;
    ListingChoice m_shownChoice; // the choice of the listing in the grid
    QString m_lastExport;
    OpenHook m_open;
};
