/*
 * Lists CustomerRecord's members for ID and S_Customer, in the order that ColumnRecord's column
 * positions index.
 */
#include "store/CustomerRecord.h"

namespace {

using R = CustomerRecord;
const RecordFields::Field<R> kFields[] = {&R::ID, &R::S_Customer};

} // namespace

std::span<const RecordFields::Field<CustomerRecord>> CustomerRecord::Fields() {
    return kFields;
}
