#pragma once

#include "store/RecordFields.h"

#include <QString>
#include <QVariant>
#include <span>

// What every plain record of one table has: its row number, and its columns read and written by
// position in the table's column order or by name in any letter case. R gives its table's columns
// (static Columns()) and a member pointer for each, in the same order (static Fields()).
template <typename R> struct ColumnRecord {
    qint64 rowId = 0; // hidden row number that addresses the stored record; 0 for a new one

    // Column values by position or by name: a null QVariant for Null, otherwise int, double,
    // QString or QDateTime.
    QVariant Value(int column) const {
        if (!Known(column))
            return QVariant();
        return RecordFields::Get(static_cast<const R&>(*this), R::Fields()[size_t(column)], column);
    }
    QVariant Value(const QString& column) const { return Value(Index(column)); }

    // Sets a column; a null QVariant makes it Null. Returns false for an unknown column or a value
    // that does not convert to the column's type.
    bool SetValue(int column, const QVariant& value) {
        if (!Known(column))
            return false;
        return RecordFields::Set(static_cast<R&>(*this), R::Fields()[size_t(column)], column, value);
    }
    bool SetValue(const QString& column, const QVariant& value) { return SetValue(Index(column), value); }

    // Whether a column is Null; a text column is Null when it was read as Null (or set so) and
    // has stayed empty since. False for an unknown column.
    bool IsNull(const QString& column) const {
        const int index = Index(column);
        return Known(index) && Value(index).isNull();
    }
    void SetNull(const QString& column) { SetValue(column, QVariant()); }

    quint32 nullTexts = 0; // bit per column position: the text was Null

private:
    static bool Known(int column) { return column >= 0 && size_t(column) < R::Fields().size(); }
    static int Index(const QString& column) { return Schema::IndexOf(R::Columns(), column); }
};
