#include "gui/editor/CertificateEditor.h"

#include "certificate/EditorGeometry.h"
#include "gui/editor/CertificateListView.h"
#include "gui/editor/LabelFit.h"
#include "gui/editor/MeasurementGridView.h"
#include "gui/widgets/ChildWindowFrame.h"
#include "gui/widgets/CommandButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTextEdit>
#include <cmath>

// Where the editor's controls go, in twips scaled to the screen.
using namespace EditorGeometry;

void CertificateEditor::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A normal (not minimised, not maximised) editor takes the whole client area of the frame.
    if (QMdiSubWindow* frame = EnclosingSubWindow(this)) {
        if (!(frame->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) && frame->mdiArea()) {
            const QRect area = frame->mdiArea()->viewport()->rect();
            if (frame->geometry() != area)
                frame->setGeometry(area);
        }
    }
    LayoutWindow();
}

void CertificateEditor::LayoutWindow() {
    const double scale = logicalDpiX() / 1440.0;
    auto px = [scale](int twips) { return int(std::lround(twips * scale)); };
    auto place = [&](QWidget* widget, int x, int y, int w, int h) {
        if (widget)
            widget->setGeometry(px(x), px(y), qMax(1, px(w)), qMax(1, px(h)));
    };
    // Below this size the window scrolls (it sits in a scroll area inside the main window).
    const QSize least(px(kMinWidth), px(kMinHeight));
    if (minimumSize() != least)
        setMinimumSize(least);
    const int width = int(std::lround(this->width() / scale));
    const int height = int(std::lround(this->height() / scale));

    place(m_strip, 0, 0, kStripWidth, height);
    // The command buttons stand one below the other and end above the grid's normal place.
    int buttons = 0;
    for (int index = 0; index <= 11; ++index)
        buttons += m_commands[size_t(index)] ? 1 : 0;
    const int pitch =
        buttons > 1 ? qMin(kButtonPitch, (kBandTop - 240 - kButtonHeight) / (buttons - 1)) : kButtonPitch;
    int slot = 0;
    int buttonsBottom = 0;
    for (int index = 0; index <= 11; ++index) {
        if (CommandButton* button = m_commands[size_t(index)]) {
            const int top = 240 + pitch * slot++;
            place(button, kButtonX, top, kButtonWidth, kButtonHeight);
            buttonsBottom = top + kButtonHeight;
        }
    }

    // Header rows: label on the left, field on the right.
    auto row = [&](QWidget* field, int r, int x = kFieldX, int w = kFieldWidth) {
        place(field, x, RowY(r), w, kRowHeight);
        auto label = m_labelsOf.find(field);
        if (label != m_labelsOf.end() && field != m_tolerance && field != m_year && field != m_recordNumber)
            place(label->second, kLabelX, RowY(r), kLabelWidth, kRowHeight);
    };
    // The record number display has room for "1000000 (1000000)" in the window's font and ends
    // before the panel on the right; the number field gives up what it needs.
    const QFontMetrics normal(font());
    const int recordWidth =
        qMax(1650, int(std::lround((normal.horizontalAdvance(QStringLiteral("0000000 (0000000)")) +
                                    normal.averageCharWidth()) /
                                   scale)));
    const int recordX = qMin(kFieldX + 2650, kPanelX - 60 - recordWidth);
    place(m_numberLabel, kLabelX, RowY(0), kLabelWidth, kRowHeight);
    row(m_number, 0, kFieldX, qMax(700, recordX - 1150 - kFieldX));
    place(m_labelsOf[m_year], recordX - 1100, RowY(0), 150, kRowHeight);
    row(m_year, 0, recordX - 900, 500);
    place(m_labelsOf[m_recordNumber], recordX - 300, RowY(0), 300, kRowHeight);
    row(m_recordNumber, 0, recordX, recordWidth);
    FitLabelText(m_recordNumber);
    row(m_order, 1);
    row(m_customer, kCustomerRow);
    row(m_sourceType, 3, kFieldX, 3500);
    place(m_languagePictures[0], kFieldX + 3600, RowY(3), 300, kRowHeight);
    place(m_languagePictures[1], kFieldX + 3950, RowY(3), 300, kRowHeight);
    place(m_sealedOption, kLabelX, RowY(4), kLabelWidth, kRowHeight);
    place(m_unsealedOption, kFieldX, RowY(4), kLabelWidth, kRowHeight);
    row(m_iso, 5);
    row(m_nuclide, 6);
    row(m_activity, 7, kFieldX, 1500);
    place(m_activityUnit, kFieldX + 1600, RowY(7), 1000, kRowHeight);
    place(m_labelsOf[m_tolerance], kFieldX, RowY(8), kLabelWidth, kRowHeight);
    row(m_tolerance, 8, kFieldX + 330, 450);
    row(m_issueDate, 9, kFieldX, 1500);
    row(m_signatory, 10);
    const bool sealed = m_sealedPanelShown;
    const int noteTop = sealed ? 4440 : 5380;
    place(m_note, kFieldX, noteTop, kFieldWidth, sealed ? 1620 : 700);
    place(m_labelsOf[m_note], kLabelX, noteTop, kLabelWidth, kRowHeight);

    // Panels: label and field per row.
    for (QFrame* panel : {m_sealedPanel, m_unsealedPanel}) {
        place(panel, kPanelX, kRowTop, kPanelWidth, kPanelHeight);
        for (QWidget* child : panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            const QVariant r = child->property("row");
            if (!r.isValid())
                continue;
            const bool isLabel = qobject_cast<QLabel*>(child) != nullptr;
            const int fieldWidth =
                child == m_sealedCount || child == m_unsealedCount ? 800 : kPanelWidth - 1700;
            place(child, isLabel ? 0 : 1700, r.toInt() * kRowPitch, isLabel ? kPanelLabelWidth : fieldWidth,
                  kRowHeight);
        }
    }
    place(m_twoRow, kPanelLabelWidth + 950, 0, 1500, kRowHeight);
    place(m_equivalent, kPanelLabelWidth + 50, 6 * kRowPitch, kPanelWidth - kPanelLabelWidth - 50,
          kRowHeight);

    // Customer data panel over the header.
    place(m_customerPanel, kLabelX, kRowTop, kListX - kLabelX - kMargin, kPanelHeight);
    for (int i = 0; i < kTagCount; ++i) {
        const int y = 300 + i * 380;
        place(m_customerPanel->findChild<QLabel*>(QStringLiteral("tagLabel%1").arg(i)), 300, y, 2200, 330);
        place(m_tagFields[size_t(i)], 2500, y, 4000, 330);
        place(m_derivedFields[size_t(i)], 6600, y, 4000, 330);
    }

    // List and labels on the right, grid below.
    const int listWidth = qMax(1500, width - kMargin - kListX);
    // The count takes what the date at the right end leaves.
    const int dateWidth =
        int(std::lround(m_creationDate->fontMetrics().horizontalAdvance(m_creationDate->text()) / scale)) +
        kMargin;
    place(m_countLabel, kListX, kRowTop, qMax(600, qMin(listWidth - dateWidth, 4500)), kRowHeight);
    place(m_creationDate, kListX + listWidth - 3000, kRowTop, 3000, kRowHeight);
    FitLabelText(m_countLabel);
    place(m_list, kListX, kListTop, listWidth, m_largeGrid ? kListLineHeight : kListHeight);
    // Three columns of entries across the list (set when it was made), each wide enough for the
    // longest entry; when they do not fit, the list scrolls sideways.
    if (m_list->currentIndex().isValid())
        m_list->scrollTo(m_list->currentIndex());
    const int bandTop = m_largeGrid ? RowY(kCustomerRow) : kBandTop;
    // Raised over the header, the grid starts right of the command buttons.
    const int gridLeft =
        m_largeGrid && buttonsBottom > bandTop ? kButtonX + kButtonWidth + kMargin : kStripWidth + kMargin;
    place(m_grid, gridLeft, bandTop, width - gridLeft - kMargin,
          qMax(1200, height - kGridBottomGap - bandTop));
    m_grid->ResetCurrentCell();
}

void CertificateEditor::ApplyKindLayout() {
    const SourceKind kind = m_sealedPanelShown ? SourceKind::Sealed : SourceKind::Unsealed;
    if (m_grid->Kind() != kind)
        m_grid->SetKind(kind);
    m_sealedPanel->setVisible(!m_largeGrid && m_sealedPanelShown);
    m_unsealedPanel->setVisible(!m_largeGrid && !m_sealedPanelShown);
    LayoutWindow();
}

void CertificateEditor::ToggleLargeGrid() {
    m_largeGrid = !m_largeGrid;
    QList<QWidget*> header{
        m_customer,     m_sourceType,    m_languagePictures[0], m_languagePictures[1], m_activityUnit, m_iso,
        m_nuclide,      m_activity,      m_tolerance,           m_issueDate,           m_signatory,    m_note,
        m_sealedOption, m_unsealedOption};
    for (QWidget* widget : header) {
        widget->setVisible(!m_largeGrid);
        auto label = m_labelsOf.find(widget);
        if (label != m_labelsOf.end())
            label->second->setVisible(!m_largeGrid);
    }
    ApplyKindLayout();
}
