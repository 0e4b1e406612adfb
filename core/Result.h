// A value or the message of what went wrong: how stores report their outcome.
#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace orvane {

template <typename T> class Result
{
public:
    Result(T value) : m_value(std::move(value)) {}
    static Result failure(QString message)
    {
        Result r;
        r.m_error = std::move(message);
        return r;
    }
    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    const T &value() const { return *m_value; }
    T valueOr(T fallback) const { return m_value ? *m_value : fallback; }
    const QString &error() const { return m_error; }

private:
    Result() = default;
    std::optional<T> m_value;
    QString m_error;
};

// The outcome of an action that yields nothing: empty message on success.
class Outcome
{
public:
    Outcome() = default;
    static Outcome failure(QString message)
    {
        Outcome o;
        o.m_error = message.isEmpty() ? QStringLiteral("Unknown error") : std::move(message);
        return o;
    }
    bool ok() const { return m_error.isEmpty(); }
    explicit operator bool() const { return ok(); }
    const QString &error() const { return m_error; }

private:
    QString m_error;
};

} // namespace orvane
