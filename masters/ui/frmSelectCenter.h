// The window that copies a centre's saved rate list to another centre.
#pragma once

#include "platform/base/Result.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace orvane {

class frmSelectCenter : public QDialog
{
    Q_OBJECT
public:
    explicit frmSelectCenter(QWidget *parent = nullptr);

    // Keeps the source, offers every other centre and shows the window modally.
    void FillCollectionCenters(qint32 sourceCenterId);
    // Replaces the target's rate list by a copy of the source's saved rows, in one transaction.
    static Result<> SaveCollectionCenter(qint32 sourceCenterId, qint32 targetCenterId);

    QLabel *Label1 = nullptr;
    QComboBox *cboCollections = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancel = nullptr;

    void cmdOk_Click();
    void cmdCancel_Click() { reject(); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    qint32 m_source = 0;
};

} // namespace orvane
