#pragma once

#include <QString>

// Outcome of an operation that can fail: a value, or an error text ready to be shown to the user.
// A failure always has a text: an empty one becomes a neutral "unknown error".
template <typename T> struct Result {
    T value{};
    QString error;

    bool Ok() const { return error.isEmpty(); }
    explicit operator bool() const { return Ok(); }

    static Result Success(T v) {
        Result r;
        r.value = std::move(v);
        return r;
    }
    static Result Failure(const QString& text) {
        Result r;
        r.error = text.isEmpty() ? QStringLiteral("Neznámá chyba.") : text;
        return r;
    }
};

// Outcome of an operation that returns nothing but success or an error text.
using Status = Result<bool>;

inline Status OkStatus() {
    return Status::Success(true);
}
