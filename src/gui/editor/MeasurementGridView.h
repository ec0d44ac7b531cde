#pragma once

#include "certificate/GridRules.h"
#include "store/MeasurementData.h"
#include "store/MeasurementGrid.h"
#include "store/SourceKind.h"

#include <QColor>
#include <QStringList>
#include <QWidget>

#include <array>

class QComboBox;
class QLineEdit;
class QTableView;
class CommandButton;

class GridCaptionBand;
class MeasurementGridModel;
namespace MeasurementGridParts {
class GridTable;
} // namespace MeasurementGridParts

// The editor's measurement grid: the caption band above a 501 x 10 grid with its fixed caption
// row and ordinal column, the controls in the caption cells, the cell editors and the grid's
// keys, mouse and wheel commands. It holds the grid value; the editor window sets and reads it.
// Rows and columns are grid coordinates (row 0 captions, column 0 ordinals).
class MeasurementGridView : public QWidget {
    Q_OBJECT

public:
    // Parts of the grid's width per column, and of the caption band per group (of 3530).
    static constexpr int kWidthParts = 3530;
    static const std::array<int, 10>& ColumnParts(SourceKind kind);
    static const QList<int>& CaptionBandParts(SourceKind kind);
    static const QStringList& CaptionBandCaptions(SourceKind kind); // each ends with "\r"
    static const QStringList& RowCaptions(SourceKind kind);         // row 0, columns 0 to 9
    static constexpr QRgb kPink = 0xFFFF9696;                       // as MeasurementGridModel::kPink
    static constexpr QRgb kEditorYellow = 0xFFFFFFC0;

    explicit MeasurementGridView(QWidget* parent = nullptr);
    ~MeasurementGridView() override;

    // The grid value. SetGrid closes an open cell editor and writes the kind's captions into row 0;
    // pink cells stay until ClearPink.
    void SetGrid(const MeasurementGrid& grid);
    const MeasurementGrid& Grid() const;
    QString CellText(int row, int column) const;
    void SetCellText(int row, int column, const QString& text);

    // The kind sets captions, column widths, hidden columns and the caption-cell controls, and
    // resets the current cell.
    void SetKind(SourceKind kind);
    SourceKind Kind() const { return m_kind; }
    // The two-row switch as shown (no rows move); SetTwoRowLayout is the switch being changed.
    void SetTwoRow(bool twoRow) { m_twoRow = twoRow; }
    bool TwoRow() const { return m_twoRow; }
    // Text of the sealed count field ("Počet kusů :" of the sealed panel, also for unsealed
    // material); the count of RenumberSources, SetTwoRowLayout, "v.č." and the copy dialog.
    void SetCountText(const QString& sealedCountText) { m_countText = sealedCountText; }
    const QString& CountText() const { return m_countText; }
    // New and edit mode: cells, caption-cell controls and grid commands usable; view mode: the
    // grid only scrolls (an open cell editor is cancelled).
    void SetEditable(bool editable);
    bool IsEditable() const { return m_editable; }

    // Cells that failed a check are pink until edited or ClearPink.
    void MarkPink(int row, int column, bool pink = true);
    void ClearPink();
    bool IsPink(int row, int column) const;

    // The lists in the caption cells: result unit and format (sealed column 3), and the four
    // unit lists of the unsealed columns 2 to 5. Setting them runs no command.
    void SetResultUnits(const QStringList& units); // UNIT.Tab lines; selects the first
    QStringList ResultUnits() const;
    int ResultUnit() const;
    void SetResultUnit(int position);
    int ResultFormat() const;
    void SetResultFormat(int position);
    UnsealedColumnUnits UnsealedUnits() const;
    void SetUnsealedUnits(const UnsealedColumnUnits& units);

    // Current cell (row 1, column 0 when none is current) and the selected block.
    int CurrentRow() const;
    int CurrentColumn() const;
    void SetCurrentCell(int row, int column);
    // Scrolls to the top and leaves row 1, column 0 as the current cell (no data cell current).
    void ResetCurrentCell();
    int TopRow() const;
    void SetTopRow(int row);

    // Commands (those that change cells need the grid editable).
    void RenumberSources(); // the count changed or was clicked (editable grid only)
    // The switch changed: moves rows and beeps while editable, otherwise only remembers it.
    void SetTwoRowLayout(bool twoRow);
    void FillSerialNumbers(); // "v.č.": asks for the number pattern through Prompt
    void ApplySerialPrefix();
    void ApplySerialSuffix();
    void OpenCopyDialog(); // GridCopyDialog, modal; copies with "Kopíruj" until "Storno"
    void CopySelection();
    void PasteAtCurrent();
    void DeleteSelection();
    void ChooseResultUnit(int position);   // AppendResultUnit on column 3
    void ChooseResultFormat(int position); // ReformatResultValues on column 3, warning via Prompt
    void ScrollGridPage(bool awayFromUser);
    // A turn of the mouse wheel anywhere over the editor: one ScrollGridPage per wheel step.
    void TurnWheel(int angleDelta);

    // The cell editor over the current cell.
    void OpenCellEditor();
    void CommitCellEditor();
    void CancelCellEditor();
    bool IsCellEditorOpen() const;
    QLineEdit* CellEditor() const; // the open one, or nullptr

    // Parts the editor window lays out, enables or tests.
    QTableView* Table() const;
    QWidget* CaptionBand() const;
    QStringList CaptionBandTexts() const;
    CommandButton* SerialButton() const { return m_serialButton; }
    QLineEdit* PrefixField() const { return m_prefixField; }
    QLineEdit* SuffixField() const { return m_suffixField; }
    CommandButton* PrefixButton() const { return m_prefixButton; }
    CommandButton* SuffixButton() const { return m_suffixButton; }
    QComboBox* ResultUnitList() const { return m_resultUnitList; }
    QComboBox* ResultFormatList() const { return m_resultFormatList; }
    QComboBox* UnsealedUnitList(int selection) const;
    QRect CellRect(int row, int column) const; // in Table() coordinates, header cells included
    int ColumnWidth(int column) const;
    int CaptionRowHeight() const;
    int CaptionBandHeight() const;
    int TwipsToPixels(int twips) const;

Q_SIGNALS:
    void gridChanged();
    void captionBandClicked(); // the window runs ToggleLargeGrid
    void currentCellChanged(int row, int column);
    void listSelectionChanged(); // result unit, result format or an unsealed unit list

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class MeasurementGridParts::GridTable;

    void BuildCaptionControls();
    void LayoutParts();
    void PlaceCaptionControls();
    void PlaceCellEditor();
    void UpdateControlStates();
    void GridEdited();
    // The selection's anchor and end in grid coordinates; false when no data cell is current.
    bool SelectionCorners(int& anchorRow, int& anchorColumn, int& endRow, int& endColumn) const;
    int LastVisibleColumn() const;
    int SealedCount() const;

    MeasurementGridModel* m_model = nullptr;
    MeasurementGridParts::GridTable* m_table = nullptr;
    GridCaptionBand* m_band = nullptr;
    CommandButton* m_serialButton = nullptr;
    QLineEdit* m_prefixField = nullptr;
    QLineEdit* m_suffixField = nullptr;
    CommandButton* m_prefixButton = nullptr;
    CommandButton* m_suffixButton = nullptr;
    QComboBox* m_resultUnitList = nullptr;
    QComboBox* m_resultFormatList = nullptr;
    std::array<QComboBox*, 4> m_unsealedLists{};
    QLineEdit* m_textEditor = nullptr;
    QLineEdit* m_dateEditor = nullptr;
    QLineEdit* m_openEditor = nullptr;
    int m_editRow = -1;
    int m_editColumn = -1;
    SourceKind m_kind = SourceKind::Sealed;
    bool m_twoRow = false;
    bool m_editable = false;
    QString m_countText;
    int m_wheelRemainder = 0;
};
