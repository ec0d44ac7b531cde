#include "store/SourceTypeRecord.h"

#include "store/RecordFields.h"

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
static_assert(sizeof(kFields) / sizeof(kFields[0]) == 19);

int Index(const QString& column) {
    return Schema::IndexOf(Schema::SourceTypes(), column);
}

} // namespace

QVariant SourceTypeRecord::Value(int column) const {
    return RecordFields::GetAt(*this, kFields, column);
}

QVariant SourceTypeRecord::Value(const QString& column) const {
    return Value(Index(column));
}

bool SourceTypeRecord::SetValue(int column, const QVariant& value) {
    return RecordFields::SetAt(*this, kFields, column, value);
}

bool SourceTypeRecord::SetValue(const QString& column, const QVariant& value) {
    return SetValue(Index(column), value);
}

bool SourceTypeRecord::IsNull(const QString& column) const {
    return RecordFields::IsNullAt(*this, kFields, Index(column));
}

void SourceTypeRecord::SetNull(const QString& column) {
    SetValue(column, QVariant());
}
