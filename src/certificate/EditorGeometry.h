#pragma once

// Where the certificate editor places its controls, in twips (1/1440 inch), so that code without
// the window (telvar-cli) can know the note field's size.
namespace EditorGeometry {

constexpr int kMargin = 120;
constexpr int kStripWidth = 300;
constexpr int kButtonX = 420;
constexpr int kButtonWidth = 1380;
constexpr int kButtonPitch = 510;
constexpr int kButtonHeight = 450;
constexpr int kLabelX = 1950;
constexpr int kLabelWidth = 1900;
constexpr int kFieldX = 3900;
constexpr int kFieldWidth = 4000;
constexpr int kRowTop = 120;
constexpr int kRowPitch = 390;
constexpr int kRowHeight = 315;
constexpr int kPanelX = 8150;
constexpr int kPanelWidth = 4800;
constexpr int kPanelHeight = 6000;
constexpr int kPanelLabelWidth = 1950;
constexpr int kListX = 13000;
constexpr int kListTop = 480;
constexpr int kListHeight = 5160;
constexpr int kListLineHeight = 360;
constexpr int kBandTop = 6240;
constexpr int kGridBottomGap = 480;
constexpr int kCustomerRow = 2;
// The least room for the certificate list beside the header and for the grid below it; a smaller
// main window scrolls the editor.
constexpr int kMinListWidth = 2400;
constexpr int kMinGridHeight = 2400;
constexpr int kMinWidth = kListX + kMinListWidth + kMargin;
constexpr int kMinHeight = kBandTop + kMinGridHeight + kGridBottomGap;

constexpr int RowY(int row) {
    return kRowTop + row * kRowPitch;
}

// The frame of the note field's text area, in pixels on each side.
constexpr int kNoteFrameWidth = 1;

// Width in pixels of the note field's text area at a screen resolution (dots per inch), as the
// editor lays it out: the field's width less its frame.
int NoteTextWidth(double dpi);

} // namespace EditorGeometry
