/*
 * Lists SourceTypeRecord's members as field pointers in the order of SOURCE_O's columns, so code
 * shared by all records reaches each column by its position.
 */
#include "store/SourceTypeRecord.h"

namespace {

using R = SourceTypeRecord;
const RecordFields::Field<R> kFields[] = {
    &R::ID,
    &R::S_type,
    &R::S_typeS,
    &R::ISO_clas,
    &R::Nuclide,
    &R::Code_M,
    &R::N_test1,
    &R::N_test2,
    &R::N_test3,
    &R::Live_W,
    &R::Ch_form_Cz,
    &R::Ch_form_En,
    &R::F_form_Cz,
    &R::F_form_En,
    &R::Total_Dimension,
    &R::Sealing_technique_Cz,
    &R::Sealing_technique_En,
    &R::Notes_Cz,
    &R::Notes_En,
};
// The list must keep 19 entries, one per member; adding or dropping one without changing this
// count stops the build.
static_assert(sizeof(kFields) / sizeof(kFields[0]) == 19);

} // namespace

std::span<const RecordFields::Field<SourceTypeRecord>> SourceTypeRecord::Fields() {
    return kFields;
}
