// The payment screen: registrations of the working period with their balances, payments, refunds,
// the payment history and category bills.
#pragma once

#include <QWidget>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace orvane {

class PaymentListModel;
struct PaymentRow;

class frmPayments : public QWidget
{
    Q_OBJECT
public:
    explicit frmPayments(QWidget *parent = nullptr);
    ~frmPayments() override;

    // The one screen while it is open; null otherwise.
    static frmPayments *instance();
    // The screen table's maker: the open screen comes to the front instead of a second one.
    static QWidget *open(QWidget *parent, const QVariant &argument);

    QLabel *lblTitle = nullptr;
    QTableView *grdPatientList = nullptr;
    PaymentListModel *paymentRows = nullptr;
    QCheckBox *ChkShowAllRec = nullptr;
    QLineEdit *txtLabno = nullptr;
    QLineEdit *txtPatientId = nullptr;
    QComboBox *cboBillCategory = nullptr;
    QLabel *lblBillCat = nullptr;
    QPushButton *cmdAdd = nullptr;
    QPushButton *cmdAddRefund = nullptr;
    QPushButton *cmdShowHistory = nullptr;
    QPushButton *lblBillPrint = nullptr;
    QPushButton *cmdRefresh = nullptr;
    QPushButton *cmdCancel = nullptr;

    void cmdRefresh_Click();
    void ChkShowAllRec_Click();
    void txtLabno_Change();
    void cmdAdd_Click();
    void cmdAddRefund_Click();
    void cmdShowHistory_Click();
    void lblBillPrint_Click();
    void cmdCancel_Click();

    // The row of the grid's current cell; null when there is none.
    const PaymentRow *activeRow() const;

private:
    void LoadPaymentList(bool showAll);
    void takePayment(bool refund);
    void selectRow(int row);
    void barcodeBoxReady();

    std::optional<qint32> m_keptPatient; // the patient of the active row when the list was last rebuilt
};

} // namespace orvane
