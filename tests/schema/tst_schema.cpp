// The schema steps on real SQLite files: fresh files, upgrades over kept rows, the column
// orders that code writes by position, the views over a small laboratory, and failed steps.
#include "schema/Columns.h"
#include "schema/SchemaSteps.h"
#include "support/TestRunner.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

using schema::DatabaseFile;

// Checks the schema steps by running them on throwaway SQLite files and reading the result back
// through plain queries. Most tests take the same path: open a new numbered file, bring it up with
// schema::upgrade or by hand to an earlier step, insert rows, then compare text lists. The free
// helpers turn query results into string lists, so that a mismatch prints readably. Where a test
// has a _data slot, that slot supplies the cases and its partner fetches them by column name.
// Registering DatabaseFile as a metatype lets it travel through those data tables.
Q_DECLARE_METATYPE(schema::DatabaseFile)

namespace {

// Runs each statement, failing the test on the first error.
void exec(QSqlDatabase db, const QStringList &statements)
{
    // QFAIL expands to a plain return, so it leaves this helper at the first failed statement and
    // marks the test failed; the calling test still runs on from the line after the call.
    for (const QString &s : statements) {
        QSqlQuery q(db);
        if (!q.exec(s))
            QFAIL(qPrintable(QStringLiteral("%1\n  -> %2").arg(s, q.lastError().text())));
    }
}

// Lists the objects of one kind, "table" or "view". SQLite keeps its own objects, such as
// sqlite_sequence, under the sqlite_ prefix; leaving them out lets the result be compared with a
// list of the schema's own names.
QStringList names(QSqlDatabase db, const QString &type)
{
    QSqlQuery q(db);
    // ORDER BY name sorts by byte value here, so upper case comes before "_" and "_" before lower
    // case. An expected list must be sorted the same way, as freshFile does.
    q.prepare(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = ? AND name NOT LIKE 'sqlite_%' ORDER BY name"));
    q.addBindValue(type);
    q.exec();
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

QStringList columns(QSqlDatabase db, const QString &table)
{
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT name FROM pragma_table_info('%1') ORDER BY cid").arg(table));
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Every row of a query as "a|b|c" (NULL as "~"), in the query's order.
QStringList rows(QSqlDatabase db, const QString &sql)
{
    // A failed query comes back as a single row that starts with "error: ". It then fails the
    // caller's comparison with the database's message in view, where an empty list could pass for
    // a query that found nothing.
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        qWarning() << sql << q.lastError().text();
        return {QStringLiteral("error: ") + q.lastError().text()};
    }
    QStringList out;
    while (q.next()) {
        QStringList cells;
        // The NULL mark keeps a missing value apart from an empty text: the row (1, NULL, '')
        // becomes "1|~|". The expected lists depend on that difference, for example for a field
        // without a result as against a patient without a doctor.
        for (int i = 0; i < q.record().count(); ++i)
            cells << (q.isNull(i) ? QStringLiteral("~") : q.value(i).toString());
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Reads the first column of the first row as a number. A failed query or an empty result gives -1,
// which no count(*) can return, so an error cannot pass for a count of 0. A NULL value reads as 0.
int scalar(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next())
        return -1;
    return q.value(0).toInt();
}

// Applies the steps up to and including `last` by hand, as an older program would have left the file.
void applyStepsUpTo(QSqlDatabase db, DatabaseFile file, int last)
{
    // The loop stops at the first step numbered above last, so it relies on schema::steps giving
    // the steps in rising order. With last = 0 it applies nothing and the file stays empty at
    // version 0.
    for (const schema::Step &s : schema::steps(file)) {
        if (s.number > last)
            break;
        exec(db, schema::splitStatements(s.sql));
        exec(db, {QStringLiteral("PRAGMA user_version = %1").arg(s.number)});
    }
}

// The full set of tables that a new data file must hold, compared for equality in freshFile: a
// table added to or dropped from the steps needs the same change here. The order is free, as the
// test sorts a copy.
const QStringList kDataTables = {"AMOUNTPAID",
                                 "COLLECTIONCENTER",
                                 "COMSETTING",
                                 "ANALYZERJOURNAL",
                                 "ANALYZERSTORED",
                                 "DOCDET",
                                 "DOCHDR",
                                 "DOCHISTO",
                                 "DOCSAVES",
                                 "DOCTOR",
                                 "EMAILLOG",
                                 "EMPLOYEE",
                                 "FTP",
                                 "KEYFLOOR",
                                 "GROUPDET",
                                 "LABELGROUP",
                                 "NARRATIONS",
                                 "PATIENT",
                                 "PATIENTDUE",
                                 "PATIENT_BILL_DETAILS",
                                 "PREDEFVAL",
                                 "PROFDET",
                                 "RATELIST",
                                 "SMSAPI",
                                 "SMS_SET",
                                 "SMTPSETTING",
                                 "TALLYSETTING",
                                 "TESTDET",
                                 "TESTMST",
                                 "TESTREGISTER",
                                 "TESTVALIDATION",
                                 "TESTMST_VERSION",
                                 "TEST_Format_DET",
                                 "TSTOUTSIDE",
                                 "UNITOUTCOME",
                                 "UPLOADFOLDER",
                                 "USERRIGHTS",
                                 "USERS"};

// The full set of views of a data file. Besides comparing the names, freshFile selects from each
// entry, so a view listed here must also run on a file without laboratory rows. The spelling
// counts, upper and lower case included.
const QStringList kDataViews = {
    "QER_Amountpaid",   "QER_BILL",          "QER_Collection",           "QER_DAILYREGISTER",
    "QER_PATIENT",      "QER_PATIENTREPORT", "QER_PATIENTSUMMARY",       "QER_PAYMENTS",
    "QER_Pending_Test", "QER_Preview",       "QER_ResultRegisterReport", "QER_SPECIALTESTS",
    "QER_TESTS",        "QER_TstOutSide",    "Qer_ResultRegister",       "VW_Patient_Bill_Details",
    "qer_ratelist"};

// A small laboratory: two doctors, a centre, an employee; a test "CBC" with two fields (the
// first in the result register), a profile "LFT" of two tests, an X-ray. Patient 1 has the
// CBC, the profile (header 11, members 12 and 13) and the X-ray, pays 500 and gets 50 back;
// patient 2 has no documents and no doctor.
const QStringList kLaboratory = {
    "INSERT INTO DOCTOR (DOCTOR_id, DOCTOR_Name, DOCTOR_Commission) VALUES (1, 'Dr Asha Rao', 10), (2, 'Dr "
    "Vik Sen', 5)",
    "INSERT INTO COLLECTIONCENTER (CENTER_id, CENTER_Name) VALUES (1, 'North Centre')",
    "INSERT INTO EMPLOYEE (EMPLOYEE_id, EMPLOYEE_Name) VALUES (1, 'Ravi')",
    "INSERT INTO TESTMST (TESTMST_CurrentId, TESTMST_Name, Type, TESTMST_Alias, TESTMST_Rate, "
    "TESTMST_Lumsum) VALUES "
    "(1, 'CBC', 'P', 'CBC', 200, 0), (2, 'SGOT', 'P', 'GOT', 150, 0), (3, 'SGPT', 'P', 'GPT', 150, 0), "
    "(4, 'LFT', 'R', 'LFT', 250, 0), (5, 'Chest X-Ray', 'X', 'CXR', 300, 50)",
    "INSERT INTO TESTDET (TESTDET_CurrentId, TESTDET_TestMasterID, TESTDET_FieldNo, TESTDET_FieldName, "
    "TESTDET_sAlias, TESTDET_sUnit, TESTDET_sDefault) VALUES "
    "(1, 1, 1, 'Haemoglobin', 'HB', 'g/dL', ''), (2, 1, 2, 'WBC', '', '/cumm', ''), "
    "(3, 2, 1, 'SGOT', '', 'U/L', ''), (4, 3, 1, 'SGPT', '', 'U/L', ''), (5, 5, 1, 'CXR.doc', '', '', "
    "'Normal study')",
    "INSERT INTO PROFDET (ProfileId, Testid) VALUES (4, 2), (4, 3)",
    "INSERT INTO TESTREGISTER (TESTMST_ID, TESTDET_Fieldno) VALUES (1, 1)",
    "INSERT INTO RATELIST (Centerid, Testid, TestRate, Discount) VALUES (1, 1, 180, 10), (1, 5, 280, 0)",
    "INSERT INTO PATIENT (PATIENT_id, PATIENT_Name, PATIENT_Date, PATIENT_Doctorid, Doctorid2, "
    "PATIENT_SampleCollected, labno, "
    "TotalAmount, EmergencyCharges, Discount, PATIENT_AmountPaid, blnCommission) VALUES "
    "(1, 'Meena Iyer', '2024-05-02 00:00:00', 1, 2, 1, 7, 750, 50, 100, 500, 'Y'), "
    "(2, 'John Das', '2024-05-02 00:00:00', 0, 0, 0, 8, 0, 0, 0, 0, 'N')",
    // Documents by position, as registration writes them.
    "INSERT INTO DOCHDR VALUES (10, '02052024-10', 1, 1, '', '2024-05-02 00:00:00', 1, 'Female', '30;0;0', "
    "1, 200, 1, 1, 0, 'N', 2, 7, '', 'OPD', '2024-05-02 00:00:00', 'admin', '2024-05-02 10:00:00', 0, 'N')",
    "INSERT INTO DOCHDR VALUES (11, '02052024-11', 1, 1, '', '2024-05-02 00:00:00', 4, 'Female', '30;0;0', "
    "1, 250, 1, NULL, 0, 'N', 2, 7, '', 'OPD', '2024-05-02 00:00:00', 'admin', '2024-05-02 10:00:00', -1, "
    "'Y')",
    "INSERT INTO DOCHDR VALUES (12, '02052024-11', 1, 1, '', '2024-05-02 00:00:00', 2, 'Female', '30;0;0', "
    "1, 0, 1, NULL, 0, 'N', 2, 7, '', 'OPD', '2024-05-02 00:00:00', 'admin', '2024-05-02 10:00:00', 4, 'Y')",
    "INSERT INTO DOCHDR VALUES (13, '02052024-11', 1, 1, '', '2024-05-02 00:00:00', 3, 'Female', '30;0;0', "
    "1, 0, 1, NULL, 0, 'N', 2, 7, '', 'OPD', '2024-05-02 00:00:00', 'admin', '2024-05-02 10:00:00', 4, 'Y')",
    "INSERT INTO DOCHDR VALUES (14, '02052024-14', 1, 2, '', '2024-05-02 00:00:00', 5, 'Female', '30;0;0', "
    "1, 300, 0, NULL, 1, 'N', 2, 7, '', 'OPD', '2024-05-02 00:00:00', 'admin', '2024-05-02 10:00:00', 0, "
    "'N')",
    "INSERT INTO DOCDET VALUES (10, 1, '12.5', 1, ''), (10, 2, '', 1, ''), (12, 1, '', 2, ''), (13, 1, '', "
    "3, ''), (14, 1, '', 5, 'Normal study')",
    "INSERT INTO AMOUNTPAID (Patientid, PayDate, AmountPaid, userid, CurrentDate) VALUES "
    "(1, '2024-05-02 00:00:00', 500, 'admin', '2024-05-02 10:00:00'), (1, '2024-05-03 00:00:00', -50, "
    "'admin', '2024-05-03 09:00:00')",
    "INSERT INTO TSTOUTSIDE (Patient_Id, PatientName, Test_Id, TestName, TestRate, Center_Id, CenterName) "
    "VALUES "
    "(1, 'Meena Iyer', 2, 'SGOT', 90, 1, 'North Centre')",
};

} // namespace

// Holds the test slots and the two helpers that give them a database. Qt Test runs the private
// slots and leaves the ordinary private members alone, so open and freshData must stay outside the
// slots section. The tests share the directory and the serial number but no database file, so they
// do not depend on each other's rows or on their order.
class TestSchema : public QObject
{
    Q_OBJECT

private:
    // Home of all the database files of a run. QTemporaryDir removes the directory with its
    // contents when this object is destroyed.
    QTemporaryDir m_dir;
    // Counts the calls of open and is never reset, so both the connection name and the file name
    // differ from one call to the next, also between the data rows of one test.
    int m_serial = 0;

    // Opens a new, empty database file under its own connection. The first call with "fresh.mdb"
    // gives connection tst_schema_1 and file 1_fresh.mdb, the next one tst_schema_2 and
    // 2_fresh.mdb. The handle is returned by value, and copies of it refer to the same connection.
    QSqlDatabase open(const QString &fileName)
    {
        // The increment must come before the file name is built, so that the connection and its
        // file carry the same number. A repeated connection name would make addDatabase replace
        // the earlier connection.
        const QString name = QStringLiteral("tst_schema_%1").arg(++m_serial);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(m_dir.filePath(QStringLiteral("%1_%2").arg(m_serial).arg(fileName)));
        // QVERIFY and QFAIL need a function that returns nothing, so this helper ends the whole
        // run with qFatal when it has no database to hand back.
        if (!db.open())
            qFatal("cannot open %s", qPrintable(db.databaseName()));
        return db;
    }

    // Gives a data file at the latest step, holding just what the steps themselves put there.
    // Tests that need laboratory rows insert them afterwards. A failed upgrade stops the run,
    // since the callers could not show anything without the schema.
    QSqlDatabase freshData()
    {
        QSqlDatabase db = open(QStringLiteral("Quelvar.mdb"));
        const orvane::Result<> upgraded = schema::upgrade(db, DatabaseFile::Data);
        if (!upgraded)
            qFatal("%s", qPrintable(upgraded.message()));
        return db;
    }

private slots:
    // Qt Test calls init before each test function and before each of its data rows, and skips
    // that run when the check fails. Without a usable directory no database could be opened.
    void init() { QVERIFY(m_dir.isValid()); }

    // One case for each kind of database file, with the tables and views it must end up with. Only
    // the data file has views; the others expect an empty list, so a view that strays into one of
    // them fails the test.
    void freshFile_data()
    {
        // The type given to addColumn and the name must match those in QFETCH in the partner slot;
        // a mismatch ends the run rather than failing one case.
        QTest::addColumn<DatabaseFile>("file");
        QTest::addColumn<QStringList>("tables");
        QTest::addColumn<QStringList>("views");
        QTest::newRow("system") << DatabaseFile::System << QStringList{"COMPANY"} << QStringList{};
        QTest::newRow("data") << DatabaseFile::Data << kDataTables << kDataViews;
        QTest::newRow("session") << DatabaseFile::Session
                                 << QStringList{"BARCODEPRINT", "CollectionCenterRegister", "ResultRegister",
                                                "temppatient"}
                                 << QStringList{};
        // "Company" here and "COMPANY" in the system file are different spellings, and the
        // comparison in freshFile is case-sensitive.
        QTest::newRow("settings") << DatabaseFile::Settings << QStringList{"Company", "UNMATCH"}
                                  << QStringList{};
    }

    // A new file gets every table and view; every view runs and exposes no two columns whose
    // names differ only in case (a record lookup by name would find the first one only).
    void freshFile()
    {
        QFETCH(DatabaseFile, file);
        QFETCH(QStringList, tables);
        QFETCH(QStringList, views);
        QSqlDatabase db = open(QStringLiteral("fresh.mdb"));
        // The file has just been created, so the upgrade starts from nothing and has to run all
        // the steps of this kind of file.
        QVERIFY(schema::upgrade(db, file).ok());
        QCOMPARE(schema::currentVersion(db), schema::latestVersion(file));
        // Without this check a kind of file with no steps at all would pass the line above, with 0
        // equal to 0.
        QVERIFY(schema::latestVersion(file) >= 1);

        // Takes the list by value, so the fetched list keeps its order. The case-sensitive sort
        // matches SQLite's byte order for these plain ASCII names: "QER_TstOutSide" comes before
        // "Qer_ResultRegister", and "qer_ratelist" comes last.
        auto sorted = [](QStringList l) {
            l.sort(Qt::CaseSensitive);
            return l;
        };
        QCOMPARE(names(db, QStringLiteral("table")), sorted(tables));
        QCOMPARE(names(db, QStringLiteral("view")), sorted(views));
        for (const QString &view : views) {
            QSqlQuery q(db);
            // SQLite accepts a CREATE VIEW whose tables or columns do not exist and reports the
            // error when the view is first used. Selecting from the view is therefore what proves
            // its definition, even when it gives no rows.
            QVERIFY2(q.exec(QStringLiteral("SELECT * FROM %1").arg(view)),
                     qPrintable(view + ": " + q.lastError().text()));
            QStringList lower;
            for (const QString &c : columns(db, view))
                lower << c.toLower();
            // removeDuplicates returns the number of entries it took out, so 0 means that the
            // lower-cased names were all different.
            QCOMPARE(lower.removeDuplicates(), 0);
        }
        // A second opening has nothing to do.
        QVERIFY(schema::upgrade(db, file).ok());
        // The version must still be the latest after the repeated upgrade: a program start on a
        // current file may neither fail nor move the number.
        QCOMPARE(schema::currentVersion(db), schema::latestVersion(file));
    }

    // The singleton rows that their screens only update must be there from the start.
    void seedRows()
    {
        QSqlDatabase db = freshData();
        // The comparison covers the whole table, so it fails on a second row as well as on a
        // missing one. An UPDATE on an empty table succeeds without storing anything, which is why
        // the row has to exist beforehand.
        QCOMPARE(rows(db, "SELECT ID, EnableSMS FROM SMSAPI"), QStringList{"1|0"});
        QCOMPARE(rows(db, "SELECT ID FROM FTP"), QStringList{"1"});
        // The empty cell between the bars is a Host of ''. A NULL would show as "~" and fail, so
        // the seeded row must hold an empty text there.
        QCOMPARE(rows(db, "SELECT ID, Host, Port, Security FROM SMTPSETTING"),
                 QStringList{"1||587|STARTTLS"});
        // No user comes with the schema. A missing USERS table would give -1 from scalar and fail
        // too.
        QCOMPARE(scalar(db, "SELECT count(*) FROM USERS"), 0);
    }

    // A file an older program made (first step only), holding rows, reaches the latest step
    // with its rows intact, and the new views see them.
    void upgradeKeepsRows()
    {
        QSqlDatabase db = open(QStringLiteral("old.mdb"));
        // Stops after step 1, so the rows below go into the tables as that step leaves them. The
        // inserts may name only columns that exist at that point.
        applyStepsUpTo(db, DatabaseFile::Data, 1);
        QCOMPARE(schema::currentVersion(db), 1);
        // The rows form one connected record: patient 1 has document 5 for test 1, with one field
        // value and a payment of 150 against a bill of 200. The DOCHDR row says nothing about
        // profile, print count or completion, so what is read back for those columns must come
        // from their defaults.
        exec(db, {
                     "INSERT INTO USERS (UserName, password, admin) VALUES ('admin', "
                     "'$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA', 1)",
                     "INSERT INTO TESTMST (TESTMST_CurrentId, TESTMST_Name, TESTMST_Alias) VALUES (1, 'CBC', "
                     "'CBC')",
                     "INSERT INTO TESTDET (TESTDET_CurrentId, TESTDET_TestMasterID, TESTDET_FieldNo, "
                     "TESTDET_FieldName) VALUES (1, 1, 1, 'HB')",
                     "INSERT INTO PATIENT (PATIENT_id, PATIENT_Name, PATIENT_Date, labno, TotalAmount) "
                     "VALUES (1, 'Meena Iyer', '2024-05-02 00:00:00', 7, 200)",
                     "INSERT INTO DOCHDR (DOCHDR_lDocumentId, DOCHDR_lPatientId, DOCHDR_TestCatID, "
                     "DOCHDR_dDate, labno) VALUES (5, 1, 1, '2024-05-02 00:00:00', 7)",
                     "INSERT INTO DOCDET VALUES (5, 1, '13.1', 1, '')",
                     "INSERT INTO AMOUNTPAID (Patientid, AmountPaid) VALUES (1, 150)",
                     "INSERT INTO PATIENT_BILL_DETAILS (Bill_Id, Bill_no, Bill_Date, Patient_id, BillAmt, "
                     "Bill_Category) VALUES (1, 1, '2024-05-02 00:00:00', 1, 200, 'P')",
                 });

        // Runs the steps after the first one over the rows just written. Everything compared below
        // is read after this call.
        QVERIFY(schema::upgrade(db, DatabaseFile::Data).ok());
        QCOMPARE(schema::currentVersion(db), schema::latestVersion(DatabaseFile::Data));
        // The insert gave no userid, so the 1 is the number SQLite assigned. It must survive the
        // upgrade, because USERRIGHTS rows refer to a user by that number.
        QCOMPARE(rows(db, "SELECT userid, UserName, admin FROM USERS"), QStringList{"1|admin|1"});
        QCOMPARE(rows(db, "SELECT PATIENT_id, PATIENT_Name, labno FROM PATIENT"),
                 QStringList{"1|Meena Iyer|7"});
        // The values after the document number are the defaults for a single, unprinted and
        // unfinished test. An old document must read this way, or lists that filter on Profileid
        // and IsProfile would lose it.
        QCOMPARE(
            rows(db,
                 "SELECT DOCHDR_lDocumentId, Profileid, IsProfile, NoOfPrintOuts, MarkComplete FROM DOCHDR"),
            QStringList{"5|0|N|0|N"});
        // The count shows that the bill was neither lost nor doubled by the upgrade, and the sum
        // that its amount is unchanged.
        QCOMPARE(rows(db, "SELECT count(*), sum(BillAmt) FROM PATIENT_BILL_DETAILS"), QStringList{"1|200"});
        // This one row needs the document, its test, the field definition and the stored value to
        // be joined, so it shows that the links between the old rows still hold.
        QCOMPARE(rows(db, "SELECT DOCHDR_lDocumentId, TESTMST_Name, TESTDET_FieldName, DOCDET_tFieldValue "
                          "FROM QER_TESTS"),
                 QStringList{"5|CBC|HB|13.1"});
        // The bill is 200 with no emergency charge or discount, and 150 has been paid: 200 - 150 =
        // 50. PATIENTDUE must hold the same 50, as a stored figure rather than a computed one.
        QCOMPARE(rows(db, "SELECT BillAmount - TotalAmountPaid FROM QER_PAYMENTS WHERE PATIENT_id = 1"),
                 QStringList{"50"});
        // The dues of the patients already there are filled in by the upgrade.
        QCOMPARE(rows(db, "SELECT PATIENT_id, Due FROM PATIENTDUE"), QStringList{"1|50"});
    }

    // The expected orders are spelled out in full and compared for equality, so a column added at
    // the end fails as well as one that moves. A change here has to go together with the code that
    // writes the table by position.
    void columnOrder_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("expected");
        // The laboratory inserts fill this table with bare VALUES lists of 24 items. The last two
        // are Profileid and IsProfile, so (-1, 'Y') marks a profile header and (4, 'Y') a member
        // of profile 4. A shifted column would give a document the wrong role without any SQL
        // error.
        QTest::newRow("DOCHDR") << "DOCHDR"
                                << QStringList{"DOCHDR_lDocumentId",
                                               "DOCHDR_sDocNo",
                                               "DOCHDR_lPatientId",
                                               "DOCHDR_lDoctorId",
                                               "DOCHDR_sDescription",
                                               "DOCHDR_dDate",
                                               "DOCHDR_TestCatID",
                                               "DOCHDR_Sex",
                                               "DOCHDR_Age",
                                               "DOCHDR_Sample",
                                               "DOCHDR_Rate",
                                               "DOCHDR_bCommission",
                                               "DOCHDR_lEmployeeid",
                                               "NoOfPrintOuts",
                                               "MarkComplete",
                                               "Doctorid2",
                                               "labno",
                                               "WardNo",
                                               "HOSPTYPE",
                                               "Sample_Date",
                                               "Userid",
                                               "CurrentDate",
                                               "Profileid",
                                               "IsProfile"};
        // DOCDET_tFieldValue and DOCDET_tFieldValue1 stand on either side of the test number. In
        // the laboratory the X-ray keeps its text in the last column and leaves the third one
        // empty.
        QTest::newRow("DOCDET") << "DOCDET"
                                << QStringList{"DOCDET_lHeaderId", "DOCDET_lFieldNo", "DOCDET_tFieldValue",
                                               "DOCDET_lTestCatId", "DOCDET_tFieldValue1"};
        QTest::newRow("PATIENT") << "PATIENT"
                                 << QStringList{"PATIENT_id",
                                                "PATIENT_Name",
                                                "PATIENT_Address1",
                                                "PATIENT_Address2",
                                                "PATIENT_Age",
                                                "PATIENT_SampleCollected",
                                                "PATIENT_City",
                                                "PATIENT_Country",
                                                "PATIENT_State",
                                                "PATIENT_Pincode",
                                                "PATIENT_Region",
                                                "PATIENT_Telno",
                                                "PATIENT_Gender",
                                                "PATIENT_Date",
                                                "Sample_Date",
                                                "PATIENT_Doctorid",
                                                "PATIENT_Companyid",
                                                "Doctorid2",
                                                "labno",
                                                "Wardno",
                                                "HospType",
                                                "blnCommission",
                                                "TotalAmount",
                                                "EmergencyCharges",
                                                "EmergencyChargesPecent",
                                                "Discount",
                                                "PATIENT_AmountPaid",
                                                "Remarks",
                                                "userid",
                                                "CurrentDate",
                                                "PATIENTno"};
        // The case "one rate per centre and test" in uniqueRows_data inserts into this table by
        // position, with the centre and the test first and the rate third.
        QTest::newRow("RATELIST") << "RATELIST" << QStringList{"Centerid", "Testid", "TestRate", "Discount"};
        QTest::newRow("SMS_SET") << "SMS_SET" << QStringList{"port",      "settings",  "sign",
                                                             "msgcenter", "emailbody", "modemdevice"};
        QTest::newRow("COMSETTING") << "COMSETTING"
                                    << QStringList{"Port", "BitsPerSec", "DataBits", "Parity", "StopBit"};
        QTest::newRow("TALLYSETTING")
            << "TALLYSETTING" << QStringList{"TallyPath", "XMLPath", "TallyVersion"};
        QTest::newRow("NARRATIONS") << "NARRATIONS" << QStringList{"NarrationId", "NarrationText"};
        QTest::newRow("USERS") << "USERS" << QStringList{"userid", "UserName", "password", "admin"};
    }

    // Tables that code writes or reads by position keep their columns in this order.
    void columnOrder()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, expected);
        // Each row of the data table gets its own upgraded file, although one file would hold all
        // these tables.
        QSqlDatabase db = freshData();
        QCOMPARE(columns(db, table), expected);
    }

    // The named columns that the stores write by are the table's own, in the table's order,
    // and the statement made from them inserts a row that reads back column for column.
    void namedColumnsFollowTheTable_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("named");
        // columnNames turns the constant column list into the names alone, so they can be compared
        // with what the database reports.
        QTest::newRow("PATIENT") << "PATIENT" << schema::columnNames(schema::patient::all);
        QTest::newRow("DOCHDR") << "DOCHDR" << schema::columnNames(schema::dochdr::all);
        QTest::newRow("DOCDET") << "DOCDET" << schema::columnNames(schema::docdet::all);
    }
    void namedColumnsFollowTheTable()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, named);
        QSqlDatabase db = freshData();
        // Compares names and order in one go. QCOMPARE leaves the test on a mismatch, so the
        // insert below runs only when the list and the table agree.
        QCOMPARE(named, columns(db, table));
        // The three lists are converted to one span type because the branches of a conditional
        // expression need a common type. The last branch takes any name other than PATIENT and
        // DOCHDR, so a new row in the data slot needs a branch of its own here.
        const auto all = table == "PATIENT"  ? std::span<const schema::Column>(schema::patient::all)
                         : table == "DOCHDR" ? std::span<const schema::Column>(schema::dochdr::all)
                                             : std::span<const schema::Column>(schema::docdet::all);
        // position counts from 0 and must equal the place in the list, because the values below
        // are bound by list index and read back by table index.
        for (std::size_t i = 0; i < all.size(); ++i)
            QCOMPARE(all[i].position, int(i));
        QSqlQuery q(db);
        // The statement must use positional placeholders in the order of the list, since bindValue
        // below addresses them by number.
        QVERIFY(q.prepare(schema::insertStatement(table.toStdString(), all)));
        // A value of the column's kind at every position, so a shifted column shows as a wrong value.
        const auto sample = [](std::string_view name, std::size_t i) -> QVariant {
            // The two flag columns hold letters, as in the laboratory rows, so the running number
            // would not be a value of their kind.
            if (name == "MarkComplete" || name == "IsProfile")
                return QStringLiteral("N");
            if (name == "DOCHDR_bCommission")
                return 1;
            // NULL stands for no employee. The running number would name an employee that this
            // test never inserts, and the column refers to the EMPLOYEE table.
            if (name == "DOCHDR_lEmployeeid")
                return QVariant();
            // The running number starts at 1, so PATIENT_id gets 1 and PATIENT_Name gets 2. Were
            // two such columns swapped, the read-back would show 2 where 1 is expected.
            return qint64(i + 1);
        };
        for (std::size_t i = 0; i < all.size(); ++i)
            q.bindValue(int(i), sample(all[i].name, i));
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        // The same query object is reused, which drops the prepared insert. SELECT * gives the
        // columns in the table's own order, independent of the constant list, and the table holds
        // just the row inserted above.
        QVERIFY(q.exec(QStringLiteral("SELECT * FROM %1").arg(table)) && q.next());
        // Both sides are compared as text because a column may store the number in its own type: a
        // text column returns "2" for the bound 2. NULL and its sample both become an empty
        // string.
        for (std::size_t i = 0; i < all.size(); ++i)
            QCOMPARE(q.value(int(i)).toString(), sample(all[i].name, i).toString());
    }

    // The test trees read the id and the name of TESTMST as columns 1 and 2.
    void testMasterLeadingColumns()
    {
        QSqlDatabase db = freshData();
        // The existing remark counts from 1, while mid counts from 0. The extra parentheses keep
        // the comma inside the braces from splitting the macro's arguments.
        QCOMPARE(columns(db, "TESTMST").mid(0, 2), (QStringList{"TESTMST_CurrentId", "TESTMST_Name"}));
        // The full count is fixed as well, so adding a column to TESTMST fails here until the
        // number is changed on purpose.
        QCOMPARE(columns(db, "TESTMST").size(), 15);
    }

    // Fixes the places of chosen COMPANY columns rather than the whole list. The indexes count
    // from 0, so at(12) is the thirteenth column and the last of the 29 has index 28.
    void companyColumns()
    {
        QSqlDatabase db = open(QStringLiteral("RerereRuzedor.mdb"));
        QVERIFY(schema::upgrade(db, DatabaseFile::System).ok());
        const QStringList c = columns(db, "COMPANY");
        // This check has to come first: QCOMPARE leaves the test on a mismatch, so the at() calls
        // below cannot go past the end of a shorter list.
        QCOMPARE(c.size(), 29);
        QCOMPARE(c.first(), QStringLiteral("COMPANY_Setupid"));
        QCOMPARE(c.at(12), QStringLiteral("COMPANY_DataLoc"));
        QCOMPARE(c.at(15), QStringLiteral("COMPANY_ReportLoc"));
        QCOMPARE(c.at(16), QStringLiteral("COMPANY_Series"));
        QCOMPARE(c.at(27), QStringLiteral("COMPANY_PaperSize"));
        QCOMPARE(c.last(), QStringLiteral("COMPANY_DataServer"));
    }

    // Each case is a query over the kLaboratory rows and the exact lines it must give. Since rows
    // compares in order, a query that can return several lines needs an ORDER BY or the result
    // could depend on SQLite's plan. Changing a laboratory row usually means working through the
    // figures here again.
    void views_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("expected");
        // Result fields only: the profile header (11) has none; the document's own doctor.
        QTest::newRow("QER_TESTS by document")
            << "SELECT DOCHDR_lDocumentId, DOCHDR_lPatientId, labno, PATIENT_Name, TESTMST_Alias, "
               "DOCDET_lFieldNo, "
               "TESTDET_FieldName, TESTDET_sUnit, DOCDET_tFieldValue, DOCTOR_Name, Doctor_Name2, "
               "CENTER_Name, EMPLOYEE_Name "
               "FROM QER_TESTS WHERE DOCHDR_lDocumentId = 10 ORDER BY DOCDET_lFieldNo"
            << QStringList{
                   "10|1|7|Meena Iyer|CBC|1|Haemoglobin|g/dL|12.5|Dr Asha Rao|Dr Vik Sen|North Centre|Ravi",
                   "10|1|7|Meena Iyer|CBC|2|WBC|/cumm||Dr Asha Rao|Dr Vik Sen|North Centre|Ravi"};
        // Document 11 is missing because it has no DOCDET rows. Documents 12 and 13 carry
        // Profileid 4, the test number of LFT, and so show that name; 10 and 14 have Profileid 0
        // and show NULL.
        QTest::newRow("QER_TESTS documents of a patient")
            << "SELECT DISTINCT DOCHDR_lDocumentId, ProfileName FROM QER_TESTS WHERE DOCHDR_lPatientId = 1 "
               "ORDER BY 1"
            << QStringList{"10|~", "12|LFT", "13|LFT", "14|~"};
        // Three field rows are candidates. Field 2 of document 10 is empty, and document 14 has
        // its text in DOCDET_tFieldValue1, so 12.5 is the one value left. SQLite matches column
        // names without regard to case, which is why the odd spelling works.
        QTest::newRow("QER_TESTS filled values")
            << "SELECT DOCHDR_lDocumentId, Docdet_Tfieldvalue FROM QER_TESTS WHERE Docdet_Tfieldvalue <> '' "
               "AND DOCHDR_lDocumentId IN (10, 14)"
            << QStringList{"10|12.5"};
        // The view shows a test's layout without any document, hence the NULL document number.
        // "Normal study" matches the field's TESTDET_sDefault, not a stored result.
        QTest::newRow("QER_Preview of a format")
            << "SELECT TESTMST_CurrentId, DOCDET_lFieldNo, TESTDET_FieldName, DOCDET_tFieldValue, "
               "DOCHDR_lDocumentId "
               "FROM QER_Preview WHERE TestMst_Currentid = 5"
            << QStringList{"5|1|CXR.doc|Normal study|~"};
        // One row per ordered item (CBC, profile header, X-ray); a patient without documents still has one.
        QTest::newRow("QER_BILL ordered items")
            << "SELECT Patient_id, DOCHDR_lDocumentId, TESTMST_Name, DOCHDR_Rate, BillAmount, "
               "TotalAmountPaid, Balance, "
               "LastAmountPaid, Doc1, Doc2, CENTER_Name FROM QER_BILL WHERE Patient_id = 1 ORDER BY "
               "DOCHDR_lDocumentId"
            << QStringList{"1|10|CBC|200|700|450|250|-50|Dr Asha Rao|Dr Vik Sen|North Centre",
                           "1|11|LFT|250|700|450|250|-50|Dr Asha Rao|Dr Vik Sen|North Centre",
                           "1|14|Chest X-Ray|300|700|450|250|-50|Dr Asha Rao|Dr Vik Sen|North Centre"};
        // The document columns are NULL but the amounts must be 0, so that sums and differences
        // still work. Doctor number 0 matches no DOCTOR row, which leaves Doc1 NULL without
        // dropping the patient.
        QTest::newRow("QER_BILL patient without documents")
            << "SELECT Patient_id, PATIENT_Name, DOCHDR_lDocumentId, BillAmount, TotalAmountPaid, Doc1 FROM "
               "QER_BILL WHERE Patient_id = 2"
            << QStringList{"2|John Das|~|0|0|~"};
        // Patient 2 has doctor 0 and collection centre 0, and neither exists. The row must stay
        // with NULL names, so the view may not demand a match. WardNo is NULL because the
        // laboratory inserts never set it.
        QTest::newRow("QER_PATIENT with doctors")
            << "SELECT PATIENT_id, labno, WardNo, PATIENT_DoctorID, Doc1, Doc2, CENTER_Name FROM QER_PATIENT "
               "ORDER BY PATIENT_id"
            << QStringList{"1|7|~|1|Dr Asha Rao|Dr Vik Sen|North Centre", "2|8|~|0|~|~|~"};
        // Patient 1 has the five documents 10 to 14. If the view gave the patient twice, for
        // instance once per payment, the count would be 10 and each label would come out double.
        QTest::newRow("QER_PATIENT joined to documents for labels")
            << "SELECT count(*) FROM QER_PATIENT JOIN DOCHDR ON DOCHDR_lPatientId = QER_PATIENT.PATIENT_id "
               "WHERE QER_PATIENT.PATIENT_id = 1"
            << QStringList{"5"};
        // Exactly one row per patient, whatever the number of payments; refunds count.
        QTest::newRow("QER_PAYMENTS due") << "SELECT PATIENT_id, BillAmount, TotalAmountPaid, (BillAmount - "
                                             "TotalAmountPaid) AS due, DOCTOR_Name "
                                             "FROM QER_PAYMENTS ORDER BY PATIENT_id"
                                          << QStringList{"1|700|450|250|Dr Asha Rao", "2|0|0|0|~"};
        // Patient 2 falls out because its collection centre is 0. The dates are texts in
        // year-month-day order, so BETWEEN compares them correctly, and the upper bound needs
        // 23:59:59 to take in the whole last day.
        QTest::newRow("QER_DAILYREGISTER by centre")
            << "SELECT Patient_id, CENTER_Name, Balance FROM QER_DAILYREGISTER WHERE Patient_SampleCollected "
               "IN (1) "
               "AND Patient_Date BETWEEN '2024-05-01 00:00:00' AND '2024-05-31 23:59:59'"
            << QStringList{"1|North Centre|250"};
        // Bill lines: the registration's documents; the ordered ones have Profileid <= 0.
        QTest::newRow("VW_Patient_Bill_Details ordered lines")
            << "SELECT Patient_id, labNo, TESTMST_Name, TESTMST_Alias, DocHdr_Rate, Doctor_Name1, "
               "Doctor_Name2, CENTER_Name, "
               "ROUND(DiscountPercent, 2), TotalAmountPaid, Patientno FROM VW_Patient_Bill_Details "
               "WHERE Patient_ID = 1 AND Patient_Name = 'Meena Iyer' AND labNo = 7 AND Patient_date = "
               "'2024-05-02 00:00:00' "
               "AND ProfileId <= 0 ORDER BY DOCHDR_lDocumentId"
            << QStringList{"1|7|CBC|CBC|200|Dr Asha Rao|Dr Vik Sen|North Centre|13.33|450|~",
                           "1|7|LFT|LFT|250|Dr Asha Rao|Dr Vik Sen|North Centre|13.33|450|~",
                           "1|7|Chest X-Ray|CXR|300|Dr Asha Rao|Dr Vik Sen|North Centre|13.33|450|~"};
        // The X-ray alone meets the conditions: the CBC has type P, the profile header has
        // Profileid -1 and its members have 4.
        QTest::newRow("VW_Patient_Bill_Details X-ray category")
            << "SELECT TESTMST_Name FROM VW_Patient_Bill_Details WHERE Patient_ID = 1 AND Type IN ('X', 'D', "
               "'PR') "
               "AND ProfileId = 0 AND IsProfile = 'N'"
            << QStringList{"Chest X-Ray"};
        // Every document, headers and members too; labno is the patient's, blnCommission 0/1.
        QTest::newRow("QER_PATIENTREPORT all documents")
            << "SELECT DOCHDR_lDocumentId, Profileid, Type, blnCommission, labno, DOCTOR_Name, ProfileName "
               "FROM QER_PATIENTREPORT WHERE Patient_id IN (1, 2) ORDER BY DOCHDR_lDocumentId"
            << QStringList{"10|0|P|1|7|Dr Asha Rao|~", "11|-1|R|1|7|Dr Asha Rao|~",
                           "12|4|P|1|7|Dr Asha Rao|LFT", "13|4|P|1|7|Dr Asha Rao|LFT",
                           "14|0|X|0|7|Dr Vik Sen|~"};
        // The rates add up to 200 + 250 + 300 = 750. GOT and GPT are absent, so the profile
        // members do not appear in this view. The inner ORDER BY sets the order in which
        // group_concat joins the aliases.
        QTest::newRow("QER_Collection amount and aliases")
            << "SELECT sum(Dochdr_rate), group_concat(testmst_Alias) FROM (SELECT * FROM QER_Collection "
               "WHERE Dochdr_lPatientid = 1 ORDER BY testmst_Alias)"
            << QStringList{"750|CBC,CXR,LFT"};
        // The X-ray, type X, counts as special with 300. The CBC and the profile make up the
        // normal part, 200 + 250 = 450; the members have rate 0 and cannot add to it. Patient 2
        // has no documents and gets no row.
        QTest::newRow("QER_SPECIALTESTS")
            << "SELECT DOCHDR_lPatientId, NormalTests, SpecialTests FROM QER_SPECIALTESTS"
            << QStringList{"1|450|300"};
        // The refund is stored as a negative payment: 500 - 50 = 450. Patient 2 never paid and has
        // no row here, unlike in QER_PAYMENTS, where the total is 0.
        QTest::newRow("QER_Amountpaid")
            << "SELECT Patientid, TotalAmountPaid FROM QER_Amountpaid" << QStringList{"1|450"};
        // Only entered values of register fields.
        QTest::newRow("QER_ResultRegisterReport")
            << "SELECT Patient_id, Labno, rs FROM QER_ResultRegisterReport" << QStringList{"1|7|HB 12.5"};
        // The view lists both fields of the CBC and shows by TESTMST_ID whether each is in the
        // register. TESTREGISTER names field 1 only, so field 2 has NULL.
        QTest::newRow("Qer_ResultRegister") << "SELECT Testdet_Fieldno, Testdet_FieldName, TESTMST_ID FROM "
                                               "Qer_ResultRegister WHERE Testdet_testmasterid = 1 "
                                               "ORDER BY Testmst_Name, Testdet_Fieldno"
                                            << QStringList{"1|Haemoglobin|1", "2|WBC|~"};
        // Documents with results never printed: the CBC has a value, the X-ray was printed,
        // the members are empty, the header carries no results.
        QTest::newRow("QER_Pending_Test")
            << "SELECT DOCHDR_lDocumentId, intRecords, intPrintOuts FROM QER_Pending_Test "
               "WHERE DocHdr_dDate BETWEEN '2024-05-01 00:00:00' AND '2024-05-31 23:59:59' ORDER BY "
               "DOCHDR_lDocumentId"
            << QStringList{"10|1|0", "12|0|0", "13|0|0", "14|1|1"};
        // Each tested item of patient 1 is listed, and just the SGOT, test 2, has a TSTOUTSIDE row
        // to fill the laboratory columns. Test 4 is the profile header and does not appear.
        QTest::newRow("QER_TstOutSide")
            << "SELECT DOCHDR_TestCatID, Center_Id, CenterName, TestRate FROM QER_TstOutSide "
               "WHERE Patient_date BETWEEN '2024-05-01 00:00:00' AND '2024-05-31 23:59:59' ORDER BY "
               "DOCHDR_TestCatID"
            << QStringList{"1|~|~|~", "2|1|North Centre|90", "3|~|~|~", "5|~|~|~"};
        // The rates are those of centre 1, 180 and 280, not the 200 and 300 in TESTMST. Tests for
        // which the centre has no rate are left out.
        QTest::newRow("qer_ratelist") << "SELECT TESTMST_Name, TestRate, Type FROM qer_ratelist WHERE "
                                         "Centerid = 1 ORDER BY TESTMST_Name"
                                      << QStringList{"CBC|180|P", "Chest X-Ray|280|X"};
    }

    // The views over a small laboratory give the rows and columns their readers expect.
    void views()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, expected);
        // A new file for each query means that no case can see changes made by another.
        QSqlDatabase db = freshData();
        // Figures that the expected lines rest on: patient 1 is billed 750 + 50 emergency - 100
        // discount = 700, has paid 500 - 50 = 450, and so owes 250. The discount of 100 on 750
        // gives the 13.33 percent in the bill lines.
        exec(db, kLaboratory);
        QCOMPARE(rows(db, sql), expected);
    }

    // Each case stores one row and looks it up in another letter case. The lookups use a plain =
    // with no lower() or COLLATE, so it is the column's own definition that has to make them
    // match.
    void caseInsensitive_data()
    {
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QString>("lookup");
        QTest::newRow("user name")
            << QStringList{"INSERT INTO USERS (UserName, password) VALUES ('Admin', 'x')"}
            << "SELECT count(*) FROM USERS WHERE UserName = 'ADMIN'";
        QTest::newRow("test name") << QStringList{"INSERT INTO TESTMST (TESTMST_CurrentId, TESTMST_Name) "
                                                  "VALUES (1, 'Lipid Profile')"}
                                   << "SELECT count(*) FROM TESTMST WHERE TESTMST_Name = 'lipid profile'";
        QTest::newRow("doctor name")
            << QStringList{"INSERT INTO DOCTOR (DOCTOR_id, DOCTOR_Name) VALUES (1, 'Dr Rao')"}
            << "SELECT count(*) FROM DOCTOR WHERE DOCTOR_Name = 'DR RAO'";
        QTest::newRow("centre name")
            << QStringList{"INSERT INTO COLLECTIONCENTER (CENTER_id, CENTER_Name) VALUES (1, 'North')"}
            << "SELECT count(*) FROM COLLECTIONCENTER WHERE CENTER_Name = 'north'";
        QTest::newRow("patient name")
            << QStringList{"INSERT INTO PATIENT (PATIENT_id, PATIENT_Name) VALUES (1, 'Meena')"}
            << "SELECT count(*) FROM PATIENT WHERE PATIENT_Name = 'MEENA'";
        // Both columns must ignore case. The composed key mixes a patient's name, a month name and
        // the category letter, and the lookup changes the case in all three.
        QTest::newRow("bill category")
            << QStringList{"INSERT INTO PATIENT_BILL_DETAILS (Bill_Id, Bill_Category, PatientBillDetId) "
                           "VALUES (1, 'P', '1/Meena/7/02-May-2024/P')"}
            << "SELECT count(*) FROM PATIENT_BILL_DETAILS WHERE Bill_Category = 'p' AND PatientBillDetId = "
               "'1/MEENA/7/02-may-2024/p'";
        QTest::newRow("label group")
            << QStringList{"INSERT INTO LABELGROUP (grpId, grpName) VALUES (1, 'Serum')"}
            << "SELECT count(*) FROM LABELGROUP WHERE grpName = 'SERUM'";
        QTest::newRow("employee")
            << QStringList{"INSERT INTO EMPLOYEE (EMPLOYEE_id, EMPLOYEE_Name) VALUES (1, 'Ravi')"}
            << "SELECT count(*) FROM EMPLOYEE WHERE EMPLOYEE_Name = 'RAVI'";
    }

    // Names are compared without letter case, as the users expect from lookups and searches.
    void caseInsensitive()
    {
        QFETCH(QStringList, setup);
        QFETCH(QString, lookup);
        QSqlDatabase db = freshData();
        exec(db, setup);
        // SQLite compares text byte by byte unless a column declares a collation such as NOCASE,
        // so a column that lost its collation would give 0 here. NOCASE folds the letters A to Z
        // and no accented ones.
        QCOMPARE(scalar(db, lookup), 1);
    }

    // In each pair the first row must be accepted and the second refused. The second statement
    // keeps the form of the first, so that the repeated identity is what the database objects to.
    void uniqueRows_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        // The two password values differ, so the name is what must clash. The name's uniqueness
        // therefore has to follow the same caseless comparison as the lookup.
        QTest::newRow("user names differ in case only")
            << "INSERT INTO USERS (UserName, password) VALUES ('admin', 'h1')"
            << "INSERT INTO USERS (UserName, password) VALUES ('ADMIN', 'h2')";
        // Header 1 and field 3 are repeated with another value. Two rows for one field would make
        // a report show the result twice or pick either.
        QTest::newRow("one result row per field") << "INSERT INTO DOCDET VALUES (1, 3, 'a', 1, '')"
                                                  << "INSERT INTO DOCDET VALUES (1, 3, 'b', 1, '')";
        // The groups differ, 1 and 2, but the test 9 is the same. Uniqueness lies on the test
        // alone, not on the pair.
        QTest::newRow("a test in one label group") << "INSERT INTO GROUPDET VALUES (1, 9)"
                                                   << "INSERT INTO GROUPDET VALUES (2, 9)";
        QTest::newRow("one outside laboratory per patient and test")
            << "INSERT INTO TSTOUTSIDE (Patient_Id, Test_Id) VALUES (1, 2)"
            << "INSERT INTO TSTOUTSIDE (Patient_Id, Test_Id) VALUES (1, 2)";
        // The second column differs in letter case only, so the key must ignore case there.
        QTest::newRow("a mail logged once") << "INSERT INTO EMAILLOG VALUES (5, 'P')"
                                            << "INSERT INTO EMAILLOG VALUES (5, 'p')";
        // The record key repeats with another document and another time, so the key alone decides.
        QTest::newRow("an analyzer record written once")
            << "INSERT INTO ANALYZERSTORED (RecordKey, DOCHDR_lDocumentId, StoredAt) VALUES ('a1-450', 10, "
               "'2025-06-30 10:00:00')"
            << "INSERT INTO ANALYZERSTORED (RecordKey, DOCHDR_lDocumentId, StoredAt) VALUES ('a1-450', 11, "
               "'2025-06-30 10:00:05')";
        // The second row differs in its count. A further save has to change the existing row
        // instead of adding one.
        QTest::newRow("one save count per document") << "INSERT INTO DOCSAVES VALUES (10, 1, NULL)"
                                                     << "INSERT INTO DOCSAVES VALUES (10, 2, NULL)";
        QTest::newRow("one rate per centre and test") << "INSERT INTO RATELIST VALUES (1, 1, 10, 0)"
                                                      << "INSERT INTO RATELIST VALUES (1, 1, 20, 0)";
    }

    void uniqueRows()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QSqlDatabase db = freshData();
        // Runs through the helper, which marks the test failed if the first row is itself refused.
        exec(db, {first});
        QSqlQuery q(db);
        QVERIFY2(!q.exec(second), "a second row with the same identity was accepted");
    }

    // With foreign keys on, an employee named by a document cannot be deleted, and a user's
    // rights go with the user.
    void referentialIntegrity()
    {
        QSqlDatabase db = freshData();
        exec(db, {"PRAGMA foreign_keys = ON",
                  "INSERT INTO EMPLOYEE (EMPLOYEE_id, EMPLOYEE_Name) VALUES (1, 'Ravi'), (2, 'Uma')",
                  "INSERT INTO DOCHDR (DOCHDR_lDocumentId, DOCHDR_lPatientId, DOCHDR_lEmployeeid) VALUES (1, "
                  "1, 1), (2, 1, NULL)",
                  "INSERT INTO USERS (userid, UserName, password) VALUES (3, 'lab', 'h')",
                  "INSERT INTO USERRIGHTS VALUES (3, 'mnuMasterPatients'), (3, 'mnuBilling')"});
        QSqlQuery q(db);
        // Document 1 names employee 1, so the deletion is refused. Employee 2 has no documents:
        // document 2 holds NULL, which refers to nobody, and the next deletion goes through.
        QVERIFY(!q.exec("DELETE FROM EMPLOYEE WHERE EMPLOYEE_id = 1"));
        QVERIFY(q.exec("DELETE FROM EMPLOYEE WHERE EMPLOYEE_id = 2"));
        QVERIFY(q.exec("DELETE FROM USERS WHERE userid = 3"));
        // User 3 had two rights, and the deletion of the user must have taken both. Rows left
        // behind would pass to whoever got the number 3 later.
        QCOMPARE(scalar(db, "SELECT count(*) FROM USERRIGHTS"), 0);
    }

    // Documents written without the profile columns are single tests, so the lists keep them.
    void documentDefaults()
    {
        QSqlDatabase db = freshData();
        exec(db, {"INSERT INTO DOCHDR (DOCHDR_lDocumentId, DOCHDR_lPatientId) VALUES (1, 1)"});
        // The leading 0 and N are what the bill list filters for with Profileid = 0 or <= 0 and
        // IsProfile = 'N'. A NULL in either column would satisfy none of these conditions and drop
        // the document from the list.
        QCOMPARE(rows(db, "SELECT Profileid, IsProfile, NoOfPrintOuts, MarkComplete, Doctorid2, "
                          "DOCHDR_bCommission FROM DOCHDR"),
                 QStringList{"0|N|0|N|0|0"});
    }

    // Each case names the version to start from, a table that takes a name the next step wants to
    // create, and the step that must be reported as failed.
    void failingStep_data()
    {
        QTest::addColumn<int>("startVersion");
        QTest::addColumn<QString>("blocker");
        QTest::addColumn<QString>("failedStep");
        // FTP comes late in the second step: the tables made before it must vanish too.
        QTest::newRow("second step fails") << 1 << "CREATE TABLE FTP (x)"
                                           << "0002_data_model.sql";
        // With start version 0 no step is applied beforehand, so the file holds the blocker and
        // the keepme table alone and must be found that way again.
        QTest::newRow("first step fails on an empty file") << 0 << "CREATE TABLE DOCHISTO (x)"
                                                           << "0001_foundation.sql";
    }

    // A step that fails leaves the file at its old version with everything it held.
    void failingStep()
    {
        QFETCH(int, startVersion);
        QFETCH(QString, blocker);
        QFETCH(QString, failedStep);
        QSqlDatabase db = open(QStringLiteral("blocked.mdb"));
        // Stops just before the step that is to fail, so the upgrade reaches the blocker in the
        // first step it runs.
        applyStepsUpTo(db, DatabaseFile::Data, startVersion);
        // keepme belongs to no step, so it stands for whatever the file held before and gives the
        // test a value to look for.
        exec(db, {blocker, "CREATE TABLE keepme (v)", "INSERT INTO keepme VALUES (42)"});
        // Taken after the blocker and keepme are in place. The comparison below therefore expects
        // both of them, and nothing that the failed step created.
        const QStringList tablesBefore = names(db, QStringLiteral("table"));

        const orvane::Result<> upgraded = schema::upgrade(db, DatabaseFile::Data);
        QVERIFY(upgraded.isFailed());
        // The message has to carry the step's name, so that a user's report tells which step
        // stopped.
        QVERIFY(upgraded.message().contains(failedStep));
        // The version must stay behind together with the tables. If it moved on, the next upgrade
        // would skip the step that never took effect.
        QCOMPARE(schema::currentVersion(db), startVersion);
        // SQLite can roll back CREATE TABLE like any other change, so a step run in one
        // transaction leaves no trace of the tables made before the error.
        QCOMPARE(names(db, QStringLiteral("table")), tablesBefore);
        // Step 1 creates no views, so the list is empty in both cases. A view found here would be
        // a remnant of the failed step.
        QCOMPARE(names(db, QStringLiteral("view")), QStringList());
        QCOMPARE(scalar(db, "SELECT v FROM keepme"), 42);
        // No transaction is left open: the file takes writes again.
        exec(db, {"INSERT INTO keepme VALUES (43)"});
        // The rows are 42 from before the upgrade and 43 from after it.
        QCOMPARE(scalar(db, "SELECT count(*) FROM keepme"), 2);
    }

    // Each print marks its rows in the shared work file; old writers that do not get ''.
    void workTablesKeyedByPrint()
    {
        QSqlDatabase db = open(QStringLiteral("Session.mdb"));
        QVERIFY(schema::upgrade(db, DatabaseFile::Session).ok());
        // PrintKey comes after the older columns, so the positions of those before it are
        // unchanged.
        QCOMPARE(columns(db, "BARCODEPRINT"),
                 (QStringList{"GRPID", "GRPNAME", "labno", "PATIENT_Name", "TEST_ALIAS", "PATIENT_Date",
                              "PATIENT_id", "WardNo", "PrintKey"}));
        // Values is an SQL keyword and has to be quoted as a column name. The first insert leaves
        // PrintKey out, as a writer that does not know the column would, and the second gives a
        // key of its own.
        exec(db,
             {"INSERT INTO CollectionCenterRegister (Patient_id, Amount, \"Values\") VALUES (1, 10, 'CBC,')",
              "INSERT INTO CollectionCenterRegister (Patient_id, Amount, \"Values\", PrintKey) VALUES (1, "
              "20, 'LFT,', 'ws2-17')"});
        // The row keyed ws2-17 must not appear, so two prints sharing the file can each select
        // their own rows. The default has to be '' and not NULL, because a NULL never equals ''.
        QCOMPARE(
            rows(db,
                 "SELECT Patient_Id, Amount, \"Values\" FROM CollectionCenterRegister WHERE PrintKey = ''"),
            QStringList{"1|10|CBC,"});
    }
};

// The class is declared in a .cpp file, so the code that moc generates for Q_OBJECT has to be
// included here, after the full class definition.
ORVANE_TEST(TestSchema)
#include "tst_schema.moc"
