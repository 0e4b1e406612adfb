// The rows and heading of the register of result documents whose reports are still pending.
#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>

namespace orvane {

class PendingTestRegisterRows
{
public:
    // QER_Pending_Test rows dated in the range (whole days) with more results than prints, by
    // patient; the values to bind come from `values`.
    static QString sql();
    static QVariantList values(const QDate &from, const QDate &to);
    // "Pending Test Report From  01-Jan-2024 To 31-Jan-2024".
    static QString heading(const QDate &from, const QDate &to);
};

} // namespace orvane
