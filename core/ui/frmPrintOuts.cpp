// Two dates of today; OK has no work behind it yet, Cancel closes.
#include "frmPrintOuts.h"

#include "core/Clock.h"
#include "core/DateFormat.h"

#include <QApplication>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvane {

// Builds a small date-range dialog in code: a framed group with two date pickers and, below it, a
// right-aligned row of buttons. The constructor creates the widgets, keeps them in the public
// members and connects each button to its click method. Qt's parent chain owns them all, so
// nothing here deletes them.
frmPrintOuts::frmPrintOuts(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrintOuts"));
    setWindowTitle(QStringLiteral("No Of Print Outs"));
    auto *layout = new QVBoxLayout(this);
    Frame1 = new QGroupBox(QStringLiteral("Tests"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *form = new QFormLayout(Frame1);
    // The pointer comes in by reference so that each call fills the member itself. Frame1 must
    // exist first because it becomes the parent, and both calls must precede addRow, which would
    // otherwise receive null pointers.
    auto picker = [this](QDateEdit *&p, const char *name, const QString &tip) {
        p = new QDateEdit(Frame1);
        p->setObjectName(QLatin1String(name));
        p->setToolTip(tip);
        p->setCalendarPopup(true);
        p->setDisplayFormat(QLatin1String(ShortDateFormat));
        p->setDate(Clock::today());
    };
    picker(dtpStartDate, "dtpStartDate", QStringLiteral("Select start date."));
    picker(dtpEndDate, "dtpEndDate", QStringLiteral("Select end date."));
    form->addRow(QStringLiteral("Start Date"), dtpStartDate);
    form->addRow(QStringLiteral("End Date"), dtpEndDate);
    layout->addWidget(Frame1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdOk = new QPushButton(QStringLiteral("&OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);

    connect(cmdOk, &QPushButton::clicked, this, &frmPrintOuts::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmPrintOuts::cmdCancel_Click);
}

void frmPrintOuts::cmdOk_Click()
{
    // The count behind OK was never built: the pointer flashes and the window stays.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::restoreOverrideCursor();
}

void frmPrintOuts::cmdCancel_Click()
{
    // Closing a visible dialog ends in reject(), so a caller waiting in exec() gets Rejected, as
    // with Escape.
    close();
}

} // namespace orvane
