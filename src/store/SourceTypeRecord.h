#pragma once

#include "store/ColumnRecord.h"

#include <QString>
#include <optional>

// One row of SOURCE_O: a source type of the catalogue. Texts read Null as empty (IsNull tells
// them apart).
struct SourceTypeRecord : ColumnRecord<SourceTypeRecord> {
    std::optional<qint32> ID;
    QString S_type;
    QString S_typeS;
    QString ISO_clas;
    QString Nuclide;
    QString Code_M;
    QString N_test1;
    QString N_test2;
    QString N_test3;
    QString Live_W;
    QString Ch_form_Cz;
    QString Ch_form_En;
    QString F_form_Cz;
    QString F_form_En;
    QString Total_Dimension;
    QString Sealing_technique_Cz;
    QString Sealing_technique_En;
    QString Notes_Cz;
    QString Notes_En;

    // The columns of SOURCE_O in order, and a member for each.
    static const std::vector<ColumnInfo>& Columns() { return Schema::SourceTypes(); }
    static std::span<const RecordFields::Field<SourceTypeRecord>> Fields();
};
