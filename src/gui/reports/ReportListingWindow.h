#pragma once

#include "gui/reports/ListingWindowBase.h"

#include <vector>

// "Výpis dat pro hlášení": one line per certificate of a period for the regulator's report. Its
// controls sit in a strip along the top edge, the grid fills the rest; "&Zavřít" only hides it.
class ReportListingWindow : public ListingWindowBase {
    Q_OBJECT

public:
    explicit ReportListingWindow(const Settings& settings, QWidget* parent = nullptr);

    const std::vector<ReportLine>& Lines() const { return m_lines; }

    static constexpr int kStripHeightTwips = 900;
    static constexpr int kEmptyRows = 100;

protected:
    Status Fill(const ListingChoice& choice) override;
    ListingSheet SheetOfShown() const override;
    QString ExportTitle() const override { return QStringLiteral("Vypis dat pro hlaseni"); }
    bool HasData() const override { return !m_lines.empty(); }
    void CloseCommand() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceControls();

    std::vector<ReportLine> m_lines;
};
