/*
 * Lists pointers to the members of CertificateRecord in the order of the PROTOCOL columns, so
 * Fields() lets column position i reach member i.
 */
#include "store/CertificateRecord.h"

namespace {

using R = CertificateRecord;
const RecordFields::Field<R> kFields[] = {
    &R::ID,
    &R::P_Year,
    &R::P_date,
    &R::P_Number,
    &R::P_Order,
    &R::P_Customer,
    &R::P_S_type,
    &R::P_ISO_clas,
    &R::P_Nuclide,
    &R::P_Activity,
    &R::P_A_degree,
    &R::P_Count,
    &R::P_Interval,
    &R::P_Ch_form,
    &R::P_F_form,
    &R::P_Total_dimension,
    &R::P_Sealing_technique,
    &R::P_name,
    &R::P_S_typeS,
    &R::ID_m,
    &R::P_datum,
    &R::P_S_CO,
    &R::P_Notes,
    &R::P_Data,
    &R::Toler_A,
    &R::QR_code,
};
// The count is fixed at 26; adding or removing an entry stops compilation until this number
// changes with it.
static_assert(sizeof(kFields) / sizeof(kFields[0]) == 26);

} // namespace

std::span<const RecordFields::Field<CertificateRecord>> CertificateRecord::Fields() {
    return kFields;
}
