// The collection-centre monthly bill: the ticked centres' registrations of a period.
#pragma once

#include "CentreRegisterFrame.h"

namespace orvane {

class frmCollectionReport : public CentreRegisterFrame
{
    Q_OBJECT
public:
    explicit frmCollectionReport(QWidget *parent = nullptr);

protected:
    Result<ReportTable> centreRows(const QSqlDatabase &db, const QList<qint32> &centres,
                                   const RegisterPeriod &period) const override;
};

} // namespace orvane
