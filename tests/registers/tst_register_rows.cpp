// The registers' rows on a small laboratory: periods as whole days, ticked ids, work lines.
#include "RegisterFixture.h"
#include "support/TestRunner.h"

#include "core/Connections.h"
#include "reports/ReferenceChargeRows.h"
#include "reports/RegisterLists.h"
#include "reports/RegisterRows.h"
#include "reports/RegisterWorkRows.h"

#include <QTest>

namespace orvane::test {

namespace {

using F = RegisterFixture;

// One text per row: the named columns joined with '|'.
QStringList lines(const ReportTable &rows, const QStringList &columns)
{
    QStringList out;
    for (int r = 0; r < rows.rowCount(); ++r) {
        QStringList cells;
        for (const QString &c : columns) {
            const int i = rows.columnIndex(c);
            // A column missing from the table gives "?", so the comparison fails with a readable
            // text instead of reading at a negative index.
            cells << (i < 0 ? QStringLiteral("?") : rows.value(r, i).toString());
        }
        out << cells.join(u'|');
    }
    return out;
}

// Joins id and name, as in "1 Asha Kulkarni", and keeps the order of the list, so a comparison
// checks the sorting as well as the entries.
QStringList names(const TickEntries &entries)
{
    QStringList out;
    for (const TickEntry &e : entries)
        out << QStringLiteral("%1 %2").arg(e.id).arg(e.name);
    return out;
}

// Called after the test has built its fixture, so the connection asked for is the one belonging to
// that installation.
QSqlDatabase data()
{
    return gDataConnection();
}

} // namespace

// Qt Test runs each _data slot first and then its namesake once for every row. Each run builds a
// fixture of its own, so a row that changes or deletes data cannot disturb the next. The class
// sits in a .cpp file with Q_OBJECT, which is why the moc file is included at the end.
class RegisterRowsTest : public QObject
{
    Q_OBJECT
private slots:
    void dailyRegisterTakesWholeDays_data();
    void dailyRegisterTakesWholeDays();
    void accountBookTakesEntryMoments_data();
    void accountBookTakesEntryMoments();
    void tickListsByPeriod_data();
    void tickListsByPeriod();
    void patientListsIgnoreCase();
    void registersOfTickedRows_data();
    void registersOfTickedRows();
    void workSheetLabRanges_data();
    void workSheetLabRanges();
    void referenceChargesByMode_data();
    void referenceChargesByMode();
    void referenceFees_data();
    void referenceFees();
};

void RegisterRowsTest::dailyRegisterTakesWholeDays_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("expected"); // PATIENT_Name|labno, in order
    QTest::newRow("the period") << F::start() << F::end()
                                << QStringList{"Asha Kulkarni|5", "Sunil More|6", "Ravi Deshmukh|20"};
    // The same date twice means that one whole day. Meena, registered on 30 June, shows up here
    // and not in the period above.
    QTest::newRow("the day before") << F::dayBefore() << F::dayBefore() << QStringList{"Meena Patil|7"};
    QTest::newRow("the end day alone") << F::end() << F::end() << QStringList{"Ravi Deshmukh|20"};
    QTest::newRow("the day after") << F::dayAfter() << F::dayAfter() << QStringList{"Kiran Joshi|3"};
    // A reversed period is no error: the result must be ok and simply have no rows.
    QTest::newRow("a start after the end") << F::end() << F::start() << QStringList{};
}

void RegisterRowsTest::dailyRegisterTakesWholeDays()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, expected);
    F f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    const Result<ReportTable> rows = RegisterRows(data()).dailyRegister({from, to});
    QVERIFY2(rows.ok(), qPrintable(rows.message()));
    // Comparing the lists checks order and number of rows too: within a day the lower lab number
    // comes first, Asha's 5 before Sunil's 6.
    QCOMPARE(lines(rows.value(), {"PATIENT_Name", "labno"}), expected);
}

void RegisterRowsTest::accountBookTakesEntryMoments_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    // The amount keeps its sign and is split by it: -50 gives 0 received and 50 refunded. In the
    // period, Ravi's refund at 12:00 comes before his payment at 23:59:59 although its id is
    // higher.
    QTest::addColumn<QStringList>("expected"); // Paymentid|AmountPaid|Received|Refunded

    // By the patient's registration date (Meena's is the day before), then by the moment entered.
    QTest::newRow("the period") << F::start() << F::end()
                                << QStringList{"6|40|40|0", "2|300|300|0", "4|-50|0|50", "3|150|150|0"};
    // Payment 1 was entered in the last second of 30 June. A limit drawn at the start of the last
    // day would lose it, and payment 2, one second later, must stay out.
    QTest::newRow("23:59:59 stays in its day")
        << F::dayBefore() << F::dayBefore() << QStringList{"1|200|200|0"};
    // Payment 5 was entered at exactly 00:00:00 on 3 July. An end limit that included the next
    // midnight would pull it into the period above as well.
    QTest::newRow("midnight opens the next day")
        << F::dayAfter() << F::dayAfter() << QStringList{"5|80|80|0"};
    // Both of Ravi's entries are dated 2 July and drop out. Meena's 40 stays, because the moment
    // of entry picks the row and her registration date only sorts it.
    QTest::newRow("the start day alone")
        << F::start() << F::start() << QStringList{"6|40|40|0", "2|300|300|0"};
}

void RegisterRowsTest::accountBookTakesEntryMoments()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, expected);
    F f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    const Result<ReportTable> rows = RegisterRows(data()).accountBook({from, to});
    QVERIFY2(rows.ok(), qPrintable(rows.message()));
    QCOMPARE(lines(rows.value(), {"Paymentid", "AmountPaid", "Received", "Refunded"}), expected);
}

void RegisterRowsTest::tickListsByPeriod_data()
{
    // Holds the name of the RegisterLists method to call. The search text reaches pathologyTests
    // alone; the other lists ignore it.
    QTest::addColumn<QString>("list");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("expected");

    // Meena was registered the day before; her document is dated in the period.
    QTest::newRow("patients by document date")
        << "patientsWithDocuments" << F::start() << F::end() << ""
        << QStringList{"1 Asha Kulkarni", "3 Meena Patil", "2 Ravi Deshmukh", "5 Sunil More"};
    // Same period as above, but Meena is missing: she was registered on 30 June, and this list
    // goes by that date.
    QTest::newRow("patients by registration date")
        << "patientsRegistered" << F::start() << F::end() << ""
        << QStringList{"1 Asha Kulkarni", "2 Ravi Deshmukh", "5 Sunil More"};
    QTest::newRow("doctors of documents") << "doctorsWithDocuments" << F::start() << F::end() << ""
                                          << QStringList{"1 Dr. A. Mehta", "2 Dr. B. Rao"};
    // Sunil's document 501 lies in the period at the outside laboratory, so that laboratory would
    // be listed if its status were not looked at.
    QTest::newRow("centres without outside laboratories")
        << "centresWithDocuments" << F::start() << F::end() << ""
        << QStringList{"1 City Centre", "2 North Centre"};
    // Tests of type P only: the lipid profile (R) and the X-ray (X) were ordered in the period but
    // are left out, while the profile's two members count as tests.
    QTest::newRow("pathology tests, members too") << "pathologyTests" << F::start() << F::end() << ""
                                                  << QStringList{"11 Blood Sugar Fasting", "10 Haemoglobin",
                                                                 "13 Serum Cholesterol", "14 Triglycerides"};
    QTest::newRow("tests by a prefix in any case")
        << "pathologyTests" << F::start() << F::end() << "HAEM" << QStringList{"10 Haemoglobin"};
    // Taken as a wildcard, % would match every name and return all four tests. An empty list shows
    // that it is compared as a plain character.
    QTest::newRow("a typed % matches itself")
        << "pathologyTests" << F::start() << F::end() << "%" << QStringList{};
    // As a wildcard, _ would stand for the H and find Haemoglobin.
    QTest::newRow("a typed _ matches itself")
        << "pathologyTests" << F::start() << F::end() << "_aem" << QStringList{};
    // Kiran's document 402 orders this test on 3 July, so the search is made on that day. The % is
    // part of the name and has to match itself.
    QTest::newRow("a name with % in it")
        << "pathologyTests" << F::dayAfter() << F::dayAfter() << "100%" << QStringList{"16 100% Test_A"};
    // The counterpart: as a wildcard, _ would match the % in "100% Test_A" and find the test.
    QTest::newRow("100_ is not 100%")
        << "pathologyTests" << F::dayAfter() << F::dayAfter() << "100_" << QStringList{};
    QTest::newRow("a start after the end")
        << "pathologyTests" << F::end() << F::start() << "" << QStringList{};
    // The catalogue takes no period, so invalid dates merely fill the columns. It lists all seven
    // tests by name, whatever their type and whether or not they were ordered.
    QTest::newRow("the catalogue") << "catalogue" << QDate() << QDate() << ""
                                   << QStringList{"16 100% Test_A",        "11 Blood Sugar Fasting",
                                                  "10 Haemoglobin",        "12 Lipid Profile",
                                                  "13 Serum Cholesterol",  "14 Triglycerides",
                                                  "15 X-Ray Chest PA View"};
    // Shah appears here, unlike in the list of doctors with documents, because no document is
    // needed.
    QTest::newRow("every doctor") << "doctors" << QDate() << QDate() << ""
                                  << QStringList{"1 Dr. A. Mehta", "2 Dr. B. Rao", "3 Dr. C. Shah"};
}

void RegisterRowsTest::tickListsByPeriod()
{
    QFETCH(QString, list);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QString, search);
    QFETCH(QStringList, expected);
    F f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    const RegisterLists lists(data());
    const RegisterPeriod period{from, to};
    // Any name not compared here ends in the last branch and reads the doctors. A new list needs
    // its own comparison before that, or its row would test the wrong method.
    const Result<TickEntries> entries = list == u"patientsWithDocuments" ? lists.patientsWithDocuments(period)
                                        : list == u"patientsRegistered"  ? lists.patientsRegistered(period)
                                        : list == u"doctorsWithDocuments" ? lists.doctorsWithDocuments(period)
                                        : list == u"centresWithDocuments" ? lists.centresWithDocuments(period)
                                        : list == u"pathologyTests" ? lists.pathologyTests(period, search)
                                        : list == u"catalogue"      ? lists.catalogue()
                                                                    : lists.doctors();
    QVERIFY2(entries.ok(), qPrintable(entries.message()));
    QCOMPARE(names(entries.value()), expected);
}

// Names that differ only in case sort together, the id breaking the tie; a document whose patient
// is gone lists nobody.
void RegisterRowsTest::patientListsIgnoreCase()
{
    F f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    const QString date = F::start().toString(Qt::ISODate) + QStringLiteral(" 00:00:00");
    const QString patient =
        QStringLiteral("INSERT INTO PATIENT (PATIENT_id, PATIENT_Name, PATIENT_Date, labno) "
                       "VALUES (?, ?, ?, ?)");
    // The lower-case name has the lower id. A comparison by character code would put "Bina Rao"
    // (21) first, since capitals sort before small letters; ignoring case leaves a tie, and id 20
    // wins.
    f.exec(patient, {20, "bina rao", date, 40});
    f.exec(patient, {21, "Bina Rao", date, 41});
    f.exec(patient, {22, "asha kulkarni", date, 42});
    const QString document = QStringLiteral(
        "INSERT INTO DOCHDR (DOCHDR_lDocumentId, DOCHDR_lPatientId, DOCHDR_lDoctorId, DOCHDR_dDate, "
        "DOCHDR_TestCatID, DOCHDR_Sample, DOCHDR_Rate, DOCHDR_bCommission, labno, Profileid, IsProfile) "
        "VALUES (?, ?, ?, ?, ?, ?, 0, 1, ?, 0, 'N')");
    // The document of patient 21 is written before that of patient 20, so the expected order
    // cannot come from the order of insertion.
    f.exec(document, {120, 21, F::Mehta, date, F::Haemoglobin, F::CityCentre, 41});
    f.exec(document, {121, 20, F::Mehta, date, F::Haemoglobin, F::CityCentre, 40});
    f.exec(document, {122, 22, F::Mehta, date, F::Haemoglobin, F::CityCentre, 42});
    // A second document for patient 22, who must still be listed once.
    f.exec(document, {123, 22, F::Mehta, date, F::SugarFasting, F::CityCentre, 42});
    // No patient has the id 99, so this document must not add an entry, not even a blank one.
    f.exec(document, {124, 99, F::Mehta, date, F::Haemoglobin, F::CityCentre, 43});
    const RegisterLists lists(data());
    const Result<TickEntries> withDocuments = lists.patientsWithDocuments(F::period());
    QVERIFY2(withDocuments.ok(), qPrintable(withDocuments.message()));
    // The extra brackets are needed because the preprocessor would otherwise split the braced list
    // at its commas into more arguments for the macro.
    QCOMPARE(names(withDocuments.value()),
             (QStringList{"1 Asha Kulkarni", "22 asha kulkarni", "20 bina rao", "21 Bina Rao",
                          "3 Meena Patil", "2 Ravi Deshmukh", "5 Sunil More"}));
    const Result<TickEntries> registered = lists.patientsRegistered(F::period());
    QVERIFY2(registered.ok(), qPrintable(registered.message()));
    // The same ties as before, now by registration date, so Meena is gone. Patient 99 cannot
    // appear, as there is no registration to read.
    QCOMPARE(names(registered.value()), (QStringList{"1 Asha Kulkarni", "22 asha kulkarni", "20 bina rao",
                                                     "21 Bina Rao", "2 Ravi Deshmukh", "5 Sunil More"}));
}

void RegisterRowsTest::registersOfTickedRows_data()
{
    // The trailing underscore avoids the C++ keyword register.
    QTest::addColumn<QString>("register_");
    QTest::addColumn<QList<qint32>>("ids");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("expected");

    using L = QList<qint32>;
    // The bill includes emergency charges and discount: 680 - 30 = 650 and 400 + 50 = 450. Meena
    // also belongs to the city centre but was registered the day before, so she has no row.
    QTest::newRow("centre bill by registration date")
        << "centreBill" << L{F::CityCentre, F::NorthCentre} << F::start() << F::end()
        << QStringList{"CENTER_Name", "PATIENT_Name", "BillAmount"}
        << QStringList{"City Centre|Asha Kulkarni|650", "North Centre|Ravi Deshmukh|450"};
    // Meena is ticked first but listed last: the rows go by patient name and then follow the
    // documents 101 to 105. Her document's date brings her in despite her earlier registration.
    QTest::newRow("patient-wise detail by document date")
        << "patientWise" << L{F::Meena, F::Asha} << F::start() << F::end()
        << QStringList{"PATIENT_Name", "TESTMST_Name", "DOCHDR_Rate"}
        << QStringList{"Asha Kulkarni|Haemoglobin|100",   "Asha Kulkarni|Blood Sugar Fasting|80",
                       "Asha Kulkarni|Lipid Profile|500", "Asha Kulkarni|Serum Cholesterol|0",
                       "Asha Kulkarni|Triglycerides|0",   "Meena Patil|Blood Sugar Fasting|80"};
    // The summary goes by registration date instead, which drops Meena. The 500 paid is 200 + 300,
    // so it includes Asha's payment from the day before the period.
    QTest::newRow("patient-wise summary by registration date")
        << "patientSummary" << L{F::Meena, F::Asha} << F::start() << F::end()
        << QStringList{"PATIENT_Name", "BillAmount", "TotalAmountPaid"}
        << QStringList{"Asha Kulkarni|650|500"};
    // Cholesterol is ticked but was ordered only inside the profile, so it gives no row. OPD and
    // IPD hold 1 or 0 by the patient's type, and patient 5 comes before 2 because the OPD rows
    // stand first.
    QTest::newRow("test count leaves profile members out")
        << "testCount" << L{F::Haemoglobin, F::LipidProfile, F::Cholesterol} << F::start() << F::end()
        << QStringList{"TESTMST_Name", "DOCHDR_lPatientId", "HOSPTYPE", "OPD", "IPD"}
        << QStringList{"Haemoglobin|1|OPD|1|0", "Haemoglobin|5|OPD|1|0", "Haemoglobin|2|IPD|0|1",
                       "Lipid Profile|1|OPD|1|0"};
    // Start and end are the same day. Patients 1 and 3 both have a sugar test dated 1 July, and
    // Meena counts by that date and not by her registration.
    QTest::newRow("test count of the start and end days")
        << "testCount" << L{F::SugarFasting} << F::start() << F::start() << QStringList{"DOCHDR_lPatientId"}
        << QStringList{"1", "3"};
    // Rao comes before Shah though ticked after him: the labels are sorted by name. No period is
    // involved, so the dates stay invalid.
    QTest::newRow("doctor labels by name")
        << "doctorLabels" << L{F::Shah, F::Rao} << QDate() << QDate()
        << QStringList{"DOCTOR_Name", "DOCTOR_City"} << QStringList{"Dr. B. Rao|Pune", "Dr. C. Shah|Satara"};
    // Every value of a patient, joined by ", "; Remarks has no alias.
    QTest::newRow("result register in list order")
        << "resultRegister" << L{F::Asha, F::Meena, F::Ravi} << F::start() << F::end()
        << QStringList{"Patient_Name", "Labno", "Values", "Doc1"}
        << QStringList{"Asha Kulkarni|5|Remarks Normal, Hb 12.5, FBS 95|Dr. A. Mehta",
                       "Ravi Deshmukh|20|Hb 10.2|Dr. B. Rao"};
    // Ravi has a value for field 2 alone. Remarks is entered for the register too, but without a
    // stored value it leaves no entry. Meena, ticked in the row above, is absent there because
    // this register goes by registration date.
    QTest::newRow("result register of one patient")
        << "resultRegister" << L{F::Ravi} << F::start() << F::end() << QStringList{"Patient_Name", "Values"}
        << QStringList{"Ravi Deshmukh|Hb 10.2"};
    // All of the patient's items; profile members carry no alias of their own.
    QTest::newRow("centre register with charges")
        << "centreRegister" << L{F::CityCentre, F::NorthCentre} << F::start() << F::end()
        << QStringList{"CENTER_Name", "PATIENT_Name", "Amount", "Values"}
        << QStringList{"City Centre|Asha Kulkarni|680|BSF, HB, LIPID",
                       "North Centre|Ravi Deshmukh|400|HB, XRC"};
    // The amount is the sum of Kiran's documents, 100 + 50 = 150, and not the total of 100 in his
    // patient row. The second test has no alias, so HB stands alone without a trailing comma.
    QTest::newRow("a missing alias leaves no empty entry")
        << "centreRegister" << L{F::CityCentre} << F::dayAfter() << F::dayAfter()
        << QStringList{"PATIENT_Name", "Amount", "Values"} << QStringList{"Kiran Joshi|150|HB"};
    // The test deletes Kiran's documents before reading. He must keep his row, with amount 0 and
    // no values, so the register has to start from the patients and not from the documents.
    QTest::newRow("centre register of a patient without items")
        << "centreRegisterBare" << L{F::CityCentre} << F::dayAfter() << F::dayAfter()
        << QStringList{"PATIENT_Name", "Amount", "Values"} << QStringList{"Kiran Joshi|0|"};
    // Ravi gets one label for each doctor named in his documents, and both carry all his items.
    // The aliases are in alphabetical order: Asha's haemoglobin was entered first, yet BSF leads.
    QTest::newRow("labels per doctor of the documents")
        << "patientLabels" << L{F::Ravi, F::Meena, F::Asha} << F::start() << F::end()
        << QStringList{"PATIENT_Name", "DOCTOR_Name", "Values"}
        << QStringList{"Asha Kulkarni|Dr. A. Mehta|BSF, HB, LIPID", "Ravi Deshmukh|Dr. A. Mehta|HB, XRC",
                       "Ravi Deshmukh|Dr. B. Rao|HB, XRC"};
}

void RegisterRowsTest::registersOfTickedRows()
{
    QFETCH(QString, register_);
    QFETCH(QList<qint32>, ids);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, expected);
    F f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // Only this case alters the data. exec returns nothing, so ok() is asked again afterwards,
    // before any register is read.
    if (register_ == u"centreRegisterBare")
        f.exec(QStringLiteral("DELETE FROM DOCHDR WHERE DOCHDR_lPatientId = ?"), {F::Kiran});
    QVERIFY2(f.ok(), qPrintable(f.message()));
    const RegisterRows rows(data());
    const RegisterWorkRows work(data());
    const RegisterPeriod period{from, to};
    // The flag of patientWise chooses between detail (false) and summary (true). The last branch
    // serves centreRegister and centreRegisterBare alike, and would also take any misspelt name.
    const Result<ReportTable> table = register_ == u"centreBill"       ? rows.centreBill(ids, period)
                                      : register_ == u"patientWise"    ? rows.patientWise(ids, period, false)
                                      : register_ == u"patientSummary" ? rows.patientWise(ids, period, true)
                                      : register_ == u"testCount"      ? rows.testCount(ids, period)
                                      : register_ == u"doctorLabels"   ? rows.doctorLabels(ids)
                                      : register_ == u"resultRegister" ? work.resultRegister(ids, period)
                                      : register_ == u"patientLabels"  ? work.patientLabels(ids, period)
                                                                       : work.centreRegister(ids, period);
    QVERIFY2(table.ok(), qPrintable(table.message()));
    QCOMPARE(lines(table.value(), columns), expected);
}

void RegisterRowsTest::workSheetLabRanges_data()
{
    QTest::addColumn<bool>("ranged");
    QTest::addColumn<double>("first");
    QTest::addColumn<double>("last");
    QTest::addColumn<QStringList>("expected"); // Labno|testmst_name|Values

    // Fields 2 and 3 of haemoglobin in the order of their numbers. Remarks has number 1 but no
    // alias and is expected to be left off the sheet.
    const QString hb = QStringLiteral("Hb : __________, PCV : __________");
    // Sorted by lab number as a number, then by test name; as text, "20" would come before "5".
    // The profile member cholesterol is listed like a test ordered by itself.
    const QStringList all{"5|Blood Sugar Fasting|FBS : __________", "5|Haemoglobin|" + hb,
                          "5|Serum Cholesterol|Chol : __________",  "6|Haemoglobin|" + hb,
                          "7|Blood Sugar Fasting|FBS : __________", "20|Haemoglobin|" + hb};
    QTest::newRow("no range") << false << 0.0 << 0.0 << all;
    // 5 and 20 are the lowest and highest lab numbers of the period, so a limit that left out
    // either end would lose rows.
    QTest::newRow("5 to 20, both included") << true << 5.0 << 20.0 << all;
    // Entries 3 and 4 of the full list, counted from 0: Sunil's lab number 6 and Meena's 7.
    QTest::newRow("6 to 7") << true << 6.0 << 7.0 << all.mid(3, 2);
    // Two zeros are a real range that matches no lab number. They must not be read as "no range",
    // which would return the full list.
    QTest::newRow("0 and 0") << true << 0.0 << 0.0 << QStringList{};
    // A last number below the first gives an empty sheet; the ends are neither swapped nor is the
    // 0 taken as an open end.
    QTest::newRow("20 and 0") << true << 20.0 << 0.0 << QStringList{};
}

void RegisterRowsTest::workSheetLabRanges()
{
    QFETCH(bool, ranged);
    QFETCH(double, first);
    QFETCH(double, last);
    QFETCH(QStringList, expected);
    F f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // Left empty unless the row asks for a range. That is how the work sheet tells "all lab
    // numbers" from a range of 0 to 0.
    std::optional<LabNumberRange> range;
    if (ranged)
        range = LabNumberRange{first, last};
    const Result<ReportTable> sheet = RegisterWorkRows(data()).workSheet(
        {F::Haemoglobin, F::SugarFasting, F::Cholesterol}, F::period(), range);
    QVERIFY2(sheet.ok(), qPrintable(sheet.message()));
    QCOMPARE(lines(sheet.value(), {"Labno", "testmst_name", "Values"}), expected);
}

void RegisterRowsTest::referenceChargesByMode_data()
{
    QTest::addColumn<int>("mode");
    // NewPatient is 1 on the first row of each pair of doctor and patient and 0 on the later ones.
    // Which test carries the 1 therefore depends on the sorting: haemoglobin for Asha in mode 1,
    // blood sugar in modes 2 and 3.
    QTest::addColumn<QStringList>("expected"); // DOCTOR_Name|PATIENT_Name|TESTMST_Name|NewPatient

    QTest::newRow("by doctor, then patient")
        << 1
        << QStringList{"Dr. A. Mehta|Asha Kulkarni|Haemoglobin|1",
                       "Dr. A. Mehta|Asha Kulkarni|Blood Sugar Fasting|0",
                       "Dr. A. Mehta|Asha Kulkarni|Lipid Profile|0",
                       "Dr. A. Mehta|Asha Kulkarni|Serum Cholesterol|0",
                       "Dr. A. Mehta|Asha Kulkarni|Triglycerides|0",
                       "Dr. A. Mehta|Meena Patil|Blood Sugar Fasting|1",
                       "Dr. A. Mehta|Ravi Deshmukh|X-Ray Chest PA View|1",
                       "Dr. A. Mehta|Sunil More|Haemoglobin|1",
                       "Dr. B. Rao|Ravi Deshmukh|Haemoglobin|1"};
    // The test's name leads, so rows of one doctor are no longer together. Under haemoglobin Asha
    // has 0 because her 1 was already given at blood sugar, while Rao's first row for Ravi still
    // gets its own.
    QTest::newRow("by test, then doctor")
        << 2 << QStringList{"Dr. A. Mehta|Asha Kulkarni|Blood Sugar Fasting|1",
                            "Dr. A. Mehta|Meena Patil|Blood Sugar Fasting|1",
                            "Dr. A. Mehta|Asha Kulkarni|Haemoglobin|0",
                            "Dr. A. Mehta|Sunil More|Haemoglobin|1",
                            "Dr. B. Rao|Ravi Deshmukh|Haemoglobin|1",
                            "Dr. A. Mehta|Asha Kulkarni|Lipid Profile|0",
                            "Dr. A. Mehta|Asha Kulkarni|Serum Cholesterol|0",
                            "Dr. A. Mehta|Asha Kulkarni|Triglycerides|0",
                            "Dr. A. Mehta|Ravi Deshmukh|X-Ray Chest PA View|1"};
    // Differs from mode 2 in one place here: Rao's only row moves to the end, since the doctor now
    // comes before the test.
    QTest::newRow("by doctor, then test") << 3
                                          << QStringList{"Dr. A. Mehta|Asha Kulkarni|Blood Sugar Fasting|1",
                                                         "Dr. A. Mehta|Meena Patil|Blood Sugar Fasting|1",
                                                         "Dr. A. Mehta|Asha Kulkarni|Haemoglobin|0",
                                                         "Dr. A. Mehta|Sunil More|Haemoglobin|1",
                                                         "Dr. A. Mehta|Asha Kulkarni|Lipid Profile|0",
                                                         "Dr. A. Mehta|Asha Kulkarni|Serum Cholesterol|0",
                                                         "Dr. A. Mehta|Asha Kulkarni|Triglycerides|0",
                                                         "Dr. A. Mehta|Ravi Deshmukh|X-Ray Chest PA View|1",
                                                         "Dr. B. Rao|Ravi Deshmukh|Haemoglobin|1"};
}

void RegisterRowsTest::referenceChargesByMode()
{
    QFETCH(int, mode);
    QFETCH(QStringList, expected);
    F f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // Rao is ticked before Mehta, yet Mehta's rows are expected first, so the order must come from
    // the mode and not from the ids.
    const Result<ReferenceCharges> charges =
        ReferenceChargeRows(data()).read({F::Rao, F::Mehta}, F::period(), referenceMode(mode));
    QVERIFY2(charges.ok(), qPrintable(charges.message()));
    QCOMPARE(lines(charges.value().rows, {"DOCTOR_Name", "PATIENT_Name", "TESTMST_Name", "NewPatient"}),
             expected);
    // Ravi, referred by both doctors, is one patient.
    QCOMPARE(charges.value().patients, 4);
}

void RegisterRowsTest::referenceFees_data()
{
    // One SQL statement to run before the fees are read, or an empty text for none.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("expected"); // DOCHDR_lDocumentId|Fee|Amount|Values

    // Rates times the doctor's percentage by kind: P 10 % (Mehta) or 20 % (Rao), R 5 %, X 20 %;
    // Amount and Values are every item of the patient, Ravi's X-ray by another doctor too.
    const QStringList plain{"101|10|680|BSF, HB, LIPID", "102|8|680|BSF, HB, LIPID",
                            "103|25|680|BSF, HB, LIPID", "104|0|680|BSF, HB, LIPID",
                            "105|0|680|BSF, HB, LIPID",  "301|8|80|BSF",
                            "202|60|400|HB, XRC",        "501|10|100|HB",
                            "201|20|400|HB, XRC"};
    QTest::newRow("the percentages") << "" << plain;
    QStringList unflagged = plain;
    // Entry 1 is document 102. Its fee falls from 80 x 10 % = 8 to 0, but the test stays in the
    // patient's amount and values.
    unflagged[1] = "102|0|680|BSF, HB, LIPID";
    QTest::newRow("a test not referred earns nothing")
        << "UPDATE DOCHDR SET DOCHDR_bCommission = 0 WHERE DOCHDR_lDocumentId = 102" << unflagged;
    QStringList lumpSum = plain;
    // Entry 6 is document 202, the X-ray. The lump sum of 75 replaces 300 x 20 % = 60 and is not
    // added to it.
    lumpSum[6] = "202|75|400|HB, XRC";
    QTest::newRow("a lump sum instead of the percentage")
        << "UPDATE TESTMST SET TESTMST_Lumsum = 75 WHERE TESTMST_CurrentId = 15" << lumpSum;
    QStringList histology = plain;
    // With type H the same document earns 0, not a percentage of 300, although Mehta's row has 10
    // in the H column. Amount and values do not change.
    histology[6] = "202|0|400|HB, XRC";
    QTest::newRow("histopathology without a lump sum")
        << "UPDATE TESTMST SET Type = 'H' WHERE TESTMST_CurrentId = 15" << histology;
}

void RegisterRowsTest::referenceFees()
{
    QFETCH(QString, change);
    QFETCH(QStringList, expected);
    F f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // The rows with plain percentages bring an empty text, and then no statement is run.
    if (!change.isEmpty())
        f.exec(change);
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // Reads by doctor and then patient, which fixes the positions the changed lists rely on: all
    // of Mehta's documents, with 202 between Meena's and Sunil's, then Rao's 201.
    const Result<ReferenceCharges> charges =
        ReferenceChargeRows(data()).read({F::Mehta, F::Rao}, F::period(), ReferenceMode::Doctors);
    QVERIFY2(charges.ok(), qPrintable(charges.message()));
    QCOMPARE(lines(charges.value().rows, {"DOCHDR_lDocumentId", "Fee", "Amount", "Values"}), expected);
}

ORVANE_TEST(RegisterRowsTest)

} // namespace orvane::test

#include "tst_register_rows.moc"
