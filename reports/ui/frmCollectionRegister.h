// The collection-centre register: the ticked centres' patients with their charges.
#pragma once

#include "CentreRegisterFrame.h"

namespace orvane {

class frmCollectionRegister : public CentreRegisterFrame
{
    Q_OBJECT
public:
    explicit frmCollectionRegister(QWidget *parent = nullptr);

protected:
    Result<ReportTable> centreRows(const QSqlDatabase &db, const QList<qint32> &centres,
                                   const RegisterPeriod &period) const override;
};

} // namespace orvane
