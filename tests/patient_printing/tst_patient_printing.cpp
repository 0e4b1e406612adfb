// A patient's papers rendered from a real installation: texts and barcodes read back from the PDFs.
#include "PrintingFixture.h"
#include "support/PrintQueueLock.h"
#include "support/TestRunner.h"

#include "core/Connections.h"
#include "core/LoginState.h"
#include "core/ui/PatientPrinting.h"

#include <QDir>
#include <QFile>
#include <QPrinterInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTest>

using namespace orvane;
using orvane::test::PrintingFixture;
using orvane::test::PrintQueueLock;

namespace {

using Routine = std::function<bool(qint32, bool)>;

// Checks the printing routines by running them against a fresh PrintingFixture per test and
// reading texts, barcodes, page sizes and titles back from the resulting PDFs. Most tests ask for
// a preview, which the fixture exports and closes; one prints for real and waits for the jobs on
// the queues. Others check what must stay unchanged: the shared label table, and the print counts
// when a report fails or there is nothing to print. Data-driven tests pick the routine by name
// through this function, which gives them all one signature of patient id and preview flag.
Routine routine(const QString &name)
{
    if (name == u"PrintInvoice")
        return [](qint32 id, bool preview) { return PrintInvoice(id, preview); };
    if (name == u"PrintBalanceInvoice")
        return [](qint32 id, bool preview) { return PrintBalanceInvoice(id, preview); };
    if (name == u"PrintRefundInvoice")
        return [](qint32 id, bool preview) { return PrintRefundInvoice(id, preview); };
    if (name == u"PrintPatientEnvelope")
        return [](qint32 id, bool preview) { return PrintPatientEnvelope(id, preview); };
    if (name == u"PrintBarcodeLabels")
        return [](qint32 id, bool preview) { return PrintBarcodeLabels(id, preview); };
    // Any name not matched above ends here, including PrintPatientLabel. That routine takes no
    // patient id, so the id is ignored and a fixed label is printed. A routine added to the data
    // tables needs its own branch before this line.
    return [](qint32, bool preview) {
        return PrintPatientLabel(QStringLiteral("7"), QDate(2025, 4, 27), QStringLiteral("Asha"), 1, preview);
    };
}

// Both queues must be there, as the tests that call this print to or select each of them by name;
// otherwise they are skipped.
bool printQueuesInstalled()
{
    const QStringList installed = QPrinterInfo::availablePrinterNames();
    return installed.contains(QStringLiteral("Bill")) && installed.contains(QStringLiteral("BARCODE"));
}

// Returns bare file names, not paths, so callers join them with the folder again.
QStringList pdfFiles(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
}

// Text without the blanks pdftotext puts between columns, so a test can look for "Lab No. : 7".
QString squeezed(const QString &text)
{
    // Line breaks and page breaks collapse to single blanks too, so the end of one page runs
    // straight into the start of the next. Expected texts can therefore span lines and pages.
    return text.simplified();
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data.
class PatientPrintingTest : public QObject
{
    Q_OBJECT

private slots:
    void barcodeLabelsScanAsTheirText_data();
    void barcodeLabelsScanAsTheirText();
    void aTestOrderedTwiceIsNamedOnceOnItsLabel();
    void barcodeLabelsLeaveTheSharedWorkTableAlone();
    void patientLabelCarriesItsFormulas();
    void invoiceAndReceipts_data();
    void invoiceAndReceipts();
    void printerChosenByName_data();
    void printerChosenByName();
    void printedPapersLandOnTheirQueues();
    void documentsTogetherCountOnceShown();
    void printCountStaysWhenTheReportFails();
    void nothingToPrint_data();
    void nothingToPrint();
    void pathologyBillNamesWhoPrintedIt();
};

void PatientPrintingTest::barcodeLabelsScanAsTheirText_data()
{
    QTest::addColumn<qint32>("patient");
    QTest::addColumn<QStringList>("labels");  // one page per label group, by ascending group id
    QTest::addColumn<QStringList>("aliases"); // the tests as a label names them, after the name
    // A code is the group's prefix, the date as yyMMdd and the lab number padded to three digits:
    // H + 250427 + 007. Group 40000 has no prefix and starts with the date. "ESR Plain" joins the
    // end of the first label to the group name opening the second, which proves that no comma or
    // further alias follows ESR.
    QTest::newRow("two groups, one without prefix")
        << PrintingFixture::Asha << QStringList{QStringLiteral("H250427007"), QStringLiteral("250427007")}
        << QStringList{QStringLiteral("Kulkarni CBC, ESR Plain"), QStringLiteral("Kulkarni LIPID")};
    // Three digits is a minimum width: 1234 is printed whole, not cut.
    QTest::newRow("lab number of four digits")
        << PrintingFixture::Ravi << QStringList{QStringLiteral("H2504271234")}
        << QStringList{QStringLiteral("Shah CBC")};
}

void PatientPrintingTest::barcodeLabelsScanAsTheirText()
{
    QFETCH(qint32, patient);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, aliases);
    PrintingFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // The preview flag matters: only a shown viewer fills previewed.
    QVERIFY2(PrintBarcodeLabels(patient, true), qPrintable(f.messages.join(u'\n')));
    QCOMPARE(f.previewed.size(), 1);
    const QString pdf = f.previewed.first().pdf;
    QCOMPARE(test::pdfPageCount(pdf), int(labels.size()));
    // Each page must carry exactly its own code, in group order; a missing or extra code on a page
    // fails as well.
    QCOMPARE(test::scannedBarcodes(pdf), labels);
    const QString text = squeezed(test::pdfText(pdf));
    for (const QString &alias : aliases)
        QVERIFY2(text.contains(alias), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("27-Apr-25")));
    // A label of a sample tube: 50 x 25 mm.
    const QSizeF size = test::pdfPageSize(pdf);
    // Millimetres become points by 72 / 25.4, so 50 x 25 mm is 141.7 x 70.9. One point of slack
    // absorbs rounding.
    QVERIFY2(qAbs(size.width() - 141.7) < 1 && qAbs(size.height() - 70.9) < 1,
             qPrintable(QString::number(size.width())));
}

void PatientPrintingTest::aTestOrderedTwiceIsNamedOnceOnItsLabel()
{
    PrintingFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // Ravi's blood count again, as a member of a profile.
    QSqlQuery q(gDataConnection());
    // Document 202 orders test 1 again for Ravi at rate 0, under profile 103. Both documents lead
    // to the same alias in the same group.
    QVERIFY(q.exec(QStringLiteral(
        "INSERT INTO DOCHDR (DOCHDR_lDocumentId, DOCHDR_sDocNo, DOCHDR_lPatientId, DOCHDR_lDoctorId, "
        "DOCHDR_dDate, "
        "DOCHDR_TestCatID, DOCHDR_Sample, DOCHDR_Rate, labno, Profileid, IsProfile) "
        "VALUES (202, '27042025-202', 2, 1, '2025-04-27 00:00:00', 1, 1, 0, 1234, 103, 'N')")));
    QVERIFY(PrintBarcodeLabels(PrintingFixture::Ravi, true));
    const QString text = squeezed(test::pdfText(f.previewed.first().pdf));
    // Comparing the end of the text catches a second CBC as well as a comma left behind the last
    // alias.
    QVERIFY2(text.endsWith(QStringLiteral("Ravi Shah CBC")), qPrintable(text));
}

void PatientPrintingTest::barcodeLabelsLeaveTheSharedWorkTableAlone()
{
    PrintingFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // Another workstation's labels, half way through its own print.
    QSqlQuery q(gSessionConnection());
    // The row belongs to another patient and group, so it would show up on Ravi's labels if the
    // routine read this table, and be lost if the routine cleared it.
    QVERIFY(q.exec(
        QStringLiteral("INSERT INTO BARCODEPRINT (GRPID, GRPNAME, labno, PATIENT_Name, TEST_ALIAS, "
                       "PATIENT_id) VALUES (9, 'Citrate', 'C250101001', 'Someone Else', 'PT, ', 99)")));
    QVERIFY(PrintBarcodeLabels(PrintingFixture::Ravi, true));
    QCOMPARE(test::scannedBarcodes(f.previewed.first().pdf), QStringList{QStringLiteral("H2504271234")});
    QVERIFY(!test::pdfText(f.previewed.first().pdf).contains(QStringLiteral("Someone Else")));
    // Exactly the one foreign row must remain: Ravi's labels may neither remove it nor leave rows
    // of their own.
    QVERIFY(q.exec(QStringLiteral("SELECT labno FROM BARCODEPRINT")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("C250101001"));
    QVERIFY(!q.next());
}

void PatientPrintingTest::patientLabelCarriesItsFormulas()
{
    PrintingFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // Three copies asked for, but a preview shows the one label.
    QVERIFY(PrintPatientLabel(QStringLiteral("104"), QDate(2025, 4, 27),
                              QLatin1String(PrintingFixture::AshaName), 3, true));
    const QString pdf = f.previewed.first().pdf;
    QCOMPARE(test::pdfPageCount(pdf), 1);
    // This label's barcode is the lab number alone, without the prefix and date used on the tube
    // labels.
    QCOMPARE(test::scannedBarcodes(pdf), QStringList{QStringLiteral("104")});
    const QString text = squeezed(test::pdfText(pdf));
    QVERIFY2(text.contains(QLatin1String(PrintingFixture::AshaName)), qPrintable(text)); // quotes as typed
    QVERIFY(text.contains(QStringLiteral("Lab No. 104")));
    QVERIFY(text.contains(QStringLiteral("27-Apr-2025")));
    // An empty name means that the routine selected no printer by name.
    QCOMPARE(f.previewed.first().printer, QString());
}

void PatientPrintingTest::invoiceAndReceipts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint32>("patient");
    QTest::addColumn<int>("paperSize"); // the company's
    QTest::addColumn<QSizeF>("page");   // points
    QTest::addColumn<QStringList>("shows");
    QTest::addColumn<QStringList>("hides");
    // Widths and heights in points: A4 is 210 x 297 mm, A5 148 x 210 mm, and the envelope 220 x
    // 110 mm, lying on its long side.
    const QSizeF a4(595.3, 841.9), a5(419.5, 595.3), dl(623.6, 311.8);
    const QString name = QLatin1String(PrintingFixture::AshaName);
    // The company's paper is set to 11 here, yet A4 is expected: the invoice keeps its own size.
    // The amounts follow 1470 + 50 - 20 = 1500, and 1500 - (1000 + 400) = 100.
    QTest::newRow("invoice") << QStringLiteral("PrintInvoice") << PrintingFixture::Asha << 11 << a4
                             << QStringList{QLatin1String(PrintingFixture::CompanyName),
                                            QStringLiteral("INVOICE"),
                                            name,
                                            QStringLiteral("Lab No. 7"),
                                            QStringLiteral("Dr. A. Mehta"),
                                            QStringLiteral("Complete Blood Count CBC 250.00"),
                                            QStringLiteral("Urine Routine 120.00"),
                                            QStringLiteral("Total of Tests 1,470.00"),
                                            QStringLiteral("Emergency Charges 50.00"),
                                            QStringLiteral("Concession 20.00"),
                                            QStringLiteral("Net Amount 1,500.00"),
                                            QStringLiteral("Amount Paid 1,400.00"),
                                            QStringLiteral("Balance 100.00")}
                             << QStringList{QStringLiteral("Haemoglobin")};
    // The receipt is for the latest payment, number 4 over 400, while Total Paid adds up both
    // payments. It must not list the tests as the invoice does.
    QTest::newRow("balance receipt") << QStringLiteral("PrintBalanceInvoice") << PrintingFixture::Asha << 9
                                     << a4 << QStringList{QStringLiteral("PAYMENT RECEIPT"),
                                                          QStringLiteral("Receipt No. 4"),
                                                          QStringLiteral("29-Apr-2025"),
                                                          QStringLiteral("Received with thanks from ") + name,
                                                          QStringLiteral("Rs. 400.00"),
                                                          QStringLiteral("Bill Amount 1,500.00"),
                                                          QStringLiteral("Total Paid 1,400.00"),
                                                          QStringLiteral("Balance 100.00")}
                                     << QStringList{QStringLiteral("Complete Blood Count")};
    // Same receipt as above with size 11 instead of 9: the page turns from A4 to A5, so this paper
    // follows the company's setting.
    QTest::newRow("balance receipt on the company's paper")
        << QStringLiteral("PrintBalanceInvoice") << PrintingFixture::Asha << 11 << a5
        << QStringList{QStringLiteral("PAYMENT RECEIPT"), QStringLiteral("Rs. 400.00")} << QStringList{};
    // Net paid is 500 - 250 = 250, which equals the bill and leaves a balance of 0. The stored
    // -250 must not appear with its sign.
    QTest::newRow("refund receipt") << QStringLiteral("PrintRefundInvoice") << PrintingFixture::Ravi << 9
                                    << a4 << QStringList{QStringLiteral("REFUND RECEIPT"),
                                                         QStringLiteral("Refund No. 5"),
                                                         QStringLiteral("Refunded to Ravi Shah"),
                                                         QStringLiteral("Rs. 250.00"),
                                                         QStringLiteral("Net Paid 250.00"),
                                                         QStringLiteral("Balance 0.00")}
                                    << QStringList{QStringLiteral("-250")};
    QTest::newRow("envelope") << QStringLiteral("PrintPatientEnvelope") << PrintingFixture::Asha << 9 << dl
                              << QStringList{name, QStringLiteral("Lab No. : 7"),
                                             QStringLiteral("7 Hill View"),
                                             QStringLiteral("Mobile : 9822012345")}
                              << QStringList{QStringLiteral("1,500.00")};
}

void PatientPrintingTest::invoiceAndReceipts()
{
    QFETCH(QString, name);
    QFETCH(qint32, patient);
    QFETCH(int, paperSize);
    QFETCH(QSizeF, page);
    QFETCH(QStringList, shows);
    QFETCH(QStringList, hides);
    PrintingFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // This has to come after the fixture, whose constructor sets the size to 9, and before the
    // routine reads it.
    loginState().gPaperSize = qint16(paperSize);
    QVERIFY2(routine(name)(patient, true), qPrintable(f.messages.join(u'\n')));
    // One viewer and nothing else: a message box or a second window would lengthen the list.
    QCOMPARE(f.modalShown, QStringList{QStringLiteral("frmViewer")});
    const QString pdf = f.previewed.first().pdf;
    const QString text = squeezed(test::pdfText(pdf));
    for (const QString &s : shows)
        QVERIFY2(text.contains(s), qPrintable(s + QStringLiteral("\n---\n") + text));
    // Texts that belong to another kind of paper, or to a raw stored value, and must not slip in.
    for (const QString &s : hides)
        QVERIFY2(!text.contains(s), qPrintable(s));
    const QSizeF size = test::pdfPageSize(pdf);
    QVERIFY2(qAbs(size.width() - page.width()) < 1 && qAbs(size.height() - page.height()) < 1,
             qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
    // A routine that succeeds tells the user nothing, so even a harmless message fails the test.
    QVERIFY(f.messages.isEmpty());
}

void PatientPrintingTest::printerChosenByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("printer"); // empty: the default printer stays
    QTest::newRow("invoice") << QStringLiteral("PrintInvoice") << QStringLiteral("Bill");
    QTest::newRow("balance receipt") << QStringLiteral("PrintBalanceInvoice") << QStringLiteral("Bill");
    QTest::newRow("refund receipt") << QStringLiteral("PrintRefundInvoice") << QStringLiteral("Bill");
    QTest::newRow("barcode labels") << QStringLiteral("PrintBarcodeLabels") << QStringLiteral("BARCODE");
    QTest::newRow("envelope") << QStringLiteral("PrintPatientEnvelope") << QString();
    QTest::newRow("patient label") << QStringLiteral("PrintPatientLabel") << QString();
}

void PatientPrintingTest::printerChosenByName()
{
    QFETCH(QString, name);
    QFETCH(QString, printer);
    // A preview prints nothing, but the expected names are those of installed queues, so the test
    // has no meaning without them.
    if (!printQueuesInstalled())
        QSKIP(
            "CUPS with the queues \"Bill\" and \"BARCODE\" is not running (run scripts/start-test-services)");
    PrintingFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    QVERIFY(routine(name)(PrintingFixture::Asha, true));
    // For the envelope and the patient label the expected name is empty, which checks that they
    // leave the printer unselected.
    QCOMPARE(f.previewed.first().printer, printer);
}

void PatientPrintingTest::printedPapersLandOnTheirQueues()
{
    if (!printQueuesInstalled())
        QSKIP(
            "CUPS with the queues \"Bill\" and \"BARCODE\" is not running (run scripts/start-test-services)");
    PrintingFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // Taken before the folder is listed, so that jobs of another holder of the lock do not turn up
    // as new ones. It is held until the function returns, including an early return from a failed
    // check.
    const PrintQueueLock queues; // until its jobs are found
    const QString out = PrintQueueLock::folder();
    // The folder may already hold PDFs from earlier runs; they are left in place and only excluded
    // from the search.
    const QStringList before = pdfFiles(out);
    QVERIFY(PrintInvoice(PrintingFixture::Asha, false));
    QVERIFY(PrintBarcodeLabels(PrintingFixture::Asha, false));
    QVERIFY2(f.messages.isEmpty(), qPrintable(f.messages.join(u'\n')));
    QVERIFY(f.modalShown.isEmpty()); // printed without a dialog

    // cups-pdf writes each job as a PDF, through Ghostscript, which leaves the title readable but not
    // the text; the invoice is known by its title, the labels by their bars.
    bool invoice = false, labels = false;
    // Files already dealt with: those from before, and later each job once it is recognised.
    QStringList seen = before;
    // Called again and again until both papers are found. The flags live outside the lambda, so
    // the invoice and the labels may arrive in either order and on different rounds.
    const auto landed = [&] {
        for (const QString &job : pdfFiles(out)) {
            if (seen.contains(job))
                continue;
            // A file that matches neither paper is not added to seen, so one that is still being
            // written is read again on the next round.
            const QString pdf = QDir(out).filePath(job);
            if (!invoice && test::pdfTitle(pdf) == u"Invoice" && test::pdfPageCount(pdf) == 1)
                invoice = true, seen << job;
            else if (!labels && test::scannedBarcodes(pdf) ==
                                    QStringList{QStringLiteral("H250427007"), QStringLiteral("250427007")})
                labels = true, seen << job;
        }
        // Both are needed; finding only one keeps the wait going.
        return invoice && labels;
    };
    // Printing runs in the background after the routines return, so the check is repeated for up
    // to 60 seconds and ends as soon as both jobs are there.
    QTRY_VERIFY_WITH_TIMEOUT(landed(), 60000);
}

void PatientPrintingTest::documentsTogetherCountOnceShown()
{
    PrintingFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // The trailing comma is part of the case: an id list may end with one.
    QVERIFY2(PrintDocumentsTogether(QStringLiteral("101,102,105,")), qPrintable(f.messages.join(u'\n')));
    for (qint32 id : {101, 102, 105})
        QCOMPARE(f.printCount(id), 1);
    // Document 103 belongs to the same patient but was not in the list, so counting has to go by
    // document, not by patient.
    QCOMPARE(f.printCount(103), 0);
    // The same list without its last comma is the same report, counted once more.
    QVERIFY(PrintDocumentsTogether(QStringLiteral("101,102,105")));
    for (qint32 id : {101, 102, 105})
        QCOMPARE(f.printCount(id), 2);
    QCOMPARE(f.previewed.size(), 2);
    const QString first = test::pdfText(f.previewed[0].pdf);
    // The counts rose from 1 to 2 between the two previews, yet the papers must read the same.
    QCOMPARE(test::pdfText(f.previewed[1].pdf), first);

    const QString text = squeezed(first);
    // A result line joins the field's name, value, unit and normal range: 14.2 from DOCDET, g/dL
    // and 13.0 - 17.0 from TESTDET. Case is ignored because headings may be printed in capitals.
    for (const char *s : {"Complete Blood Count", "Haemoglobin 14.2 g/dL 13.0 - 17.0", "Total WBC Count 7600",
                          "Erythrocyte Sedimentation Rate", "ESR (Westergren) 12 mm/hr", "Urine Routine",
                          "Colour Straw", "Dr. S. Iyer", "Lab No. 7", "PATIENT", "Riverside Pathology"})
        QVERIFY2(text.contains(QLatin1String(s), Qt::CaseInsensitive), s);
    // Tests follow in document order.
    QVERIFY(text.indexOf(QStringLiteral("Complete Blood Count")) <
            text.indexOf(QStringLiteral("Erythrocyte")));
    QVERIFY(text.indexOf(QStringLiteral("Erythrocyte")) < text.indexOf(QStringLiteral("Urine Routine")));
}

void PatientPrintingTest::printCountStaysWhenTheReportFails()
{
    PrintingFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // With its report file gone the routine fails before anything can be shown.
    QVERIFY(QFile::remove(QDir(f.reportFolder()).filePath(QStringLiteral("rptTOG.rpt"))));
    QVERIFY(!PrintDocumentsTogether(QStringLiteral("101,102")));
    QCOMPARE(f.messages.size(), 1);
    // The message has to name the missing file, so that the user can tell what to restore.
    QVERIFY2(f.messages.first().contains(QStringLiteral("rptTOG.rpt")), qPrintable(f.messages.first()));
    QVERIFY(f.modalShown.isEmpty());
    // Counting must follow a successful showing; a count raised beforehand would read 1 here.
    QCOMPARE(f.printCount(101), 0);
    QCOMPARE(f.printCount(102), 0);
}

void PatientPrintingTest::nothingToPrint_data()
{
    // The first column is a small notation: bill:number:date:category, labels:patient,
    // invoice:patient or label:copies. Anything else is passed to PrintDocumentsTogether as it
    // stands.
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("message");
    const QString none = QStringLiteral("No Data In Report");
    QTest::newRow("no documents") << QString() << none;
    QTest::newRow("only a comma") << QStringLiteral(",") << none;
    // Both documents exist but have no DOCDET rows, so this differs from an unknown id.
    QTest::newRow("documents without result lines") << QStringLiteral("106,301") << none;
    // Document 101 does have results, so printing just the readable part would succeed. The list
    // must instead be refused as a whole, with its text repeated in the message.
    QTest::newRow("not an id list") << QStringLiteral("101) OR (1=1")
                                    << QStringLiteral("Invalid document id list : 101) OR (1=1");
    QTest::newRow("bill number 0") << QStringLiteral("bill:0:2025-03-05:P") << none;
    // Bill 5 exists on 5 March only, so number, day and category must all match; the rows around
    // this one each miss on one of them.
    QTest::newRow("bill of another day") << QStringLiteral("bill:5:2025-03-06:P") << none;
    QTest::newRow("bill of another category") << QStringLiteral("bill:5:2025-03-05:S") << none;
    // Patient 3 has only an X-ray, which is in no label group.
    QTest::newRow("patient without labelled tests") << QStringLiteral("labels:3") << none;
    QTest::newRow("patient not registered") << QStringLiteral("invoice:77") << none;
    const QString noCopies = QStringLiteral("No label printed: the number of copies must be 1 or more.");
    // Zero and negative copies get a message of their own, since the data is there and only the
    // request is wrong.
    QTest::newRow("no label copies") << QStringLiteral("label:0") << noCopies;
    QTest::newRow("fewer than no label copies") << QStringLiteral("label:-2") << noCopies;
}

void PatientPrintingTest::nothingToPrint()
{
    QFETCH(QString, what);
    QFETCH(QString, message);
    PrintingFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // Splitting an empty text still gives one empty entry, so first() is valid for the "no
    // documents" row and the call falls through to the last branch.
    const QStringList p = what.split(u':');
    if (p.first() == u"bill")
        QVERIFY(!PrintPathologyBill(p[1].toInt(), QDate::fromString(p[2], Qt::ISODate), p[3],
                                    QStringLiteral("BILL")));
    else if (p.first() == u"labels")
        QVERIFY(!PrintBarcodeLabels(p[1].toInt(), true));
    else if (p.first() == u"invoice")
        QVERIFY(!PrintInvoice(p[1].toInt(), true));
    else if (p.first() == u"label")
        QVERIFY(!PrintPatientLabel(QStringLiteral("104"), QDate(2025, 4, 27),
                                   QLatin1String(PrintingFixture::AshaName), qint16(p[1].toInt()), false));
    else
        QVERIFY(!PrintDocumentsTogether(what));
    // Comparing the whole list requires exactly one message.
    QCOMPARE(f.messages, QStringList{message}); // and no SQL error besides
    QVERIFY(f.modalShown.isEmpty());
    ConnectionUse use(DataConnectionName);
    QSqlQuery q(use.database());
    // The sum covers all documents, so a count raised on any of them shows, even on one not asked
    // for. If the counts are all NULL the sum is NULL and reads as 0.
    QVERIFY(q.exec(QStringLiteral("SELECT SUM(NoOfPrintOuts) FROM DOCHDR")) && q.next());
    QCOMPARE(q.value(0).toInt(), 0);
}

void PatientPrintingTest::pathologyBillNamesWhoPrintedIt()
{
    PrintingFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // Set in mixed case on purpose: the bill is expected to print the name in capitals.
    loginState().gUserName = QStringLiteral("Admin");
    // The P lines add up to 250 + 100 = 350, while the total of all tests, 1470, covers the whole
    // registration. The address can come only from the PATIENT row, as the bill lines do not hold
    // it.
    QVERIFY2(PrintPathologyBill(5, QDate(2025, 3, 5), QStringLiteral("P"), QStringLiteral("Pathology BILL")),
             qPrintable(f.messages.join(u'\n')));
    const QString text = squeezed(test::pdfText(f.previewed.first().pdf));
    for (const QString &s : QStringList{
             QStringLiteral("Printed By : ADMIN"), QStringLiteral("Pathology BILL"),
             QStringLiteral("Bill No. 5"), QStringLiteral("05-Mar-2025"),
             QLatin1String(PrintingFixture::AshaName), QStringLiteral("7 Hill View"),
             QStringLiteral("Complete Blood Count CBC 250.00"),
             QStringLiteral("Erythrocyte Sedimentation Rate ESR 100.00"),
             QStringLiteral("Tests on this bill 350.00"), QStringLiteral("Total of all tests 1,470.00"),
             QStringLiteral("Emergency Charges 50.00"), QStringLiteral("Less Concession 20.00"),
             // Billed paid in full; the registration holds 1,400 paid now, and the bill says so.
             QStringLiteral("Net Amount 1,500.00"), QStringLiteral("Amount Paid 1,400.00"),
             QStringLiteral("Balance 100.00")})
        QVERIFY2(text.contains(s), qPrintable(s + QStringLiteral("\n---\n") + text));
    // The X-ray has the same bill number and day and differs only in category, so this shows that
    // the category is applied.
    QVERIFY(!text.contains(QStringLiteral("X-Ray")));

    // A bill outlives its registration: the lines still name the patient.
    f.exec(QStringLiteral("DELETE FROM PATIENT WHERE PATIENT_id = 1"));
    // Category X now has to print from the bill lines alone, since the PATIENT row is gone.
    QVERIFY(PrintPathologyBill(5, QDate(2025, 3, 5), QStringLiteral("X"), QStringLiteral("X Ray BILL")));
    // The pathology bill is still first in previewed, so the new one is taken from the end.
    const QString xray = squeezed(test::pdfText(f.previewed.last().pdf));
    QVERIFY2(xray.contains(QStringLiteral("X-Ray Chest PA XRC 400.00")), qPrintable(xray));
    QVERIFY(xray.contains(QLatin1String(PrintingFixture::AshaName)));
}

// The class is defined in this .cpp, so the moc output has to be included after it; without that
// the Q_OBJECT functions are undefined and the program does not link.
ORVANE_TEST(PatientPrintingTest)
#include "tst_patient_printing.moc"
