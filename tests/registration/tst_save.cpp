// The registration save on a real data file: new registrations, edits, confirmations and failures.
#include "RegistrationFixture.h"
#include "support/TestRunner.h"

#include "registration/PatientListStore.h"
#include "registration/PatientTreeStore.h"

#include <QTest>

using namespace orvane;
using namespace orvane::test;

namespace {

// The documents of a registration: id, code, test, Profileid (the profile's name for a member),
// IsProfile, rate, commission.
QStringList documents(const RegistrationFixture &f)
{
    // A member shows its profile's name in place of the id, so expectations need no catalogue ids,
    // while 0 and -1 stay as numbers. The left joins keep a document in the list even if its test
    // is not found, and the order matters because lists are compared position by position.
    return f.rows(QStringLiteral(
        "SELECT H.DOCHDR_lDocumentId, H.DOCHDR_sDocNo, T.TESTMST_Name, "
        "CASE WHEN H.Profileid > 0 THEN P.TESTMST_Name ELSE CAST(H.Profileid AS TEXT) END, H.IsProfile, "
        "H.DOCHDR_Rate, "
        "H.DOCHDR_bCommission FROM DOCHDR H LEFT JOIN TESTMST T ON T.TESTMST_CurrentId = H.DOCHDR_TestCatID "
        "LEFT JOIN TESTMST P ON P.TESTMST_CurrentId = H.Profileid ORDER BY H.DOCHDR_lDocumentId"));
}

// The seeded fields: document, field number, [value], test, [text].
QStringList fields(const RegistrationFixture &f)
{
    // The brackets make empty values and trailing spaces visible. In SQL a NULL joined with text
    // is NULL, so a field stored as NULL can not pass for an empty "[]".
    return f.rows(
        QStringLiteral("SELECT D.DOCDET_lHeaderId, D.DOCDET_lFieldNo, '[' || D.DOCDET_tFieldValue || ']', "
                       "T.TESTMST_Name, '[' || D.DOCDET_tFieldValue1 || ']' FROM DOCDET D "
                       "LEFT JOIN TESTMST T ON T.TESTMST_CurrentId = D.DOCDET_lTestCatId "
                       "ORDER BY 1, 2"));
}

// The copies a document carries of its registration.
QStringList copies(const RegistrationFixture &f)
{
    // The lab number is not among these columns; edit() checks it with a query of its own.
    return f.rows(QStringLiteral(
        "SELECT H.DOCHDR_lDocumentId, H.DOCHDR_dDate, H.DOCHDR_lDoctorId, H.Doctorid2, H.DOCHDR_Sex, "
        "H.DOCHDR_Age, "
        "H.DOCHDR_Sample, H.WardNo, H.HOSPTYPE, H.Sample_Date, H.DOCHDR_Rate, H.DOCHDR_bCommission "
        "FROM DOCHDR H ORDER BY H.DOCHDR_lDocumentId"));
}

QList<qint32> items(const RegistrationFixture &f, const QStringList &names)
{
    const QHash<QString, qint32> byName{{QStringLiteral("glucose"), f.glucose},
                                        {QStringLiteral("haemoglobin"), f.haemoglobin},
                                        {QStringLiteral("urine"), f.urine},
                                        {QStringLiteral("chestXray"), f.chestXray},
                                        {QStringLiteral("abdomenSono"), f.abdomenSono},
                                        {QStringLiteral("biopsy"), f.biopsy},
                                        {QStringLiteral("lipid"), f.lipid},
                                        {QStringLiteral("emptyProfile"), f.emptyProfile}};
    QList<qint32> ids;
    for (const QString &name : names) {
        // The assertion stops a misspelt name in debug builds. Without it value() would return 0
        // and the grid would ask for an item with id 0.
        Q_ASSERT(byName.contains(name));
        ids << byName.value(name);
    }
    return ids;
}

SavePatientRequest editOf(const SavePatientRequest &saved, qint32 patientId)
{
    // Starting from the saved request means that an edit differs from the stored registration only
    // in what the test changes afterwards.
    SavePatientRequest edit = saved;
    edit.AddEditFlag = EditMode::Edit;
    edit.lngPatientId = patientId;
    return edit;
}

} // namespace

// The tests save through the fixture where success is expected, and call RegistrationStore
// directly where a question or a failure is the point. Results are read back from the tables as
// lines of text. gLastPatientId is global and outlives a test, so the tests that need to see it
// untouched set it to 0 first.
class RegistrationSaveTest : public QObject
{
    Q_OBJECT

private slots:
    void newRegistration_data();
    void newRegistration();
    void patientRowAndPayment();
    void documentsCopyTheRegistration();
    void consecutiveSaves();
    void moreRowsThanOneStatementCarries();
    void idsAreNeverHandedOutTwice();
    void edit_data();
    void edit();
    void removalOfResults_data();
    void removalOfResults();
    void registrationPaymentOnly();
    void failureWritesNothing_data();
    void failureWritesNothing();
};

void RegistrationSaveTest::newRegistration_data()
{
    QTest::addColumn<QStringList>("grid");
    QTest::addColumn<bool>("commission");
    // document id | document no. | test | profile (its name, 0 alone, -1 a profile's header) |
    // IsProfile | rate | commission
    QTest::addColumn<QStringList>("expectedDocuments");
    // document id | field no. | [value] | test | [second value]
    QTest::addColumn<QStringList>("expectedFields");

    // Saved on 2 July 2025 for a registration dated 1 July: the codes carry the saving day.
    const QStringList workedFields{
        "1|1|[]|Glucose|[]",
        "1|2|[mg/dl]|Glucose|[]",
        "1|3|[Fasting]|Glucose|[]",
        "3|1|[]|Haemoglobin|[]",
        "3|2|[13]|Haemoglobin|[]",
        "4|1|[]|Chest X-ray|[Both lung fields are clear. ]",
        "5|1|[]|Chest X-ray|[Both lung fields are clear.]",
    };
    // The number in a code is the document's own id, except that members repeat their header's.
    // Lipid takes id 2, its members 3 and 4 keep code 2, and the next test therefore jumps to 5.
    // The profile's price stands on the header alone, with members at 0, and the header has no
    // fields, so document 2 is missing from the field list.
    QTest::newRow("worked example, commission ticked")
        << QStringList{"glucose", "lipid", "chestXray"} << true
        << QStringList{
               "1|02072025-1|Glucose|0|N|150|1",
               "2|02072025-2|Lipid profile|-1|Y|500|1",
               "3|02072025-2|Haemoglobin|Lipid profile|Y|0|1",
               "4|02072025-2|Chest X-ray|Lipid profile|Y|0|1",
               "5|02072025-5|Chest X-ray|0|N|300|1",
           }
        << workedFields;
    // The same grid with the box unticked: the flag changes on headers and members alike, while
    // rates, codes and fields stay as they were.
    QTest::newRow("worked example, commission unticked")
        << QStringList{"glucose", "lipid", "chestXray"} << false
        << QStringList{
               "1|02072025-1|Glucose|0|N|150|0",
               "2|02072025-2|Lipid profile|-1|Y|500|0",
               "3|02072025-2|Haemoglobin|Lipid profile|Y|0|0",
               "4|02072025-2|Chest X-ray|Lipid profile|Y|0|0",
               "5|02072025-5|Chest X-ray|0|N|300|0",
           }
        << workedFields;
    // The header is stored even with nothing under it and uses up id 1 only, so the next test
    // follows directly with 2.
    QTest::newRow("profile without members uses one id")
        << QStringList{"emptyProfile", "urine"} << true
        << QStringList{"1|02072025-1|Empty profile|-1|Y|250|1", "2|02072025-2|Urine routine|0|N|50|1"}
        << QStringList{};
    // A test that defines no fields still gets its document; only the field list is empty.
    QTest::newRow("test without fields")
        << QStringList{"urine"} << true << QStringList{"1|02072025-1|Urine routine|0|N|50|1"}
        << QStringList{};
    // Items of other types are numbered like ordinary tests. The default text of the biopsy goes
    // into the second value, the haemoglobin's 13 into the first.
    QTest::newRow("sonography and histopathology by themselves")
        << QStringList{"abdomenSono", "biopsy", "haemoglobin"} << true
        << QStringList{"1|02072025-1|Abdomen|0|N|800|1", "2|02072025-2|Biopsy|0|N|1200|1",
                       "3|02072025-3|Haemoglobin|0|N|100|1"}
        << QStringList{"1|1|[]|Abdomen|[]", "2|1|[]|Biopsy|[Gross:]", "3|1|[]|Haemoglobin|[]",
                       "3|2|[13]|Haemoglobin|[]"};
    // With nothing ordered the patient and the payment are still written: newRegistration()
    // expects patient id 1 and one AMOUNTPAID row here too.
    QTest::newRow("empty grid") << QStringList{} << true << QStringList{} << QStringList{};
}

void RegistrationSaveTest::newRegistration()
{
    QFETCH(QStringList, grid);
    QFETCH(bool, commission);
    QFETCH(QStringList, expectedDocuments);
    QFETCH(QStringList, expectedFields);
    RegistrationFixture f;
    SavePatientRequest r = f.registration(items(f, grid));
    // The box belongs to the patient part of the request, and for a new registration it decides
    // the flag of all its documents.
    r.patient.blnCommission = commission;
    const SavePatientOutcome out = f.save(r);
    QCOMPARE(out.patientId, 1);
    QCOMPARE(gLastPatientId, 1);
    QCOMPARE(documents(f), expectedDocuments);
    QCOMPARE(fields(f), expectedFields);
    // The returned ids cover profile headers and members as well as single tests, so the worked
    // example reports five for a grid of three rows.
    QCOMPARE(out.insertedDocuments.size(), expectedDocuments.size());
    QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM AMOUNTPAID")).toInt(), 1);
}

void RegistrationSaveTest::patientRowAndPayment()
{
    RegistrationFixture f;
    const SavePatientRequest r = f.registration({f.glucose});
    f.save(r);
    // SELECT * ties the expectation to the table's columns and their order, so a column added to
    // PATIENT must be added here. The apostrophe in the name would end a quoted SQL literal if
    // values were pasted into the statement. The age keeps its surrounding spaces in this row,
    // whereas the documents carry it trimmed.
    QCOMPARE(
        f.rows(QStringLiteral("SELECT * FROM PATIENT")),
        QStringList{QStringLiteral("1|Asha O'Neil|12, Station Road|Near the market| 34;0;0 |%1|Pune|"
                                   "asha@example.com|MH|411001|West|9800000001|Female|2025-07-01 00:00:00|"
                                   "2025-06-30 00:00:00|%2|7|%3|17|W-3|IPD|Y|150|15|10|15|200|Fasting sample|"
                                   "clerk|2025-07-02 10:30:00|<null>")
                        .arg(f.cityCentre)
                        .arg(f.drRao)
                        .arg(f.drIyer)});
    // The payment is dated by the registration, 1 July, while its last column holds the moment of
    // saving, 2 July at 10:30.
    QCOMPARE(f.rows(QStringLiteral("SELECT * FROM AMOUNTPAID")),
             QStringList{QStringLiteral("1|1|2025-07-01 00:00:00|200|clerk|2025-07-02 10:30:00")});
}

void RegistrationSaveTest::documentsCopyTheRegistration()
{
    RegistrationFixture f;
    // This gives four documents: a single test, a header and two members. SELECT DISTINCT below
    // folds them into one line only if they agree in each listed column, so a single expected line
    // checks them all.
    f.save(f.registration({f.glucose, f.lipid}));
    // Every document: doctors, sex, trimmed age, centre, ward, OPD/IPD, sample date, no employee,
    // no print, not complete, lab number, user and moment.
    QCOMPARE(
        f.rows(QStringLiteral("SELECT DISTINCT DOCHDR_lPatientId, DOCHDR_lDoctorId, DOCHDR_sDescription, "
                              "DOCHDR_dDate, DOCHDR_Sex, DOCHDR_Age, DOCHDR_Sample, DOCHDR_lEmployeeid, "
                              "NoOfPrintOuts, MarkComplete, Doctorid2, labno, WardNo, HOSPTYPE, Sample_Date, "
                              "Userid, CurrentDate FROM DOCHDR")),
        QStringList{QStringLiteral("1|%1||2025-07-01 00:00:00|Female|34;0;0|%2|<null>|0|N|%3|17|W-3|IPD|"
                                   "2025-06-30 00:00:00|clerk|2025-07-02 10:30:00")
                        .arg(f.drRao)
                        .arg(f.cityCentre)
                        .arg(f.drIyer)});
}

void RegistrationSaveTest::consecutiveSaves()
{
    RegistrationFixture f;
    const SavePatientOutcome first = f.save(f.registration({f.glucose, f.lipid}));
    SavePatientRequest second = f.registration({f.chestXray});
    // The fixture's request carries lab number 17, so the second registration gets the next one.
    second.patient.labno = 18;
    const SavePatientOutcome next = f.save(second);
    QCOMPARE(first.patientId, 1);
    QCOMPARE(next.patientId, 2);
    // Lipid takes three ids, its header and two members, so the first save ends at 4 and the
    // second goes on with 5. Patients are counted separately, from 1 to 2.
    QCOMPARE(first.insertedDocuments, (QList<qint32>{1, 2, 3, 4}));
    QCOMPARE(next.insertedDocuments, QList<qint32>{5});
    QCOMPARE(gLastPatientId, 2);
}

void RegistrationSaveTest::moreRowsThanOneStatementCarries()
{
    // A server takes the documents and their fields in statements of many rows: a registration
    // bigger than one statement still stores every row, in the order of the grid.
    RegistrationFixture f;
    // Five defaults per test multiply the field rows: 90 tests alone and 80 as members make 170 ×
    // 5 = 850.
    const QStringList defaults{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                               QStringLiteral("d"), QStringLiteral("e")};
    QList<qint32> grid;
    // The number is padded to three digits, as in "Test 007", and equals the item's position in
    // the grid, which the seeded lambda below relies on.
    for (int i = 0; i < 90; ++i)
        grid << f.addItem(QStringLiteral("Test %1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("P"), 10,
                          defaults);
    // The first 80 tests are ordered twice, once by themselves and once as members of this
    // profile, and must be stored both times.
    const qint32 profile = f.addProfile(QStringLiteral("Panel"), 400, grid.mid(0, 80));
    grid << profile;
    const SavePatientOutcome out = f.save(f.registration(grid));

    QStringList expectedDocuments, expectedFields;
    qint32 id = 0;
    // Adds the expected line of the next document and moves id on to it. The caller's argument id
    // + 1 is evaluated before this increment, so it is already the number the document is about to
    // get.
    auto document = [&](qint32 test, const QString &profileColumn, qint32 code) {
        ++id;
        expectedDocuments << QStringLiteral("%1|02072025-%2|%3|%4")
                                 .arg(id)
                                 .arg(code)
                                 .arg(f.scalar(QStringLiteral("SELECT TESTMST_Name FROM TESTMST WHERE "
                                                              "TESTMST_CurrentId = ?"),
                                               {test})
                                          .toString(),
                                      profileColumn);
    };
    // Uses the id that document() has just set, so it must be called straight after it for the
    // same test.
    auto seeded = [&](qint32 test) {
        for (int n = 1; n <= 5; ++n)
            expectedFields << QStringLiteral("%1|%2|[%3]|Test %4|[]")
                                  .arg(id)
                                  .arg(n)
                                  .arg(defaults.at(n - 1))
                                  .arg(grid.indexOf(test), 3, 10, QLatin1Char('0'));
    };
    for (qint32 test : grid.mid(0, 90)) {
        document(test, QStringLiteral("0"), id + 1);
        seeded(test);
    }
    // The header's number is kept because its members share it as their code: the header is
    // document 91, and documents 92 to 171 all carry code 91.
    const qint32 header = id + 1;
    document(profile, QStringLiteral("-1"), header);
    for (qint32 member : grid.mid(0, 80)) {
        document(member, QStringLiteral("Panel"), header);
        seeded(member);
    }
    // 90 single tests, one header and 80 members.
    QCOMPARE(out.insertedDocuments.size(), 171);
    QCOMPARE(f.rows(QStringLiteral(
                 "SELECT H.DOCHDR_lDocumentId, H.DOCHDR_sDocNo, T.TESTMST_Name, CASE WHEN H.Profileid > 0 "
                 "THEN P.TESTMST_Name ELSE CAST(H.Profileid AS TEXT) END FROM DOCHDR H "
                 "LEFT JOIN TESTMST T ON T.TESTMST_CurrentId = H.DOCHDR_TestCatID "
                 "LEFT JOIN TESTMST P ON P.TESTMST_CurrentId = H.Profileid ORDER BY H.DOCHDR_lDocumentId")),
             expectedDocuments);
    // No fields are expected for document 91, as seeded() is not called for the header.
    QCOMPARE(fields(f), expectedFields);
}

void RegistrationSaveTest::idsAreNeverHandedOutTwice()
{
    // Report files and bills are named by these ids: a deleted last registration keeps its ids.
    RegistrationFixture f;
    f.save(f.registration({f.glucose}));
    SavePatientRequest second = f.registration({f.lipid});
    second.patient.labno = 18;
    f.save(second);
    // This removes patient 2 with documents 2 to 4, the highest ids in use. Numbering from the
    // highest id still stored would give the next save patient 2 and document 2 again.
    QVERIFY(PatientListStore(f.db()).deletePatient(2, f.reportFolder()).ok());
    SavePatientRequest third = f.registration({f.urine});
    third.patient.labno = 19;
    const SavePatientOutcome out = f.save(third);
    // The numbering goes on as if nothing had been deleted: patient 3 and document 5.
    QCOMPARE(out.patientId, 3);
    QCOMPARE(out.insertedDocuments, QList<qint32>{5});
}

void RegistrationSaveTest::edit_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("expected"); // copies()
    // Glucose has three fields, haemoglobin two, the chest X-ray one and urine none. Lipid
    // therefore accounts for 3 rows, and glucose with lipid for 6.
    QTest::addColumn<int>("fieldRows");

    // Before: document 1 glucose, 2-4 the lipid profile (3 haemoglobin, 4 chest X-ray), 5 the X-ray.
    // Doctors 1 (Dr. Rao) and 2 (Dr. Iyer), centres 1 (City) and 2 (North).
    QTest::newRow("removes, keeps and adds")
        << QStringList{"glucose", "lipid", "chestXray"} << QStringList{"lipid", "urine"}
        << QStringLiteral("rate 480, commission off")
        << QStringList{
               "2|2025-07-01 00:00:00|1|2|Female|34;0;0|1|W-3|IPD|2025-06-30 00:00:00|480|1",
               "3|2025-07-01 00:00:00|1|2|Female|34;0;0|1|W-3|IPD|2025-06-30 00:00:00|0|1",
               "4|2025-07-01 00:00:00|1|2|Female|34;0;0|1|W-3|IPD|2025-06-30 00:00:00|0|1",
               // Added in the edit: the commission box says no.
               "6|2025-07-01 00:00:00|1|2|Female|34;0;0|1|W-3|IPD|2025-06-30 00:00:00|50|0",
           }
        << 3;
    // Taking the profile out of the grid removes its header and both members, documents 2 to 4,
    // and leaves the three fields of glucose.
    QTest::newRow("removes a profile with its members")
        << QStringList{"glucose", "lipid"} << QStringList{"glucose"} << QString()
        << QStringList{"1|2025-07-01 00:00:00|1|2|Female|34;0;0|1|W-3|IPD|2025-06-30 00:00:00|150|1"} << 3;
    // Only the registration date moves to 5 July; the sample date is a separate value and stays at
    // 30 June.
    QTest::newRow("changed date moves every kept document")
        << QStringList{"glucose", "lipid"} << QStringList{"glucose", "lipid"} << QStringLiteral("date")
        << QStringList{
               "1|2025-07-05 00:00:00|1|2|Female|34;0;0|1|W-3|IPD|2025-06-30 00:00:00|150|1",
               "2|2025-07-05 00:00:00|1|2|Female|34;0;0|1|W-3|IPD|2025-06-30 00:00:00|500|1",
               "3|2025-07-05 00:00:00|1|2|Female|34;0;0|1|W-3|IPD|2025-06-30 00:00:00|0|1",
               "4|2025-07-05 00:00:00|1|2|Female|34;0;0|1|W-3|IPD|2025-06-30 00:00:00|0|1",
           }
        << 6;
    // These lines equal those of an unchanged registration because copies() does not show the lab
    // number. The proof for this case is the lab number query in edit().
    QTest::newRow("corrected lab number reaches headers and members")
        << QStringList{"glucose", "lipid"} << QStringList{"glucose", "lipid"} << QStringLiteral("labno")
        << QStringList{
               "1|2025-07-01 00:00:00|1|2|Female|34;0;0|1|W-3|IPD|2025-06-30 00:00:00|150|1",
               "2|2025-07-01 00:00:00|1|2|Female|34;0;0|1|W-3|IPD|2025-06-30 00:00:00|500|1",
               "3|2025-07-01 00:00:00|1|2|Female|34;0;0|1|W-3|IPD|2025-06-30 00:00:00|0|1",
               "4|2025-07-01 00:00:00|1|2|Female|34;0;0|1|W-3|IPD|2025-06-30 00:00:00|0|1",
           }
        << 6;
    // The grid comes back in reverse order, yet the documents keep their ids: they are matched by
    // test and not by position. The centre changes to North without a new price, so glucose stays
    // at the 150 of its grid row.
    QTest::newRow("corrected details reach headers and members")
        << QStringList{"glucose", "lipid"} << QStringList{"lipid", "glucose"} << QStringLiteral("details")
        << QStringList{
               "1|2025-07-01 00:00:00|2|0|Male|41|2||OPD|2025-07-01 00:00:00|150|1",
               "2|2025-07-01 00:00:00|2|0|Male|41|2||OPD|2025-07-01 00:00:00|500|1",
               "3|2025-07-01 00:00:00|2|0|Male|41|2||OPD|2025-07-01 00:00:00|0|1",
               "4|2025-07-01 00:00:00|2|0|Male|41|2||OPD|2025-07-01 00:00:00|0|1",
           }
        << 6;
}

void RegistrationSaveTest::edit()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(QString, change);
    QFETCH(QStringList, expected);
    QFETCH(int, fieldRows);
    RegistrationFixture f;
    const SavePatientRequest saved = f.registration(items(f, before));
    const SavePatientOutcome first = f.save(saved);

    SavePatientRequest edit = editOf(saved, first.patientId);
    // The grid is rebuilt from fresh rows, so documents can be kept only by recognising their
    // tests.
    edit.grdTestList.clear();
    for (qint32 item : items(f, after))
        edit.grdTestList << f.row(item);
    if (change.startsWith(QLatin1String("rate 480"))) {
        // The first row is lipid in this case, so 480 must reach its header. The unticked box
        // applies to the added urine only; the kept documents still show commission 1.
        edit.grdTestList[0].rate = 480;
        edit.patient.blnCommission = false;
    } else if (change == QLatin1String("date")) {
        edit.patient.PATIENT_Date = QDate(2025, 7, 5);
    } else if (change == QLatin1String("labno")) {
        edit.patient.labno = 25;
    } else if (change == QLatin1String("details")) {
        edit.patient.PATIENT_Doctorid = f.drIyer;
        edit.patient.Doctorid2 = 0;
        edit.patient.PATIENT_Gender = QStringLiteral("Male");
        // The spaces are there to be trimmed: the documents must show plain "41".
        edit.patient.PATIENT_Age = QStringLiteral("  41  ");
        edit.patient.PATIENT_SampleCollected = f.northCentre;
        edit.patient.Wardno.clear();
        edit.patient.HospType = QStringLiteral("OPD");
        edit.patient.Sample_Date = QDate(2025, 7, 1);
    }
    // The documents removed in these cases hold only seeded defaults, so the save goes through
    // without a confirmation.
    const SavePatientOutcome out = f.save(edit);
    QCOMPARE(out.patientId, first.patientId);
    QCOMPARE(copies(f), expected);
    // Fields only for documents that still exist, none lost for the kept ones.
    QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM DOCDET")).toInt(), fieldRows);
    // The total above could be right by chance, with rows lost from one document and left over
    // from another; this finds fields whose document is gone.
    QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM DOCDET WHERE DOCDET_lHeaderId NOT IN "
                                     "(SELECT DOCHDR_lDocumentId FROM DOCHDR)"))
                 .toInt(),
             0);
    QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM PATIENT")).toInt(), 1);
    // Every document carries the registration's lab number, so the patient is one node of a tree.
    QCOMPARE(f.rows(QStringLiteral("SELECT DISTINCT H.labno || '|' || P.labno FROM DOCHDR H "
                                   "JOIN PATIENT P ON P.PATIENT_id = H.DOCHDR_lPatientId")),
             QStringList{QStringLiteral("%1|%1").arg(edit.patient.labno)});
    // The range is the single day of the edited date, so the changed date case finds the patient
    // on 5 July.
    const auto tree = PatientTreeStore(f.db()).patients(edit.patient.PATIENT_Date, edit.patient.PATIENT_Date,
                                                        PatientTreeOrder::ByLabNo, PatientTreeDocuments::Any);
    QVERIFY2(tree.ok(), qPrintable(tree.message()));
    QCOMPARE(tree.value().size(), 1);
}

void RegistrationSaveTest::removalOfResults_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<bool>("yes");
    // Lists only the removed documents that hold results, which can be fewer than those the edit
    // removes.
    QTest::addColumn<QList<qint32>>("asked");

    // Saved: document 1 glucose, 2-4 the lipid profile (3 haemoglobin, 4 chest X-ray), 5 the X-ray.
    const QString value =
        QStringLiteral("UPDATE DOCDET SET DOCDET_tFieldValue = '98' WHERE DOCDET_lHeaderId = 1 "
                       "AND DOCDET_lFieldNo = 1");
    QTest::newRow("value entered, No")
        << value << QStringList{"lipid", "chestXray"} << false << QList<qint32>{1};
    QTest::newRow("value entered, Yes")
        << value << QStringList{"lipid", "chestXray"} << true << QList<qint32>{1};
    // The whole profile goes, documents 2 to 4, but only member 4 has a text of its own, so only 4
    // is asked about. The X-ray ordered by itself is document 5 and stays.
    QTest::newRow("member's report text, Yes")
        << QStringLiteral("UPDATE DOCDET SET DOCDET_tFieldValue1 = 'Opacity in the left lobe' "
                          "WHERE DOCDET_lHeaderId = 4")
        << QStringList{"glucose", "chestXray"} << true << QList<qint32>{4};
    // The mark alone is enough to ask, even though the document still has nothing but its default
    // text.
    QTest::newRow("complete, No") << QStringLiteral(
                                         "UPDATE DOCHDR SET MarkComplete = 'Y' WHERE DOCHDR_lDocumentId = 5")
                                  << QStringList{"glucose", "lipid"} << false << QList<qint32>{5};
    // One printout of a member also counts, again without any value entered.
    QTest::newRow("printed, Yes") << QStringLiteral(
                                         "UPDATE DOCHDR SET NoOfPrintOuts = 1 WHERE DOCHDR_lDocumentId = 3")
                                  << QStringList{"glucose", "chestXray"} << true << QList<qint32>{3};
    // The seeded defaults are no result: nothing to ask.
    QTest::newRow("defaults only") << QString() << QStringList{"urine"} << true << QList<qint32>{};
}

void RegistrationSaveTest::removalOfResults()
{
    QFETCH(QString, setup);
    QFETCH(QStringList, after);
    QFETCH(bool, yes);
    QFETCH(QList<qint32>, asked);
    RegistrationFixture f;
    const SavePatientRequest saved = f.registration(items(f, {"glucose", "lipid", "chestXray"}));
    f.save(saved);
    if (!setup.isEmpty())
        f.exec(setup);
    // Taken after the setup, so the comparison below covers the entered result too.
    const QStringList stored = f.dump();
    // The first save has set this to 1; from 0 it shows whether the edit changed it.
    gLastPatientId = 0;

    SavePatientRequest edit = editOf(saved, 1);
    edit.grdTestList.clear();
    for (qint32 item : items(f, after))
        edit.grdTestList << f.row(item);
    RegistrationStore store(f.db());
    // The first attempt carries no confirmation. Needing one is no error: ok() holds, saved is
    // false and toConfirm names the documents.
    const auto first = store.SavePatient(edit);
    QVERIFY2(first.ok(), qPrintable(first.message()));
    QList<qint32> listed;
    for (const RemovedDocument &d : first.value().toConfirm) {
        listed << d.documentId;
        QVERIFY(RegistrationStore::removalQuestion(first.value().toConfirm).contains(d.testName));
    }
    QCOMPARE(listed, asked);
    if (!asked.isEmpty()) {
        QVERIFY(!first.value().saved);
        QCOMPARE(f.dump(), stored); // asking wrote nothing
        QCOMPARE(gLastPatientId, 0);
        if (!yes)
            return; // No: the save is not repeated, the registration stays as stored
        // The second request is the same edit plus the ids that were asked about; these are what
        // allow the removal.
        edit.confirmedRemovals = listed;
        const auto second = store.SavePatient(edit);
        QVERIFY2(second.ok() && second.value().saved, qPrintable(second.message()));
    } else {
        QVERIFY(first.value().saved);
    }
    // After a Yes the results go together with their documents. With nothing asked the loop does
    // not run.
    for (qint32 id : asked)
        QCOMPARE(
            f.scalar(QStringLiteral("SELECT COUNT(*) FROM DOCDET WHERE DOCDET_lHeaderId = ?"), {id}).toInt(),
            0);
    // Reached only when the edit was saved, either at once or after the confirmation.
    QCOMPARE(gLastPatientId, 1);
}

void RegistrationSaveTest::registrationPaymentOnly()
{
    RegistrationFixture f;
    const SavePatientRequest saved = f.registration({f.glucose});
    f.save(saved);
    // Billing's later payment and refund.
    f.exec(
        QStringLiteral("INSERT INTO AMOUNTPAID (Patientid, PayDate, AmountPaid, userid, CurrentDate) VALUES "
                       "(1, '2025-07-03 00:00:00', 300, 'cashier', '2025-07-03 09:00:00'), "
                       "(1, '2025-07-04 00:00:00', -50, 'cashier', '2025-07-04 09:00:00')"));
    SavePatientRequest edit = editOf(saved, 1);
    // The edit changes the amount from 200 to 250 and the date to 2 July. Only payment 1 may
    // follow; billing's rows 2 and 3 keep their dates, amounts and user.
    edit.patient.PATIENT_AmountPaid = 250;
    edit.patient.PATIENT_Date = QDate(2025, 7, 2);
    f.save(edit);
    QCOMPARE(
        f.rows(QStringLiteral("SELECT Paymentid, PayDate, AmountPaid, userid FROM AMOUNTPAID ORDER BY 1")),
        (QStringList{"1|2025-07-02 00:00:00|250|clerk", "2|2025-07-03 00:00:00|300|cashier",
                     "3|2025-07-04 00:00:00|-50|cashier"}));
    // The patient row holds the registration payment alone, 250, and not the balance of 250 + 300
    // - 50 = 500.
    QCOMPARE(f.scalar(QStringLiteral("SELECT PATIENT_AmountPaid FROM PATIENT")).toDouble(), 250.0);

    // A registration without any payment row gets its registration payment back.
    f.exec(QStringLiteral("DELETE FROM AMOUNTPAID"));
    f.save(edit);
    // Exactly one row comes back, with the amount of the edit; billing's deleted payments are not
    // restored.
    QCOMPARE(f.rows(QStringLiteral("SELECT Patientid, AmountPaid FROM AMOUNTPAID")), QStringList{"1|250"});
}

void RegistrationSaveTest::failureWritesNothing_data()
{
    QTest::addColumn<bool>("edit");
    QTest::addColumn<bool>("patientGone");
    // The flags mean edit and patientGone; the second has an effect only together with the first.
    QTest::newRow("new registration") << false << false;
    QTest::newRow("edit") << true << false;
    QTest::newRow("edit of a deleted registration") << true << true;
}

void RegistrationSaveTest::failureWritesNothing()
{
    QFETCH(bool, edit);
    QFETCH(bool, patientGone);
    RegistrationFixture f;
    // Two fields of one number: the last document's fields can not be stored.
    const qint32 broken =
        f.addItem(QStringLiteral("Broken"), QStringLiteral("P"), 10, {QString(), QString()});
    // The item was added with two empty defaults, hence two fields; giving both the number 1 makes
    // them collide when the document is seeded.
    f.exec(QStringLiteral("UPDATE TESTDET SET TESTDET_FieldNo = 1 WHERE TESTDET_TestMasterID = ?"), {broken});
    SavePatientRequest r = f.registration({f.glucose, f.lipid});
    if (edit) {
        // The first save has to succeed, so the broken item is not in the grid yet.
        f.save(r);
        r = editOf(r, 1);
        r.patient.PATIENT_Name = QStringLiteral("Changed");
        // This edit would drop glucose and lipid, add an X-ray and rename the patient before
        // ending on the broken item, so any part of it left behind shows in the dump.
        r.grdTestList = {f.row(f.chestXray), f.row(broken)};
        // Only the patient row goes, its documents stay, so the edit has no registration to
        // update.
        if (patientGone)
            f.exec(QStringLiteral("DELETE FROM PATIENT"));
    }
    // Taken after the deletion above, so the missing patient is part of the state that must not
    // change.
    const QStringList stored = f.dump();
    gLastPatientId = 0;
    // Appended last, so valid documents come before the one that fails and must not be left
    // behind.
    if (!edit)
        r.grdTestList.append(f.row(broken));
    const auto out = RegistrationStore(f.db()).SavePatient(r);
    QVERIFY(!out.ok());
    QVERIFY(!out.message().isEmpty());
    // The whole dump is compared, so neither a partial row nor a partial removal can go unnoticed.
    QCOMPARE(f.dump(), stored);
    QCOMPARE(gLastPatientId, 0);
}

ORVANE_TEST(RegistrationSaveTest)
#include "tst_save.moc"
