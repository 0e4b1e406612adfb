// The installation, its bills and the two folders.
#include "TallyFixture.h"

#include "exchange/TallySettingStore.h"

#include <QApplication>
#include <QDir>
#include <QWidget>

namespace orvane::test {

namespace {

// Builds the world the accounting export tests run in: an installation at a fixed time, a known
// set of bill lines and two empty folders. The constructor clears the shared tallyState, makes the
// folders and inserts the bills. The destructor deletes leftover screens and clears the state
// again, so one test's settings do not reach the next. Tests add lines or settings through the
// same helpers before they open a screen.
InstallationOptions options()
{
    InstallationOptions o;
    o.layOutOnce = true;
    o.now = QDateTime(QDate(2025, 7, 15), QTime(10, 30));
    return o;
}

} // namespace

// Members are built in the order of the header, so the seam guard, the recorder and the window
// driver are in place before the installation starts and outlive it at the end.
TallyFixture::TallyFixture() : m_installation(options())
{
    tallyState() = {};
    QDir(m_folders.path()).mkpath(QStringLiteral("Tally"));
    QDir(m_folders.path()).mkpath(QStringLiteral("XML"));
    addBills();
}

TallyFixture::~TallyFixture()
{
    // This body runs before the members are destroyed, so leftover screens go while the
    // installation still exists. The prefix frmT covers frmTallySetting and frmT_TallyRep.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName().startsWith(QLatin1String("frmT")) ||
            w->objectName() == QLatin1String("frmExportToTally"))
            delete w;
    tallyState() = {};
}

void TallyFixture::exec(const QString &sql, const QVariantList &values)
{
    m_installation.exec(sql, values);
}

QStringList TallyFixture::rows(const QString &sql, const QVariantList &values) const
{
    return m_installation.rows(sql, values, QStringLiteral("~"));
}

// For "Asha Rao" and "X" the key is "7/Asha Rao/3/01-Jul-2025/X". The date in it is fixed and does
// not follow the bill's date.
QString TallyFixture::keyOf(const QString &name, const QString &category)
{
    return QStringLiteral("7/%1/3/01-Jul-2025/%2").arg(name, category);
}

// The patient id is 7 for every line, so bills are told apart by number, date, name and category.
// The values must stay in the order of the question marks.
void TallyFixture::billLine(int lineId, int billNo, const QString &billDate, const QString &name,
                            const QString &category, double amount)
{
    exec(QStringLiteral(
             "INSERT INTO PATIENT_BILL_DETAILS (Bill_Id, Bill_no, Bill_Date, Patient_id, PATIENT_Name, "
             "TestName, BillAmt, PatientBillDetId, Bill_Category) VALUES (?, ?, ?, 7, ?, 'A test', ?, ?, ?)"),
         {lineId, billNo, billDate, name, amount, keyOf(name, category), category});
}

void TallyFixture::saveSettings(const QString &tallyPath, const QString &xmlPath)
{
    // The old row goes first, so the table holds a single row however often a test saves.
    exec(QStringLiteral("DELETE FROM TALLYSETTING"));
    exec(QStringLiteral(
             "INSERT INTO TALLYSETTING (TallyPath, XMLPath, TallyVersion) VALUES (?, ?, 'Tally 9')"),
         {tallyPath, xmlPath});
}

void TallyFixture::addBills()
{
    // Inserted out of order, so that the listing's order is its own. X-ray in July: bill 1 of two
    // lines, two bills numbered 2 on one day, bill 5 late on the last day; June's and August's
    // bills lie outside.
    billLine(1, 5, QStringLiteral("2025-07-31 18:20:00"), QStringLiteral("Kiran Patil"), QStringLiteral("X"),
             200);
    billLine(2, 2, QStringLiteral("2025-07-14 00:00:00"), QStringLiteral("Ravi Kumar"), QStringLiteral("X"),
             500);
    billLine(3, 1, QStringLiteral("2025-07-01 00:00:00"), QStringLiteral("Asha Rao"), QStringLiteral("X"),
             300);
    billLine(4, 2, QStringLiteral("2025-07-14 00:00:00"), QStringLiteral("Anil Joshi"), QStringLiteral("X"),
             100);
    // Shares number, date and key with line id 3, so the listing shows one bill of 300 + 150.25 =
    // 450.25.
    billLine(5, 1, QStringLiteral("2025-07-01 00:00:00"), QStringLiteral("Asha Rao"), QStringLiteral("X"),
             150.25);
    // This bill and the next lie one day outside July on either side, to catch a period that is a
    // day too wide.
    billLine(6, 3, QStringLiteral("2025-06-30 00:00:00"), QStringLiteral("Meera Shah"), QStringLiteral("X"),
             100);
    billLine(7, 4, QStringLiteral("2025-08-01 00:00:00"), QStringLiteral("Kiran Patil"), QStringLiteral("X"),
             100);
    // One bill in each other category.
    billLine(8, 1, QStringLiteral("2025-07-02 00:00:00"), QStringLiteral("Ravi Kumar"), QStringLiteral("S"),
             800);
    billLine(9, 1, QStringLiteral("2025-07-03 00:00:00"), QStringLiteral("Meera Shah"), QStringLiteral("H"),
             1200);
    billLine(10, 1, QStringLiteral("2025-07-04 00:00:00"), QStringLiteral("Asha Rao"), QStringLiteral("P"),
             150);
    // Belongs to the same pathology bill as line id 10: 150 + 100 = 250.
    billLine(11, 1, QStringLiteral("2025-07-04 00:00:00"), QStringLiteral("Asha Rao"), QStringLiteral("P"),
             100);
    billLine(12, 1, QStringLiteral("2025-07-05 00:00:00"), QStringLiteral("Kiran Patil"), QStringLiteral("A"),
             1000);
}

} // namespace orvane::test
