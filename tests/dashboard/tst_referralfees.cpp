// The referral fee of one requested test, as a table of cases.
#include "reports/ReferralFees.h"

#include "support/TestRunner.h"

#include <QTest>

using namespace orvane;

// Registers the optional with Qt's meta-type system, so that a table column can hold it and QFETCH
// can read it back.
Q_DECLARE_METATYPE(std::optional<double>)

class ReferralFeesTest : public QObject
{
    Q_OBJECT

private slots:
    void fee_data();
    void fee();
    void eachKindTakesItsOwnPercentage();
};

// A positive lump sum replaces the computed fee; otherwise the fee is rate * percent / 100, so 500
// at 10 gives 50. Each row names the one condition it isolates.
void ReferralFeesTest::fee_data()
{
    using P = std::optional<double>;
    QTest::addColumn<bool>("referred");
    QTest::addColumn<double>("lumpSum");
    QTest::addColumn<QString>("type");
    QTest::addColumn<P>("rate");
    QTest::addColumn<P>("percent"); // the doctor's percentage for every kind
    QTest::addColumn<double>("expected");

    QTest::newRow("lump sum whatever the rate") << true << 150.0 << "P" << P(500) << P(10) << 150.0;
    QTest::newRow("lump sum on histopathology") << true << 150.0 << "H" << P(900) << P(10) << 150.0;
    QTest::newRow("lump sum without a rate") << true << 150.0 << "X" << P() << P() << 150.0;
    QTest::newRow("pathology") << true << 0.0 << "P" << P(500) << P(10) << 50.0;
    QTest::newRow("x-ray") << true << 0.0 << "X" << P(400) << P(25) << 100.0;
    QTest::newRow("sonography") << true << 0.0 << "S" << P(800) << P(12.5) << 100.0;
    QTest::newRow("profile") << true << 0.0 << "R" << P(1200) << P(5) << 60.0;
    QTest::newRow("histopathology without lump sum") << true << 0.0 << "H" << P(900) << P(10) << 0.0;
    QTest::newRow("unknown kind") << true << 0.0 << "Q" << P(900) << P(10) << 0.0;
    QTest::newRow("flag off") << false << 0.0 << "P" << P(500) << P(10) << 0.0;
    // The flag is tested ahead of the lump sum: 150 is on offer here and the fee is still 0.
    QTest::newRow("flag off with lump sum") << false << 150.0 << "P" << P(500) << P(10) << 0.0;
    QTest::newRow("empty percentage") << true << 0.0 << "P" << P(500) << P() << 0.0;
    QTest::newRow("empty rate") << true << 0.0 << "S" << P() << P(10) << 0.0;
    // 333 * 7.5 / 100 is 24.975, so a fee rounded to two decimals would fail this row.
    QTest::newRow("fractions kept") << true << 0.0 << "P" << P(333) << P(7.5) << 24.975;
    // A lump sum below zero falls back to the percentage: 100 * 10 / 100 gives 10, not -20.
    QTest::newRow("negative lump sum is none") << true << -20.0 << "P" << P(100) << P(10) << 10.0;
}

void ReferralFeesTest::fee()
{
    QFETCH(bool, referred);
    QFETCH(double, lumpSum);
    QFETCH(QString, type);
    QFETCH(std::optional<double>, rate);
    QFETCH(std::optional<double>, percent);
    QFETCH(double, expected);
    // The same percentage sits in the four slots, so these rows cannot tell which slot was read;
    // eachKindTakesItsOwnPercentage covers that.
    const ReferralPercentages all{percent, percent, percent, percent};
    QCOMPARE(referralFee({referred, lumpSum, type, rate}, all), expected);
}

void ReferralFeesTest::eachKindTakesItsOwnPercentage()
{
    // With a rate of 100 the fee equals the percentage, so the result shows which slot was used:
    // P, X, S, R in that order. H has none and yields 0.
    const ReferralPercentages doctor{10, 20, 30, 40};
    QCOMPARE(referralFee({true, 0, QStringLiteral("P"), 100}, doctor), 10.0);
    QCOMPARE(referralFee({true, 0, QStringLiteral("X"), 100}, doctor), 20.0);
    QCOMPARE(referralFee({true, 0, QStringLiteral("S"), 100}, doctor), 30.0);
    QCOMPARE(referralFee({true, 0, QStringLiteral("R"), 100}, doctor), 40.0);
    QCOMPARE(referralFee({true, 0, QStringLiteral("H"), 100}, doctor), 0.0);
}

ORVANE_TEST(ReferralFeesTest)

#include "tst_referralfees.moc"
