// A patient's payments and refunds in the order they were entered.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

namespace orvane {

class frmPaymentHistory : public QDialog
{
    Q_OBJECT
public:
    explicit frmPaymentHistory(QWidget *parent = nullptr);

    // Fills the window and shows it modally; a failed read is reported and nothing is shown.
    void ShowPaymentHistory(const QString &patientName, qint32 patientId);

    QLabel *lblPatientName = nullptr;
    QTableWidget *grdPayments = nullptr;
    QPushButton *cmdOK = nullptr;
};

} // namespace orvane
