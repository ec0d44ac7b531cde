#pragma once

#include "gui/reports/ListingWindowBase.h"

// "Výpis dat": the certificates of a period summed by source type, with a total line; filters by
// nuclide and customer. "&Zavřít" closes the window.
class ListingWindow : public ListingWindowBase {
    Q_OBJECT

public:
    explicit ListingWindow(const Settings& settings, QWidget* parent = nullptr);

    QComboBox* CustomerList() const { return m_customer; }
    const SourceTypeListing& Listing() const { return m_listing; }

protected:
    ListingChoice CurrentChoice() const override;
    Status Fill(const ListingChoice& choice) override;
    ListingSheet SheetOfShown() const override;
    QString ExportTitle() const override { return QStringLiteral("Vypis dat"); }
    bool HasData() const override { return m_model->rowCount() > 0; }
    void CloseCommand() override;
    void showEvent(QShowEvent* event) override;

private:
    QComboBox* m_customer = nullptr;
    SourceTypeListing m_listing;
    bool m_placed = false;
};
