// The value rules of the single-test result screen: what is stored for a typed value, the lab
// number, and the balance in the SMS.
#include "support/TestRunner.h"

#include "result_entry/ResultValueRules.h"

#include <QTest>

namespace orvane::test {

// These rules are plain functions from a value to a text or number, so the tests need no fixture
// and no data file.
class tst_ValueRules : public QObject
{
    Q_OBJECT
private slots:
    void storedValue_data();
    void storedValue();
    void labNumber_data();
    void labNumber();
    void balance_data();
    void balance();
};

// A formula result is brought to two decimals. A typed value is kept as it stands, except that a
// whole number written with only zeros after the point loses them: 12.00 becomes 12.
void tst_ValueRules::storedValue_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("formula");
    QTest::addColumn<QString>("stored");

    QTest::newRow("formula result") << "12.5" << true << "12.50";
    QTest::newRow("formula result with two decimals") << "7.50" << true << "7.50";
    QTest::newRow("formula result rounded") << "12.345" << true << "12.35";
    QTest::newRow("formula without a value") << "" << true << "";
    QTest::newRow("0.50 as typed") << "0.50" << false << "0.50";
    // Zero is the exception to the shortening: 0.0 is whole too, yet it stays as typed.
    QTest::newRow("0.0 as typed") << "0.0" << false << "0.0";
    QTest::newRow("12.0 is the whole number") << "12.0" << false << "12";
    QTest::newRow("12.00 is the whole number") << "12.00" << false << "12";
    QTest::newRow("negative whole") << "-3.0" << false << "-3";
    QTest::newRow("a whole number stays") << "150" << false << "150";
    QTest::newRow("a fraction stays") << "12.5" << false << "12.5";
    QTest::newRow("an exponent is no decimal") << "1e3" << false << "1e3";
    QTest::newRow("thousands separator") << "1,000" << false << "1,000";
    // From here on, anything that is not just an optional minus, digits, a point and zeros is left
    // untouched, blanks and a plus sign included.
    QTest::newRow("blanks around") << " 12.0" << false << " 12.0";
    QTest::newRow("a sign in front") << "+12.0" << false << "+12.0";
    QTest::newRow("a point without digits after") << "12." << false << "12.";
    QTest::newRow("text") << "Nil" << false << "Nil";
    QTest::newRow("empty") << "" << false << "";
    // A double holds whole numbers exactly only up to about 9 quadrillion. This one is larger, so
    // shortening it by way of a double could change its last digits.
    QTest::newRow("too long for a double") << "12345678901234567.0" << false << "12345678901234567.0";
}

void tst_ValueRules::storedValue()
{
    QFETCH(QString, typed);
    QFETCH(bool, formula);
    QFETCH(QString, stored);
    QCOMPARE(ResultValueRules::storedValue(typed, formula), stored);
}

void tst_ValueRules::labNumber_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("number"); // -1: refused

    QTest::newRow("whole") << "17" << 17;
    QTest::newRow("blanks around") << " 17 " << 17;
    QTest::newRow("decimal") << "17.5" << -1;
    QTest::newRow("letters") << "17A" << -1;
    QTest::newRow("empty") << "" << -1;
    // The largest qint32 is 2147483647, so this number must be refused and not wrapped; the next
    // row is the limit itself, which still passes.
    QTest::newRow("beyond 32 bits") << "9999999999" << -1;
    QTest::newRow("largest") << "2147483647" << 2147483647;
}

void tst_ValueRules::labNumber()
{
    QFETCH(QString, typed);
    QFETCH(int, number);
    const std::optional<qint32> n = ResultValueRules::labNumber(typed);
    // The presence of a number is checked first, since reading an empty optional is undefined.
    QCOMPARE(n.has_value(), number >= 0);
    if (n)
        QCOMPARE(*n, number);
}

void tst_ValueRules::balance_data()
{
    QTest::addColumn<double>("balance");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero") << 0.0 << "0.00";
    QTest::newRow("below one") << 0.5 << "0.50";
    QTest::newRow("amount") << 150.0 << "150.00";
    // The third decimal is a 5 and the amount goes up, from 12.345 to 12.35.
    QTest::newRow("halves away from zero") << 12.345 << "12.35";
    QTest::newRow("paid too much") << -20.0 << "-20.00";
}

void tst_ValueRules::balance()
{
    QFETCH(double, balance);
    QFETCH(QString, text);
    QCOMPARE(ResultValueRules::balanceText(balance), text);
    // The SMS takes the bare number and has to format it itself, so this ties its wording to the
    // same text as balanceText. Its lines are parted by carriage return and line feed.
    QCOMPARE(ResultValueRules::readySmsText(QStringLiteral("Asha Rao"), balance, QStringLiteral("City Lab")),
             QStringLiteral("Dear Asha Rao,\r\nYour report is ready. The balance due is Rs. ") + text +
                 QStringLiteral(" only. Kindly Collect the reports.\r\nCity Lab"));
}

ORVANE_TEST(tst_ValueRules)

} // namespace orvane::test

#include "tst_valuerules.moc"
