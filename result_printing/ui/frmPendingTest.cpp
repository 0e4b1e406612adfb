// Two dates and OK: the register of the range, modal in the report window.
#include "frmPendingTest.h"

#include "PendingTestRegister.h"
#include "core/Clock.h"
#include "core/DateFormat.h"
#include "core/ui/FormUtilities.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvane {

// Builds a small form with two date pickers, both starting on today, and OK and Cancel buttons. OK
// hands the two dates straight to ShowPendingTestRegister with this form as parent; the form
// itself reads no data and keeps no state beyond its widgets.
frmPendingTest::frmPendingTest(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmPendingTest"));
    setWindowTitle(QStringLiteral("Pending Test List"));
    // Closing destroys the object, so it has to be created with new, and a pointer kept elsewhere
    // dangles after Cancel.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    lblTitle = new QLabel(QStringLiteral("Pending Test List"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    setHeadingFont(lblTitle, 1.4);
    lblTitle->setAlignment(Qt::AlignCenter);
    layout->addWidget(lblTitle);

    auto *form = new QFormLayout;
    // Takes the member pointer by reference, so that the widget made here ends up in dtpStartdate
    // or dtpEnddate itself and not in a copy.
    auto picker = [this](QDateEdit *&p, const char *name) {
        p = new QDateEdit(Clock::today(), this);
        p->setObjectName(QLatin1String(name));
        p->setCalendarPopup(true);
        p->setDisplayFormat(QLatin1String(ShortDateFormat));
    };
    picker(dtpStartdate, "dtpStartdate");
    picker(dtpEnddate, "dtpEnddate");
    form->addRow(QStringLiteral("Start Date"), dtpStartdate);
    form->addRow(QStringLiteral("End Date"), dtpEnddate);
    layout->addLayout(form);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);
    setEnterAndEscapeButtons(this, cmdOK, cmdCancel);
    setTabOrderByLayout(this);

    connect(cmdOK, &QPushButton::clicked, this, &frmPendingTest::cmdOK_Click);
    // OK has no close of its own, so the form can stay up for another range.
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
}

void frmPendingTest::cmdOK_Click()
{
    // Failures are shown by the register itself.
    (void)ShowPendingTestRegister(dtpStartdate->date(), dtpEnddate->date(), this);
}

} // namespace orvane
