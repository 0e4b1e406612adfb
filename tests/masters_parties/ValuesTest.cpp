// The number a typed text begins with, and which typed texts are dates.
#include "PartiesFixture.h"

#include "masters/PartyValues.h"

#include <QTest>

namespace orvane::test {

// Two tables of typed texts, each fed to one function of PartyValues. No database or window is
// involved, so a failure points straight at the parsing rule named by the row.
class ValuesTest : public QObject
{
    Q_OBJECT
private slots:
    void leadingNumberOfText_data();
    void leadingNumberOfText();
    void typedDates_data();
    void typedDates();
};

// The rule is to read the longest number at the start and ignore the rest; a text with no number
// there gives 0.
void ValuesTest::leadingNumberOfText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("plain") << "12.5" << 12.5;
    QTest::newRow("blanks before") << "  7" << 7.0;
    QTest::newRow("number then letters") << "250 per day" << 250.0;
    // A number further on is not looked for, so the 12 is ignored.
    QTest::newRow("no number first") << "abc 12" << 0.0;
    QTest::newRow("point first") << ".75" << 0.75;
    QTest::newRow("negative") << "-3.25" << -3.25;
    // Reading stops at the second point, which leaves 1.2.
    QTest::newRow("two points") << "1.2.3" << 1.2;
    QTest::newRow("grid text") << "99.99" << 99.99;
}

void ValuesTest::leadingNumberOfText()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(leadingNumber(text), value);
}

void ValuesTest::typedDates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date"); // invalid: no date
    QTest::newRow("program picture") << "05-Jan-2024" << QDate(2024, 1, 5);
    QTest::newRow("lower-case month") << "5-jan-2024" << QDate(2024, 1, 5);
    QTest::newRow("upper-case month") << "15-MAR-1990" << QDate(1990, 3, 15);
    // With slashes the day comes first: 05/01 is 5 January.
    QTest::newRow("day first with slashes") << "05/01/2024" << QDate(2024, 1, 5);
    QTest::newRow("one-digit day and month") << "5/1/2024" << QDate(2024, 1, 5);
    QTest::newRow("iso") << "2024-01-05" << QDate(2024, 1, 5);
    QTest::newRow("blanks around") << " 2024-01-05 " << QDate(2024, 1, 5);
    QTest::newRow("no such day") << "31-Feb-2024" << QDate();
    // A 13 in the month's place is refused; day and month are not swapped to make it fit.
    QTest::newRow("month thirteen") << "05/13/2024" << QDate();
    QTest::newRow("words") << "yesterday" << QDate();
    QTest::newRow("two-digit year") << "05-Jan-24" << QDate();
    QTest::newRow("trailing text") << "05-Jan-2024 x" << QDate();
}

void ValuesTest::typedDates()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    // A text that is no date gives an empty optional, never an invalid QDate.
    const std::optional<QDate> read = parseTypedDate(text);
    if (!date.isValid()) {
        QVERIFY2(!read, qPrintable(read ? read->toString(Qt::ISODate) : QString()));
        return;
    }
    QVERIFY(read);
    QCOMPARE(*read, date);
}

ORVANE_TEST(ValuesTest)

} // namespace orvane::test

#include "ValuesTest.moc"
