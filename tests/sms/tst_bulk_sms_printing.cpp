// The hidden print of the bulk SMS screen over a filled grdTests, to the CUPS test queue.
#include "ResultFixture.h"

#include "core/Connections.h"
#include "messaging/ui/frmBulkSMS.h"
#include "support/PdfText.h"
#include "support/PrintQueueLock.h"
#include "support/TestRunner.h"

#include <QDateEdit>
#include <QDir>
#include <QPrinterInfo>
#include <QTableWidget>
#include <QtTest>

using namespace orvane;
using namespace orvane::test;

namespace {

using F = ResultFixture;
const QDate Day(2025, 4, 27);

QString queue()
{
    return PrintQueueLock::folder();
}

QStringList jobs()
{
    return QDir(queue()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
}

// The grid's rows: document id, tick, patient id; the other columns as a person would see them.
void fill(frmBulkSMS &screen, const QList<std::pair<qint32, bool>> &rows)
{
    screen.grdTests->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        screen.grdTests->setItem(r, frmBulkSMS::DocumentId,
                                 new QTableWidgetItem(QString::number(rows[r].first)));
        screen.grdTests->setItem(r, frmBulkSMS::Tick, new QTableWidgetItem(rows[r].second ? "1" : "0"));
        screen.grdTests->setItem(r, frmBulkSMS::PatientId, new QTableWidgetItem(QString::number(F::Patient)));
        screen.grdTests->setItem(r, frmBulkSMS::PatientName,
                                 new QTableWidgetItem(QLatin1String(F::PatientName)));
    }
    screen.dtpstartdate->setDate(Day);
    screen.dtpenddate->setDate(Day);
}

} // namespace

class BulkSmsPrintingTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The default printer of this process only: the run prints straight to the printer.
        qputenv("PRINTER", "Bill");
    }

    // Each ticked document on its own layout, then the patient's biochemistry together; nothing
    // is counted and unticked rows are left alone.
    void theTickedReportsPrintWithTheBiochemistryTogether()
    {
        if (!QPrinterInfo::availablePrinterNames().contains(QStringLiteral("Bill")))
            QSKIP("CUPS with the queue \"Bill\" is not running (run scripts/start-test-services)");
        F f;
        QVERIFY2(f.ok(), qPrintable(f.message()));
        const PrintQueueLock queues; // until its jobs are found
        const QStringList before = jobs();
        frmBulkSMS screen;
        fill(screen, {{F::BloodCount, true},
                      {F::FastingSugar, true},
                      {F::Creatinine, true},
                      {F::Thyroid, false},
                      {F::UrineRoutine, true}});
        screen.cmdPrint_Click();
        QVERIFY2(f.messages.isEmpty(), qPrintable(f.messages.join(u'\n')));
        for (qint32 id : {F::BloodCount, F::FastingSugar, F::Creatinine, F::Thyroid, F::UrineRoutine})
            QCOMPARE(f.printCount(id), 0);
        int results = 0, bioChem = 0;
        const auto landed = [&] {
            results = bioChem = 0;
            for (const QString &job : jobs()) {
                if (before.contains(job))
                    continue;
                const QString title = pdfTitle(QDir(queue()).filePath(job));
                results += title == u"Test Report";
                bioChem += title == u"Biochemistry Report";
            }
            return results >= 2 && bioChem >= 1;
        };
        QTRY_VERIFY_WITH_TIMEOUT(landed(), 60000);
        // Every job sent has ended: a third result report would be there now.
        QVERIFY(PrintQueueLock::waitUntilIdle());
        landed();
        QCOMPARE(results, 2);
        QCOMPARE(bioChem, 1);
    }

    void nothingTickedPrintsNothing()
    {
        F f;
        QVERIFY2(f.ok(), qPrintable(f.message()));
        frmBulkSMS screen;
        fill(screen, {{F::BloodCount, false}});
        screen.cmdPrint_Click();
        frmBulkSMS empty;
        empty.cmdPrint_Click();
        QVERIFY(f.messages.isEmpty());
    }

    // A layout that is missing ends the run with its message.
    void aMissingLayoutEndsTheRun()
    {
        F f;
        QVERIFY2(f.ok(), qPrintable(f.message()));
        frmBulkSMS screen;
        fill(screen, {{F::Widal, true}, {F::Thyroid, true}});
        screen.cmdPrint_Click();
        QCOMPARE(f.messages.size(), 1);
        QVERIFY2(f.messages.first().startsWith(QLatin1String("The File ")) &&
                     f.messages.first().endsWith(QLatin1String("FORMAT09.rpt Does not exists")),
                 qPrintable(f.messages.first()));
    }
};

ORVANE_TEST(BulkSmsPrintingTest)
#include "tst_bulk_sms_printing.moc"
