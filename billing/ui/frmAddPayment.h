// The window that takes one payment or one refund for a registration, with its receipt.
#pragma once

#include "billing/PaymentStore.h"

#include <QDialog>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orvane {

class frmAddPayment : public QDialog
{
    Q_OBJECT
public:
    explicit frmAddPayment(QWidget *parent = nullptr);

    // Fills the window for the registration and shows it modally; returns when it has closed.
    // A registration that cannot be read is reported and the window is not shown.
    void FetchAmount(qint32 patientId);
    // Whether the window saved a payment or refund before it closed.
    bool saved() const { return m_saved; }

    // False: a payment; True: a refund. Set before FetchAmount.
    bool blnRefund = false;

    QLabel *lblCaption = nullptr;
    QLineEdit *txtPatient = nullptr;
    QLineEdit *txtLabno = nullptr;
    QDateEdit *dtPatientDate = nullptr;
    QLineEdit *txtBillAmount = nullptr;
    QLineEdit *txtAmountPaid = nullptr;
    QLineEdit *txtBalance = nullptr;
    QLineEdit *txtEnterAmount = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

    void cmdOK_Click();
    void cmdCancel_Click();

private:
    PaymentRow m_row;
    bool m_saved = false;
};

} // namespace orvane
