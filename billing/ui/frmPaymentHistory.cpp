// The payment history window: user, moment of entry and amount of every row.
#include "frmPaymentHistory.h"

#include "billing/PaymentStore.h"
#include "core/Connections.h"
#include "core/DateFormat.h"
#include "core/Money.h"
#include "core/ui/FormUtilities.h"
#include "core/ui/Help.h"
#include "core/ui/Seams.h"
#include "registration/RegistrationAmounts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orvane {

// Builds the window once with an empty grid; ShowPaymentHistory fills it later. Widgets are
// children of the dialog, so they are deleted together with it.
frmPaymentHistory::frmPaymentHistory(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPaymentHistory"));
    setWindowTitle(QStringLiteral("Payment History"));
    lblPatientName = new QLabel(this);
    lblPatientName->setObjectName(QStringLiteral("lblPatientName"));
    setHeadingFont(lblPatientName, 1.3);

    // The three columns exist from the start, which the header labels and the stretch setting for
    // column 1 below rely on. Rows start at 0.
    grdPayments = new QTableWidget(0, 3, this);
    grdPayments->setObjectName(QStringLiteral("grdPayments"));
    grdPayments->setHorizontalHeaderLabels(
        {QStringLiteral("User Name"), QStringLiteral("Paid Date"), QStringLiteral("Amount Paid")});
    grdPayments->setToolTip(QStringLiteral("Display details about payment history. "));
    grdPayments->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdPayments->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdPayments->verticalHeader()->hide();
    grdPayments->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grdPayments->setMinimumSize(420, 220);

    cmdOK = new QPushButton(QStringLiteral("&Ok"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblPatientName);
    layout->addWidget(grdPayments);
    layout->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    installHelp(this, 1026);
}

// Sets the name, reads the rows, fills the grid and then blocks in showModal until the window
// closes. A patient without payments still gets the window, with headings and no rows.
void frmPaymentHistory::ShowPaymentHistory(const QString &patientName, qint32 patientId)
{
    lblPatientName->setText(patientName);
    Result<QList<PaymentHistoryRow>> rows =
        withData([&](QSqlDatabase db) { return PaymentStore(db).ShowPaymentHistory(patientId); },
                 AfterData::LeaveOpen);
    if (!rows) {
        // The message hangs on the parent because this dialog has not been shown yet.
        showMessage(rows.message(), QMessageBox::Ok, MessageIcon::Critical, {}, parentWidget());
        return;
    }
    // The row count must be set before the items: QTableWidget ignores a setItem outside its
    // current size. Setting it also drops surplus rows if the same window is filled again.
    grdPayments->setRowCount(int(rows.value().size()));
    for (int i = 0; i < rows.value().size(); ++i) {
        const PaymentHistoryRow &r = rows.value()[i];
        grdPayments->setItem(i, 0, new QTableWidgetItem(r.userid));
        // Date and time share one cell, the time in 24-hour form: five past two in the afternoon
        // ends in 14:05:00. The grid takes ownership of each item given to setItem.
        grdPayments->setItem(i, 1,
                             new QTableWidgetItem(formatShortDate(r.CurrentDate.date()) + QLatin1Char(' ') +
                                                  r.CurrentDate.time().toString(QStringLiteral("HH:mm:ss"))));
        auto *amount = new QTableWidgetItem(moneyText(r.AmountPaid));
        // Right alignment lines the amounts up by their last digits.
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grdPayments->setItem(i, 2, amount);
    }
    showModal(this);
}

} // namespace orvane
