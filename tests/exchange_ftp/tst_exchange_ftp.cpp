// The upload of a laboratory day to a real FTP server: listings, files, names, the queue, the account.
#include "ftp_peer/FtpTestServer.h"
#include "installation/TestInstallation.h"
#include "support/MessageRecorder.h"
#include "support/PdfText.h"
#include "support/TabWalk.h"
#include "support/TestRunner.h"
#include "support/WindowDriver.h"

#include "core/Connections.h"
#include "core/LoginState.h"
#include "core/SafeFileName.h"
#include "core/StoredSecret.h"
#include "core/ui/AccessKeys.h"
#include "exchange/FtpAccountStore.h"
#include "exchange/UploadListStore.h"
#include "exchange/UploadRun.h"
#include "exchange/WebTransferStore.h"
#include "exchange/ui/ExchangeScreens.h"
#include "exchange/ui/UploadExports.h"
#include "exchange/ui/frmConfigureFTP.h"
#include "exchange/ui/frmUploadFTP.h"
#include "exchange/ui/frmwebtransfer.h"
#include "result_printing/WordReportFiles.h"
#include "result_printing/ui/DocumentGridModel.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTcpServer>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>

using namespace orvane;
using namespace orvane::test;

namespace {

// Both ends of the period in most tests. Document 108 is dated a month earlier, so it shows up
// when a test starts the period in June.
const QDate Day(2025, 7, 1);

// Both connections are needed because the fixture writes COMPANY through the system connection and
// the other tables through the data connection. Logging in is left out, since the fixture fills
// the login state by hand.
InstallationOptions bare()
{
    InstallationOptions o;
    o.layout = InstallationOptions::Layout::Bare;
    o.dataFolder = QStringLiteral("Data");
    o.copyReportLayouts = true;
    o.connections = DataConnection | SystemConnection;
    o.logIn = false;
    return o;
}

// Two patients of two collection centres on one day, with the documents every rule of the list
// meets: biochemistry, a haematology test, X-rays with and without a Word report, a profile header,
// an incomplete test, an outside laboratory's patient and one of a centre that is gone.
class UploadFixture
{
public:
    // Builds the whole scene in order: the login state, the company, then doctor, centres,
    // patients, tests and documents, and last the Word report. A constructor cannot return an
    // error, so problems are kept in m_installation and each test asks ok() before it goes on.
    UploadFixture() : m_installation(bare())
    {
        if (!m_installation.ok())
            return;
        LoginState &s = loginState();
        // The login state is reached by reference and outlives the fixture, so it is reset first.
        // Otherwise values set by an earlier test could leak into this one.
        s = LoginState{};
        s.gCompanyId = 1;
        s.gCompanyName = QStringLiteral("Riverside Pathology");
        s.gDataLocation = m_installation.dataFolder();
        s.gReportLocation = m_installation.reportFolder();
        s.gTopMargin = 0.5;
        s.gBottomMargin = 0.5;
        s.gPaperSize = 9;
        {
            // The block ends the query before the connection use: `q` is declared after `use`, so
            // it is destroyed first.
            ConnectionUse use(SystemConnectionName);
            QSqlQuery q(use.database());
            if (!q.exec(QStringLiteral("INSERT INTO COMPANY (COMPANY_Setupid, COMPANY_Name, COMPANY_Series) "
                                       "VALUES (1, 'Riverside Pathology', 'M')")))
                m_installation.fail(q.lastError().text());
        }
        exec("INSERT INTO DOCTOR (DOCTOR_id, DOCTOR_Name) VALUES (1, 'Dr. A. Mehta')");
        // Status 1 marks an outside laboratory, whose documents the upload list leaves out. The
        // slash in the second name is deliberate: it cannot stand in a folder name, and the tests
        // expect "North_East Clinic" on disk and on the server.
        exec("INSERT INTO COLLECTIONCENTER (CENTER_id, CENTER_Name, CENTER_Status) VALUES "
             "(1, 'City Centre', 0), (2, 'North/East Clinic', 0), (3, 'Outside Lab', 1)");
        // Patient 4 points to centre 99, which has no row, so a query that needs the centre drops
        // him. The lab numbers are the patient id plus 6, the same sum doc() uses for its headers.
        exec("INSERT INTO PATIENT (PATIENT_id, PATIENT_Name, PATIENT_Date, PATIENT_Doctorid, "
             "PATIENT_SampleCollected, labno) VALUES "
             "(1, 'Asha Kulkarni', '2025-07-01 09:10:00', 1, 1, 7), "
             "(2, 'Ravi / Kumar', '2025-07-01 09:20:00', 1, 2, 8), "
             "(3, 'Outside Patient', '2025-07-01 09:30:00', 1, 3, 9), "
             "(4, 'Lost Centre', '2025-07-01 09:40:00', 1, 99, 10)");
        // The columns are id, name, type, print format and test type. The last one decides the
        // grouping: tests 10, 11 and 12 carry "B" and end up together in one biochemistry PDF per
        // patient, while 13 and 14 give a file each.
        const char *tests[][5] = {
            {"10", "Blood Sugar Fasting", "P", "FORMAT01", "B"},
            {"11", "Serum Creatinine", "P", "FORMAT01", "B"},
            {"12", "Serum Urea", "P", "FORMAT01", "B"},
            {"13", "Haemogram", "P", "FORMAT01", "H"},
            {"14", "X-Ray Chest", "X", "FORMATXRAY", "X"},
            {"15", "Renal Profile", "R", "", "R"},
            {"16", "Urine Routine", "P", "FORMAT01", "C"},
        };
        for (const auto &t : tests) {
            exec("INSERT INTO TESTMST (TESTMST_CurrentId, TESTMST_Name, Type, TESTMST_PrintFormat, "
                 "TESTMST_TestType, TESTMST_Alias) VALUES (?, ?, ?, ?, ?, ?)",
                 {QString::fromLatin1(t[0]).toInt(), QLatin1String(t[1]), QLatin1String(t[2]),
                  QLatin1String(t[3]), QLatin1String(t[4]), QLatin1String(t[1]).left(6)});
            // Each test gets a single field with number 1, the number doc() uses for its result
            // line, so the printed report can match the value to its field.
            exec("INSERT INTO TESTDET (TESTDET_TestMasterID, TESTDET_FieldNo, TESTDET_FieldName) VALUES (?, "
                 "1, ?)",
                 {QString::fromLatin1(t[0]).toInt(), QLatin1String(t[1]) + QStringLiteral(" value")});
        }
        // id, patient, test, centre of the sample, complete, date, with a result line
        doc(101, 1, 10, 1, "Y");
        doc(102, 1, 11, 1, "Y");
        doc(103, 1, 12, 1, "Y");
        doc(104, 1, 13, 1, "Y");
        doc(105, 1, 14, 1, "N"); // an X-ray is listed complete or not
        doc(106, 1, 15, 1, "Y"); // a profile's header: never listed
        doc(107, 1, 16, 1, "N"); // incomplete pathology
        // The only document outside the day. It is a "B" test, so with a longer period it is
        // expected among the biochemistry rows, after 103 and before the haemogram 104.
        doc(108, 1, 10, 1, "Y", "2025-06-01");
        doc(109, 1, 14, 1, "Y", "2025-07-01", false); // no result lines
        doc(201, 2, 10, 2, "Y");
        doc(202, 2, 14, 2, "Y"); // its Word report was never made
        doc(301, 3, 10, 3, "Y");
        doc(401, 4, 10, 99, "Y");
        // The Word report of 105.
        QDir().mkpath(WordReportFiles::reportsFolder());
        // Just 105 gets a file. The other listed X-ray, 202, has none, which is what makes the
        // upload skip it with a reason. The text is compared again after the upload, to show that
        // the file travels unchanged.
        QFile word(WordReportFiles::newReportPath(105));
        if (!word.open(QIODevice::WriteOnly) || word.write("the x-ray report") < 0)
            m_installation.fail(QStringLiteral("no Word report written"));
    }

    bool ok() const { return m_installation.ok(); }
    const QString &message() const { return m_installation.message(); }
    // Open again: a screen closes the data connection behind itself.
    QSqlDatabase db() const
    {
        OpenDataConnection().ignore();
        return gDataConnection();
    }
    // The tests hand this folder to UploadRun for the local copies. The upload screen writes to
    // the same place, so the screen tests look here as well.
    QString pdfFolder() const { return QDir(programFolder()).filePath(QStringLiteral("PDF")); }
    void exec(const char *sql, const QVariantList &values = {})
    {
        // The statement is taken as Latin-1, so names with other characters have to come in
        // through `values`. The centre name with a combining accent does so.
        m_installation.exec(QLatin1String(sql), values);
    }
    QVariant scalar(const char *sql, const QVariantList &values = {})
    {
        return m_installation.scalar(QLatin1String(sql), values);
    }

    // The list as an upload would get it for the one day. A failing store gives an empty list
    // here, so tests that care about the reason call the store themselves.
    QList<UploadRow> listed(const QString &centre = QLatin1String(AllCentres))
    {
        const Result<QList<UploadRow>> rows = UploadListStore(db()).FillUploadGrid(Day, Day, centre);
        return rows ? rows.value() : QList<UploadRow>{};
    }

private:
    // Writes a document header and, unless `line` is false, one result line. The value is "5." and
    // the document id, so a PDF that contains 5.104 must have been made from document 104. The lab
    // number is 6 plus the patient id, 7 for patient 1.
    void doc(int id, int patient, int test, int centre, const char *complete, const char *date = "2025-07-01",
             bool line = true)
    {
        exec("INSERT INTO DOCHDR (DOCHDR_lDocumentId, DOCHDR_sDocNo, DOCHDR_lPatientId, DOCHDR_lDoctorId, "
             "DOCHDR_dDate, DOCHDR_TestCatID, DOCHDR_Sample, MarkComplete, labno) "
             "VALUES (?, ?, ?, 1, ?, ?, ?, ?, ?)",
             {id, QStringLiteral("01072025-%1").arg(id), patient, QLatin1String(date), test, centre,
              QLatin1String(complete), 6 + patient});
        if (line)
            exec("INSERT INTO DOCDET (DOCDET_lHeaderId, DOCDET_lFieldNo, DOCDET_tFieldValue, "
                 "DOCDET_lTestCatId) "
                 "VALUES (?, 1, ?, ?)",
                 {id, QStringLiteral("5.%1").arg(id), test});
    }

    TestInstallation m_installation;
};

// Keeps the order of the rows, so comparing the result checks the sorting as well as the
// selection.
QList<qint32> ids(const QList<UploadRow> &rows)
{
    QList<qint32> list;
    for (const UploadRow &r : rows)
        list << r.documentId;
    return list;
}

// The account that the test server accepts. A test that wants a refused login passes another
// password; the address and the user stay right, so nothing else can be the cause.
FtpAccount accountOf(const FtpTestServer &server,
                     const QString &password = QLatin1String(FtpTestServer::Password))
{
    FtpAccount a;
    a.id = 1;
    a.url = server.address();
    a.userName = QLatin1String(FtpTestServer::User);
    a.password = password;
    return a;
}

// Joins folder and file name into the path on the server and keeps the order of the queue, so one
// comparison with Uploaded checks place, name and order.
QStringList names(const QList<UploadQueueEntry> &queue)
{
    QStringList list;
    for (const UploadQueueEntry &e : queue)
        list << e.remotePath + u'/' + e.name;
    return list;
}

// What the seven listed documents become, in queue order; tests pick entries by index. Documents
// 101 to 103 merge into entry 2, 104 and 105 give entries 0 and 1, 201 gives entry 3, and 202 is
// skipped. A name is built from patient id, lab number, patient, test and centre, with each slash
// turned into an underscore.
const QStringList Uploaded{
    QStringLiteral("/City Centre/1-7-Asha Kulkarni-Haemogram-City Centre.pdf"),
    QStringLiteral("/City Centre/1-7-Asha Kulkarni-X-Ray Chest-City Centre.docx"),
    QStringLiteral("/City Centre/1-7-Asha Kulkarni-City Centre-BioChem.pdf"),
    QStringLiteral("/North_East Clinic/2-8-Ravi _ Kumar-North_East Clinic-BioChem.pdf"),
};

} // namespace

// Qt Test runs a slot ending in "_data" first and then calls the slot of the same name once for
// each row. The tests build their own fixture inside the slot, so changes to the tables do not
// carry over between rows.
class UploadTest : public QObject
{
    Q_OBJECT

private slots:
    void uploadList_data();
    void uploadList();
    void uploadListOutOfOrder();
    void centreNames();
    void webList_data();
    void webList();
    void gridTexts();
    void uploadOfADay();
    void failedSendStaysQueued();
    void loginRefused_data();
    void loginRefused();
    void activeRefusedGoesPassive();
    void centreFolderRefused_data();
    void centreFolderRefused();
    void refusedFolderIsNamedOnTheScreen();
    void oneSessionForManyReports();
    void centresNeverShareAFolder_data();
    void centresNeverShareAFolder();
    void aCentreKeepsItsFolder_data();
    void aCentreKeepsItsFolder();
    void uploadScreen();
    void nothingTickedAsksNoServer();
    void theKeyboardLeavesTheList();
    void accountAtRest();
    void settingsScreen_data();
    void settingsScreen();
    void settingsWithoutTheirKey();
    void menuOpensTheScreens();
};

void UploadTest::uploadList_data()
{
    QTest::addColumn<QString>("centre");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QList<qint32>>("documents");
    // By patient, then category ("B" before "H" before "X"), then document.
    QTest::newRow("ALL") << "ALL" << Day << QList<qint32>{101, 102, 103, 104, 105, 201, 202};
    QTest::newRow("one centre") << "City Centre" << Day << QList<qint32>{101, 102, 103, 104, 105};
    // Centre names match whatever their letter case, but the word for the whole list does not:
    // "all" in the next row is looked up as a centre, and there is none of that name.
    QTest::newRow("a centre in other letter case")
        << "CITY centre" << Day << QList<qint32>{101, 102, 103, 104, 105};
    QTest::newRow("all is a name, not ALL") << "all" << Day << QList<qint32>{};
    QTest::newRow("a name with a slash") << "North/East Clinic" << Day << QList<qint32>{201, 202};
    QTest::newRow("an outside laboratory") << "Outside Lab" << Day << QList<qint32>{};
    // Document 108 is the oldest, yet it stands fourth: the date plays no part in the order, and
    // 108 sorts after 103 within category "B".
    QTest::newRow("a longer period") << "ALL" << QDate(2025, 6, 1)
                                     << QList<qint32>{101, 102, 103, 108, 104, 105, 201, 202};
    // The text must be matched as one plain name. If it became part of the statement, rows would
    // come back instead of an empty list.
    QTest::newRow("quote in a name") << "City' OR '1'='1" << Day << QList<qint32>{};
}

void UploadTest::uploadList()
{
    QFETCH(QString, centre);
    QFETCH(QDate, from);
    QFETCH(QList<qint32>, documents);
    UploadFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    const Result<QList<UploadRow>> rows = UploadListStore(f.db()).FillUploadGrid(from, Day, centre);
    QVERIFY2(rows.ok(), qPrintable(rows.message()));
    QCOMPARE(ids(rows.value()), documents);
    // The detailed check needs document 101 in front. The rows that expect nothing, and the
    // clinic's row that starts with 201, end with the comparison of ids.
    if (!rows.value().isEmpty() && rows.value().first().documentId == 101) {
        const UploadRow &r = rows.value().first();
        QCOMPARE(r.printFormat(), QStringLiteral("FORMAT01"));
        QCOMPARE(r.testName(), QStringLiteral("Blood Sugar Fasting"));
        QCOMPARE(r.labNo, QStringLiteral("7"));
        QCOMPARE(r.patientName, QStringLiteral("Asha Kulkarni"));
        QCOMPARE(r.date, Day);
        QCOMPARE(r.patientId, 1);
        QCOMPARE(r.centreName(), QStringLiteral("City Centre"));
        QVERIFY(r.isBioChem());
        QCOMPARE(r.type(), QStringLiteral("P"));
    }
}

// A later patient's document on an earlier day: the rows do not come grouped by patient.
void UploadTest::uploadListOutOfOrder()
{
    UploadFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // The row's e-mail is read from CENTER_Country, whatever the column is called. Just centre 1
    // gets a value, so an address that spilled over to patient 2 would be noticed.
    f.exec("UPDATE COLLECTIONCENTER SET CENTER_Country = 'city@example.org' WHERE CENTER_id = 1");
    // Patient 2 now has a document on 15 June, between patient 1's documents of 1 June and 1 July.
    // Read by date, the patients alternate, which is the case this test is about.
    f.exec("INSERT INTO DOCHDR (DOCHDR_lDocumentId, DOCHDR_lPatientId, DOCHDR_lDoctorId, DOCHDR_dDate, "
           "DOCHDR_TestCatID, DOCHDR_Sample, MarkComplete, labno) "
           "VALUES (203, 2, 1, '2025-06-15 08:00:00', 10, 2, 'Y', 8)");
    f.exec("INSERT INTO DOCDET (DOCDET_lHeaderId, DOCDET_lFieldNo, DOCDET_tFieldValue, DOCDET_lTestCatId) "
           "VALUES (203, 1, '4.2', 10)");
    const Result<QList<UploadRow>> rows =
        UploadListStore(f.db()).FillUploadGrid(QDate(2025, 6, 1), Day, QLatin1String(AllCentres));
    QVERIFY2(rows.ok(), qPrintable(rows.message()));
    // The list is still grouped by patient. Within patient 2 the two "B" documents, 201 and 203,
    // come before the X-ray 202, even though 203 has the highest id.
    QCOMPARE(ids(rows.value()), (QList<qint32>{101, 102, 103, 108, 104, 105, 201, 203, 202}));
    // Every row must carry the values of its own patient and centre. Reusing the values of the row
    // read before would pass with grouped rows but fail here.
    for (const UploadRow &r : rows.value()) {
        QCOMPARE(r.email(), r.patientId == 1 ? QStringLiteral("city@example.org") : QString());
        QCOMPARE(r.email1(), r.email());
        QCOMPARE(r.centreName(),
                 r.patientId == 1 ? QStringLiteral("City Centre") : QStringLiteral("North/East Clinic"));
        QCOMPARE(r.labNo, r.patientId == 1 ? QStringLiteral("7") : QStringLiteral("8"));
    }
    // Index 5 is where 105 lands in the order above. Its test fields must differ from those of the
    // biochemistry rows around it, so they cannot have been carried over either.
    const UploadRow &xray = rows.value().at(5);
    QCOMPARE(xray.documentId, 105);
    QCOMPARE(xray.testName(), QStringLiteral("X-Ray Chest"));
    QCOMPARE(xray.printFormat(), QStringLiteral("FORMATXRAY"));
    QCOMPARE(xray.testType(), QStringLiteral("X"));
    QCOMPARE(xray.type(), QStringLiteral("X"));
    QVERIFY(xray.isWordReport());
}

void UploadTest::centreNames()
{
    UploadFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // Just the centres that have something to upload in the period are offered: the outside
    // laboratory and the missing centre 99 are not among them, although both have documents on
    // that day.
    const Result<QStringList> names = UploadListStore(f.db()).centreNames(Day, Day);
    QVERIFY2(names.ok(), qPrintable(names.message()));
    QCOMPARE(names.value(),
             (QStringList{QStringLiteral("City Centre"), QStringLiteral("North/East Clinic")}));
    // A period without documents gives an empty list and not an error, since value() is read
    // directly.
    QCOMPARE(UploadListStore(f.db()).centreNames(Day.addDays(1), Day.addDays(2)).value(), QStringList());
}

void UploadTest::webList_data()
{
    // The centre is an id here and not a name, and 0 stands for every centre. The 11 rows are
    // eight of patient 1, two of patient 2 and one of patient 3; 108 lies outside the day.
    QTest::addColumn<int>("centre");
    QTest::addColumn<QList<int>>("patients");
    QTest::addColumn<int>("rows");
    // Every document, profile headers and incomplete ones included; not the patient whose centre
    // is gone, but the outside laboratory's.
    QTest::newRow("every centre") << 0 << QList<int>{1, 2, 3} << 11;
    QTest::newRow("one centre") << 2 << QList<int>{2} << 2;
    QTest::newRow("an outside laboratory") << 3 << QList<int>{3} << 1;
    QTest::newRow("no such centre") << 77 << QList<int>{} << 0;
}

void UploadTest::webList()
{
    QFETCH(int, centre);
    QFETCH(QList<int>, patients);
    QFETCH(int, rows);
    UploadFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    const Result<QList<WebTransferRow>> listed = WebTransferStore(f.db()).FillTransferGrid(Day, Day, centre);
    QVERIFY2(listed.ok(), qPrintable(listed.message()));
    QCOMPARE(listed.value().size(), rows);
    QList<int> seen;
    // Notes each patient at the first appearance, so the comparison checks the order of the
    // patients too.
    for (const WebTransferRow &r : listed.value()) {
        if (!seen.contains(r.patientId))
            seen << r.patientId;
    }
    QCOMPARE(seen, patients);
    if (centre == 0) {
        // A patient's documents by id: the profile's header stands among them.
        QStringList tests;
        for (const WebTransferRow &r : listed.value()) {
            if (r.patientId == 1)
                tests << r.testName;
        }
        // Documents 101 to 107 and then 109, which is a second chest X-ray. It has no result
        // lines, and this list shows it all the same, unlike the upload list.
        QCOMPARE(tests, (QStringList{"Blood Sugar Fasting", "Serum Creatinine", "Serum Urea", "Haemogram",
                                     "X-Ray Chest", "Renal Profile", "Urine Routine", "X-Ray Chest"}));
        QCOMPARE(listed.value().first().labNo, QStringLiteral("7"));
        QCOMPARE(listed.value().first().centreName, QStringLiteral("City Centre"));
        QCOMPARE(listed.value().first().date, Day);
    }
}

// Every column of a row as the two grids show it.
void UploadTest::gridTexts()
{
    UploadFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    f.exec("UPDATE COLLECTIONCENTER SET CENTER_Country = 'city@example.org' WHERE CENTER_id = 1");
    {
        frmUploadFTP screen;
        screen.dtpstartdate->setDate(Day);
        screen.dtpenddate->setDate(Day);
        // The test sets the boxes and calls the handler directly, so no window has to be shown.
        // The text is typed into the combo box without opening its list.
        screen.Combo1->setEditText(QStringLiteral("ALL"));
        screen.Command1_Click();
        QCOMPARE(screen.model()->rowCount(), 7);
        QStringList row;
        // Row 4 is document 105 in the order 101, 102, 103, 104, 105, 201, 202.
        for (int c = 0; c < frmUploadFTP::ColumnCount; ++c)
            row << screen.model()->text(4, c);
        // The third text is the tick, which is empty until the row is ticked. The address appears
        // twice because email() and email1() give the same value.
        QCOMPARE(row,
                 (QStringList{"105", "FORMATXRAY", "", "X-Ray Chest", "7", "Asha Kulkarni", "01-Jul-2025",
                              "1", "city@example.org", "X", "city@example.org", "City Centre", "X"}));
        // A ticked row reads "1" as text. The display role of another column is checked next to
        // it, to show that the view gets the same text the model reports.
        screen.model()->setTicked(4, true);
        QCOMPARE(screen.model()->text(4, frmUploadFTP::Tick), QStringLiteral("1"));
        QCOMPARE(screen.model()->data(screen.model()->index(4, frmUploadFTP::TestName), Qt::DisplayRole),
                 QVariant(QStringLiteral("X-Ray Chest")));
    }
    frmwebtransfer web;
    web.FillTransferGrid(Day, Day);
    QCOMPARE(web.model()->rowCount(), 11);
    // Patient 1 fills rows 0 to 7, so row 8 is the first document of patient 2. The name keeps its
    // slash here, because a grid text is not a file name.
    QStringList row;
    for (int c = 0; c < frmwebtransfer::ColumnCount; ++c)
        row << web.model()->text(8, c);
    QCOMPARE(row, (QStringList{"", "01-Jul-2025", "Ravi / Kumar", "Blood Sugar Fasting", "8",
                               "North/East Clinic", "2"}));
}

void UploadTest::uploadOfADay()
{
    UploadFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    FtpTestServer server;
    QVERIFY2(server.ok(), qPrintable(server.message()));
    MessageRecorder messages;
    ftp::cFTP ftp;
    // The run works in two steps. PrepareUploadQueue logs in, exports the reports into the local
    // folder and queues them; ProcessQueue then sends what is queued. The exports are passed in,
    // so a test can replace them.
    UploadRun run(ftp, uploadExports(), f.pdfFolder());
    const UploadRun::Prepared prepared = run.PrepareUploadQueue(accountOf(server), f.listed());
    QVERIFY2(prepared.loggedIn, qPrintable(prepared.loginError));
    // The haematology report and the X-ray first, then the patient's one biochemistry PDF.
    QCOMPARE(names(run.queue()), Uploaded);
    // Document 202 is an X-ray whose Word report does not exist. It is reported under the name its
    // file would have had, and the other reports are queued regardless.
    QCOMPARE(prepared.skipped.size(), 1);
    QVERIFY2(prepared.skipped.first().startsWith(
                 QLatin1String("2-8-Ravi _ Kumar-X-Ray Chest-North_East Clinic: ")),
             qPrintable(prepared.skipped.first()));
    // The total the run keeps must equal the sum of its entries; after sending, both the queue and
    // the total must be back to nothing.
    qint64 bytes = 0;
    for (const UploadQueueEntry &e : run.queue())
        bytes += e.size;
    QCOMPARE(run.bytesQueued(), bytes);

    const UploadRun::SendOutcome sent = run.ProcessQueue();
    QCOMPARE(int(sent.sent), int(UploadRun::Sent::Completed));
    QVERIFY(run.queue().isEmpty());
    QCOMPARE(run.bytesQueued(), qint64(0));
    for (const QString &remote : Uploaded)
        QVERIFY2(QFileInfo(server.pathOf(remote)).isFile(), qPrintable(remote));
    QFile word(server.pathOf(Uploaded.at(1)));
    QVERIFY(word.open(QIODevice::ReadOnly));
    QCOMPARE(word.readAll(), QByteArray("the x-ray report"));

    // One biochemistry PDF with all three tests, every line; the haematology report on its own.
    const QString bio = pdfPlainText(server.pathOf(Uploaded.at(2)), PdfOrder::Reading);
    // The three names show that the tests were merged into one file. The values 5.101 and 5.103,
    // from the first and the last document, show that the lines came along and not just the
    // headings.
    for (const char *s : {"Blood Sugar Fasting", "Serum Creatinine", "Serum Urea", "5.101", "5.103"})
        QVERIFY2(bio.contains(QLatin1String(s)), qPrintable(QLatin1String(s) + QStringLiteral(" in ") + bio));
    QVERIFY(!bio.contains(QLatin1String("Haemogram")));
    QVERIFY(pdfPlainText(server.pathOf(Uploaded.at(0)), PdfOrder::Reading).contains(QLatin1String("5.104")));
    QVERIFY(pdfPlainText(server.pathOf(Uploaded.at(3)), PdfOrder::Reading).contains(QLatin1String("5.201")));

    // The local copies stay, for their owner and group only.
    const QString local =
        QDir(f.pdfFolder()).filePath(QStringLiteral("City Centre/1-7-Asha Kulkarni-City Centre-BioChem.pdf"));
    QVERIFY(QFileInfo(local).isFile());
    // The reports hold patient data, so other users of the machine get no rights to the file, and
    // its folder is not readable for them.
    QVERIFY(!(QFileInfo(local).permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther)));
    QVERIFY(!(QFileInfo(QFileInfo(local).path()).permissions() & QFileDevice::ReadOther));
    // An export prints the report to a file but must not count as a printout. Missing counts also
    // read as 0 here.
    QCOMPARE(f.scalar("SELECT SUM(NoOfPrintOuts) FROM DOCHDR").toInt(), 0);
    for (const MessageRequest &m : messages.shown)
        QVERIFY(!m.text.contains(QLatin1String(FtpTestServer::Password)));
}

void UploadTest::failedSendStaysQueued()
{
    UploadFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    MessageRecorder messages;
    ftp::cFTP ftp;
    // Tight limits let the run notice the dead server soon instead of holding up the test.
    ftp.setTimeouts(2000, 5, 5);
    UploadRun run(ftp, uploadExports(), f.pdfFolder());
    // The same rows are given to both runs below, as when a person presses the button again
    // without changing the ticks.
    QList<UploadRow> ticked = f.listed();
    {
        FtpTestServer server;
        QVERIFY2(server.ok(), qPrintable(server.message()));
        QVERIFY(run.PrepareUploadQueue(accountOf(server), ticked).loggedIn);
        // Killed after the login and the queueing, so the failure falls into the sending step. The
        // files are already exported and must stay in the queue.
        server.kill();
        const UploadRun::SendOutcome sent = run.ProcessQueue();
        QCOMPARE(int(sent.sent), int(UploadRun::Sent::Failed));
        QVERIFY(!sent.error.isEmpty());
        QCOMPARE(names(run.queue()), Uploaded);
    }
    const qint64 left = run.bytesQueued();
    QVERIFY(left > 0);
    // The next press: the same rows again are not queued twice; everything is sent.
    FtpTestServer server;
    // This second server starts without the centre folders the first one had, so preparing has to
    // create them again even though the files are already queued.
    QVERIFY2(server.ok(), qPrintable(server.message()));
    QVERIFY(run.PrepareUploadQueue(accountOf(server), ticked).loggedIn);
    QCOMPARE(names(run.queue()), Uploaded);
    // The byte total is unchanged, so the rows given a second time were neither queued nor counted
    // twice.
    QCOMPARE(run.bytesQueued(), left);
    QCOMPARE(int(run.ProcessQueue().sent), int(UploadRun::Sent::Completed));
    for (const QString &remote : Uploaded)
        QVERIFY2(QFileInfo(server.pathOf(remote)).isFile(), qPrintable(remote));
}

void UploadTest::loginRefused_data()
{
    QTest::addColumn<bool>("serverUp");
    QTest::addColumn<QString>("reply");
    // 530 is the FTP reply for a login that was not accepted.
    QTest::newRow("a wrong password") << true << "530";
    QTest::newRow("an unreachable port")
        << false << "InternetConnect error code: 7 Message: Couldn't connect to server";
}

void UploadTest::loginRefused()
{
    QFETCH(bool, serverUp);
    QFETCH(QString, reply);
    UploadFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    FtpTestServer server;
    QVERIFY2(server.ok(), qPrintable(server.message()));
    FtpAccount account = accountOf(server, QStringLiteral("wrong-password"));
    if (!serverUp) {
        // Listening once makes the system pick a free port. The number is read before the probe
        // closes, and afterwards nothing answers there. The password is the right one in this
        // case, so only the connection can fail.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        account = accountOf(server);
        account.url = QStringLiteral("127.0.0.1:%1").arg(probe.serverPort());
        probe.close();
    }
    ftp::cFTP ftp;
    ftp.setTimeouts(5000, 5, 5);
    UploadRun run(ftp, uploadExports(), f.pdfFolder());
    const UploadRun::Prepared prepared = run.PrepareUploadQueue(account, f.listed());
    QVERIFY(!prepared.loggedIn);
    QVERIFY2(prepared.loginError.startsWith(reply), qPrintable(prepared.loginError));
    // The message may quote the server, but the password must not appear in it.
    QVERIFY(!prepared.loginError.contains(account.password));
    // Nothing exported, nothing queued.
    QVERIFY(run.queue().isEmpty());
    // Not even the folder exists: the login comes before the exports, so a refused account costs
    // no time and leaves no patient files behind.
    QVERIFY(!QFileInfo::exists(f.pdfFolder()));
}

void UploadTest::activeRefusedGoesPassive()
{
    UploadFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // This server turns down active transfers. The run is expected to switch to passive mode by
    // itself, and passive() tells afterwards that it did.
    FtpTestServer server({QStringLiteral("--no-active")});
    QVERIFY2(server.ok(), qPrintable(server.message()));
    MessageRecorder messages;
    ftp::cFTP ftp;
    ftp.setTimeouts(2000, 5, 5);
    UploadRun run(ftp, uploadExports(), f.pdfFolder());
    QVERIFY(
        run.PrepareUploadQueue(accountOf(server), f.listed(QStringLiteral("North/East Clinic"))).loggedIn);
    QCOMPARE(int(run.ProcessQueue().sent), int(UploadRun::Sent::Completed));
    QVERIFY(run.passive());
    QVERIFY(QFileInfo(server.pathOf(Uploaded.at(3))).isFile());
}

// Every file on the server, by its path from the root.
QStringList serverFiles(const FtpTestServer &server)
{
    QStringList files;
    // Hidden files are included, so a stray file under an unusual name would be noticed too.
    // Cutting the root off each path leaves the leading slash, the form the entries of Uploaded
    // have.
    QDirIterator it(server.root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next().mid(server.root().size());
    // The iterator promises no order, so the lists are sorted before they are compared. Callers
    // have to sort what they expect as well.
    files.sort();
    return files;
}

// A centre's folder that is gone by the time of sending, or cannot be made at all (a file holds its
// name): the file goes nowhere else, stays queued and is named; the rest is sent.
void UploadTest::centreFolderRefused_data()
{
    QTest::addColumn<bool>("vanishes");
    QTest::newRow("removed before sending") << true;
    QTest::newRow("cannot be made") << false;
}

void UploadTest::centreFolderRefused()
{
    QFETCH(bool, vanishes);
    UploadFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    FtpTestServer server;
    QVERIFY2(server.ok(), qPrintable(server.message()));
    const QString blocked = QStringLiteral("/North_East Clinic");
    // An empty file under the folder's name makes it impossible to create the folder. It is in
    // place before the run starts, while the other case removes the folder after preparing.
    if (!vanishes) {
        QFile file(server.pathOf(blocked));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    ftp::cFTP ftp;
    UploadRun run(ftp, uploadExports(), f.pdfFolder());
    // A folder that cannot be made does not stop the preparation: the login counts and all four
    // files are queued. The refusal shows up at sending.
    QVERIFY(run.PrepareUploadQueue(accountOf(server), f.listed()).loggedIn);
    QCOMPARE(names(run.queue()), Uploaded);
    if (vanishes)
        QVERIFY(QDir(server.pathOf(blocked)).removeRecursively());

    const UploadRun::SendOutcome sent = run.ProcessQueue();
    // Held lies between the two other outcomes: the connection worked and some files went, but at
    // least one could not be placed. Failed is what the run reports when the server is gone.
    QVERIFY2(sent.sent == UploadRun::Sent::Held, qPrintable(sent.error));
    QCOMPARE(names(run.queue()), QStringList{Uploaded.at(3)});
    QCOMPARE(run.bytesQueued(), run.queue().first().size);
    QCOMPARE(sent.held.size(), 1);
    // The entry gives the full path and then the reply of the server. 550 is the FTP code for a
    // file or folder that cannot be used.
    QVERIFY2(sent.held.first().startsWith(Uploaded.at(3) + QStringLiteral(": 550")),
             qPrintable(sent.held.first()));
    QStringList others = Uploaded.mid(0, 3);
    // The blocking file is itself on the server and therefore belongs in the expected list.
    if (!vanishes)
        others << blocked;
    others.sort();
    QCOMPARE(serverFiles(server), others);

    // Once the folder is there, the next send takes the file into it.
    if (!vanishes)
        QVERIFY(QFile::remove(server.pathOf(blocked)));
    // The queue is not prepared again. The entry kept by the first send is enough, so the second
    // ProcessQueue must look at the folder anew and not remember the refusal.
    QVERIFY(QDir().mkdir(server.pathOf(blocked)));
    QCOMPARE(int(run.ProcessQueue().sent), int(UploadRun::Sent::Completed));
    QStringList all = Uploaded;
    all.sort();
    QCOMPARE(serverFiles(server), all);
    QVERIFY(run.queue().isEmpty());
}

void UploadTest::refusedFolderIsNamedOnTheScreen()
{
    UploadFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    FtpTestServer server;
    QVERIFY2(server.ok(), qPrintable(server.message()));
    {
        // The file is closed at the end of its block and stays on the server, where it takes the
        // name the folder needs.
        QFile file(server.pathOf(QStringLiteral("North_East Clinic")));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // The screen takes its account from the database, so it has to be saved before the upload is
    // started.
    QVERIFY(FtpAccountStore(f.db()).save(accountOf(server)).ok());
    MessageRecorder messages;
    frmUploadFTP screen;
    screen.dtpstartdate->setDate(Day);
    screen.dtpenddate->setDate(Day);
    screen.Combo1->setEditText(QStringLiteral("North/East Clinic"));
    screen.Command1_Click();
    // The check box and its handler are set off separately: setting the state alone is not relied
    // on to tick the rows.
    screen.chkSelectAll->setChecked(true);
    screen.chkSelectAll_Click();
    screen.cmdPrint_Click();
    const QStringList texts = messages.texts();
    QVERIFY2(!texts.contains(QStringLiteral("Synchronize Completed Successfully")),
             qPrintable(texts.join(u'|')));
    QVERIFY2(std::any_of(texts.begin(), texts.end(),
                         [](const QString &t) {
                             return t.startsWith(
                                        QLatin1String("These files were not sent and stay queued")) &&
                                    t.contains(Uploaded.at(3));
                         }),
             qPrintable(texts.join(u'|')));
    // The list on the screen shows what is still queued, by file name without the folder. Document
    // 202 is ticked too, but it never reached the queue because it has no Word report.
    QCOMPARE(screen.ListView3->topLevelItemCount(), 1);
    QCOMPARE(screen.ListView3->topLevelItem(0)->text(0), QFileInfo(Uploaded.at(3)).fileName());
    QCOMPARE(serverFiles(server), QStringList{QStringLiteral("/North_East Clinic")});
}

// Many reports into existing centre folders: one login for the run, every file in its folder.
void UploadTest::oneSessionForManyReports()
{
    UploadFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    FtpTestServer server;
    QVERIFY2(server.ok(), qPrintable(server.message()));
    QVERIFY(QDir().mkdir(server.pathOf(QStringLiteral("City Centre"))));
    const QList<UploadRow> listed = f.listed();
    // A real row is used as a pattern, so centre, test and type are filled in as the store does
    // it. Just the fields that must differ are changed below.
    const auto haemogram =
        std::find_if(listed.begin(), listed.end(), [](const UploadRow &r) { return r.documentId == 104; });
    QVERIFY(haemogram != listed.end());
    QList<UploadRow> ticked;
    // Patient id, lab number and document id differ in each copy. The first two are part of the
    // file name, so 200 rows give 200 names and none replaces another.
    for (int i = 1; i <= 200; ++i) {
        UploadRow row = *haemogram;
        row.documentId = 1000 + i;
        row.patientId = 1000 + i;
        row.labNo = QString::number(i);
        ticked << row;
    }
    UploadExports exports;
    // Stands in for the real export, which would be slow for 200 reports: it writes the document
    // id as the content and returns the path. The stem comes without an extension, so the function
    // adds it.
    exports.document = [](const UploadRow &row, const QString &stem) -> Result<QString> {
        QFile file(stem + QStringLiteral(".pdf"));
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray::number(row.documentId)) < 0)
            return Result<QString>::failed(file.errorString());
        return file.fileName();
    };
    // No biochemistry row is ticked, so this should not be called. If it were, its failure would
    // appear among the skipped reports, which are expected to be empty.
    exports.bioChem = [](const QList<qint32> &, const QString &) {
        return Result<>::failed(QStringLiteral("unused"));
    };
    ftp::cFTP ftp;
    UploadRun run(ftp, exports, f.pdfFolder());
    const UploadRun::Prepared prepared = run.PrepareUploadQueue(accountOf(server), ticked);
    QVERIFY(prepared.skipped.isEmpty());
    QCOMPARE(run.queue().size(), 200);
    QCOMPARE(int(run.ProcessQueue().sent), int(UploadRun::Sent::Completed));
    // One login covers both steps, preparing and sending, and not one for each file or step.
    QCOMPARE(server.logins(), 1);
    const QStringList files = serverFiles(server);
    QCOMPARE(files.size(), 200);
    for (const QString &file : files)
        QVERIFY2(file.startsWith(QLatin1String("/City Centre/")), qPrintable(file));
}

// The document list is one Tab stop: Tab goes on to Select All and the buttons after it; Alt+A
// ticks every document.
void UploadTest::theKeyboardLeavesTheList()
{
    UploadFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    installAccessKeyRule(qApp); // as the program has it
    MessageRecorder messages(MessageRecorder::Mode::Strict);
    frmUploadFTP screen;
    screen.show();
    screen.activateWindow();
    // Keys and focus go to the active window, so the walk must not start before the window system
    // has made it active.
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    screen.dtpstartdate->setDate(Day);
    screen.dtpenddate->setDate(Day);
    screen.Combo1->setEditText(QStringLiteral("ALL"));
    screen.Command1_Click();
    QCOMPARE(screen.model()->rowCount(), 7);
    // Starting in the middle of the list makes it possible to tell leaving from moving: if Tab
    // walked through the cells or rows, the current row would no longer be 3 at the end.
    screen.grdTests->setCurrentIndex(screen.model()->index(3, frmUploadFTP::TestName));
    // The walk goes once round the window, from the list through the boxes back to the button
    // before it. The backward walk below must therefore meet Command1 first.
    QCOMPARE(tabWalk(screen.grdTests),
             (QStringList{"grdTests", "chkSelectAll", "cmdPrint", "cmdCancel", "TxtTotalBytesQueued", "Text1",
                          "ListView3", "dtpstartdate", "dtpenddate", "Combo1", "Command1"}));
    QCOMPARE(tabWalk(screen.grdTests, false).mid(0, 2), (QStringList{"grdTests", "Command1"}));
    QCOMPARE(screen.grdTests->currentIndex().row(), 3);

    QCOMPARE(screen.chkSelectAll->text(), QStringLiteral("Select &All"));
    QTest::keyClick(screen.grdTests, Qt::Key_A, Qt::AltModifier);
    // The key press is handled through the event loop, so the state is polled for a while instead
    // of being read once.
    QTRY_VERIFY(screen.chkSelectAll->isChecked());
    for (int r = 0; r < screen.model()->rowCount(); ++r)
        QCOMPARE(screen.model()->text(r, frmUploadFTP::Tick), QStringLiteral("1"));
    QVERIFY(messages.verifyNoneUnexpected());
}

void UploadTest::centresNeverShareAFolder_data()
{
    QTest::addColumn<QString>("earlier"); // the centre of the lower id
    QTest::addColumn<QString>("later");
    QTest::addColumn<QString>("folder");
    QTest::newRow("a slash, then an underscore") << "City/North"
                                                 << "City_North"
                                                 << "City_North";
    QTest::newRow("an underscore, then a slash") << "City_North"
                                                 << "City/North"
                                                 << "City_North";
    // A centre without a name gets the folder "Untitled", so it collides with a centre that is
    // really called that.
    QTest::newRow("no name, then Untitled") << ""
                                            << "Untitled"
                                            << "Untitled";
    QTest::newRow("Untitled, then no name") << "Untitled"
                                            << ""
                                            << "Untitled";
    // The folder keeps the spelling of the centre that has it first. On a disk that ignores letter
    // case both names would open the same folder.
    QTest::newRow("letter case") << "Green Park"
                                 << "GREEN park"
                                 << "Green Park";
    // The closing dot is dropped when the name is made fit for a file, which leaves the two names
    // equal.
    QTest::newRow("a dot at the end") << "Dr. Rao Clinic."
                                      << "Dr. Rao Clinic"
                                      << "Dr. Rao Clinic";
    // The empty folder text is a signal to the test: this name becomes the later centre, and the
    // fixture's own centre 2 takes the part of the earlier one.
    QTest::newRow("one of the fixture's") << "North_East Clinic"
                                          << ""
                                          << "";
}

// Two centres whose names give one folder: the later one's reports, its biochemistry PDF among them,
// are not uploaded, and the message names both centres by name and id; the earlier one's go into the
// folder, which holds nothing else, locally and on the server.
void UploadTest::centresNeverShareAFolder()
{
    QFETCH(QString, earlier);
    QFETCH(QString, later);
    QFETCH(QString, folder);
    UploadFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    if (folder.isEmpty()) {
        // The fixture's "North/East Clinic" (centre 2) holds the folder first.
        later = earlier;
        // The name from the table row has already been moved to `later` at this point, so
        // `earlier` is free for the fixture's centre.
        earlier = QStringLiteral("North/East Clinic");
        folder = QStringLiteral("North_East Clinic");
        f.exec("INSERT INTO COLLECTIONCENTER (CENTER_id, CENTER_Name, CENTER_Status) VALUES (6, ?, 0)",
               {later});
    } else {
        f.exec("INSERT INTO COLLECTIONCENTER (CENTER_id, CENTER_Name, CENTER_Status) VALUES (5, ?, 0), (6, "
               "?, 0)",
               {earlier, later});
        // The earlier centre gets a patient and one haemogram, so it has a report to put in the
        // folder. In the other branch centre 2 already has document 201.
        f.exec("INSERT INTO PATIENT (PATIENT_id, PATIENT_Name, PATIENT_Date, PATIENT_Doctorid, "
               "PATIENT_SampleCollected, labno) VALUES (5, 'Mira Sen', '2025-07-01 10:00:00', 1, 5, 11)");
        f.exec("INSERT INTO DOCHDR (DOCHDR_lDocumentId, DOCHDR_sDocNo, DOCHDR_lPatientId, DOCHDR_lDoctorId, "
               "DOCHDR_dDate, DOCHDR_TestCatID, DOCHDR_Sample, MarkComplete, labno) "
               "VALUES (501, '01072025-501', 5, 1, '2025-07-01', 13, 5, 'Y', 11)");
        f.exec(
            "INSERT INTO DOCDET (DOCDET_lHeaderId, DOCDET_lFieldNo, DOCDET_tFieldValue, DOCDET_lTestCatId) "
            "VALUES (501, 1, '5.501', 13)");
    }
    // An outside laboratory of the same name before both: it uploads nothing, so it holds no folder.
    f.exec("INSERT INTO COLLECTIONCENTER (CENTER_id, CENTER_Name, CENTER_Status) VALUES (4, ?, 1)", {later});
    f.exec("INSERT INTO PATIENT (PATIENT_id, PATIENT_Name, PATIENT_Date, PATIENT_Doctorid, "
           "PATIENT_SampleCollected, labno) VALUES (6, 'Omar Das', '2025-07-01 10:10:00', 1, 6, 12)");
    // Document 601 is a haemogram and gives its own PDF; 602 is a blood sugar and goes into the
    // biochemistry PDF. Both ways of making a file must refuse the later centre.
    for (const auto &[id, test] : {std::pair{601, 13}, std::pair{602, 10}}) {
        f.exec("INSERT INTO DOCHDR (DOCHDR_lDocumentId, DOCHDR_sDocNo, DOCHDR_lPatientId, DOCHDR_lDoctorId, "
               "DOCHDR_dDate, DOCHDR_TestCatID, DOCHDR_Sample, MarkComplete, labno) "
               "VALUES (?, ?, 6, 1, '2025-07-01', ?, 6, 'Y', 12)",
               {id, QStringLiteral("01072025-%1").arg(id), test});
        f.exec(
            "INSERT INTO DOCDET (DOCDET_lHeaderId, DOCDET_lFieldNo, DOCDET_tFieldValue, DOCDET_lTestCatId) "
            "VALUES (?, 1, '5.6', ?)",
            {id, test});
    }
    QVERIFY2(f.ok(), qPrintable(f.message()));
    FtpTestServer server;
    QVERIFY2(server.ok(), qPrintable(server.message()));
    QVERIFY(FtpAccountStore(f.db()).save(accountOf(server)).ok());

    MessageRecorder messages;
    frmUploadFTP screen;
    screen.dtpstartdate->setDate(Day);
    screen.dtpenddate->setDate(Day);
    screen.Combo1->setEditText(QStringLiteral("ALL"));
    screen.Command1_Click();
    // The earlier centre's rows and the later one's.
    const QStringList earlierPatient{earlier == QLatin1String("North/East Clinic") ? "2" : "5"};
    for (int r = 0; r < screen.model()->rowCount(); ++r) {
        // Just the two centres in conflict are ticked. With centre 2 this includes the X-ray
        // without a Word report, so the message may name more than the two refused reports.
        const QString patient = screen.model()->text(r, frmUploadFTP::PatientId);
        screen.model()->setTicked(r, earlierPatient.contains(patient) || patient == QLatin1String("6"));
    }
    screen.cmdPrint_Click();

    // Spells a centre as the message does. A centre without a name is described in words, and the
    // id tells two similar names apart.
    const auto called = [](const QString &name, int id) {
        return name.isEmpty() ? QStringLiteral("the centre without a name (id %1)").arg(id)
                              : QStringLiteral("the centre \"%1\" (id %2)").arg(name).arg(id);
    };
    // The arguments are filled in together in one pass, so `%1` is replaced in both places and a
    // percent sign inside a name would do no harm.
    const QString why = QStringLiteral(": %1 would share the folder \"%2\", which is kept for %3; rename %1")
                            .arg(called(later, 6), folder,
                                 called(earlier, earlier == QLatin1String("North/East Clinic") ? 2 : 5));
    // The single report is named without an extension and the biochemistry PDF with one, in this
    // order. The name is made fit for a file as a whole, so the centre's slash turns into an
    // underscore here too.
    const QStringList skipped{
        safeFileName(QStringLiteral("6-12-Omar Das-Haemogram-") + later) + why,
        safeFileName(QStringLiteral("6-12-Omar Das-") + later + QStringLiteral("-BioChem")) +
            QStringLiteral(".pdf") + why,
    };
    const QStringList texts = messages.texts();
    // The start and the list are checked separately, because other skipped reports may stand
    // between them.
    QVERIFY2(std::any_of(texts.begin(), texts.end(),
                         [&](const QString &t) {
                             return t.startsWith(QLatin1String("These reports were not uploaded:\n")) &&
                                    t.contains(u'\n' + skipped.join(u'\n'));
                         }),
             qPrintable(texts.join(u'|')));
    // What was ticked did not all go: no success is claimed.
    QVERIFY2(!texts.contains(QStringLiteral("Synchronize Completed Successfully")),
             qPrintable(texts.join(u'|')));

    // One such folder, on the server and on the disk, with only the earlier centre's files.
    const auto sameFolders = [&folder](const QString &parent) {
        // Compares without regard to letter case, so a second folder that differs just in case
        // would be counted. The exact comparison below then asks for one folder in the earlier
        // centre's spelling.
        QStringList same;
        for (const QString &name : QDir(parent).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (name.compare(folder, Qt::CaseInsensitive) == 0)
                same << name;
        return same;
    };
    QCOMPARE(sameFolders(server.root()), QStringList{folder});
    QCOMPARE(sameFolders(f.pdfFolder()), QStringList{folder});
    // An empty folder would also satisfy the checks on names, so this makes sure that the earlier
    // centre's reports really went into it.
    QVERIFY(!QDir(server.pathOf(folder)).isEmpty());
    QVERIFY(!QDir(QDir(f.pdfFolder()).filePath(folder)).isEmpty());
    for (const QString &file : serverFiles(server))
        QVERIFY2(!file.contains(QLatin1String("Omar Das")), qPrintable(file));
    QDirIterator files(f.pdfFolder(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        QVERIFY2(!files.next().contains(QLatin1String("Omar Das")), qPrintable(files.filePath()));
}

void UploadTest::aCentreKeepsItsFolder_data()
{
    QTest::addColumn<QString>("keeper"); // the centre of the lower id
    QTest::addColumn<QString>("other");
    QTest::newRow("letter case") << "North"
                                 << "north";
    // The same word in two codings: one character with its accent, or a letter followed by a
    // combining accent. They look alike but differ as strings.
    QTest::newRow("Unicode form") << QStringLiteral("Caf\u00e9") << QStringLiteral("Cafe\u0301");
    QTest::newRow("a slash") << "City_North"
                             << "City/North";
}

// Three uploads of both centres' reports: the keeper made an outside laboratory for the second and a
// collection centre again for the third. Its folder, on the server and on the disk, only ever holds
// its own reports; the other centre's are refused each time, naming both centres by name and id, and
// a run that leaves reports out never says it completed successfully. The keeper's reports alone
// are a run that does.
void UploadTest::aCentreKeepsItsFolder()
{
    QFETCH(QString, keeper);
    QFETCH(QString, other);
    UploadFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    f.exec("INSERT INTO COLLECTIONCENTER (CENTER_id, CENTER_Name, CENTER_Status) VALUES (5, ?, 0), (6, ?, 0)",
           {keeper, other});
    // Ids follow from the centre: centre 5 has patient 5, document 501 and lab number 11, centre 6
    // has patient 6, document 601 and lab number 12. Each has one haemogram, so each would give
    // exactly one file.
    for (const int centre : {5, 6}) {
        f.exec("INSERT INTO PATIENT (PATIENT_id, PATIENT_Name, PATIENT_Date, PATIENT_Doctorid, "
               "PATIENT_SampleCollected, labno) VALUES (?, ?, '2025-07-01 10:00:00', 1, ?, ?)",
               {centre, centre == 5 ? QStringLiteral("Mira Sen") : QStringLiteral("Omar Das"), centre,
                6 + centre});
        f.exec("INSERT INTO DOCHDR (DOCHDR_lDocumentId, DOCHDR_sDocNo, DOCHDR_lPatientId, DOCHDR_lDoctorId, "
               "DOCHDR_dDate, DOCHDR_TestCatID, DOCHDR_Sample, MarkComplete, labno) "
               "VALUES (?, ?, ?, 1, '2025-07-01', 13, ?, 'Y', ?)",
               {centre * 100 + 1, QStringLiteral("01072025-%1").arg(centre * 100 + 1), centre, centre,
                6 + centre});
        f.exec(
            "INSERT INTO DOCDET (DOCDET_lHeaderId, DOCDET_lFieldNo, DOCDET_tFieldValue, DOCDET_lTestCatId) "
            "VALUES (?, 1, '5.5', 13)",
            {centre * 100 + 1});
    }
    QVERIFY2(f.ok(), qPrintable(f.message()));
    FtpTestServer server;
    QVERIFY2(server.ok(), qPrintable(server.message()));
    QVERIFY(FtpAccountStore(f.db()).save(accountOf(server)).ok());
    const QString folder = safeFileName(keeper);
    // Normalizing joins letter and accent into one character, and folding removes the difference
    // in case. "North" and "north" get one key, and so do both forms of the accented name.
    const QString key = folder.normalized(QString::NormalizationForm_C).toCaseFolded();
    // Every folder under `parent` that a Windows disk or server takes for the keeper's.
    const auto sameFolders = [&key](const QString &parent) {
        QStringList same;
        for (const QString &name : QDir(parent).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (name.normalized(QString::NormalizationForm_C).toCaseFolded() == key)
                same << name;
        return same;
    };
    const auto filesOf = [](const QString &parent) {
        QStringList files;
        QDirIterator it(parent, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next().mid(parent.size());
        files.sort();
        return files;
    };
    // The placeholders are the other centre, the folder, the kind of the keeper and the keeper's
    // name. The kind changes between runs, so it is filled in inside the loop.
    const QString refusal =
        QStringLiteral(": the centre \"%1\" (id 6) would share the folder \"%2\", which is kept "
                       "for the %3 \"%4\" (id 5); rename the centre \"%1\" (id 6)");
    // For the keeper "North" this is "/North/5-11-Mira Sen-Haemogram-North.pdf".
    const QString keepersFile = u'/' + folder + QStringLiteral("/5-11-Mira Sen-Haemogram-") +
                                safeFileName(keeper) + QStringLiteral(".pdf");

    // patients ticked, the keeper's status
    const QList<std::pair<QStringList, int>> runs{
        {{"5", "6"}, 0}, {{"5", "6"}, 1}, {{"5", "6"}, 0}, {{"5"}, 0}};
    // The server, the local folder and the database stay the same throughout, while the screen is
    // new each time. Whatever remembers the keeper must therefore live outside the screen.
    for (const auto &[patients, status] : runs) {
        // With status 1 the keeper's own report is no longer listed, but its earlier files are
        // still in the folder. The other centre must be refused even then, or its reports would be
        // mixed in with them.
        f.exec("UPDATE COLLECTIONCENTER SET CENTER_Status = ? WHERE CENTER_id = 5", {status});
        MessageRecorder messages;
        frmUploadFTP screen;
        screen.dtpstartdate->setDate(Day);
        screen.dtpenddate->setDate(Day);
        screen.Combo1->setEditText(QStringLiteral("ALL"));
        screen.Command1_Click();
        for (int r = 0; r < screen.model()->rowCount(); ++r)
            screen.model()->setTicked(r, patients.contains(screen.model()->text(r, frmUploadFTP::PatientId)));
        screen.cmdPrint_Click();
        const QStringList texts = messages.texts();
        // Goes in front of a failed check, so the output tells which of the four runs went wrong
        // and what the screen said in it.
        const QString context =
            QStringLiteral("run %1 %2: ").arg(patients.join(u',')).arg(status) + texts.join(u'|');
        if (patients.contains(QLatin1String("6"))) {
            const QString why =
                refusal.arg(other, folder,
                            status ? QStringLiteral("outside laboratory") : QStringLiteral("centre"), keeper);
            QVERIFY2(texts.contains(QStringLiteral("These reports were not uploaded:\n") +
                                    safeFileName(QStringLiteral("6-12-Omar Das-Haemogram-") + other) + why),
                     qPrintable(context));
            QVERIFY2(!texts.contains(QStringLiteral("Synchronize Completed Successfully")),
                     qPrintable(context));
        } else {
            // The list must match exactly: success is the one message shown, with no warning
            // beside it.
            QCOMPARE(texts, QStringList{QStringLiteral("Synchronize Completed Successfully")});
        }
        // Checked after each run. Uploading the same report again replaces the file, so there is
        // still one folder with one file in it.
        QCOMPARE(sameFolders(server.root()), QStringList{folder});
        QCOMPARE(filesOf(server.root()), QStringList{keepersFile});
        QCOMPARE(sameFolders(f.pdfFolder()), QStringList{folder});
        QCOMPARE(filesOf(f.pdfFolder()), QStringList{keepersFile});
    }
}

void UploadTest::uploadScreen()
{
    UploadFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    FtpTestServer server;
    QVERIFY2(server.ok(), qPrintable(server.message()));
    QVERIFY(FtpAccountStore(f.db()).save(accountOf(server)).ok());
    MessageRecorder messages(MessageRecorder::Mode::Strict);
    frmUploadFTP screen;
    screen.dtpstartdate->setDate(Day);
    screen.dtpenddate->setDate(Day);
    // Opening the list fills it: "ALL" first and then the two centres that have documents on the
    // day.
    screen.Combo1_DropDown();
    QCOMPARE(screen.Combo1->count(), 3);
    QCOMPARE(screen.Combo1->itemText(0), QStringLiteral("ALL"));
    screen.Combo1->setEditText(QStringLiteral("ALL"));
    screen.Command1_Click();
    QCOMPARE(screen.model()->rowCount(), 7);
    QCOMPARE(screen.model()->text(0, frmUploadFTP::Date), QStringLiteral("01-Jul-2025"));
    QCOMPARE(screen.model()->text(6, frmUploadFTP::DocId), QStringLiteral("202"));

    // Expected messages are registered before the click that shows them. With nothing ticked two
    // appear: that no record was selected, and that the queue is empty.
    messages.expect(QStringLiteral("No Record Selected."));
    messages.expect(QStringLiteral("The are no files queued."));
    screen.cmdPrint_Click();

    screen.chkSelectAll->setChecked(true);
    screen.chkSelectAll_Click();
    // Unticking one of three biochemistry documents must not drop the whole PDF. It is made from
    // the two that remain, which the text of the uploaded file confirms below.
    screen.model()->setTicked(0, false); // 101: the PDF keeps 102, 103
    // A report left out: the run says which, and claims no success.
    messages.expect(
        QStringLiteral("These reports were not uploaded:\n2-8-Ravi _ Kumar-X-Ray Chest-North_East Clinic: "
                       "its Word report has not been made yet"));
    screen.cmdPrint_Click();
    QVERIFY(messages.verifyNoneUnexpected());
    // Everything queued was sent, so both boxes are back at 0. The skipped X-ray does not count,
    // because it was never queued.
    QCOMPARE(screen.TxtTotalBytesQueued->text(), QStringLiteral("0"));
    QCOMPARE(screen.Text1->text(), QStringLiteral("0"));
    const QString bio = pdfPlainText(server.pathOf(Uploaded.at(2)), PdfOrder::Reading);
    QVERIFY(bio.contains(QLatin1String("Serum Urea")));
    QVERIFY(!bio.contains(QLatin1String("Blood Sugar")));
    QVERIFY(!screen.running());
}

// No server set up yet and nothing ticked: the person is told that, not what a server did not answer.
void UploadTest::nothingTickedAsksNoServer()
{
    UploadFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // No account is saved in this test. If the screen tried a server before looking at the ticks,
    // a message about the account or the login would come up, and the strict recorder would report
    // it as unexpected.
    MessageRecorder messages(MessageRecorder::Mode::Strict);
    frmUploadFTP screen;
    screen.dtpstartdate->setDate(Day);
    screen.dtpenddate->setDate(Day);
    screen.Combo1_DropDown();
    screen.Combo1->setEditText(QStringLiteral("ALL"));
    screen.Command1_Click();
    // The grid must have rows, so that the message is about missing ticks and not about an empty
    // list.
    QVERIFY(screen.model()->rowCount() > 0);
    messages.expect(QStringLiteral("No Record Selected."));
    messages.expect(QStringLiteral("The are no files queued."));
    screen.cmdPrint_Click();
    QVERIFY(messages.verifyNoneUnexpected());
    QVERIFY(!screen.running());
}

void UploadTest::accountAtRest()
{
    UploadFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    FtpAccountStore store(f.db());
    FtpAccount a;
    a.id = 1;
    a.url = QStringLiteral("ftp.example.org:2121");
    a.userName = QStringLiteral("lab");
    // A letter outside ASCII and a space check that the text survives being protected and read
    // back unchanged.
    a.password = QStringLiteral("pässword 1");
    QCOMPARE(store.save(a).value(), 1);
    // Read past the store, straight from the table, to see what is really kept there. It must be
    // recognisable as protected and must not contain the password.
    const QString stored = f.scalar("SELECT password FROM FTP WHERE ID = 1").toString();
    QVERIFY(StoredSecret::isProtected(stored));
    QVERIFY(!stored.contains(a.password));
    const FtpAccount back = store.load().value();
    QCOMPARE(back.url, a.url);
    QCOMPARE(back.userName, a.userName);
    QCOMPARE(back.password, a.password);

    // A plain value an older program left is read as it stands.
    f.exec("UPDATE FTP SET password = 'plain-old' WHERE ID = 1");
    QCOMPARE(store.load().value().password, QStringLiteral("plain-old"));

    // Without a row, saving adds one.
    f.exec("DELETE FROM FTP");
    // An empty table is not an error: load() gives an account with id 0. The same value tells
    // save() to add a row, so the id is reset before saving.
    QCOMPARE(store.load().value().id, 0);
    a.id = 0;
    const Result<qint32> added = store.save(a);
    QVERIFY2(added.ok(), qPrintable(added.message()));
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM FTP").toInt(), 1);
    QCOMPARE(store.load().value().password, a.password);
}

void UploadTest::settingsScreen_data()
{
    QTest::addColumn<QStringList>("boxes"); // URL, user, password, confirmation
    QTest::addColumn<QString>("message");
    QTest::newRow("no server") << QStringList{"", "lab", "pw", "pw"} << "Please enter valid URL";
    QTest::newRow("no user") << QStringList{"host", "", "pw", "pw"} << "Please enter valid Username";
    QTest::newRow("no password") << QStringList{"host", "lab", "", ""} << "Please enter valid Password";
    QTest::newRow("no confirmation") << QStringList{"host", "lab", "pw", ""}
                                     << " Password and Confirm Password not matched";
    // The two boxes are compared with regard to letter case, since a password that differs in case
    // is a different one.
    QTest::newRow("letter case") << QStringList{"host", "lab", "Pw", "pw"}
                                 << " Password and Confirm Password not matched";
    QTest::newRow("a blank server") << QStringList{" ", "lab", "pw-2", "pw-2"} << "Record Saved";
}

void UploadTest::settingsScreen()
{
    QFETCH(QStringList, boxes);
    QFETCH(QString, message);
    UploadFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    // The row is filled with a plain password, which the store reads as it stands. This gives each
    // refused entry something that must still be there afterwards.
    f.exec("UPDATE FTP SET URL = 'old.example', UserName = 'old', password = 'old-pw'");
    MessageRecorder messages(MessageRecorder::Mode::Strict);
    frmConfigureFTP screen;
    QCOMPARE(screen.windowTitle(), QStringLiteral("Configure FTP"));
    QCOMPARE(screen.txtURL->text(), QStringLiteral("old.example"));
    QCOMPARE(screen.txtpassword->text(), QStringLiteral("old-pw"));
    // The confirmation is never filled in from the table, so a person who saves has to type the
    // password once more.
    QVERIFY(screen.txtConfirmPassword->text().isEmpty());
    QCOMPARE(screen.txtpassword->echoMode(), QLineEdit::Password);
    screen.txtURL->setText(boxes.at(0));
    screen.txtusername->setText(boxes.at(1));
    screen.txtpassword->setText(boxes.at(2));
    screen.txtConfirmPassword->setText(boxes.at(3));
    messages.expect(message);
    screen.btnSubmitt_Click();
    QVERIFY(messages.verifyNoneUnexpected());
    // Read through a fresh store and not from the screen. A refused entry must leave the whole row
    // as it was, with no field written before the check failed.
    const FtpAccount saved = FtpAccountStore(f.db()).load().value();
    if (message == QLatin1String("Record Saved")) {
        QCOMPARE(saved.url, boxes.at(0));
        QCOMPARE(saved.password, boxes.at(2));
    } else {
        QCOMPARE(saved.url, QStringLiteral("old.example"));
        QCOMPARE(saved.password, QStringLiteral("old-pw"));
    }
    for (const MessageRequest &m : messages.shown)
        QVERIFY(!m.text.contains(QLatin1String("pw-2")));
}

// The key file gone: the password cannot be read, but the rest of the row is shown; saving it
// again replaces the unreadable one in the same row, and the upload account is whole again.
void UploadTest::settingsWithoutTheirKey()
{
    UploadFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    FtpAccount account;
    // Takes the id of the row that is already there, so saving changes that row. A failed save
    // would give 0, which the check after it catches.
    account.id = FtpAccountStore(f.db()).load().value().id;
    account.url = QStringLiteral("ftp.example.org");
    account.userName = QStringLiteral("lab");
    account.password = QStringLiteral("first-pw");
    account.id = FtpAccountStore(f.db()).save(account).valueOr(0);
    QVERIFY(account.id > 0);
    // The password was protected with this key, so from here on the stored value is unreadable
    // while address and user name, which are kept plainly, are not affected.
    QVERIFY(QFile::remove(StoredSecret::keyFilePath(StoredSecret::dataFolderOf(f.db()))));
    const int rows = f.scalar("SELECT COUNT(*) FROM FTP").toInt();
    {
        // The recorder has to exist before the screen, because the problem is reported while the
        // screen is being built.
        MessageRecorder messages;
        frmConfigureFTP screen;
        QCOMPARE(messages.texts().size(), 1);
        QVERIFY2(messages.texts().first().contains(QLatin1String("Set FTP Detail")),
                 qPrintable(messages.texts().first()));
        QCOMPARE(screen.txtURL->text(), account.url);
        QCOMPARE(screen.txtusername->text(), account.userName);
        // The box is empty and shows neither the protected text nor an error, so nothing
        // unreadable can be saved back by mistake.
        QCOMPARE(screen.txtpassword->text(), QString());
        screen.txtpassword->setText(QStringLiteral("second-pw"));
        screen.txtConfirmPassword->setText(QStringLiteral("second-pw"));
        screen.btnSubmitt_Click();
        QCOMPARE(messages.texts().last(), QStringLiteral("Record Saved"));
    }
    // The number of rows is the same as before: the new password went into the existing row and
    // not into a second one.
    QCOMPARE(f.scalar("SELECT COUNT(*) FROM FTP").toInt(), rows);
    const FtpAccount back = FtpAccountStore(f.db()).load().value();
    QCOMPARE(back.id, account.id);
    QCOMPARE(back.url, account.url);
    QCOMPARE(back.userName, account.userName);
    QCOMPARE(back.password, QStringLiteral("second-pw"));
    QVERIFY(back.passwordProblem.isEmpty());
    // Opening the screen once more must be silent, which shows that the new password can be read
    // with the key now in use.
    MessageRecorder messages(MessageRecorder::Mode::Strict);
    frmConfigureFTP again;
    QCOMPARE(again.txtpassword->text(), QStringLiteral("second-pw"));
    QVERIFY(messages.verifyNoneUnexpected());
}

void UploadTest::menuOpensTheScreens()
{
    UploadFixture f;
    QVERIFY2(f.ok(), qPrintable(f.message()));
    registerScreens(exchangeScreens());
    MessageRecorder messages(MessageRecorder::Mode::Strict);
    WindowDriver windows;
    QStringList captions;
    for (const char *name : {"frmConfigureFTP", "frmUploadFTP", "frmwebtransfer"}) {
        // The answer is optional because a name may not be registered. Comparing with a filled
        // optional checks both that the screen is known and that it opens as a modal window.
        QCOMPARE(screenShowMode(QLatin1String(name)), std::optional<ShowMode>(ShowMode::Modal));
        // Registered before openScreen, since a modal window does not return until it is closed.
        // The driver calls this function with the window, and the title is noted for the
        // comparison at the end.
        windows.expect(QLatin1String(name), [&](QWidget *w) {
            captions << w->windowTitle();
            return 0;
        });
        openScreen(QLatin1String(name), nullptr);
    }
    QCOMPARE(captions, (QStringList{"Configure FTP", "Upload FTP", "Data Transfer to Web"}));
    // Nothing may be left waiting: a screen that never opened would still be pending here.
    QCOMPARE(windows.pending(), 0);
}

ORVANE_TEST(UploadTest)
#include "tst_exchange_ftp.moc"
