#include "store/CustomerRecord.h"

#include "store/RecordFields.h"

namespace {

using R = CustomerRecord;
const RecordFields::Field<R> kFields[] = {&R::ID, &R::S_Customer};

int Index(const QString& column) {
    return Schema::IndexOf(Schema::Customers(), column);
}

} // namespace

QVariant CustomerRecord::Value(int column) const {
    return RecordFields::GetAt(*this, kFields, column);
}

QVariant CustomerRecord::Value(const QString& column) const {
    return Value(Index(column));
}

bool CustomerRecord::SetValue(int column, const QVariant& value) {
    return RecordFields::SetAt(*this, kFields, column, value);
}

bool CustomerRecord::SetValue(const QString& column, const QVariant& value) {
    return SetValue(Index(column), value);
}

bool CustomerRecord::IsNull(const QString& column) const {
    return RecordFields::IsNullAt(*this, kFields, Index(column));
}

void CustomerRecord::SetNull(const QString& column) {
    SetValue(column, QVariant());
}
