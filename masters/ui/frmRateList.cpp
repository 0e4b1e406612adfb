// The rate-list report: the query by kinds and centre, then the report window.
#include "frmRateList.h"

#include "masters/CenterStore.h"
#include "masters/RateListStore.h"

#include "core/BoundQuery.h"
#include "core/Connections.h"
#include "core/ReportRows.h"
#include "core/ui/FormUtilities.h"
#include "core/ui/Help.h"
#include "core/ui/ReportPrinting.h"
#include "core/ui/Seams.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace orvane {

namespace {

// Lets the user tick kinds of items and pick a centre, then previews the rate list for them. The
// constructor builds the widgets and fills the centre box; cmdPrint_Click turns the ticks and the
// selected entry into a query, reads its rows inside one withData call and hands them to a
// ReportPrinting job. A failed read or an empty result ends in a message, with the dialog still
// open for another choice. Position 0 of the centre box is reserved by the constructor, and
// cmdPrint_Click relies on that, so nothing may be inserted before it.
QCheckBox *makeBox(QWidget *parent, const char *name, const QString &caption)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

} // namespace

frmRateList::frmRateList(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRateList"));
    setWindowTitle(QStringLiteral("Rate List"));
    Frame1 = new QGroupBox(QStringLiteral("Print Rate List "), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    chkPath = makeBox(Frame1, "chkPath", QStringLiteral("Pathology"));
    chkXray = makeBox(Frame1, "chkXray", QStringLiteral("X-Ray"));
    chkSono = makeBox(Frame1, "chkSono", QStringLiteral("Sonography"));
    chkHisto = makeBox(Frame1, "chkHisto", QStringLiteral("HistoPathology"));
    ChkProfile = makeBox(Frame1, "ChkProfile", QStringLiteral("Profile"));
    auto *kinds = new QVBoxLayout(Frame1);
    for (QCheckBox *box : {chkPath, chkXray, chkSono, chkHisto, ChkProfile})
        kinds->addWidget(box);

    Label1 = new QLabel(QStringLiteral("Collection Center"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    cboCollectionCenter = new QComboBox(this);
    cboCollectionCenter->setObjectName(QStringLiteral("cboCollectionCenter"));
    cboCollectionCenter->setToolTip(QStringLiteral("Select collection center."));
    cboCollectionCenter->setMinimumContentsLength(28);
    Label1->setBuddy(cboCollectionCenter);

    cmdPrint = new QPushButton(QStringLiteral("Print Previe&w"), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    // QDialog turns autoDefault on for its push buttons, which lets Enter press one of them; with
    // it off, Enter in the dialog does not start a report by accident.
    cmdPrint->setAutoDefault(false);
    cmdPrint->setToolTip(QStringLiteral(
        "Click here to Show print preview of rate list of selected collection center testwise."));
    cmdExit = new QPushButton(QStringLiteral("E&xit"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setAutoDefault(false);
    connect(cmdPrint, &QPushButton::clicked, this, &frmRateList::cmdPrint_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmRateList::cmdExit_Click);

    auto *layout = new QGridLayout(this);
    layout->addWidget(Frame1, 0, 0, 1, 2);
    layout->addWidget(Label1, 1, 0);
    layout->addWidget(cboCollectionCenter, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdExit);
    layout->addLayout(buttons, 2, 0, 1, 2);
    setEnterAndEscapeButtons(this, nullptr, cmdExit);
    setTabOrderByLayout(this);
    installHelp(this, 1047);

    // The empty first entry stands for the laboratory's own rates.
    cboCollectionCenter->addItem(QString());
    // Read last, when widgets and layout are complete: after a failure the dialog still works with
    // the blank entry alone.
    Result<QList<CenterEntry>> centers = withData([&](QSqlDatabase db) { return CenterStore(db).list(); });
    if (!centers) {
        showMessage(centers.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
        return;
    }
    // The id travels as item data, from where cmdPrint_Click takes it back.
    for (const CenterEntry &c : centers.value())
        cboCollectionCenter->addItem(c.CENTER_Name, c.CENTER_id);
}

// Walks the boxes in a fixed order, so the order of clicking does not matter: ticking Sonography
// and then Pathology gives P, S. With nothing ticked the list is empty and goes to reportQuery
// like that.
QStringList frmRateList::kindList() const
{
    QStringList kinds;
    for (const auto &[box, letter] :
         {std::pair{chkPath, "P"}, std::pair{chkXray, "X"}, std::pair{chkSono, "S"}, std::pair{chkHisto, "H"},
          std::pair{ChkProfile, "R"}})
        if (box->isChecked())
            kinds << QLatin1String(letter);
    return kinds;
}

void frmRateList::cmdPrint_Click()
{
    std::optional<qint32> center;
    // Both the blank entry (0) and no selection (-1) leave the centre unset; from 1 upwards the
    // entry carries an id.
    if (cboCollectionCenter->currentIndex() > 0)
        center = cboCollectionCenter->currentData().toInt();
    const RateListReportQuery query =
        RateListStore::reportQuery(kindList(), center, cboCollectionCenter->currentText());

    const Result<ReportTable> rows = withData([&](QSqlDatabase db) -> Result<ReportTable> {
        QSqlQuery q(db);
        if (const Result<> ran = readBound(q, query.sql, query.values); !ran)
            return ran;
        return reportRows(q);
    });
    // One check covers both steps of the callback, running the query and turning it into rows;
    // value() may be used only after it.
    if (!rows) {
        showMessage(rows.message(), QMessageBox::Ok, MessageIcon::None, {}, this);
        return;
    }
    if (rows.value().rowCount() == 0) {
        showMessage(QStringLiteral("No records found"), QMessageBox::Ok, MessageIcon::Information, {}, this);
        return;
    }
    ReportPrinting job(QStringLiteral("rptRateList.rpt"), ReportKind::Register);
    job.bindRows(1, rows.value());
    job.setFormula(QStringLiteral("Heading"), query.heading);
    job.preview(this);
}

// The focus is set on every show, so the keyboard starts at the centre box although the tick boxes
// stand above it.
void frmRateList::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    cboCollectionCenter->setFocus();
}

} // namespace orvane
