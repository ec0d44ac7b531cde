#pragma once

#include "store/MeasurementData.h"
#include "store/MeasurementGrid.h"
#include "store/SourceKind.h"
#include "store/TagSegments.h"
#include "store/UnsealedNotes.h"

#include <QString>

#include <array>

// What the certificate editor shows, as one plain value: the field texts as typed, the grid,
// the switches and list selections, and the customer tag segments. Layouts, labels, imports
// and save checks take or return this value; they never reach into the editor's widgets.
struct Certificate {
    // Header
    QString recordNumber; // "ID_m (ID)"; for a new certificate the number it will get
    QString creationDate; // P_datum as shown
    QString yearDisplay;  // hidden P_Year display
    QString number;       // running number part of P_Number
    QString numberYear;   // last two characters of P_Number
    QString order;
    QString customer;
    QString sourceType; // "TYPE -> SUBTYPE"
    SourceKind kind = SourceKind::Sealed;
    bool kindSelected = true;     // false when neither kind option is selected
    bool sealedPanelShown = true; // which panel the editor shows
    QString isoClass;
    QString nuclide;
    QString activity;     // nominal activity as typed
    int activityUnit = 0; // ActivityUnit list position, -1 when none is selected
    QString tolerance;
    QString note;
    QString issueDate; // "dd.mm.yy"
    QString signatory;

    // Sealed panel
    QString sealedCount;
    bool twoRow = false;
    QString workingLife;
    QString chemicalForm;
    QString physicalForm;
    QString dimension;
    QString sealingTechnique;

    // Unsealed panel (the note is shared with the header)
    QString unsealedCount;
    UnsealedFields unsealedFields;
    UnsealedColumnUnits unsealedUnits;

    // Measurement grid and the result column's list selections
    MeasurementGrid grid;
    int resultUnit = 0;   // position in the UNIT.Tab list
    int resultFormat = 0; // position in the result format list

    // Customer data: the fourteen tag segments and the fields derived from them when printing
    TagSegmentList tagSegments;
    std::array<QString, 14> derivedFields;

    bool IsSealed() const { return kind == SourceKind::Sealed; }
    // The count field of the certificate's kind.
    const QString& CountText() const { return IsSealed() ? sealedCount : unsealedCount; }
};
