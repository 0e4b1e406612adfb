// The age as reports print it.
#include "support/TestRunner.h"

#include "core/PatientAge.h"

#include <QTest>

using namespace orvane;

// Checks how a stored age, written as years;months;days, becomes the words on a report. Each table
// row gives a stored text and the expected print, and the test slot compares one pair at a time.
class PatientAgeTest : public QObject
{
    Q_OBJECT
private slots:
    void printedAge_data();
    void printedAge();
};

// Zero and empty parts are left out, and 1 takes the singular: "1;1;1" gives "1 Yr 1 Mth 1 Day".
// Missing parts at the end count as nothing, so "45" is 45 years. A text that does not fit the
// form, with letters in a part or a fourth part, comes back whole instead of half converted.
void PatientAgeTest::printedAge_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("printed");
    QTest::newRow("years") << "33;0;0"
                           << "33 Yrs";
    QTest::newRow("years and months") << "2;3;0"
                                      << "2 Yrs 3 Mths";
    QTest::newRow("days") << "0;0;10"
                          << "10 Days";
    QTest::newRow("months and days") << "0;5;12"
                                     << "5 Mths 12 Days";
    QTest::newRow("all three") << "1;1;1"
                               << "1 Yr 1 Mth 1 Day";
    QTest::newRow("plain number") << "45"
                                  << "45 Yrs";
    QTest::newRow("years only, one ';'") << "18;"
                                         << "18 Yrs";
    QTest::newRow("two parts") << "2;6"
                               << "2 Yrs 6 Mths";
    QTest::newRow("blanks around") << " 33 ; 0 ; 0 "
                                   << "33 Yrs";
    QTest::newRow("leading zeros") << "05;02;0"
                                   << "5 Yrs 2 Mths";
    QTest::newRow("empty parts") << ";;7"
                                 << "7 Days";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("all zero") << "0;0;0"
                              << "";
    QTest::newRow("free text kept") << "6 weeks"
                                    << "6 weeks";
    QTest::newRow("already written") << "33 Yrs"
                                     << "33 Yrs";
    QTest::newRow("letters in a part") << "33;x;0"
                                       << "33;x;0";
    QTest::newRow("four parts") << "1;2;3;4"
                                << "1;2;3;4";
}

void PatientAgeTest::printedAge()
{
    QFETCH(QString, stored);
    QFETCH(QString, printed);
    // The namespace is needed: inside the class the bare name finds the slot, which takes no
    // argument.
    QCOMPARE(orvane::printedAge(stored), printed);
}

ORVANE_TEST(PatientAgeTest)
#include "tst_patientage.moc"
