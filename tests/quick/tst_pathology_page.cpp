// The quick window's pathology page: one block per document, values that stay with their own
// document, formulas over empty inputs, and the save of the whole grid in one unit of work.
#include "QuickFixture.h"
#include "core/Connections.h"
#include "installation/TestInstallation.h"

#include "core/LoginState.h"
#include "core/ui/ScreenRegistry.h"
#include "masters/ui/ResultGrid.h"
#include "quick_registration/ui/QuickPathologyPage.h"
#include "quick_registration/ui/QuickReportPrinting.h"
#include "registration/PathologyResultStore.h"
#include "registration/RegistrationStore.h"
#include "registration/ui/PatientTree.h"
#include "support/SmsWindowStandIn.h"
#include "support/TestRunner.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace orvane;
using namespace orvane::test;

namespace {

// Edits made through this model skip the cell editor, so the tests that use it check the model and
// the save, while saveEmptiesTheGrid types through the real editor.
ResultGridModel *gridOf(QuickPathologyPage &page)
{
    return page.grdFields->resultModel();
}

// Reads the text a cell displays. An invalid index also reads as an empty string, so comparing
// with an empty text does not by itself prove that the row exists.
QString cell(QuickPathologyPage &page, int row, int column)
{
    return gridOf(page)->index(row, column).data().toString();
}

// The node of a patient in the page's tree.
QTreeWidgetItem *nodeOf(QuickPathologyPage &page, qint32 patientId)
{
    // The root is null until the tree has been filled, hence the check in the loop. A patient with
    // several lab numbers can own several nodes; the first in tree order is returned, and null if
    // the patient is not listed.
    QTreeWidgetItem *root = page.tvwDocument->root();
    for (int i = 0; root && i < root->childCount(); ++i)
        if (PatientTree::patientId(root->child(i)) == patientId)
            return root->child(i);
    return nullptr;
}

} // namespace

// Each test that touches the database builds its own QuickFixture, and a data-driven test does so
// again for each of its rows, so no rows carry over between runs. The fixture is declared before
// the page, so the page is destroyed first, while the installation still exists.
class PathologyPageTest : public QObject
{
    Q_OBJECT
private slots:
    // Two rules are covered. A formula result is written with two decimals unless it is empty; a
    // typed value is kept as text, except that a plain decimal such as 12.0 or -4.00 loses its
    // zero decimals.
    void storedValue_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("formula");
        QTest::addColumn<QString>("stored");
        QTest::newRow("formula whole") << "12" << true << "12.00";
        QTest::newRow("formula rounded") << "12.345" << true << "12.35";
        QTest::newRow("formula empty stays empty") << "" << true << "";
        // Typed decimals that begin with zero keep all their digits: 0.50 is not shortened to 0.5,
        // and 0.0 does not become 0 although its value is whole.
        QTest::newRow("leading zero as typed") << "0.50" << false << "0.50";
        QTest::newRow("zero point zero as typed") << "0.0" << false << "0.0";
        QTest::newRow("whole decimal") << "12.0" << false << "12";
        QTest::newRow("negative whole") << "-4.00" << false << "-4";
        QTest::newRow("not whole") << "12.5" << false << "12.5";
        // Text that a number parser might accept or strip is left alone: 1e3 does not turn into
        // 1000, and the comma and the unit in the next rows survive.
        QTest::newRow("exponent as typed") << "1e3" << false << "1e3";
        QTest::newRow("thousands as typed") << "1,000" << false << "1,000";
        QTest::newRow("unit as typed") << "12 mg" << false << "12 mg";
        QTest::newRow("apostrophe as typed") << "O'Neil's" << false << "O'Neil's";
        QTest::newRow("blank as typed") << " " << false << " ";
    }
    void storedValue()
    {
        QFETCH(QString, typed);
        QFETCH(bool, formula);
        QFETCH(QString, stored);
        // The rule is a static function of the text and the formula flag, so this test needs
        // neither a fixture nor a page.
        QCOMPARE(PathologyResultStore::storedValue(typed, formula), stored);
    }

    // Documents of 3 and 2 fields: an empty row before each block; each formula over its own block.
    void blocks()
    {
        QuickFixture f;
        QVERIFY2(f.ok(), qPrintable(f.message()));
        const qint32 p = f.addPatient(QStringLiteral("Ravi"));
        const qint32 mean = f.addDocument(p, f.average, f.today().addDays(-60)); // any date
        const qint32 hb = f.addDocument(p, f.haemoglobin, f.today());
        // Registered last, so that the row count and lngDocumentId below would both give it away
        // if it came into the grid.
        f.addDocument(p, f.chestXray, f.today()); // not pathology
        f.setValue(mean, 1, QStringLiteral("10"));
        f.setValue(mean, 2, QStringLiteral("20"));
        f.setValue(hb, 1, QStringLiteral("13.5"));
        QuickPathologyPage page;
        QVERIFY(page.FillPathologyGrid(p));
        // Two blank rows plus 3 and 2 fields make 7: row 0 blank, rows 1 to 3 the average test,
        // row 4 blank, rows 5 and 6 haemoglobin. The other tests count their rows the same way.
        QCOMPARE(page.gridRowCount(), 7);
        for (int blank : {0, 4})
            QVERIFY(!gridOf(page)->isFieldRow(blank));
        QCOMPARE(cell(page, 1, QuickPathologyPage::TestNameColumn), QStringLiteral("Average Count"));
        QCOMPARE(cell(page, 3, QuickPathologyPage::FieldNameColumn), QStringLiteral("Mean Count"));
        // Field 3 was never given a value, so this is worked out during the fill: (10 + 20) / 2 =
        // 15, shown with two decimals. The formula's B1 and B2 are fields of its own block, not
        // grid rows counted from the top.
        QCOMPARE(cell(page, 3, QuickPathologyPage::ValueColumn), QStringLiteral("15.00"));
        QCOMPARE(cell(page, 5, QuickPathologyPage::ValueColumn), QStringLiteral("13.5"));
        QCOMPARE(cell(page, 6, QuickPathologyPage::NormalValuesColumn), QStringLiteral("36 - 46"));
        // Row 6 is the second field of the haemoglobin document. The document id and the field
        // number together tell which stored value the row stands for; the test id would not be
        // enough when a test is ordered twice.
        QCOMPARE(cell(page, 6, QuickPathologyPage::DocumentIdColumn), QString::number(hb));
        QCOMPARE(cell(page, 6, QuickPathologyPage::FieldNoColumn), QStringLiteral("2"));
        // After the fill this holds the document of the last block, not that of the X-ray
        // registered after it.
        QCOMPARE(page.lngDocumentId, hb);
        QVERIFY(page.grdFields->isColumnHidden(QuickPathologyPage::TestIdColumn));
        QVERIFY(!page.grdFields->isColumnHidden(QuickPathologyPage::NormalValuesColumn));
    }

    // A test ordered alone and again: each block shows and saves the values of its own document.
    void twoDocumentsOfOneTest()
    {
        QuickFixture f;
        QVERIFY2(f.ok(), qPrintable(f.message()));
        const qint32 p = f.addPatient(QStringLiteral("Ravi"));
        const qint32 first = f.addDocument(p, f.haemoglobin, f.today());
        const qint32 second = f.addDocument(p, f.haemoglobin, f.today());
        f.setValue(first, 1, QStringLiteral("11"));
        f.setValue(second, 1, QStringLiteral("14"));
        QuickPathologyPage page;
        QVERIFY(page.FillPathologyGrid(p));
        // Rows 1 and 2 belong to the first document and rows 4 and 5 to the second, with a blank
        // row before each block.
        QCOMPARE(cell(page, 1, QuickPathologyPage::ValueColumn), QStringLiteral("11"));
        QCOMPARE(cell(page, 4, QuickPathologyPage::ValueColumn), QStringLiteral("14"));
        // Row 5 is field 2 of the second document, the only cell changed before the save.
        QVERIFY(gridOf(page)->editValue(5, QStringLiteral("44")));
        QVERIFY(page.SavePathologyValues());
        QCOMPARE(f.value(first, 1), QStringLiteral("11"));
        // Still empty: a save that matched rows by test and field number alone would have put 44
        // here as well.
        QCOMPARE(f.value(first, 2), QString());
        QCOMPARE(f.value(second, 1), QStringLiteral("14"));
        QCOMPARE(f.value(second, 2), QStringLiteral("44"));
    }

    // A derived result is never made from results nobody entered.
    void formulaWithEmptyInputs_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("stored");
        // (10 + 21) / 2 = 15.5, which is both shown and stored as 15.50.
        QTest::newRow("both") << "10"
                              << "21"
                              << "15.50"
                              << "15.50";
        // One missing input empties the result. Counting the empty field as zero would show 5.00
        // here, a plausible but false value.
        QTest::newRow("second empty") << "10"
                                      << ""
                                      << ""
                                      << "";
        QTest::newRow("first empty") << ""
                                     << "21"
                                     << ""
                                     << "";
        QTest::newRow("both empty") << ""
                                    << ""
                                    << ""
                                    << "";
        // A single space is kept as typed when it is stored, yet the formula treats it as no
        // value.
        QTest::newRow("blank counts as empty") << " "
                                               << "21"
                                               << ""
                                               << "";
        // Zero is a real result, so the test for a missing input has to look at the text and not
        // at whether the number is zero.
        QTest::newRow("zeros are values") << "0"
                                          << "0"
                                          << "0.00"
                                          << "0.00";
    }
    void formulaWithEmptyInputs()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        QuickFixture f;
        QVERIFY2(f.ok(), qPrintable(f.message()));
        const qint32 p = f.addPatient(QStringLiteral("Ravi"));
        const qint32 doc = f.addDocument(p, f.average, f.today());
        // Written straight to the database before the page is filled. In the rows with a missing
        // input the save must replace it with an empty value, so leaving the formula field alone
        // when it has no result would fail here.
        f.setValue(doc, 3, QStringLiteral("99.00")); // a stale result of earlier values
        QuickPathologyPage page;
        QVERIFY(page.FillPathologyGrid(p));
        // Both input fields start out empty, so a data row with an empty text leaves its cell as
        // it was.
        gridOf(page)->editValue(1, first);
        gridOf(page)->editValue(2, second);
        QCOMPARE(cell(page, 3, QuickPathologyPage::ValueColumn), shown);
        // A formula cell refuses an edit and editValue returns false, so its content can only come
        // from the inputs of its block.
        QVERIFY(!gridOf(page)->editValue(3, QStringLiteral("5"))); // locked
        QVERIFY(page.SavePathologyValues());
        QCOMPARE(f.value(doc, 3), stored);
    }

    // Every value in one unit of work: a row the database refuses leaves every row as it was, and
    // the grid keeps what was typed.
    void saveIsOneUnit()
    {
        QuickFixture f;
        QVERIFY2(f.ok(), qPrintable(f.message()));
        const qint32 p = f.addPatient(QStringLiteral("Ravi"));
        const qint32 hb = f.addDocument(p, f.haemoglobin, f.today());
        const qint32 sugar = f.addDocument(p, f.glucose, f.today());
        // Gives the document header a state that differs from a fresh one, so that the last check
        // can tell whether a save of values touches the header.
        f.exec(QStringLiteral(
                   "UPDATE DOCHDR SET MarkComplete = 'Y', NoOfPrintOuts = 2 WHERE DOCHDR_lDocumentId = ?"),
               {hb});
        // An empty return text means that the trigger was created. It refuses only an update that
        // would store the value 'bad', so the haemoglobin row written in the same save is
        // acceptable on its own.
        QCOMPARE(addRefusingTrigger(gDataConnection(), QStringLiteral("refuse"),
                                    QStringLiteral("BEFORE UPDATE"), QStringLiteral("DOCDET"),
                                    QStringLiteral("value refused"),
                                    QStringLiteral("NEW.DOCDET_tFieldValue = 'bad'")),
                 QString());
        // The fixture remembers its first failure, so this one check also covers the UPDATE above.
        QVERIFY2(f.ok(), qPrintable(f.message()));
        QuickPathologyPage page;
        QVERIFY(page.FillPathologyGrid(p));
        gridOf(page)->editValue(1, QStringLiteral("13"));
        // Row 4 is the only glucose field: row 0 blank, rows 1 and 2 haemoglobin, row 3 blank.
        gridOf(page)->editValue(4, QStringLiteral("bad"));
        QVERIFY(!page.SavePathologyValues());
        QCOMPARE(f.messages.shown.size(), 1);
        // The reason given by the database must reach the user, and in a single message even
        // though the save covers several rows.
        QVERIFY(f.messages.shown.first().text.contains(QStringLiteral("value refused")));
        // The value 13 was valid, but it must not stay in the database when another row of the
        // same save is refused.
        QCOMPARE(f.value(hb, 1), QString());
        QCOMPARE(cell(page, 1, QuickPathologyPage::ValueColumn), QStringLiteral("13"));
        // Put right, the same grid saves; only the values change.
        gridOf(page)->editValue(4, QStringLiteral("95"));
        // Row 1 is not typed again after the failure, yet 13 is stored now. A failed save
        // therefore has to leave its rows marked as changed; clearing that mark before the commit
        // would lose the value.
        QVERIFY(page.SavePathologyValues());
        QCOMPARE(f.value(hb, 1), QStringLiteral("13"));
        QCOMPARE(f.value(sugar, 1), QStringLiteral("95"));
        // The fixture joins the columns of a row with a bar, so Y|2 means that the completion mark
        // and the number of printouts are as they were set above.
        QCOMPARE(f.rows(QStringLiteral(
                            "SELECT MarkComplete, NoOfPrintOuts FROM DOCHDR WHERE DOCHDR_lDocumentId = ?"),
                        {hb}),
                 QStringList{QStringLiteral("Y|2")});
    }

    // A field the document has no row for gets one rather than losing the typed value.
    void missingRowIsAdded()
    {
        QuickFixture f;
        QVERIFY2(f.ok(), qPrintable(f.message()));
        const qint32 p = f.addPatient(QStringLiteral("Ravi"));
        const qint32 hb = f.addDocument(p, f.haemoglobin, f.today());
        // The field still gets its row in the grid, because the grid takes its rows from the
        // fields of the test and not from the DOCDET rows that exist.
        f.exec(QStringLiteral("DELETE FROM DOCDET WHERE DOCDET_lHeaderId = ? AND DOCDET_lFieldNo = 2"), {hb});
        QuickPathologyPage page;
        QVERIFY(page.FillPathologyGrid(p));
        gridOf(page)->editValue(2, QStringLiteral("40"));
        QVERIFY(page.SavePathologyValues());
        QCOMPARE(f.value(hb, 2), QStringLiteral("40"));
        // Exactly two rows: the missing one was inserted once, and field 1 was not inserted a
        // second time.
        QCOMPARE(
            f.scalar(QStringLiteral("SELECT COUNT(*) FROM DOCDET WHERE DOCDET_lHeaderId = ?"), {hb}).toInt(),
            2);
    }

    void emptyGridSavesNothing()
    {
        QuickFixture f;
        QVERIFY2(f.ok(), qPrintable(f.message()));
        QuickPathologyPage page;
        // The page was never filled. All four save commands must stop at the same notice, before
        // any printing, preview or SMS window.
        for (QPushButton *command :
             {page.LVButtonSave, page.cmdSaveNext, page.LVButtonSave_Print, page.LVButtonSave_Preview}) {
            // Cleared on each pass, so the comparison below proves one message per click.
            f.messages.shown.clear();
            command->click();
            QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("No Record Selected")});
            QCOMPARE(f.messages.shown.first().title, QStringLiteral("Orvane"));
            QCOMPARE(f.messages.shown.first().icon, MessageIcon::Information);
        }
    }

    // A click on a patient: the grid, the labels, the contact and the first value cell.
    void nodeClick()
    {
        QuickFixture f;
        QVERIFY2(f.ok(), qPrintable(f.message()));
        const qint32 p = f.addPatient(QStringLiteral("Ravi"));
        f.addDocument(p, f.haemoglobin, f.today());
        QuickPathologyPage page;
        // isVisible is true only for a widget whose window is shown, so the label checks below
        // need the page on screen.
        page.show();
        page.FillPathologyTree();
        // Hides the labels first, so that their being visible later is the work of the click.
        page.hidePatientLabels();
        page.tvwDocument_NodeClick(nodeOf(page, p));
        // The click also publishes the patient in a global that is shared with other windows, and
        // the root click further down leaves it unchanged.
        QCOMPARE(gLastPatientId, p);
        QCOMPARE(page.strPatientName, QStringLiteral("Ravi"));
        QCOMPARE(page.txtcontact->text(), QStringLiteral("9800000000"));
        QCOMPARE(page.LblDoctor->text(), QStringLiteral("Dr. Rao 044-1234"));
        QVERIFY(page.LblDoctor->isVisible() && page.lblname->isVisible());
        QCOMPARE(page.lblname->text(), QStringLiteral("Ravi"));
        QCOMPARE(page.gridRowCount(), 3);
        // Row 0 is the blank row before the block, so the first cell that can take a value is in
        // row 1.
        QCOMPARE(page.grdFields->currentIndex().row(), 1);
        QCOMPARE(page.grdFields->currentIndex().column(), int(QuickPathologyPage::ValueColumn));
        // The root empties the grid and keeps the doctor.
        page.tvwDocument_NodeClick(page.tvwDocument->root());
        // The root stands for no patient: the grid has no rows at all, not even a blank one, and
        // the name label takes the caption of the root.
        QCOMPARE(page.gridRowCount(), 0);
        QCOMPARE(page.lblname->text(), QStringLiteral("LIST OF PATIENTS"));
        QCOMPARE(page.LblDoctor->text(), QStringLiteral("Dr. Rao 044-1234"));
        QCOMPARE(gLastPatientId, p);
    }

    // However long the shown patient's name, the patient tree keeps its share of the page: the name
    // above the grid gives way instead of pushing the tree aside.
    void longNameKeepsTheTree_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("latin") << QStringLiteral(
            "Anaya Deshpande-Kulkarni Bhattacharya Venkatesh Subramaniam Chandrasekharan Raghunathan");
        QTest::newRow("devanagari and emoji")
            << QStringLiteral("अनन्या देशपांडे-कुलकर्णी भट्टाचार्य वेंकटेश्वरन सुब्रमण्यम अय्यर "
                              "चंद्रशेखरन रघुनाथन कृष्णमूर्ति वेंकटरमण नारायणस्वामी श्रीनिवासन रामचंद्रन "
                              "\U0001F600\U0001F389");
    }
    void longNameKeepsTheTree()
    {
        QFETCH(QString, name);
        QuickFixture f;
        QVERIFY2(f.ok(), qPrintable(f.message()));
        const qint32 p = f.addPatient(name);
        f.addDocument(p, f.haemoglobin, f.today());
        QuickPathologyPage page;
        // A fixed page size makes the widths before and after the click comparable.
        page.resize(1100, 600);
        page.show();
        page.FillPathologyTree();
        // Forces the pending layout now. Without it the width read next could be one from before
        // the layout had settled.
        page.layout()->activate();
        const int treeWidth = page.tvwDocument->width();
        page.tvwDocument_NodeClick(nodeOf(page, p));
        // The label still holds the whole name; only the space it takes may give way, not its
        // text.
        QCOMPARE(page.lblname->text(), name);
        page.layout()->activate();
        // A minimum width that followed the name could also widen the whole window, which would
        // leave the tree its width and hide the problem. Both widths are therefore checked.
        QCOMPARE(page.width(), 1100);
        QCOMPARE(page.tvwDocument->width(), treeWidth);
    }

    // Save & SMS hands the SMS window the patient, the number and the text with the balance due.
    void saveAndSms_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("paid");
        QTest::addColumn<bool>("paymentsRow");
        QTest::addColumn<QString>("due");
        // A settled bill still gets an amount in the message, 0.00 and not an empty text.
        QTest::newRow("nothing due is 0.00") << 250.0 << 250.0 << true << "0.00";
        QTest::newRow("part paid") << 250.0 << 100.0 << true << "150.00";
        // 100.125 is exactly representable in binary, so this is a true half. Rounding half to
        // even would give 100.12, while the message must say 100.13.
        QTest::newRow("halves away from zero") << 100.125 << 0.0 << true << "100.13";
        // Without its row in the view the registration and its payments still tell the due.
        QTest::newRow("no row in the payments view") << 250.0 << 100.0 << false << "150.00";
    }
    void saveAndSms()
    {
        QFETCH(double, total);
        QFETCH(double, paid);
        QFETCH(bool, paymentsRow);
        QFETCH(QString, due);
        QuickFixture f;
        QVERIFY2(f.ok(), qPrintable(f.message()));
        registerScreens(smsStandIn());
        loginState().gSmsSignature = QStringLiteral("Riverside Lab");
        const qint32 p = f.addPatient(QStringLiteral("Ravi"));
        const qint32 hb = f.addDocument(p, f.haemoglobin, f.today());
        f.exec(QStringLiteral("UPDATE PATIENT SET TotalAmount = ? WHERE PATIENT_id = ?"), {total, p});
        f.exec(QStringLiteral("INSERT INTO AMOUNTPAID (Patientid, AmountPaid) VALUES (?, ?)"), {p, paid});
        // The view is replaced by one with the same columns and no rows, so a query on it still
        // succeeds but finds nothing. The due must then come from PATIENT and AMOUNTPAID: 250 -
        // 100 = 150.00.
        if (!paymentsRow) {
            f.exec(QStringLiteral("DROP VIEW QER_PAYMENTS"));
            f.exec(QStringLiteral("CREATE VIEW QER_PAYMENTS AS SELECT PATIENT_id, 0 AS BillAmount, "
                                  "0 AS TotalAmountPaid FROM PATIENT WHERE 0"));
        }
        QuickPathologyPage page;
        page.show();
        page.FillPathologyTree();
        page.tvwDocument_NodeClick(nodeOf(page, p));
        gridOf(page)->editValue(1, QStringLiteral("13"));
        // Starts at a count no grid can have, so the check below also fails if the window never
        // opens.
        int rowsWhileOpen = -1;
        f.windows.expect(QStringLiteral("frmSMSMain"), [&](QWidget *) {
            rowsWhileOpen = page.gridRowCount();
            return 1;
        });
        // This button is the Save & SMS command: it saves the grid first, then opens the window,
        // and empties the grid after that.
        page.cmdSaveNext->click();
        QCOMPARE(f.value(hb, 1), QStringLiteral("13"));
        const QVariantMap boxes = smsBoxes();
        QCOMPARE(boxes.value(QStringLiteral("lblname")).toString(), QStringLiteral("Ravi"));
        QCOMPARE(boxes.value(QStringLiteral("txtNumero")).toString(), QStringLiteral("9800000000"));
        QCOMPARE(boxes.value(QStringLiteral("txtMessaggio")).toString(),
                 QStringLiteral(
                     "Dear Ravi,\r\nYour report is ready. The balance due is Rs. %1 only. Kindly Collect "
                     "the reports.\r\nRiverside Lab")
                     .arg(due));
        // The blank row and the two fields are still there while the SMS window is open; the grid
        // is emptied only once it has closed.
        QCOMPARE(rowsWhileOpen, 3);
        QCOMPARE(page.gridRowCount(), 0);
    }

    // Another workstation stored a value in the same document meanwhile: the save writes what
    // was typed here and leaves every other value as it is stored now.
    void saveWritesOnlyWhatChanged()
    {
        QuickFixture f;
        QVERIFY2(f.ok(), qPrintable(f.message()));
        const qint32 p = f.addPatient(QStringLiteral("Ravi"));
        const qint32 mean = f.addDocument(p, f.average, f.today());
        const qint32 hb = f.addDocument(p, f.haemoglobin, f.today());
        f.setValue(mean, 1, QStringLiteral("10"));
        f.setValue(mean, 2, QStringLiteral("20"));
        f.setValue(mean, 3, QStringLiteral("15.00"));
        QuickPathologyPage page;
        QVERIFY(page.FillPathologyGrid(p));
        // Meanwhile, at the bench.
        f.setValue(mean, 2, QStringLiteral("24"));
        f.setValue(hb, 2, QStringLiteral("40"));
        QVERIFY(gridOf(page)->editValue(1, QStringLiteral("12")));
        QVERIFY(gridOf(page)->editValue(5, QStringLiteral("13.5")));
        QVERIFY(page.SavePathologyValues());
        QCOMPARE(f.value(mean, 1), QStringLiteral("12"));
        // Row 2 was not edited here, so the 20 on the screen must not overwrite the 24 stored
        // meanwhile.
        QCOMPARE(f.value(mean, 2), QStringLiteral("24"));
        // Field 3 is written although nobody typed in it, because editing row 1 changed its
        // result: (12 + 20) / 2 = 16.00. The stored 24 would have given 18.00.
        QCOMPARE(f.value(mean, 3), QStringLiteral("16.00")); // the formula of what the grid shows
        QCOMPARE(f.value(hb, 1), QStringLiteral("13.5"));
        QCOMPARE(f.value(hb, 2), QStringLiteral("40"));
        // Saved once, a second save writes nothing of it again.
        f.setValue(hb, 1, QStringLiteral("14"));
        QVERIFY(page.SavePathologyValues());
        QCOMPARE(f.value(hb, 1), QStringLiteral("14"));
    }

    // Save & Print, Save & Print Preview and Save & SMS act on the patient whose documents the grid
    // holds, whatever was saved last anywhere else.
    void commandsActOnTheShownPatient_data()
    {
        // The texts are the object names of the buttons, which the test uses to find them on the
        // page.
        QTest::addColumn<QString>("command");
        QTest::newRow("print") << "LVButtonSave_Print";
        QTest::newRow("preview") << "LVButtonSave_Preview";
        QTest::newRow("sms") << "cmdSaveNext";
    }
    void commandsActOnTheShownPatient()
    {
        QFETCH(QString, command);
        QuickFixture f;
        QVERIFY2(f.ok(), qPrintable(f.message()));
        registerScreens(smsStandIn());
        const qint32 ravi = f.addPatient(QStringLiteral("Ravi"));
        const qint32 meera = f.addPatient(QStringLiteral("Meera"));
        const qint32 raviHb = f.addDocument(ravi, f.haemoglobin, f.today());
        const qint32 meeraHb = f.addDocument(meera, f.haemoglobin, f.today());
        // Meera gets her own value, total and telephone number, so that acting on the wrong
        // patient would show in the ids, the number or the amount.
        f.setValue(meeraHb, 1, QStringLiteral("9"));
        f.exec(QStringLiteral("UPDATE PATIENT SET TotalAmount = 300 WHERE PATIENT_id = ?"), {ravi});
        f.exec(QStringLiteral("UPDATE PATIENT SET TotalAmount = 700, PATIENT_Telno = '9811111111' "
                              "WHERE PATIENT_id = ?"),
               {meera});
        QList<qint32> printed;
        // Both routines only note the document ids and report success. They fill the same list, so
        // the check holds whichever of the two the page picks for the document.
        QuickReportRoutines routines;
        routines.printDocument = [&](qint32 id, const QString &, const QuickReportRequest &) {
            printed << id;
            return Result<QuickReportOutcome>(QuickReportOutcome::Done);
        };
        routines.printBioChem = [&](const QList<qint32> &ids, const QuickReportRequest &) {
            printed << ids;
            return Result<QuickReportOutcome>(QuickReportOutcome::Done);
        };
        registerQuickReportRoutines(routines);
        f.windows.pass(QStringLiteral("frmProcess"));
        f.windows.pass(QStringLiteral("frmSMSMain"));
        // The recorded boxes are shared between runs; emptying them makes sure that the values
        // read below come from this click.
        smsBoxes().clear();

        QuickPathologyPage page;
        page.show();
        page.FillPathologyTree();
        page.tvwDocument_NodeClick(nodeOf(page, ravi));
        QCOMPARE(page.patientId(), ravi);
        // From here on the global names Meera while the grid holds Ravi's document, so a command
        // that read the global would print or message the wrong patient.
        gLastPatientId = meera; // a registration saved meanwhile in another window
        QVERIFY(gridOf(page)->editValue(1, QStringLiteral("12.5")));
        page.findChild<QPushButton *>(command)->click();
        // The routines capture the local list by reference, so they are taken out before that list
        // goes out of scope.
        registerQuickReportRoutines({});
        QCOMPARE(f.value(raviHb, 1), QStringLiteral("12.5"));
        if (command == QLatin1String("cmdSaveNext")) {
            const QVariantMap boxes = smsBoxes();
            QCOMPARE(boxes.value(QStringLiteral("lblname")).toString(), QStringLiteral("Ravi"));
            QCOMPARE(boxes.value(QStringLiteral("txtNumero")).toString(), QStringLiteral("9800000000"));
            // Nothing was paid, so Ravi's whole 300 is due; a message made for Meera would say Rs.
            // 700.00.
            QVERIFY2(
                boxes.value(QStringLiteral("txtMessaggio")).toString().contains(QStringLiteral("Rs. 300.00")),
                qPrintable(boxes.value(QStringLiteral("txtMessaggio")).toString()));
        } else {
            QCOMPARE(printed, QList<qint32>{raviHb});
        }
        // The grid went with its patient.
        QCOMPARE(page.gridRowCount(), 0);
        // With the grid empty the page has no patient either, so a later command cannot act on the
        // one just finished.
        QCOMPARE(page.patientId(), 0);
    }

    void saveEmptiesTheGrid()
    {
        QuickFixture f;
        QVERIFY2(f.ok(), qPrintable(f.message()));
        const qint32 p = f.addPatient(QStringLiteral("Ravi"));
        const qint32 hb = f.addDocument(p, f.haemoglobin, f.today());
        QuickPathologyPage page;
        page.show();
        QVERIFY(page.FillPathologyGrid(p));
        // Typed through the grid's own editor, as a person does.
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.grdFields->setFocus();
        page.grdFields->setActiveCell(1, QuickPathologyPage::ValueColumn);
        // The first key opens the editor and is kept as its first character, so together with the
        // keys below the text becomes 12.0.
        QTest::keyClick(page.grdFields, Qt::Key_1);
        // The editor is a widget placed on the current cell. The remaining keys go to it, because
        // the grid itself no longer takes the typing.
        QWidget *editor = page.grdFields->indexWidget(page.grdFields->currentIndex());
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("2.0"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the editor commits on a queued call
        page.LVButtonSave->click();
        QCOMPARE(page.gridRowCount(), 0);
        // The typed 12.0 is stored as 12, by the rule that storedValue checks for whole decimals.
        QCOMPARE(f.value(hb, 1), QStringLiteral("12"));
    }
};

ORVANE_TEST(PathologyPageTest)

#include "tst_pathology_page.moc"
