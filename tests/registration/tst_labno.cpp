// Lab numbers at the save: a number taken in its period meanwhile is replaced inside the save.
#include "RegistrationFixture.h"
#include "support/TestRunner.h"

#include <QProcess>
#include <QSet>
#include <QTest>

using namespace orvane;
using namespace orvane::test;

// Checks which lab number a save stores when the number asked for is already taken, and that the
// outcome reports the change. The collision rows save two registrations first and then a third one
// that asks for a number in a day, month, year or financial-year series. Two tests cover edits,
// where a registration's unchanged number stays but a changed one is checked. The last test lets
// two other processes and this one save into the same database at once.
class LabNumberTest : public QObject
{
    Q_OBJECT

private slots:
    void collision_data();
    void collision();
    void editKeepsItsNumber();
    void editToATakenNumber();
    void twoProcessesAndThisOne();
};

void LabNumberTest::collision_data()
{
    QTest::addColumn<QString>("series");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("stored");

    // Stored: lab number 17 on 1 July 2025 and 25 on 20 July 2025.
    QTest::newRow("month, taken") << "M" << QDate(2025, 7, 10) << 17 << 26;
    QTest::newRow("month, free") << "M" << QDate(2025, 7, 10) << 18 << 18;
    QTest::newRow("month, another month") << "m" << QDate(2025, 8, 1) << 17 << 17;
    // Only 1 July counts here, so the 25 of 20 July plays no part and 17 becomes 18.
    QTest::newRow("day, same day") << "D" << QDate(2025, 7, 1) << 17 << 18;
    QTest::newRow("day, another day") << "D" << QDate(2025, 7, 2) << 17 << 17;
    // The financial year runs from April to March: 1 March 2026 still shares it with July 2025,
    // while 1 April 2026 in the next row starts a new one.
    QTest::newRow("financial year, taken") << "A" << QDate(2026, 3, 1) << 25 << 26;
    QTest::newRow("financial year, the next one") << "A" << QDate(2026, 4, 1) << 25 << 25;
    QTest::newRow("year, taken") << "Y" << QDate(2025, 12, 31) << 25 << 26;
}

void LabNumberTest::collision()
{
    QFETCH(QString, series);
    QFETCH(QDate, date);
    QFETCH(int, asked);
    QFETCH(int, stored);
    RegistrationFixture f;
    f.save(f.registration({f.glucose}));
    SavePatientRequest other = f.registration({f.urine}, QDate(2025, 7, 20));
    other.patient.labno = 25;
    f.save(other);

    SavePatientRequest r = f.registration({f.glucose}, date);
    r.labNoSeries = series;
    r.patient.labno = asked;
    const SavePatientOutcome out = f.save(r);
    QCOMPARE(out.requestedLabNo, asked);
    QCOMPARE(out.labno, stored);
    // The flag has to be set exactly when the number differs, also for the rows where the number
    // was free.
    QCOMPARE(out.labNoReplaced, asked != stored);
    // The patient and its documents carry the number stored.
    QCOMPARE(
        f.scalar(QStringLiteral("SELECT labno FROM PATIENT WHERE PATIENT_id = ?"), {out.patientId}).toInt(),
        stored);
    QCOMPARE(f.rows(QStringLiteral("SELECT DISTINCT labno FROM DOCHDR WHERE DOCHDR_lPatientId = ?"),
                    {out.patientId}),
             QStringList{QString::number(stored)});
    if (out.labNoReplaced) {
        const QString message = RegistrationStore::labNoReplacedMessage(asked, stored);
        QVERIFY(message.contains(QString::number(asked)) && message.contains(QString::number(stored)));
    }
}

void LabNumberTest::editKeepsItsNumber()
{
    // Two older registrations share a number; editing one of them does not renumber it.
    RegistrationFixture f;
    const SavePatientRequest r = f.registration({f.glucose});
    f.save(r);
    // Inserted directly, because a save would have replaced the second 17.
    f.exec(QStringLiteral("INSERT INTO PATIENT (PATIENT_id, PATIENT_Name, PATIENT_Date, labno) "
                          "VALUES (2, 'Older', '2025-07-01 00:00:00', 17)"));
    SavePatientRequest edit = r;
    edit.AddEditFlag = EditMode::Edit;
    edit.lngPatientId = 1;
    edit.patient.PATIENT_Name = QStringLiteral("Corrected");
    const SavePatientOutcome out = f.save(edit);
    QVERIFY(!out.labNoReplaced);
    QCOMPARE(out.labno, 17);
}

void LabNumberTest::editToATakenNumber()
{
    RegistrationFixture f;
    const SavePatientRequest r = f.registration({f.glucose});
    f.save(r);
    SavePatientRequest second = f.registration({f.urine});
    second.patient.labno = 18;
    f.save(second);
    SavePatientRequest edit = second;
    edit.AddEditFlag = EditMode::Edit;
    edit.lngPatientId = 2;
    edit.patient.labno = 17;
    const SavePatientOutcome out = f.save(edit);
    QVERIFY(out.labNoReplaced);
    // The highest number stored is 18, the edited registration's own old one, and it counts as
    // well: 18 + 1 = 19.
    QCOMPARE(out.labno, 19);
}

void LabNumberTest::twoProcessesAndThisOne()
{
    RegistrationFixture f;
    const QString writer = QStringLiteral(ORVANE_BIN_DIR "/../tests/bin/registration_writer");
    constexpr int each = 40;
    // Declared after the fixture and so destroyed before it: when a check returns early, a writer
    // still running is killed before the fixture goes.
    QProcess a, b;
    for (QProcess *p : {&a, &b})
        p->start(writer, {f.dataFile(), QString::number(each), QString::number(f.glucose)});
    int replacedHere = 0;
    for (int i = 0; i < each; ++i) {
        SavePatientRequest r = f.registration({f.glucose});
        r.patient.labno = 1;
        replacedHere += f.save(r).labNoReplaced ? 1 : 0;
    }
    int replaced = replacedHere;
    for (QProcess *p : {&a, &b}) {
        QVERIFY(p->waitForFinished(120000));
        // The writer prints its error to stderr and exits with 1 on the first failed save; that
        // text becomes the failure message.
        QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
        replaced += p->readAllStandardOutput().trimmed().toInt();
    }
    const QStringList numbers = f.rows(QStringLiteral("SELECT labno FROM PATIENT"));
    QCOMPARE(numbers.size(), 3 * each);
    QCOMPARE(QSet<QString>(numbers.cbegin(), numbers.cend()).size(), 3 * each);
    // Every save but the first asked for a number already taken.
    QCOMPARE(replaced, 3 * each - 1);
    // 120 different numbers with 120 as the highest leave no gap from 1 upwards, so no replaced
    // number was skipped.
    QCOMPARE(f.scalar(QStringLiteral("SELECT MAX(labno) FROM PATIENT")).toInt(), 3 * each);
    QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(DISTINCT DOCHDR_lDocumentId) FROM DOCHDR")).toInt(),
             3 * each);
}

ORVANE_TEST(LabNumberTest)
#include "tst_labno.moc"
