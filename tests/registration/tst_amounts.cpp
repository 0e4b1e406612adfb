// The amount chain of the payment boxes, step by step.
#include "support/TestRunner.h"

#include "registration/RegistrationAmounts.h"

#include <QTest>

using namespace orvane;

// Replays short scripts on RegistrationAmounts and compares the texts its seven amount boxes end
// up with. Each row of chain_data is a list of steps; chain runs them on a fresh object and joins
// the boxes into one string, so a row checks the state after its last step, not in between. The
// rows fix the sums bill = total + emergency - concession and balance = bill - paid, and which
// steps overwrite the charges. Apart from that, entries checks which texts isAmountEntry accepts.
class AmountsTest : public QObject
{
    Q_OBJECT

private slots:
    void chain_data();
    void chain();
    void entries_data();
    void entries();
};

void AmountsTest::chain_data()
{
    QTest::addColumn<QStringList>("steps");
    // total | % | emergency | concession | bill | paid | balance, as the boxes show them
    QTest::addColumn<QString>("boxes");

    QTest::newRow("percentage of the total")
        << QStringList{"rates 250", "pct 10"} << "250.00|10|25.00|0|275.00|0|275.00";
    // The second rates step raises the total to 350, so the charges are worked out again: 10% of
    // 350 is 35.00 and the bill 385.00.
    QTest::newRow("charges follow the total while a percentage is set")
        << QStringList{"rates 250", "pct 10", "rates 250 100"} << "350.00|10|35.00|0|385.00|0|385.00";
    QTest::newRow("typed charges with an empty percentage stay")
        << QStringList{"rates 100", "emg 40", "conc 10", "paid 50"} << "100.00||40|10|130.00|50|80.00";
    QTest::newRow("typed charges stay when the total changes")
        << QStringList{"rates 100", "emg 40", "conc 10", "paid 50", "rates 100 100"}
        << "200.00||40|10|230.00|50|180.00";
    QTest::newRow("a percentage change overwrites typed charges")
        << QStringList{"rates 100", "emg 40", "pct 5"} << "100.00|5|5.00|0|105.00|0|105.00";
    QTest::newRow("a percentage of 0 leaves typed charges")
        << QStringList{"rates 100", "pct 0", "emg 40", "rates 100 50"} << "150.00|0|40|0|190.00|0|190.00";
    // 60 + 40 is 100 again, so the percentage is not applied a second time: the typed 15 stays
    // instead of going back to 10.00.
    QTest::newRow("an unchanged total changes nothing")
        << QStringList{"rates 100", "pct 10", "emg 15", "rates 60 40"} << "100.00|10|15|0|115.00|0|115.00";
    QTest::newRow("concession above the total")
        << QStringList{"rates 100", "conc 150", "paid 20"} << "100.00||0|150|-50.00|20|-70.00";
    // As a double, 1.005 lies just below the half, so rounding the binary value would give 1.00;
    // the same holds for 2.675 below.
    QTest::newRow("halves away from zero") << QStringList{"rates 1.005"} << "1.01||0|0|1.01|0|1.01";
    QTest::newRow("halves away from zero, below zero")
        << QStringList{"conc 0.005"} << "0||0|0.005|-0.01|0|-0.01";
    QTest::newRow("decimal halves, not binary ones") << QStringList{"rates 2.675"} << "2.68||0|0|2.68|0|2.68";
    // 33.333% of 10 is 3.3333; the box keeps 3.33, and the bill adds that.
    QTest::newRow("each step reads the boxes' two-decimal texts")
        << QStringList{"rates 10", "pct 33.333"} << "10.00|33.333|3.33|0|13.33|0|13.33";
    QTest::newRow("a box's leading number counts")
        << QStringList{"rates 100", "conc 12.5 off", "paid abc"} << "100.00||0|12.5 off|87.50|abc|87.50";
    // Loaded numbers show unpadded, 150 and not 150.00, while the bill 150 + 15 - 5 and the
    // balance 160 - 100 are computed and carry two decimals.
    QTest::newRow("stored amounts load as their number texts")
        << QStringList{"load 150 10 15 5 100"} << "150|10|15|5|160.00|100|60.00";
    QTest::newRow("cleared") << QStringList{"rates 100", "pct 10", "paid 20", "clear"}
                             << "0||0|0|0.00|0|0.00";
    QTest::newRow("paid follows the bill")
        << QStringList{"follow", "rates 100", "conc 10"} << "100.00||0|10|90.00|90.00|0.00";
}

void AmountsTest::chain()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, boxes);
    RegistrationAmounts a;
    for (const QString &step : steps) {
        const QString verb = step.section(QLatin1Char(' '), 0, 0);
        // Everything after the first space, so "conc 12.5 off" hands over "12.5 off" whole.
        const QString rest = step.section(QLatin1Char(' '), 1);
        if (verb == QLatin1String("rates")) {
            QList<double> rates;
            for (const QString &r : rest.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                rates << r.toDouble();
            a.setRates(rates);
        } else if (verb == QLatin1String("pct")) {
            a.setEmergencyPercent(rest);
        } else if (verb == QLatin1String("emg")) {
            a.setEmergencyCharges(rest);
        } else if (verb == QLatin1String("conc")) {
            a.setConcession(rest);
        } else if (verb == QLatin1String("paid")) {
            a.setAmountPaid(rest);
        } else if (verb == QLatin1String("load")) {
            // A load step needs five numbers in this order: total, percentage, emergency charges,
            // concession, paid. Fewer would index past the end of the list.
            const QStringList v = rest.split(QLatin1Char(' '));
            a.load(v[0].toDouble(), v[1].toDouble(), v[2].toDouble(), v[3].toDouble(), v[4].toDouble());
        } else if (verb == QLatin1String("clear")) {
            a.clear();
        } else if (verb == QLatin1String("follow")) {
            a.setPaidFollowsBill(true);
        } else {
            // Ends the row as failed, so a misspelt verb can not pass as a step that did nothing.
            QFAIL(qPrintable(step));
        }
    }
    const QStringList shown{a.txtTotalAmount(),  a.txtEmergecyPercent(), a.txtEmgCharges(),
                            a.txtConcession(),   a.txtBillAmount(),      a.txtAmountPaid(),
                            a.txtBalanceAmount()};
    QCOMPARE(shown.join(QLatin1Char('|')), boxes);
}

void AmountsTest::entries_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("negativeAllowed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("empty") << "" << false << true;
    QTest::newRow("whole") << "12" << false << true;
    QTest::newRow("decimal") << "12.5" << false << true;
    QTest::newRow("point first") << ".5" << false << true;
    QTest::newRow("point last") << "12." << false << true;
    QTest::newRow("pasted letters") << "12x" << false << false;
    QTest::newRow("two points") << "1.2.3" << false << false;
    QTest::newRow("exponent") << "1e3" << false << false;
    QTest::newRow("blank") << " 5" << false << false;
    QTest::newRow("minus in an amount box") << "-5" << false << false;
    QTest::newRow("minus in a rate cell") << "-5.25" << true << true;
    // Even where negative amounts are allowed, the minus counts only in front.
    QTest::newRow("minus inside") << "5-" << true << false;
}

void AmountsTest::entries()
{
    QFETCH(QString, text);
    QFETCH(bool, negativeAllowed);
    QFETCH(bool, accepted);
    QCOMPARE(RegistrationAmounts::isAmountEntry(text, negativeAllowed), accepted);
}

// The static it defines is initialised before main is entered, so the factory is in the list when
// main loops over it.
ORVANE_TEST(AmountsTest)
#include "tst_amounts.moc"
