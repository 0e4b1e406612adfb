// Sets gFromDate..gToDate; a start after the end is refused.
#include "frmChangeDate.h"

#include "FormUtilities.h"
#include "Help.h"
#include "Seams.h"
#include "core/LoginState.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace orvane {

// Lets the user change the working period kept in loginState(). The constructor loads gFromDate
// and gToDate into two date pickers, and cmdOk_Click checks them and writes them back. The OK
// button and Enter in either picker both end in cmdOk_Click, so the check cannot be bypassed by
// the keyboard. Cancel closes the window without touching the stored dates.
frmChangeDate::frmChangeDate(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmChangeDate"));
    setWindowTitle(QStringLiteral("Change Date "));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *picture = new QLabel(this);
    picture->setPixmap(style()->standardIcon(QStyle::SP_FileDialogInfoView).pixmap(48, 48));
    top->addWidget(picture);
    auto *frame = new QGroupBox(this);
    auto *form = new QFormLayout(frame);
    // Takes the member pointer by reference, so the new picker is stored in dtpstartdate or
    // dtpenddate itself; each must be created here before it is added to the form below.
    auto picker = [this](QDateEdit *&p, const char *name, const QString &tip) {
        p = new QDateEdit(this);
        p->setObjectName(QLatin1String(name));
        p->setToolTip(tip);
        p->setCalendarPopup(true);
        p->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
        // Routes the picker's key presses through eventFilter, which handles Enter.
        p->installEventFilter(this);
    };
    picker(dtpstartdate, "dtpstartdate", QStringLiteral("Select start date."));
    picker(dtpenddate, "dtpenddate", QStringLiteral("Select end date"));
    form->addRow(QStringLiteral("Start Date"), dtpstartdate);
    form->addRow(QStringLiteral("End Date"), dtpenddate);
    top->addWidget(frame, 1);
    layout->addLayout(top);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdOk = new QPushButton(QStringLiteral("&Ok"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setToolTip(QStringLiteral("Click here to Change transaction date."));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setToolTip(QStringLiteral("Click here to Cancel."));
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);
    setEnterAndEscapeButtons(this, cmdOk, cmdCancel);
    setTabOrderByLayout(this);
    installHelp(this, 1022);

    dtpstartdate->setDate(loginState().gFromDate);
    dtpenddate->setDate(loginState().gToDate);
    connect(cmdOk, &QPushButton::clicked, this, &frmChangeDate::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmChangeDate::cmdOk_Click()
{
    // Only a start later than the end is refused: 5 March to 5 March passes as a one-day period, 6
    // March to 5 March does not.
    if (dtpstartdate->date() > dtpenddate->date()) {
        showMessage(QStringLiteral("Start Date can not be greater than End Date"), QMessageBox::Ok,
                    MessageIcon::Information, QStringLiteral("Select Date"));
        // Leaves the window open with both stored dates as they were.
        return;
    }
    // Both ends are written together after the check, so the stored period is never half changed.
    loginState().gFromDate = dtpstartdate->date();
    loginState().gToDate = dtpenddate->date();
    accept();
}

bool frmChangeDate::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == dtpstartdate || watched == dtpenddate) && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            cmdOk_Click();
            // Reports the key as handled, so neither the picker nor the dialog acts on the same
            // Enter again.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace orvane
