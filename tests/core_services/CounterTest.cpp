// The cell counter: clicks, keys and the right button against the limit of 100.
#include "Fixtures.h"

#include "core/ui/frmcounter.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace orvane;

namespace {
// Reads the label texts in the order of Label1, so one comparison covers the counters a test
// touched and those it must have left at "0".
QStringList counts(const frmcounter &form)
{
    QStringList list;
    for (QLabel *label : form.Label1)
        list << label->text();
    return list;
}

// QPushButton::click() runs the connected slots before it returns, so the labels are current once
// the loop ends. With 0 times nothing is clicked, which the "D on 0 stays 0" row relies on.
void clickTimes(QPushButton *button, int times)
{
    for (int i = 0; i < times; ++i)
        button->click();
}
} // namespace

class CounterTest : public QObject
{
    Q_OBJECT

private slots:
    void theHundredthClickIsTheLast()
    {
        frmcounter form;
        form.show();
        MessageRecorder messages;
        // 60 + 40 spread over two counters shows that the limit applies to the sum: neither
        // counter is near 100 itself. Reaching exactly 100 must still pass without a message.
        clickTimes(form.Command1[0], 60);
        clickTimes(form.Command1[3], 40);
        QCOMPARE(form.lblResult->text(), QStringLiteral("100"));
        QVERIFY(messages.shown.isEmpty());

        // Click 101 lands on a counter that is still 0, so only the total can be the reason for
        // the refusal. Counts and sum must stay as they were.
        form.Command1[4]->click();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Exceeding maximum limit")});
        QCOMPARE(messages.shown.first().title, QStringLiteral("Orvane"));
        QCOMPARE(messages.shown.first().icon, MessageIcon::Information);
        QCOMPARE(counts(form), (QStringList{"60", "0", "0", "40", "0"}));
        QCOMPARE(form.lblResult->text(), QStringLiteral("100"));
    }

    // The keys keep the clicks' bounds: never above 100 in all, never below 0.
    void keysKeepTheBounds_data()
    {
        QTest::addColumn<int>("clicksBefore");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("total");
        QTest::addColumn<bool>("refused");
        QTest::newRow("U adds one") << 3 << int(Qt::Key_U) << QStringLiteral("4") << QStringLiteral("4")
                                    << false;
        QTest::newRow("D takes one") << 3 << int(Qt::Key_D) << QStringLiteral("2") << QStringLiteral("2")
                                     << false;
        QTest::newRow("D on 0 stays 0")
            << 0 << int(Qt::Key_D) << QStringLiteral("0") << QStringLiteral("0") << false;
        // The 100 clicks before the key raise no message themselves, so the single expected
        // message must come from the key.
        QTest::newRow("U at 100 is refused")
            << 100 << int(Qt::Key_U) << QStringLiteral("100") << QStringLiteral("100") << true;
        QTest::newRow("another key shows the sum")
            << 5 << int(Qt::Key_X) << QStringLiteral("5") << QStringLiteral("5") << false;
    }
    void keysKeepTheBounds()
    {
        QFETCH(int, clicksBefore);
        QFETCH(int, key);
        QFETCH(QString, count);
        QFETCH(QString, total);
        QFETCH(bool, refused);
        frmcounter form;
        form.show();
        MessageRecorder messages;
        clickTimes(form.Command1[1], clicksBefore);

        // The key goes to the button with index 1, the one clicked before. The other counters stay
        // at 0, so its count and the total agree in each row.
        QTest::keyClick(form.Command1[1], Qt::Key(key));
        QCOMPARE(form.Label1[1]->text(), count);
        QCOMPARE(form.lblResult->text(), total);
        QCOMPARE(messages.texts(),
                 refused ? QStringList{QStringLiteral("Exceeding maximum limit")} : QStringList{});
    }

    void rightButtonClearsOnlyItsCounterAndResetClearsAll()
    {
        frmcounter form;
        form.show();
        MessageRecorder messages;
        clickTimes(form.Command1[0], 3);
        clickTimes(form.Command1[2], 2);
        // Only a press is sent, with no release, so the clearing must already happen on the press.
        // From 3 and 2 the total drops to 2.
        QTest::mousePress(form.Command1[0], Qt::RightButton);
        QCOMPARE(counts(form), (QStringList{"0", "0", "2", "0", "0"}));
        QCOMPARE(form.lblResult->text(), QStringLiteral("2"));

        form.Command2->click();
        QCOMPARE(counts(form), (QStringList{"0", "0", "0", "0", "0"}));
        QCOMPARE(form.lblResult->text(), QStringLiteral("0"));
        QVERIFY(messages.shown.isEmpty());
    }
};

ORVANE_TEST(CounterTest)

#include "CounterTest.moc"
