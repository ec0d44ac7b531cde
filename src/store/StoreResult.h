#pragma once

#include <QString>

// Outcome of a store operation: a value, or an error text ready to be shown to the user.
template <typename T> struct StoreResult {
    T value{};
    QString error;

    bool Ok() const { return error.isEmpty(); }
    explicit operator bool() const { return Ok(); }

    static StoreResult Success(T v) {
        StoreResult r;
        r.value = std::move(v);
        return r;
    }
    static StoreResult Failure(const QString& text) {
        StoreResult r;
        r.error = text.isEmpty() ? QStringLiteral("Neznámá chyba databáze.") : text;
        return r;
    }
};

// Outcome of an operation that returns nothing but success or an error text.
using StoreStatus = StoreResult<bool>;

inline StoreStatus StoreOk() {
    return StoreStatus::Success(true);
}
