// The texts list screens show for stored values: as the values read, Null as an empty text.
#include "Fixture.h"
#include "support/TestRunner.h"

#include "core/Connections.h"
#include "core/ListRows.h"
#include "core/StoredDay.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace orvane;

class ListRowsTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { test::resetSession(); }
    void valuesAsTexts();
    void patientTextsOfFollowingRows();
    void storedDays_data();
    void storedDays();
};

// A patient row of every kind of value the lists read: whole numbers small and large, money,
// texts and Nulls of each.
void ListRowsTest::valuesAsTexts()
{
    test::Installation inst;
    QVERIFY(openDatabaseFile(QLatin1String(DataConnectionName), inst.dataFile(), DatabaseKind::Data));
    QSqlDatabase db = gDataConnection();
    QSqlQuery q(db);
    QVERIFY2(q.exec(QStringLiteral(
                 "INSERT INTO PATIENT (PATIENT_id, PATIENT_Name, PATIENT_Date, labno, TotalAmount) VALUES "
                 "(2147483647, 'Asha Kulkarni', '2026-10-05 09:10:00', 12, 150.5), "
                 "(5, NULL, NULL, NULL, NULL)")),
             qPrintable(q.lastError().text()));
    const Result<QList<QStringList>> rows = readRows(
        db,
        QStringLiteral(
            "SELECT PATIENT_id, PATIENT_Name, substr(PATIENT_Date, 1, 10), labno, TotalAmount, "
            "labno * 1000000000000 FROM PATIENT WHERE PATIENT_id IN (?, ?) ORDER BY PATIENT_id DESC"),
        {2147483647, 5});
    QVERIFY2(rows.ok(), qPrintable(rows.message()));
    QCOMPARE(rows.value().size(), 2);
    QCOMPARE(rows.value().at(0),
             (QStringList{"2147483647", "Asha Kulkarni", "2026-10-05", "12", "150.5", "12000000000000"}));
    QCOMPARE(rows.value().at(1), (QStringList{"5", "", "", "", "", ""}));
}

// A patient's following rows take the texts read for the first; another patient's row, or the
// first patient's again after it, is read. Patient 0 is a patient like any other.
void ListRowsTest::patientTextsOfFollowingRows()
{
    test::Installation inst;
    QVERIFY(openDatabaseFile(QLatin1String(DataConnectionName), inst.dataFile(), DatabaseKind::Data));
    QSqlQuery q(gDataConnection());
    QVERIFY2(q.exec(QStringLiteral(
                 "SELECT id, lab, name FROM (SELECT 1 AS n, 0 AS id, '5' AS lab, 'Zero' AS name "
                 "UNION ALL SELECT 2, 1, '7', 'Asha' UNION ALL SELECT 3, 1, 'other', 'other' "
                 "UNION ALL SELECT 4, 2, '8', NULL UNION ALL SELECT 5, 1, '9', 'Asha K') t ORDER BY n")),
             qPrintable(q.lastError().text()));
    PatientTexts texts(1, 2);
    QStringList seen;
    while (q.next()) {
        texts.read(q, q.value(0).toInt());
        seen << texts.labNo() + u'/' + texts.name();
    }
    QCOMPARE(seen, (QStringList{"5/Zero", "7/Asha", "7/Asha", "8/", "9/Asha K"}));
}

// The day of a stored date text: the date part of a date and time, no day for a text that names
// none.
void ListRowsTest::storedDays_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("day");
    QTest::newRow("date") << "2026-10-05" << QDate(2026, 10, 5);
    QTest::newRow("date and time") << "2026-10-05 09:10:00" << QDate(2026, 10, 5);
    QTest::newRow("year 1") << "0001-01-01" << QDate(1, 1, 1);
    QTest::newRow("last day") << "9999-12-31" << QDate(9999, 12, 31);
    QTest::newRow("leap day") << "2024-02-29" << QDate(2024, 2, 29);
    QTest::newRow("29 February of a common year") << "2023-02-29" << QDate();
    QTest::newRow("month 13") << "2026-13-01" << QDate();
    QTest::newRow("month 0") << "2026-00-10" << QDate();
    QTest::newRow("day 32") << "2026-10-32" << QDate();
    QTest::newRow("letter in the month") << "2026-1a-05" << QDate();
    QTest::newRow("one-digit day") << "2026-10-5" << QDate();
    QTest::newRow("empty") << "" << QDate();
}

void ListRowsTest::storedDays()
{
    QFETCH(QString, text);
    QFETCH(QDate, day);
    QCOMPARE(storedDay(text), day);
}

ORVANE_TEST(ListRowsTest)
#include "tst_list_rows.moc"
