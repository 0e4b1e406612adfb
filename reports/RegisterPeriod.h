// The period of a register: the stored-date bounds its statements bind and its heading text.
#pragma once

#include <QDate>
#include <QString>

namespace orvane {

struct RegisterPeriod
{
    QDate from;
    QDate to;

    // Whole days: from the start day's midnight to before the midnight after the end day, so
    // a row stands in one day's register only. A start after the end gives no rows.
    QString lowerBound() const;
    QString upperBound() const;
    // "  From :- 05-Jan-2026 To :- 31-Jan-2026"
    QString text() const;
    // The title, a line break and the period, for a heading that prints on two lines.
    QString heading(const QString &title) const;
};

} // namespace orvane
