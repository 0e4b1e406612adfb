// Lists whose rows stop coming part way (the server fails the answer at a row after hundreds
// have come): each screen says why and keeps what it showed, never a shorter list. Lists of names
// keep rows of the same name in the order of their keys, wherever the rows lie.
#include "installation/TestInstallation.h"
#include "support/GridText.h"
#include "support/MessageRecorder.h"
#include "support/TestRunner.h"
#include "support/TestServer.h"
#include "support/WindowDriver.h"

#include "core/BoundQuery.h"
#include "core/Connections.h"
#include "core/DataServer.h"
#include "core/ListRows.h"
#include "masters/CenterStore.h"
#include "masters/DoctorStore.h"
#include "masters/EmployeeStore.h"
#include "registration/RegistrationStore.h"
#include "registration/ui/PatientListModel.h"
#include "registration/ui/frmPatientLIst.h"
#include "reports/ui/FrmDashBoard.h"
#include "reports/ui/frmDailyRegister.h"
#include "reports/ui/frmPatientWise.h"
#include "result_printing/DocumentListStore.h"
#include "result_printing/ui/DocumentGridModel.h"
#include "result_printing/ui/frmReportSelection.h"

#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>

#include <functional>
#include <memory>

using namespace orvane;
using namespace orvane::test;

namespace {

constexpr int Patients = 1200;
const QDate First(2026, 3, 1);
const QDate Last(2026, 3, 31);

InstallationOptions options()
{
    InstallationOptions o;
    o.fromDate = First;
    o.toDate = Last;
    o.now = QDateTime(Last, QTime(18, 0));
    o.fatal = true;
    return o;
}

// A month of registrations, one test each: the first half referred by one doctor, the second half
// by another.
void addMonth(const TestInstallation &lab)
{
    lab.exec(QStringLiteral("INSERT INTO DOCTOR (DOCTOR_id, DOCTOR_Name) VALUES (1, 'Dr. Asha Rao'), "
                            "(2, 'Dr. Bimal Das')"));
    lab.exec(QStringLiteral("INSERT INTO TESTMST (TESTMST_CurrentId, TESTMST_Name, Type, TESTMST_Rate, "
                            "TESTMST_Lumsum) VALUES (1, 'Haemogram', 'P', 100, 0)"));
    if (onTestServer())
        lab.exec(QStringLiteral(
                     "INSERT INTO PATIENT (PATIENT_id, PATIENT_Name, labno, PATIENT_Date, PATIENT_Doctorid, "
                     "TotalAmount) SELECT n, 'Patient ' || lpad(n::text, 4, '0'), n, "
                     "to_char(DATE '2026-03-01' + (n - 1) % 31, 'YYYY-MM-DD') || ' 09:00:00', "
                     "CASE WHEN n <= ? / 2 THEN 1 ELSE 2 END, 100 FROM generate_series(1, ?) AS n"),
                 {Patients, Patients});
    else
        lab.exec(QStringLiteral(
                     "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < ?) "
                     "INSERT INTO PATIENT (PATIENT_id, PATIENT_Name, labno, PATIENT_Date, PATIENT_Doctorid, "
                     "TotalAmount) SELECT n, printf('Patient %04d', n), n, "
                     "date('2026-03-01', '+' || ((n - 1) % 31) || ' days') || ' 09:00:00', "
                     "CASE WHEN n <= ? / 2 THEN 1 ELSE 2 END, 100 FROM r"),
                 {Patients, Patients});
    lab.exec(QStringLiteral("INSERT INTO DOCHDR (DOCHDR_lDocumentId, DOCHDR_lPatientId, DOCHDR_TestCatID, "
                            "DOCHDR_dDate, DOCHDR_lDoctorId, DOCHDR_Rate, Profileid, labno) SELECT "
                            "PATIENT_id, PATIENT_id, 1, PATIENT_Date, PATIENT_Doctorid, 100, 0, labno "
                            "FROM PATIENT"));
}

// A list screen: how it is opened, how it reads its rows again, and what it shows of them.
struct ListScreen
{
    std::function<QWidget *()> open;
    std::function<void(QWidget *)> read;
    std::function<QStringList(QWidget *)> shown;
};

QStringList modelRows(const QAbstractItemModel *model, int column)
{
    QStringList rows;
    for (int r = 0; r < model->rowCount(); ++r)
        rows << model->index(r, column).data().toString();
    return rows;
}

ListScreen patientList()
{
    return {[] { return new frmPatientLIst; },
            [](QWidget *w) { static_cast<frmPatientLIst *>(w)->cmdRefresh->click(); },
            [](QWidget *w) { return modelRows(static_cast<frmPatientLIst *>(w)->patientRows, 1); }};
}

ListScreen patientWiseRegister()
{
    return {[] {
                auto *s = new frmPatientWise;
                s->dtpstartdate->setDate(First);
                s->dtpenddate->setDate(Last);
                return s;
            },
            [](QWidget *w) { static_cast<frmPatientWise *>(w)->cmdGo->click(); },
            [](QWidget *w) {
                QStringList names;
                const QListWidget *list = static_cast<frmPatientWise *>(w)->lstPatients;
                for (int r = 0; r < list->count(); ++r)
                    names << list->item(r)->text();
                return names;
            }};
}

ListScreen documentList()
{
    return {[] {
                auto *s = new frmReportSelection;
                s->dtpstartdate->setDate(First);
                s->dtpenddate->setDate(Last);
                return s;
            },
            [](QWidget *w) { static_cast<frmReportSelection *>(w)->cmdGo->click(); },
            [](QWidget *w) {
                auto *s = static_cast<frmReportSelection *>(w);
                return modelRows(s->patients(), frmReportSelection::PatientName);
            }};
}

ListScreen dashboard()
{
    return {[] {
                auto *s = new FrmDashBoard;
                s->OptPeriodically->click();
                s->dtStartDate->setDate(First);
                s->dtEndDate->setDate(Last);
                return s;
            },
            [](QWidget *w) { static_cast<FrmDashBoard *>(w)->cmdOK->click(); },
            [](QWidget *w) {
                auto *s = static_cast<FrmDashBoard *>(w);
                return gridRows(s->FGridDoctorTest) << s->LblTestCount->text();
            }};
}

// A register's print: the report window it opens, nothing of a list kept on the screen.
ListScreen dailyRegisterPrint()
{
    return {[] {
                auto *s = new frmDailyRegister;
                s->dtStartDate->setDate(First);
                s->dtEndDate->setDate(Last);
                return s;
            },
            [](QWidget *w) { static_cast<frmDailyRegister *>(w)->cmdPrint->click(); },
            [](QWidget *) { return QStringList(); }};
}

// How the server stops a read at the row of patient 600, after the rows before it have been sent; on a
// file, the register's view fails as it makes that row (a text that is no JSON read as JSON).
enum class Cut { Unencodable, SessionEnded, ViewFails };

// The poisoned row for Unencodable; for SessionEnded the server's session ends itself as it reads
// that row (a policy on the table, which binds its owner too).
void cutAtPatient600(const TestInstallation &lab, Cut cut)
{
    if (cut == Cut::ViewFails) {
        const QString view =
            lab.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'view' AND name = ?"),
                       {QStringLiteral("QER_DAILYREGISTER")})
                .toString();
        QString failing = view;
        failing.replace(
            QStringLiteral("    P.PATIENT_Name,\n"),
            QStringLiteral("    CASE WHEN P.PATIENT_id = 600 THEN json('not json') ELSE P.PATIENT_Name END "
                           "AS PATIENT_Name,\n"));
        QVERIFY(failing != view);
        lab.exec(QStringLiteral("DROP VIEW QER_DAILYREGISTER"));
        lab.exec(failing);
        return;
    }
    if (cut == Cut::Unencodable) {
        lab.exec(
            QStringLiteral("UPDATE PATIENT SET PATIENT_Name = PATIENT_Name || ' €' WHERE PATIENT_id = 600"));
        for (const char *name : {DataConnectionName, ReportConnectionName})
            QVERIFY(QSqlQuery(QSqlDatabase::database(QLatin1String(name)))
                        .exec(QStringLiteral("SET client_encoding = 'LATIN1'")));
        return;
    }
    lab.exec(QStringLiteral("ALTER TABLE PATIENT ENABLE ROW LEVEL SECURITY"));
    lab.exec(QStringLiteral("ALTER TABLE PATIENT FORCE ROW LEVEL SECURITY"));
    lab.exec(QStringLiteral("CREATE POLICY cut_at_600 ON PATIENT USING (CASE WHEN PATIENT_id = 600 THEN "
                            "pg_terminate_backend(pg_backend_pid()) ELSE true END)"));
}

// The keys of a list's rows in its order.
using ListKeys = std::function<QStringList(QSqlDatabase)>;

ListKeys firstColumn(const QString &sql)
{
    return [sql](QSqlDatabase db) {
        QStringList keys;
        for (const QStringList &row : readRows(db, sql).valueOr({{QStringLiteral("failed")}}))
            keys << row.value(0);
        return keys;
    };
}

} // namespace

Q_DECLARE_METATYPE(ListScreen)
Q_DECLARE_METATYPE(Cut)
Q_DECLARE_METATYPE(ListKeys)

class ListReadsTest : public QObject
{
    Q_OBJECT

private slots:
    void aReadFailingPartWayIsShown_data();
    void aReadFailingPartWayIsShown();
    void aCutReadIsToldAsARead_data();
    void aCutReadIsToldAsARead();
    void namesAlikeInTheOrderOfTheirKeys_data();
    void namesAlikeInTheOrderOfTheirKeys();
};

void ListReadsTest::aReadFailingPartWayIsShown_data()
{
    QTest::addColumn<ListScreen>("screen");
    // The row the server cannot send: at about the middle of the list in the screen's order.
    QTest::addColumn<QString>("poison");
    const QString patient =
        QStringLiteral("UPDATE PATIENT SET PATIENT_Name = PATIENT_Name || ' €' WHERE PATIENT_id = 600");
    QTest::newRow("the patient list") << patientList() << patient;
    QTest::newRow("a register") << patientWiseRegister() << patient;
    QTest::newRow("the document list") << documentList() << patient;
    QTest::newRow("the dashboard") << dashboard()
                                   << QStringLiteral("UPDATE DOCTOR SET DOCTOR_Name = 'Dr. Bimal Das €' "
                                                     "WHERE DOCTOR_id = 2");
}

void ListReadsTest::aReadFailingPartWayIsShown()
{
    QFETCH(ListScreen, screen);
    QFETCH(QString, poison);
    if (!onTestServer())
        QSKIP("a file's rows stop part way only on a damaged file; the rows are read as on a server");
    TestInstallation lab(options());
    addMonth(lab);
    MessageRecorder messages;
    WindowDriver windows(WindowDriver::closeWith(0));
    const std::unique_ptr<QWidget> w(screen.open());
    screen.read(w.get());
    QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.texts().join(u'\n')));
    const QStringList whole = screen.shown(w.get());
    QVERIFY(whole.size() > 2);

    // The session's texts from now on in an encoding that has no euro sign: the server fails its
    // answer at the row that holds one, after the rows before it have been sent.
    lab.exec(poison);
    for (const char *name : {DataConnectionName, ReportConnectionName}) {
        QSqlDatabase db = QSqlDatabase::database(QLatin1String(name));
        QVERIFY2(db.isOpen(), name);
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("SET client_encoding = 'LATIN1'")));
    }
    screen.read(w.get());
    QCOMPARE(messages.shown.size(), 1);
    QVERIFY2(messages.texts().first().contains(QLatin1String("no equivalent in encoding")),
             qPrintable(messages.texts().first()));
    QCOMPARE(screen.shown(w.get()), whole);
    for (const char *name : {DataConnectionName, ReportConnectionName})
        QVERIFY(QSqlQuery(QSqlDatabase::database(QLatin1String(name)))
                    .exec(QStringLiteral("SET client_encoding = 'UTF8'")));
}

void ListReadsTest::aCutReadIsToldAsARead_data()
{
    QTest::addColumn<ListScreen>("screen");
    QTest::addColumn<Cut>("cut");
    const QList<std::pair<const char *, ListScreen>> screens = {{"the patient list", patientList()},
                                                                {"the document list", documentList()},
                                                                {"the daily register", dailyRegisterPrint()}};
    for (const auto &[name, screen] : screens) {
        QTest::addRow("%s, a row it cannot send", name) << screen << Cut::Unencodable;
        QTest::addRow("%s, its session ended", name) << screen << Cut::SessionEnded;
    }
    QTest::newRow("the daily register, a row its view cannot make") << dailyRegisterPrint() << Cut::ViewFails;
}

// A read the server stops part way is told in a read's words: what could not be read and why, or that
// the connection to the server (named) was lost, never that nothing was saved. The screen keeps what
// it showed; a register opens no report.
void ListReadsTest::aCutReadIsToldAsARead()
{
    QFETCH(ListScreen, screen);
    QFETCH(Cut, cut);
    if (onTestServer() == (cut == Cut::ViewFails))
        QSKIP(cut == Cut::ViewFails
                  ? "the server's rows are cut by the server"
                  : "a file's table rows stop part way only on a damaged file; the words are "
                    "the read's on both engines (test_row_reads)");
    TestInstallation lab(options());
    addMonth(lab);
    MessageRecorder messages;
    WindowDriver windows(WindowDriver::closeWith(0));
    const std::unique_ptr<QWidget> w(screen.open());
    screen.read(w.get());
    QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.texts().join(u'\n')));
    const QStringList whole = screen.shown(w.get());
    const qsizetype opened = windows.shown.count(QStringLiteral("frmViewer"));
    QVERIFY(whole.size() > 2 || opened == 1);

    cutAtPatient600(lab, cut);
    const auto undo = qScopeGuard([&lab, cut] {
        if (cut == Cut::ViewFails)
            return; // the file goes with the test
        if (cut == Cut::Unencodable) {
            for (const char *name : {DataConnectionName, ReportConnectionName})
                QSqlQuery(QSqlDatabase::database(QLatin1String(name)))
                    .exec(QStringLiteral("SET client_encoding = 'UTF8'"));
            return;
        }
        QSqlQuery q(lab.openOther(QStringLiteral("test:undo-cut")));
        q.exec(QStringLiteral("DROP POLICY cut_at_600 ON PATIENT"));
        q.exec(QStringLiteral("ALTER TABLE PATIENT NO FORCE ROW LEVEL SECURITY"));
        q.exec(QStringLiteral("ALTER TABLE PATIENT DISABLE ROW LEVEL SECURITY"));
    });
    screen.read(w.get());
    QCOMPARE(messages.shown.size(), 1);
    const QString told = messages.texts().first();
    if (cut == Cut::SessionEnded) {
        QCOMPARE(told, lostReadMessage(serverOfConnection()));
        QVERIFY(told.contains(QLatin1String("could not be read")));
    } else {
        QVERIFY2(told.startsWith(QLatin1String(ReadFailedPrefix)) &&
                     told.contains(QLatin1String(cut == Cut::ViewFails ? "malformed JSON"
                                                                       : "no equivalent in encoding")),
                 qPrintable(told));
    }
    QVERIFY2(!told.contains(QLatin1String("saved")), qPrintable(told));
    QCOMPARE(screen.shown(w.get()), whole);
    QCOMPARE(windows.shown.count(QStringLiteral("frmViewer")), opened);
}

void ListReadsTest::namesAlikeInTheOrderOfTheirKeys_data()
{
    // Rows 1 and 2 of one name, 3 of a name before it; `touch` changes row 1 (a name misspelt and
    // put right), which moves it behind row 2 where a server keeps it. The two registrations' lab
    // numbers run against their keys, as the index of the period's registrations has them.
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("touch");
    QTest::addColumn<ListKeys>("keys");
    const QString doctors =
        QStringLiteral("INSERT INTO DOCTOR (DOCTOR_id, DOCTOR_Name, DOCTOR_Permanent) VALUES "
                       "(1, 'Dr. Rao', 'Y'), (2, 'Dr. Rao', 'Y'), (3, 'Dr. Ali', 'Y')");
    const QString doctorTouched =
        QStringLiteral("UPDATE DOCTOR SET DOCTOR_Telno = '5550101' WHERE DOCTOR_id = 1");
    QTest::newRow("the doctor list") << doctors << doctorTouched << firstColumn(DoctorStore::listSql());
    QTest::newRow("the doctors to refer by") << doctors << doctorTouched << ListKeys([](QSqlDatabase db) {
        QStringList keys;
        for (const QStringList &row : RegistrationStore(db).doctorChoices(true).valueOr({}))
            keys << row.value(0);
        return keys;
    });
    QTest::newRow("the centre list")
        << QStringLiteral(
               "INSERT INTO COLLECTIONCENTER (CENTER_id, CENTER_Name) VALUES (1, 'City'), (2, 'City'), "
               "(3, 'Cantonment')")
        << QStringLiteral("UPDATE COLLECTIONCENTER SET CENTER_Telno = '5550101' WHERE CENTER_id = 1")
        << firstColumn(CenterStore::listSql());
    QTest::newRow("the employee list")
        << QStringLiteral(
               "INSERT INTO EMPLOYEE (EMPLOYEE_id, EMPLOYEE_Name) VALUES (1, 'Meena'), (2, 'Meena'), "
               "(3, 'Asha')")
        << QStringLiteral("UPDATE EMPLOYEE SET EMPLOYEE_Name = 'Meena' WHERE EMPLOYEE_id = 1")
        << firstColumn(EmployeeStore::listSql());
    QTest::newRow("the registrations of the document list")
        << QStringLiteral(
               "INSERT INTO PATIENT (PATIENT_id, PATIENT_Name, labno, PATIENT_Date) VALUES "
               "(1, 'Ravi Kumar', 12, '2026-03-02 09:00:00'), (2, 'Ravi Kumar', 7, '2026-03-02 09:00:00'), "
               "(3, 'Anil Shah', 3, '2026-03-02 09:00:00')")
        << QStringLiteral("UPDATE PATIENT SET PATIENT_Name = 'Ravi Kumarr' WHERE PATIENT_id = 1; "
                          "UPDATE PATIENT SET PATIENT_Name = 'Ravi Kumar' WHERE PATIENT_id = 1")
        << ListKeys([](QSqlDatabase db) {
               QStringList keys;
               for (const Registration &r :
                    DocumentListStore(db).registrations(First, Last, RegistrationSearch::All, {}).valueOr({}))
                   keys << QString::number(r.patientId);
               return keys;
           });
}

void ListReadsTest::namesAlikeInTheOrderOfTheirKeys()
{
    QFETCH(QString, rows);
    QFETCH(QString, touch);
    QFETCH(ListKeys, keys);
    TestInstallation lab(options());
    lab.exec(rows);
    for (const QString &statement : touch.split(QStringLiteral("; ")))
        lab.exec(statement);
    QCOMPARE(keys(gDataConnection()), (QStringList{"3", "1", "2"}));
}

ORVANE_TEST(ListReadsTest)
#include "tst_list_reads.moc"
