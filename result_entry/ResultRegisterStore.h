// Which fields of each pathology test the result register prints (TESTREGISTER).
#pragma once

#include "platform/base/Result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace orvane {

struct RegisterTest
{
    qint32 testId = 0;
    QString name;
};

struct RegisterField
{
    bool ticked = false; // the field has a TESTREGISTER row
    qint32 testId = 0;
    qint32 fieldNo = 0;
    QString fieldName;
    QString alias;
};

class ResultRegisterStore
{
public:
    explicit ResultRegisterStore(QSqlDatabase db) : m_db(db) {}

    // The pathology tests by name; the id and name are TESTMST's first two columns.
    Result<QList<RegisterTest>> tests() const;
    // The test's fields by number, ticked where they are in the register.
    Result<QList<RegisterField>> fields(qint32 testId) const;
    // The test's register rows become exactly `fieldNos`, in one transaction.
    Result<> save(qint32 testId, const QList<qint32> &fieldNos) const;

private:
    QSqlDatabase m_db;
};

} // namespace orvane
