// The text of a money amount that every screen and paper shows.
#include "support/TestRunner.h"

#include "core/Money.h"

#include <QTest>

using namespace orvane;

class MoneyTest : public QObject
{
    Q_OBJECT
private slots:
    void moneyText_data();
    void moneyText();
};

void MoneyTest::moneyText_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << 0.0 << "0.00";
    QTest::newRow("whole, no separator") << 1234567.0 << "1234567.00";
    QTest::newRow("one decimal") << 345.5 << "345.50";
    QTest::newRow("half away from zero") << 0.125 << "0.13";
    QTest::newRow("negative half away from zero") << -0.125 << "-0.13";
    // 2.675 is stored as 2.67499999...; the decimal form rounds up, as a person would.
    QTest::newRow("half stored below itself") << 2.675 << "2.68";
    QTest::newRow("float noise of a sum") << (0.1 + 0.2) << "0.30";
    QTest::newRow("below half") << 10.004 << "10.00";
    QTest::newRow("tiny negative is no negative zero") << -0.001 << "0.00";
    QTest::newRow("refund") << -150.0 << "-150.00";
}

void MoneyTest::moneyText()
{
    QFETCH(double, amount);
    QFETCH(QString, text);
    QCOMPARE(orvane::moneyText(amount), text);
    QCOMPARE(roundMoney(amount), text.toDouble());
}

ORVANE_TEST(MoneyTest)
#include "tst_money.moc"
