/*
 * Fills the base window's grid with the report listing and lays out a fixed strip of controls
 * along the top. All positions are given in twips and turned into pixels by Twips, which divides
 * by 15. PlaceControls runs after construction and after every resize, so the close button stays
 * at the right edge and the grid stretches. Fill keeps m_lines, and HasData and SheetOfShown read
 * them for the export.
 */
#include "gui/reports/ReportListingWindow.h"

#include "gui/widgets/ChildWindowFrame.h"
#include "gui/widgets/CommandButton.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QTableView>

#include <array>
#include <cstdlib>

namespace {

constexpr int kControlY = 240;
constexpr int kControlHeight = 375;
constexpr int kCloseWidth = 1300;

} // namespace

ReportListingWindow::ReportListingWindow(const Settings& settings, QWidget* parent)
    : ListingWindowBase(settings, ListingText::ReportHeader(),
                        {Qt::AlignCenter, Qt::AlignCenter, Qt::AlignCenter, Qt::AlignCenter, Qt::AlignCenter,
                         Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignLeft | Qt::AlignVCenter,
                         Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignLeft | Qt::AlignVCenter},
                        QStringLiteral("&Hledej"), parent) {
    setObjectName(QStringLiteral("ReportListingWindow"));
    setWindowTitle(QStringLiteral("Výpis dat pro hlášení"));
    // The nine widths go with the nine alignments passed to the base. For example, 7000 twips
    // gives a 466-pixel column.
    const std::array<int, 9> widths{800, 2500, 2500, 1500, 2000, 7000, 3000, 2500, 2500};
    for (int c = 0; c < int(widths.size()); ++c)
        m_grid->setColumnWidth(c, Twips(widths[size_t(c)]));
    m_model->SetEmptyRows(kEmptyRows);
    PlaceControls();
    // 20000 by 9000 twips is 1333 by 600 pixels.
    resize(Twips(20000), Twips(9000));
}

void ReportListingWindow::PlaceControls() {
    const int y = Twips(kControlY);
    const int h = Twips(kControlHeight);
    m_fromLabel->setGeometry(Twips(200), y, Twips(400), h);
    m_from->setGeometry(Twips(600), y, Twips(1600), h);
    m_toLabel->setGeometry(Twips(2400), y, Twips(400), h);
    m_to->setGeometry(Twips(2800), y, Twips(1600), h);
    m_nuclideLabel->setGeometry(Twips(4600), y, Twips(700), h);
    m_nuclide->setGeometry(Twips(5300), y, Twips(1900), h);
    m_list->setGeometry(Twips(7400), y, Twips(1300), h);
    m_export->setGeometry(Twips(8900), y, Twips(1700), h);
    // "&Zavřít" as far from the right edge as from the top of the strip.
    m_close->setGeometry(width() - y - Twips(kCloseWidth), y, Twips(kCloseWidth), h);
    // The grid starts under the 60-pixel strip, with 13-pixel margins (200 twips) on each side and
    // at the bottom. std::abs turns a negative size, from a window smaller than the margins, into
    // a positive one.
    const int strip = Twips(kStripHeightTwips);
    m_grid->setGeometry(Twips(200), strip, std::abs(width() - Twips(400)),
                        std::abs(height() - strip - Twips(200)));
}

void ReportListingWindow::resizeEvent(QResizeEvent* event) {
    // The base class handles the resize first, then the controls are placed for the new size.
    ListingWindowBase::resizeEvent(event);
    PlaceControls();
}

// m_lines is emptied before the build, so after a failure HasData reports no data. Rows are
// numbered from 1 in line order.
Status ReportListingWindow::Fill(const ListingChoice& choice) {
    m_lines.clear();
    auto lines = BuildReport(m_store, choice);
    if (!lines.Ok())
        return Status::Failure(lines.error);
    m_lines = std::move(lines.value);
    QList<QStringList> rows;
    rows.reserve(qsizetype(m_lines.size()));
    int number = 0;
    for (const ReportLine& line : m_lines)
        rows.append(ListingText::ReportRow(++number, line));
    m_model->SetRows(std::move(rows));
    return OkStatus();
}

ListingSheet ReportListingWindow::SheetOfShown() const {
    return ListingWorkbook::ReportSheet(m_shownChoice, m_lines);
}

void ReportListingWindow::CloseCommand() {
    // Kept with its listing; the menu command shows it again.
    if (QMdiSubWindow* frame = EnclosingSubWindow(this))
        HideSubWindow(frame);
    else
        hide();
}
