/*
 * Converts the note field's width from twips to pixels and subtracts its frame.
 */
#include "certificate/EditorGeometry.h"

#include <cmath>

namespace EditorGeometry {

int NoteTextWidth(double dpi) {
    // At 96 dpi, 4000 twips give 266.67, rounded to 267, less 2 for the frame: 265.
    return int(std::lround(kFieldWidth * dpi / 1440.0)) - 2 * kNoteFrameWidth;
}

} // namespace EditorGeometry
