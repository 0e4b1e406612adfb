// Bulk deletion: the store on a real database and report folder, and the screen's dialogue.
#include "Fixtures.h"
#include "installation/TestInstallation.h"

#include "core/Clock.h"
#include "core/Connections.h"
#include "core/LoginState.h"
#include "core/TransactionDeletion.h"
#include "core/ui/frmDeleteTransactions.h"

#include <QDateEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace orvane;

namespace {

// Patients 1 and 2 of 27 April 2025 with documents, payments, bills and Word reports;
// patient 3 of the same day stays in every test that does not name it.
class Laboratory
{
public:
    // The database is opened under DataConnectionName because the screen is constructed without
    // being handed one; the store tests pass data.db() instead. The report folder has to exist
    // before seed(), since QFile creates files but not their folders. If the database is not
    // ready, seed() is skipped and ready stays false.
    Laboratory() : data(QLatin1String(DataConnectionName))
    {
        reports = data.folder() + QStringLiteral("/Reports");
        QDir().mkpath(TransactionDeletion::wordReportFolder(reports));
        ready = data.isReady() && seed();
    }

    // Stops at the first insert or file that fails and returns false, which leaves the data half
    // filled; tests that need the full set check ready first. The foreign ids follow the map
    // below: patient 1 owns documents 1 and 2, patient 2 owns document 10, patient 3 owns document
    // 3.
    bool seed()
    {
        const QString day = QStringLiteral("2025-04-27 09:30:00");
        // patient -> documents
        const QList<QPair<int, QList<int>>> patients = {{1, {1, 2}}, {2, {10}}, {3, {3}}};
        for (const auto &[patient, documents] : patients) {
            if (!data.exec(
                    QStringLiteral(
                        "INSERT INTO PATIENT (PATIENT_id, PATIENT_Name, PATIENT_Date) VALUES (?, ?, ?)"),
                    {patient, QStringLiteral("Patient %1").arg(patient), day}) ||
                !data.exec(QStringLiteral("INSERT INTO AMOUNTPAID (Patientid, AmountPaid) VALUES (?, 100)"),
                           {patient}) ||
                !data.exec(QStringLiteral("INSERT INTO TSTOUTSIDE (Patient_Id, Test_Id) VALUES (?, 7)"),
                           {patient}) ||
                !data.exec(
                    QStringLiteral("INSERT INTO PATIENT_BILL_DETAILS (Bill_no, Patient_id) VALUES (1, ?)"),
                    {patient}))
                return false;
            for (int document : documents) {
                if (!data.exec(
                        QStringLiteral(
                            "INSERT INTO DOCHDR (DOCHDR_lDocumentId, DOCHDR_lPatientId) VALUES (?, ?)"),
                        {document, patient}) ||
                    !data.exec(QStringLiteral(
                                   "INSERT INTO DOCDET (DOCDET_lHeaderId, DOCDET_lFieldNo) VALUES (?, 1)"),
                               {document}) ||
                    !data.exec(QStringLiteral("INSERT INTO EMAILLOG (DOCID, TYPE) VALUES (?, 'P')"),
                               {document}) ||
                    !data.exec(
                        QStringLiteral(
                            "INSERT INTO DOCHISTO (DOCHDR_lDocumentId, DOCHDR_lPatientId) VALUES (?, ?)"),
                        {document, patient}))
                    return false;
            }
        }
        // The names probe how a file is matched to a document. The number is padded to eight
        // digits, a suffix such as "_old" and an upper-case extension still belong to document 1,
        // while a leading "x" or the extension pdf does not. Document 10 stands beside document 1
        // so that a loose match on digits would show. The files are empty, as only their names
        // matter.
        for (const char *name : {"00000001.doc", "00000001_old.DOCX", "00000002.doc", "00000010.doc",
                                 "00000003.doc", "x00000001.doc", "00000001.pdf"}) {
            QFile f(wordReport(QLatin1String(name)));
            if (!f.open(QIODevice::WriteOnly))
                return false;
        }
        return true;
    }

    QString wordReport(const QString &name) const
    {
        return QDir(TransactionDeletion::wordReportFolder(reports)).filePath(name);
    }
    // Sorted by name, so that comparisons do not depend on the order in which the file system
    // returns the entries.
    QStringList wordReports() const
    {
        return QDir(TransactionDeletion::wordReportFolder(reports)).entryList(QDir::Files, QDir::Name);
    }
    // Rows of a patient in each table, document tables through the patient's documents.
    QList<int> rowsOf(int patient) const
    {
        const QString docs =
            QStringLiteral("(SELECT DOCHDR_lDocumentId FROM DOCHDR WHERE DOCHDR_lPatientId = ?)");
        return {
            data.count(QStringLiteral("SELECT COUNT(*) FROM EMAILLOG WHERE DOCID IN ") + docs, {patient}),
            data.count(QStringLiteral("SELECT COUNT(*) FROM DOCDET WHERE DOCDET_lHeaderId IN ") + docs,
                       {patient}),
            data.count(QStringLiteral("SELECT COUNT(*) FROM DOCHDR WHERE DOCHDR_lPatientId = ?"), {patient}),
            data.count(QStringLiteral("SELECT COUNT(*) FROM PATIENT WHERE PATIENT_id = ?"), {patient}),
            data.count(QStringLiteral("SELECT COUNT(*) FROM AMOUNTPAID WHERE Patientid = ?"), {patient}),
            data.count(QStringLiteral("SELECT COUNT(*) FROM DOCHISTO WHERE DOCHDR_lPatientId = ?"),
                       {patient}),
            data.count(QStringLiteral("SELECT COUNT(*) FROM TSTOUTSIDE WHERE Patient_Id = ?"), {patient}),
            data.count(QStringLiteral("SELECT COUNT(*) FROM PATIENT_BILL_DETAILS WHERE Patient_id = ?"),
                       {patient})};
    }
    int totalEmailLog() const { return data.count(QStringLiteral("SELECT COUNT(*) FROM EMAILLOG")); }

    DataDatabase data;
    QString reports;
    bool ready = false;
};

// One zero for each count that rowsOf() returns; a table added there needs a longer list here, or
// the comparisons fail on size.
const QList<int> NoRows(8, 0);

// Ids in row order, as text. Each row must have an item in IdColumn, since item() returns null for
// an empty cell.
QStringList gridIds(const frmDeleteTransactions &form)
{
    QStringList ids;
    for (int row = 0; row < form.grdPatients->rowCount(); ++row)
        ids << form.grdPatients->item(row, frmDeleteTransactions::IdColumn)->text();
    return ids;
}

} // namespace

class DeleteTransactionsTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and each data row. The fixed day is the one the patients are seeded
    // with, so a form that opens on today lists them.
    void init() { Clock::set(QDateTime(QDate(2025, 4, 27), QTime(11, 0))); }
    // A failed QCOMPARE leaves the test function at once, so the shared clock and report location
    // are reset here, where Qt Test still gets to after a failure.
    void cleanup()
    {
        Clock::set({});
        loginState().gReportLocation.clear();
    }

    void theEndDateIsIncluded_data()
    {
        QTest::addColumn<QString>("registered");
        QTest::addColumn<bool>("listed");
        QTest::newRow("day before the start") << QStringLiteral("2025-04-19 23:59:59") << false;
        // A stored date without a time must count as the start day. Compared as text, "2025-04-20"
        // sorts before "2025-04-20 00:00:00", so a lower bound with a time would lose this
        // patient.
        QTest::newRow("start day, no time") << QStringLiteral("2025-04-20") << true;
        // Compared as text, "2025-04-27 23:59:59" sorts after "2025-04-27", so a plain comparison
        // with the end date would drop the patients of the last day.
        QTest::newRow("end day, last second") << QStringLiteral("2025-04-27 23:59:59") << true;
        QTest::newRow("day after the end") << QStringLiteral("2025-04-28 00:00:00") << false;
    }
    void theEndDateIsIncluded()
    {
        QFETCH(QString, registered);
        QFETCH(bool, listed);
        DataDatabase data(QStringLiteral("period"));
        QVERIFY(
            data.exec(QStringLiteral(
                          "INSERT INTO PATIENT (PATIENT_id, PATIENT_Name, PATIENT_Date) VALUES (5, NULL, ?)"),
                      {registered}));
        const auto patients =
            TransactionDeletion(data.db()).patientsBetween(QDate(2025, 4, 20), QDate(2025, 4, 27));
        QVERIFY2(patients.ok(), qPrintable(patients.message()));
        QCOMPARE(patients.value().size(), listed ? 1 : 0);
        // The name was stored as NULL and must arrive as an empty string without making the query
        // fail.
        if (listed)
            QCOMPARE(patients.value().first().name, QString());
    }

    // Small chunks make the ids travel in several statements of the one transaction.
    void everythingOfThePatientsGoesAndThenTheirFiles_data()
    {
        QTest::addColumn<int>("chunkSize");
        QTest::newRow("one statement") << 500;
        QTest::newRow("one id per chunk") << 1;
    }
    void everythingOfThePatientsGoesAndThenTheirFiles()
    {
        QFETCH(int, chunkSize);
        Laboratory lab;
        QVERIFY(lab.ready);
        // Taken before the deletion, so the later comparison shows that patient 3 kept his rows in
        // the same numbers.
        const QList<int> third = lab.rowsOf(3);

        // Patient 2 is named twice and must count once, so the report says 2 patients, not 3. With
        // a chunk size of 1 the ids are split over several statements, and the result has to be
        // the same as with 500.
        const auto report =
            TransactionDeletion(lab.data.db(), chunkSize).deletePatients({2, 1, 2}, lab.reports);
        QVERIFY2(report.ok(), qPrintable(report.message()));
        QCOMPARE(report.value().patients, 2);
        QCOMPARE(lab.rowsOf(1), NoRows);
        QCOMPARE(lab.rowsOf(2), NoRows);
        QCOMPARE(lab.rowsOf(3), third);
        // Four of the seven files go: both Word files of document 1 and those of documents 2 and
        // 10. What stays is the pdf, the file with the leading "x" and the report of patient 3.
        QCOMPARE(lab.wordReports(), (QStringList{"00000001.pdf", "00000003.doc", "x00000001.doc"}));
        QCOMPARE(report.value().filesRemoved.size(), 4);
        QVERIFY(report.value().filesNotRemoved.isEmpty());
    }

    void aPatientWithoutDocumentsTouchesNoFile()
    {
        Laboratory lab;
        // Patient 4 gets a PATIENT row and nothing else, so the list of documents to delete is
        // empty. An empty list must match no file, rather than the whole folder.
        QVERIFY(lab.data.exec(
            QStringLiteral("INSERT INTO PATIENT (PATIENT_id, PATIENT_Name) VALUES (4, 'Alone')")));
        const QStringList files = lab.wordReports();
        const auto report = TransactionDeletion(lab.data.db()).deletePatients({4}, lab.reports);
        QVERIFY(report.ok());
        QCOMPARE(report.value().patients, 1);
        QCOMPARE(lab.wordReports(), files);
    }

    // The last table refuses: every table keeps its rows and every file stays.
    void aRollbackTouchesNoFile()
    {
        Laboratory lab;
        // The helper's result is compared with an empty string, so a trigger that could not be
        // created fails the test here instead of letting the deletion succeed later.
        QCOMPARE(orvane::test::addRefusingTrigger(
                     lab.data.db(), QStringLiteral("refuse"), QStringLiteral("BEFORE DELETE"),
                     QStringLiteral("PATIENT_BILL_DETAILS"), QStringLiteral("bill refused")),
                 QString());
        const QList<int> first = lab.rowsOf(1);
        const QStringList files = lab.wordReports();

        const auto report = TransactionDeletion(lab.data.db()).deletePatients({1}, lab.reports);
        QVERIFY(!report.ok());
        // The message has to carry both the trigger's own text and the prefix naming the action,
        // so the user sees what failed and why.
        QVERIFY2(report.message().contains(QLatin1String("bill refused")), qPrintable(report.message()));
        QVERIFY2(report.message().startsWith(QLatin1String("Deleting the transactions: ")),
                 qPrintable(report.message()));
        QCOMPARE(lab.rowsOf(1), first);
        QCOMPARE(lab.wordReports(), files);
        // The failure path must also give the connection back: no user of it may remain after the
        // rollback.
        QCOMPARE(connectionUsers(QLatin1String(DataConnectionName)), 0);
    }

    void anEmptyGridHasNothingToSelect_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        QTest::newRow("Select All") << QStringLiteral("cmdSelectAll")
                                    << QStringLiteral(" No Record Selected");
        QTest::newRow("Unselect All")
            << QStringLiteral("cmdUnselectAll") << QStringLiteral("No Record Selected");
        QTest::newRow("Delete") << QStringLiteral("cmdDelete") << QStringLiteral("No Record Selected");
    }
    void anEmptyGridHasNothingToSelect()
    {
        QFETCH(QString, button);
        QFETCH(QString, message);
        // Replaces the day set by init(). On 1 May the patients of 27 April fall outside the
        // period the form opens with, so its grid starts empty although the database is filled.
        Clock::set(QDateTime(QDate(2025, 5, 1), QTime(9, 0)));
        Laboratory lab;
        frmDeleteTransactions form;
        QCOMPARE(form.grdPatients->rowCount(), 0);
        MessageRecorder messages;
        // The button is looked up by its object name, so the names in the data rows must match
        // those the form sets; findChild() returns null for an unknown one.
        form.findChild<QPushButton *>(button)->click();
        QCOMPARE(messages.texts(), QStringList{message});
        QCOMPARE(messages.shown.first().icon, MessageIcon::Information);
        QCOMPARE(messages.shown.first().title, QStringLiteral("Orvane"));
    }

    // Load lists today's patients; Delete asks, removes only on Yes, and lists again.
    void deleteAsksAndRemovesOnlyOnYes()
    {
        Laboratory lab;
        QVERIFY(lab.ready);
        // The form takes no folder as an argument, so the report location is set in the login
        // state before the form is used. cleanup() clears it again.
        loginState().gReportLocation = lab.reports;
        frmDeleteTransactions form;
        QCOMPARE(form.dtpStartdate->date(), QDate(2025, 4, 27));
        QCOMPARE(form.dtpEndDate->date(), QDate(2025, 4, 27));
        QCOMPARE(gridIds(form), (QStringList{"1", "2", "3"}));

        MessageRecorder messages;
        // Three rows are listed but none is ticked, and that gives the same message as an empty
        // grid, without asking the question.
        form.cmdDelete->click();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("No Record Selected")});

        form.cmdSelectAll->click();
        // Row 2 holds patient 3, as the ids just compared show. Unticking it leaves 1 and 2 for
        // deletion and gives the test a patient that must survive.
        form.grdPatients->item(2, frmDeleteTransactions::TickColumn)->setCheckState(Qt::Unchecked);
        messages.shown.clear();
        // The recorder answers the coming question with No. The messages are cleared first, so the
        // comparison below sees just this dialogue.
        messages.answers = {QMessageBox::No};
        form.cmdDelete->click();
        QCOMPARE(messages.texts(),
                 QStringList{QStringLiteral(
                     " It may effect on other reports or transaction & You cannot rollback for "
                     "this action !\nAre you sure to delete these records ? ")});
        QCOMPARE(messages.shown.first().icon, MessageIcon::Question);
        // Index 3 is the PATIENT count: after No the patient is still there, and the grid lists
        // the same three ids.
        QCOMPARE(lab.rowsOf(1).at(3), 1);
        QCOMPARE(gridIds(form), (QStringList{"1", "2", "3"}));

        messages.shown.clear();
        messages.answers = {QMessageBox::Yes};
        form.cmdDelete->click();
        // The question is the one message shown; a successful deletion adds no further one.
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(lab.rowsOf(1), NoRows);
        QCOMPARE(lab.rowsOf(2), NoRows);
        QCOMPARE(gridIds(form), QStringList{"3"});
        // Document 10 belongs to patient 2, so its missing file shows that the screen passed the
        // report folder on to the deletion.
        QVERIFY(!QFileInfo::exists(lab.wordReport(QStringLiteral("00000010.doc"))));
        // Checked while the form is still open: it must not hold the connection between its
        // actions.
        QCOMPARE(connectionUsers(QLatin1String(DataConnectionName)), 0);

        // Patient 3 is still listed, so there is a row to untick and the empty result does not
        // come from an empty grid.
        form.cmdUnselectAll->click();
        QCOMPARE(form.tickedPatientIds(), QList<qint32>{});
    }
};

ORVANE_TEST(DeleteTransactionsTest)

#include "DeleteTransactionsTest.moc"
