// What an action that can fail came to: ok (with its value), refused with a message for the
// user, or failed with the message of the database or library that failed.
#pragma once

#include <QString>

#include <cassert>
#include <optional>
#include <utility>

namespace orvane {

enum class ResultStatus { Ok, Refused, Failed };

template <typename T = void> class Result;

// The outcome without a value; also what a failed Result<T> converts from.
template <> class [[nodiscard]] Result<void>
{
public:
    Result() = default;
    static Result refused(QString message) { return Result(ResultStatus::Refused, std::move(message)); }
    static Result failed(QString message) { return Result(ResultStatus::Failed, std::move(message)); }

    bool ok() const { return m_status == ResultStatus::Ok; }
    explicit operator bool() const { return ok(); }
    bool isRefused() const { return m_status == ResultStatus::Refused; }
    bool isFailed() const { return m_status == ResultStatus::Failed; }
    ResultStatus status() const { return m_status; }
    const QString &message() const { return m_message; }

    // Marks a result as looked at where nothing can be done about a failure (clean-up paths).
    void ignore() const {}

private:
    Result(ResultStatus status, QString message) : m_status(status), m_message(std::move(message))
    {
        if (m_message.isEmpty())
            m_message = QStringLiteral("Unknown error");
    }
    ResultStatus m_status = ResultStatus::Ok;
    QString m_message;
};

template <typename T> class [[nodiscard]] Result
{
public:
    Result(T value) : m_value(std::move(value)) {}
    // Carries a refusal or failure on; a successful Result<> has no value to give.
    Result(Result<void> notOk) : m_outcome(std::move(notOk)) { assert(!m_outcome.ok()); }
    static Result refused(QString message) { return Result(Result<void>::refused(std::move(message))); }
    static Result failed(QString message) { return Result(Result<void>::failed(std::move(message))); }

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    bool isRefused() const { return m_outcome.isRefused(); }
    bool isFailed() const { return m_outcome.isFailed(); }
    ResultStatus status() const { return m_outcome.status(); }
    const QString &message() const { return m_outcome.message(); }

    const T &value() const &
    {
        assert(ok());
        return *m_value;
    }
    T &value() &
    {
        assert(ok());
        return *m_value;
    }
    // From a temporary the value is moved out, so `for (x : f().value())` holds no dangling reference.
    T value() &&
    {
        assert(ok());
        return std::move(*m_value);
    }
    T valueOr(T fallback) const { return m_value ? *m_value : std::move(fallback); }
    // The outcome without the value, to hand a failure on from a function of another type.
    Result<void> outcome() const { return ok() ? Result<void>() : m_outcome; }
    void ignore() const {}

private:
    std::optional<T> m_value;
    Result<void> m_outcome;
};

} // namespace orvane
