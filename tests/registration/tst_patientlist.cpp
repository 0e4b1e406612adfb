// The patient list's rows with the quick search, and the delete of a patient.
#include "RegistrationFixture.h"
#include "core/Connections.h"
#include "installation/TestInstallation.h"
#include "support/TestRunner.h"

#include "registration/PatientListStore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

using namespace orvane;
using namespace orvane::test;

namespace {

// Checks what PatientListStore lists for a period and a search text, and what its delete removes
// from the tables and the report folder. The list tests insert bare patient rows with fixed ids,
// so the ids returned show both the filter and the order. The delete tests start from registerTwo,
// which gives two patients rows in the same tables and files in the same folder, and then compare
// what is left of each. A further test covers the text of the question put before a delete.
void addPatient(const RegistrationFixture &f, qint32 id, const QString &name, qint32 labno,
                const QString &date)
{
    f.exec(QStringLiteral(
               "INSERT INTO PATIENT (PATIENT_id, PATIENT_Name, labno, PATIENT_Date) VALUES (?, ?, ?, ?)"),
           {id, name, labno, date});
}

// Creates a small file and returns its full path. The folder has to exist already, because QFile
// creates no folders.
QString touch(const QString &folder, const QString &name)
{
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("report");
    return path;
}

// Rows of every table a patient's delete covers, for patients 1 and 2.
QStringList patientRows(const RegistrationFixture &f)
{
    // Each entry is the table name followed by "id|count" pairs in order of the id: with four
    // documents for patient 1 and one for patient 2 it reads "DOCHDR=1|4,2|1". A table without
    // rows gives just "DOCHDR=".
    QStringList counts;
    for (const auto &[table, column] :
         QList<std::pair<QString, QString>>{{"PATIENT", "PATIENT_id"},
                                            {"AMOUNTPAID", "Patientid"},
                                            {"DOCHDR", "DOCHDR_lPatientId"},
                                            {"DOCHISTO", "DOCHDR_lPatientId"},
                                            {"TSTOUTSIDE", "Patient_Id"},
                                            {"PATIENT_BILL_DETAILS", "Patient_id"}})
        counts << table + QLatin1Char('=') +
                      f.rows(QStringLiteral("SELECT %1, COUNT(*) FROM %2 GROUP BY %1 ORDER BY %1")
                                 .arg(column, table))
                          .join(QLatin1Char(','));
    // These two tables are counted whole instead of per patient; EMAILLOG is filled by document id
    // in registerTwo.
    counts << QStringLiteral("DOCDET=") + f.scalar(QStringLiteral("SELECT COUNT(*) FROM DOCDET")).toString();
    counts << QStringLiteral("EMAILLOG=") +
                  f.scalar(QStringLiteral("SELECT COUNT(*) FROM EMAILLOG")).toString();
    return counts;
}

} // namespace

class PatientListTest : public QObject
{
    Q_OBJECT

private slots:
    void rows_data();
    void rows();
    void valuesReadAsStored();
    void deleteWithFilesAndBills();
    void failedDeleteKeepsFiles();
    void fileThatStaysIsReported();
    void secondQuestion_data();
    void secondQuestion();

private:
    // Patients 1 and 2 with documents, payments, bills and the other rows; report files of both.
    void registerTwo(RegistrationFixture &f);
    QString m_otherFile;
};

void PatientListTest::rows_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("by");
    QTest::addColumn<QStringList>("ids");

    // The order is by patient id, highest first, not by date: patient 2 is dated 31 July, later
    // than patients 3 to 7, and still comes after them. Patients 8 and 9 lie outside July.
    QTest::newRow("the whole period, newest first")
        << ""
        << "Patient" << QStringList{"7", "6", "5", "4", "3", "2", "1"};
    // Patients 8 and 9 are also called Asha, but their dates keep them out.
    QTest::newRow("name prefix, any case") << "ASHA"
                                           << "Patient" << QStringList{"2", "1"};
    QTest::newRow("only the beginning of the name") << "patil"
                                                    << "Patient" << QStringList{};
    QTest::newRow("an apostrophe") << "d'so"
                                   << "Patient" << QStringList{"3"};
    QTest::newRow("a percent sign as typed") << "100%"
                                             << "Patient" << QStringList{"4"};
    // As a LIKE wildcard the underscore would stand for one character, and Rita, Rahul and Rohan
    // would all match.
    QTest::newRow("an underscore as typed") << "R_"
                                            << "Patient" << QStringList{};
    // Patient 9 has number 12 as well, but in June, so this row also shows that a lab number
    // search stays within the period.
    QTest::newRow("lab number 12, not 120") << "12"
                                            << "LabNo" << QStringList{"6"};
    QTest::newRow("lab number 1") << "1"
                                  << "LabNo" << QStringList{"5"};
    // Both patients have number 7, so what decides between them here is the id, highest first.
    QTest::newRow("lab numbers, highest first") << "7"
                                                << "LabNo" << QStringList{"2", "1"};
    // A text that is no number finds nothing; the quote in it must not turn the search into a
    // failed query.
    QTest::newRow("not a lab number") << "x'1"
                                      << "LabNo" << QStringList{};
}

void PatientListTest::rows()
{
    QFETCH(QString, search);
    QFETCH(QString, by);
    QFETCH(QStringList, ids);
    RegistrationFixture f;
    addPatient(f, 1, QStringLiteral("Asha Patil"), 7, QStringLiteral("2025-07-01 00:00:00"));
    addPatient(f, 2, QStringLiteral("asha bose"), 7, QStringLiteral("2025-07-31 00:00:00"));
    addPatient(f, 3, QStringLiteral("D'Souza"), 3, QStringLiteral("2025-07-10 00:00:00"));
    addPatient(f, 4, QStringLiteral("100% Ravi"), 4, QStringLiteral("2025-07-10 00:00:00"));
    addPatient(f, 5, QStringLiteral("Rita"), 1, QStringLiteral("2025-07-11 00:00:00"));
    addPatient(f, 6, QStringLiteral("Rahul"), 12, QStringLiteral("2025-07-12 00:00:00"));
    addPatient(f, 7, QStringLiteral("Rohan"), 120, QStringLiteral("2025-07-12 00:00:00"));
    addPatient(f, 8, QStringLiteral("Asha Later"), 1, QStringLiteral("2025-08-01 00:00:00"));
    addPatient(f, 9, QStringLiteral("Asha Earlier"), 12, QStringLiteral("2025-06-30 00:00:00"));
    // Both ends of the period are included: patient 1 is dated on its first day and patient 2 on
    // its last.
    const auto rows =
        PatientListStore(f.db()).LoadPatientlist(QDate(2025, 7, 1), QDate(2025, 7, 31), search, by);
    QVERIFY2(rows.ok(), qPrintable(rows.message()));
    QStringList got;
    for (const PatientListRow &row : rows.value().rows)
        got << QString::number(row.patientId);
    QCOMPARE(got, ids);
    if (!rows.value().rows.isEmpty() && search.isEmpty()) {
        const PatientListRow &last = rows.value().rows.last();
        // The day and dateText are joined, so the comparison holds only if the date was read as a
        // date and dateText is empty.
        QCOMPARE((QStringList{QString::number(last.patientId), rows.value().name(last), last.labNo.toString(),
                              last.date.toString(Qt::ISODate) + last.dateText}),
                 (QStringList{"1", "Asha Patil", "7", "2025-07-01"}));
    }
}

// Every name whole whatever its script, the lab number and the day as stored, in the grid too.
void PatientListTest::valuesReadAsStored()
{
    RegistrationFixture f;
    // Accented Latin, Devanagari, characters outside the 16-bit range, an empty name and one of
    // 300 letters: a wrong conversion or a fixed-length cut would change at least one of them.
    const QStringList names = {
        QStringLiteral("Asha Patil"),
        QStringLiteral("Jos\u00e9 D\u2019Souza"),
        QStringLiteral("\u0930\u093e\u0939\u0941\u0932 \u0936\u0930\u094d\u092e\u093e"),
        QStringLiteral("Ravi \U0001F600\U0001F600"),
        QString(""),
        QString(QLatin1Char('x')).repeated(300)};
    // Patient n gets lab number 9 + n and the n-th of July, which the loop at the end relies on.
    for (qint32 i = 0; i < names.size(); ++i)
        addPatient(f, i + 1, names.at(i), 10 + i,
                   QStringLiteral("2025-07-%1 09:30:00").arg(i + 1, 2, 10, QLatin1Char('0')));
    // A name never given, a lab number never given, a day stored as bare as older programs had it.
    f.exec(QStringLiteral("INSERT INTO PATIENT (PATIENT_id, PATIENT_Date) VALUES (7, '2025-07-20')"));
    // An empty search text and an empty field name mean no filter, so all seven patients come
    // back.
    const auto list = PatientListStore(f.db()).LoadPatientlist(QDate(2025, 7, 1), QDate(2025, 7, 31), {}, {});
    QVERIFY2(list.ok(), qPrintable(list.message()));
    const PatientList &got = list.value();
    QCOMPARE(got.rows.size(), 7);
    QCOMPARE(got.rows.first().patientId, 7);
    QCOMPARE(got.name(got.rows.first()), QString());
    // A lab number never given stays null and is not turned into 0.
    QVERIFY(got.rows.first().labNo.isNull());
    QCOMPARE(got.rows.first().date, QDate(2025, 7, 20));
    for (qsizetype i = 1; i < got.rows.size(); ++i) {
        const PatientListRow &row = got.rows.at(i);
        // The rows come with the highest id first: with seven rows, index 1 is patient 6 and index
        // 6 is patient 1.
        const qint32 id = qint32(got.rows.size() - i);
        QCOMPARE(row.patientId, id);
        QCOMPARE(got.name(row), names.at(id - 1));
        QCOMPARE(row.labNo.toInt(), 9 + id);
        QCOMPARE(row.date, QDate(2025, 7, id));
        QCOMPARE(row.dateText, QString());
    }
}

void PatientListTest::registerTwo(RegistrationFixture &f)
{
    // Glucose makes one document and the lipid profile three.
    const SavePatientOutcome first = f.save(f.registration({f.glucose, f.lipid})); // documents 1-4
    SavePatientRequest other = f.registration({f.chestXray});                      // document 5
    other.patient.labno = 18;
    f.save(other);
    f.exec(QStringLiteral("INSERT INTO AMOUNTPAID (Patientid, AmountPaid) VALUES (1, 100), (2, 50)"));
    f.exec(QStringLiteral("INSERT INTO EMAILLOG (DOCID, TYPE) VALUES (1, 'P'), (5, 'P')"));
    f.exec(
        QStringLiteral("INSERT INTO DOCHISTO (DOCHDR_lDocumentId, DOCHDR_lPatientId) VALUES (1, 1), (5, 2)"));
    f.exec(QStringLiteral("INSERT INTO TSTOUTSIDE (Patient_Id, Test_Id) VALUES (1, ?), (2, ?)"),
           {f.glucose, f.chestXray});
    f.exec(QStringLiteral("INSERT INTO PATIENT_BILL_DETAILS (Bill_no, Patient_id, Bill_Category) VALUES "
                          "(1, 1, 'P'), (2, 1, 'P'), (3, 2, 'X')"));
    // The inserts above and the file names below use fixed patient and document ids, which hold
    // only if the first save got id 1.
    QCOMPARE(first.patientId, 1);
    const QString folder = QDir(f.reportFolder()).filePath(QStringLiteral("WORD REPORTS"));
    // Report files start with the document number padded to eight digits. Documents 1 and 4 belong
    // to patient 1, and the copy must go with document 4 although its name goes on after the
    // number.
    touch(folder, QStringLiteral("00000001.doc"));
    touch(folder, QStringLiteral("00000004.docx"));
    touch(folder, QStringLiteral("00000004 copy.doc"));
    m_otherFile = touch(folder, QStringLiteral("00000005.docx"));
}

// Deletes patient 1 and checks that patient 2's rows and file are untouched. Before that,
// deletionCheck must count the four documents and two bills without deleting anything, since the
// delete that follows still finds its files.
void PatientListTest::deleteWithFilesAndBills()
{
    RegistrationFixture f;
    registerTwo(f);
    PatientListStore store(f.db());
    const auto check = store.deletionCheck(1);
    QVERIFY(check.ok());
    QCOMPARE(check.value().documents, 4);
    QCOMPARE(check.value().bills, 2);
    const auto report = store.deletePatient(1, f.reportFolder());
    QVERIFY2(report.ok(), qPrintable(report.message()));
    QCOMPARE(report.value().patients, 1);
    QCOMPARE(report.value().filesRemoved.size(), 3);
    QVERIFY(report.value().filesNotRemoved.isEmpty());
    // Patient 2 keeps everything: its row, payments (2), document, fields, histogram, e-mail log, bill.
    QCOMPARE(patientRows(f),
             (QStringList{"PATIENT=2|1", "AMOUNTPAID=2|2", "DOCHDR=2|1", "DOCHISTO=2|1", "TSTOUTSIDE=2|1",
                          "PATIENT_BILL_DETAILS=2|1", "DOCDET=1", "EMAILLOG=1"}));
    QCOMPARE(QDir(QDir(f.reportFolder()).filePath(QStringLiteral("WORD REPORTS"))).entryList(QDir::Files),
             QStringList{"00000005.docx"});
}

// The files may go only once the rows are gone for good: a rollback brings rows back, but not a
// removed file. A trigger refuses the delete in AMOUNTPAID, so the call fails with the trigger's
// text, and all rows and all four files must still be there.
void PatientListTest::failedDeleteKeepsFiles()
{
    RegistrationFixture f;
    registerTwo(f);
    const QStringList before = patientRows(f);
    // An empty text means that the trigger was created; without it the delete would succeed and
    // the test would check nothing.
    QCOMPARE(addRefusingTrigger(f.db(), QStringLiteral("refuse"), QStringLiteral("BEFORE DELETE"),
                                QStringLiteral("AMOUNTPAID"), QStringLiteral("locked")),
             QString());
    const auto report = PatientListStore(f.db()).deletePatient(1, f.reportFolder());
    QVERIFY(!report.ok());
    QVERIFY(report.message().contains(QLatin1String("locked")));
    QCOMPARE(patientRows(f), before);
    QCOMPARE(
        QDir(QDir(f.reportFolder()).filePath(QStringLiteral("WORD REPORTS"))).entryList(QDir::Files).size(),
        4);
}

// A report file that can not be removed does not undo or fail the delete: the patient is gone, the
// other two files are removed, and the one left is named with its full path.
void PatientListTest::fileThatStaysIsReported()
{
    RegistrationFixture f;
    registerTwo(f);
    const QString folder = QDir(f.reportFolder()).filePath(QStringLiteral("WORD REPORTS"));
    const QString stuck = QDir(folder).filePath(QStringLiteral("00000001.doc"));
    // Even the superuser can not remove an immutable file.
    if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), stuck}) != 0)
        QSKIP("chattr +i is not available here");
    const auto report = PatientListStore(f.db()).deletePatient(1, f.reportFolder());
    // Comes before the checks, because a failing one returns at once and would leave behind a file
    // that can not be deleted.
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), stuck});
    QVERIFY2(report.ok(), qPrintable(report.message()));
    QCOMPARE(report.value().filesNotRemoved, QStringList{stuck});
    QCOMPARE(report.value().filesRemoved.size(), 2);
    QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM PATIENT WHERE PATIENT_id = 1")).toInt(), 0);
}

void PatientListTest::secondQuestion_data()
{
    QTest::addColumn<int>("documents");
    QTest::addColumn<int>("bills");
    QTest::addColumn<QString>("question");
    // Without documents and bills the text is empty. Otherwise each kind present adds its own
    // line, the documents first, and the closing question follows; the counts themselves do not
    // appear.
    QTest::newRow("nothing") << 0 << 0 << "";
    QTest::newRow("documents") << 3 << 0
                               << "The action may delete all tests entered for this patient\n"
                                  "Do you want to proceed further ? ";
    QTest::newRow("documents and bills") << 3 << 1
                                         << "The action may delete all tests entered for this patient\n"
                                            "The patient has bills; they are deleted with the patient.\n"
                                            "Do you want to proceed further ? ";
    QTest::newRow("bills only") << 0 << 2
                                << "The patient has bills; they are deleted with the patient.\n"
                                   "Do you want to proceed further ? ";
}

void PatientListTest::secondQuestion()
{
    QFETCH(int, documents);
    QFETCH(int, bills);
    QFETCH(QString, question);
    // The braces fill the documents first, then the bills, the same order as in deletionCheck's
    // result fields used above.
    QCOMPARE(PatientListStore::secondQuestion({documents, bills}), question);
}

ORVANE_TEST(PatientListTest)
#include "tst_patientlist.moc"
