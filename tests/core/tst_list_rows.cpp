// The texts list screens show for stored values: as the values read, Null as an empty text.
#include "Fixture.h"
#include "support/TestRunner.h"

#include "core/Connections.h"
#include "core/ListRows.h"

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

ORVANE_TEST(ListRowsTest)
#include "tst_list_rows.moc"
