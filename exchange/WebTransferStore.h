// The web list: every result document of a period, for all centres or one.
#pragma once

#include "platform/base/Result.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace orvane {

struct WebTransferRow
{
    QDate date;
    QString patientName;
    QString testName;
    QString labNo;
    QString centreName;
    qint32 patientId = 0;
};

class WebTransferStore
{
public:
    explicit WebTransferStore(QSqlDatabase db) : m_db(db) {}

    // Documents dated in the period whose patient's centre exists, profile headers included;
    // `centreId` 0 for every centre. By patient, then document.
    Result<QList<WebTransferRow>> FillTransferGrid(const QDate &from, const QDate &to,
                                                   qint32 centreId = 0) const;

private:
    QSqlDatabase m_db;
};

} // namespace orvane
