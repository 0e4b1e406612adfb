// The outcome of a report operation: a kind and a message that names what failed.
#pragma once

#include <QString>

#include <utility>

namespace orvane {

class ReportError
{
public:
    enum class Kind {
        None,
        FileCannotBeOpened, // missing, unreadable or not a layout
        InvalidLayout,
        UnknownTable,
        UnknownColumn,
        UnknownFormula,
        UnknownParameter,
        UnknownPaperSize,
        PaperTooNarrow, // the layout would print too small to read on the paper
        DataFailed,
        OutputFailed,
    };

    ReportError() = default;
    ReportError(Kind kind, QString message) : m_kind(kind), m_message(std::move(message)) {}

    bool ok() const { return m_kind == Kind::None; }
    Kind kind() const { return m_kind; }
    const QString &message() const { return m_message; }

private:
    Kind m_kind = Kind::None;
    QString m_message;
};

} // namespace orvane
