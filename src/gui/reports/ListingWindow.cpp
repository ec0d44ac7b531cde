/*
 * Builds the source-type listing window on top of the shared listing base: it adds a customer
 * filter filled from the source types database, arranges the base's date, nuclide, button and grid
 * controls in a four-column grid, and supplies the per-window hooks. When listing, the base calls
 * CurrentChoice, which adds the customer text to the base choice. Fill then rebuilds the listing
 * from the store and hands its rows to the model. SheetOfShown turns the kept listing and the
 * shown choice into the sheet used for export.
 */
#include "gui/reports/ListingWindow.h"

#include "gui/widgets/CommandButton.h"
#include "store/CustomerStore.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>

ListingWindow::ListingWindow(const Settings& settings, QWidget* parent)
    : ListingWindowBase(settings, ListingText::SourceTypeHeader(),
                        {Qt::AlignCenter, Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignCenter, Qt::AlignCenter},
                        QStringLiteral("&Výběr dat"), parent) {
    setObjectName(QStringLiteral("ListingWindow"));
    setWindowTitle(QStringLiteral("Výpis dat"));

    m_customer = new QComboBox(this);
    m_customer->setObjectName(QStringLiteral("customerList"));
    // Editable so a customer can be typed, while NoInsert keeps typed text out of the item list;
    // "----" is always item 0.
    m_customer->setEditable(true);
    m_customer->setInsertPolicy(QComboBox::NoInsert);
    m_customer->addItem(QStringLiteral("----"));
    {
        // Read once when the window opens; a missing file leaves only "----".
        Database customers;
        if (customers.Open(settings.sourceTypesDatabase, DatabaseAccess::ReadOnly)) {
            CustomerStore store(customers);
            const auto list = store.ListByName();
            for (const CustomerRecord& customer : list.value)
                if (!customer.IsNull(QStringLiteral("S_Customer")))
                    m_customer->addItem(customer.S_Customer);
        }
    }
    m_customer->setCurrentIndex(0);
    m_customer->setMinimumWidth(Twips(3500));
    auto* customerLabel = new QLabel(QStringLiteral("Zákazník :"), this);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_fromLabel, 0, 0);
    layout->addWidget(m_from, 0, 1);
    layout->addWidget(m_toLabel, 0, 2);
    layout->addWidget(m_to, 0, 3);
    layout->addWidget(m_nuclideLabel, 1, 0);
    layout->addWidget(m_nuclide, 1, 1);
    layout->addWidget(customerLabel, 1, 2);
    layout->addWidget(m_customer, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_list);
    buttons->addWidget(m_export);
    buttons->addStretch();
    buttons->addWidget(m_close);
    // The button row spans all four columns of row 2, and the stretch on row 3 gives the grid all
    // extra height.
    layout->addLayout(buttons, 2, 0, 1, 4);
    layout->addWidget(m_grid, 3, 0, 1, 4);
    layout->setRowStretch(3, 1);

    m_grid->setColumnWidth(0, Twips(800));
    m_grid->setColumnWidth(1, Twips(3000));
    m_grid->setColumnWidth(3, Twips(2250));
    resize(Twips(800 + 3000 + 2250 + 1500 + 900), Twips(6000));
}

ListingChoice ListingWindow::CurrentChoice() const {
    ListingChoice choice = ListingWindowBase::CurrentChoice();
    // The text is passed as it stands, whether typed or chosen, "----" included.
    choice.customerChoice = m_customer->currentText();
    return choice;
}

Status ListingWindow::Fill(const ListingChoice& choice) {
    // Cleared first, so a failed build leaves an empty listing here rather than the previous one.
    m_listing = SourceTypeListing();
    auto listing = BuildSourceTypeListing(m_store, choice);
    if (!listing.Ok())
        return Status::Failure(listing.error);
    m_listing = std::move(listing.value);
    m_model->SetRows(ListingText::SourceTypeRows(m_listing));
    return OkStatus();
}

ListingSheet ListingWindow::SheetOfShown() const {
    return ListingWorkbook::SourceTypeSheet(m_shownChoice, m_listing);
}

void ListingWindow::showEvent(QShowEvent* event) {
    ListingWindowBase::showEvent(event);
    // Opens at the top left of the main window.
    if (!m_placed && Frame() != this)
        Frame()->move(0, 0);
    // Set on every show, so only the first show moves the frame; later shows leave it where the
    // user put it.
    m_placed = true;
}

void ListingWindow::CloseCommand() {
    Frame()->close();
}
