// The outside-laboratory register: the list per document, assignment by the chosen laboratory's
// id with its rate, a row written only when the choice changed, and the export read back.
#include "BillFixture.h"
#include "SheetReader.h"
#include "support/GridText.h"
#include "support/TestRunner.h"

#include "billing/OutSourceStore.h"
#include "billing/ui/frmOutSource.h"
#include "core/Clock.h"
#include "core/Connections.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>

namespace orvane::test {

namespace {

// The rate cell of each row with that many decimals: printf() is SQLite's own.
QStringList withRate(QStringList rows, int column, int decimals)
{
    // The list is a copy, so the caller's rows stay as they are. With column 1 and no decimals,
    // "3|80.0|2025-07-15" becomes "3|80|2025-07-15". The column must exist in each row, and text
    // that is not a number turns into 0.
    for (QString &row : rows) {
        QStringList cells = row.split(u'|');
        cells[column] = QString::number(cells.at(column).toDouble(), 'f', decimals);
        row = cells.join(u'|');
    }
    return rows;
}

// Returns the first match, which matters for Asha's glucose: it is listed in rows 0 and 2, and
// this gives 0. The result is -1 when nothing matches, so it has to be checked before it is used
// to fetch an item.
int rowOf(const QTableWidget *grid, const QString &name, const QString &test)
{
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, frmOutSource::ColName)->text() == name &&
            grid->item(r, frmOutSource::ColTestName)->text() == test)
            return r;
    return -1;
}

// Calls the click handler itself, because Qt does not emit a combo box's activated signal when the
// index is set from code. The text must match an entry exactly; an unknown name gives index -1,
// which clears the selection.
void chooseFilter(frmOutSource &screen, const QString &lab)
{
    screen.cboCollectionCenter->setCurrentIndex(screen.cboCollectionCenter->findText(lab));
    screen.cboCollectionCenter_Click();
}

} // namespace

// Most of these tests assign a laboratory through the grid's close-up handler and then look at the
// TSTOUTSIDE table, the filtered list or the exported sheet. The fixture's clock stands at 15 July
// 2025, 10:30, which is where the expected stamps, July ranges and file names come from.
class OutSourceTest : public QObject
{
    Q_OBJECT
private slots:
    void listsEveryResultBearingDocument();
    void offersOnlyOutsideLaboratories();
    void assignmentTakesTheChosenLaboratorysRate_data();
    void assignmentTakesTheChosenLaboratorysRate();
    void rowWrittenOnlyWhenTheChoiceChanges();
    void filterByLaboratory();
    void quickSearchOnNames();
    void exportOfOneLaboratory();
    void exportRefused_data();
    void exportRefused();
    void exportNamedFromAnyLaboratoryName_data();
    void exportNamedFromAnyLaboratoryName();
};

void OutSourceTest::listsEveryResultBearingDocument()
{
    BillFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    frmOutSource screen;
    // July's registrations by date and lab number; the profile header carries no results, Meera
    // registered in June. Asha's glucose is ordered alone and in her profile: two documents.
    QCOMPARE(gridRows(screen.grdPatientList),
             (QStringList{"1|1|01-Jul-2025|Asha Rao|1|Glucose Fasting|||",
                          "1|1|01-Jul-2025|Asha Rao|2|Haemoglobin|||",
                          "1|1|01-Jul-2025|Asha Rao|1|Glucose Fasting|||",
                          "2|2|01-Jul-2025|Ravi Kumar|3|Chest X-Ray PA|||",
                          "4|1|02-Jul-2025|Kiran Patil|1|Glucose Fasting|||"}));
    // The space at the end of the heading is part of the expected text.
    QCOMPARE(screen.grdPatientList->horizontalHeaderItem(frmOutSource::ColTestName)->text(),
             QStringLiteral("Test Name "));
    // These columns are hidden from the user but still hold cells, and the assignment test reads
    // the laboratory id and the rate from them.
    for (int c :
         {frmOutSource::ColPatientId, frmOutSource::ColTestId, frmOutSource::ColLabId, frmOutSource::ColRate})
        QVERIFY(screen.grdPatientList->isColumnHidden(c));
    // The pickers open on the whole month of the fixture's clock, not on the single day.
    QCOMPARE(screen.dtpstartdate->date(), QDate(2025, 7, 1));
    QCOMPARE(screen.dtpenddate->date(), QDate(2025, 7, 31));
}

// The box starts with a blank entry of id 0, which stands for no filter. The laboratories follow
// by name, so Apex with id 4 comes before Metro with id 3. The collection centre that is also
// called Metro Lab, id 2, must not appear.
void OutSourceTest::offersOnlyOutsideLaboratories()
{
    BillFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    frmOutSource screen;
    QStringList entries;
    for (int i = 0; i < screen.cboCollectionCenter->count(); ++i)
        entries << screen.cboCollectionCenter->itemText(i) + u'=' +
                       QString::number(screen.cboCollectionCenter->itemData(i).toInt());
    QCOMPARE(entries, (QStringList{"=0", "Apex Lab=4", "Metro Lab=3"}));
    // The blank entry belongs to the box alone and is not counted among the laboratories.
    QCOMPARE(screen.outsideLabs().size(), 2);
}

void OutSourceTest::assignmentTakesTheChosenLaboratorysRate_data()
{
    QTest::addColumn<QString>("patient");
    QTest::addColumn<QString>("test");
    QTest::addColumn<int>("lab");
    QTest::addColumn<QString>(
        "saved"); // Patient_Id|PatientName|Test_Id|TestName|TestRate|Center_Id|CenterName
    // The collection centre of the same name (id 2) has a rate of 999 for glucose: never taken.
    QTest::newRow("glucose to Metro")
        << "Asha Rao"
        << "Glucose Fasting" << int(BillFixture::Metro) << "1|Asha Rao|1|Glucose Fasting|120.0|3|Metro Lab";
    // A laboratory without a rate for the test is still accepted, and the row is saved with a rate
    // of 0.
    QTest::newRow("no rate at Apex") << "Asha Rao"
                                     << "Haemoglobin" << int(BillFixture::Apex)
                                     << "1|Asha Rao|2|Haemoglobin|0.0|4|Apex Lab";
    QTest::newRow("x-ray to Metro") << "Ravi Kumar"
                                    << "Chest X-Ray PA" << int(BillFixture::Metro)
                                    << "2|Ravi Kumar|3|Chest X-Ray PA|250.0|3|Metro Lab";
}

// Each case starts from an empty register and assigns one document, so comparing the whole table
// with a one-row list also proves that no second row was written.
void OutSourceTest::assignmentTakesTheChosenLaboratorysRate()
{
    QFETCH(QString, patient);
    QFETCH(QString, test);
    QFETCH(int, lab);
    QFETCH(QString, saved);
    BillFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    frmOutSource screen;
    const int row = rowOf(screen.grdPatientList, patient, test);
    // Stops here if the document is not listed, since the handler and the item lookups below need
    // a real row.
    QVERIFY(row >= 0);
    // Passes the laboratory's id, not its name, as the choice made in the drop-down list. Two
    // centres share the name Metro Lab, so only the id tells which rate applies.
    screen.grdPatientList_ComboCloseUp(row, lab);
    QVERIFY2(f.messages.shown.isEmpty(), qPrintable(f.messages.texts().join(u'\n')));
    // The rate is field 4 of the selected row and is brought to one decimal, the form used in the
    // expected text, such as 120.0.
    QCOMPARE(withRate(f.rows(QStringLiteral("SELECT Patient_Id, PatientName, Test_Id, TestName, TestRate, "
                                            "Center_Id, CenterName FROM TSTOUTSIDE")),
                      4, 1),
             QStringList{saved});
    // The sample date is the day of the assignment, 15 July, although these patients registered on
    // 1 July.
    QCOMPARE(f.rows(QStringLiteral("SELECT Sample_Date, UID, UDATE, UTIME FROM TSTOUTSIDE")),
             QStringList{"2025-07-15|admin|2025-07-15|10:30:00"});
    // The grid row must show the new choice straight away, without the list being loaded again.
    // The rate is compared as a plain number, so the saved "120.0" is expected as "120" and "0.0"
    // as "0".
    QCOMPARE(screen.grdPatientList->item(row, frmOutSource::ColLabId)->text(), QString::number(lab));
    QCOMPARE(screen.grdPatientList->item(row, frmOutSource::ColRate)->text(),
             QString::number(saved.section(u'|', 4, 4).toDouble()));
}

// Makes the same choice again at a later time and then a different one, and uses the saved date
// and time to tell whether the row was written.
void OutSourceTest::rowWrittenOnlyWhenTheChoiceChanges()
{
    BillFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    frmOutSource screen;
    const int row = rowOf(screen.grdPatientList, QStringLiteral("Asha Rao"), QStringLiteral("Haemoglobin"));
    screen.grdPatientList_ComboCloseUp(row, BillFixture::Metro);
    // Runs the query anew on each call, so the same check can be repeated after each step. As it
    // compares the whole table, an added row would show up as well as a changed one.
    const auto when = [&f] {
        return withRate(f.rows(QStringLiteral("SELECT Center_Id, TestRate, UDATE, UTIME FROM TSTOUTSIDE")), 1,
                        0);
    };
    QCOMPARE(when(), QStringList{"3|80|2025-07-15|10:30:00"});

    // Opening and closing the list on the same laboratory, from the grid or through the store.
    Clock::set(QDateTime(QDate(2025, 7, 16), QTime(11, 0)));
    screen.grdPatientList_ComboCloseUp(row, BillFixture::Metro);
    ConnectionUse use(DataConnectionName);
    const OutSourceStore store(use.database());
    const Result<bool> again =
        store.assign({BillFixture::Asha, QStringLiteral("Asha Rao"), BillFixture::Haemoglobin,
                      QStringLiteral("Haemoglobin"), BillFixture::Metro, QStringLiteral("Metro Lab"), 80},
                     QStringLiteral("clerk"), Clock::now());
    // The two checks answer different questions: ok() says that the call did not fail, and a value
    // of false says that it had nothing to write. The other user name passed in does not count as
    // a change.
    QVERIFY(again.ok());
    QVERIFY(!again.value());
    QCOMPARE(when(), QStringList{"3|80|2025-07-15|10:30:00"});

    // Another laboratory rewrites the one row of the pair.
    Clock::set(QDateTime(QDate(2025, 7, 16), QTime(11, 45, 10)));
    screen.grdPatientList_ComboCloseUp(row, BillFixture::Apex);
    // Apex has no rate for haemoglobin, so Metro's 80 must give way to 0 and not stay behind with
    // the new laboratory.
    QCOMPARE(when(), QStringList{"4|0|2025-07-16|11:45:10"});
    QCOMPARE(f.rows(QStringLiteral("SELECT Sample_Date, CenterName FROM TSTOUTSIDE")),
             QStringList{"2025-07-16|Apex Lab"});
}

// One x-ray goes to Metro, so that filter leaves a single row, while Apex, which was given
// nothing, leaves none. The unassigned documents drop out in both cases.
void OutSourceTest::filterByLaboratory()
{
    BillFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    frmOutSource screen;
    screen.grdPatientList_ComboCloseUp(
        rowOf(screen.grdPatientList, QStringLiteral("Ravi Kumar"), QStringLiteral("Chest X-Ray PA")),
        BillFixture::Metro);
    chooseFilter(screen, QStringLiteral("Metro Lab"));
    QCOMPARE(gridRows(screen.grdPatientList),
             QStringList{"2|2|01-Jul-2025|Ravi Kumar|3|Chest X-Ray PA|3|Metro Lab|"});
    chooseFilter(screen, QStringLiteral("Apex Lab"));
    QCOMPARE(screen.grdPatientList->rowCount(), 0);
    // Refresh puts the pickers and the box back and lists everything.
    screen.dtpstartdate->setDate(QDate(2025, 6, 1));
    screen.cmdRefresh->click();
    QCOMPARE(screen.cboCollectionCenter->currentIndex(), 0);
    QCOMPARE(screen.dtpstartdate->date(), QDate(2025, 7, 1));
    QCOMPARE(screen.grdPatientList->rowCount(), 5);
}

// The keys arrive one at a time. "k" and "i" lead to Kiran Patil in row 4 whatever their case, but
// no listed name fits "kiz", so the z is taken out of the box again and the selection stays where
// it was.
void OutSourceTest::quickSearchOnNames()
{
    BillFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    frmOutSource screen;
    QTest::keyClicks(screen.txtQs, QStringLiteral("kiz"));
    QCOMPARE(screen.txtQs->text(), QStringLiteral("ki"));
    QCOMPARE(screen.grdPatientList->currentRow(), 4);
}

void OutSourceTest::exportOfOneLaboratory()
{
    BillFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    {
        // Meera registered in June: her test goes to Metro in July, yet stays out of July's sheet.
        ConnectionUse use(DataConnectionName);
        // Goes through the store because Meera is not in July's list and so has no grid row to
        // choose in. Her sample date is 15 July, inside the range, so her absence from the sheet
        // shows that the range goes by registration date.
        QVERIFY(OutSourceStore(use.database())
                    .assign({BillFixture::Meera, QStringLiteral("Meera Shah"), BillFixture::Glucose,
                             QStringLiteral("Glucose Fasting"), BillFixture::Metro,
                             QStringLiteral("Metro Lab"), 120},
                            QStringLiteral("admin"), Clock::now())
                    .ok());
    }
    // The three are assigned in the reverse of the order expected in the sheet, so the order in
    // which they were saved cannot make the test pass by chance.
    frmOutSource screen;
    // Kiran (lab number 1, 2 July) after Ravi (lab number 2, 1 July): by date, then lab number.
    for (const auto &[name, test] : {std::pair{"Kiran Patil", "Glucose Fasting"},
                                     {"Ravi Kumar", "Chest X-Ray PA"},
                                     {"Asha Rao", "Haemoglobin"}})
        screen.grdPatientList_ComboCloseUp(
            rowOf(screen.grdPatientList, QLatin1String(name), QLatin1String(test)), BillFixture::Metro);
    // A laboratory has to be chosen before printing; with the blank entry the export is refused,
    // as exportRefused shows.
    chooseFilter(screen, QStringLiteral("Metro Lab"));
    screen.cmdPrint->click();
    QVERIFY2(f.messages.shown.isEmpty(), qPrintable(f.messages.texts().join(u'\n')));
    QCOMPARE(f.opened, QStringList{screen.lastExport()});
    const SheetReader sheet(screen.lastExport());
    QVERIFY2(sheet.ok(), qPrintable(sheet.message()));
    // Joins columns A to G. G is empty in this sheet, which is why the expected texts end in a
    // bar.
    auto row = [&](int r) {
        QStringList cells;
        for (const char *c : {"A", "B", "C", "D", "E", "F", "G"})
            cells << sheet.text(QLatin1String(c) + QString::number(r));
        return cells.join(u'|');
    };
    QCOMPARE(sheet.text(QStringLiteral("A2")), QStringLiteral("Metro Lab"));
    QCOMPARE(sheet.text(QStringLiteral("A3")), QStringLiteral(" From : 01-Jul-2025 To : 31-Jul-2025"));
    QCOMPARE(row(4), QStringLiteral("Sr. No.|Lab No|Patient Name|Sample Date|Test Name|Rate|"));
    // Kiran's line comes third although his lab number is 1, because he registered a day later.
    // The sample dates are those of the assignment and therefore equal.
    QCOMPARE(row(5), QStringLiteral("1|1|Asha Rao|15-Jul-2025|Haemoglobin|80|"));
    QCOMPARE(row(6), QStringLiteral("2|2|Ravi Kumar|15-Jul-2025|Chest X-Ray PA|250|"));
    QCOMPARE(row(7), QStringLiteral("3|1|Kiran Patil|15-Jul-2025|Glucose Fasting|120|"));
    QCOMPARE(row(8), QStringLiteral("||||||"));
    QCOMPARE(row(9), QStringLiteral("||||Total Test:|3|"));
    // The total is 80 + 250 + 120 = 450 over 3 tests. With Meera's 120 it would be 570 over 4.
    QCOMPARE(row(10), QStringLiteral("||||Total Amount:|450|"));
    QCOMPARE(sheet.rowCount(), 10);
    for (int r = 2; r <= 10; ++r)
        for (const char *c : {"A", "B", "C", "D", "E", "F", "G"}) {
            const QString cell = QLatin1String(c) + QString::number(r);
            QVERIFY2(sheet.format(cell).bold, qPrintable(cell));
            // Frames begin at the heading row 4 and run on through the blank row 8 and the empty
            // column G; rows 2 and 3 must have none.
            QVERIFY2(sheet.format(cell).border == (r >= 4), qPrintable(cell));
        }
    QCOMPARE(sheet.format(QStringLiteral("D5")).numberFormat, QStringLiteral("dd-mmm-yyyy"));
    QCOMPARE(sheet.columnFormats.value(QStringLiteral("D")), QStringLiteral("dd-mmm-yyyy"));
    const QList<QPair<const char *, double>> widths{{"A", 7},  {"B", 10}, {"C", 13},
                                                    {"D", 15}, {"E", 25}, {"F", 10}};
    for (const auto &[column, width] : widths) {
        // The stored width is a little more than the one asked for because of cell padding, hence
        // the margin of up to one character. A missing width reads as 0 and fails.
        const double stored = sheet.widths.value(QLatin1String(column));
        QVERIFY2(stored > width && stored < width + 1,
                 qPrintable(QLatin1String(column) + u' ' + QString::number(stored)));
    }
}

void OutSourceTest::exportRefused_data()
{
    QTest::addColumn<QString>("lab");
    QTest::addColumn<bool>("datesChangedAfter");
    QTest::addColumn<QStringList>("texts");
    // The icon travels as an int, so the enum need not be registered as a Qt metatype for the data
    // table.
    QTest::addColumn<int>("icon");
    // An empty name makes the test leave the box on its blank entry, so this case is refused for
    // want of a choice even though an assignment exists.
    QTest::newRow("no laboratory") << "" << false << QStringList{"Please select Appropriate Outsource Lab"}
                                   << int(MessageIcon::None);
    QTest::newRow("empty list") << "Apex Lab" << false << QStringList{" No Records Found"}
                                << int(MessageIcon::Information);
    // The list shows Metro's July tests, the pickers now say January: no message and no sheet.
    QTest::newRow("nothing in the range") << "Metro Lab" << true << QStringList{} << 0;
}

void OutSourceTest::exportRefused()
{
    QFETCH(QString, lab);
    QFETCH(bool, datesChangedAfter);
    QFETCH(QStringList, texts);
    QFETCH(int, icon);
    BillFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    frmOutSource screen;
    // Row 0 is Asha's glucose. Assigning it gives the register something to export, so each
    // refusal comes from the filter or the dates and not from an empty register.
    screen.grdPatientList_ComboCloseUp(0, BillFixture::Metro);
    if (!lab.isEmpty())
        chooseFilter(screen, lab);
    if (datesChangedAfter) {
        // The assignment belongs to the pair of patient and test, so a single choice shows on both
        // of her glucose documents.
        QCOMPARE(screen.grdPatientList->rowCount(), 2); // her glucose alone and in her profile
        // The start is moved before the end, so the range is never upside down in between. The
        // list is not filtered again, which leaves its July rows on show while the export reads
        // the January dates.
        screen.dtpstartdate->setDate(QDate(2025, 1, 1));
        screen.dtpenddate->setDate(QDate(2025, 1, 31));
    }
    screen.cmdPrint->click();
    QCOMPARE(f.messages.texts(), texts);
    // The icon is looked at only when a message is expected. In the last case there is none, its 0
    // is just a filler, and first() would have nothing to return.
    if (!texts.isEmpty())
        QCOMPARE(int(f.messages.shown.first().icon), icon);
    QVERIFY(f.exports().isEmpty());
    QVERIFY(f.opened.isEmpty());
}

void OutSourceTest::exportNamedFromAnyLaboratoryName_data()
{
    QTest::addColumn<QString>("lab");
    QTest::addColumn<QString>("fileName");
    // The slash, the colon and the newline each become one underscore, while dots and spaces stay.
    // So "../../x" turns into ".._.._x", a plain part of a file name that no longer climbs
    // folders. The time is written without colons.
    QTest::newRow("slash") << "A/B Diagnostics"
                           << "Outsource A_B Diagnostics 2025-07-15 103000.xlsx";
    QTest::newRow("climbing path") << "../../x"
                                   << "Outsource .._.._x 2025-07-15 103000.xlsx";
    QTest::newRow("colon and newline") << "Metro: North\nWing"
                                       << "Outsource Metro_ North_Wing 2025-07-15 103000.xlsx";
}

// The laboratory's name is data: whatever it holds, the sheet lands in Exports under a safe name.
void OutSourceTest::exportNamedFromAnyLaboratoryName()
{
    QFETCH(QString, lab);
    QFETCH(QString, fileName);
    BillFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    {
        // The laboratory is renamed before the screen is built, so that the box offers the new
        // name and chooseFilter can find it. Binding the name as a value lets it hold any
        // characters without touching the SQL.
        ConnectionUse use(DataConnectionName);
        QSqlQuery q(use.database());
        QVERIFY(q.prepare(QStringLiteral("UPDATE COLLECTIONCENTER SET CENTER_Name = ? WHERE CENTER_id = ?")));
        q.addBindValue(lab);
        q.addBindValue(int(BillFixture::Metro));
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
    // The folder that contains the program folder, which is where a name that climbed out of it
    // could leave a file.
    const QDir outside(QFileInfo(f.folder()).absolutePath());
    frmOutSource screen;
    screen.grdPatientList_ComboCloseUp(0, BillFixture::Metro);
    chooseFilter(screen, lab);
    screen.cmdPrint->click();
    QVERIFY2(f.messages.shown.isEmpty(), qPrintable(f.messages.texts().join(u'\n')));
    const QString exports = QDir(f.folder()).filePath(QStringLiteral("Exports"));
    // The list must hold this one path, so the check covers both the cleaned name and the absence
    // of a second file in Exports.
    QCOMPARE(f.exports(), QStringList{QDir(exports).filePath(fileName)});
    QCOMPARE(QFileInfo(screen.lastExport()).absoluteFilePath(), QDir(exports).filePath(fileName));
    // Only the file name is altered; the title in the sheet keeps the laboratory's name as stored,
    // slash or newline included.
    QCOMPARE(SheetReader(screen.lastExport()).text(QStringLiteral("A2")), lab);
    // Nothing of the export beside the program folder or in it, outside Exports (other programs share /tmp).
    for (const QDir &dir : {outside, QDir(f.folder())})
        for (const QString &entry : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            QVERIFY2(!entry.contains(QLatin1String("2025-07-15")) &&
                         !entry.startsWith(QLatin1String("Outsource")),
                     qPrintable(dir.filePath(entry)));
}

} // namespace orvane::test

// Names the class in full from outside the namespace; the moc output follows because the Q_OBJECT
// class is declared in this .cpp file.
ORVANE_TEST(orvane::test::OutSourceTest)
#include "tst_outsource.moc"
