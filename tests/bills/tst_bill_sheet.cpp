// The bill list's spreadsheet read back cell by cell and format by format.
#include "BillFixture.h"
#include "SheetReader.h"
#include "support/TestRunner.h"

#include "billing/ui/frmPatientBillLIst.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

namespace orvane::test {

namespace {

// Ticks by bill number and patient name together, since the number alone is ambiguous: Ravi's bill
// 2 and Asha's own bill 2 sit in the same pathology grid. The loop does not stop at a match, so a
// repeated pair is ticked twice over, and a pair that is not listed changes nothing and reports
// nothing. The cells compared must already hold items, because they are dereferenced directly.
void tick(QTableWidget *grid, int billNo, const QString &name)
{
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, frmPatientBillLIst::ColBillNo)->text().toInt() == billNo &&
            grid->item(r, frmPatientBillLIst::ColName)->text() == name)
            grid->item(r, frmPatientBillLIst::ColSelect)->setCheckState(Qt::Checked);
}

// Reads the ten columns A to J of one sheet row, so a whole row can be compared in one step. Qt
// treats a null and an empty QString as equal, so blank cells match "" in the expected lists.
QStringList rowText(const SheetReader &sheet, int row)
{
    QStringList cells;
    for (const char *c : {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"})
        cells << sheet.text(QLatin1String(c) + QString::number(row));
    return cells;
}

} // namespace

// Qt Test runs the private slots, and a slot named like another plus _data supplies that test's
// rows. Each test body builds its own fixture and screen, so ticks and database changes do not
// carry over from one row to the next.
class BillSheetTest : public QObject
{
    Q_OBJECT
private slots:
    void sheetOfTickedBills_data();
    void sheetOfTickedBills();
    void pathologySheetFormats();
    void nothingToExport_data();
    void nothingToExport();
};

void BillSheetTest::sheetOfTickedBills_data()
{
    // Column names and types here must agree with the QFETCH calls in sheetOfTickedBills, which
    // look them up by name at run time.
    QTest::addColumn<int>("tab");
    QTest::addColumn<QStringList>("ticked"); // "name|bill number"
    QTest::addColumn<QString>("title");
    QTest::addColumn<QList<QStringList>>("lines"); // rows 7 .. n+7
    QTest::addColumn<int>("refund");               // given back to Asha since her bills were made
    // Asha's bill 1 and Ravi's bill 2, not her bill that has her key and his number; the test
    // column lists each bill's own lines only.
    QTest::newRow("pathology") << 0 << QStringList{"Asha Rao|1", "Ravi Kumar|2"}
                               << "Pathalogy Patient Bill Details"
                               << QList<QStringList>{{"1", "Asha Rao", "7 Hill View", "City Centre", "GLU,HB",
                                                      "1", "02-Jul-25", "250", "250", "0"},
                                                     {"2", "Ravi Kumar", "12 Lake Road", "City Centre", "GLU",
                                                      "2", "03-Jul-25", "150", "150", "0"},
                                                     {"", "", "", "", "", "", "Total :", "400", "400", "0"}}
                               << 0;
    // Asha has a bill 1 on this tab, on the pathology tab and on the all-in-one tab, so a bill
    // number means something only within its kind. Her pathology tests GLU and HB must not show up
    // beside CXR.
    QTest::newRow("x-ray: the patient's other bills stay out")
        << 1 << QStringList{"Asha Rao|1"} << "X - Ray Patient Bill Details"
        << QList<QStringList>{{"1", "Asha Rao", "7 Hill View", "City Centre", "CXR", "1", "02-Jul-25", "300",
                               "300", "0"},
                              {"", "", "", "", "", "", "Total :", "300", "300", "0"}}
        << 0;
    // The amount spans both departments: GLU is 150 on Ravi's bill and CXR is 300 on the x-ray
    // bill, which gives the 450 expected here.
    QTest::newRow("all-in-one") << 3 << QStringList{"Asha Rao|1"} << "Patient Bill Details"
                                << QList<QStringList>{{"1", "Asha Rao", "7 Hill View", "City Centre",
                                                       "GLU,CXR", "1", "05-Jul-25", "450", "450", "0"},
                                                      {"", "", "", "", "", "", "Total :", "450", "450", "0"}}
                                << 0;
    QTest::newRow("histopathology, like the others")
        << 4 << QStringList{"Meera Shah|1"} << "HistoPathology Patient Bill Details"
        << QList<QStringList>{{"1", "Meera Shah", "3 Park Lane", "City Centre", "BX", "1", "06-Jul-25",
                               "1200", "1200", "0"},
                              {"", "", "", "", "", "", "Total :", "1200", "1200", "0"}}
        << 0;
    // Paid in full when billed, then 50 given back: her bill states 200 paid and 50 due.
    QTest::newRow("pathology, a refund since the bill")
        << 0 << QStringList{"Asha Rao|1", "Ravi Kumar|2"} << "Pathalogy Patient Bill Details"
        << QList<QStringList>{{"1", "Asha Rao", "7 Hill View", "City Centre", "GLU,HB", "1", "02-Jul-25",
                               "250", "200", "50"},
                              {"2", "Ravi Kumar", "12 Lake Road", "City Centre", "GLU", "2", "03-Jul-25",
                               "150", "150", "0"},
                              {"", "", "", "", "", "", "Total :", "400", "350", "50"}}
        << 50;
    // The missing alias leaves the test cell empty, but the bill keeps its line and its 80 still
    // counts in the totals. This is also the bill 2 that shares its number with Ravi's.
    QTest::newRow("a line without an alias")
        << 0 << QStringList{"Asha Rao|2"} << "Pathalogy Patient Bill Details"
        << QList<QStringList>{{"1", "Asha Rao", "7 Hill View", "City Centre", "", "2", "09-Jul-25", "80",
                               "80", "0"},
                              {"", "", "", "", "", "", "Total :", "80", "80", "0"}}
        << 0;
}

void BillSheetTest::sheetOfTickedBills()
{
    QFETCH(int, tab);
    QFETCH(QStringList, ticked);
    QFETCH(QString, title);
    QFETCH(QList<QStringList>, lines);
    QFETCH(int, refund);
    BillFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // The payments go in before the screen exists, because the grid is already filled when the
    // first tick is made and no later call here reloads it. They net 250 - 50 = 200, the Amount
    // Paid expected against a bill of 250, which leaves a balance of 50. The refund is dated after
    // the bill of 2 July and must still be counted.
    if (refund) {
        f.exec(QStringLiteral("UPDATE PATIENT SET TotalAmount = 250 WHERE PATIENT_id = ?"),
               {BillFixture::Asha});
        f.exec(
            QStringLiteral("INSERT INTO AMOUNTPAID (Patientid, PayDate, AmountPaid) VALUES (?, '2025-07-01', "
                           "250), (?, '2025-07-10', ?)"),
            {BillFixture::Asha, BillFixture::Asha, -refund});
    }
    frmPatientBillLIst screen;
    // The page is switched first so that the grid being ticked and the page on show are the same
    // one when the button is clicked.
    screen.lstCP1->setCurrentIndex(tab);
    // "Ravi Kumar|2" is cut at the bar: section 1 gives the number 2 and section 0 gives the name.
    for (const QString &t : ticked)
        tick(screen.gridOf(tab), t.section(u'|', 1).toInt(), t.section(u'|', 0, 0));
    screen.LaVolpeButton1->click();
    // A message would mean the export was refused, so its text is put in the failure output before
    // the file checks can fail less clearly.
    QVERIFY2(f.messages.shown.isEmpty(), qPrintable(f.messages.texts().join(u'\n')));
    // One file was opened and one file lies in the export folder, and both are the one the screen
    // reports. A second copy or a stray file would fail these comparisons.
    QCOMPARE(f.opened, QStringList{screen.lastExport()});
    QCOMPARE(f.exports(), QStringList{screen.lastExport()});

    const SheetReader sheet(screen.lastExport());
    QVERIFY2(sheet.ok(), qPrintable(sheet.message()));
    QCOMPARE(sheet.text(QStringLiteral("A1")), QString());
    QCOMPARE(sheet.text(QStringLiteral("A2")), title);
    QCOMPARE(sheet.text(QStringLiteral("A4")),
             QStringLiteral("Patient Bill List for the Financial Year 01-Jul-2025 to 31-Jul-2025"));
    QCOMPARE(rowText(sheet, 5), QStringList(10, QString()));
    // The expected list stands in parentheses because the preprocessor would otherwise take the
    // commas between the braces as separators of macro arguments.
    QCOMPARE(rowText(sheet, 6),
             (QStringList{"Sr. No.", "Patient Name", "Address", "Collection Centre", "Test", "Bill No",
                          "Bill Date", "Bill Amount", "Amount Paid", "Balance Amount"}));
    // The data rows start at 7, so two bills fill rows 7 and 8 and the totals, the last entry of
    // the list, land in row 9.
    for (int i = 0; i < lines.size(); ++i)
        QCOMPARE(rowText(sheet, 7 + i), lines[i]);
    // With three expected lines the sheet must end at row 6 + 3 = 9. This catches surplus rows
    // below the totals, which the loop above would not read.
    QCOMPARE(sheet.rowCount(), 6 + int(lines.size()));
}

// Calls the print routine directly instead of clicking the button. Two ticked bills fix the layout
// that the row numbers below rely on: headings in 6, bills in 7 and 8, totals in 9.
void BillSheetTest::pathologySheetFormats()
{
    BillFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    frmPatientBillLIst screen;
    tick(screen.grdPatientList, 1, QStringLiteral("Asha Rao"));
    tick(screen.grdPatientList, 2, QStringLiteral("Ravi Kumar"));
    screen.Sub_PrintBillList();
    const SheetReader sheet(screen.lastExport());
    QVERIFY2(sheet.ok(), qPrintable(sheet.message()));
    // Everything from row 2 to the totals line (row 9) is bold; from row 4 every cell is framed,
    // the empty row 5 and the totals line included.
    for (int row = 2; row <= 9; ++row)
        for (const char *c : {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"}) {
            const QString cell = QLatin1String(c) + QString::number(row);
            QVERIFY2(sheet.format(cell).bold, qPrintable(cell));
            // The comparison works both ways: rows 2 and 3 must have no frame, just as rows 4 to 9
            // must have one.
            QVERIFY2(sheet.format(cell).border == (row >= 4), qPrintable(cell));
        }
    // Column K lies just past the table, so the bold style must stop at J.
    QVERIFY(!sheet.format(QStringLiteral("K7")).bold);
    QCOMPARE(sheet.format(QStringLiteral("G7")).numberFormat, QStringLiteral("dd-mmm-yy"));
    QCOMPARE(sheet.format(QStringLiteral("D8")).numberFormat, QStringLiteral("#0"));
    // The column's own format is checked apart from the cells', because a spreadsheet applies it
    // to cells that carry no style of their own.
    QCOMPARE(sheet.columnFormats.value(QStringLiteral("G")), QStringLiteral("dd-mmm-yy"));
    QCOMPARE(sheet.columnFormats.value(QStringLiteral("D")), QStringLiteral("#0"));
    QVERIFY(sheet.format(QStringLiteral("H7")).numberFormat.isEmpty());
    // Widths in character units (the file adds the cell padding of 5 pixels to each).
    const QList<QPair<const char *, double>> widths{{"A", 7}, {"B", 30}, {"C", 20}, {"D", 10}, {"E", 10},
                                                    {"F", 6}, {"G", 10}, {"H", 10}, {"I", 13}, {"J", 13}};
    for (const auto &[column, width] : widths) {
        // A column without a stored width reads as 0 and fails the lower bound. With digits 7
        // pixels wide, the 5 pixels of padding add about 0.71, so a width of 7 is stored as
        // roughly 7.71, between 7 and 8.
        const double stored = sheet.widths.value(QLatin1String(column));
        QVERIFY2(stored > width && stored < width + 1,
                 qPrintable(QLatin1String(column) + u' ' + QString::number(stored)));
    }
}

void BillSheetTest::nothingToExport_data()
{
    QTest::addColumn<bool>("tickFirst");
    QTest::addColumn<bool>("deleteMeanwhile");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::newRow("nothing ticked") << false << false << "Select Bill Details to Print"
                                    << "Orvane";
    // The tick outlives the deletion because the grid is not reloaded, so the export has to notice
    // for itself that the bill's lines are gone.
    QTest::newRow("ticked bill deleted meanwhile") << true << true << "No Record Found"
                                                   << "Orvane";
}

void BillSheetTest::nothingToExport()
{
    QFETCH(bool, tickFirst);
    QFETCH(bool, deleteMeanwhile);
    QFETCH(QString, text);
    QFETCH(QString, title);
    BillFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    frmPatientBillLIst screen;
    if (tickFirst)
        tick(screen.grdPatientList, 1, QStringLiteral("Asha Rao"));
    // The deletion must come after the screen is built and the row ticked. Done earlier, there
    // might be no row left to tick, and the test would end up in the other case.
    if (deleteMeanwhile)
        f.exec(QStringLiteral("DELETE FROM PATIENT_BILL_DETAILS WHERE Bill_Id IN (1, 2)"));
    screen.LaVolpeButton1->click();
    QCOMPARE(f.messages.texts(), QStringList{text});
    // Reading first() is possible here because the comparison above leaves the function unless
    // exactly one message was shown.
    QCOMPARE(f.messages.shown.first().title, title);
    QCOMPARE(f.messages.shown.first().icon, MessageIcon::Information);
    // Nothing written, nothing opened.
    QVERIFY(f.exports().isEmpty());
    QVERIFY(f.opened.isEmpty());
}

} // namespace orvane::test

// The class is named in full because this line stands outside the namespace. The moc output is
// included after it, as Qt needs for a Q_OBJECT class declared in a .cpp file.
ORVANE_TEST(orvane::test::BillSheetTest)
#include "tst_bill_sheet.moc"
